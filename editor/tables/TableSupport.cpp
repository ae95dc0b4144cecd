// The services the table model and the view's selection records reach the
// views through, the view's cell selection handed to the table, moving the
// cell selection, and the cell context menu.
#include "editor/tables/TableSupport.h"

#include <algorithm>

#include "editor/clipboard/CsvFile.h"
#include "editor/document/DocServices.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/tables/TableTool.h"
#include "editor/text/TextObj.h"
#include "editor/ui/MenuMerge.h"
#include "editor/view/EditTool.h"
#include "editor/view/SelectRecords.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// Item of the cell menu removed when the cell's content does not offer its
// own picture replacement (query 31).
const UINT kReplacePictureItem = 32910;

CTableObj* TableOf(CWxObj* pObj) { return AsTable(pObj); }

class CTableSupport : public CTableViewServices, public CTableCellServices {
 public:
  // --- CTableViewServices ---
  void OnTableCommand(CTableObj* pTable, UINT nID) override {
    CWxView* pView = FindTableView(pTable);
    if (pView != NULL) OnTableCellCommand(pTable, pView, nID);
  }
  void OnUpdateTableCommand(CTableObj* pTable, CCmdUI* pCmdUI) override {
    CWxView* pView = FindTableView(pTable);
    pCmdUI->Enable(pView != NULL && IsTableCellCommandEnabled(pTable, pView, pCmdUI->m_nID));
  }
  BOOL EditTableProperties(CTableObj* pTable) override { return EditTableSheet(pTable); }
  BOOL ShowCellMenu(CTableObj* pTable, CView* pView, POINT ptScreen) override {
    CWxView* pWx = DYNAMIC_DOWNCAST(CWxView, pView);
    if (pWx == NULL) pWx = FindTableView(pTable);
    return pWx != NULL && ShowTableCellMenu(pTable, pWx, ptScreen);
  }
  BOOL ReadCsv(COleDataObject* pData, CStringArray& fields, int& nColumns, int& nRows) override {
    CCsvFile csv;
    if (pData == NULL || !csv.ReadClipboard(pData) || csv.m_nColumns < 1 || csv.m_nRows < 1) return FALSE;
    fields.RemoveAll();
    // The reader does not pad ragged rows; the block is read cell by cell
    // and a missing field is empty.
    for (int r = 0; r < csv.m_nRows; ++r)
      for (int c = 0; c < csv.m_nColumns; ++c) {
        int i = r * csv.m_nColumns + c;
        fields.Add(i < csv.m_arrCells.GetSize() ? csv.m_arrCells[i] : CString());
      }
    nColumns = csv.m_nColumns;
    nRows = csv.m_nRows;
    return TRUE;
  }
  int GetCurrentTool() override { return CEditTool::s_rec.nCurrentTool; }

