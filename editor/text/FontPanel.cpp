/*
 * Holds the application's default text fonts and moves them between the profile, archives, other
 * panels and the import font sheet. Two formats are kept side by side, and m_bIsSBFont together
 * with g_bMultiByteMode decides which one is the current default. Size, effect and lines count as
 * common to both, so SetDefaultFormat writes them to both and GetMultiByteFormat reads them from
 * the single-byte one. Callers reach the panel through GetFontPanel, which creates and loads it on
 * first use and caches the pointer in s_pFontPanel. Changes of face end with a fresh style list.
 */
#include "editor/text/FontPanel.h"

#include <stdlib.h>

#include "editor/text/FontDlg.h"
#include "editor/text/TextEnvironment.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CFontStatus, CObject)
IMPLEMENT_DYNCREATE(CFontPanel, CWxPanel)

namespace {

const char kFont[] = "Font";
const char kSingleByte[] = "Font\\SingleByte";
const char kMultiByte[] = "Font\\MultiByte";
const char kImport[] = "Font\\Import";

// Cached by GetFontPanel and AdoptRegisteredFontPanel; the panel's destructor clears it, so a
// destroyed panel is not handed out again.
CFontPanel* s_pFontPanel = NULL;

INT_PTR RunSheetModal(CWxPropertySheet& sheet, CFontDlg&) { return sheet.DoModal(); }
CFontPanel::PFN_RUN_FONT_SHEET s_pfnRunSheet = RunSheetModal;

int ProfileInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault) {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? (int)pApp->GetProfileInt(lpszSection, lpszKey, nDefault) : nDefault;
}

CString LoadText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// A stored format record, style flags taken from its LOGFONT.
void ReadFormatRecord(CArchive& ar, FONT_FORMAT& ff) {
  BYTE rec[FONT_RECORD_SIZE];
  // A short read throws before ff is touched, so half a record is not applied.
  if (ar.Read(rec, sizeof(rec)) != sizeof(rec)) AfxThrowArchiveException(CArchiveException::endOfFile);
  ff.FromArchiveRecord(rec);
  ff.AddLogFontStyleBits();
}

void WriteFormatRecord(CArchive& ar, const FONT_FORMAT& ff) {
  BYTE rec[FONT_RECORD_SIZE];
  ff.ToArchiveRecord(rec);
  ar.Write(rec, sizeof(rec));
}

}  // namespace

CFontStatus::CFontStatus()
    : m_nStyle(0), m_nSize(0), m_nEffect(FONTEFFECT_PLAIN), m_nStrikeOut(0), m_nUnderline(0), m_crColor(0) {}

void CFontStatus::SetFromFormat(const FONT_FORMAT& ff) {
  m_strFace = ff.lf.lfFaceName;
  // Weights from 500 up count as bold: an italic face of weight 700 gives 1 | 2 = 3, an upright
  // one of weight 400 gives 0.
  m_nStyle = (ff.IsItalic() ? 1 : 0) | (ff.lf.lfWeight >= 500 ? 2 : 0);
  m_nEffect = ff.nEffect;
  m_nUnderline = ff.nUnderline;
  m_nStrikeOut = ff.nStrikeOut;
  m_nSize = ff.nPointSize;
}

CFontPanel::CFontPanel()
    : m_nAutoMode(1),
      m_nMinimumPoint(50),
      m_bAutoSize(TRUE),
      m_bAutoStyle(TRUE),
      m_bAutoFont(TRUE),
      m_bIsSBFont(TRUE),
      m_nDefaultCharSet(DEFAULT_CHARSET),
      m_crTextColor(0) {
  AddFontListUser();
  InitMultiByteMode();
  LearnSystemAnsiCodePage();
  m_nDefaultCharSet = (BYTE)atoi(LoadText(IDS_FONT_DEFAULT_CHARSET));
  GetTextPlatformId();
  m_fmtImport = m_fmtMultiByte;
}

CFontPanel::~CFontPanel() {
  if (s_pFontPanel == this) s_pFontPanel = NULL;
  // Pairs with AddFontListUser in the constructor.
  ReleaseFontListUser();
}

