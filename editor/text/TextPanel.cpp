/*
 * Holds the values new text objects start from and moves them between memory, the application
 * profile and an archive. GetTextPanel makes the panel on first use and loads it, so profile
 * values replace those the constructor set. Saving writes more keys than loading reads back,
 * because some settings return to fixed values at each load. The forbidden line-start and line-end
 * characters sit in global arrays outside the panel, and the functions at the end turn them into
 * code-page text and back for the profile.
 */
#include "editor/text/TextPanel.h"

#include <string.h>

#include "editor/text/ProhibitChars.h"
#include "editor/text/TextEnvironment.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CTextStatus, CObject)
IMPLEMENT_SERIAL(CTextPanel, CFontPanel, 1)

namespace {

const char kTextSection[] = "Objects\\Text";

// Without an application (and so without a profile) the defaults hold.
int TextProfileInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault) {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? (int)pApp->GetProfileInt(lpszSection, lpszKey, nDefault) : nDefault;
}

// A missing key gives an empty string, which LoadSettings takes as the sign to use the resource
// text instead.
CString TextProfileString(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? pApp->GetProfileString(lpszSection, lpszKey, NULL) : CString();
}

CString TextDefOptionSection(int n) {
  CString s;
  s.Format("%s\\DefOption%d", kTextSection, n);
  return s;
}

}  // namespace

CTextStatus::CTextStatus()
    : m_nHAlign(0), m_nVAlign(0), m_nFrameKind(0), m_nCharPitch(0), m_nLinePitch(0), m_bVertical(0), m_bValid(0) {
  memset(&m_Options, 0, sizeof(m_Options));
}

// The numbering marker is one bitmap for the whole program: the first panel
// made loads it and deletes it when it goes.
HBITMAP CTextPanel::s_hNumberMarker = NULL;
const CTextPanel* CTextPanel::s_pMarkerOwner = NULL;

CTextPanel::CTextPanel()
    : m_nFrameKind(3), m_bVertical(FALSE), m_nHAlign(3), m_nVAlign(0), m_nCharPitch(0), m_nLinePitch(0) {
  GetFixedDefOptions(m_DefOptions);
  memset(&m_Options, 0, sizeof(m_Options));
  m_Options.m_bFontAspect = m_DefOptions[3].m_bFontAspect;
  if (s_pMarkerOwner == NULL) {
    s_hNumberMarker = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_NUMBER_MARKER));
    s_pMarkerOwner = this;
  }
}

// A panel that did not load the bitmap leaves it alone. Once the owner goes, GetNumberMarker gives
// null, even with other panels alive, until another panel is constructed.
CTextPanel::~CTextPanel() {
  if (s_pMarkerOwner != this) return;
  if (s_hNumberMarker != NULL) ::DeleteObject(s_hNumberMarker);
  s_hNumberMarker = NULL;
  s_pMarkerOwner = NULL;
}

// Each row follows the field order of TEXT_DEFOPTION, so row 1 means Text Shrink 0 and the other
// three words 1. The caller must supply room for five sets; the size comes from kFixed because
// sets is only a pointer here.
void CTextPanel::GetFixedDefOptions(TEXT_DEFOPTION sets[5]) {
  static const TEXT_DEFOPTION kFixed[5] = {{1, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}};
  memcpy(sets, kFixed, sizeof(kFixed));
}

TEXT_OPTIONS CTextPanel::GetDefOption(int n) const { return OptionsOfSet(m_DefOptions, n); }

TEXT_OPTIONS CTextPanel::OptionsOfSet(const TEXT_DEFOPTION sets[5], int n) {
  TEXT_OPTIONS o;
  memset(&o, 0, sizeof(o));
  // A kind outside 0 to 4 is treated as kind 3, which keeps the index inside the array.
  if (n < 0 || n > 4) n = 3;
  const TEXT_DEFOPTION& set = sets[n];
  o.m_bTextShrink = set.m_bTextShrink;
  o.m_bAutoLF = set.m_bAutoLF;
  o.m_bFontAspect = set.m_bFontAspect;
  // Adjust Frame is derived, not stored in a set: kind 0 gets it only with Text Shrink off. The
  // fixed set 0 has Text Shrink 1 and so gives 0; a profile that holds 0 there gives 1.
  o.m_bAdjustFrame = n == 0 && set.m_bTextShrink == 0;
  o.m_bAvoidImages = set.m_bAvoidImage;
  return o;
}

