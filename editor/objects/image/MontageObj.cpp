/*
 * Draws a face assembled from up to thirteen font characters and keeps its settings: a region, a
 * number for each part, and effects. Settings start from the profile or a layout string, live in
 * the single panel, and are copied into new objects; SetAttributes and GetAttributes then carry
 * them between panel and object. Draw walks the parts in a fixed order, places each region in the
 * object's rectangle, and builds a font scaled to that box. The private fonts must be loaded
 * first, because Draw leaves the face out and EditProperties refuses without them. Archives and
 * old binary records fill the same settings structure.
 */
#include "editor/objects/image/MontageObj.h"

#include <math.h>
#include <stdlib.h>

#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/ui/PrivateFont.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

// The row index is the part index used by the regions, the part numbers, the draw order and the
// profile keys, so rows can't be moved alone. In the sixth column parts 4 and 5, and 6 and 7, name
// each other; the other rows hold -1.
const MONTAGE_PART g_montageParts[MONTAGE_PARTS] = {
    {1070, 1, 191, 1, 54, -1, 0x29}, {1071, 3, 128, 0, 109, -1, 0x2A}, {1072, 3, 33, 0, 86, -1, 0x2A},
    {1073, 2, 33, 0, 65, -1, 0x4E},  {1074, 2, 128, 0, 96, 5, 0x14},   {1075, 4, 128, 0, 96, 4, 0x14},
    {1076, 2, 241, 0, 14, 7, 0x01},  {1077, 4, 241, 0, 14, 6, 0x01},   {1078, 1, 33, 0, 43, -1, 0x44},
    {1079, 4, 33, 0, 72, -1, 0x44},  {1080, 1, 76, 0, 32, -1, 0x4A},   {1081, 2, 103, 0, 20, -1, 0x48},
    {1082, 4, 109, 0, 11, -1, 0x00},
};

// Paint order from back to front: part 1 goes down first and part 12 ends on top. Each index must
// appear exactly once, or a part is lost or painted twice.
const int g_montageDrawOrder[MONTAGE_PARTS] = {1, 6, 7, 0, 10, 2, 11, 3, 8, 9, 4, 5, 12};

