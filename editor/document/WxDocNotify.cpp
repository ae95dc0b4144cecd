// Keeping the docks, the printer and the fonts in step with the label: the
// sheet and object-dock notifications, the printer's copy count, system
// font changes, and printer settings changed outside the editor.
#include "editor/document/WxDoc.h"

#include "editor/database/DBMerge.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/base/WxObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"

namespace {

// The command that asks the object dock for the parts of the current
// medium only; media without barcodes (media flag 0x01) have none.
const UINT kCmdPartsForMedium = 33102;
// Margins along the feed a sheet value may carry.
const int kMaxSheetMargin = 3600;

// Runs the operation on every object of the list and on the cell objects
// of its tables.
template <class Op>
void ForEachWithCells(CWxObjList* pList, Op op) {
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    CWxObjList cells;
    if (GetTableCellObjects(pObj, cells))
      ForEachWithCells(&cells, op);
    else
      op(pObj);
  }
}

// The label shown in the main window's active frame, if any.
CWxDoc* GetActiveLabel() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return NULL;
  CFrameWnd* pFrame = ((CFrameWnd*)pMain)->GetActiveFrame();
  CDocument* pDoc = pFrame != NULL ? pFrame->GetActiveDocument() : NULL;
  return pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc)) ? (CWxDoc*)pDoc : NULL;
}

}  // namespace

void CWxDoc::NotifySheetChanged() {
  CLayoutSheet* pSheet = GetCurrentSheet();
  if (pSheet != NULL) SendToDock(ID_PROPERTY_DOCK, WM_WX_SHEETCHANGED, SHEETCHANGED_CURRENT, (LPARAM)pSheet);
}

void CWxDoc::SendSheetValue(int nKind, LONG_PTR nValue) {
  CLayoutSheet sheet;
  int v = (int)nValue;
  DWORD dwHint;
  switch (nKind) {
    case 1:
      sheet.m_nLength = v;
      dwHint = SHEET_REQ_LENGTH;
      break;
    case 2:
      sheet.m_nWidth = v;
      dwHint = SHEET_REQ_WIDTH;
      break;
    case 4:
    case 256:
      sheet.m_rcMargins.top = sheet.m_rcMargins.bottom = v < 0 ? 0 : (v > kMaxSheetMargin ? kMaxSheetMargin : v);
      dwHint = SHEET_REQ_MARGINS;
      break;
    case 8:
      sheet.m_bAutoLength = v != 0;
      dwHint = 0;
      break;
    case 16:
      sheet.BindPrinter((CPrinterInfo*)nValue);
      sheet.m_bAutoLength = 0;
      dwHint = 264;
      break;
    case 128:
      sheet.BindPrinter((CPrinterInfo*)nValue);
      dwHint = 9;
      break;
    case 32:
      sheet.m_bPortrait = v != 0;
      dwHint = SHEET_REQ_ORIENTATION;
      break;
    case -1:
      if (nValue == 0) return;
      sheet.CopyFrom((const CLayoutSheet*)nValue);
      dwHint = 31;
      break;
    default:
      return;
  }
  sheet.GetPrintArea(dwHint);
  SendToDock(ID_PROPERTY_DOCK, WM_WX_SHEETCHANGED, SHEETCHANGED_VALUE, (LPARAM)&sheet);
}

void CWxDoc::NotifyObjectDock() {
  UINT nCmd = GetCurrentCommandId();
  CLayoutSheet* pSheet = GetCurrentSheet();
  BOOL bReload = !(nCmd == kCmdPartsForMedium && (pSheet == NULL || (pSheet->GetMediaFlags() & 0x01) == 0));
  SendToDock(ID_OBJECT_DOCK, WM_WX_OBJDOCK_RELOAD, nCmd, bReload);
  WPARAM wState = 0;
  if (m_pDBMerge != NULL && m_pDBMerge->HasRecords())
    wState = 1;
  else if (pSheet != NULL)
    wState = pSheet->m_bPortrait ? 1 : 0;
  PostToDock(ID_OBJECT_DOCK, WM_WX_OBJDOCK_STATE, wState, 0);
}

void CWxDoc::SetPrinterCopies(int nCopies) {
  CLayoutPage* pPage = GetCurrentPage();
  ApplyCutLinesToPrinter(pPage != NULL ? pPage->m_sheet.GetPrinter() : NULL, nCopies);
}

void CWxDoc::ApplyCutLinesToPrinter(CPrinterInfo* pPrinter, int nCopies) {
  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL || pPrinter == NULL) return;
  if (pPage->m_sheet.GetMediaFlags() & 0x20) pPage->m_cutlines.Recalculate();
  // A label cut into parts is printed part by part, one copy each time;
  // the print loop repeats the copies itself.
  pPrinter->SetCopies(pPage->m_cutlines.GetCutCount(FALSE) > 0 ? 1 : (nCopies < 1 ? 1 : nCopies));
}

void CWxDoc::OnFontChange() {
  CObjectKindServices* pKinds = GetObjectKindServices();
  if (pKinds != NULL) {
    ForEachWithCells(GetObjectList(), [pKinds](CWxObj* pObj) {
      if (pObj->GetAttributeCaps(WXATTR_FONTS) & WXATTR_FONTS) pKinds->ValidateFont(pObj);
    });
  }
  UpdateAllViews(NULL, 0);
}

void CWxDoc::ReselectFonts() {
  CObjectKindServices* pKinds = GetObjectKindServices();
  if (pKinds == NULL) return;
  ForEachWithCells(GetObjectList(), [pKinds](CWxObj* pObj) { pKinds->SelectFallbackFont(pObj); });
}

void CWxDocTemplate::OnDevModeChange(LPCTSTR lpszDeviceName) {
  CPrinterList* pPrinters = GetPrinterList();
  if (pPrinters != NULL && lpszDeviceName != NULL) {
    for (CPrinterInfo* pPrinter : pPrinters->m_records) {
      if (pPrinter == NULL || lstrcmpiA(pPrinter->m_szPrinterName, lpszDeviceName) != 0) continue;
      for (POSITION pos = GetFirstDocPosition(); pos != NULL;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) continue;
        CWxDoc* pLabel = (CWxDoc*)pDoc;
        CLayoutSheet* pSheet = pLabel->GetCurrentSheet();
        if (pSheet != NULL && pSheet->GetPrinter() == pPrinter && pLabel->ApplySheetChange(0))
          pLabel->SetModifiedFlag(TRUE);
      }
    }
  }
  CLayoutSheet sheet;
  CWxDoc* pActive = GetActiveLabel();
  if (pActive != NULL && pActive->GetCurrentSheet() != NULL) sheet.CopyFrom(pActive->GetCurrentSheet());
  SendToDock(ID_PROPERTY_DOCK, WM_WX_SHEETCHANGED, SHEETCHANGED_VALUE, (LPARAM)&sheet);
}

// ---------------------------------------------------------------------------
// The address-book program

namespace {

const UINT kAddressBookNotify = 0x48E;  // WM_WX_ADDRBOOKNOTIFY

BOOL CALLBACK FindAddressBookWindow(HWND hWnd, LPARAM lParam) {
  if (!::IsWindowVisible(hWnd) || ::GetPropA(hWnd, "AdrBookMainWnd") == NULL) return TRUE;
  *(HWND*)lParam = hWnd;
  return FALSE;
}

}  // namespace

BOOL CWxDoc::NotifyAddressBook() {
  HWND hBook = NULL;
  ::EnumWindows(FindAddressBookWindow, (LPARAM)&hBook);
  return hBook != NULL && ::PostMessageA(hBook, kAddressBookNotify, 0, 0);
}