// Swaps the function EditImportFont calls and returns the previous one so that the caller can put
// it back. NULL restores the real modal sheet, so s_pfnRunSheet is callable at all times.
CFontPanel::PFN_RUN_FONT_SHEET CFontPanel::SetFontSheetRunner(PFN_RUN_FONT_SHEET pfn) {
  PFN_RUN_FONT_SHEET pOld = s_pfnRunSheet;
  s_pfnRunSheet = pfn ? pfn : RunSheetModal;
  return pOld;
}

void CFontPanel::EnumInstalledFonts() {
  if (EnumInstalledFontFamilies() == 0) m_bIsSBFont = TRUE;
}

// Fills ff from one section in a fixed order: raw keys first, then the fixed LOGFONT fields, then
// the style bits and Validate, which need the finished LOGFONT. A key missing from the profile
// gets the default passed with it.
void CFontPanel::ReadFontSection(LPCTSTR lpszSection, FONT_FORMAT& ff, BOOL bMultiByte) {
  CWinApp* pApp = AfxGetApp();
  ff.Reset();
  // Without an application (and so without a profile) the defaults hold.
  CString strFace = LoadText(bMultiByte ? IDS_FONT_DEFAULT_MB : IDS_FONT_DEFAULT_SB);
  CString strStyle = LoadText(bMultiByte ? IDS_FONTSTYLE_DEFAULT_MB : IDS_FONTSTYLE_DEFAULT_SB);
  if (pApp != NULL) {
    strFace = pApp->GetProfileString(lpszSection, "FontName", strFace);
    strStyle = pApp->GetProfileString(lpszSection, "FontStyle", strStyle);
  }
  // Copies at most LF_FACESIZE - 1 characters and terminates the name, so a longer profile string
  // is cut.
  lstrcpynA(ff.lf.lfFaceName, strFace, LF_FACESIZE);
  lstrcpynA(ff.szStyle, strStyle, sizeof(ff.szStyle));
  ff.lf.lfCharSet = (BYTE)ProfileInt(lpszSection, "CharSet", bMultiByte ? m_nDefaultCharSet : DEFAULT_CHARSET);
  ff.lf.lfItalic = (BYTE)ProfileInt(lpszSection, "Italic", 0);
  ff.lf.lfWeight = ProfileInt(lpszSection, "Bold", FW_NORMAL);
  // WriteFontSection stores the effect as an index for the two multi-byte mode sections and as the
  // raw value for "Font", so the number read here goes through EffectFromStored.
  ff.nEffect = EffectFromStored(ProfileInt(lpszSection, "Effect", FONTEFFECT_PLAIN), 8);
  ff.nUnderline = ProfileInt(lpszSection, "Underline", 0);
  ff.nStrikeOut = ProfileInt(lpszSection, "Strikeout", 0);
  // Sizes are in tenths of a point, so the default 110 is 11 points.
  ff.SetSize(ProfileInt(lpszSection, "Point", 110));
  ff.lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  ff.lf.lfClipPrecision = 0;
  ff.lf.lfQuality = 0;
  ff.lf.lfWidth = ff.lf.lfEscapement = ff.lf.lfOrientation = 0;
  // Underline and strikeout live in nUnderline and nStrikeOut; the LOGFONT flags stay clear so
  // that GDI does not draw lines of its own.
  ff.lf.lfUnderline = ff.lf.lfStrikeOut = 0;
  ff.lf.lfPitchAndFamily = VARIABLE_PITCH;
  ff.AddLogFontStyleBits();
  ff.Validate();
  // The colour is not a key of the section. It comes from m_crTextColor, which must therefore be
  // loaded before this method runs.
  ff.crColor = m_crTextColor;
  if (ff.nUnderline == -1) ff.nUnderline = 0;
  if (ff.nStrikeOut == -1) ff.nStrikeOut = 0;
}

