/*
 * Implements a picture object that stores a library entry as text and draws the matching vector
 * shape on demand. The entry's set name is turned into a numeric id by a fixed table, and the id
 * is kept until the entry changes. Painting and copying to the clipboard share one drawing
 * routine: painting leaves the background alone, while copying fills it with white in an
 * off-screen bitmap. Editing runs a gallery page that reads the object before the sheet opens and
 * writes back to it after OK.
 */
#include "editor/objects/image/ClipartObj.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/objects/image/ClipartCategory.h"
#include "editor/objects/image/ClipartPage.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/framework/include/afxole.h"
#include "platform/wxres42/resource.h"

namespace {

// The contents sets by name; row 0 is never compared.
struct CONTENTS_SET {
  const char* pszName;
  int nFeature;
};

// A plain set and its MONOCHROME twin share one id: "BIRD" and "BIRDMONOCHROME" both give 217.
const CONTENTS_SET kContentsSets[53] = {
    {"", 0},
    {"CLIPSHAPE", 205},
    {"PARTSWX512", 227},
    {"PARTSWX512MONOCHROME", 227},
    {"PARTSKS810", 228},
    {"PARTSKS810MONOCHROME", 228},
    {"ANIMAL", 216},
    {"ANIMALMONOCHROME", 216},
    {"DIRECTION", 206},
    {"DIRECTIONMONOCHROME", 206},
    {"STAR", 207},
    {"STARMONOCHROME", 207},
    {"BIRD", 217},
    {"BIRDMONOCHROME", 217},
    {"BUILDING", 208},
    {"BUILDINGMONOCHROME", 208},
    {"EVENT", 218},
    {"EVENTMONOCHROME", 218},
    {"FISH", 219},
    {"FISHMONOCHROME", 219},
    {"FOOD", 220},
    {"FOODMONOCHROME", 220},
    {"HOSPITAL", 209},
    {"HOSPITALMONOCHROME", 209},
    {"HUMAN", 224},
    {"HUMANMONOCHROME", 224},
    {"INSECT", 221},
    {"INSECTMONOCHROME", 221},
    {"LABORATORY", 210},
    {"LABORATORYMONOCHROME", 210},
    {"OFFICE", 211},
    {"OFFICEMONOCHROME", 211},
    {"PLANT", 222},
    {"PLANTMONOCHROME", 222},
    {"SPORTS", 212},
    {"SPORTSMONOCHROME", 212},
    {"STORE", 225},
    {"STOREMONOCHROME", 225},
    {"TOOL", 223},
    {"TOOLMONOCHROME", 223},
    {"TOY", 226},
    {"TOYMONOCHROME", 226},
    {"VEHICLE", 213},
    {"VEHICLEMONOCHROME", 213},
    {"VIDEO", 214},
    {"VIDEOMONOCHROME", 214},
    {"WEATHER", 215},
    {"WEATHERMONOCHROME", 215},
    {"SIGN", 229},
    {"SIGNMONOCHROME", 229},
    {"WX4_ADD", 230},
    {"WX4_KIGOU", 231},
    {"WX4_KIGOU2", 232},
};

}  // namespace

int LookupContentsSetId(LPCSTR lpszEntry) {
  CString strSet = GetContentsSetName(lpszEntry);
  // Index 52 is the last of the 53 rows, so a new row needs both the array size and this bound
  // raised. Stopping at 1 keeps an empty set name from matching row 0.
  for (int i = 52; i >= 1; --i)
    if (strSet == kContentsSets[i].pszName) return kContentsSets[i].nFeature;
  return -1;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CClipartPanel, CWxPanel)

CClipartPanel::CClipartPanel() {}

// Overrides the base with an empty body, so saving stores nothing for this panel, although loading
// still runs the base code.
void CClipartPanel::SaveSettings() {}

void CClipartPanel::LoadSettings() { CWxPanel::LoadSettings(); }

// ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(CClipartObj, CImageObj, VERSIONABLE_SCHEMA | 42)

