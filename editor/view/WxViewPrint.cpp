// The label view's own print job: set-up from the job's PRINT_SETTINGS, the
// print dialogs, the loop over records, repeats, copies and parts, the
// print mapping with the printer's offsets and feed correction, band
// rendering through device-independent bitmaps, the status dialog and the
// settlement of serial numbers and merge state afterwards.
#include "editor/view/WxViewPrint.h"

#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeNav.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/printing/PrintBand.h"
#include "editor/printing/PrintDlg.h"
#include "editor/printing/PrintSettings.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/view/PrintStatusDlg.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// Used while nothing is registered, so PrintSink() never returns NULL and the job needs no check
// before each call.
CPrintJobSink g_defaultSink;
// NULL selects the default sink. The pointer is borrowed: nothing here deletes it, so a registered
// sink must outlive its registration.
CPrintJobSink* g_pSink = NULL;
CViewPrintServices g_defaultServices;
CViewPrintServices* g_pServices = NULL;
// Set from two places: OnPreparePrinting sets it for a preview, OnPrint sets it from the job's
// settings before it draws bands.
BOOL g_bInkPaper = FALSE;

CPrintJobSink* PrintSink() { return g_pSink != NULL ? g_pSink : &g_defaultSink; }

// Record range modes of the merge engine by the settings' range choice.
const int kRangeModes[4] = {MERGE_RANGE_ALL, MERGE_RANGE_CURRENT, MERGE_RANGE_SELECTED, MERGE_RANGE_FROM_TO};

// The cast is unchecked: m_lpUserData must hold a PRINT_SETTINGS or NULL. The print commands put
// the address of a local there, so it is good only until their PrintLoop call returns.
PRINT_SETTINGS* PrintSettingsOf(CPrintInfo* pInfo) {
  return pInfo != NULL ? (PRINT_SETTINGS*)pInfo->m_lpUserData : NULL;
}

CLayoutPage* PrintPageOf(CWxDoc* pDoc) { return pDoc != NULL ? pDoc->GetCurrentPage() : NULL; }
CLayoutSheet* PrintSheetOf(CWxDoc* pDoc) { return pDoc != NULL ? pDoc->GetCurrentSheet() : NULL; }
CPrinterInfo* PrintPrinterOf(CWxDoc* pDoc) {
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  return pSheet != NULL ? pSheet->GetPrinter() : NULL;
}

// Cut lines recomputed; the number of cuts of the current page.
int PrintRecomputeCuts(CWxDoc* pDoc) {
  // Recalculates before it counts, so the cut lines read afterwards by GetPartRect match the
  // count. Callers add 1 to get the parts: two cuts make three parts.
  CLayoutPage* pPage = PrintPageOf(pDoc);
  if (pPage == NULL) return 0;
  pPage->m_cutlines.Recalculate();
  return pPage->m_cutlines.GetCutCount(FALSE);
}

// Objects bound to database fields and numbering objects of the page.
void CountPrintObjects(CWxDoc* pDoc, int* pnBound, int* pnNumbering) {
  *pnBound = *pnNumbering = 0;
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    // Any non-zero answer counts. The two queries are independent, so one object can raise both
    // counters.
    if (pObj->QueryInfo(15, 0, NULL) != 0) (*pnBound)++;
    if (pObj->QueryInfo(12, 0, NULL) != 0) (*pnNumbering)++;
  }
}

// A counter line of the status dialog from a string with two numbers.
CString PrintFormatCounter(UINT nID, int a, int b) {
  CString strFormat, s;
  // A missing or empty string would leave the line blank, so a plain format steps in. A translated
  // string must also take exactly two integers.
  if (!strFormat.LoadString(nID) || strFormat.IsEmpty()) strFormat = "%d / %d";
  s.Format(strFormat, a, b);
  return s;
}

// The direct-print choice of the "DirectPrint" setting: the value bits
// (bit 28 only says that the user set it).
int PrintDirectSetting() { return (int)(CLayoutSheet::s_dwDirectPrint & 0x0FFFFFFF); }

// The merge range of the job's settings: the engine's mode by the range
// choice, and for from..to the 0-based first and last record.
void PrintRangeOf(const PRINT_SETTINGS* pS, int* pnMode, int* pnFrom, int* pnTo) {
  *pnMode = kRangeModes[pS->nRangeChoice < 4 ? pS->nRangeChoice : 0];
  *pnFrom = *pnTo = 0;
  // The settings count records from 1, the engine from 0: records 3 to 5 become 2 and 4. In the
  // other modes both ends stay 0.
  if (*pnMode == MERGE_RANGE_FROM_TO) {
    *pnFrom = (int)pS->nRecordFrom - 1;
    *pnTo = (int)pS->nRecordTo - 1;
  }
}

