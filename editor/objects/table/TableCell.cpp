// One cell of a table: its position and span, its own fill and the object it
// owns.
#include "editor/objects/table/TableObj.h"

#include <algorithm>

#include "editor/objects/base/GrpObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"

IMPLEMENT_SERIAL(CTableCell, CObject, 0)

namespace {

// A span read from a file is kept (the layout clamps it to the grid), but
// held to what a grid can ever need so that sums of positions and spans
// cannot overflow.
INT32 SaneTableSpan(INT32 n) { return std::max<INT32>(1, std::min<INT32>(n, TABLE_MAX_COUNT)); }

}  // namespace

CTableCell::CTableCell() : m_nColumn(0), m_nRow(0), m_nColumnSpan(1), m_nRowSpan(1), m_pTable(NULL), m_pContent(NULL) {
  m_fill.nStyle = m_fill.crColor = m_fill.nPattern = 0;
}

CTableCell::CTableCell(int nColumn, int nRow, int nColumnSpan, int nRowSpan) : CTableCell() {
  m_nColumn = nColumn;
  m_nRow = nRow;
  m_nColumnSpan = SaneTableSpan(nColumnSpan);
  m_nRowSpan = SaneTableSpan(nRowSpan);
}

CTableCell::~CTableCell() { ClearContent(); }

CTableCell* CTableCell::Clone() const {
  CTableCell* pCopy = new CTableCell(m_nColumn, m_nRow, m_nColumnSpan, m_nRowSpan);
  pCopy->m_fill = m_fill;
  if (m_pContent != NULL) {
    pCopy->m_pContent = m_pContent->Clone();
    if (pCopy->m_pContent != NULL) pCopy->m_pContent->m_pOwner = NULL;
  }
  return pCopy;
}

void CTableCell::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (INT32)m_nColumn << (INT32)m_nRow << (INT32)m_nColumnSpan << (INT32)m_nRowSpan;
    ar.WriteObject(m_pContent);
    ar << (DWORD)0;
    if (GetArchiveTableVersion(ar) >= 110) ar << m_fill.nStyle << m_fill.crColor << m_fill.nPattern;
    return;
  }
  ClearContent();
  INT32 c, r, cs, rs;
  ar >> c >> r >> cs >> rs;
  m_nColumn = c;
  m_nRow = r;
  m_nColumnSpan = SaneTableSpan(cs);
  m_nRowSpan = SaneTableSpan(rs);
  CObject* pRead = ar.ReadObject(NULL);
  if (pRead != NULL && !pRead->IsKindOf(RUNTIME_CLASS(CWxObj))) {
    // Only layout objects can be contents: anything else means a damaged
    // or foreign file. Not deleted: it may be an object read before, which
    // another owner holds.
    AfxThrowArchiveException(CArchiveException::badClass);
  }
  // Contents another owner already holds are refused.
  CWxObj::TakeLoaded(ar, (CWxObj*)pRead, TRUE);
  m_pContent = (CWxObj*)pRead;
  // An object that converts itself after loading puts its replacement here.
  if (m_pContent != NULL) m_pContent->QueryInfo(37, 0, &m_pContent);
  DWORD dwReserved;
  ar >> dwReserved;
  m_fill.nStyle = m_fill.crColor = m_fill.nPattern = 0;
  if (GetArchiveTableVersion(ar) >= 110) ar >> m_fill.nStyle >> m_fill.crColor >> m_fill.nPattern;
}

void CTableCell::SetTable(CTableObj* pTable) {
  m_pTable = pTable;
  if (m_pContent != NULL) m_pContent->m_pOwner = pTable;
}

void CTableCell::SetContent(CWxObj* pObj) {
  if (pObj == m_pContent) return;
  ClearContent();
  m_pContent = pObj;
  if (pObj == NULL) return;
  pObj->m_pOwner = m_pTable;
  if (m_pTable != NULL && m_pTable->m_pDocument != NULL) pObj->SetDocument(m_pTable->m_pDocument);
}

