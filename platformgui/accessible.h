// What screen readers are told about the program's owner-drawn windows,
// through the toolkit's accessibility objects (ATK, read over AT-SPI).
// Windows are passed as the toolkit handle of a window (wxWindow::GetHandle);
// everything else is plain data, so the windows decide what is said and this
// file only says it.
#pragma once

#include <functional>
#include <string>

namespace platform {

// A button drawn by the program: role push button, the name, and one action
// ("click") that runs fnPress from the event loop, after the screen reader's
// request has been answered (fnPress may open a modal dialog).
void SetAccessibleButton(void* pWidget, const std::string& strName, std::function<void()> fnPress);

// A window that shows text (a panel, a hint): read as a label whose name and
// text are strText. A top-level window keeps its role and takes the text as
// its name and description. Call again when the text changes.
void SetAccessibleLabel(void* pWidget, const std::string& strText);

// The name of a control that has no text of its own to be read by, such as
// an edit field named by the label beside it.
void SetAccessibleName(void* pWidget, const std::string& strName);

// Text drawn straight onto a window among its controls (a count line, a
// heading): read as label number nIndex after the window's controls.
void SetAccessibleTextChild(void* pWidget, int nIndex, const std::string& strText);

// The rows of an owner-drawn list, asked for when a screen reader reads them.
struct AccessibleRows {
  std::function<int()> fnCount;
  std::function<std::string(int)> fnText;
  std::function<bool(int)> fnSelected;
  // Selecting or unselecting one row from the screen reader (may be empty).
  std::function<void(int)> fnToggle;
};

// An owner-drawn list: role list, the name, one list item per row with its
// text and whether it is selected. For a scrolled window the window inside
// it is the list.
void SetAccessibleList(void* pWidget, const std::string& strName, AccessibleRows rows);

// The rows of a list were added, removed or selected: screen readers are
// told so.
void NotifyAccessibleRowsChanged(void* pWidget);

}  // namespace platform