namespace {

const char kMontageSection[] = "Objects\\Montage";
// One number per part, used when the profile has no list. The closing zeros leave parts 10 to 12
// undrawn.
const char kDefaultPartNo[] = "30,79,53,43,27,76,1,1,36,15,0,0,0";

CPrivateFont g_montageFonts[4];
// 0 or 1 overrides the real font state in IsMontageFontLoaded.
int g_nMontageFontsForced = -1;  // tests: -1 asks the fonts

// Renumbering of older part numbers (entry n - 1 for old number n).
const BYTE kRenumber0[48] = {1,  3,  8,  9,  2,  7,  6,  5,  21, 22, 23, 24, 4,  10, 11, 12,
                             13, 14, 15, 16, 17, 18, 19, 20, 25, 26, 27, 28, 29, 30, 31, 32,
                             33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
// A zero entry removes the part, since Draw skips numbers below 1. Old number 7 becomes 13, while
// 11 and 12 become 0.
const BYTE kRenumber67[12] = {1, 2, 3, 4, 5, 6, 13, 14, 9, 10, 0, 0};
const BYTE kRenumber12[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
// The other parts keep their numbers up to the table's length.
const int kRenumberLength[MONTAGE_PARTS] = {48, 88, 64, 56, 68, 68, 12, 12, 36, 56, 24, 20, 12};

// The length check must come before the lookups: for parts 0, 6, 7 and 12 the listed length equals
// the size of the table read with n - 1.
int RenumberLegacyPart(int nPart, int n) {
  if (n < 1) return n;
  // A number beyond the part's table keeps its value.
  if (n > kRenumberLength[nPart]) return n;
  if (nPart == 0) return kRenumber0[n - 1];
  if (nPart == 6 || nPart == 7) return kRenumber67[n - 1];
  if (nPart == 12) return kRenumber12[n - 1];
  return n;
}

// Zeroes all nCount slots first, so a short or NULL list leaves the rest at 0. Returns how many
// slots were passed, including those skipped for text that is not a number: "5,x,7" gives 5, 0, 7
// and returns 3.
int ReadIntList(LPCSTR psz, int* pValues, int nCount) {
  for (int i = 0; i < nCount; ++i) pValues[i] = 0;
  int n = 0;
  const char* p = psz;
  while (p != NULL && *p != '\0' && n < nCount) {
    char* pEnd = NULL;
    long v = strtol(p, &pEnd, 10);
    if (pEnd == p) {
      // Skip what is not a number up to the next comma.
      const char* pComma = strchr(p, ',');
      // Without a further comma there is no next slot to move to, so the rest of the text is
      // ignored.
      if (pComma == NULL) break;
      p = pComma + 1;
      ++n;
      continue;
    }
    pValues[n++] = (int)v;
    p = pEnd;
    while (*p == ' ') ++p;
    if (*p == ',') ++p;
  }
  return n;
}

// Rounds halves upward, so 5 / 2 gives 3 and -5 / 2 gives -2. A zero divisor answers 0.
int RoundDiv(int a, int b) { return b == 0 ? 0 : (int)floor((double)a / b + 0.5); }

// Reads a little-endian 16-bit value at any byte offset. The result is unsigned, so callers cast
// it to short where negative values count.
WORD Word(const BYTE* p, int off) { return (WORD)(p[off] | (p[off + 1] << 8)); }

}  // namespace

// ---------------------------------------------------------------------------
// Fonts

BOOL LoadMontageFonts() {
  BOOL bLast = FALSE;
  // Stops at the first font that fails, so TRUE means that all four were loaded. Fonts loaded
  // before a failure are not unloaded here.
  for (int i = 0; i < 4; ++i) {
    CString strName;
    strName.Format("dvfacej%d", i + 1);
    bLast = g_montageFonts[i].Load(strName);
    if (!bLast) break;
  }
  return bLast;
}

BOOL IsMontageFontLoaded() {
  if (g_nMontageFontsForced >= 0) return g_nMontageFontsForced;
  return g_montageFonts[0].IsLoaded();
}

// Once this is called the fonts are no longer asked, because it stores only 0 or 1 and never the
// -1 that asks them.
void SetMontageFontLoaded(BOOL bLoaded) { g_nMontageFontsForced = bLoaded ? 1 : 0; }

// nFont counts from 1, as in the file names built by LoadMontageFonts. A positive nHeight is a
// cell height to GDI, not a character height, and a width of 0 lets GDI choose one.
void MakeMontageFont(LOGFONTA& lf, int nFont, int nHeight, int nWidth, int nAngle) {
  memset(&lf, 0, sizeof(lf));
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  // GDI counts tenths of a degree counterclockwise while nAngle is clockwise in degrees, so 90
  // becomes 2700. The angle should already lie in 0 to 359.
  lf.lfEscapement = lf.lfOrientation = nAngle != 0 ? 3600 - 10 * nAngle : 0;
  lf.lfCharSet = SYMBOL_CHARSET;
  // Windows needs this flag to select an embedded read-only font.
  lf.lfClipPrecision = CLIP_EMBEDDED;
  lf.lfQuality = NONANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  wsprintfA(lf.lfFaceName, "DV Face J%d", nFont);
}

// ---------------------------------------------------------------------------
// Records, layouts and the profile

void InitMontageSettings(MONTAGE_SETTINGS* p) {
  // Part numbers of 0 mean that nothing is drawn until real settings are copied in.
  memset(p, 0, sizeof(*p));
  p->nKind = 1;
}

// The string holds four numbers per part, in the order left, top, right, bottom; part 2 takes
// values 8 to 11. A negative nPart loads every region, otherwise the other regions stay untouched.
// If the string can't be loaded, the regions become empty.
void LoadMontageLayout(MONTAGE_SETTINGS* pSettings, int nFormat, int nPart) {
  CString s;
  s.LoadString(1060 + nFormat);
  int v[MONTAGE_PARTS * 4];
  ReadIntList(s, v, MONTAGE_PARTS * 4);
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    if (nPart >= 0 && nPart != i) continue;
    ::SetRect(&pSettings->rgn[i], v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]);
  }
}

