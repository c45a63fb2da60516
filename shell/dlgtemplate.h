// Dialogs laid out from a table of controls in dialog units, the way a
// dialog template describes them: every control has a kind, a Japanese and an
// English text, and a position and size that the English layout may widen.
#pragma once

#include <wx/dialog.h>

#include <cstddef>

enum DlgItemKind {
  DI_BUTTON,         // push button
  DI_DEFBUTTON,      // default push button
  DI_GROUPBOX,       // group box
  DI_RADIO_GROUP,    // radio button that starts a group
  DI_RADIO,          // radio button in the group of the previous one
  DI_CHECK,          // check box
  DI_NUMBER_EDIT,    // edit that accepts digits only
  DI_TEXT,           // left-aligned static text
  DI_TEXT_CENTRE,    // centred static text
  DI_TEXT_RIGHT,     // right-aligned static text
  DI_SLIDER,         // horizontal slider without tick marks
  DI_OWNERDRAWN,     // plain window the dialog paints itself
};

struct DlgItem {
  int nId;  // 1 and 2 stand for OK and Cancel; -1 for an unnamed control
  DlgItemKind nKind;
  const char* pszJapanese;
  const char* pszEnglish;
  int x, y, cx, cy;
  int xEnglish = -1;   // English position when it differs
  int cxEnglish = -1;  // English width when it differs
};

// The window id a template id maps to (1 -> wxID_OK, 2 -> wxID_CANCEL).
int DlgItemWindowId(int nId);

// Gives the dialog the template font (the GUI font at 8 points) and a client
// area of cx by cy dialog units. Call before CreateDlgItems: dialog units
// depend on the font.
void SetDlgTemplateFont(wxDialog* pDlg, int cx, int cy);

// The name a screen reader reads for a control without a text of its own.
void SetDlgItemAccessibleName(wxWindow* pDlg, int nId, const char* pszName);

// The rectangle of a control in dialog units, in pixels.
wxRect DlgUnitRect(wxWindow* pDlg, int x, int y, int cx, int cy);

// Creates the table's controls in order, in the language of bJapanese.
void CreateDlgItems(wxDialog* pDlg, const DlgItem* pItems, size_t nCount, bool bJapanese);

// The number in a digit edit as GetDlgItemInt reads it with signs: 0 when the
// text is empty or not a number that fits an int.
int GetDlgItemNumber(wxWindow* pDlg, int nId);

// Writes a signed number into an edit without sending a change event.
void SetDlgItemNumber(wxWindow* pDlg, int nId, int nValue);

// The check mark of a radio button or check box with that id (false when
// there is no such control).
bool IsDlgButtonChecked(wxWindow* pDlg, int nId);
void CheckDlgButton(wxWindow* pDlg, int nId, bool bCheck);
void EnableDlgItem(wxWindow* pDlg, int nId, bool bEnable);
