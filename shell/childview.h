// CChildView: the main view, the child window that covers the main frame's
// whole client area. It carries the controls, turns presses near its edges
// into frame sizing and elsewhere into frame moving, and handles Escape
// (close question) and F1 (product page).
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

#include "appinfo.h"
#include "img.h"
#include "imgthumb.h"
#include "resize.h"

class CHelpWnd;
class CImgThumbListBox;
class CPictureButton;

class CChildView : public wxWindow {
 public:
  // Control ids of the title buttons.
  enum {
    ID_SAVE = 200,
    ID_SAVE_ALL = 201,
    ID_LIST = 203,
    ID_DELETE = 205,
    ID_DELETE_ALL = 206,
    ID_SETTINGS = 208,
    ID_PREVIEW_PANEL = 211,
    ID_SETTINGS_PANEL = 212,
    ID_PREV = 213,
    ID_NEXT = 214,
    ID_HOME = 215,
    ID_HELP = 216,
    ID_MINIMIZE = 217,
    ID_CLOSE = 218,
  };

  CChildView(wxWindow* pFrame, const CAppInfo& info);
  ~CChildView() override;

  // ---- The image list (childview_list.cpp) ----
  // Appends a new entry for a decodable .jpg/.jpeg file not in the list yet.
  bool AddImage(const std::string& strPath);
  // Removes entry nIndex (nothing when it is past the end).
  void RemoveImage(int nIndex);
  // Removes every entry (bAll) or the selected ones.
  void RemoveImages(bool bAll);
  // Steps the preview within the selection, or within all entries when none
  // is selected.
  void ShowPrevImage();
  void ShowNextImage();
  // Deletes the preview picture and its temporary file; m_nPreview = -1.
  void DiscardPreview();
  // IMG.DAT: restore with a progress window; save on exit.
  void LoadImageList();
  void SaveImageList();
  size_t GetImageCount() const { return m_arrThumbs.size(); }
  CImgThumb* GetImage(size_t nIndex) const { return m_arrThumbs[nIndex].get(); }
  CImgThumbListBox* GetListBox() const { return m_wndList; }
  int GetPreviewIndex() const { return m_nPreview; }
  CImgThumb* GetPreviewEntry() const { return m_pPreviewEntry; }
  // The list box's click on row nRow, handled after the row was toggled.
  void OnRowClick(int nRow);
  // Creates the list box (control 203) unless the view has it already, and
  // returns it; the view's controls are made with it.
  CImgThumbListBox* CreateListBox();
  // Where IMG.DAT is kept; the view's creation sets the program folder's.
  void SetImgDatPath(const std::string& strPath) { m_strImgDatPath = strPath; }
  const std::string& GetImgDatPath() const { return m_strImgDatPath; }

  // ---- Drop intake (childview_drop.cpp) ----
  // Gathers every file the dropped paths stand for and offers each to
  // AddImage, with the progress window and stop question.
  void OnDropFiles(const std::vector<std::string>& arrDropped);
  // Makes the view a target for files dropped from other programs; called
  // once while the view is created.
  void AcceptDroppedFiles();

  // ---- Settings, preview, batch run (childview*.cpp of the view) ----
  const CResize* GetResize() const { return m_pResize.get(); }
  // Draws the count line ("%d images(%d selected)") onto pDC, or straight
  // onto the view when pDC is null.
  void DrawStatusText(wxDC* pDC = nullptr);

  // Places the hint popups over the view in screen coordinates; the frame
  // calls it after every move, since popups do not follow their owner.
  void LayoutHints();
  // Places the child controls for the current client size.
  void LayoutControls();

  CHelpWnd* GetDropHint() const { return m_pHelpDrop; }
  CHelpWnd* GetSettingsHint() const { return m_pHelpSettings; }

  // Mouse work on the frame, each until the left button is released (also
  // outside the window). Used by the left-button handler.
  void TrackBorderDrag(int nZone);
  void TrackMoveDrag();
  // The press lies on a preview picture that can be panned.
  bool HitTestPreview(const wxPoint& pt) const;

 private:
  // childview.cpp
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnStartupWork();
  void PostCloseToFrame();
  // childview_controls.cpp
  void CreateControls();
  void DestroyControls();
  void OnTitleButton(wxCommandEvent& event);
  // childview_drag.cpp
  void OnLButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);

  // ---- Image list state (childview_list.cpp, childview_drop.cpp) ----
  std::vector<std::unique_ptr<CImgThumb>> m_arrThumbs;  // in row order
  CImgThumbListBox* m_wndList = nullptr;
  int m_nPreview = -1;
  CImgThumb* m_pPreviewEntry = nullptr;
  std::string m_strImgDatPath;
  // Repaints the preview panel (once the view has one).
  void InvalidatePreviewPanel();
  // The drop hint stands exactly while the list is empty.
  void UpdateDropHint();
  // Moves the preview one step back or on (ShowPrevImage, ShowNextImage).
  void StepPreview(bool bNext);

  // ---- View state (the view's own files) ----
  std::unique_ptr<CImg> m_pPreviewImg;
  std::unique_ptr<CResize> m_pResize;
  std::string m_strResizeDatPath;
  wxWindow* m_pPreviewWnd = nullptr;
  wxWindow* m_pSettingsWnd = nullptr;
  int m_nPanX = 0;
  int m_nPanY = 0;

  CAppInfo m_info;
  wxBitmap m_bmpLogo;    // the banner without its first 5 columns and rows
  wxBitmap m_bmpCorner;
  wxBitmap m_bmpTitleBtns;
  CPictureButton* m_pBtnHome = nullptr;
  CPictureButton* m_pBtnHelp = nullptr;
  CPictureButton* m_pBtnMinimize = nullptr;
  CPictureButton* m_pBtnClose = nullptr;
  CHelpWnd* m_pHelpDrop = nullptr;
  CHelpWnd* m_pHelpSettings = nullptr;
  bool m_bCanPan = false;
};

// Sets the sizing cursor of a border zone on pWnd; BORDER_NONE changes nothing.
void SetBorderCursor(wxWindow* pWnd, int nZone);