  // --- CTableCellServices ---
  void GetCellRangeRect(CWxObj* pObj, int nFirst, int nLast, RECT* pRect) override {
    ::SetRectEmpty(pRect);
    CTableObj* pTable = TableOf(pObj);
    if (pTable == NULL) return;
    RECT r = pTable->ExpandRangeToSpans(nFirst, nLast);
    if (r.right <= r.left || r.bottom <= r.top) return;
    *pRect = pTable->GetCellRangeRect(r.left, r.top, r.right, r.bottom);
  }
  int CountCellsInRange(CWxObj* pObj, int nFirst, int nLast) override {
    CTableObj* pTable = TableOf(pObj);
    return pTable != NULL ? pTable->CountCellsInRange(nFirst, nLast) : 0;
  }
  int NormaliseCellId(CWxObj* pObj, int nCellId) override {
    CTableObj* pTable = TableOf(pObj);
    return pTable != NULL ? pTable->NormalizeCellId(nCellId) : nCellId;
  }
  void DrawCellRange(CWxObj* pObj, CDC* pDC, int nFirst, int nLast) override {
    CTableObj* pTable = TableOf(pObj);
    if (pTable != NULL) pTable->DrawRangeHighlight(pDC, nFirst, nLast);
  }
  CWxObj* GetTextObjectAt(CWxObj* pObj, POINT ptLayout, CView* /*pView*/) override {
    CTableObj* pTable = TableOf(pObj);
    if (pTable == NULL) return NULL;
    // The vertical text tool makes vertical texts in empty cells.
    BOOL bVertical = CEditTool::s_rec.nCurrentTool == TOOL_TEXT_VERT;
    return pTable->GetTextObjectAt(ptLayout, CCellTextCreation::IsOn(), bVertical, FALSE);
  }
  void PlaceInSelectedCell(CWxObj* pObj, CWxObj* pContent, CSelectTable* pSel) override {
    CTableObj* pTable = TableOf(pObj);
    if (pTable == NULL || pContent == NULL) return;
    CSelectTable* pOld = pTable->GetSelection();
    int nOldAnchor = pTable->GetSelectionAnchor(), nOldEnd = pTable->GetSelectionEnd();
    if (pSel != NULL) pTable->SetSelection(pSel, pSel->m_nFirst, pSel->m_nLast);
    pTable->PlaceInSelectedCell(pContent, NULL, FALSE);
    pTable->SetSelection(pOld, nOldAnchor, nOldEnd);
  }
  CWxObj* TakeCellObject(CWxObj* pObj, int nCell, BOOL bKeepCell) override {
    CTableObj* pTable = TableOf(pObj);
    if (pTable == NULL) return CTableCellServices::TakeCellObject(pObj, nCell, bKeepCell);
    return pTable->TakeOutCellContent(nCell, bKeepCell ? 1 : 0);
  }
  int GetCellIdOf(CWxObj* pObj, CWxObj* pContent) override {
    CTableObj* pTable = TableOf(pObj);
    if (pTable == NULL) return CTableCellServices::GetCellIdOf(pObj, pContent);
    return pTable->GetCellIdAt(pContent);
  }
  // A table the record left keeps its last range; the commands only act
  // on the table the view's record holds, so the old range is never used.
  void OnRangeChanged(CSelectTable* pSel, CWxObj* /*pOldTable*/) override { SyncTableSelection(pSel); }
};

CTableSupport g_tableSupport;
BOOL g_bTableSupport = FALSE;
BOOL g_bCreateCellText = FALSE;

// The document's walks reach the contents of a table's cells through this;
// font questions go on to whatever the font kinds registered before.
class CTableKindServices : public CObjectKindServices {
 public:
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) override {
    CTableObj* pTable = AsTable(pObj);
    if (pTable == NULL) return m_pNext != NULL && m_pNext->GetCellObjects(pObj, cells);
    RECT all = {1, 1, pTable->m_nColumns + 1, pTable->m_nRows + 1};
    pTable->CollectContents(all, cells);
    return TRUE;
  }
  BOOL ValidateFont(CWxObj* pObj) override { return m_pNext != NULL && m_pNext->ValidateFont(pObj); }
  BOOL SelectFallbackFont(CWxObj* pObj) override { return m_pNext != NULL && m_pNext->SelectFallbackFont(pObj); }
  CObjectKindServices* m_pNext = NULL;
};
CTableKindServices g_tableKinds;

// The panels follow the cell selection: the property dock and the palette
// bar refresh their pages.
void NotifyCellSelectionChanged() {
  PostToDock(ID_PROPERTY_DOCK, WM_WX_TEXTLAYOUT_REFRESH, 0, 0);
  PostToDock(ID_PROPERTY_DOCK, WM_WX_FONTPAGE_REFRESH, 0, 0);
  PostToDock(ID_PALETTE_BAR, WM_WX_TEXTLAYOUT_REFRESH, 0, 0);
}

}  // namespace

// Registered before any window is made (this file is linked through the
// view's call of EnsureTableSupport), so that replacements made later, by
// tests for example, are replaced back in order.
struct CTableSupportRegistration {
  CTableSupportRegistration() { EnsureTableSupport(); }
} g_tableSupportRegistration;

