// The editor's MDI main window.
//
// Loaded from resource 128 with its menu, accelerators, the main tool bar and
// the status bar. It registers itself as the label views' frame services,
// finds the active label window's splitters, completes the menus, keeps its
// placement ("WindowPos") and the tool-bar state, routes the zoom, bar and
// measurement-unit commands, hands DDE requests to the application and takes
// the messages of other programs and the add-in hand-over (MainFrmAddin.cpp).
// Its bars: the main tool bar with the zoom combo, three further tool bars,
// the status bar and the three docks (MainFrmBars.cpp).
#pragma once

#include <vector>

#include "editor/contents/ContentsLibrary.h"
#include "editor/document/DocExport.h"
#include "editor/document/LayoutStyle.h"
#include "editor/mainframe/AddinData.h"
#include "editor/mainframe/DropDownToolBar.h"
#include "editor/ui/MenuMerge.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/panels/PropDockBar.h"
#include "editor/panels/TextFieldBar.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WxViewPrint.h"
#include "editor/view/ZoomList.h"
#include "platform/framework/include/afxext.h"
#include "editor/view/WxView.h"
#include "platform/framework/include/framework.h"

class CMainSplitWnd;
class CLayoutSplitWnd;

// Control-bar ids of the main window.
enum {
  MAINFRAME_BAR_TOOLBAR = 59392,  // main tool bar (AFX_IDW_TOOLBAR)
  MAINFRAME_BAR_STATUS = 59393,   // status bar (AFX_IDW_STATUS_BAR)
  MAINFRAME_BAR_DRAW = 59502,     // second tool bar (150)
  MAINFRAME_BAR_PROPDOCK = 59503,
  MAINFRAME_BAR_OBJECTDOCK = 59504,
  MAINFRAME_BAR_TEXTFIELD = 59505,
  MAINFRAME_BAR_PICTURE = 59506,  // third tool bar (154), drop-down arrows
  MAINFRAME_BAR_LAYOUT = 59507,   // fourth tool bar (160)
};

