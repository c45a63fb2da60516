// The program's message boxes, captioned with the application name (the
// product title in the system's language).
#pragma once

#include <functional>
#include <string>

class wxWindow;

// Shows strText with wxWidgets message box style flags (wxYES_NO,
// wxICON_QUESTION, ...) and returns wxYES, wxNO, wxOK or wxCANCEL.
int QuillmonMessageBox(wxWindow* pParent, const std::string& strText, long nStyle);

// Tests answer message boxes without showing them: the hook receives the
// text and style and returns the answer. An empty hook restores the boxes.
void SetMessageBoxHook(std::function<int(const std::string&, long)> hook);