// The print dialogs ask the document and the sheet through this host.
class CViewPrintDlgHost : public IPrintDlgHost {
 public:
  // Neither pointer is owned. The host lives on the stack of RunPrintDialog and is needed only
  // while the modal dialog runs.
  CViewPrintDlgHost(CWxDoc* pDoc, CWxView* pView) : m_pDoc(pDoc), m_pView(pView) {}
  CPrinterInfo* GetPrinter() override { return PrintPrinterOf(m_pDoc); }
  void SetPrinter(CPrinterInfo* pPrinter) override {
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    if (pSheet != NULL) pSheet->BindPrinter(pPrinter);
  }
  DWORD GetSheetFlags() override {
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    return pSheet != NULL ? pSheet->GetMediaFlags() : 0;
  }
  POINT GetSheetResolution() override {
    POINT pt = {0, 0};
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    if (pSheet != NULL) pSheet->GetDeviceResolution(&pt);
    return pt;
  }
  void SetSheetResolution(POINT pt) override {
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    POINT old;
    // A resolution with a zero or negative side is ignored, and the sheet keeps the one it has.
    if (pSheet != NULL && pt.x > 0 && pt.y > 0) pSheet->SwitchResolution(&old, pt);
  }
  // The pages of the dialog are the parts of the label.
  int GetPageCount() override { return PrintRecomputeCuts(m_pDoc) + 1; }
  BOOL HasDatabase() override {
    // A linked database alone is not enough: without an object bound to a field, the label counts
    // as one without a database.
    int nBound, nNumbering;
    CountPrintObjects(m_pDoc, &nBound, &nNumbering);
    return nBound > 0 && m_pDoc->GetDatabaseLink() != NULL;
  }
  CDBMerge* GetMergeEngine() override { return m_pDoc->GetDatabaseLink(); }
  DWORD CountRecords(int nRangeKind) override {
    IMergeNavigator* pNav = GetMergeNavigator(m_pDoc->GetDatabaseLink());
    if (pNav == NULL) return 0;
    // Only the "selected" kind has a count of its own; every other kind gets the number of all
    // records. A negative count becomes 0, since a cast to DWORD would turn -1 into over four
    // billion.
    int n = nRangeKind == MERGE_RANGE_SELECTED ? pNav->GetSelectedCount() : pNav->GetRecordCount();
    return n > 0 ? (DWORD)n : 0;
  }
  int CountNumberedObjects() override {
    int nBound, nNumbering;
    CountPrintObjects(m_pDoc, &nBound, &nNumbering);
    return nNumbering;
  }
  void SetDocumentCopies(int nCopies) override { m_pDoc->SetPrinterCopies(nCopies); }
  void UpdateSheet(DWORD dwWord) override {
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    if (pSheet != NULL) pSheet->GetPrintArea(dwWord);
  }
  // "Leave the number unchanged" is remembered between jobs in bit 0 of the
  // "PrintSettings" setting.
  BOOL GetKeepNumberBit() override {
    CAppSettings* pSettings = GetAppSettings();
    return pSettings != NULL && (pSettings->PrintSettings & 1) != 0;
  }
  void SetKeepNumberBit(BOOL bKeep) override {
    CAppSettings* pSettings = GetAppSettings();
    if (pSettings == NULL) return;
    // Only bit 0 is touched, because the other bits of the setting do not belong to this choice.
    if (bKeep)
      pSettings->PrintSettings |= 1;
    else
      pSettings->PrintSettings &= ~1;
  }
  // The application's values for the dialogs' placement and range group.
  BOOL WantsTopmost() override { return GetPrintDialogEnv().bTopmost; }
  BOOL HidesRangeForFewRecords() override { return GetPrintDialogEnv().bHideRangeForFewRecords; }
  // The stamp dialog's controls 12026 and 12027 ("TrialPrint").
  BOOL ShowsStampExtras() override {
    CAppSettings* pSettings = GetAppSettings();
    return pSettings != NULL && pSettings->TrialPrint != 0;
  }
  // The print set-up dialog on a copy of the sheet; only its OK gives the
  // copy to the label (through the view, as the page set-up does), and a
  // printer chosen there becomes the current one.
  BOOL RunPrintSetup(CWnd* /*pParent*/) override {
    CLayoutSheet* pSheet = PrintSheetOf(m_pDoc);
    CPageSetupRunner* pRunner = GetPageSetupRunner();
    if (pSheet == NULL || pRunner == NULL) return FALSE;
    // Editing a copy means that a cancelled set-up leaves the label's own sheet as it was.
    CLayoutSheet copy;
    copy.CopyFrom(pSheet);
    int nPage = -1;
    if (pRunner->RunPageSetup(m_pDoc, &copy, -1, &nPage) != IDOK) return FALSE;
    // SendMessage returns only after the view has handled the message, so passing the address of
    // the local copy works. A posted message would arrive after the copy is gone.
    if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
      m_pView->SendMessage(WM_WX_SHEETCHANGED, (WPARAM)-1, (LPARAM)&copy);
    else
      pSheet->CopyFrom(&copy);
    CPrinterList* pPrinters = GetPrinterList();
    if (pPrinters != NULL && copy.GetPrinter() != NULL) pPrinters->SetCurrent(copy.GetPrinter());
    return TRUE;
  }
  // Message 1145 (-1, the sheet) to the window of the property dock.
  void NotifyPropertyDock() override {
    CViewPrintServices* pServices = GetViewPrintServices();
    if (pServices != NULL) pServices->PostToPropertyDock(WM_WX_SHEETCHANGED, (WPARAM)-1, (LPARAM)PrintSheetOf(m_pDoc));
  }

 private:
  CWxDoc* m_pDoc;
  CWxView* m_pView;
};

// Object drawing reports after each object; the job's callback turns that
// into progress of the current band.
void PrintDrawStep(DRAW_PROGRESS* pProgress) {
  // The context is the PRINT_PROGRESS that OnPrint fills for each band. The callback's answer is
  // not used here; a cancel takes effect after the band, when OnPrint calls AbortProc itself.
  PRINT_PROGRESS* pContext = (PRINT_PROGRESS*)pProgress->pContext;
  if (pContext == NULL) return;
  pContext->nSubSteps = pProgress->nTotal;
  pContext->nSubStep = pProgress->nDone;
  if (pContext->pfnCallback != NULL) pContext->pfnCallback(pContext);
}

// The five values of a DC's mapping.
struct DC_MAPPING {
  int nMapMode;
  CSize sizeVpExt, sizeWinExt;
  CPoint ptVpOrg, ptWinOrg;
};

DC_MAPPING GetDCMapping(CDC* pDC) {
  // In a preview the output DC and the attribute DC differ, and the attribute DC is the one that
  // answers queries. The output DC is read only when there is no attribute DC.
  HDC h = pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC;
  DC_MAPPING m;
  m.nMapMode = ::GetMapMode(h);
  SIZE s;
  POINT p;
  ::GetViewportExtEx(h, &s);
  m.sizeVpExt = s;
  ::GetWindowExtEx(h, &s);
  m.sizeWinExt = s;
  ::GetViewportOrgEx(h, &p);
  m.ptVpOrg = p;
  ::GetWindowOrgEx(h, &p);
  m.ptWinOrg = p;
  return m;
}

void SetDCMapping(CDC* pDC, const DC_MAPPING& m) {
  // The map mode goes first, because setting it can reset the extents and the fixed modes ignore
  // them. The window extent goes before the viewport extent, as MM_ISOTROPIC requires.
  pDC->SetMapMode(m.nMapMode);
  pDC->SetWindowExt(m.sizeWinExt.cx, m.sizeWinExt.cy);
  pDC->SetViewportExt(m.sizeVpExt.cx, m.sizeVpExt.cy);
  pDC->SetViewportOrg(m.ptVpOrg.x, m.ptVpOrg.y);
  pDC->SetWindowOrg(m.ptWinOrg.x, m.ptWinOrg.y);
}

}  // namespace

// The page straight onto the DC, inside the part when one is given.
static void DrawDirectOnto(CWxView* pView, CDC* pDC, const RECT* pPart, UINT nFlags) {
  // Saving and restoring keeps the part's clipping from staying on the DC and cutting off whatever
  // is drawn next.
  int nSaved = pDC->SaveDC();
  if (pPart != NULL) pDC->IntersectClipRect(pPart);
  pView->DrawLayout(pDC, NULL, 0, nFlags, NULL);
  pDC->RestoreDC(nSaved);
}