void CTextPanel::LoadSettings() {
  CFontPanel::LoadSettings();
  m_nHAlign = TextProfileInt(kTextSection, "Horizontal Alignment", 3);
  m_nVAlign = TextProfileInt(kTextSection, "Vertical Alignment", 0);
  // The writing direction of new objects is written but never read back.
  m_bVertical = FALSE;
  memset(&m_Options, 0, sizeof(m_Options));
  m_Options.m_bAvoidImages = TextProfileInt(kTextSection, "Avoid Images", 0);
  m_Options.m_bFontAspect = TextProfileInt(kTextSection, "Aspect Normal", 0);
  m_Options.m_bAdjustFrame = TextProfileInt(kTextSection, "Adjust Frame", 0);
  m_nFrameKind = 3;
  m_nLinePitch = TextProfileInt(kTextSection, "Line Pitch", 0);
  m_nCharPitch = TextProfileInt(kTextSection, "Char Pitch", 0);
  // The arrays are shared by the whole process, so they are filled only while empty, and a later
  // load does not overwrite sets already in use. A set saved as empty text comes back as the
  // resource's characters.
  if (g_TopProhibitChars.GetSize() == 0) {
    CString s = TextProfileString(kTextSection, "Top Prohibition");
    if (s.IsEmpty()) s = LoadCodePageString(IDS_TEXT_TOP_PROHIBITION);
    ProhibitCharsFromText(g_TopProhibitChars, s);
  }
  if (g_EndProhibitChars.GetSize() == 0) {
    CString s = TextProfileString(kTextSection, "End Prohibition");
    if (s.IsEmpty()) s = LoadCodePageString(IDS_TEXT_END_PROHIBITION);
    ProhibitCharsFromText(g_EndProhibitChars, s);
  }
  m_logpen.lopnStyle = TextProfileInt(kTextSection, "PenStyle", 5);
  // One key fills both halves of the width, and its default is the width the member already holds
  // in x.
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = TextProfileInt(kTextSection, "PenWidth", (int)m_logpen.lopnWidth.x);
  m_logpen.lopnColor = GetProfileColor(kTextSection, "PenColor", m_logpen.lopnColor);
  m_logbrush.lbStyle = TextProfileInt(kTextSection, "BrushStyle", 1);
  m_logbrush.lbColor = GetProfileColor(kTextSection, "BrushColor", m_logbrush.lbColor);
  m_logbrush.lbHatch = TextProfileInt(kTextSection, "BrushHatch", 0);
  m_crBack = GetProfileColor(kTextSection, "BkColor", 0xFFFFFF);
  m_nRop = TextProfileInt(kTextSection, "ROPMode", 9);
  // Only the keys that a set does not fix are read.
  GetFixedDefOptions(m_DefOptions);
  // Sets 2 and 4 are not read at all, although SaveSettings writes them: of the twenty words
  // stored, the five below come back and the rest keep their fixed values.
  const CString s0 = TextDefOptionSection(0), s1 = TextDefOptionSection(1), s3 = TextDefOptionSection(3);
  m_DefOptions[0].m_bTextShrink = TextProfileInt(s0, "Text Shrink", 1);
  m_DefOptions[0].m_bAutoLF = TextProfileInt(s0, "AutoLF", 0);
  m_DefOptions[0].m_bFontAspect = TextProfileInt(s0, "Font Aspect", 1);
  m_DefOptions[1].m_bAvoidImage = TextProfileInt(s1, "Avoid Image", 1);
  m_DefOptions[3].m_bFontAspect = TextProfileInt(s3, "Font Aspect", 0);
  // The option words read above stay the user's; Text Shrink and AutoLF
  // are not stored and stay 0 with kind 3.
}