void EnsureTableSupport() {
  if (g_bTableSupport) return;
  g_bTableSupport = TRUE;
  if (GetTableViewServices() == NULL) SetTableViewServices(&g_tableSupport);
  if (GetTableCellServices() == NULL) SetTableCellServices(&g_tableSupport);
  g_tableKinds.m_pNext = SetObjectKindServices(&g_tableKinds);
  GetTableTool();
}

CCellTextCreation::CCellTextCreation() : m_bOld(g_bCreateCellText) { g_bCreateCellText = TRUE; }
CCellTextCreation::~CCellTextCreation() { g_bCreateCellText = m_bOld; }
BOOL CCellTextCreation::IsOn() { return g_bCreateCellText; }

CTableObj* AsTable(CWxObj* pObj) { return pObj != NULL ? DYNAMIC_DOWNCAST(CTableObj, pObj) : NULL; }

void SyncTableSelection(CSelectTable* pSel) {
  if (pSel == NULL) return;
  CTableObj* pTable = AsTable(pSel->m_pTable);
  if (pTable == NULL) return;
  if (pSel->m_nFirst > 0)
    pTable->SetSelection(pSel, pSel->m_nFirst, pSel->m_nLast > 0 ? pSel->m_nLast : pSel->m_nFirst);
  else if (pTable->GetSelection() == pSel)
    pTable->SetSelection(NULL, 0, 0);
}

CWxView* FindTableView(CTableObj* pTable) {
  if (pTable == NULL || pTable->m_pDocument == NULL) return NULL;
  CWxView* pFirst = NULL;
  CDocument* pDoc = (CDocument*)pTable->m_pDocument;
  for (POSITION pos = pDoc->GetFirstViewPosition(); pos != NULL;) {
    CWxView* pView = DYNAMIC_DOWNCAST(CWxView, pDoc->GetNextView(pos));
    if (pView == NULL) continue;
    if (pView->m_selTable.m_pTable == pTable) return pView;
    if (pFirst == NULL) pFirst = pView;
  }
  return pFirst;
}

void SelectCellForEditing(CTableObj* pTable, CWxView* pView, int nColumn, int nRow) {
  if (pTable == NULL || pView == NULL) return;
  if (pView->m_selection.GetCount() != 1 || pView->m_selection.GetHeadObj() != pTable)
    pView->SelectObject(pTable, FALSE);
  if (CEditTool::s_rec.nCurrentTool != TOOL_TABLE) {
    if (pView->GetSafeHwnd() != NULL)
      pView->SendMessage(WM_COMMAND, ID_TOOL_TABLE, 0);
    else
      CEditTool::s_rec.nCurrentTool = TOOL_TABLE;
  }
  pView->m_nHandleMode = 2;
  int nId = pTable->CellIdOf(nColumn, nRow);
  pView->SelectTableCell(pTable, nId);
  pTable->m_nCurrentCellId = nId;
  if (pView->GetSafeHwnd() != NULL) pTable->Invalidate(pView);
  NotifyCellSelectionChanged();
}

void BeginCellTextEdit(CWxView* pView, CWxObj* pText) {
  if (pView == NULL || pText == NULL) return;
  pView->SelectObject(NULL, FALSE);
  CViewObjectServices* pServices = GetViewObjectServices();
  if (pServices != NULL) {
    pServices->BeginTextEdit(pText, pView);
    return;
  }
  if (pView->GetSafeHwnd() != NULL)
    pView->SendMessage(WM_COMMAND, ID_TOOL_TEXT_EDIT, 0);
  else
    CEditTool::s_rec.nCurrentTool = TOOL_TEXT;
  CEditTool* pTextTool = CEditTool::FindTool(TOOL_TEXT);
  if (pTextTool != NULL) pTextTool->BeginEditObject(pView, pText);
}