void CFontPanel::WriteFontSection(LPCTSTR lpszSection, const FONT_FORMAT& ff, BOOL bEffectAsIndex) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileString(lpszSection, "FontName", ff.lf.lfFaceName);
  pApp->WriteProfileString(lpszSection, "FontStyle", ff.szStyle);
  pApp->WriteProfileInt(lpszSection, "CharSet", ff.lf.lfCharSet);
  pApp->WriteProfileInt(lpszSection, "Italic", ff.lf.lfItalic);
  pApp->WriteProfileInt(lpszSection, "Bold", ff.lf.lfWeight);
  pApp->WriteProfileInt(lpszSection, "Effect", bEffectAsIndex ? ff.GetEffectIndex() : ff.nEffect);
  pApp->WriteProfileInt(lpszSection, "Underline", ff.nUnderline);
  pApp->WriteProfileInt(lpszSection, "Strikeout", ff.nStrikeOut);
  pApp->WriteProfileInt(lpszSection, "Point", ff.nPointSize);
}

// Lists the variants of whichever face m_bIsSBFont selects, so it has to run again after that flag
// or a face name changes.
void CFontPanel::RebuildStyleList() {
  const FONT_FORMAT& ff = m_bIsSBFont ? m_fmtSingleByte : m_fmtMultiByte;
  FindFamilyStyles(ff.lf.lfFaceName, m_StyleList, m_nDefaultCharSet);
}

// Loads in dependency order: the font catalogue, the text colour, the formats, and last the style
// list, which needs the final face and m_bIsSBFont.
void CFontPanel::LoadSettings() {
  CWxPanel::LoadSettings();
  EnumInstalledFonts();
  m_crTextColor = (COLORREF)ProfileInt(kFont, "TextColor", 0);
  if (g_bMultiByteMode) {
    // Replaces whatever EnumInstalledFonts left in the flag. With no stored value the multi-byte
    // face is the default.
    m_bIsSBFont = ProfileInt(kFont, "IsSBFont", 0);
    ReadFontSection(kImport, m_fmtImport, TRUE);
    m_nAutoMode = ProfileInt(kImport, "AutoMode", 1);
    m_bAutoFont = ProfileInt(kImport, "AutoFont", 1);
    m_bAutoStyle = ProfileInt(kImport, "AutoStyle", 1);
    m_bAutoSize = ProfileInt(kImport, "AutoSize", 1);
    m_nMinimumPoint = ProfileInt(kImport, "MinimumPoint", 50);
    ReadFontSection(kSingleByte, m_fmtSingleByte, FALSE);
    ReadFontSection(kMultiByte, m_fmtMultiByte, TRUE);
    if (!IsMultiByteCharSet(m_fmtMultiByte) && g_LastMultiByteFace.lf.lfFaceName[0]) {
      // The first installed multi-byte family replaces a single-byte face.
      for (int i = 0; i < GetFontListCount(); ++i) {
        const FONT_FORMAT& entry = *GetFontListEntry(i);
        if (!IsMultiByteCharSet(entry)) continue;
        // The catalogue entry's whole LOGFONT is taken over, so the configured height is saved
        // first and put back. Width 0 lets GDI choose the width that suits that height. Point
        // size, effect and lines are not part of the copy and stay as read.
        const LONG nHeight = m_fmtMultiByte.lf.lfHeight;
        m_fmtMultiByte.lf = entry.lf;
        m_fmtMultiByte.lf.lfHeight = nHeight;
        m_fmtMultiByte.lf.lfWidth = 0;
        memcpy(m_fmtMultiByte.szFullName, entry.szFullName, sizeof(entry.szFullName));
        memcpy(m_fmtMultiByte.szStyle, entry.szStyle, sizeof(entry.szStyle));
        break;
      }
    }
  } else {
    // Outside multi-byte mode one section serves, and the import options keep the values they had.
    ReadFontSection(kFont, m_fmtSingleByte, FALSE);
    m_bIsSBFont = TRUE;
  }
  RebuildStyleList();
}

void CFontPanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  pApp->WriteProfileInt(kFont, "TextColor", (int)m_crTextColor);
  if (g_bMultiByteMode) {
    pApp->WriteProfileInt(kFont, "IsSBFont", m_bIsSBFont);
    WriteFontSection(kSingleByte, m_fmtSingleByte, TRUE);
    WriteFontSection(kMultiByte, m_fmtMultiByte, TRUE);
    // Written key by key instead of through WriteFontSection: effect, underline and strikeout are
    // not stored for the import font, and reading falls back to the defaults where those keys are
    // missing.
    pApp->WriteProfileString(kImport, "FontName", m_fmtImport.lf.lfFaceName);
    pApp->WriteProfileString(kImport, "FontStyle", m_fmtImport.szStyle);
    pApp->WriteProfileInt(kImport, "CharSet", m_fmtImport.lf.lfCharSet);
    pApp->WriteProfileInt(kImport, "Italic", m_fmtImport.lf.lfItalic);
    pApp->WriteProfileInt(kImport, "Bold", m_fmtImport.lf.lfWeight);
    pApp->WriteProfileInt(kImport, "Point", m_fmtImport.nPointSize);
    pApp->WriteProfileInt(kImport, "AutoMode", m_nAutoMode);
    pApp->WriteProfileInt(kImport, "AutoFont", m_bAutoFont);
    pApp->WriteProfileInt(kImport, "AutoSize", m_bAutoSize);
    pApp->WriteProfileInt(kImport, "AutoStyle", m_bAutoStyle);
    pApp->WriteProfileInt(kImport, "MinimumPoint", m_nMinimumPoint);
  } else {
    WriteFontSection(kFont, m_fmtSingleByte, FALSE);
  }
}

// The archive order is the single-byte record, the multi-byte record, then the flag as a DWORD;
// storing and loading must stay in step. The import font and m_crTextColor are not written here.
void CFontPanel::Serialize(CArchive& ar) {
  CWxPanel::Serialize(ar);
  if (ar.IsStoring()) {
    WriteFormatRecord(ar, m_fmtSingleByte);
    WriteFormatRecord(ar, m_fmtMultiByte);
    ar << (DWORD)m_bIsSBFont;
  } else {
    // Loading goes into local copies first. If the archive ends early, the exception leaves both
    // formats and the flag as they were.
    FONT_FORMAT single = m_fmtSingleByte, multi = m_fmtMultiByte;
    DWORD dwIsSB = 0;
    ReadFormatRecord(ar, single);
    ReadFormatRecord(ar, multi);
    ar >> dwIsSB;
    m_fmtSingleByte = single;
    m_fmtMultiByte = multi;
    m_bIsSBFont = (BOOL)dwIsSB;
  }
}

// Another font panel hands over both formats, the flag and the text colour, but not the import
// settings or the style list. A panel of another class has no fonts to give, so just its pen,
// brush and background colours are taken.
CWxPanel* CFontPanel::CopyFrom(CWxPanel* pSource) {
  if (!pSource || pSource == this) return this;
  if (pSource->IsKindOf(RUNTIME_CLASS(CFontPanel))) {
    CFontPanel* pFont = (CFontPanel*)pSource;
    CWxPanel::CopyFrom(pSource);
    m_fmtSingleByte = pFont->m_fmtSingleByte;
    m_fmtMultiByte = pFont->m_fmtMultiByte;
    m_bIsSBFont = pFont->m_bIsSBFont;
    m_crTextColor = pFont->m_crTextColor;
  } else {
    m_logpen.lopnColor = pSource->m_logpen.lopnColor;
    m_logbrush.lbColor = pSource->m_logbrush.lbColor;
    m_crBack = pSource->m_crBack;
  }
  return this;
}

void CFontPanel::Assign(CFontPanel* pSource) {
  if (!pSource || pSource == this) return;
  CopyFrom(pSource);
  m_StyleList.Copy(pSource->m_StyleList);
}

void CFontPanel::GetFontFormat(FONT_FORMAT& ff) {
  if (m_bIsSBFont || !g_bMultiByteMode)
    ff = m_fmtSingleByte;
  else
    GetMultiByteFormat(ff);
  ff.crColor = m_crTextColor;
}

void CFontPanel::GetMultiByteFormat(FONT_FORMAT& ff) {
  ff = g_bMultiByteMode ? m_fmtMultiByte : m_fmtSingleByte;
  ff.nEffect = m_fmtSingleByte.nEffect;
  ff.SetSize(m_fmtSingleByte.nPointSize);
  ff.nUnderline = m_fmtSingleByte.nUnderline;
  ff.nStrikeOut = m_fmtSingleByte.nStrikeOut;
}