// Section of the profile that keeps the tool-bar state.
#define MAINFRAME_BAR_STATE_SECTION "Toolbars2\\State"
// Window property by which other programs find a running editor (value 2).
#define MAINFRAME_PROP_NAME "Wxedit41Prop"

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  virtual ~CMainFrame();

  // The main splitter of the active label window, null when the active frame
  // holds none.
  CMainSplitWnd* GetActiveSplitWnd();
  // The layout split window inside it (pane (0, 0)), null likewise.
  CLayoutSplitWnd* GetActiveLayoutSplitWnd();

  // Completes a main menu at its placeholder 33210: the add-in pop-up of
  // menu 210 and the commands 32921, 32922 and 32910 of menu 200's second
  // pop-up go before it, then it and the commands this editor does not
  // offer (or whose feature is missing) are removed.
  void CompleteMenu(CMenu* pMenu);
  // The installed features CompleteMenu asks for, each answering TRUE when
  // the feature is there; a test may replace them.
  struct MenuFeatures {
    BOOL (*pfnBarcodes)();
    BOOL (*pfnAddressSearch)();
    BOOL (*pfnMontageFont)();
    BOOL (*pfnContentsFeature)(int nFeature);
    DWORD (*pfnPrinterFeatures)();
  };
  static MenuFeatures s_menuFeatures;
  // Unless Shift is held, restores the tool-bar state saved under
  // "Toolbars2\State".
  void RestoreBarState();
  // A WM_DDE_EXECUTE request: the command text (refused at 520 characters or
  // more) goes to the application's DDE handling while the window is
  // enabled; the sender gets a positive acknowledgement.
  LRESULT OnDdeExecute(WPARAM wParam, LPARAM lParam);
  // Data an Office add-in hands over with thread message 0x4F1: wParam the
  // block's mapping handle, lParam the text's end (byte length + 4). Needs a
  // current label in a label window; the records read go to the label's
  // merge engine (held in memory, written into the add-in database, or the
  // first record's texts into the label's named objects), and in print mode
  // every record is printed before the editor ends.
  void ReceiveAddinData(WPARAM wParam, LPARAM lParam);
  // Writes the state word of the current block (1 kept, 0 done); a block
  // that cannot be mapped is forgotten. Nothing without a block.
  void SetAddinState(DWORD dwState);
  HANDLE GetAddinMapping() const { return m_hAddinMapping; }
  // The add-in mode (0 none, 1 preview, 2 print, 3 edit) and flag the frame
  // acts on; the application sets them from its command line and the first
  // hand-over consumes the mode.
  int m_nAddinMode;
  int m_bAddinFlag;
  // Started for embedding or automation (set by the application): a print
  // job then registers no label in the library.
  int m_bEmbeddingOrAutomation;
  // The print step of mode 2 (a test may record it instead); FALSE without
  // an active label view.
  static BOOL (*s_pfnAddinPrint)(CMainFrame* pFrame);

  // --- Docks ------------------------------------------------------------------
  // Send / post to the property dock's window, post to the text-field bar;
  // 0 / FALSE while the window does not exist.
  LRESULT SendToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam);
  BOOL PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam);
  BOOL PostToPaletteBar(UINT nMsg, WPARAM wParam, LPARAM lParam);
  // After a sheet or printer change: the property dock refreshes, the object
  // dock re-reads the sheet kind.
  void UpdateDocks();
  // From the application's idle time: the visible docks update themselves.
  // A dock that could not be allocated is skipped.
  void NotifyDocksIdle();
  // The text-field bar's window rectangle when it is shown, docked and its
  // top edge lies within pWnd's rectangle (screen coordinates); else empty.
  CRect GetPaletteBarRect(CWnd* pWnd);
  CPropDockBar* GetPropertyDock() const { return m_pPropDock; }
  CObjectDockBar* GetObjectDock() const { return m_pObjectDock; }
  CTextFieldBar* GetTextFieldBar() const { return m_pTextFieldBar; }
  CDropDownToolBar& GetPictureToolBar() { return m_wndToolBar3; }
  // Shows a tool-bar drop-down menu (TrackPopupMenu); a test may record it.
  static BOOL (*s_pfnTrackDropDown)(HMENU hMenu, int x, int y, HWND hOwner);
  // The zoom the zoom bar shows (the active label view's, 0 before any).
  int GetShownZoom() const { return m_nShownZoom; }

  CContentsLibrary& GetContentsLibrary() { return m_contentsLibrary; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CZoomToolBar& GetToolBar() { return m_wndToolBar; }
  int GetInsertMode() const { return m_nInsertMode; }

  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  // --- Placement ("WindowPos" of "Settings") --------------------------------
  // Reads the stored placement (length 44); FALSE unless all ten fields are
  // there.
  static BOOL LoadWindowPlacement(WINDOWPLACEMENT* pwp);
  static void SaveWindowPlacement(const WINDOWPLACEMENT* pwp);
  // Width of the desktop in pixels; a test may replace it.
  static int (*s_pfnDesktopWidth)();

  // --- Zoom ------------------------------------------------------------------
  // Gives a zoom of the zoom table to the active label window, shows it and,
  // with bRemember, stores it ("ViewZoomNameStamp" for stamp sheets with
  // media flag 0x1000, else the "ViewZoom" setting). Other values are
  // ignored.
  void SetZoom(int nZoom, BOOL bRemember);
  // The active label window's zoom, 0 without one.
  int GetCurrentZoom();

  // TRUE while the frame shows a print preview.
  BOOL IsInPrintPreview() const { return m_lpfnCloseProc != NULL; }
  // The bar a bar command shows or hides, 0 for other commands.
  static UINT GetBarIdForCommand(UINT nId);
  // Message 1322, or a plain system message box when it cannot be shown.
  static void ShowOutOfMemory();

  // Shift held (the key's state now); a test may replace it.
  static BOOL (*s_pfnIsShiftDown)();

 protected:
  int m_nInsertMode;  // 1 insert, 0 overwrite
  CStatusBar m_wndStatusBar;
  CZoomToolBar m_wndToolBar;
  CWxToolBar m_wndToolBar2;
  CPropDockBar* m_pPropDock;       // owned; null when it could not be made
  CObjectDockBar* m_pObjectDock;   // owned, likewise
  CTextFieldBar* m_pTextFieldBar;  // owned, likewise
  CDropDownToolBar m_wndToolBar3;
  CWxToolBar m_wndToolBar4;
  CContentsLibrary m_contentsLibrary;
  HANDLE m_hAddinMapping;
  int m_nShownZoom;

  // What the label views and windows need of the main window, registered
  // while the frame window exists.
  class CFrameServices : public CViewFrameServices {
   public:
    explicit CFrameServices(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    void ShowZoom(int nZoom) override;
    void RefreshDocks() override;
    CView* GetActiveEditView() override;
    CRect GetPaletteBarRect(CWnd* pBar) override { return m_pFrame->GetPaletteBarRect(pBar); }

   private:
    CMainFrame* m_pFrame;
  };
  CFrameServices m_frameServices;
  // Tape detection and the add-in state for the label views.
  class CTapeServices : public CViewTapeServices {
   public:
    explicit CTapeServices(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    BOOL IsTapeDetectionAvailable() override;
    BOOL QueryTape(CLayoutSheet* pSheet, LPCSTR pszMediaName, int* pnWidth, int* pnKind) override;
    int LookupMediaId(CLayoutSheet* pSheet, int nWidth, int nKind) override;
    BOOL IsAddinFlagSet() override { return m_pFrame->m_bAddinFlag != 0; }
    BOOL IsAddinMode() override { return m_pFrame->m_nAddinMode != 0; }
    BOOL IsInPrintPreview() override { return m_pFrame->IsInPrintPreview(); }

   private:
    CMainFrame* m_pFrame;
  };
  CTapeServices m_tapeServices;
  // What the label views' print job and preview ask of the application:
  // the add-in flag (cleared when an add-in preview ends), the embedding
  // state and messages for the property dock.
  class CPrintServices : public CViewPrintServices {
   public:
    explicit CPrintServices(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    BOOL IsAddinFlagSet() override { return m_pFrame->m_bAddinFlag != 0; }
    void ClearAddinFlag() override { m_pFrame->m_bAddinFlag = 0; }
    void SetAddinFlag() override { m_pFrame->m_bAddinFlag = 1; }
    void SendToObjectDock(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
      if (m_pFrame->GetObjectDock() != NULL && m_pFrame->GetObjectDock()->GetSafeHwnd() != NULL)
        m_pFrame->GetObjectDock()->SendMessage(nMsg, wParam, lParam);
    }
    BOOL IsEmbeddingOrAutomation() override { return m_pFrame->m_bEmbeddingOrAutomation != 0; }
    void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
      m_pFrame->PostToPropertyDock(nMsg, wParam, lParam);
    }
    void ShowDatabasePane(CWxDoc* pDoc) override;
    void RemoveDatabasePane(CWxDoc* pDoc) override;

   private:
    CMainFrame* m_pFrame;
  };
  CPrintServices m_printServices;
  // What the document's export, transfer and library commands need of the
  // label views and the object dock.
  class CExportServices : public CDocExportServices {
   public:
    explicit CExportServices(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    BOOL GetExportView(CWxDoc* pDoc, EXPORT_VIEW& view) override;
    BOOL WriteTableCsv(CWxObj* pTable, LPCTSTR lpszPath) override;
    int GetHistoryCount() override;
    void ReloadDockTab(int nTab, BOOL bSelect) override;

   private:
    CMainFrame* m_pFrame;
  };
  CExportServices m_exportServices;
  // The layout-style dialog and the add-in mode for the document's style
  // commands.
  class CStyleServices : public CLayoutStyleServices {
   public:
    explicit CStyleServices(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    INT_PTR ChooseLayoutStyle(LPCSTR pszStartName, CString& strChosenPath) override;
    int GetAddinMode() override { return m_pFrame->m_nAddinMode; }

   private:
    CMainFrame* m_pFrame;
  };
  CStyleServices m_styleServices;
  // The label view's side of making objects for database fields.
  class CFieldServices : public CFieldObjectServices {
   public:
    CView* GetFirstLayoutView(CWxDoc* pDoc) override;
    void ClearSelection(CView* pView) override;
    void AddToSelection(CView* pView, CWxObj* pObj) override;
    void GetNewObjectRect(CView* pView, RECT* pRect) override;
    void ClientToLayout(CView* pView, POINT* pPoint) override;
    // The field-selection dialog over the samples, owned by the main window.
    BOOL ChooseFieldObject(CWxDoc* pDoc, CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                           FIELD_OBJECT_CHOICE& choice) override;
  };
  CFieldServices m_fieldServices;
  void RegisterViewServices();
  void UnregisterFrameServices();
  BOOL CreateToolBars();
  BOOL CreateDocks();
  void DockBars();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg BOOL OnZoomCommand(UINT nId);
  afx_msg void OnUpdateZoomStep(CCmdUI* pCmdUI);
  afx_msg void OnToggleRulers();
  afx_msg void OnUpdateToggleRulers(CCmdUI* pCmdUI);
  afx_msg LRESULT OnSetZoomMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompacting(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateNewWindow(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarCommand(UINT nId);
  afx_msg void OnUpdateBarCommand(CCmdUI* pCmdUI);
  afx_msg BOOL OnPropertyDockCommand(UINT nId);
  afx_msg LRESULT OnOpenFileAtom(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDatabaseChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSetupAddins();
  afx_msg void OnReturnAddress();
  afx_msg void OnCycleMeasureUnit();
  afx_msg void OnToggleInsert();
  afx_msg void OnUpdateOverwrite(CCmdUI* pCmdUI);
  afx_msg void OnZoomDialog();
  afx_msg void OnToolBarDropDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDevModeChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFontChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The zoom stamp sheets with media flag 0x1000 are shown at ("Layout
// Settings", "ViewZoomNameStamp", default 1).
int GetViewZoomNameStamp();
void SetViewZoomNameStamp(int nZoom);

// MergeMenuItems and InsertMenuCommands: editor/ui/MenuMerge.h.

// Opens a text (a web or file address) with the shell's "open" verb; the
// main window registers it for the label views.
void ShellOpenText(LPCSTR pszText);

// Stores the measurement unit (0 millimetre, 1 inch, 2 point), gives it to
// the rulers, lets every open label redraw and tells the property dock
// (0x479 with wParam 64, lParam the unit).
void SetMeasureUnit(int nUnit);