RECT GetMontageDefaultRegion(int nFormat, int nPart) {
  MONTAGE_SETTINGS s;
  InitMontageSettings(&s);
  LoadMontageLayout(&s, nFormat, nPart);
  // The range is tested before indexing; an index outside it gives an empty rectangle.
  return nPart >= 0 && nPart < MONTAGE_PARTS ? s.rgn[nPart] : RECT{0, 0, 0, 0};
}

void ResetMontagePartNumbers(MONTAGE_SETTINGS* p) {
  for (int i = 0; i < MONTAGE_PARTS; ++i) p->nPart[i] = g_montageParts[i].nLowest;
  for (int& e : p->nEffect) e = 0;
}

void ReadMontageProfile(MONTAGE_SETTINGS* p) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  int nFormat = (int)pApp->GetProfileInt(kMontageSection, "Format", p->nFormat);
  // The format selects a layout string by number, so a stored value is held to 0 to 5 before
  // LoadMontageLayout uses it.
  p->nFormat = nFormat < 0 ? 0 : (nFormat > 5 ? 5 : nFormat);
  p->nStyle = (int)pApp->GetProfileInt(kMontageSection, "Style", p->nStyle);
  CString s = pApp->GetProfileString(kMontageSection, "PartNo", kDefaultPartNo);
  ReadIntList(s, p->nPart, MONTAGE_PARTS);
  // The layout has to be loaded before the stored regions are read: a part without its own PartRgn
  // entry keeps the region of the format.
  LoadMontageLayout(p, p->nFormat);
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    CString strKey;
    strKey.Format("PartRgn%d", i);
    CString strRgn = pApp->GetProfileString(kMontageSection, strKey, "");
    if (strRgn.IsEmpty()) continue;
    int v[4];
    ReadIntList(strRgn, v, 4);
    ::SetRect(&p->rgn[i], v[0], v[1], v[2], v[3]);
  }
  s = pApp->GetProfileString(kMontageSection, "Effect", "0,0,0,0");
  ReadIntList(s, p->nEffect, 4);
}

void WriteMontageProfile(const MONTAGE_SETTINGS* p) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kMontageSection, "Format", p->nFormat);
  pApp->WriteProfileInt(kMontageSection, "Style", p->nStyle);
  CString s, t;
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    // The trailing comma does no harm, because ReadIntList stops at the end of the text or when
    // its slots are full.
    t.Format("%d,", p->nPart[i]);
    s += t;
  }
  pApp->WriteProfileString(kMontageSection, "PartNo", s);
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    CString strKey;
    strKey.Format("PartRgn%d", i);
    t.Format("%d,%d,%d,%d", (int)p->rgn[i].left, (int)p->rgn[i].top, (int)p->rgn[i].right, (int)p->rgn[i].bottom);
    pApp->WriteProfileString(kMontageSection, strKey, t);
  }
  s.Empty();
  for (int e : p->nEffect) {
    t.Format("%d,", e);
    s += t;
  }
  pApp->WriteProfileString(kMontageSection, "Effect", s);
}

