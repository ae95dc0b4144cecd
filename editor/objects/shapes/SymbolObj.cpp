/*
 * Draws a single symbol-font character so that its ink fills the object's rectangle at the
 * object's angle, and lets the user choose it on a property page. EditProperties hands the font
 * name and code to the page, runs the sheet and on OK takes them back; a first choice also
 * reshapes the rectangle. Draw and FitRectToGlyph both start from MakeBaseFont and measure through
 * GetGlyphABC, so a change to either helper affects both. On the page the font name decides which
 * codes the grid holds, so the font list is filled before the grid.
 */
#include "editor/objects/shapes/SymbolObj.h"

#include <string.h>

#include "editor/objects/base/WxObjProperty.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_SERIAL(CSymbolObj, CWxObj, 0)

namespace {

const WORD kSymbolVersion = 120;

// Brings an angle of either sign into 0 to 359: -90 % 360 is -90 in C++, and adding 360 gives 270.
int NormalAngle(int nAngle) { return ((nAngle % 360) + 360) % 360; }

}  // namespace

// Measures in MM_TEXT, where the selected font's height counts as pixels, so the widths come out
// in the units of lfHeight whatever mapping the caller uses; RestoreDC brings that mapping back.
// GDI_ERROR leaves the zeros and skips the fallback.
BOOL GetGlyphABC(CDC* pDC, UINT nCode, ABC& abc) {
  memset(&abc, 0, sizeof(abc));
  if (pDC == NULL) return FALSE;
  const int nSaved = pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  GLYPHMETRICS gm;
  memset(&gm, 0, sizeof(gm));
  // FIXED lists the fraction first, so this matrix is 1 across and -1 down; the flip leaves the
  // horizontal values used below alone.
  const MAT2 mat = {{0, 1}, {0, 0}, {0, 0}, {0, -1}};
  const DWORD dw = ::GetGlyphOutlineA(pDC->GetSafeHdc(), nCode, GGO_METRICS, &gm, 0, NULL, &mat);
  BOOL bOk = FALSE;
  if (dw != GDI_ERROR && dw != 0 && gm.gmCellIncX != 0 && gm.gmBlackBoxX != 0) {
    abc.abcA = gm.gmptGlyphOrigin.x;
    abc.abcB = gm.gmBlackBoxX;
    // The three widths add up to the advance: advance 20, origin 2 and box 15 leave c = 3.
    abc.abcC = gm.gmCellIncX - abc.abcA - (int)abc.abcB;
    bOk = TRUE;
  } else if (dw != GDI_ERROR) {
    bOk = ::GetCharABCWidthsA(pDC->GetSafeHdc(), nCode, nCode, &abc);
    if (!bOk) memset(&abc, 0, sizeof(abc));
  }
  pDC->RestoreDC(nSaved);
  return bOk;
}

CSymbolObj::CSymbolObj() : m_nCode(0) {}

CSymbolObj::CSymbolObj(const RECT& rect) : CWxObj(rect), m_nCode(0) {}

CSymbolObj::~CSymbolObj() {}

void CSymbolObj::CopyFrom(const CSymbolObj& src) {
  if (&src == this) return;
  m_strFontName = src.m_strFontName;
  m_nCode = src.m_nCode;
  CWxObj::CopyFrom(src);
}

CWxObj* CSymbolObj::Clone() {
  CSymbolObj* p = new CSymbolObj;
  p->CopyFrom(*this);
  return p;
}

void CSymbolObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The 4 is the byte length of the zero DWORD after it. Loading skips by that length, so data
    // appended here must raise it.
    ar << kSymbolVersion << (DWORD)m_nCode << m_strFontName << (DWORD)4 << (DWORD)0;
    return;
  }
  WORD wVersion = 0;
  DWORD dwCode = 0;
  CString strFont;
  ar >> wVersion >> dwCode >> strFont;
  if (wVersion >= 120) {
    DWORD n = 0;
    ar >> n;
    // The extension is skipped; a length past the data ends the load.
    BYTE buf[256];
    while (n > 0) {
      // A length of 600 is read as 256, 256 and 88 bytes.
      const UINT nPart = n < sizeof(buf) ? (UINT)n : (UINT)sizeof(buf);
      if (ar.Read(buf, nPart) != nPart) AfxThrowArchiveException(CArchiveException::endOfFile);
      n -= nPart;
    }
  }
  // Assigned after the last read, so an archive exception leaves the previous code and font name
  // in place.
  m_nCode = (int)dwCode;
  m_strFontName = strFont;
}

void CSymbolObj::GetTypeName(CString& strName) { strName.LoadString(IDS_SYMBOLOBJ_TYPENAME); }

