// The print information of a job, the abort procedure, the print status
// dialog and the framework's print job loop.
#include "platform/framework/include/afxprint.h"

#include <vector>

// ---------------------------------------------------------------------------
// CPrintInfo

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_bDocObject(FALSE),
      m_dwFlags(0),
      m_nOffsetPage(0),
      m_bDirect(FALSE),
      m_bPreview(FALSE),
      m_bContinuePrinting(TRUE),
      m_nCurPage(1),
      m_nNumPreviewPages(0),
      m_lpUserData(NULL),
      m_rectDraw(0, 0, 0, 0),
      m_nJobNumber(SP_ERROR) {
  // The range starts as wide as it goes. Unless the view or the print dialog narrows it, the job
  // runs from page 1 until the view clears m_bContinuePrinting.
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  // The print dialog data owns the printer DC and deletes it with itself.
  if (m_pPD != NULL) {
    // The two global memory blocks are freed here and their handles cleared before the delete, so
    // no stale handle is left for the dialog's own cleanup.
    if (m_pPD->m_pd.hDevMode != NULL) ::GlobalFree(m_pPD->m_pd.hDevMode);
    if (m_pPD->m_pd.hDevNames != NULL) ::GlobalFree(m_pPD->m_pd.hDevNames);
    m_pPD->m_pd.hDevMode = NULL;
    m_pPD->m_pd.hDevNames = NULL;
  }
  delete m_pPD;
}

// ---------------------------------------------------------------------------
// Abort procedure