// Expects 140 little-endian bytes: 13 regions of four signed words at 0, part numbers at 104,
// format at 130, style at 132 and four effect bytes at 136. A shorter record returns FALSE and
// leaves the settings unchanged.
BOOL ReadMontageLegacy(MONTAGE_SETTINGS* p, const BYTE* pData, UINT nLength, int nVersion) {
  if (pData == NULL || nLength < 140) return FALSE;
  for (int i = 0; i < MONTAGE_PARTS; ++i) {
    const int off = 8 * i;
    ::SetRect(&p->rgn[i], (short)Word(pData, off), (short)Word(pData, off + 2), (short)Word(pData, off + 4),
              (short)Word(pData, off + 6));
    p->nPart[i] = (short)Word(pData, 104 + 2 * i);
  }
  p->nFormat = Word(pData, 130);
  p->nKind = p->nStyle = Word(pData, 132);
  for (int i = 0; i < 4; ++i) p->nEffect[i] = pData[136 + i];
  // Records below version 49 get no stored style or effects, and their part numbers are
  // renumbered.
  if (nVersion < 49) {
    p->nStyle = 0;
    for (int& e : p->nEffect) e = 0;
    // The tens digit of part 11 turns into an effect: 18 gives 1 and 20 gives 2. This must follow
    // the loop that clears the effects.
    if (p->nPart[11] >= 18) p->nEffect[2] = p->nPart[11] / 10;
    for (int i = 0; i < MONTAGE_PARTS; ++i) p->nPart[i] = RenumberLegacyPart(i, p->nPart[i]);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Geometry

void GetMontagePartPlacement(const RECT& rgn, const RECT& R, int nAngle, SIZE* pBox, POINT* pOrigin) {
  // Turns the region about the centre of the face square and then maps it into R. The box is
  // returned in the character's own upright frame, and the origin is the middle of its top edge,
  // which suits the TA_TOP and TA_CENTER alignment set in Draw.
  const int c = MONTAGE_FACE / 2;
  int nTurn = ((nAngle % 360) + 360) % 360;
  POINT a = {rgn.left - c, rgn.top - c}, b = {rgn.right - c, rgn.bottom - c};
  auto turn = [nTurn](POINT p) {
    // Clockwise on the screen, as the characters turn with the escapement.
    switch (nTurn) {
      case 90:
        return POINT{-p.y, p.x};
      case 180:
        return POINT{-p.x, -p.y};
      case 270:
        return POINT{p.y, -p.x};
      default:
        return p;
    }
  };
  a = turn(a);
  b = turn(b);
  // Turning exchanges the corners, so left, top, right and bottom are sorted again before mapping.
  RECT r = {std::min(a.x, b.x) + c, std::min(a.y, b.y) + c, std::max(a.x, b.x) + c, std::max(a.y, b.y) + c};
  RECT face = {0, 0, MONTAGE_FACE, MONTAGE_FACE};
  MapRectBetween(&R, &face, &r);
  // Nearest quarter turn: 44 gives 0, 45 gives 1, and 315 comes back to 0 through the modulo.
  int q = (nTurn + 45) / 90 % 4;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (q == 0 || q == 2) {
    pBox->cx = w;
    pBox->cy = h;
    pOrigin->x = (r.left + r.right) / 2;
    pOrigin->y = q == 0 ? r.top : r.bottom;
  } else {
    // On its side, the character's width runs down the screen, so the sides are exchanged. Its top
    // edge faces right after a 90 degree turn and left after 270.
    pBox->cx = h;
    pBox->cy = w;
    pOrigin->x = q == 1 ? r.right : r.left;
    pOrigin->y = (r.top + r.bottom) / 2;
  }
}

RECT MapMontageRegionToCanvas(const RECT& rgn, const RECT& rcCanvas) {
  RECT face = {0, 0, MONTAGE_FACE, MONTAGE_FACE};
  RECT r = rgn;
  MapRectBetween(&rcCanvas, &face, &r);
  return r;
}

// Inverse of MapMontageRegionToCanvas, made by exchanging the first two rectangles.
RECT MapCanvasToMontageRegion(const RECT& rc, const RECT& rcCanvas) {
  RECT face = {0, 0, MONTAGE_FACE, MONTAGE_FACE};
  RECT r = rc;
  MapRectBetween(&face, &rcCanvas, &r);
  return r;
}

// Compares sizes only; position plays no part. Mixed changes without a command of their own, such
// as narrower at the same height, fall back to 36310, the answer for an unchanged size.
UINT GetMontageSizeCommand(const RECT& rgn, const RECT& rcDefault) {
  int dw = (rgn.right - rgn.left) - (rcDefault.right - rcDefault.left);
  int dh = (rgn.bottom - rgn.top) - (rcDefault.bottom - rcDefault.top);
  if (dw == 0 && dh == 0) return 36310;
  if (dw > 0 && dh > 0) return 36311;
  if (dw < 0 && dh < 0) return 36312;
  if (dw > 0 && dh == 0) return 36313;
  if (dw == 0 && dh > 0) return 36314;
  return 36310;
}

// ---------------------------------------------------------------------------
// CMontagePanel

IMPLEMENT_SERIAL(CMontagePanel, CWxPanel, 1)

CMontagePanel::CMontagePanel() { InitMontageSettings(&m_settings); }

namespace {

// The panel and the object share this layout, so any change affects both streams, and the storing
// and loading halves must keep the same order and widths.
void ArchiveSettings(CArchive& ar, MONTAGE_SETTINGS& s) {
  if (ar.IsStoring()) {
    ar << (WORD)0 << (WORD)s.nKind << (WORD)s.nFormat << (WORD)s.nStyle;
    for (const RECT& r : s.rgn) ar << (INT32)r.left << (INT32)r.top << (INT32)r.right << (INT32)r.bottom;
    for (int n : s.nPart) ar << (WORD)n;
    for (int e : s.nEffect) ar << (BYTE)e;
    return;
  }
  WORD w;
  // The first word is the filler written as 0; the second read overwrites it with the kind.
  ar >> w >> w;
  s.nKind = w;
  ar >> w;
  s.nFormat = w;
  ar >> w;
  s.nStyle = w;
  for (RECT& r : s.rgn) {
    INT32 v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    ::SetRect(&r, v[0], v[1], v[2], v[3]);
  }
  for (int& n : s.nPart) {
    ar >> w;
    // The cast through short brings back negative numbers: a stored -1 arrives as 0xFFFF.
    n = (short)w;
  }
  for (int& e : s.nEffect) {
    BYTE b;
    ar >> b;
    e = b;
  }
}

}  // namespace

void CMontagePanel::Serialize(CArchive& ar) { ArchiveSettings(ar, m_settings); }

void CMontagePanel::SaveSettings() { WriteMontageProfile(&m_settings); }

void CMontagePanel::LoadSettings() {
  CWxPanel::LoadSettings();
  ReadMontageProfile(&m_settings);
}

// Creates the panel on first need and fills it from the profile before listing it, so later calls
// find it with its current settings.
CMontagePanel* CMontagePanel::Get() {
  CMontagePanel* pPanel = (CMontagePanel*)FindPanel(RUNTIME_CLASS(CMontagePanel));
  if (pPanel == NULL) {
    pPanel = new CMontagePanel;
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}

// ---------------------------------------------------------------------------
// CMontageObj

IMPLEMENT_SERIAL(CMontageObj, CWxObj, 0)

CMontageObj::CMontageObj() {
  InitMontageSettings(&m_settings);
  // Takes over the panel's current settings, which can create the panel. The defaults are set
  // first so that the members are defined even if no montage panel answers.
  SetAttributes((DWORD)-1);
}

CMontageObj::CMontageObj(const RECT& rect) : CWxObj(rect) {
  InitMontageSettings(&m_settings);
  SetAttributes((DWORD)-1);
}

void CMontageObj::CopyFrom(const CMontageObj& src) {
  if (&src == this) return;
  CWxObj::CopyFrom(src);
  m_settings = src.m_settings;
}

void CMontageObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  ArchiveSettings(ar, m_settings);
}

void CMontageObj::GetTypeName(CString& strName) { strName.LoadString(IDS_MONTAGEOBJ_TYPENAME); }

CWxPanel* CMontageObj::GetPanel() { return CMontagePanel::Get(); }

DWORD CMontageObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x2F; }

// The settings are copied for any mask when the source is a montage object. The base class is left
// out only when the top bit is set and the mask isn't all ones.
BOOL CMontageObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) CWxObj::CopyAttributes(pSource, dwMask);
  const CMontageObj* p = DYNAMIC_DOWNCAST(CMontageObj, const_cast<CWxObj*>(pSource));
  if (p != NULL && p != this) m_settings = p->m_settings;
  return TRUE;
}