DWORD CSymbolObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x29; }

// A negative lfHeight sets the character height without internal leading, so the cell can be
// taller than the rectangle; Draw corrects for that. At 90 and 270 degrees the baseline runs
// vertically and the rectangle's width takes the place of its height.
void CSymbolObj::MakeBaseFont(LOGFONTA& lf) const {
  memset(&lf, 0, sizeof(lf));
  RECT rc = GetNormalizedRect();
  const int nAngle = NormalAngle(m_nAngle);
  const int nExtent = (nAngle == 90 || nAngle == 270) ? rc.right - rc.left : rc.bottom - rc.top;
  lf.lfHeight = -nExtent;
  lf.lfCharSet = SYMBOL_CHARSET;
  lstrcpynA(lf.lfFaceName, m_strFontName, LF_FACESIZE);
}

// Works through three fonts: the first gives the natural proportions, the second is stretched to
// the rectangle, the third is the second one turned.
void CSymbolObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  if (m_bMerged && m_pField != NULL) {
    DrawPlaceholder(pDC, IDB_SYMBOL_PLACEHOLDER);
    CWxObj::Draw(pDC, nFlags);
    return;
  }
  const RECT rc = GetNormalizedRect();
  const int nAngle = NormalAngle(m_nAngle);
  const BOOL bTurned = nAngle == 90 || nAngle == 270;
  const int nOldBk = pDC->SetBkMode(TRANSPARENT);
  char szText[2] = {(char)(BYTE)(m_nCode & 0xFF), 0};

  LOGFONTA lf;
  MakeBaseFont(lf);
  CFont font1;
  font1.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font1);
  ABC abc;
  GetGlyphABC(pDC, (UINT)(BYTE)szText[0], abc);
  TEXTMETRICA tm;
  memset(&tm, 0, sizeof(tm));
  ::GetTextMetricsA(pDC->GetSafeHdc(), &tm);
  // The box width and tmHeight are divisors below, so neither may be 0.
  int b = (int)abc.abcB < 2 ? 1 : (int)abc.abcB;
  if (tm.tmHeight == 0) tm.tmHeight = 1;
  SIZE vp = {1, 1};
  ::GetViewportExtEx(pDC->GetSafeHdc(), &vp);
  const int vx = vp.cx != 0 ? vp.cx : 1, vy = vp.cy != 0 ? vp.cy : 1;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // Font 2: the cell fills the rectangle across the baseline, the black box
  // along it.
  const int nHeight1 = -lf.lfHeight;
  if (!bTurned) {
    // With height 1000 and a cell of 1250 the new height is 800, which brings the cell back to
    // 1000. With equal viewport extents, width 600, average width 500 and box 400 give lfWidth
    // 750, which widens the box to 600.
    lf.lfHeight = -MulDiv(nHeight1, nHeight1, tm.tmHeight);
    lf.lfWidth = MulDiv(MulDiv(w, tm.tmAveCharWidth, b), vx, vy);
  } else {
    lf.lfWidth = MulDiv(h, tm.tmAveCharWidth, b);
    lf.lfHeight = -MulDiv(MulDiv(w, nHeight1, tm.tmHeight), vx, vy);
  }
  CFont font2;
  font2.CreateFontIndirect(&lf);
  pDC->SelectObject(&font2);
  // Measured again after stretching but before turning, so a is still the bearing along the
  // baseline.
  GetGlyphABC(pDC, (UINT)(BYTE)szText[0], abc);
  // GDI counts tenths of a degree counterclockwise, the object clockwise: 90 becomes 2700. The
  // modulo turns 3600 back into 0.
  lf.lfEscapement = lf.lfOrientation = (3600 - nAngle * 10) % 3600;
  if (nFlags & 0x20) lf.lfQuality = NONANTIALIASED_QUALITY;
  CFont font3;
  font3.CreateFontIndirect(&lf);
  pDC->SelectObject(&font3);
  int a = abc.abcA;
  if (vx != vy && bTurned) a = MulDiv(vx, a, vy);
  POINT pt;
  // The text origin is the cell's top left corner, which turns with the text to another corner of
  // the rectangle. Moving it back by the bearing puts the ink on the edge: left 100 and a = 30
  // start at 70.
  switch (nAngle) {
    case 90:
      pt = {rc.right, rc.top - a};
      break;
    case 180:
      pt = {rc.right + a, rc.bottom};
      break;
    case 270:
      pt = {rc.left, rc.bottom + a};
      break;
    default:
      pt = {rc.left - a, rc.top};
      break;
  }
  const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const COLORREF crOld = pDC->SetTextColor(GetDrawColor(1, pDC, nFlags));
  pDC->TextOut(pt.x, pt.y, szText, 1);
  pDC->SetTextAlign(nOldAlign);
  pDC->SetTextColor(crOld);
  // The local fonts must be out of the device context before their destructors delete them.
  pDC->SelectObject(pOld);
  pDC->SetBkMode(nOldBk);
  CWxObj::Draw(pDC, nFlags);
}