CClipartObj::CClipartObj() { ResetContents(); }

CClipartObj::CClipartObj(const RECT& rect) : CImageObj(rect) { ResetContents(); }

CClipartObj::~CClipartObj() { m_strCategory.Empty(); }

// An id of -1 means the set has not been looked up yet; DrawShape does that on the first draw. The
// null pen style leaves the object without an outline.
void CClipartObj::ResetContents() {
  m_nContentsSet = -1;
  m_strCategory.Empty();
  m_logpen.lopnStyle = PS_NULL;
}

void CClipartObj::CopyFrom(const CClipartObj& src) {
  if (&src == this) return;
  m_nContentsSet = src.m_nContentsSet;
  m_strCategory = src.m_strCategory;
  CImageObj::CopyFrom(src);
}

// Reading must follow the order of writing: base data, set id, category. The id is stored as INT32
// so that its size in the archive is fixed.
void CClipartObj::Serialize(CArchive& ar) {
  CImageObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (INT32)m_nContentsSet;
    ar << m_strCategory;
    return;
  }
  INT32 nSet = -1;
  ar >> nSet;
  m_nContentsSet = nSet;
  ar >> m_strCategory;
}

void CClipartObj::GetTypeName(CString& strName) { strName.LoadString(IDS_CLIPARTOBJ_TYPENAME); }

// Matches four exact mask values rather than testing bits, so a combined mask such as 5 (1 and 4)
// gives 0.
DWORD CClipartObj::GetAttributeCaps(DWORD dwMask) {
  return (dwMask == 1 || dwMask == 4 || dwMask == 8 || dwMask == 32) ? 1 : 0;
}

// The caller owns the returned copy.
CWxObj* CClipartObj::Clone() {
  CClipartObj* p = new CClipartObj;
  p->CopyFrom(*this);
  return p;
}

void CClipartObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  // The normalized rectangle is stored back into the object, so a rectangle with swapped edges is
  // corrected on its first draw. An empty rectangle skips the contents, but the base drawing still
  // runs.
  m_rect = GetNormalizedRect();
  if (m_rect.right - m_rect.left > 0 && m_rect.bottom - m_rect.top > 0) DrawContents(pDC, m_rect, nFlags);
  CWxObj::Draw(pDC, nFlags);
}

void CClipartObj::DrawContents(CDC* pDC, const RECT& rc, UINT nFlags) {
  if (m_strSourcePath.IsEmpty()) {
    DrawPlaceholder(pDC, IDB_SYMBOL_PLACEHOLDER);
    return;
  }
  DrawShape(pDC, rc, nFlags, CLR_NONE);
}

void CClipartObj::DrawShape(CDC* pDC, const RECT& rc, UINT nFlags, COLORREF crBack) {
  // The id is looked up once and kept. An unknown set leaves it at -1, so nothing is drawn and the
  // next draw tries again.
  if (m_nContentsSet < 0) m_nContentsSet = LookupContentsSetId(m_strSourcePath);
  if (m_nContentsSet < 0) return;
  CClipShape shape(m_nContentsSet);
  // The fill covers the whole rectangle, before the shape's own area is drawn in by one unit on
  // each side.
  if (crBack != CLR_NONE) pDC->FillSolidRect(&rc, crBack);
  RECT r = rc;
  ::InflateRect(&r, -1, -1);
  int n = GetContentsItemNumber(m_strSourcePath);
  // In this mode the shape is drawn black on white and the object's own colours are ignored.
  if (nFlags & WXDRAW_INKPAPER) {
    shape.DrawColoured(pDC, n, r, 1, m_nAngle, RGB(0, 0, 0), RGB(255, 255, 255));
    return;
  }
  COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF crOldBack = pDC->SetBkColor(RGB(255, 255, 255));
  shape.DrawColoured(pDC, n, r, 0, m_nAngle, m_logbrush.lbColor, m_crBack);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBack);
}