// Carries settings from panel to object. The top bit alone means only the montage settings, all
// ones means those and the base attributes, and other masks go to the base class. Without pPanel
// the object's own panel is used.
BOOL CMontageObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  BOOL bResult = dwMask != 0x80000000 ? CWxObj::SetAttributes(dwMask, lReserved, pPanel) : FALSE;
  CMontagePanel* pMontage = DYNAMIC_DOWNCAST(CMontagePanel, pPanel != NULL ? pPanel : GetPanel());
  if ((dwMask == 0x80000000 || dwMask == (DWORD)-1) && pMontage != NULL) {
    m_settings = pMontage->m_settings;
    return TRUE;
  }
  return bResult;
}

// The opposite direction of SetAttributes, with the same mask rules: the object's settings
// overwrite the panel's.
BOOL CMontageObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  BOOL bResult = dwMask != 0x80000000 ? CWxObj::GetAttributes(dwMask, nColorTarget, pPanel) : FALSE;
  CMontagePanel* pMontage = DYNAMIC_DOWNCAST(CMontagePanel, pPanel != NULL ? pPanel : GetPanel());
  if ((dwMask == 0x80000000 || dwMask == (DWORD)-1) && pMontage != NULL) {
    pMontage->m_settings = m_settings;
    return TRUE;
  }
  return bResult;
}

