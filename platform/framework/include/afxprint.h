// Printing and print preview: the print information of a job, the print
// job loop with its abort procedure and status dialog, the preview device
// context, the preview state and the preview view. The preview's internals
// are protected and virtual so that a program's own preview view can take
// over parts of it.
#pragma once

#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/include/afxext.h"

// Resource ids of the printing and preview strings, dialogs and commands.
#ifndef AFX_IDS_PRINTONPORT
#define AFX_IDS_PRINTONPORT 0xF040      // "on %1"
#define AFX_IDS_ONEPAGE 0xF041          // "&One Page"
#define AFX_IDS_TWOPAGE 0xF042          // "&Two Page"
#define AFX_IDS_PRINTPAGENUM 0xF043     // "Page %u"
#define AFX_IDS_PREVIEWPAGEDESC 0xF044  // "Page %u\nPages %u-%u\n"
#define AFX_IDS_PRINTDEFAULTEXT 0xF045
#define AFX_IDS_PRINTDEFAULT 0xF046
#define AFX_IDS_PRINTFILTER 0xF047
#define AFX_IDS_PRINTCAPTION 0xF048
#define AFX_IDS_PRINTTOFILE 0xF049
#endif
#ifndef AFX_IDP_FAILED_TO_START_PRINT
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106
#endif
#ifndef AFX_IDD_PREVIEW_TOOLBAR
#define AFX_IDD_PREVIEW_TOOLBAR 0x7803
#endif
#ifndef AFX_IDW_PANE_SAVE
#define AFX_IDW_PANE_SAVE 0xEA21
#endif
#ifndef AFX_ID_PREVIEW_CLOSE
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306
#endif

// Flags of CPrintInfo::m_dwFlags for document-object printing.
#define PRINTFLAG_MAYBOTHERUSER 0x0001
#define PRINTFLAG_PROMPTUSER 0x0002
#define PRINTFLAG_USERSUPPLIEDFILE 0x0004
#define PRINTFLAG_RECOMPOSE 0x0008
#define PRINTFLAG_FORCEPROPERTIES 0x0010
#define PRINTFLAG_PRINTTOFILE 0x0020

class CPreviewView;
class CPreviewDC;
class CPrintingDialog;

// Everything one print job or preview knows. Lives on the stack of the
// print command; owns its print dialog data (m_pPD) and that data's
// printer DC.
struct FW_API CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();

  CPrintDialog* m_pPD;       // printer choice, page range and printer DC
  BOOL m_bDocObject;         // printed as a document object (m_dwFlags apply)
  DWORD m_dwFlags;           // PRINTFLAG_*
  UINT m_nOffsetPage;        // first page number of a document object
  BOOL m_bDirect;            // print without the print dialog
  BOOL m_bPreview;           // the job is a print preview
  BOOL m_bContinuePrinting;  // cleared by OnPrepareDC to end the job early
  UINT m_nCurPage;           // page being printed or previewed
  UINT m_nNumPreviewPages;   // pages shown side by side in the preview (1 or 2)
  CString m_strPageDesc;     // preview page text formats ("Page %u\nPages %u-%u\n")
  LPVOID m_lpUserData;       // the program's own job data
  CRect m_rectDraw;          // printable area of the current page, logical units
  int m_nJobNumber;          // spooler job number (SP_ERROR before StartDoc)
  // Output file of a print-to-file job; when it is empty and the print
  // dialog asks for print to file, the user is asked for a name.
  CString m_strOutputFile;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }
};

// The print job loop and preview start used by CView's print commands. A
// view that runs its own job may call the pieces it keeps.
//   AfxDoPreparePrinting: the print dialog (or the default printer for a
//     preview, a direct print or a document object that does not prompt);
//     FALSE when cancelled or when no printer DC can be had.
//   AfxPrintView: OnPreparePrinting, then StartDoc, the page loop with
//     OnPrepareDC/OnPrint between StartPage and EndPage, the abort procedure
//     and the status dialog, EndDoc (AbortDoc when cancelled or failed), and
//     OnEndPrinting.
FW_API BOOL AFXAPI AfxDoPreparePrinting(CView* pView, CPrintInfo* pInfo);
FW_API void AFXAPI AfxPrintView(CView* pView, CPrintInfo* pInfo);