// Loads the object into the page, runs the sheet and writes the choice back only on OK. The return
// value tells whether OK was pressed.
BOOL CClipartObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  CClipartPage page(2, this);
  page.ExchangeObject(this, TRUE, FALSE);
  sheet.AddPage(&page);
  INT_PTR nResult = sheet.EditObject(this, 6);
  if (nResult == IDOK) page.ExchangeObject(this, FALSE, FALSE);
  return nResult == IDOK;
}

int CClipartObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 2:
    case 14:
    case 16:
    case 18:
    case 27:
    case 33:
      return 0;
    case 3:
      return 1;
    // Hands out a squared copy of the object's rectangle and leaves the object itself alone. The
    // answer is 1 even when no output buffer is given.
    case 5:
      if (pOut != NULL) {
        RECT rc = GetNormalizedRect();
        MakeRectSquare(&rc);
        *(RECT*)pOut = rc;
      }
      return 1;
    case 23:
      return m_strSourcePath.IsEmpty() ? 2 : 0;
    case 31:
      // When query 15 gives something other than 0, the base class answers this code.
      if (QueryInfo(15, 0, NULL) == 0) return 1025;
      break;
  }
  return CImageObj::QueryInfo(nCode, lParam, pOut);
}

// Takes no data from the clipboard or a drop. A null pData clears the entry, after which
// DrawContents shows the placeholder.
BOOL CClipartObj::SetContentFromData(COleDataObject* pData, CLIPFORMAT /*cf*/, int /*nOption*/) {
  if (pData != NULL) return FALSE;
  m_strSourcePath.Empty();
  return TRUE;
}

// Renders the shape on white into a screen-compatible bitmap and offers it as CF_DIB. It returns
// FALSE, with nothing cached, if a step on the way fails.
BOOL CClipartObj::CopyToDataSource(COleDataSource* pSource, int /*nOption*/) {
  if (pSource == NULL) return FALSE;
  RECT rcObj = GetNormalizedRect();
  // The object's size is scaled by 5/19 to get pixels, so a width of 380 gives 100. The division
  // truncates, and a result of 0 is refused.
  int w = (int)((rcObj.right - rcObj.left) * 5 / 19), h = (int)((rcObj.bottom - rcObj.top) * 5 / 19);
  if (w <= 0 || h <= 0) return FALSE;
  CWindowDC screen(NULL);
  CDC dc;
  CBitmap bitmap;
  if (!dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, w, h)) return FALSE;
  CBitmap* pOld = dc.SelectObject(&bitmap);
  {
    CObjDrawContext context;
    context.Select(&dc, this, 0, FALSE);
    RECT rc = {0, 0, w, h};
    DrawShape(&dc, rc, 0, RGB(255, 255, 255));
    context.Restore(&dc);
  }
  // The bitmap is taken out of the DC before conversion, because GDI requires a bitmap to be
  // deselected when its bits are read with GetDIBits.
  dc.SelectObject(pOld);
  DWORD cb = 0;
  BYTE* pDib = BitmapToDib((HBITMAP)bitmap.GetSafeHandle(), &cb);
  // This check also keeps the size calculation below from dropping to zero or wrapping around.
  if (pDib == NULL || cb <= sizeof(BITMAPFILEHEADER)) {
    DibFree(pDib);
    return FALSE;
  }
  HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb - sizeof(BITMAPFILEHEADER));
  if (hGlobal == NULL) {
    DibFree(pDib);
    return FALSE;
  }
  // CF_DIB data begins at the bitmap info header, so the file header in front of it is left out.
  memcpy(::GlobalLock(hGlobal), pDib + sizeof(BITMAPFILEHEADER), cb - sizeof(BITMAPFILEHEADER));
  ::GlobalUnlock(hGlobal);
  DibFree(pDib);
  // The data source takes over the memory handle, so it must not be freed here.
  pSource->CacheGlobalData(CF_DIB, hGlobal);
  return TRUE;
}

int CClipartObj::TakeImageSettings(IMAGE_LEGACY_SETTINGS* /*pSettings*/) { return 1; }