CWxObj* CMontageObj::Clone() {
  CMontageObj* p = new CMontageObj;
  // The constructor has already taken the panel's settings; this replaces them with those of the
  // copied object.
  p->CopyFrom(*this);
  return p;
}

// For code 5, pOut must point to a RECT, which receives the squared bounds; NULL is accepted and
// still answers 1. Code 23 answers 2 under the same condition that makes Draw show the
// placeholder. Unhandled codes go to the base class.
int CMontageObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 1:
      return IsMontageFontLoaded();
    case 5:
      if (pOut != NULL) {
        RECT rc = GetNormalizedRect();
        MakeRectSquare(&rc);
        *(RECT*)pOut = rc;
      }
      return 1;
    case 22:
      return 85;
    case 23:
      if (m_bMerged && m_pField != NULL) return 2;
      break;
    case 26:
      return 1;
    case 31:
      return 1025;
  }
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

UINT CMontageObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  BYTE rec[140];
  UINT nRead = 0;
  TRY { nRead = pFile->Read(rec, sizeof(rec)); }
  CATCH_ALL(e) {
    e->Delete();
    // A read error is turned into a length of 0, which ReadMontageLegacy rejects, so failures and
    // short records both end in a return of 0. Success returns the bytes of header and record
    // together.
    nRead = 0;
  }
  END_CATCH_ALL
  if (!ReadMontageLegacy(&m_settings, rec, nRead, nVersion)) return 0;
  return nHeader + 140;
}

namespace {

// One character at the origin, clipped to the rectangle.
void DrawChar(CDC* pDC, POINT pt, const RECT& rcClip, int ch) {
  char c = (char)(BYTE)ch;
  ::ExtTextOutA(pDC->m_hDC, pt.x, pt.y, ETO_CLIPPED, &rcClip, &c, 1, NULL);
}

// The part's font rescaled so that the character's ascent fills the box
// height and its advance the box width. Answers the font (the caller
// deletes it) and the ABC widths in it.
HFONT CreatePartFont(CDC* pDC, const MONTAGE_PART& part, int ch, SIZE box, int nAngle, ABC* pAbc) {
  // Works in two passes: a trial font is measured, then its height and width are scaled by what
  // was found. The box must be in the same units as the device context.
  LOGFONTA lf;
  MakeMontageFont(lf, part.nFont, box.cy, 0, nAngle);
  HFONT hFirst = ::CreateFontIndirectA(&lf);
  HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hFirst);
  TEXTMETRICA tm = {};
  ::GetTextMetricsA(pDC->m_hDC, &tm);
  ABC abc = {};
  if (!::GetCharABCWidthsA(pDC->m_hDC, (UINT)ch, (UINT)ch, &abc)) memset(&abc, 0, sizeof(abc));
  // abcB is unsigned, so it is cast to keep the sum signed; the side widths A and C can be
  // negative.
  int nAdvance = abc.abcA + (int)abc.abcB + abc.abcC;
  // With a box height of 100, a cell height of 100 and an ascent of 80, the new height is 125,
  // whose ascent is about 100. If the measurement fails, the box height is used.
  lf.lfHeight = tm.tmAscent > 0 ? RoundDiv(box.cy * tm.tmHeight, tm.tmAscent) : box.cy;
  // lfWidth is an average character width, so the advance is scaled through it: box width 60,
  // average 40 and advance 80 give 30.
  lf.lfWidth = nAdvance > 0 ? RoundDiv(box.cx * tm.tmAveCharWidth, nAdvance) : 0;
  ::SelectObject(pDC->m_hDC, hOld);
  ::DeleteObject(hFirst);
  HFONT hFont = ::CreateFontIndirectA(&lf);
  hOld = ::SelectObject(pDC->m_hDC, hFont);
  if (pAbc != NULL && !::GetCharABCWidthsA(pDC->m_hDC, (UINT)ch, (UINT)ch, pAbc)) memset(pAbc, 0, sizeof(ABC));
  ::SelectObject(pDC->m_hDC, hOld);
  return hFont;
}

}  // namespace

void CMontageObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  if (m_bMerged && m_pField != NULL) {
    DrawPlaceholder(pDC, IDB_SYMBOL_PLACEHOLDER);
    CWxObj::Draw(pDC, nFlags);
    return;
  }
  const COLORREF K = GetDrawColor(2, pDC, nFlags);
  RECT R = GetNormalizedRect();
  if (!::IsRectEmpty(&R) && IsMontageFontLoaded()) {
    const int nSaved = pDC->SaveDC();
    // The rectangle must be converted while the old mapping is still active. An axis may run the
    // other way in device units, hence the swaps.
    pDC->LPtoDP(&R);
    if (R.left > R.right) std::swap(R.left, R.right);
    if (R.top > R.bottom) std::swap(R.top, R.bottom);
    // From here one logical unit is one pixel. The origins are reset as well, because changing the
    // map mode leaves them as they were.
    pDC->SetMapMode(MM_TEXT);
    ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
    ::SetViewportOrgEx(pDC->m_hDC, 0, 0, NULL);
    // The object's drawing context gives the fill characters its background
    // colour, the parts that keep the colour in the context its brush colour,
    // and its raster operation.
    CObjDrawContext ctx;
    ctx.Select(pDC, this, nFlags, FALSE);
    pDC->SetTextAlign(TA_TOP | TA_CENTER);
    pDC->SetBkMode(TRANSPARENT);
    const int nAngle = ((m_nAngle % 360) + 360) % 360;
    for (int p : g_montageDrawOrder) {
      const int n = m_settings.nPart[p];
      if (n <= 0) continue;
      const MONTAGE_PART& part = g_montageParts[p];
      SIZE box;
      POINT org;
      GetMontagePartPlacement(m_settings.rgn[p], R, nAngle, &box, &org);
      if (box.cx <= 2 || box.cy <= 2) continue;
      // Part numbers count from 1: first glyph 33 and number 5 give character 37. The mask keeps
      // the code within one byte.
      const int ch = (part.nFirstGlyph + n - 1) & 0xFF;
      ABC abc;
      HFONT hFont = CreatePartFont(pDC, part, ch, box, nAngle, &abc);
      HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hFont);
      if (part.nFlags & MONTAGE_CENTRED) {
        // TA_CENTER centres the advance, not the ink. Half the difference of the side widths
        // corrects this: A = 2 and C = 8 give 3, a move to the right when unturned. Part 1 stays
        // put if the shift exceeds 2 pixels.
        const int d = (abc.abcC - abc.abcA) / 2;
        if (!(p == 1 && abs(d) > 2)) {
          if (nAngle % 180 >= 45)
            org.y -= d;
          else
            org.x += d;
        }
      }
      COLORREF crOld = pDC->GetTextColor();
      if (!(part.nFlags & MONTAGE_KEEPCOLOR)) pDC->SetTextColor(K);
      if (part.nFlags & MONTAGE_FILL) {
        // Fill characters are painted in the background colour before the outline, so they hide
        // the parts already drawn behind it.
        COLORREF crPrev = pDC->SetTextColor(pDC->GetBkColor());
        if (p == 0) {
          DrawChar(pDC, org, R, 0x7D);
          if (m_settings.nEffect[1] != 0) {
            COLORREF crBack = pDC->SetTextColor(K);
            DrawChar(pDC, org, R, 0x7E);
            pDC->SetTextColor(crBack);
          }
        }
        // The additions step backwards modulo 256: 193 means 63 lower, so 191 becomes 128, and 242
        // means 14 lower.
        DrawChar(pDC, org, R, (ch + (p == 0 ? 193 : 242)) & 0xFF);
        pDC->SetTextColor(crPrev);
        // Comes after the fill, which would otherwise cover it, and before the outline.
        if (p == 0 && m_settings.nEffect[2] != 0) DrawChar(pDC, org, R, m_settings.nEffect[2] + 118);
      }
      DrawChar(pDC, org, R, ch);
      if (!(part.nFlags & MONTAGE_KEEPCOLOR)) pDC->SetTextColor(crOld);
      ::SelectObject(pDC->m_hDC, hOld);
      ::DeleteObject(hFont);
    }
    // The context's selections are undone before RestoreDC brings back the mapping and the other
    // saved state.
    ctx.Restore(pDC);
    pDC->RestoreDC(nSaved);
  }
  CWxObj::Draw(pDC, nFlags);
}