// The spooler's abort procedure of the framework's print jobs: pumps
// waiting messages while the user has not cancelled. FALSE after a cancel.
FW_API BOOL CALLBACK AfxAbortProc(HDC hDC, int nCode);
// The program-wide user-abort flag that the status dialog's Cancel sets.
FW_API BOOL AFXAPI AfxGetUserAbort();
FW_API void AFXAPI AfxSetUserAbort(BOOL bAbort);

// The modeless status dialog of a print job: document name, printer, port
// line and the page being printed; Cancel sets the user-abort flag.
// Built from an in-memory template, so it needs no resources.
class FW_API CPrintingDialog : public CDialog {
 public:
  enum {
    IDC_PRINT_DOCNAME = 0xE181,
    IDC_PRINT_PRINTERNAME = 0xE182,
    IDC_PRINT_PORTNAME = 0xE183,
    IDC_PRINT_PAGENUM = 0xE184
  };
  explicit CPrintingDialog(CWnd* pParent);
  virtual ~CPrintingDialog();
  BOOL Create();
  void SetItemText(UINT nID, LPCTSTR lpszText);
  virtual void OnCancel();
  virtual void PostNcDestroy() {}

 protected:
  CWnd* m_pParent;
};

// ---------------------------------------------------------------------------
// Preview

// A device context that draws on the screen what the printer would print:
// the attribute DC is the printer DC (its metrics and mapping answer every
// query), the output DC is the preview window's DC. The output DC follows
// the attribute DC's mapping, scaled by m_nScaleNum / m_nScaleDen and moved
// to m_sizeTopLeft (the page's place in the preview window).
class FW_API CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)
 public:
  CPreviewDC();
  virtual ~CPreviewDC();

  virtual void SetAttribDC(HDC hDC);
  virtual void SetOutputDC(HDC hDC);
  virtual void ReleaseOutputDC();
  void SetScaleRatio(int nNumerator, int nDenominator);
  void SetTopLeftOffset(CSize sizeTop);
  void ClipToPage();
  // Converts printer device units to preview window pixels.
  void PrinterDPtoScreenDP(LPPOINT lpPoint) const;

  virtual int SetMapMode(int nMapMode);
  virtual CPoint SetViewportOrg(int x, int y);
  virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
  virtual CSize SetViewportExt(int cx, int cy);
  virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
  virtual CSize SetWindowExt(int cx, int cy);
  virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

  // Re-applies the attribute DC's mapping, scaled, to the output DC.
  virtual void MirrorMappingMode(BOOL bCompute = TRUE);

  int m_nScaleNum;
  int m_nScaleDen;
  CSize m_sizeTopLeft;
  CSize m_sizeWinExt;
  CSize m_sizeVpExt;
};

// What a frame must remember to come back from print preview.
struct FW_API CPrintPreviewState {
  CPrintPreviewState();
  UINT nIDMainPane;                                     // id of the hidden main pane
  HMENU hMenu;                                          // the frame's menu before the preview
  DWORD dwStates;                                       // visibility bits of the control bars (in bar order)
  CView* pViewActiveOld;                                // the frame's active view before the preview
  BOOL(CALLBACK* lpfnCloseProc)(CFrameWnd* pFrameWnd);  // closes the preview of a frame
  HACCEL hAccelTable;
  CPtrList listHiddenBars;  // the bars hidden for the preview
};