namespace {
// One flag serves the whole process. The dialog's Cancel button sets it, AfxAbortProc reads it,
// and CPrintingDialog::Create clears it for the next job.
BOOL g_bUserAbort = FALSE;

// Shows a framework message: the resource string when the resource library
// has it, otherwise the built-in English text.
int PrintMessage(UINT nID, LPCTSTR lpszFallback) {
  CString s;
  if (s.LoadString(nID)) return AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION);
  return AfxMessageBox(lpszFallback, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

BOOL AFXAPI AfxGetUserAbort() { return g_bUserAbort; }
void AFXAPI AfxSetUserAbort(BOOL bAbort) { g_bUserAbort = bAbort; }

// GDI calls this during the job, and AfxPrintView calls it after each page. Pumping messages here
// is what lets a click on Cancel arrive while the thread is busy printing. The flag is tested
// again after each message, so a cancel ends the pumping at once. Nonzero lets the job go on.
BOOL CALLBACK AfxAbortProc(HDC hDC, int nCode) {
  UNUSED_ALWAYS(hDC);
  UNUSED_ALWAYS(nCode);
  MSG msg;
  // PM_NOREMOVE leaves the message in the queue for AfxPumpMessage to fetch and dispatch.
  while (!g_bUserAbort && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return FALSE;  // WM_QUIT: stop the job
  }
  return !g_bUserAbort;
}

// ---------------------------------------------------------------------------
// The print status dialog

namespace {

// Builds a dialog template in memory: a caption, three lines of text, the
// page line and a Cancel button.
class CDlgTemplateBuilder {
 public:
  void Word(WORD w) { m_words.push_back(w); }
  // The low word goes first, which is how a DWORD lies in memory on Windows.
  void DWord(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  // Template strings are 16-bit, so each byte is widened to one word: 'P' (0x50) becomes 0x0050.
  // The BYTE cast keeps characters above 0x7F from being sign-extended.
  void Str(LPCSTR s) {
    while (*s) Word((BYTE)*s++);
    Word(0);
  }
  // Each item has to start on a DWORD boundary. The header built in Create takes 34 words, so the
  // first item needs no padding. That item has an empty text and takes 13 words, ending at 47, so
  // one zero word moves the second item to 48.
  void AlignDWord() {
    if (m_words.size() % 2) Word(0);
  }
  void Header(DWORD dwStyle, WORD nItems, short x, short y, short cx, short cy, LPCSTR pszCaption) {
    // DS_SETFONT announces the point size and typeface name that follow the caption. The style and
    // those two fields must stay together, or the items are read from the wrong offset.
    DWord(dwStyle | DS_SETFONT);
    DWord(0);
    Word(nItems);
    Word((WORD)x);
    Word((WORD)y);
    Word((WORD)cx);
    Word((WORD)cy);
    Word(0);  // no menu
    Word(0);  // default class
    Str(pszCaption);
    Word(8);
    Str("MS Shell Dlg");
  }
  void Item(DWORD dwStyle, short x, short y, short cx, short cy, WORD id, WORD atom, LPCSTR pszText) {
    AlignDWord();
    DWord(dwStyle | WS_CHILD | WS_VISIBLE);
    DWord(0);
    Word((WORD)x);
    Word((WORD)y);
    Word((WORD)cx);
    Word((WORD)cy);
    Word(id);
    // 0xFFFF says that the next word is a predefined class atom, not the start of a class name.
    Word(0xFFFF);
    Word(atom);
    Str(pszText);
    Word(0);  // no creation data
  }
  // The pointer goes into the vector's storage, so it holds only until the next word is added or
  // the builder is destroyed.
  LPCDLGTEMPLATE Get() const { return (LPCDLGTEMPLATE)m_words.data(); }

 private:
  std::vector<WORD> m_words;
};

}  // namespace

CPrintingDialog::CPrintingDialog(CWnd* pParent) : m_pParent(pParent) {}

CPrintingDialog::~CPrintingDialog() {
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL CPrintingDialog::Create() {
  // Clears a cancel left over from an earlier job, which would otherwise abort this one after its
  // first page.
  g_bUserAbort = FALSE;
  const WORD kButton = 0x0080, kStatic = 0x0082;
  CDlgTemplateBuilder b;
  // The item count, 5, must match the number of Item calls below.
  b.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 5, 0, 0, 180, 90, "Printing");
  b.Item(SS_CENTER | SS_NOPREFIX, 5, 8, 170, 10, IDC_PRINT_DOCNAME, kStatic, "");
  b.Item(SS_CENTER | SS_NOPREFIX, 5, 20, 170, 10, IDC_PRINT_PRINTERNAME, kStatic, "");
  b.Item(SS_CENTER | SS_NOPREFIX, 5, 32, 170, 10, IDC_PRINT_PORTNAME, kStatic, "");
  b.Item(SS_CENTER | SS_NOPREFIX, 5, 46, 170, 10, IDC_PRINT_PAGENUM, kStatic, "");
  b.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 66, 50, 14, IDCANCEL, kButton, "Cancel");
  return CreateIndirect(b.Get(), m_pParent);
}

// Does nothing without a window, so a job still prints when the status dialog could not be
// created.
void CPrintingDialog::SetItemText(UINT nID, LPCTSTR lpszText) {
  if (m_hWnd != NULL) ::SetDlgItemText(m_hWnd, nID, lpszText);
}

// The base class is not called: the window stays up until AfxPrintView destroys it. The disabled
// button shows that the click was taken.
void CPrintingDialog::OnCancel() {
  g_bUserAbort = TRUE;  // the job sees it in its abort procedure
  if (m_hWnd != NULL) {
    HWND hCancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    if (hCancel != NULL) ::EnableWindow(hCancel, FALSE);
  }
}

// ---------------------------------------------------------------------------
// Preparing a job

BOOL AFXAPI AfxDoPreparePrinting(CView* pView, CPrintInfo* pInfo) {
  if (pInfo == NULL || pInfo->m_pPD == NULL) return FALSE;
  CPrintDialog* pPD = pInfo->m_pPD;
  // A maximum below the minimum is raised to it, so limits of 5 and 3 become the single page 5.
  if (pPD->m_pd.nMinPage > pPD->m_pd.nMaxPage) pPD->m_pd.nMaxPage = pPD->m_pd.nMinPage;

  // Preview and direct printing skip the dialog. A document object job shows it only if
  // PRINTFLAG_PROMPTUSER is set.
  BOOL bPrompt =
      !pInfo->m_bPreview && !pInfo->m_bDirect && (!pInfo->m_bDocObject || (pInfo->m_dwFlags & PRINTFLAG_PROMPTUSER));
  if (!bPrompt) {
    // The default printer, without asking.
    if (pPD->m_pd.hDC == NULL) {
      pPD->m_pd.Flags |= PD_RETURNDC;
      // A DC that is already set is kept. Otherwise the defaults may supply one, and if they
      // succeed without a DC, it is created from the printer they name.
      if (!pPD->GetDefaults() && pPD->m_pd.hDC == NULL) return FALSE;
      if (pPD->m_pd.hDC == NULL) pPD->m_pd.hDC = pPD->CreatePrinterDC();
    }
    pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
    pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
  } else {
    pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
    pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
    if (pPD->m_pParentWnd == NULL) pPD->m_pParentWnd = pView;
    if (pPD->DoModal() != IDOK) return FALSE;
    // Without PD_PAGENUMS the user did not pick a page range, so whatever the dialog left in the
    // two fields is replaced by the full range.
    if (!(pPD->m_pd.Flags & PD_PAGENUMS)) {
      pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
      pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
    }
  }
  if (pPD->m_pd.hDC == NULL) return FALSE;

  CWinApp* pApp = AfxGetApp();
  if (pInfo->m_nNumPreviewPages == 0) pInfo->m_nNumPreviewPages = pApp != NULL ? pApp->m_nNumPreviewPages : 0;
  if (!pInfo->m_strPageDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC)) pInfo->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

// ---------------------------------------------------------------------------
// The print job loop

namespace {

// The output file of a print-to-file job: the caller's name, or one the
// user chooses. FALSE when the user cancels.
BOOL GetPrintToFileName(CPrintInfo* pInfo, CView* pView, CString& strOutput) {
  // An empty name with a TRUE result means that the job goes to the printer's port. A name preset
  // by the caller wins even without PD_PRINTTOFILE.
  strOutput.Empty();
  if (!pInfo->m_strOutputFile.IsEmpty()) {
    strOutput = pInfo->m_strOutputFile;
    return TRUE;
  }
  if (!(pInfo->m_pPD->m_pd.Flags & PD_PRINTTOFILE)) return TRUE;
  CString strFilter = "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||";
  CFileDialog dlg(FALSE, "prn", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, pView);
  if (dlg.DoModal() != IDOK) return FALSE;
  strOutput = dlg.GetPathName();
  return TRUE;
}

CString DocumentTitle(CView* pView) {
  CString title;
  CDocument* pDoc = pView->GetDocument();
  if (pDoc != NULL) {
    title = pDoc->GetTitle();
  } else {
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL) pFrame->GetWindowText(title);
  }
  // The spooler shows at most 31 characters of a document name.
  if (title.GetLength() > 31) title = title.Left(31);
  return title;
}

}  // namespace

void AFXAPI AfxPrintView(CView* pView, CPrintInfo* pInfo) {
  if (pView == NULL || pInfo == NULL) return;
  if (!pView->OnPreparePrinting(pInfo)) return;
  if (pInfo->m_pPD == NULL || pInfo->m_pPD->m_pd.hDC == NULL) return;

  CString strOutput;
  if (!GetPrintToFileName(pInfo, pView, strOutput)) return;

  CString strTitle = DocumentTitle(pView);
  DOCINFO docInfo = {};
  docInfo.cbSize = sizeof(docInfo);
  // docInfo only points into strTitle and strOutput, so both must stay alive and unchanged until
  // StartDoc.
  docInfo.lpszDocName = strTitle;
  docInfo.lpszOutput = strOutput.IsEmpty() ? NULL : (LPCTSTR)strOutput;

  CDC dcPrint;
  // dcPrint only borrows the DC. Both exits below must detach it, or it would be deleted twice.
  dcPrint.Attach(pInfo->m_pPD->m_pd.hDC);
  dcPrint.m_bPrinting = TRUE;

  pView->OnBeginPrinting(&dcPrint, pInfo);
  dcPrint.SetAbortProc(AfxAbortProc);

  CWnd* pMainWnd = AfxGetMainWnd();
  // The abort procedure dispatches messages during the job, so the main window is disabled to keep
  // the user from starting other commands in it meanwhile.
  if (pMainWnd != NULL) pMainWnd->EnableWindow(FALSE);
  CPrintingDialog dlgStatus(pView);
  dlgStatus.Create();
  dlgStatus.SetItemText(CPrintingDialog::IDC_PRINT_DOCNAME, strTitle);
  dlgStatus.SetItemText(CPrintingDialog::IDC_PRINT_PRINTERNAME, pInfo->m_pPD->GetDeviceName());
  CString strPort = strOutput.IsEmpty() ? pInfo->m_pPD->GetPortName() : strOutput;
  CString strPortLine;
  AfxFormatString1(strPortLine, AFX_IDS_PRINTONPORT, strPort);
  if (strPortLine.IsEmpty()) strPortLine = "on " + strPort;
  dlgStatus.SetItemText(CPrintingDialog::IDC_PRINT_PORTNAME, strPortLine);
  if (dlgStatus.m_hWnd != NULL) {
    dlgStatus.ShowWindow(SW_SHOW);
    dlgStatus.UpdateWindow();
  }

  pInfo->m_nJobNumber = dcPrint.StartDoc(&docInfo);
  if (pInfo->m_nJobNumber <= 0) {
    pInfo->m_nJobNumber = SP_ERROR;
    if (pMainWnd != NULL) pMainWnd->EnableWindow(TRUE);
    // OnBeginPrinting has already run, so its counterpart is called here too, letting the view
    // release what it set up.
    pView->OnEndPrinting(&dcPrint, pInfo);
    dlgStatus.DestroyWindow();
    dcPrint.Detach();
    PrintMessage(AFX_IDP_FAILED_TO_START_PRINT, "Failed to start printing.");
    return;
  }

  // The range is read after OnBeginPrinting, so page limits the view sets there still count. Pages
  // 3 to 10 with limits 1 to 5 become 3 to 5.
  UINT nStartPage = pInfo->GetFromPage();
  UINT nEndPage = pInfo->GetToPage();
  if (nStartPage < pInfo->GetMinPage()) nStartPage = pInfo->GetMinPage();
  if (nStartPage > pInfo->GetMaxPage()) nStartPage = pInfo->GetMaxPage();
  if (nEndPage < pInfo->GetMinPage()) nEndPage = pInfo->GetMinPage();
  if (nEndPage > pInfo->GetMaxPage()) nEndPage = pInfo->GetMaxPage();
  // A reversed range prints backwards: 5 to 2 gives step -1 and end 1, so pages 5, 4, 3 and 2
  // print. The end lies one step past the last page, and the loop tests for inequality so that it
  // works in both directions.
  int nStep = (nEndPage >= nStartPage) ? 1 : -1;
  nEndPage += nStep;

  BOOL bError = FALSE;
  for (pInfo->m_nCurPage = nStartPage; pInfo->m_nCurPage != nEndPage; pInfo->m_nCurPage += nStep) {
    // The view is asked before StartPage, so stopping here produces no blank page. bError stays
    // FALSE and the pages already printed are kept.
    pView->OnPrepareDC(&dcPrint, pInfo);
    if (!pInfo->m_bContinuePrinting) break;  // no more pages

    CString strPage;
    strPage.Format("Page %u", pInfo->m_nCurPage);
    CString strFmt;
    if (strFmt.LoadString(AFX_IDS_PRINTPAGENUM)) strPage.Format(strFmt, pInfo->m_nCurPage);
    dlgStatus.SetItemText(CPrintingDialog::IDC_PRINT_PAGENUM, strPage);

    // The drawing area is reset for each page to the full printable area. The conversion uses the
    // mapping mode that OnPrepareDC has just set, so it must come after that call.
    pInfo->m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
    dcPrint.DPtoLP(&pInfo->m_rectDraw);

    if (dcPrint.StartPage() < 0) {
      bError = TRUE;
      break;
    }
    // StartPage resets the DC's attributes: prepare it again.
    pView->OnPrepareDC(&dcPrint, pInfo);
    pView->OnPrint(&dcPrint, pInfo);
    // Calling the abort procedure directly makes sure a cancel is noticed between pages. It then
    // counts as an error, and the job ends with AbortDoc instead of EndDoc.
    if (dcPrint.EndPage() < 0 || !AfxAbortProc(dcPrint.m_hDC, 0)) {
      bError = TRUE;
      break;
    }
  }

  if (!bError)
    dcPrint.EndDoc();
  else
    dcPrint.AbortDoc();

  // The main window is enabled before the status dialog goes away. Otherwise Windows would find it
  // disabled and could activate another application's window.
  if (pMainWnd != NULL) pMainWnd->EnableWindow(TRUE);
  pView->OnEndPrinting(&dcPrint, pInfo);
  dlgStatus.DestroyWindow();
  dcPrint.Detach();  // the print information deletes the DC
}

// ---------------------------------------------------------------------------
// The view's members of the print protocol

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) { return AfxDoPreparePrinting(this, pInfo); }

void CView::OnFilePrint() {
  // Lives on the stack through the whole job. Its destructor releases the print dialog data on
  // every way out of AfxPrintView.
  CPrintInfo printInfo;
  // ID_FILE_PRINT_DIRECT prints without the print dialog.
  const MSG* pMsg = GetCurrentMessage();
  if (pMsg != NULL && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
    printInfo.m_bDirect = TRUE;
  AfxPrintView(this, &printInfo);
}
