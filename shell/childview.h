// CChildView: the main view, the child window that covers the main frame's
// whole client area. It carries the controls, turns presses near its edges
// into frame sizing and elsewhere into frame moving, and handles Escape
// (close question) and F1 (product page).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appinfo.h"
#include "imagelist.h"
#include "img.h"
#include "imgthumb.h"
#include "previewmaker.h"
#include "resize.h"
#include "settingsfile.h"

class CHelpWnd;
class CProgressRun;
struct ViewText;
class CSkippedFiles;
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

  // ---- The image list (childview_list.cpp): the model's rules, wired to
  // the list box, the panels, the count line and the drop hint ----
  // Appends a new entry for a readable picture file not in the list yet.
  bool AddImage(const std::string& strPath);
  // Removes entry nIndex (nothing when it is past the end).
  void RemoveImage(int nIndex);
  // Removes every entry (bAll) or the selected ones.
  void RemoveImages(bool bAll);
  // Steps the preview within the selection, or within all entries when none
  // is selected.
  void ShowPrevImage();
  void ShowNextImage();
  // Deletes the preview picture and its temporary file; the preview index
  // becomes -1.
  void DiscardPreview();
  // Offers every path to the list as AddImage does, in order, with the
  // thumbnails made ahead by workers (one per core). fnAfter(i, bAdded,
  // bTick) runs after path i; bTick is set for the first and the last path
  // and then at most every 20 ms, when the rows and the count line have been
  // brought up to date and the caller should paint and ask. False from it
  // stops the intake there, as does Yes to the stop question asked on a
  // click while a thumbnail is awaited (run's Poll; the windows are painted
  // meanwhile). False when stopped. arrRoots, when given, holds per path the
  // folder it was found in, which its entry keeps.
  bool OfferImages(const std::vector<std::string>& arrPaths, CProgressRun& run,
                   const std::function<bool(size_t nIndex, bool bAdded, bool bTick)>& fnAfter,
                   const std::vector<std::string>& arrRoots = std::vector<std::string>());
  // IMG.DAT: restore with a progress window; save on exit.
  void LoadImageList();
  void SaveImageList();
  size_t GetImageCount() const { return m_list.GetCount(); }
  CImgThumb* GetImage(size_t nIndex) const { return m_list.GetEntry(nIndex); }
  // The list itself: entries, selection, preview index.
  CImageList& GetImageList() { return m_list; }
  const CImageList& GetImageList() const { return m_list; }
  CImgThumbListBox* GetListBox() const { return m_wndList; }
  int GetPreviewIndex() const { return m_list.GetPreviewIndex(); }
  CImgThumb* GetPreviewEntry() const { return m_list.GetPreviewEntry(); }
  // The list box's click on row nRow, handled after the row was toggled.
  void OnRowClick(int nRow);
  // Creates the list box (control 203) unless the view has it already, and
  // returns it; the view's controls are made with it.
  CImgThumbListBox* CreateListBox();
  // Where IMG.DAT is kept; the view's creation sets the state folder's
  // (GetStateFolder).
  void SetImgDatPath(const std::string& strPath) { m_strImgDatPath = strPath; }
  // The output folder the folder chooser opens in first, and where it is
  // remembered (LASTFOLDER.DAT in the state folder).
  const std::string& GetLastOutputFolder() const { return m_strLastFolder; }
  void SetLastFolderPath(const std::string& strPath);
  const std::string& GetImgDatPath() const { return m_strImgDatPath; }
  // How many workers make the thumbnails of a drop or a restore, and resize
  // in Save and Save All; 0 (the default) is one per core. The program sets
  // them from its environment (SNAPFIT_INTAKE_WORKERS, SNAPFIT_JOBS).
  void SetWorkerCounts(int nIntake, int nSave) {
    m_nIntakeWorkers = nIntake;
    m_nSaveWorkers = nSave;
  }

  // ---- Drop intake (childview_drop.cpp) ----
  // Gathers every file the dropped paths stand for and offers each to
  // AddImage, with the progress window and stop question.
  void OnDropFiles(const std::vector<std::string>& arrDropped);
  // Makes the view a target for files dropped from other programs; called
  // once while the view is created.
  void AcceptDroppedFiles();

  // ---- The list's keys and menu (childview_menu.cpp) ----
  // The keys that act on the list wherever the focus is in the frame:
  // Delete (as the Delete button), Ctrl+A (select all), Ctrl+O (add photos),
  // Page Up/Down, Home/End and the up and down arrows (scroll). True when
  // the key was one of them.
  bool HandleListKey(const wxKeyEvent& event);
  void SelectAllImages();
  // The photo files, or a folder, picked in a chooser, taken in as a drop.
  void AddPhotosFromChooser();
  void AddFolderFromChooser();
  // The list's right-click menu at ptInView, for row nRow (-1: no row).
  void ShowListMenu(int nRow, const wxPoint& ptInView);

  // ---- Settings, preview, batch run (childview*.cpp of the view) ----
  // The settings (none until a RESIZE.DAT was read or the dialog gave them).
  const CResizeSettings* GetSettings() const { return m_settings ? &*m_settings : nullptr; }
  // The temporary JPEG of the preview shown (empty: none).
  const std::string& GetPreviewFile() const { return m_previewFile.GetPath(); }
  // Draws the count line ("%d images(%d selected)") onto pDC, or straight
  // onto the view when pDC is null.
  void DrawStatusText(wxDC* pDC = nullptr);
  // The count line's text.
  std::string FormatCountLine() const;
  // Tells screen readers the texts the view shows: the version line, the
  // count line, the settings heading and text, the preview's caption.
  void UpdateAccessibleTexts();
  // The same, each for the part its drawing shows: the view's own lines,
  // the settings panel, the preview panel.
  void UpdateAccessibleViewTexts();
  void UpdateAccessibleSettingsText();
  void UpdateAccessiblePreviewText();
  // The two owner-drawn panels, each composed off-screen and copied to rc
  // of dc in one piece.
  void DrawSettingsPanel(wxDC& dc, const wxRect& rc);
  void DrawPreviewPanel(wxDC& dc, const wxRect& rc);
  // Has the worker resize the entry at m_nPreview with the current settings
  // unless that is under way or failed already; the result is shown when it
  // arrives, and a newer request or DiscardPreview drops an older one.
  void StartPreview();
  // Whether the shown preview is larger than the panel (and can be panned),
  // with the pan held inside it; on a new picture and a panel size change.
  void LayoutPreviewPicture();
  const CImg* GetPreviewImage() const { return m_pPreviewImg.get(); }
  // A preview is being made for the entry and settings now due.
  bool IsPreviewPending() const { return m_pPreviewMaker && m_pPreviewMaker->IsBusy(); }
  // How many finished previews (pictures or failures) the view took.
  int GetPreviewResultCount() const { return m_nPreviewResults; }
  // The start-up work has run.
  bool HasStarted() const { return m_bStarted; }
  // The caption under the preview picture shown ("" without one).
  std::string GetPreviewCaption() const;
  bool CanPan() const { return m_bCanPan; }
  // Screen pixels per view unit (GDK_SCALE): the preview is drawn one pixel
  // of the picture on one pixel of the screen, so it covers its size divided
  // by this in view units (rounded up).
  int GetPreviewScale() const;
  wxSize GetPreviewSizeInView() const;
  wxPoint GetPanOffset() const { return wxPoint(m_nPanX, m_nPanY); }
  wxWindow* GetPreviewPanel() const { return m_pPreviewWnd; }
  wxWindow* GetSettingsPanel() const { return m_pSettingsWnd; }
  // The preview panel's bottom-right corner that the arrow buttons cover,
  // in the panel's coordinates; the panel never paints there.
  wxRect GetPreviewCutout() const;

  // The application's profile, whose byJoinlyStarted the start-up work reads
  // and sets (saved with the profile at exit). Null: Joinly is not started.
  static void SetProfile(PROFILE_BLOCK* pProfile);

  // Resizes the selected entries (or all) into a folder the user picks,
  // never replacing a file, with the progress window and stop question.
  void RunResize(bool bAll);

  // Places the hint popups over the view in screen coordinates; the frame
  // calls it after every move, since popups do not follow their owner.
  void LayoutHints();
  // Places the child controls for the current client size.
  void LayoutControls();
  // The size of the view's text as the layout needs it: the desktop's text
  // size and, with bSettingsText, the settings text's height, which takes
  // wrapping the text. The hints, laid out at every move of the frame, do
  // without it: the drop hint's place does not depend on it, and the
  // settings hint shows only while there are no settings, so no text.
  ViewText GetViewText(bool bSettingsText) const;

  CHelpWnd* GetDropHint() const { return m_pHelpDrop; }
  CHelpWnd* GetSettingsHint() const { return m_pHelpSettings; }

  // Mouse work on the frame, each until the left button is released (also
  // outside the window). Used by the left-button handler with its press.
  void TrackBorderDrag(int nZone, const wxMouseEvent& press);
  void TrackMoveDrag(const wxMouseEvent& press);
  // Pans a preview picture larger than its panel.
  void TrackPanDrag(const wxMouseEvent& press);
  // The point (view client coordinates) lies on a preview picture that can
  // be panned.
  bool HitTestPreview(const wxPoint& pt) const;

 private:
  // childview.cpp
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnStartupWork();
  void OnDestroyWork();
  void PostCloseToFrame();
  void StartJoinlyOnce();
  // childview_controls.cpp
  void CreateControls();
  void DestroyControls();
  // childview_commands.cpp
  void OnCommand(wxCommandEvent& event);
  void OnSettingsCommand();
  // childview_menu.cpp: where the choosers open.
  std::string GetChooserStart() const;
  // childview_drag.cpp
  void OnLButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);

  // ---- Image list state (childview_list.cpp, childview_drop.cpp) ----
  CImageList m_list{DecodeThumbMaker()};
  // While a drop is taken in: the files with a picture's name that could
  // not be read.
  CSkippedFiles* m_pSkipped = nullptr;
  CImgThumbListBox* m_wndList = nullptr;
  std::string m_strImgDatPath;
  int m_nIntakeWorkers = 0;
  int m_nSaveWorkers = 0;
  // The output folder chosen last (kept in LASTFOLDER.DAT across runs); the
  // folder chooser opens there.
  std::string m_strLastFolder;
  std::string m_strLastFolderPath;
  // The message at the end of a Save or Save All: stopped or done, the
  // files written and failed, and the offer to open the output folder.
  void ReportRunEnd(const std::string& strFolder, uint64_t nDue, uint64_t nHandled, uint64_t nWritten,
                    uint64_t nFailed, bool bStopped);
  // Repaints the preview panel (once the view has one).
  void InvalidatePreviewPanel();
  // The preview's entry or the settings changed: the preview for them is
  // asked for (StartPreview, unless a picture is shown) and the panel
  // repainted. The paint only draws what there is.
  void OnPreviewDue();
  // The drop hint stands exactly while the list is empty.
  void UpdateDropHint();
  // Moves the preview one step back or on (ShowPrevImage, ShowNextImage).
  void StepPreview(bool bNext);
  // After entries were added: rows, preview panel (when the list had no
  // preview, nPreviewBefore -1), count line, drop hint.
  void OnImagesAdded(int nPreviewBefore);
  // Deletes the preview picture and its temporary file; the index stays.
  void DiscardPreviewPicture();

  // ---- View state (the view's own files) ----
  std::unique_ptr<CImg> m_pPreviewImg;
  std::optional<CResizeSettings> m_settings;
  CTempFile m_previewFile;  // the file m_pPreviewImg was read from
  std::string m_strResizeDatPath;
  wxWindow* m_pPreviewWnd = nullptr;
  wxWindow* m_pSettingsWnd = nullptr;
  int m_nPanX = 0;
  int m_nPanY = 0;

  CAppInfo m_info;
  wxBitmap m_bmpLogo;    // the banner without its first 5 columns and rows
  wxBitmap m_bmpCorner;
  wxBitmap m_bmpTitleBtns;
  wxBitmap m_bmpSettingsBtn;
  wxBitmap m_bmpSaveBtns;
  wxBitmap m_bmpDeleteBtns;
  wxBitmap m_bmpArrowBtns;
  CPictureButton* m_pBtnHome = nullptr;
  CPictureButton* m_pBtnHelp = nullptr;
  CPictureButton* m_pBtnMinimize = nullptr;
  CPictureButton* m_pBtnClose = nullptr;
  CPictureButton* m_pBtnSave = nullptr;
  CPictureButton* m_pBtnSaveAll = nullptr;
  CPictureButton* m_pBtnDelete = nullptr;
  CPictureButton* m_pBtnDeleteAll = nullptr;
  CPictureButton* m_pBtnSettings = nullptr;
  CPictureButton* m_pBtnPrev = nullptr;
  CPictureButton* m_pBtnNext = nullptr;
  CHelpWnd* m_pHelpDrop = nullptr;
  CHelpWnd* m_pHelpSettings = nullptr;
  bool m_bCanPan = false;
  // m_pPreviewImg as a bitmap for the screen, made with it.
  wxBitmap m_bmpPreview;
  // The entry and settings of the last preview that could not be made, so a
  // failing source is not resized again at every paint.
  std::string m_strFailedPreviewPath;
  CResizeSettings m_failedPreviewSettings;
  // The preview on the worker (childview_draw.cpp): what it was asked for,
  // and the caption of the picture it delivered, made with the picture.
  std::unique_ptr<CPreviewMaker> m_pPreviewMaker;
  std::string m_strPreviewSource;
  CResizeSettings m_previewSettings;
  std::string m_strResultCaption;
  int m_nPreviewResults = 0;
  void OnPreviewResult(PreviewResult&& result);
  // Drops the preview under way and the caption of the shown one.
  void ForgetPreviewResult();
  // Joinly, started at most once; reaped when it ends.
  pid_t m_pidJoinly = -1;
  wxTimer* m_pJoinlyTimer = nullptr;
  bool m_bStarted = false;
  bool m_bDestroyed = false;
};

// The settings text in lines of at most nWidth: its own line breaks, and
// words wrapped within each.
std::vector<wxString> WrapSettingsText(const wxString& text, int nWidth,
                                       const std::function<int(const wxString&)>& measure);

// LASTFOLDER.DAT: the output folder chosen last, as its bytes. "" when the
// file is missing or unreadable; saving replaces the file whole.
std::string LoadLastOutputFolder(const std::string& strFile);
bool SaveLastOutputFolder(const std::string& strFile, const std::string& strFolder);

// Sets the sizing cursor of a border zone on pWnd; BORDER_NONE changes nothing.
void SetBorderCursor(wxWindow* pWnd, int nZone);