// Keeps the edge where the baseline starts and moves the opposite one: the left edge stays at 0
// degrees, the top at 90, the right at 180, the bottom at 270.
void CSymbolObj::FitRectToGlyph() {
  CDC dc;
  if (!dc.CreateCompatibleDC(NULL)) return;
  dc.SetMapMode(MM_TEXT);
  LOGFONTA lf;
  MakeBaseFont(lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = dc.SelectObject(&font);
  ABC abc;
  GetGlyphABC(&dc, (UINT)(m_nCode & 0xFF), abc);
  TEXTMETRICA tm;
  memset(&tm, 0, sizeof(tm));
  ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
  dc.SelectObject(pOld);
  const int b = (int)abc.abcB;
  switch (NormalAngle(m_nAngle)) {
    case 90:
      m_rect.bottom = m_rect.top + b;
      break;
    case 180:
      m_rect.left = m_rect.right - b;
      break;
    case 270:
      m_rect.top = m_rect.bottom - b;
      break;
    default:
      // Height 1000, box 500 and cell 1250 give width 400, the unstretched width once Draw has
      // scaled the cell to the height.
      if (tm.tmHeight != 0) m_rect.right = m_rect.left + MulDiv(m_rect.bottom - m_rect.top, b, tm.tmHeight);
      break;
  }
}

void CSymbolObj::ExchangeWithDialog(CSymbolDlg* pPage, BOOL bToObject) {
  if (pPage == NULL) return;
  if (bToObject) {
    const int nOld = m_nCode;
    m_nCode = pPage->m_nCode;
    m_strFontName = pPage->m_strFontName;
    // Runs after both members are set, because it measures with them. Later choices keep the
    // rectangle, and the new glyph is stretched into it.
    if (nOld == 0) FitRectToGlyph();
  } else if (m_pDocument != NULL) {
    pPage->m_nCode = m_nCode;
    pPage->m_strFontName = m_strFontName;
  } else
    pPage->LoadSettings();
}

BOOL CSymbolObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  CSymbolDlg page;
  ExchangeWithDialog(&page, FALSE);
  sheet.AddPage(&page);
  if (sheet.EditObject(this, 14) != IDOK) return FALSE;
  // The exchange may change the rectangle, so the object is invalidated both before and after it.
  Invalidate(NULL);
  ExchangeWithDialog(&page, TRUE);
  Invalidate(NULL);
  return TRUE;
}

// ---- The picker ----

IMPLEMENT_DYNCREATE(CSymbolDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CSymbolDlg, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_SYMBOL_FONT, OnFontSelChange)
ON_CONTROL(LISTWND_SELCHANGE, IDC_SYMBOL_GRID, OnGlyphSelChange)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CSymbolDlg::CSymbolDlg() : CPropertyPageHelp(IDD_SYMBOL_PAGE), m_strFontName(SYMBOL_DEFAULT_FONT), m_nCode(0) {}

// The current members serve as defaults, so a missing entry leaves its member unchanged.
void CSymbolDlg::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  m_strFontName = pApp->GetProfileString("Objects\\Symbol", "FontName", m_strFontName);
  m_nCode = (int)pApp->GetProfileInt("Objects\\Symbol", "Code", m_nCode);
}

void CSymbolDlg::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileString("Objects\\Symbol", "FontName", m_strFontName);
  pApp->WriteProfileInt("Objects\\Symbol", "Code", m_nCode);
}

namespace {

// Lists TrueType symbol fonts, without the vertical variants marked by '@' and without names
// starting with "DV Face". The exact search prevents duplicates; returning 1 continues the
// enumeration.
int CALLBACK EnumSymbolFontProc(const LOGFONTA* plf, const TEXTMETRICA*, DWORD nType, LPARAM lParam) {
  if (plf->lfFaceName[0] != '@' && (nType & TRUETYPE_FONTTYPE) && plf->lfCharSet == SYMBOL_CHARSET &&
      strncmp(plf->lfFaceName, "DV Face", 7) != 0) {
    CComboBox* pCombo = (CComboBox*)lParam;
    if (pCombo->FindStringExact(-1, plf->lfFaceName) < 0) pCombo->AddString(plf->lfFaceName);
  }
  return 1;
}

// Compares just the 11 characters of the family name, so any number after it matches.
BOOL IsOwnFont(LPCSTR pszFont) { return strncmp(pszFont, "RE Zezivuzo", 11) == 0; }

}  // namespace