// ---------------------------------------------------------------------------
// Registrations and program-wide state

void CPrintJobSink::PrintPage(CWxView* pView, CDC* pDC, CPrintInfo* pInfo) { pView->OnPrint(pDC, pInfo); }

// Returns the sink registered before, or NULL for the default, so that a caller can put it back
// later. Passing NULL returns to the default sink.
CPrintJobSink* SetPrintJobSink(CPrintJobSink* pSink) {
  CPrintJobSink* pOld = g_pSink;
  g_pSink = pSink;
  return pOld;
}

CViewPrintServices* SetViewPrintServices(CViewPrintServices* pServices) {
  CViewPrintServices* pOld = g_pServices;
  g_pServices = pServices;
  return pOld;
}

// Never returns NULL: without a registration the default services answer.
CViewPrintServices* GetViewPrintServices() { return g_pServices != NULL ? g_pServices : &g_defaultServices; }

BOOL GetPrintInkPaperFlag() { return g_bInkPaper; }
void SetPrintInkPaperFlag(BOOL bInkPaper) { g_bInkPaper = bInkPaper; }

// Looks for the first size from n to n + 99 whose edge pixel k and the next one survive the trip
// to logical units and back, so that rounding opens no gap or overlap between bands. At 1200 dpi
// with 720 units per inch and zero origins, 1024 comes back as 1023 and fails; 1025 holds but 1026
// does not; 1027 and 1028 both hold, so 1024 becomes 1027.
int AlignBandSize(CDC* pDC, int n, BOOL bVertical) {
  for (int k = n; k <= n + 99; k++) {
    POINT pts[2] = {{bVertical ? 0 : k, bVertical ? k : 0}, {bVertical ? 0 : k + 1, bVertical ? k + 1 : 0}};
    POINT back[2] = {pts[0], pts[1]};
    pDC->DPtoLP(back, 2);
    pDC->LPtoDP(back, 2);
    if (back[0].x == pts[0].x && back[0].y == pts[0].y && back[1].x == pts[1].x && back[1].y == pts[1].y) return k;
  }
  // No size in the range survives the rounding, so the one asked for is used unchanged.
  return n;
}

// ---------------------------------------------------------------------------
// Commands

void CWxView::OnFilePrint() {
  PRINT_SETTINGS settings;
  InitPrintSettings(&settings, GetDocument());
  // Parts count from 0 and PrintLoop prints both ends of the range, so 0 as the last part ends the
  // job at the first one unless the value is raised before the loop.
  settings.nPartTo = 0;
  CPrintInfo info;
  info.m_lpUserData = &settings;
  PrintLoop(&info);
}

void CWxView::OnFilePrintDirect() {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  // Stamps have no direct job: they go through the command with the dialog.
  if (pSheet != NULL && pSheet->IsStamp()) {
    OnFilePrint();
    return;
  }
  PRINT_SETTINGS settings;
  InitPrintSettings(&settings, pDoc);
  settings.nCopies = 1;
  settings.nPartFrom = 0;
  // The number of cuts is also the 0-based index of the last part, so two cuts give parts 0 to 2,
  // the whole label.
  settings.nPartTo = pDoc != NULL ? PrintRecomputeCuts(pDoc) : 0;
  CPrintInfo info;
  // Makes PreparePrintJob skip the dialog, create the printer DC itself and fill in the repeats
  // and the merge range.
  info.m_bDirect = TRUE;
  info.m_lpUserData = &settings;
  PrintLoop(&info);
}

// ---------------------------------------------------------------------------
// The job

BOOL CALLBACK CWxView::AbortProc(HDC /*hDC*/, int /*nCode*/) {
  // Handles waiting messages so that the status dialog can react to its Cancel button while the
  // job runs. The message is only peeked at here; AfxPumpMessage removes and dispatches it, and
  // returns FALSE on WM_QUIT, which ends the job too. GDI calls this during spooling, and the job
  // also calls it directly between pages and bands.
  MSG msg;
  while (!AfxGetUserAbort() && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return FALSE;
  }
  return !AfxGetUserAbort();
}

BOOL CWxView::PrintProgressCallback(PRINT_PROGRESS* pContext) {
  // With no objects reported there is nothing to divide by; TRUE lets the drawing go on.
  if (pContext == NULL || pContext->nSubSteps <= 0) return TRUE;
  if (pContext->pDialog != NULL && pContext->nTotalSteps > 0) {
    // The bands done give the base and the objects drawn add their share of one band. With 4 bands
    // in all, 1 done and 5 of 10 objects drawn, that is 500 / 40 = 12 plus 100 / 4 = 25, so 37
    // percent.
    LONGLONG nPos = (LONGLONG)pContext->nSubStep * 100 / ((LONGLONG)pContext->nSubSteps * pContext->nTotalSteps) +
                    (LONGLONG)pContext->nStep * 100 / pContext->nTotalSteps;
    pContext->pDialog->SetProgress((int)nPos);
  }
  return AbortProc(pContext->hPrinterDC, 0);
}