// The format replaces the face it belongs to, and its common attributes are copied to the other
// one, which keeps its own face name. A multi-byte format with nPointSize 120 fills m_fmtMultiByte
// and sets m_fmtSingleByte to 120 as well; without that, GetMultiByteFormat and GetPointSize would
// still answer the old size.
void CFontPanel::SetDefaultFormat(const FONT_FORMAT& ff) {
  const BOOL bMulti = g_bMultiByteMode && IsMultiByteCharSet(ff);
  FONT_FORMAT& face = bMulti ? m_fmtMultiByte : m_fmtSingleByte;
  face = ff;
  m_bIsSBFont = !bMulti;
  // Outside multi-byte mode this is the same object as face, and the copies below repeat values it
  // already has.
  FONT_FORMAT& other = g_bMultiByteMode ? (bMulti ? m_fmtSingleByte : m_fmtMultiByte) : m_fmtSingleByte;
  other.crColor = ff.crColor;
  other.nEffect = ff.nEffect;
  other.nUnderline = ff.nUnderline;
  other.nStrikeOut = ff.nStrikeOut;
  other.SetSize(ff.nPointSize);
  other.nStyleFlags = ff.nStyleFlags;
  m_crTextColor = ff.crColor;
  FindFamilyStyles(ff.lf.lfFaceName, m_StyleList, m_nDefaultCharSet);
}

COLORREF CFontPanel::GetColorByKind(int nKind) const { return nKind == 3 ? m_crBack : m_crTextColor; }

INT_PTR CFontPanel::EditImportFont() {
  CWxPropertySheet sheet(IDS_FONT_IMPORT_CAPTION);
  CFontDlg page;
  page.m_bImportMode = TRUE;
  page.SetMultiByteFace(m_fmtMultiByte);
  page.SetSingleByteFace(m_fmtSingleByte);
  page.SetFontFormat(m_fmtImport);
  page.m_bSingleByteFace = m_bIsSBFont;
  // The sheet has no switches for the automatic options; each one travels as the "mixed" bit of
  // its attribute and is read back from the same bit after the sheet closes.
  page.SetMixedFlags((m_bAutoFont ? FONTDLG_MIXED_FACE : 0) | (m_bAutoStyle ? FONTDLG_MIXED_STYLE : 0) |
                     (m_bAutoSize ? FONTDLG_MIXED_SIZE : 0));
  sheet.AddPage(&page);
  INT_PTR nResult = s_pfnRunSheet(sheet, page);
  // Cancel, 0 and the -1 of a sheet that could not be shown leave the import font and its options
  // unchanged.
  if (nResult != IDCANCEL && nResult > 0) {
    page.GetFontFormat(m_fmtImport);
    const int nMixed = page.GetMixedFlags();
    m_bAutoFont = (nMixed & FONTDLG_MIXED_FACE) != 0;
    m_bAutoStyle = (nMixed & FONTDLG_MIXED_STYLE) != 0;
    m_bAutoSize = (nMixed & FONTDLG_MIXED_SIZE) != 0;
  }
  return nResult;
}

// The catalogue is rebuilt before the default faces are validated, and the style list comes last
// because Validate may change the face it is built for.
void CFontPanel::OnFontChange() {
  EnumInstalledFonts();
  m_fmtSingleByte.Validate();
  if (g_bMultiByteMode) m_fmtMultiByte.Validate();
  RebuildStyleList();
}

// Replaces the cached pointer when a font panel is registered. Otherwise it keeps the earlier one,
// so the answer is NULL when there is neither.
CFontPanel* AdoptRegisteredFontPanel() {
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CFontPanel))) s_pFontPanel = (CFontPanel*)p;
  return s_pFontPanel;
}

CFontPanel* GetFontPanel() {
  // The registry is searched just while nothing is cached. A panel registered later becomes
  // current through AdoptRegisteredFontPanel.
  if (!s_pFontPanel && !AdoptRegisteredFontPanel()) {
    CFontPanel* p = new CFontPanel;
    p->LoadSettings();
    AddToPanelList(p);
    s_pFontPanel = p;
  }
  return s_pFontPanel;
}