BOOL NavigateFromCellText(CWxView* pView, CTextObj* pText, UINT nKey, BOOL bShift) {
  CTableObj* pTable = pText != NULL ? AsTable(pText->m_pOwner) : NULL;
  if (pView == NULL || pTable == NULL) return FALSE;
  CTableCell* pCell = pTable->FindCellByContent(pText);
  if (pCell == NULL) return FALSE;
  BOOL bBack;
  if (nKey == VK_TAB)
    bBack = bShift;
  else if (nKey == VK_LEFT || nKey == VK_RIGHT)
    bBack = nKey == VK_LEFT;
  else
    return FALSE;
  POINT to;
  if (!CTableTool::StepAcross(pTable, pCell, bBack, TRUE, &to)) return TRUE;
  CTableCell* pTarget = pTable->FindCell(to.x, to.y, TRUE);
  if (pTarget == NULL) return TRUE;
  // Leaving the text: the text tool ends its editing first (an empty text
  // leaves its cell).
  CEditTool* pTextTool = CEditTool::FindTool(CEditTool::s_rec.nCurrentTool);
  CTextObj* pNext = DYNAMIC_DOWNCAST(CTextObj, pTarget->GetContent());
  int nId = pTable->CellIdOf(pTarget->m_nColumn, pTarget->m_nRow);
  if (pNext != NULL) {
    if (pTextTool != NULL) pTextTool->OnCancel(pView);
    pView->m_selection.RemoveAll();
    pView->m_selection.AddTail(pTable);
    pView->m_nHandleMode = 2;
    pView->SelectTableCell(pTable, nId);
    pTable->m_nCurrentCellId = nId;
    BeginCellTextEdit(pView, pNext);
  } else {
    if (pTextTool != NULL) pTextTool->OnCancel(pView);
    SelectCellForEditing(pTable, pView, pTarget->m_nColumn, pTarget->m_nRow);
  }
  if (pView->GetSafeHwnd() != NULL) pTable->Invalidate(pView);
  return TRUE;
}

void NotifyTableCellPanels() { NotifyCellSelectionChanged(); }

// --- Context menu -----------------------------------------------------------------------

HMENU BuildTableCellMenu(CTableObj* pTable, int nCellId) {
  if (pTable == NULL || pTable->ClassifyHandle(nCellId) != TABLEID_CELL) return NULL;
  HINSTANCE hRes = AfxGetResourceHandle();
  HMENU hMenu = ::LoadMenuA(hRes, MAKEINTRESOURCEA(IDR_TABLE_CELL_MENU));
  if (hMenu == NULL) return NULL;
  HMENU hPopup = ::GetSubMenu(hMenu, 0);
  // The popup leaves its menu bar so that the caller owns it alone.
  if (hPopup == NULL || !::RemoveMenu(hMenu, 0, MF_BYPOSITION)) {
    ::DestroyMenu(hMenu);
    return NULL;
  }
  // The common commands (now the bar's first pop-up) go in at the merge
  // mark, which is then removed.
  CMenu popup, items;
  popup.Attach(hPopup);
  if (items.Attach(::GetSubMenu(hMenu, 0))) {
    MergeMenuItems(&popup, ID_TABLE_MENU_MERGE, &items, -1, FALSE);
    items.Detach();
  }
  popup.Detach();
  ::DestroyMenu(hMenu);
  ::DeleteMenu(hPopup, ID_TABLE_MENU_MERGE, MF_BYCOMMAND);
  CWxObj* pContent = pTable->GetCellContent(nCellId);
  if (pContent == NULL || pContent->QueryInfo(31, 0, NULL) == 0)
    ::DeleteMenu(hPopup, kReplacePictureItem, MF_BYCOMMAND);
  return hPopup;
}

BOOL ShowTableCellMenu(CTableObj* pTable, CWxView* pView, POINT ptScreen) {
  if (pTable == NULL || pView == NULL) return FALSE;
  POINT pt = ptScreen;
  if (pView->GetSafeHwnd() != NULL) ::ScreenToClient(pView->m_hWnd, &pt);
  pView->ClientToLayout(&pt);
  int nHit = pTable->HitTest(pt, pView, 2);
  HMENU hPopup = BuildTableCellMenu(pTable, nHit);
  if (hPopup == NULL) return FALSE;
  CWnd* pMain = AfxGetMainWnd();
  HWND hOwner = pMain != NULL && pMain->m_hWnd != NULL ? pMain->m_hWnd : pView->GetSafeHwnd();
  ::TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, hOwner, NULL);
  ::DestroyMenu(hPopup);
  return TRUE;
}