void CWxView::PrintLoop(CPrintInfo* pInfo) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  // Media with this flag are refused before any dialog opens or a DC is created.
  if (pSheet != NULL && (pSheet->GetMediaFlags() & 0x8000)) {
    AfxMessageBox(IDP_PRINT_MEDIA_UNSUITABLE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The printer DC used below comes out of this call. FALSE means that the dialog was cancelled or
  // no DC could be made.
  if (!OnPreparePrinting(pInfo)) return;
  PRINT_SETTINGS* pS = PrintSettingsOf(pInfo);
  // Lets the loop run without settings. The dummy is not stored in pInfo, so OnPrint and
  // PreparePrintDC still find NULL there and use their own defaults.
  PRINT_SETTINGS dummy;
  if (pS == NULL) {
    ClearPrintSettings(&dummy);
    pS = &dummy;
  }
  // The record range is set before the job starts: a range that cannot be
  // set or holds no record would spool an empty job, so the user is told
  // instead and nothing is printed.
  int nRecords = 1;
  IMergeNavigator* pNav = GetMergeNavigator(pS->pMerge);
  if (pNav != NULL) {
    int nMode, nFrom, nTo;
    PrintRangeOf(pS, &nMode, &nFrom, &nTo);
    const BOOL bSet = pNav->SetMergeRange(nMode, nFrom, nTo);
    nRecords = bSet ? pNav->CountInRange() : 0;
    if (nRecords <= 0) {
      // Only a range that was really set needs undoing.
      if (bSet) pNav->ResetMergeRange();
      AfxMessageBox(IDP_PRINT_NO_RECORDS, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // Fetched again, because the dialog may have bound another printer to the sheet or changed the
  // sheet itself.
  pSheet = PrintSheetOf(pDoc);
  CPrinterInfo* pPrinter = PrintPrinterOf(pDoc);

  CString strTitle;
  if (pDoc != NULL) {
    strTitle = pDoc->GetTitle();
  } else if (GetParentFrame() != NULL) {
    GetParentFrame()->GetWindowText(strTitle);
  }
  if (strTitle.GetLength() > 31) strTitle = strTitle.Left(31);
  DOCINFO docInfo = {};
  docInfo.cbSize = sizeof(docInfo);
  // Points into strTitle's buffer, so the title must stay unchanged until StartDoc has been
  // called.
  docInfo.lpszDocName = strTitle;
  docInfo.lpszOutput = NULL;

  char szPort[260] = "";
  if (pPrinter != NULL) pPrinter->GetPortName(szPort, sizeof(szPort));

  CDC dcPrint;
  // The DC is only borrowed; finish() detaches it so that the destructor of dcPrint does not
  // delete it.
  dcPrint.Attach(pInfo->m_pPD->m_pd.hDC);
  dcPrint.m_bPrinting = TRUE;
  OnBeginPrinting(&dcPrint, pInfo);
  // Must be set before StartDoc, or GDI would not call it for this document.
  dcPrint.SetAbortProc(AbortProc);
  CWnd* pMainWnd = AfxGetMainWnd();
  // AbortProc dispatches messages during the job, so an enabled main window would let the user
  // edit the label or start a second job in the middle of this one.
  if (pMainWnd != NULL) pMainWnd->EnableWindow(FALSE);

  CPrintStatusDlg* pStatus = new CPrintStatusDlg(this);
  pStatus->Create();
  SetPrintStatusDialog(pStatus);
  pStatus->SetItemText(CPrintStatusDlg::IDC_TITLE, strTitle);
  CString strMedia;
  if (pSheet != NULL) pSheet->GetMediaDescription(strMedia);
  pStatus->SetItemText(CPrintStatusDlg::IDC_MEDIA, strMedia);
  CString strPortLine;
  AfxFormatString1(strPortLine, AFX_IDS_PRINTONPORT, szPort);
  // The port line still shows something when the framework's string is not in the resources.
  if (strPortLine.IsEmpty()) strPortLine = CString("on ") + szPort;
  pStatus->SetItemText(CPrintStatusDlg::IDC_PORT, strPortLine);
  if (pStatus->m_hWnd != NULL) {
    pStatus->ShowWindow(SW_SHOW);
    pStatus->UpdateWindow();
  }

  // The band bitmaps, made once per band size for the whole job.
  CPrintBand jobBand;
  // Points to a local object, so it must be cleared before PrintLoop returns; finish() does that.
  // While it is NULL, OnPrint makes bitmaps of its own for the page.
  m_pPrintBand = &jobBand;
  // Ends the job's window state: the main window back, the status dialog gone.
  auto finish = [&]() {
    m_pPrintBand = NULL;
    // Enabled before the status dialog is destroyed: with its owner still disabled, Windows would
    // activate another program's window instead.
    if (pMainWnd != NULL) pMainWnd->EnableWindow(TRUE);
    OnEndPrinting(&dcPrint, pInfo);
    // Cleared before the dialog goes, so that nobody can fetch a pointer to a deleted window.
    SetPrintStatusDialog(NULL);
    pStatus->DestroyWindow();
    delete pStatus;
    pStatus = NULL;
    dcPrint.Detach();  // the print information owns the DC
  };

  pInfo->m_nJobNumber = PrintSink()->StartDoc(&dcPrint, &docInfo);
  if (pInfo->m_nJobNumber <= 0) {
    pInfo->m_nJobNumber = SP_ERROR;
    // The settlement at the end of the job is not reached from here, so the merge range is given
    // back now.
    if (pNav != NULL) pNav->ResetMergeRange();
    finish();
    AfxMessageBox(IDP_PRINT_START_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  BOOL bAbort = FALSE;
  if (pS->nDirectPrint > 0 && pSheet != NULL) {
    POINT res;
    pSheet->GetDeviceResolution(&res);
    // A positive choice of direct printing holds only for equal resolutions. At 600 x 300 it
    // becomes -1, which OnPrint reads as "take the DirectPrint setting".
    if (res.x != res.y) pS->nDirectPrint = -1;
  }
  // The loop runs at least once, but pS->nRepeats keeps its 0. The tests on it below then leave
  // the serial numbers alone.
  int nRepeats = pS->nRepeats >= 1 ? pS->nRepeats : 1;
  if (pNav != NULL) {
    // The first record must be in the objects before the first page is drawn. If there is none to
    // move to, the loops are skipped and the document is aborted.
    if (pNav->MoveFirst())
      pDoc->ApplyMergeDisplay(FALSE, TRUE);
    else
      bAbort = TRUE;
  }

  // Counted once, with the first record in place; the same number of parts serves for every record
  // of the job.
  int nParts = PrintRecomputeCuts(pDoc) + 1;
  int nCopies = pS->nCopies != 0 ? (int)pS->nCopies : 1;
  // For a label in one piece on such media, each page is sent once whatever number of copies was
  // asked for. pS->nCopies itself keeps its value and still appears in the status line.
  if (nParts <= 1 && pSheet != NULL && (pSheet->GetMediaFlags() & 0x20)) nCopies = 1;
  // Two copies of 3 parts for 10 records with 1 repeat make 60 pages. Parts outside the chosen
  // range are counted too, and the position worked out below uses the same count.
  LONGLONG nTotal = (LONGLONG)nCopies * nParts * nRecords * nRepeats;
  pS->nTotalPages = (DWORD)nTotal;
  // Runs on through all pages of the job; OnPrint raises it by one for each band it draws.
  pS->nBandCounter = 0;
  int k = 0;
  CLayoutPage* pPage = PrintPageOf(pDoc);

  // Records are outermost, then repeats, copies and parts. The numbers step after each repeat, so
  // all copies and parts of one repeat carry the same number.
  for (int i = 0; i < nRecords && !bAbort; i++) {
    for (int j = 0; j < nRepeats && !bAbort; j++) {
      for (int m = 0; m < nCopies && !bAbort; m++) {
        if (!AbortProc(dcPrint.m_hDC, 0)) {
          bAbort = TRUE;
          break;
        }
        // Not an abort: only the copies are left, and the document is still closed with EndDoc.
        if (!pInfo->m_bContinuePrinting) break;
        pStatus->SetItemText(CPrintStatusDlg::IDC_COPY, PrintFormatCounter(IDS_PRINT_COPY_COUNTER, m + 1, pS->nCopies));
        if (pS->nRepeats > 0)
          pStatus->SetItemText(CPrintStatusDlg::IDC_REPEAT,
                               PrintFormatCounter(IDS_PRINT_REPEAT_COUNTER, j + 1, nRepeats));
        if (pNav != NULL)
          pStatus->SetItemText(CPrintStatusDlg::IDC_RECORD,
                               PrintFormatCounter(IDS_PRINT_RECORD_COUNTER, i + 1, nRecords));
        for (int n = 0; n < nParts; n++) {
          if (n < pS->nPartFrom || n > pS->nPartTo) continue;
          if (pPage != NULL)
            pPage->m_cutlines.GetPartRect(n, &pS->rcPart, FALSE);
          else
            ::SetRectEmpty(&pS->rcPart);
          // Bit 31 says that the label is cut, bit 0 marks the first part and bit 1 the last.
          // Three parts give 0x80000001, 0x80000000 and 0x80000002; an uncut label gives 3.
          // PreparePrintDC takes origin, page length and kind of part from here and from rcPart,
          // so both must be set before the mapping.
          pS->dwPartFlags = (nParts >= 2 ? 0x80000000u : 0) | (n == 0 ? 1u : 0) | (n == nParts - 1 ? 2u : 0);
          // Needed before the page starts, because DPtoLP below turns the printable area into
          // logical units with this mapping.
          OnPrepareDC(&dcPrint, pInfo);
          pInfo->m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
          dcPrint.DPtoLP(&pInfo->m_rectDraw);
          if (PrintSink()->StartPage(&dcPrint) < 0) {
            bAbort = TRUE;
            break;
          }
          // StartPage resets the DC's attributes.
          OnPrepareDC(&dcPrint, pInfo);
          PrintSink()->PrintPage(this, &dcPrint, pInfo);
          // Pages finished, as if the four loops were one. With 1 repeat, 2 copies, 3 parts and 2
          // records there are 12 pages; record 1, copy 1, part 0 (all from 0) is page ((1 * 2) +
          // 1) * 3 + 1 = 10, so 83 percent.
          LONGLONG nDone = (((LONGLONG)(i * nRepeats + j) * nCopies + m) * nParts + n + 1) * 100;
          pStatus->SetProgress(nTotal > 0 ? (int)(nDone / nTotal) : 100);
          // A cancel during the page is noticed here, so no further part is started.
          if (PrintSink()->EndPage(&dcPrint) < 0 || !AbortProc(dcPrint.m_hDC, 0)) {
            bAbort = TRUE;
            break;
          }
        }
      }
      if (pS->nRepeats != 0) {
        // Moves all numbering objects on for the next repeat; k counts the steps so that they can
        // be taken back later.
        pDoc->StepNumberingAll(1);
        k++;
      }
    }
    // Each record starts again from the same number. With 3 repeats and numbers rising by 1 from
    // 100, every record prints 100, 101 and 102; without the choice, the second record goes on
    // with 103.
    if (pS->bNumberPerRecord && pS->nRepeats > 0) {
      pDoc->StepNumberingAll(-k);
      k = 0;
    }
    if (pNav != NULL) {
      if (pNav->MoveNext())
        pDoc->ApplyMergeDisplay(FALSE, TRUE);
      else
        pInfo->m_bContinuePrinting = FALSE;
    }
  }

  // The numbers stand nRepeats steps further than before the job, or where
  // they were when they are to be kept.
  if (!pS->bNumberPerRecord && pS->nRepeats > 0) pDoc->StepNumberingAll(-k);
  // Two records with 3 repeats from 100 took 6 steps and were just set back to 100; now the label
  // goes on to 103. The document is marked as modified because its stored numbers have changed.
  if (pS->nRepeats > 0 && !pS->bKeepNumbers) {
    pDoc->StepNumberingAll(nRepeats);
    pDoc->SetModifiedFlag(TRUE);
  }
  if (pNav != NULL) {
    // The job showed each record's data in the objects; once the range is released, the label
    // returns to the view's own choice of showing merge data or not.
    pNav->ResetMergeRange();
    pDoc->ApplyMergeDisplay(IsMergeDisplayOn(), TRUE);
  }

  if (bAbort)
    PrintSink()->AbortDoc(&dcPrint);
  else
    PrintSink()->EndDoc(&dcPrint);
  // Undoes the page length that PreparePrintDC gave the printer through ResetDC, so the next job
  // does not inherit it.
  if (pPrinter != NULL) pPrinter->RestorePageAfterJob();
  finish();
  // Numbers and merge data may have changed during the job, so all views are drawn again.
  if (pDoc != NULL) pDoc->UpdateAllViews(NULL, 0, NULL);

  // Printing writes no file: the library question ("the saved label") is
  // asked after saves only; once it was answered, a printed label is
  // registered as the setting's printing bit says.
  if (!bAbort && !pInfo->m_bPreview && pDoc != NULL && !GetViewPrintServices()->IsEmbeddingOrAutomation() &&
      IsLibraryRegistrationAgreed(1))
    pDoc->RegisterInLibrary(NULL, FALSE);
}

BOOL CWxView::OnPreparePrinting(CPrintInfo* pInfo) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  // Here the flag is raised for a preview only. A real job sets it in OnPrint, from its settings.
  SetPrintInkPaperFlag(pSheet != NULL && pSheet->m_bInkPaper && pInfo->m_bPreview);
  if (pSheet != NULL) {
    DWORD dwFlags = SHEET_REQ_ALL | SHEET_REQ_NO_READBACK;
    // With cuts in the label, the print area is requested without margins.
    if (PrintRecomputeCuts(pDoc) > 0) dwFlags |= SHEET_REQ_NO_MARGINS;
    pSheet->GetPrintArea(dwFlags);
  }
  pInfo->m_nNumPreviewPages = 1;
  // For the framework the job is always a single page; PrintLoop itself counts records, repeats,
  // copies and parts.
  pInfo->SetMaxPage(1);
  return PreparePrintJob(pInfo);
}

DWORD GetPrintOptionFlags(CPrinterInfo* pPrinter, CWxDoc* pDoc) {
  if (pPrinter == NULL) return 0;
  DWORD dwFlags = pPrinter->GetOptionFlags();
  // Without any bit of the 0xF000 group there is no quality to choose, and the flags go back
  // unchanged.
  if (pDoc == NULL || !(dwFlags & 0xF000)) return dwFlags;
  DOC_STATISTICS stats;
  pDoc->GetStatistics(&stats, TRUE);
  // The order of the tests matters. An empty label gets 0x1000 and one more than half covered
  // 0x4000. With 400 of 1000 covered, 800 is not above 1000, so an open area without solid objects
  // gives 0x2000; a single solid object leaves the default 0x4000.
  DWORD dwQuality = 0x4000;
  if (stats.nCoveredArea <= 0)
    dwQuality = 0x1000;
  else if (stats.nCoveredArea * 2 > stats.nLabelArea)
    dwQuality = 0x4000;
  else if (stats.nOpenArea > 0 && stats.nSolidCount == 0)
    dwQuality = 0x2000;
  // Replaces the whole group, so one quality bit is left: 0x3005 with quality 0x2000 becomes
  // 0x2005.
  return (dwFlags & ~0xF000u) | dwQuality;
}

INT_PTR CWxView::RunPrintDialog(CPrintInfo* pInfo) {
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  // A stamp sheet has a dialog of its own; without a sheet the label dialog is used.
  CPrintDlg* pDlg = (pSheet != NULL && pSheet->IsStamp()) ? (CPrintDlg*)new CPrintDlgStamp : new CPrintDlgLabel;
  CViewPrintDlgHost host(pDoc, this);
  pDlg->Init(&host, pInfo);
  INT_PTR nResult = pDlg->DoModal();
  delete pDlg;
  return nResult;
}

BOOL CWxView::PreparePrintJob(CPrintInfo* pInfo) {
  CPrintDialog* pPD = pInfo->m_pPD;
  PRINT_SETTINGS* pS = PrintSettingsOf(pInfo);
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  CPrinterInfo* pPrinter = PrintPrinterOf(pDoc);
  if (pPD->m_pd.nMinPage > pPD->m_pd.nMaxPage) pPD->m_pd.nMaxPage = pPD->m_pd.nMinPage;

  // A preview and a direct job never ask. A document object asks only when its caller demands it
  // with PRINTFLAG_PROMPTUSER.
  BOOL bPrompt =
      !pInfo->m_bPreview && !pInfo->m_bDirect && (!pInfo->m_bDocObject || (pInfo->m_dwFlags & PRINTFLAG_PROMPTUSER));
  if (bPrompt) {
    pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
    pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
    // Each dialog starts from one copy, whatever the settings held before.
    if (pS != NULL) pS->nCopies = 1;
    if (RunPrintDialog(pInfo) != IDOK) return FALSE;
    GetViewPrintServices()->PostToPropertyDock(WM_WX_SHEETCHANGED, (WPARAM)-1, (LPARAM)pSheet);
  } else {
    // A direct job has no dialog to choose the quality: the label decides.
    if (pInfo->m_bDirect && pPrinter != NULL && pDoc != NULL)
      pPrinter->SetOptionFlags(GetPrintOptionFlags(pPrinter, pDoc));
    // A DC that is already there is kept. Quality and copies are set before CreateDC, because a
    // printer DC takes its settings at the moment it is made.
    if (pPD->m_pd.hDC == NULL) {
      if (pInfo->m_bDirect && pS != NULL && pDoc != NULL) pDoc->SetPrinterCopies((int)pS->nCopies);
      if (pPrinter != NULL) pPD->m_pd.hDC = pPrinter->CreateDC();
      if (pPD->m_pd.hDC == NULL) return FALSE;
    }
    if (pInfo->m_bDirect && pS != NULL && pDoc != NULL) {
      int nBound, nNumbering;
      CountPrintObjects(pDoc, &nBound, &nNumbering);
      // -1 means still undecided. With numbering objects the job makes one repeat, and since the
      // numbers are not to be kept, the label stands one step further afterwards; without them 0
      // switches the stepping off.
      if (pS->nRepeats == -1) {
        pS->bKeepNumbers = 0;
        pS->nRepeats = nNumbering > 0 ? 1 : 0;
      }
      // A direct job works out its own merge range. With 5 records selected it takes choice 2 and
      // prints those 5; with none selected it takes choice 1, the current record alone. The engine
      // still belongs to the document.
      if (pS->pMerge == NULL) {
        pS->nRangeChoice = 1;
        if (nBound > 0 && pDoc->GetDatabaseLink() != NULL) {
          pS->pMerge = pDoc->GetDatabaseLink();
          IMergeNavigator* pNav = GetMergeNavigator(pS->pMerge);
          if (pNav != NULL && pNav->GetRecordCount() > 0) {
            int nSelected = pNav->GetSelectedCount();
            pS->bMerge = 1;
            pS->nRecordCount = pS->nSelectedCount = (DWORD)(nSelected > 0 ? nSelected : 0);
            pS->nRangeChoice = nSelected > 0 ? 2 : 1;
          }
        }
      }
      pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
      pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
    }
  }
  // An OK in the dialog does not by itself prove that there is a DC, so both ways are checked
  // here.
  if (pPD->m_pd.hDC == NULL) return FALSE;
  CWinApp* pApp = AfxGetApp();
  // Replaces the 1 that OnPreparePrinting set with the application's remembered number of preview
  // pages.
  if (pApp != NULL) pInfo->m_nNumPreviewPages = pApp->m_nNumPreviewPages;
  // The preview uses the text before the first line break for one page and the text after it for
  // two, so the fallback needs both halves.
  if (!pInfo->m_strPageDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC)) pInfo->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

// ---------------------------------------------------------------------------
// Mapping and page drawing

void CWxView::PreparePrintDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  // In a preview this is the printer's DC, so resolution and page length are measured for the
  // printer and not for the screen.
  HDC hAttrib = pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC;
  int dpiX = ::GetDeviceCaps(hAttrib, LOGPIXELSX), dpiY = ::GetDeviceCaps(hAttrib, LOGPIXELSY);
  pDC->SetMapMode(MM_ANISOTROPIC);
  // With the viewport extent set to the dots per inch below, one logical unit is 1/720 inch: at
  // 600 dpi, 72 units cover 60 dots.
  pDC->SetWindowExt(720, 720);

  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  CPrinterInfo* pPrinter = PrintPrinterOf(pDoc);
  PRINT_SETTINGS* pS = PrintSettingsOf(pInfo);
  BOOL bPortrait = pSheet != NULL && pSheet->m_bPortrait;

  POINT ptOffset = {0, 0};
  int nAdjust = 0;
  if (pPrinter != NULL) {
    // The DC's zero point is the corner of the printable area. Shifting the viewport back by this
    // offset puts logical zero at the corner of the paper.
    ptOffset = pPrinter->GetPrintableOrigin();
    // The feed correction is for the real printer only, never the preview.
    if (pDC->m_hDC == pDC->m_hAttribDC) nAdjust = pPrinter->m_nLengthAdjust;
  }
  int ox = ptOffset.x, oy = ptOffset.y;
  // The correction is in thousandths. An offset of 50 dots with a correction of 20 becomes 50 *
  // 1020 / 1000 = 51, so d is 1.
  int oy2 = (int)((LONGLONG)oy * (1000 + nAdjust) / 1000);
  int d = oy2 - oy;
  POINT ptOrigin;
  int ax = 0, ay = 0;
  // The feed runs along y in portrait and along x otherwise. The offsets therefore change places,
  // and only the axis of the feed is stretched.
  if (bPortrait) {
    ptOrigin.x = ox;
    ptOrigin.y = oy2;
    ay = nAdjust;
  } else {
    ptOrigin.x = oy2;
    ptOrigin.y = ox;
    ax = nAdjust;
  }
  // At 600 dpi with a correction of 20, the extent along the feed is 612 and everything is drawn 2
  // percent longer; the other axis stays at 600.
  pDC->SetViewportExt((int)((LONGLONG)dpiX * (1000 + ax) / 1000), (int)((LONGLONG)dpiY * (1000 + ay) / 1000));
  pDC->SetViewportOrg(-ptOrigin.x, -ptOrigin.y);
  pDC->SetWindowOrg(0, 0);

  BOOL bParts = pS != NULL && (pS->dwPartFlags & 0x80000000u);
  // Only these cases need a page length of their own; otherwise the DC keeps the length it has.
  if (pSheet != NULL && (pSheet->m_bAutoLength || nAdjust != 0 || bParts)) {
    ::SetRectEmpty(&pDoc->m_rcLayoutCache);
    RECT rcL;
    if (bParts) {
      // Moves the corner of the part to the start of the page; without this, every part after the
      // first would be drawn beyond it.
      pDC->SetWindowOrg(pS->rcPart.left, pS->rcPart.top);
      rcL = pS->rcPart;
    } else {
      pDoc->GetLayoutRect(&rcL, NULL, TRUE);
    }
    int nAlong = bPortrait ? rcL.bottom - rcL.top : rcL.right - rcL.left;
    // Length along the feed in dots. 1440 units at 600 dpi are 1200 dots; a correction of 20 makes
    // 1224, and twice the offset's growth d = 1 is taken off, leaving 1222.
    int nLength = (int)((LONGLONG)::MulDiv(nAlong, bPortrait ? dpiY : dpiX, 720) * (1000 + nAdjust) / 1000 - 2 * d);
    if (nLength < 1) nLength = 1;
    int nKind = 0;
    // 0 is an uncut label, 1 the first part, 2 one in between and 3 the last.
    if (bParts) nKind = (pS->dwPartFlags & 1) ? 1 : (pS->dwPartFlags & 2) ? 3 : 2;
    if (pPrinter != NULL) {
      // ResetDC puts the DC's attributes back to their defaults, so the mapping built above is
      // saved and set again.
      DC_MAPPING saved = GetDCMapping(pDC);
      pPrinter->ResetDC(hAttrib, nLength, nKind);
      SetDCMapping(pDC, saved);
    }
  }
  if (pPrinter != NULL) {
    // Like the printable offset, the correction is swapped when the sheet is not portrait: (3, -2)
    // then shifts the origin by -2 in x and 3 in y.
    POINT c = pPrinter->GetBandCorrection(hAttrib);
    if (c.x != 0 || c.y != 0) {
      if (bPortrait)
        pDC->OffsetViewportOrg(c.x, c.y);
      else
        pDC->OffsetViewportOrg(c.y, c.x);
    }
  }
}

void CWxView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  CLayoutSheet* pSheet = PrintSheetOf(pDoc);
  PRINT_SETTINGS* pS = PrintSettingsOf(pInfo);
  BOOL bPreview = pInfo != NULL && pInfo->m_bPreview;
  if (!bPreview && pDoc->GetSummaryInfo() != NULL) pDoc->GetSummaryInfo()->RecordPrintDate();
  const CAppSettings* pApp = GetAppSettings();
  // Bit 0 of the setting is always removed before drawing, for bands and direct output alike.
  UINT nFlags = (pApp != NULL ? (UINT)pApp->DrawObject : 0) & ~1u;
  // Negative leaves the choice to the DirectPrint setting, 0 prints through bands and any other
  // value draws straight onto the DC.
  int nDirect = pS != NULL ? pS->nDirectPrint : -1;
  if (nDirect < 0) nDirect = PrintDirectSetting();
  // A part of a label cut into parts shows only what lies inside it: the
  // printer's page may run on past the cut, and the next part's objects
  // must not print there.
  const RECT* pPart = (pS != NULL && (pS->dwPartFlags & 0x80000000u)) ? &pS->rcPart : NULL;
  // Bands need a real print job and a sheet with a known medium; every other case draws straight
  // onto the DC.
  if (bPreview || nDirect != 0 || (pS != NULL && pS->bDirectDraw) || pSheet == NULL || pSheet->m_nMediaId == 0) {
    DrawDirectOnto(this, pDC, pPart, nFlags | 0x200);
    return;
  }

  BOOL bInk = pS != NULL && pS->bInkPaper;
  SetPrintInkPaperFlag(bInk);
  int W = pDC->GetDeviceCaps(HORZRES), H = pDC->GetDeviceCaps(VERTRES);
  SIZE band = {1024, 512};
  pSheet->GetBandSize(&band, bInk);
  int bw = band.cx > 0 ? band.cx : 1024, bh = band.cy > 0 ? band.cy : 512;
  // Rounds up, so a remainder counts as a band: 3000 x 2000 dots (height x width) in bands of 512
  // x 1024 make 6 * 2 = 12. Alignment below can only enlarge the bands, so there are never more
  // than this.
  int nBandsPerPage = ((H + bh - 1) / bh) * ((W + bw - 1) / bw);
  int nTotalSteps = (pS != NULL ? (int)pS->nTotalPages : 1) * nBandsPerPage;
  if (nTotalSteps <= 0) nTotalSteps = 1;

  BOOL bPrinted = FALSE;
  {
    CClientDC dcClient(this);
    CDC dcMem;
    if (dcMem.CreateCompatibleDC(&dcClient)) {
      DC_MAPPING map = GetDCMapping(pDC);
      // The memory DC needs the printer's mapping first, because AlignBandSize tests the rounding
      // of exactly that mapping.
      SetDCMapping(&dcMem, map);
      bw = AlignBandSize(&dcMem, bw, FALSE);
      bh = AlignBandSize(&dcMem, bh, TRUE);
      dcMem.m_bPrinting = pDC->m_bPrinting;
      UINT nBandFlags = nFlags | (bInk ? 0x140 : 0);
      BOOL bStop = FALSE;
      // The band bitmaps: the job's, else (a page printed on its own) the
      // page's, made once per band size.
      CPrintBand pageBand;
      // Reusing the job's bitmaps saves making new ones for each page.
      CPrintBand& bandBitmap = m_pPrintBand != NULL ? *m_pPrintBand : pageBand;
      for (int x = 0; x < W && !bStop; x += bw) {
        for (int y = 0; y < H && !bStop; y += bh) {
          // The last column and row are cut down to what is left of the page.
          int w = bw < W - x ? bw : W - x, h = bh < H - y ? bh : H - y;
          // Ink/paper bands are monochrome; colour bands take the screen's colours.
          if (!bandBitmap.Begin(dcMem.m_hDC, dcClient.m_hDC, w, h, bInk)) continue;
          int nSaved = dcMem.SaveDC();
          // Width and height are pixels of the bitmap, so the white fill needs a plain pixel
          // mapping; under the printer's mapping it would cover the wrong area.
          dcMem.SetMapMode(MM_TEXT);
          dcMem.SetViewportOrg(0, 0);
          dcMem.SetWindowOrg(0, 0);
          dcMem.PatBlt(0, 0, w, h, WHITENESS);
          PRINT_PROGRESS context = {};
          context.pDialog = GetPrintStatusDialog();
          context.nTotalSteps = nTotalSteps;
          context.nStep = pS != NULL ? (int)pS->nBandCounter : 0;
          if (pS != NULL) pS->nBandCounter++;
          context.hPrinterDC = pDC->m_hDC;
          context.pfnCallback = PrintProgressCallback;
          DC_MAPPING bandMap = map;
          // Shifts the page so that this band's corner falls on pixel 0, 0 of the bitmap. For the
          // band at 1024, 512, the page's pixel 1100, 600 lands on 76, 88.
          bandMap.ptVpOrg.Offset(-x, -y);
          SetDCMapping(&dcMem, bandMap);
          RECT rcClip = {0, 0, w, h};
          // The band in logical units. As the two DCs differ only in the viewport origin, the same
          // rectangle also names the band's place on the printer, and Send uses it for that.
          dcMem.DPtoLP(&rcClip);
          if (pPart != NULL) dcMem.IntersectClipRect(pPart);
          // Ties the drawing to the status dialog: DrawLayout reports to PrintDrawStep, which
          // passes the counts to PrintProgressCallback through the context.
          DRAW_PROGRESS progress = {0, 0, PrintDrawStep, &context};
          DrawLayout(&dcMem, &rcClip, 0, nBandFlags, &progress);
          // Drops this band's clipping and shifted origin, so that the next band starts from the
          // DC's original state.
          dcMem.RestoreDC(nSaved);
          if (bandBitmap.Finish()) {
            bandBitmap.Send(pDC->m_hDC, rcClip);
            bPrinted = TRUE;
          }
          if (context.pDialog != NULL) context.pDialog->AdvanceProgress(100 / nTotalSteps);
          // Ends both loops. PrintLoop finds the same cancel after EndPage and aborts the
          // document.
          if (!AbortProc(pDC->m_hDC, 0)) bStop = TRUE;
        }
      }
    }
  }
  // When not one band reached the printer, for want of a memory DC or bitmaps, the page is drawn
  // directly and does not come out blank.
  if (!bPrinted) DrawDirectOnto(this, pDC, pPart, nFlags | 0x200);
}

// ---------------------------------------------------------------------------
// End of a preview

void CWxView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CViewPrintServices* pServices = GetViewPrintServices();
  CAppSettings* pApp = GetAppSettings();
  BOOL bAddin = pServices->IsAddinFlagSet();
  // Yes and No are remembered, so the question is not asked again. Cancel only clears AddinRegist,
  // so it can return once that setting is on again.
  if (bAddin && pApp != NULL && !GetNoMsgFlag(IDS_ADDIN_KEEP_RECORDS) && pApp->AddinRegist) {
    int nAnswer = AfxMessageBox(IDS_ADDIN_KEEP_RECORDS, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDYES) {
      SetNoMsgFlag(IDS_ADDIN_KEEP_RECORDS);
    } else if (nAnswer == IDNO) {
      pApp->AddinRegist = 0;
      SetNoMsgFlag(IDS_ADDIN_KEEP_RECORDS);
    } else {
      pApp->AddinRegist = 0;
    }
  }
  // Closes the preview window; pDC, pInfo and pView are not used after this call.
  CScrollView::OnEndPrintPreview(pDC, pInfo, point, pView);
  CWxDoc* pDoc = GetDocument();
  // The preview's pages reset the printer's page length as printing does.
  CPrinterInfo* pPrinter = PrintPrinterOf(pDoc);
  if (pPrinter != NULL) pPrinter->RestorePageAfterJob();
  // Read only now, because the answer to the question above may have cleared the setting.
  BOOL bRegist = pApp != NULL && pApp->AddinRegist;
  if (pDoc != NULL) {
    if (!bAddin || bRegist)
      pDoc->ApplyMergeDisplay(IsMergeDisplayOn(), TRUE);
    else
      pDoc->RebindObjectFields(FALSE, TRUE);
    pDoc->UpdateAllViews(NULL, 0, NULL);
  }
  if (bAddin && bRegist) pServices->PostToPropertyDock(0x47F, 0x8000, 1);
  // The database grid's selection follows the record the preview showed.
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  IMergeNavigator* pNav = GetMergeNavigator(pLink);
  // An empty link or a closed database window leaves no grid to follow the record.
  if (pNav != NULL && pNav->GetRecordCount() > 0 && pLink->GetChildFrame() != NULL) {
    CDBGridRows* pGrid = pLink->GetGridView();
    int nRow = pNav->GetCurrentRecord();
    // Row 0 and rows past the end are left alone, and a row already selected keeps the user's
    // whole selection instead of being reduced to one record.
    if (pGrid != NULL && nRow > 0 && nRow < pGrid->GetRows() && !pGrid->IsRowSelected(nRow)) {
      CDWordArray rows;
      rows.Add((DWORD)nRow);
      pLink->ApplySelectionToView(rows);
    }
  }
  // Cleared last, so the add-in's state counts for this one preview and not for the next.
  pServices->ClearAddinFlag();
}