// The frame's side of preview mode: on entry its menu, visible control
// bars and main pane are put away (the main pane's id becomes
// AFX_IDW_PANE_SAVE so that the preview view takes AFX_IDW_PANE_FIRST) and
// the close procedure is remembered; on exit everything comes back.
FW_API void AFXAPI AfxSetFramePreviewMode(CFrameWnd* pFrame, BOOL bPreview, CPrintPreviewState* pState);
// The preview state of a frame in print preview, or NULL.
FW_API CPrintPreviewState* AFXAPI AfxGetFramePreviewState(CFrameWnd* pFrame);
// TRUE while the frame is in print preview (it has a close procedure).
FW_API BOOL AFXAPI AfxIsFrameInPreview(CFrameWnd* pFrame);

// The standard File Print Preview of a view: DoPrintPreview with the
// framework's bar and CPreviewView; a failure shows AFX_IDP_COMMAND_FAILURE.
FW_API void AFXAPI AfxFilePrintPreview(CView* pView);

class FW_API CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  CPreviewView();
  virtual ~CPreviewView();

  // Takes the view to preview: prepares printing (preview job, default
  // printer), builds the preview DC and shows the first page. FALSE when the
  // view's OnPreparePrinting fails or no printer DC can be had.
  virtual BOOL SetPrintView(CView* pPrintView);
  virtual void SetCurrentPage(UINT nPage, BOOL bClearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
  CView* GetPrintView() const { return m_pPrintView; }
  CPreviewDC* GetPreviewDC() const { return m_pPreviewDC; }

  // Command handlers (also the bar's buttons).
  afx_msg void OnPreviewClose();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnPreviewPrint();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);

  enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

  CPrintPreviewState* m_pPreviewState;
  CDialogBar* m_pToolBar;

 protected:
  virtual void OnDraw(CDC* pDC);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void PostNcDestroy();
  // Closes the preview through the print view's OnEndPrintPreview.
  virtual void ClosePreview();
  // The page text of the bar and status line for nPage.
  virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
  // Where page nPage (0 or 1 on screen) goes and at what scale.
  virtual void PositionPage(UINT nPage);
  virtual CSize CalcPageDisplaySize();
  virtual void SetScaledSize(UINT nPage);
  // Draws one page: its paper, then the print view's OnPrint through the
  // preview DC.
  virtual void DrawPage(CDC* pDC, UINT nPage, UINT nIndex);

  struct PAGE_INFO {
    CRect rectScreen;  // page on the screen, pixels
    CSize sizeUnscaled;
    CSize sizeScaleRatio;  // num/den of printer dots to screen pixels
    CSize sizeZoomOutRatio;
  };

  CView* m_pOrigView;
  CView* m_pPrintView;
  CPreviewDC* m_pPreviewDC;
  CDC m_dcPrint;
  CPrintInfo* m_pPreviewInfo;
  PAGE_INFO m_pageInfoArray[2];
  PAGE_INFO* m_pPageInfo;
  UINT m_nPages;  // pages shown at once (1 or 2)
  int m_nZoomOutPages;
  int m_nZoomState;
  UINT m_nMaxPages;  // pages the preview can show at once
  UINT m_nCurrentPage;
  BOOL m_bPageNumDisplayed;
  CSize m_sizePrinterPPI;
  CPoint m_ptCenterPoint;

  DECLARE_MESSAGE_MAP()
  friend BOOL AFXAPI AfxDoPrintPreview(CView*, UINT, CView*, CRuntimeClass*, CPrintPreviewState*);
  friend void AFXAPI AfxEndPrintPreview(CView*, CDC*, CPrintInfo*, POINT, CPreviewView*);
};

// Starts a preview of pPrintView in pView's parent frame (the main window
// for an MDI child): a preview view of pPreviewViewClass, the preview bar
// nIDResource (a dialog template), the frame in preview mode. FALSE when
// the view, its bar or its window cannot be created (the state is left to
// the caller).
FW_API BOOL AFXAPI AfxDoPrintPreview(CView* pView, UINT nIDResource, CView* pPrintView,
                                     CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState);
// The framework's end of a preview: the print view's OnEndPrinting, the
// frame leaves preview mode, the old active view comes back, the preview
// view is destroyed.
FW_API void AFXAPI AfxEndPrintPreview(CView* pPrintView, CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
