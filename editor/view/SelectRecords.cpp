#include "editor/view/SelectRecords.h"

#include "editor/document/DocServices.h"
#include "editor/objects/base/WxObj.h"

IMPLEMENT_DYNCREATE(CSelectText, CObject)
IMPLEMENT_DYNCREATE(CSelectTable, CObject)

namespace {

// A table answers with its cells' objects.
BOOL IsTableObject(CWxObj* pObj) {
  if (pObj == NULL) return FALSE;
  CWxObjList cells;
  return GetTableCellObjects(pObj, cells);
}

void RedrawInView(CWxObj* pObj, CView* pView) {
  if (pObj != NULL && pView != NULL && pView->m_hWnd != NULL) pObj->Invalidate(pView);
}

}  // namespace

CSelectText::CSelectText() : m_pText(NULL), m_pContainer(NULL), m_nSelStart(0), m_nSelEnd(0), m_nAnchor(0) {}

CSelectText::~CSelectText() {}

void CSelectText::Attach(CWxObj* pText, CWxObj* pContainer) {
  if (pContainer == NULL && pText != NULL) {
    CWxObj* pOwner = CWxObj::GetOutermostOwner(pText);
    if (pOwner != pText && IsTableObject(pOwner)) pContainer = pOwner;
  }
  m_pText = pText;
  m_pContainer = pContainer;
  m_nSelStart = m_nSelEnd = m_nAnchor = 0;
}

void CSelectText::Draw(CDC* /*pDC*/, BOOL /*bCaretOnly*/) {
  // The caret and the highlight are drawn by the text engine, which fills
  // this record; without it there is nothing to show.
}

void CSelectText::Redraw(CView* pView) { RedrawInView(m_pText, pView); }

void CSelectText::OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView) {
  if (m_pText == NULL) return;
  RedrawInView(m_pText, bActivate ? pView : pDeactivateView);
}

void CSelectText::UpdateCaret(CView* /*pView*/, BOOL /*bEnterTextTool*/) {}

CSelectTable::CSelectTable() : m_pTable(NULL), m_nFirst(0), m_nLast(0) {}

CSelectTable::~CSelectTable() {}

void CSelectTable::Set(CWxObj* pTable, int nCellId) {
  m_nFirst = m_nLast = nCellId;
  if (nCellId == 0)
    SetTable(NULL);
  else if (pTable != m_pTable)
    SetTable(pTable);
}

BOOL CSelectTable::SetTable(CWxObj* pTable) {
  m_pTable = NULL;
  if (pTable == NULL) return TRUE;
  if (!IsTableObject(pTable)) return FALSE;
  m_pTable = pTable;
  return TRUE;
}

void CSelectTable::Collapse(CView* pView) {
  m_nLast = m_nFirst;
  if (pView != NULL) Redraw(pView);
}

void CSelectTable::Draw(CDC* /*pDC*/) {
  // The table object draws its cell range; the table kind comes with its
  // own object code.
}

void CSelectTable::Redraw(CView* pView) { RedrawInView(m_pTable, pView); }

void CSelectTable::OnActivateView(BOOL bActivate, CView* pView, CView* pDeactivateView) {
  if (m_pTable == NULL) return;
  RedrawInView(m_pTable, bActivate ? pView : pDeactivateView);
}