void CTextPanel::SaveSettings() {
  CFontPanel::SaveSettings();
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kTextSection, "Horizontal Alignment", m_nHAlign);
  pApp->WriteProfileInt(kTextSection, "Vertical Alignment", m_nVAlign);
  pApp->WriteProfileInt(kTextSection, "Orientation", m_bVertical);
  pApp->WriteProfileInt(kTextSection, "Avoid Images", m_Options.m_bAvoidImages);
  pApp->WriteProfileInt(kTextSection, "Aspect Normal", m_Options.m_bFontAspect);
  pApp->WriteProfileInt(kTextSection, "Adjust Frame", m_Options.m_bAdjustFrame);
  pApp->WriteProfileInt(kTextSection, "Line Pitch", m_nLinePitch);
  pApp->WriteProfileInt(kTextSection, "Char Pitch", m_nCharPitch);
  pApp->WriteProfileString(kTextSection, "Top Prohibition", ProhibitCharsToText(g_TopProhibitChars));
  pApp->WriteProfileString(kTextSection, "End Prohibition", ProhibitCharsToText(g_EndProhibitChars));
  pApp->WriteProfileInt(kTextSection, "PenStyle", (int)m_logpen.lopnStyle);
  pApp->WriteProfileInt(kTextSection, "PenWidth", (int)m_logpen.lopnWidth.x);
  WriteProfileColor(kTextSection, "PenColor", m_logpen.lopnColor);
  pApp->WriteProfileInt(kTextSection, "BrushStyle", (int)m_logbrush.lbStyle);
  WriteProfileColor(kTextSection, "BrushColor", m_logbrush.lbColor);
  pApp->WriteProfileInt(kTextSection, "BrushHatch", (int)m_logbrush.lbHatch);
  WriteProfileColor(kTextSection, "BkColor", m_crBack);
  pApp->WriteProfileInt(kTextSection, "ROPMode", m_nRop);
  for (int n = 0; n < 5; ++n) {
    const CString s = TextDefOptionSection(n);
    pApp->WriteProfileInt(s, "Text Shrink", m_DefOptions[n].m_bTextShrink);
    pApp->WriteProfileInt(s, "AutoLF", m_DefOptions[n].m_bAutoLF);
    pApp->WriteProfileInt(s, "Font Aspect", m_DefOptions[n].m_bFontAspect);
    pApp->WriteProfileInt(s, "Avoid Image", m_DefOptions[n].m_bAvoidImage);
  }
}

// Loading must take the words in the order they were stored: line pitch, character pitch,
// direction, horizontal and vertical alignment. Negative values survive the unsigned form: -5 is
// stored as 0xFFFFFFFB and cast back to -5. The option words, default sets and forbidden
// characters are not archived here.
void CTextPanel::Serialize(CArchive& ar) {
  CFontPanel::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (DWORD)m_nLinePitch << (DWORD)m_nCharPitch << (DWORD)m_bVertical << (DWORD)m_nHAlign << (DWORD)m_nVAlign
       << (DWORD)0;
  } else {
    // The sixth word is a stored zero; it is read and dropped so that the archive stands at the
    // next item.
    DWORD w[6];
    for (DWORD& d : w) ar >> d;
    m_nLinePitch = (INT32)w[0];
    m_nCharPitch = (INT32)w[1];
    m_bVertical = (BOOL)w[2];
    m_nHAlign = (INT32)w[3];
    m_nVAlign = (INT32)w[4];
  }
}

CWxPanel* CTextPanel::CopyFrom(CWxPanel* pSource) { return CFontPanel::CopyFrom(pSource); }

CTextPanel* GetTextPanel() {
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CTextPanel))) return (CTextPanel*)p;
  CTextPanel* p = new CTextPanel;
  p->LoadSettings();
  AddToPanelList(p);
  return p;
}

// The elements are code-page codes despite their WCHAR type. 0x8141 becomes the bytes 0x81 and
// 0x41, while 0x29 stays one byte.
CString ProhibitCharsToText(const CArray<WCHAR, WCHAR>& chars) {
  CString s;
  for (INT_PTR i = 0; i < chars.GetSize(); ++i) {
    const WORD c = (WORD)chars[i];
    if (c > 255) s += (char)(c >> 8);
    s += (char)(c & 0xFF);
  }
  return s;
}

void ProhibitCharsFromText(CArray<WCHAR, WCHAR>& chars, LPCSTR lpsz) {
  CWordArray codes;
  StringToCharArray(codes, lpsz);
  chars.RemoveAll();
  for (INT_PTR i = 0; i < codes.GetSize(); ++i) chars.Add((WCHAR)codes[i]);
}

CString LoadCodePageString(UINT nID) {
  WCHAR wsz[256];
  const int n = ::LoadStringW(AfxGetResourceHandle(), nID, wsz, 256);
  const UINT nCodePage = GetAppCodePage();
  CString s;
  for (int i = 0; i < n; ++i) {
    char buf[8];
    BOOL bDefault = FALSE;
    const int nBytes = ::WideCharToMultiByte(nCodePage, WC_NO_BEST_FIT_CHARS, &wsz[i], 1, buf, sizeof(buf), NULL,
                                             nCodePage == CP_UTF8 ? NULL : &bDefault);
    // With best-fit mapping off, a character lacking an exact match turns into the default
    // character and sets bDefault. Dropping it keeps a substitute such as '?' out of the result.
    if (nBytes <= 0 || bDefault) continue;
    s += CString(buf, nBytes);
  }
  return s;
}