CWxObj* CTableCell::DetachContent() {
  CWxObj* pObj = m_pContent;
  m_pContent = NULL;
  if (pObj != NULL) pObj->m_pOwner = NULL;
  return pObj;
}

BOOL CTableCell::ClearContent() {
  CWxObj* pObj = DetachContent();
  if (pObj == NULL) return FALSE;
  pObj->Delete();
  return TRUE;
}

void CTableCell::PutObject(CWxObj* pObj) {
  if (pObj == NULL) return;
  if (m_pContent == NULL) {
    SetContent(pObj);
    return;
  }
  CGrpObj* pGroup = DYNAMIC_DOWNCAST(CGrpObj, m_pContent);
  if (pGroup == NULL) {
    CWxObj* pOld = DetachContent();
    pGroup = new CGrpObj;
    pGroup->AddChild(pOld);
  } else {
    DetachContent();
  }
  // Stacked below what the group holds, left edges aligned.
  RECT rcGroup = pGroup->GetNormalizedRect();
  RECT rcObj = pObj->GetNormalizedRect();
  pObj->Offset(rcGroup.left - rcObj.left, rcGroup.bottom - rcObj.top);
  pGroup->AddChild(pObj);
  SetContent(pGroup);
}

CTextObj* CTableCell::GetTextObject(BOOL bCreate) {
  if (m_pContent != NULL) return DYNAMIC_DOWNCAST(CTextObj, m_pContent);
  return bCreate ? CreateTextObject(FALSE, FALSE) : NULL;
}

CTextObj* CTableCell::CreateTextObject(BOOL bVertical, BOOL bPlain) {
  if (m_pContent != NULL || m_pTable == NULL) return NULL;
  RECT S = m_pTable->GetCellRect(this, 0);
  CTextObj* pText = new CTextObj(S);
  PrepareTextObject(pText);
  CFontPanel* pFonts = GetFontPanel();
  int P = pFonts != NULL ? pFonts->GetPointSize() : 100;
  if (bVertical) pText->m_bVertical = TRUE;
  if (bPlain) {
    pText->m_bFrameFollowsText = FALSE;
  } else if (pText->GetWritingAngle() % 180 == 0) {
    // An empty insertion frame that grows as the user types.
    S.right = S.left;
    S.bottom = std::min<LONG>(S.bottom, S.top + P);
  } else {
    S.bottom = S.top;
    S.left = std::max<LONG>(S.left, S.right - P);
  }
  pText->SetRect(S);
  AlignContent();
  return pText;
}

void CTableCell::PrepareTextObject(CTextObj* pText) {
  if (pText == NULL) return;
  pText->InitForInsert(NULL, 0, FALSE);
  BOOL bAutoSize = m_pTable != NULL && m_pTable->m_bAutoSize;
  pText->SetScaledFrame(bAutoSize);
  if (m_pTable != NULL) pText->m_nAngle = m_pTable->m_nAngle;
  pText->BaseSizeFromFrame();
  SetContent(pText);
}

void CTableCell::AlignContent() {
  if (m_pContent == NULL || m_pTable == NULL) return;
  RECT S = m_pTable->GetCellRect(this, 0);
  int nCode = 8;
  if (CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, m_pContent)) {
    int nAngle = (pText->m_nAngle % 360 + 360) % 360;
    nCode = (nAngle / 45 + (pText->m_bVertical ? 2 : 0)) % 8;
  }
  RECT rc = m_pContent->GetNormalizedRect();
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  int x, y;
  if (nCode == 3 || nCode == 7 || nCode == 8)
    y = S.top + ((S.bottom - S.top) - h) / 2;
  else if (nCode >= 4 && nCode <= 6)
    y = S.bottom - h;
  else
    y = S.top;
  if (nCode == 1 || nCode == 5 || nCode == 8)
    x = S.left + ((S.right - S.left) - w) / 2;
  else if (nCode >= 2 && nCode <= 4)
    x = S.right - w;
  else
    x = S.left;
  m_pContent->Offset(x - rc.left, y - rc.top);
}
