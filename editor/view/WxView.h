// The editing view: one page of a label document, mapped from layout units
// (1/720 inch) to screen pixels at a zoom in per mille, painted through an
// off-screen bitmap, with its selection, rulers and scroll bars kept in step.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/afxole.h"
#include "editor/objects/base/WxObj.h"
#include "editor/view/SelectRecords.h"

class CWxDoc;
class CRulerWnd;
class CPrintBand;
struct DRAW_PROGRESS;

// Hints of OnUpdate.
enum {
  VIEWHINT_RECT = 0,       // pHint: a layout RECT or null (whole window)
  VIEWHINT_OBJECT = 1,     // pHint: an object
  VIEWHINT_LIST = 2,       // pHint: a list of objects or null (the selection)
  VIEWHINT_DESELECT = 3,   // as 2, and the objects leave the selection
  VIEWHINT_OLE_ITEMS = 4,  // every embedded OLE object of the page
  VIEWHINT_QUERY15 = 5,    // every object answering query 15
  VIEWHINT_TEXT = 6,       // pHint: a CSelectText or null (the view's own)
  VIEWHINT_TABLE = 7,      // pHint: a CSelectTable or null (the view's own)
};

// Messages the view posts to the main window's docks and to the main window.
enum {
  WM_WX_FONTPAGE_REFRESH = 0x47A,
  WM_WX_TEXTLAYOUT_REFRESH = 0x47C,
  WM_WX_STAMP_ZOOM = 0x469,
};
// Messages the property dock sends to the view (0x479 sheet, 0x47A font and
// 0x47C text layout share their numbers with the refresh requests).
enum {
  WM_WX_COLOR_PROPERTY = 0x47D,
  WM_WX_SET_MEDIA = 0x481,
};
// Control-bar id of the main window's floating palette bar.
enum { ID_PALETTE_BAR = 59505 };

// What the view and the label window need of the main window above them;
// the main window registers it. Without a registration these do nothing.
class CViewFrameServices {
 public:
  virtual ~CViewFrameServices() {}
  // The main window's zoom bar shows the active label view's zoom.
  virtual void ShowZoom(int nZoom) = 0;
  // The docks refresh for the label window that became active.
  virtual void RefreshDocks() = 0;
  // The active label window's editing view (the settings panels send their
  // requests to it); null when none.
  virtual CView* GetActiveEditView() { return NULL; }
  // The text-field bar's window rectangle when it is docked in the same
  // dock row as pBar, else an empty rectangle.
  virtual CRect GetPaletteBarRect(CWnd* pBar) {
    (void)pBar;
    return CRect(0, 0, 0, 0);
  }
};
// Returns the previous registration.
CViewFrameServices* SetViewFrameServices(CViewFrameServices* pServices);
CViewFrameServices* GetViewFrameServices();

// Registers the layout views' answers to the document's view operations
// (SelectInAllViews, EndTextEditInViews); every label view does it when it
// is made.
void InstallDocViewSelection();

class CWxView : public CScrollView {
  DECLARE_DYNCREATE(CWxView)
 public:
  CWxView();
  virtual ~CWxView();

  CWxDoc* GetDocument() const;

