/*
 * Stores, draws and imports made pictures, each a category plus four numbers of which the
 * category's one or two parts use the first. GetPart leads from the category through
 * g_pictCategories to a row of g_pictParts, and drawing, part areas and the random choice all rest
 * on that lookup. New objects take their values from the shared panel through SetAttributes, and
 * GetAttributes hands them back. Categories from a profile, an archive or an older record are
 * stored unchecked, so GetPart and GetPartCount test the range at each use.
 */
#include "editor/objects/image/PictObj.h"

#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

// Unused entries of nPartRow are 0, which is itself a valid row, so nParts decides how many count.
// Both rows of a two-part category must have the same family, because Draw opens one CClipShape
// from the first row for both.
const PICT_CATEGORY g_pictCategories[PICT_CATEGORY_COUNT] = {
    {1135, 2, {0, 3, 0, 0}},  {1134, 2, {1, 3, 0, 0}},  {1136, 2, {2, 3, 0, 0}},  {1140, 2, {4, 5, 0, 0}},
    {1138, 2, {6, 7, 0, 0}},  {1130, 1, {8, 0, 0, 0}},  {1132, 1, {9, 0, 0, 0}},  {1133, 1, {10, 0, 0, 0}},
    {1142, 1, {11, 0, 0, 0}}, {1143, 1, {12, 0, 0, 0}}, {1137, 1, {13, 0, 0, 0}}, {1141, 1, {14, 0, 0, 0}},
    {1131, 1, {15, 0, 0, 0}}, {1139, 1, {16, 0, 0, 0}},
};

// Value 1 stands for nFirstShape, so row 0 with its highest value of 36 covers shapes 251 to 286.
// A lowest value of 0 lets the part be left out. Categories refer to rows by index, so inserting a
// row in the middle would shift their parts.
const PICT_PART g_pictParts[PICT_PART_COUNT] = {
    {1146, 0, 1, 251, 0, 36, 0, 0, 55, 55},  {1146, 0, 1, 301, 0, 60, 0, 0, 55, 55},
    {1146, 0, 1, 401, 0, 20, 0, 0, 55, 55},  {1145, 0, 1, 101, 0, 133, 14, 24, 42, 55},
    {1146, 0, 1, 501, 0, 32, 0, 0, 54, 55},  {1145, 0, 1, 551, 0, 24, 10, 24, 28, 55},
    {1147, 0, 2, 601, 0, 52, 0, 0, 55, 35},  {1144, 0, 2, 701, 0, 78, 0, 24, 55, 55},
    {1148, 0, 3, 801, 1, 72, 0, 0, 55, 55},  {1148, 0, 3, 901, 1, 29, 0, 0, 55, 55},
    {1148, 0, 3, 951, 1, 20, 0, 0, 55, 55},  {1148, 0, 3, 1001, 1, 31, 0, 0, 55, 55},
    {1148, 0, 3, 1051, 1, 23, 0, 0, 55, 55}, {1148, 0, 3, 1101, 1, 41, 0, 0, 55, 55},
    {1148, 0, 3, 1151, 1, 35, 0, 0, 55, 55}, {1148, 0, 3, 1301, 1, 10, 0, 0, 55, 55},
    {1148, 0, 3, 1201, 1, 48, 0, 0, 55, 55},
};

namespace {

const char kPictSection[] = "Objects\\MakePicture";

// All ones includes the base attributes although its top bit is set; any other mask with that bit
// leaves them out.
BOOL OwnMaskIncludesBase(DWORD dwMask) { return dwMask == (DWORD)-1 || (int)dwMask >= 0; }
BOOL MaskTakesOwnValues(DWORD dwMask) { return dwMask == (DWORD)-1 || dwMask == 0x80000000; }

}  // namespace

// ---------------------------------------------------------------------------
// CPictPanel

IMPLEMENT_SERIAL(CPictPanel, CWxPanel, 1)

CPictPanel::CPictPanel() : m_nCategory(0) {
  for (int& v : m_nValues) v = 1;
}

// Numbers go out as 16-bit words and come back through short, so -1 survives the trip as 0xFFFF.
// The closing DWORD must be read too, or whatever follows in the archive would be out of step.
void CPictPanel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)m_nCategory;
    for (int v : m_nValues) ar << (WORD)v;
    ar << (DWORD)0;
  } else {
    WORD w = 0;
    ar >> w;
    m_nCategory = (short)w;
    for (int& v : m_nValues) {
      ar >> w;
      v = (short)w;
    }
    DWORD dw;
    ar >> dw;
  }
}

void CPictPanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kPictSection, "Category", m_nCategory);
  for (int i = 0; i < 4; ++i) {
    CString strKey;
    strKey.Format("Value%d", i + 1);
    pApp->WriteProfileInt(kPictSection, strKey, m_nValues[i]);
  }
}

void CPictPanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    m_nCategory = (int)pApp->GetProfileInt(kPictSection, "Category", 0);
    for (int i = 0; i < 4; ++i) {
      CString strKey;
      strKey.Format("Value%d", i + 1);
      m_nValues[i] = (int)pApp->GetProfileInt(kPictSection, strKey, 1);
    }
  }
  CWxPanel::LoadSettings();
}