// 167 is 94 codes from 33 to 126 plus 73 from 161 to 233; 223 covers 33 to 255.
int CSymbolDlg::GetGlyphCount(LPCSTR pszFont) { return IsOwnFont(pszFont) ? 167 : 223; }

// In the program's own font item 93 is code 126 and item 94 jumps to 161.
int CSymbolDlg::CodeOfItem(LPCSTR pszFont, int i) { return IsOwnFont(pszFont) && i > 93 ? i + 67 : i + 33; }

// Reverses CodeOfItem: 161 in the own font gives item 94. Codes below 33 give item 0, and results
// past the end give the last item.
int CSymbolDlg::ItemOfCode(LPCSTR pszFont, int nCode) {
  int n = IsOwnFont(pszFont) && nCode > 160 ? nCode - 67 : (nCode - 33 > 0 ? nCode - 33 : 0);
  const int nLast = GetGlyphCount(pszFont) - 1;
  return n > nLast ? nLast : n;
}

void CSymbolDlg::FillFontCombo() {
  m_fontCombo.ResetContent();
  CClientDC dc(NULL);
  ::EnumFontFamiliesA(dc.GetSafeHdc(), NULL, (FONTENUMPROCA)EnumSymbolFontProc, (LPARAM)&m_fontCombo);
  const int n = m_fontCombo.FindString(-1, m_strFontName);
  if (n >= 0)
    m_fontCombo.SetCurSel(n);
  else {
    // The stored font is not installed, so the first listed one replaces it; with an empty list
    // the name stays.
    if (m_fontCombo.GetCount() > 0) m_fontCombo.GetLBText(0, m_strFontName);
    m_fontCombo.SetCurSel(0);
  }
}

void CSymbolDlg::FillGlyphGrid() {
  const int nCount = GetGlyphCount(m_strFontName);
  m_grid.SetItemCount(nCount, 5, 5, TRUE);
  for (int i = 0; i < nCount; ++i) m_grid.SetItemData(i, (DWORD_PTR)CodeOfItem(m_strFontName, i));
  // Code 0 means nothing chosen; taking the first item's code lets OK return a real character.
  if (m_nCode == 0) m_nCode = CodeOfItem(m_strFontName, 0);
  m_grid.SetCurSel(ItemOfCode(m_strFontName, m_nCode));
  m_grid.Invalidate();
}

BOOL CSymbolDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  m_fontCombo.SubclassDlgItem(IDC_SYMBOL_FONT, this);
  FillFontCombo();
  CWnd* pPlace = GetDlgItem(IDC_SYMBOL_GRID);
  if (pPlace != NULL) {
    CRect rc;
    pPlace->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The position is read before the placeholder goes; the grid then takes over its place and its
    // control ID, which the message map and OnDrawItem rely on.
    pPlace->DestroyWindow();
    m_grid.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rc, this, IDC_SYMBOL_GRID);
  }
  FillGlyphGrid();
  return TRUE;
}

void CSymbolDlg::OnFontSelChange() {
  const int n = m_fontCombo.GetCurSel();
  if (n >= 0) m_fontCombo.GetLBText(n, m_strFontName);
  FillGlyphGrid();
}

void CSymbolDlg::OnGlyphSelChange() {
  const int n = m_grid.GetCurSel();
  // The item data holds the character code, not the item index.
  if (n >= 0) m_nCode = (int)m_grid.GetItemData(n);
}

void CSymbolDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl != IDC_SYMBOL_GRID) {
    CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
    return;
  }
  m_grid.DrawItemBackground(lpDIS);
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  LOGFONTA lf;
  memset(&lf, 0, sizeof(lf));
  // A positive height sets the whole cell, leading included, so the glyph's cell fits the item's
  // height.
  lf.lfHeight = rc.Height();
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfClipPrecision = 128;
  lf.lfPitchAndFamily = 2;
  lstrcpynA(lf.lfFaceName, m_strFontName, 32);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  const int nOldBk = pDC->SetBkMode(TRANSPARENT);
  const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
  const char ch = (char)(BYTE)lpDIS->itemData;
  pDC->ExtTextOut(rc.CenterPoint().x, rc.top, ETO_CLIPPED, &rc, &ch, 1, NULL);
  pDC->SetTextAlign(nOldAlign);
  pDC->SetBkMode(nOldBk);
  pDC->SelectObject(pOld);
}