  // --- Framework operations -------------------------------------------------
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL IsSelected(const CObject* pDocItem) const;
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
  virtual void OnInitialUpdate();
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnDraw(CDC* pDC);
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);

  // --- Own virtual operations ----------------------------------------------
  virtual void SelectObject(CWxObj* pObj, BOOL bAdd);
  virtual BOOL PreparePrintJob(CPrintInfo* pInfo);
  virtual int SelectNextObject(UINT nID);

  // --- Mapping (layout units of 1/720 inch) --------------------------------
  // 1: one printer dot per pixel; above 1 the value; 0 or less: fit.
  int GetEffectiveZoom(int nZoom);
  void ClientToLayout(POINT* pPoint);
  void ClientToLayoutRect(RECT* pRect);
  void LayoutToClient(POINT* pPoint);
  void LayoutToClientRect(RECT* pRect);
  void GetPixelsPerInch(SIZE* pSize);
  int GetZoom() const { return m_nZoom; }
  void SetZoom(int nZoom);
  void UpdateScrollSizes(POINT* pAnchor);
  void UpdateRulers(BOOL bHorz, BOOL bVert);
  // Scroll sizes and rulers for the page as it now is, the scroll position
  // back where a new view starts (the page's corner 48 by 32 pixels in).
  void ResetScroll();
  CRulerWnd* GetRuler(int nWhich) const { return nWhich == 1 ? m_pRulerH : m_pRulerV; }
  CRulerWnd* SetRuler(int nWhich, CRulerWnd* pRuler);
  void EnsureVisible(const RECT* pLayoutRect);

  // --- Drawing --------------------------------------------------------------
  // Paints the update rectangle (client pixels) of pDC: through an
  // off-screen bitmap of its size, or straight into pDC when bOffscreen is
  // FALSE or no bitmap can be made.
  void PaintUpdateRect(CDC* pDC, const RECT& rcUpdate, BOOL bOffscreen);
  void DrawLayout(CDC* pDC, const RECT* pClip, UINT nPaperFlags, UINT nObjectFlags, DRAW_PROGRESS* pProgress);

  // --- Selection --------------------------------------------------------------
  void DeselectObject(CWxObj* pObj);
  void RemoveFromSelection(CWxObj* pObj);
  void AddToSelection(const CObList& list);
  void SelectInRect(const RECT* pRect, BOOL bAdd, BOOL bToggle);
  void InvalidateSelection();
  BOOL GetSelectionBounds(RECT* pRect);
  void RecordUndoForSelection(int nCode, UINT nStepID);
  void SortSelection();
  void DuplicateSelection();
  void SelectAndReveal(CWxObj* pObj, BOOL bSelect);
  void SelectTableCell(CWxObj* pTable, int nCell);
  void SelectTableForCellEditing(CWxObj* pObj);
  CWxObj* GetSelectedCellContent();
  int IsCellSelected();
  CWxObj* GetEditObject() const { return m_selText.GetText(); }
  // Ends the text editing (pMoveTo null) or moves it to pMoveTo, which
  // replaced the edited text; TRUE when a text is edited afterwards.
  BOOL EndTextEdit(CWxObj* pMoveTo);

  // --- Geometry of inserted and fitted objects --------------------------------
  void GetNewObjectRect(RECT* pOut, UINT nCmdID);
  void GetObjectArea(RECT* pOut, CWxObj* pObj);
  void FitObjectIntoArea(CWxObj* pObj, const RECT* pArea);

  // --- Printing (WxViewPrint.cpp) -------------------------------------------------
  // The whole print job of the print information (its user data is the
  // job's PRINT_SETTINGS).
  void PrintLoop(CPrintInfo* pInfo);
  // The print dialog of the sheet's kind over the information (its user
  // data the job's block), as the print command shows it; the dialog's
  // result.
  INT_PTR RunPrintDialog(CPrintInfo* pInfo);
  // The print mapping of a page (or part) on the printer or preview DC.
  void PreparePrintDC(CDC* pDC, CPrintInfo* pInfo);
  virtual BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                              struct CPrintPreviewState* pState);
  // The spooler's abort procedure: pumps waiting messages while the user
  // has not cancelled.
  static BOOL CALLBACK AbortProc(HDC hDC, int nCode);
  static BOOL PrintProgressCallback(struct PRINT_PROGRESS* pContext);
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintDirect();
  afx_msg void OnFilePrintPreview();

  // --- State -------------------------------------------------------------------
  int m_bActive;
  int m_nHandleMode;
  int m_nSelCell;
  int m_bHideHandles;
  CSize m_sizeTolerance;
  CWxObjList m_selection;
  CSelectText m_selText;
  CSelectTable m_selTable;
  COleDropTarget m_dropTarget;
  CPoint m_dragPoint;
  CSize m_dragSize;
  CSize m_dragOffset;
  DWORD m_prevDropEffect;
  int m_bDragDataAcceptable;
  int m_nZoom;
  CRulerWnd* m_pRulerH;
  CRulerWnd* m_pRulerV;
  // The band bitmaps of the print job under way (NULL outside PrintLoop):
  // its pages share them.
  CPrintBand* m_pPrintBand = NULL;

  // Clipboard formats the paste code reads, registered once per run.
  static UINT s_cfObjectDescriptor;
  static UINT s_cfHtml;
  static UINT s_cfCsv;

 protected:
  // Page rectangle of the current page and the theme's drawing rectangle
  // (the page when no theme is shown); FALSE without a page.
  BOOL GetPageAndThemeRects(RECT* pPage, RECT* pTheme, BOOL* pbTheme);
  void PostDockRefresh(WPARAM wRefresh);
  CSplitterWnd* GetParentSplitter() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);

  // --- Input routed to the current tool (WxViewInput.cpp) ---------------------
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImeEndComposition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  void OnAutoScroll();

  // --- Property-dock messages ----------------------------------------------------
  afx_msg LRESULT OnSheetProperty(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFontProperty(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTextLayoutProperty(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnColorProperty(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetMedia(WPARAM wParam, LPARAM lParam);

  // --- Commands ----------------------------------------------------------------------
  afx_msg void OnCancelEdit();
  afx_msg void OnChooseTool(UINT nID);
  afx_msg void OnUpdateChooseTool(CCmdUI* pCmdUI);
  afx_msg void OnEnterTableTool();
  afx_msg void OnTextTool(UINT nID);
  afx_msg void OnToggleObjectFlag();
  afx_msg void OnUpdateToggleObjectFlag(CCmdUI* pCmdUI);
  afx_msg void OnSelectNext(UINT nID);
  afx_msg void OnSelectAll();
  afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnShowFieldBinding();
  afx_msg void OnPropertiesCommand(UINT nID);
  afx_msg void OnUpdatePropertiesCommand(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSelectionNoCell(CCmdUI* pCmdUI);
  afx_msg void OnOpenLink();
  afx_msg void OnTapeDetect(UINT nID);
  afx_msg void OnShowNotice();
  afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
  afx_msg void OnReplacePicture();
  afx_msg void OnUpdateReplacePicture(CCmdUI* pCmdUI);
  afx_msg void OnConvertShape(UINT nID);
  afx_msg void OnUpdateConvertShape(CCmdUI* pCmdUI);
  afx_msg void OnStoreParts();
  afx_msg void OnUpdateStoreParts(CCmdUI* pCmdUI);
  afx_msg void OnUpdateConversion(CCmdUI* pCmdUI);
  afx_msg void OnAddressSearch();
  afx_msg void OnTranslate(UINT nID);
  // Offers an object command to the selected objects; TRUE when one took it.
  BOOL RouteObjectCommand(UINT nID);
  void OnUpdateObjectCommand(CCmdUI* pCmdUI);
  // Tape query for timers 3 and 4 and the commands: the media id found or 0.
  int QueryTapeMedia();
  void ApplyTapeMedia(int nMedia);
  DECLARE_MESSAGE_MAP()

 public:
  // Attribute changes from the property dock (message, wParam, lParam).
  LRESULT ApplyToDefaults(UINT nMsg, WPARAM wParam, LPARAM lParam);
  CWxObj* ApplyToEditedText(DWORD dwFlags, WPARAM wParam, LPARAM lParam);
  BOOL ApplyToSelection(DWORD dwFlags, WPARAM wParam, LPARAM lParam);
  // Builds the context menu for a right click at the screen point (the
  // caller destroys it; null when the current tool shows none or an object
  // showed its own). *pbOwn is set when an object showed its own.
  HMENU BuildContextMenu(CPoint ptScreen, BOOL* pbOwn);
  // The shape test for 32923 / 32925: one selected object it accepts.
  BOOL CanConvertSelection(UINT nID);
  // Stores the objects as a new layout-parts file in the object dock's
  // folder; the path written, empty when nothing was stored.
  CString StorePartsFile(CWxObjList* pList);
  // Text conversion: whether a conversion (0: any) is offered, whether
  // there is text to convert, and the conversion of one text by the bits
  // 28-30 of the flag word (FALSE leaves the text as it was).
  BOOL IsConversionAvailable(UINT nID);
  BOOL HasTextForConversion();
  BOOL ConvertText(DWORD dwFlags, CString& strText);
};