// Draws a single part unturned and without fill characters, in the text colour already set in pDC.
// Numbers or part indexes out of range draw nothing.
void CMontageObj::DrawPart(CDC* pDC, int nPart, int nNumber, const RECT& rc) {
  if (nNumber <= 0 || nPart < 0 || nPart >= MONTAGE_PARTS) return;
  const MONTAGE_PART& part = g_montageParts[nPart];
  const int H = rc.bottom - rc.top;
  const int ch = (part.nFirstGlyph + nNumber - 1) & 0xFF;
  // Parts 3 and 11 get a box three times as wide as high: H = 50 gives 36 by 108, because H / 4 is
  // cut to 12 first. The width is then limited to the rectangle.
  SIZE box = {rc.right - rc.left, nPart == 0 ? H - 3 : ((nPart == 3 || nPart == 11) ? H / 4 * 3 : H)};
  if (nPart == 3 || nPart == 11) box.cx = H / 4 * 9;
  if (box.cx > rc.right - rc.left) box.cx = rc.right - rc.left;
  HFONT hFont = CreatePartFont(pDC, part, ch, box, 0, NULL);
  HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hFont);
  UINT nOldAlign = pDC->SetTextAlign(TA_TOP | TA_CENTER);
  int nOldBk = pDC->SetBkMode(TRANSPARENT);
  POINT org = {(rc.left + rc.right) / 2, rc.top + (nPart == 0 ? 2 : 0)};
  DrawChar(pDC, org, rc, ch);
  pDC->SetBkMode(nOldBk);
  pDC->SetTextAlign(nOldAlign);
  ::SelectObject(pDC->m_hDC, hOld);
  ::DeleteObject(hFont);
  if (nPart == 1) {
    // The middle of the back hair is covered so that the hair alone shows.
    const int W = (rc.right - rc.left) / 3;
    // For a rectangle of 90 by 80 at the origin, W is 30 and O is 20, 10, 70, 70. The block covers
    // 30 to 60 below y = 70, and the ellipse then reaches down to 75.
    RECT O = {rc.left + W * 2 / 3, rc.top + H / 8, rc.right - W * 2 / 3, rc.bottom - H / 8};
    CBrush brush(pDC->GetBkColor());
    CPen nullPen(PS_NULL, 0, RGB(0, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&nullPen);
    // With a null pen GDI draws the rectangle one pixel smaller, so the bottom is extended by 1.
    pDC->Rectangle(rc.left + W, O.bottom, rc.right - W, rc.bottom + 1);
    O.bottom += (rc.bottom - O.bottom) / 2;
    CPen pen(PS_SOLID, 1, pDC->GetTextColor());
    pDC->SelectObject(&pen);
    pDC->Ellipse(&O);
    // The original pen and brush go back before the local objects are destroyed, since GDI objects
    // must not be deleted while selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
}

BOOL CMontageObj::EditProperties() {
  if (!IsMontageFontLoaded()) return FALSE;
  CMontageDlg page;
  return EditWithOwnPage(this, page, page.m_obj);
}