CPictPanel* CPictPanel::Get() {
  CPictPanel* pPanel = (CPictPanel*)FindPanel(RUNTIME_CLASS(CPictPanel));
  if (pPanel == NULL) {
    pPanel = new CPictPanel;
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}

// ---------------------------------------------------------------------------
// CPictObj

IMPLEMENT_SERIAL(CPictObj, CWxObj, 0)

CPictObj::CPictObj() : m_nCategory(0) {
  for (int& v : m_nValues) v = 1;
  // Within the constructor this runs CPictObj's own version, which fetches the panel through Get;
  // the ones set above stay if no such panel is found.
  SetAttributes((DWORD)-1);
}

CPictObj::CPictObj(const RECT& rect) : CWxObj(rect), m_nCategory(0) {
  for (int& v : m_nValues) v = 1;
  SetAttributes((DWORD)-1);
}

void CPictObj::CopyFrom(const CPictObj& src) {
  if (&src == this) return;
  CWxObj::CopyFrom(src);
  m_nCategory = src.m_nCategory;
  for (int i = 0; i < 4; ++i) m_nValues[i] = src.m_nValues[i];
}

void CPictObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)0 << (WORD)m_nCategory;
    for (int v : m_nValues) ar << (WORD)v;
    ar << (DWORD)0;
    return;
  }
  WORD w = 0;
  // Both words go into w, so the leading one is dropped and the category remains.
  ar >> w >> w;
  m_nCategory = (short)w;
  for (int& v : m_nValues) {
    ar >> w;
    v = (short)w;
  }
  DWORD dw;
  ar >> dw;
}

void CPictObj::GetTypeName(CString& strName) { strName.LoadString(IDS_PICTOBJ_TYPENAME); }

CWxPanel* CPictObj::GetPanel() { return CPictPanel::Get(); }

BOOL CPictObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  if (OwnMaskIncludesBase(dwMask)) CWxObj::CopyAttributes(pSource, dwMask);
  const CPictObj* p = DYNAMIC_DOWNCAST(CPictObj, const_cast<CWxObj*>(pSource));
  if (p != NULL && p != this) {
    m_nCategory = p->m_nCategory;
    for (int i = 0; i < 4; ++i) m_nValues[i] = p->m_nValues[i];
  }
  return TRUE;
}

BOOL CPictObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  // 0x80000000 means the own values alone, so the base is skipped and its result counts as FALSE.
  // A given panel of another class fails the cast below and leaves the own values as they were.
  BOOL bResult = dwMask != 0x80000000 ? CWxObj::SetAttributes(dwMask, lReserved, pPanel) : FALSE;
  CPictPanel* pPict = DYNAMIC_DOWNCAST(CPictPanel, pPanel != NULL ? pPanel : GetPanel());
  if (MaskTakesOwnValues(dwMask) && pPict != NULL) {
    m_nCategory = pPict->m_nCategory;
    for (int i = 0; i < 4; ++i) m_nValues[i] = pPict->m_nValues[i];
    return TRUE;
  }
  return bResult;
}

BOOL CPictObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  BOOL bResult = dwMask != 0x80000000 ? CWxObj::GetAttributes(dwMask, nColorTarget, pPanel) : FALSE;
  CPictPanel* pPict = DYNAMIC_DOWNCAST(CPictPanel, pPanel != NULL ? pPanel : GetPanel());
  if (MaskTakesOwnValues(dwMask) && pPict != NULL) {
    pPict->m_nCategory = m_nCategory;
    for (int i = 0; i < 4; ++i) pPict->m_nValues[i] = m_nValues[i];
    return TRUE;
  }
  return bResult;
}

CWxObj* CPictObj::Clone() {
  CPictObj* p = new CPictObj;
  p->CopyFrom(*this);
  return p;
}

const PICT_PART* CPictObj::GetPart(int n) const {
  if (m_nCategory < 0 || m_nCategory >= PICT_CATEGORY_COUNT) return NULL;
  const PICT_CATEGORY& c = g_pictCategories[m_nCategory];
  if (n < 0 || n >= c.nParts) return NULL;
  int nRow = c.nPartRow[n];
  return nRow >= 0 && nRow < PICT_PART_COUNT ? &g_pictParts[nRow] : NULL;
}

int CPictObj::GetPartCount() const {
  return m_nCategory >= 0 && m_nCategory < PICT_CATEGORY_COUNT ? g_pictCategories[m_nCategory].nParts : 0;
}

BOOL CPictObj::GetPartRect(int n, RECT* pRect) const {
  const PICT_PART* p = GetPart(n);
  if (p == NULL || pRect == NULL) return FALSE;
  RECT rcCell = {0, 0, 55, 55};
  RECT rcPart = {p->left, p->top, p->right, p->bottom};
  RECT rcObj = GetNormalizedRect();
  *pRect = rcPart;
  // For an object at 0, 0, 110, 110 the area 14, 24, 42, 55 of row 3 becomes 28, 48, 84, 110.
  MapRectBetween(&rcObj, &rcCell, pRect);
  return TRUE;
}

void CPictObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  if (m_bMerged && m_pField != NULL) {
    DrawPlaceholder(pDC, IDB_SYMBOL_PLACEHOLDER);
    CWxObj::Draw(pDC, nFlags);
    return;
  }
  const PICT_PART* pFirst = GetPart(0);
  if (pFirst != NULL) {
    int nShapes[2] = {0, 0};
    for (int i = 0; i < GetPartCount() && i < 2; ++i) {
      const PICT_PART* p = GetPart(i);
      // Value 3 of row 0 gives shape 251 + 3 - 1 = 253, and value 0 gives 0 instead of the shape
      // before the first. GetPart needs no null test here, as i stays below the part count and the
      // category table holds valid rows.
      nShapes[i] = m_nValues[i] > 0 ? p->nFirstShape + m_nValues[i] - 1 : 0;
    }
    COLORREF cr = GetDrawColor(1, pDC, nFlags);
    CPen pen(PS_NULL, 1, cr);
    CBrush brush(cr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    int nOldFill = pDC->SetPolyFillMode(WINDING);
    RECT rc = GetNormalizedRect();
    ::InflateRect(&rc, -1, -1);
    if (nFlags & WXDRAW_PREVIEW) MakeRectSquare(&rc);
    CClipShape shape(200 + pFirst->nFamily);
    if (GetPartCount() == 1)
      shape.DrawCentered(pDC, nShapes[0], rc, m_nAngle);
    else
      shape.DrawPair(pDC, nShapes[0], nShapes[1], rc, m_nAngle);
    // The old objects go back first, because the local pen and brush are deleted at the end of
    // this block and must not be selected by then.
    pDC->SetPolyFillMode(nOldFill);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }
  CWxObj::Draw(pDC, nFlags);
}

BOOL CPictObj::EditProperties() {
  CPictDlg page;
  return EditWithOwnPage(this, page, page.m_obj);
}

int CPictObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 5:
      if (pOut != NULL) {
        RECT rc = GetNormalizedRect();
        MakeRectSquare(&rc);
        *(RECT*)pOut = rc;
      }
      return 1;
    case 17:
    case 26:
      return 1;
    case 22:
      return 85;
    case 23:
      if (m_bMerged && m_pField != NULL) return 2;
      break;
    case 31:
      return 1025;
  }
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

BOOL CPictObj::ReadLegacyFields(const BYTE* pData, UINT nLength) {
  if (pData == NULL || nLength < 20) return FALSE;
  // Joins two bytes, low one first, and keeps the sign: FF FF gives -1. The category sits at
  // offset 2 and the values at 4, 6, 8 and 10; the other bytes are not used.
  auto rd = [pData](int off) { return (int)(short)(pData[off] | (pData[off + 1] << 8)); };
  m_nCategory = rd(2);
  for (int i = 0; i < 4; ++i) m_nValues[i] = rd(4 + 2 * i);
  return TRUE;
}

UINT CPictObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  BYTE rec[20];
  UINT nRead = 0;
  // A read error counts as zero bytes, so ReadLegacyFields refuses the record and the import
  // returns 0 instead of throwing.
  TRY { nRead = pFile->Read(rec, sizeof(rec)); }
  CATCH_ALL(e) {
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  if (!ReadLegacyFields(rec, nRead)) return 0;
  return nHeader + 20;
}

// ---------------------------------------------------------------------------
// Random choice and preview geometry

UINT32 g_nPictRandom = 0;

// The product is formed in 64 bits, so the mask and not an overflow cuts it to 32. State 1 gives
// 16807; state 0 stays 0, so a varied sequence needs a nonzero seed.
UINT32 PictRandomNext(UINT32 s) { return (UINT32)(((unsigned long long)s * 16807ull) & 0xFFFFFFFFull) % 0x7FFFFFFFu; }

void PictRandomize(CPictObj* pObj, BOOL bCategory) {
  if (pObj == NULL) return;
  UINT32 s = g_nPictRandom;
  // The category uses the state before its first step. With state 1 it is 1 mod 14 = 1; the first
  // part, row 1 with highest value 60, then takes 16807 mod 61 = 32.
  if (bCategory) pObj->m_nCategory = (int)(s % PICT_CATEGORY_COUNT);
  for (int n = 0; n < pObj->GetPartCount(); ++n) {
    const PICT_PART* p = pObj->GetPart(n);
    s = PictRandomNext(s);
    int v = (int)(short)(WORD)(s % (UINT32)(p->nHighest + 1));
    pObj->m_nValues[n] = v > (int)p->nLowest ? v : (int)p->nLowest;
  }
  g_nPictRandom = s;
}

int PictPreviewSide(int cx, int cy) {
  int n = cx < cy ? cx : cy;
  // Adding 1 before the whole-number halving does the rounding: 71 gives 72, and 70 stays 70.
  return (n + 1) / 2 * 2;
}
