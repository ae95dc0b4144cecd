/*
 * Turns CSS text into lists of rules and decodes the values those rules hold. Sheet text arrives
 * from linked sheets, STYLE blocks or the built-in headings, and ReadText hands it to the parser
 * through the cursor members. The parser splits each selector list, finds or creates the rule set
 * of each element name and lets it read the declaration block. Rules are kept in the order in
 * which they must be applied, because a later one overrides an earlier one. Values stay as text
 * until a style applies them, and only then go through the length and colour parsers.
 */
#include "editor/html/HtmlStyle.h"

#include <stdlib.h>
#include <string.h>

#include "editor/database/OleField.h"
#include "editor/html/HtmlReader.h"
#include "editor/html/HttpFetch.h"
#include "editor/text/TextEnvironment.h"

namespace {
// Names are in capitals because GetPropertyCode raises the declaration's name before comparing.
// The codes are the case labels of CHtmlStyle::ApplyProperty, so both must change together; a code
// without a case there is stored as a rule but has no effect.
const struct {
  const char* pszName;
  int nCode;
} kProperties[] = {
    {"FONT-WEIGHT", 11},
    {"FONT-SIZE", 12},
    {"FONT-STYLE", 13},
    {"FONT-FAMILY", 14},
    {"FONT-VARIANT", 15},
    {"FONT", 16},
    {"BACKGROUND-COLOR", 21},
    {"BACKGROUND-IMAGE", 22},
    {"BACKGROUND-POSITION", 23},
    {"BACKGROUND-REPEAT", 24},
    {"BACKGROUND-ATTACHMENT", 25},
    {"BACKGROUND", 26},
    {"MARGIN-TOP", 31},
    {"MARGIN-RIGHT", 32},
    {"MARGIN-BOTTOM", 33},
    {"MARGIN-LEFT", 34},
    {"MARGIN", 35},
    {"PADDING-TOP", 41},
    {"PADDING-RIGHT", 42},
    {"PADDING-BOTTOM", 43},
    {"PADDING-LEFT", 44},
    {"PADDING", 45},
    {"BORDER-TOP", 51},
    {"BORDER-RIGHT", 52},
    {"BORDER-BOTTOM", 53},
    {"BORDER-LEFT", 54},
    {"BORDER-TOP-COLOR", 55},
    {"BORDER-RIGHT-COLOR", 56},
    {"BORDER-BOTTOM-COLOR", 57},
    {"BORDER-LEFT-COLOR", 58},
    {"BORDER-COLOR", 59},
    {"BORDER-TOP-STYLE", 60},
    {"BORDER-RIGHT-STYLE", 61},
    {"BORDER-BOTTOM-STYLE", 62},
    {"BORDER-LEFT-STYLE", 63},
    {"BORDER-STYLE", 64},
    {"BORDER-TOP-WIDTH", 65},
    {"BORDER-RIGHT-WIDTH", 66},
    {"BORDER-BOTTOM-WIDTH", 67},
    {"BORDER-LEFT-WIDTH", 68},
    {"BORDER-WIDTH", 69},
    {"BORDER", 70},
    {"LIST-STYLE-TYPE", 81},
    {"LIST-STYLE-IMAGE", 82},
    {"LIST-STYLE-POSITION", 83},
    {"LIST-STYLE", 84},
    {"TEXT-DECORATION", 91},
    {"TEXT-ALIGN", 92},
    {"TEXT-TRANSFORM", 93},
    {"TEXT-INDENT", 94},
    {"LINE-HEIGHT", 101},
    {"COLOR", 102},
    {"WIDTH", 103},
    {"HEIGHT", 104},
    {"FLOAT", 105},
    {"CLEAR", 106},
    {"VERTICAL-ALIGN", 107},
    {"LETTER-SPACING", 108},
    {"WORD-SPACING", 109},
    {"WHITE-SPACE", 110},
    {"DISPLAY", 111},
};

// The position plus one is the unit code, so PT gives 4 and PX gives 8, matching HTML_UNIT_POINTS
// and HTML_UNIT_PIXELS. ApplyFontSize depends on this order in its switch and in its keyword
// table, so an entry cannot be moved or inserted alone.
const char* const kUnits[] = {"MM",     "CM",       "IN",      "PT",       "PC",      "EM",
                              "EX",     "PX",       "%",       "XX-SMALL", "X-SMALL", "SMALL",
                              "MEDIUM", "XX-LARGE", "X-LARGE", "LARGE",    "SMALLER", "LARGER"};
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // A character that is no hex digit counts as 0, so a malformed colour still yields a value.
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- values

double ParseLength(CString strValue, int* pnUnit) {
  strValue.MakeUpper();
  strValue.Trim();
  // A bare zero needs no unit in CSS and is reported as 0 points; another number without a unit
  // falls through to the failure result.
  if (strValue == "0") {
    if (pnUnit) *pnUnit = 4;
    return 0.0;
  }
  for (int i = static_cast<int>(sizeof(kUnits) / sizeof(kUnits[0])) - 1; i >= 0; i--) {
    CString strUnit(kUnits[i]);
    // Units are matched at the end of the value, so "12PT" finds PT and leaves "12" for atof. A
    // value starting with X must match as a whole, otherwise "X-LARGE" would also be taken for
    // LARGE and "XX-SMALL" for SMALL. Keywords leave an empty number and return 0.0, so callers
    // must test the unit and not the number.
    BOOL bMatch = (!strValue.IsEmpty() && strValue[0] == 'X') ? strValue == strUnit
                                                              : strValue.Right(strUnit.GetLength()) == strUnit;
    if (!bMatch) continue;
    if (pnUnit) *pnUnit = i + 1;
    CString strNumber = strValue.Left(strValue.GetLength() - strUnit.GetLength());
    strNumber.Trim();
    return atof(strNumber);
  }
  if (pnUnit) *pnUnit = 0;
  return -1.0;
}

// Accepts #RRGGBB, #RGB, RGB(...) and sixteen names, in capitals or not. Whatever cannot be read
// gives 0, which is also black, so a caller cannot tell the two apart.
COLORREF ParseHtmlColor(CString strValue) {
  strValue.MakeUpper();
  strValue.Trim();
  if (!strValue.IsEmpty() && strValue[0] == '#') {
    if (strValue.GetLength() == 7)
      return RGB(HexDigit(strValue[1]) * 16 + HexDigit(strValue[2]), HexDigit(strValue[3]) * 16 + HexDigit(strValue[4]),
                 HexDigit(strValue[5]) * 16 + HexDigit(strValue[6]));
    // Multiplying by 17 doubles the digit, as F becomes 15 * 17 = 255. "#F80" therefore gives 255,
    // 136, 0.
    if (strValue.GetLength() == 4)
      return RGB(HexDigit(strValue[1]) * 17, HexDigit(strValue[2]) * 17, HexDigit(strValue[3]) * 17);
    return 0;
  }
  if (strValue.Left(3) == "RGB") {
    int nOpen = strValue.Find('('), nClose = strValue.Find(')');
    if (nOpen < 0 || nClose < nOpen) return 0;
    CString strList = strValue.Mid(nOpen + 1, nClose - nOpen - 1);
    CStringArray parts;
    int nStart = 0;
    for (;;) {
      int nComma = strList.Find(',', nStart);
      parts.Add(nComma < 0 ? strList.Mid(nStart) : strList.Mid(nStart, nComma - nStart));
      if (nComma < 0) break;
      nStart = nComma + 1;
    }
    // Blue, green and red, read from the last.
    long c[3] = {0, 0, 0};
    // Counting from the end puts blue in c[0], green in c[1] and red in c[2]. A component that is
    // missing at the front stays 0.
    for (int k = 0; k < 3 && k < parts.GetSize(); k++) {
      CString s = parts[parts.GetSize() - 1 - k];
      s.Trim();
      if (s.Right(1) == "%") {
        long p = strtol(s.Left(s.GetLength() - 1), NULL, 10);
        if (p > 100) p = 100;
        if (p < 0) p = 0;
        // The percentage is limited to 0..100 first, and MulDiv rounds to the nearest value: 50%
        // gives 128.
        c[k] = ::MulDiv(255, p, 100);
      } else {
        // Base 0 lets strtol read hexadecimal with a 0x prefix as well as decimal.
        c[k] = strtol(s, NULL, 0);
      }
    }
    // A COLORREF holds red in its lowest byte. For "rgb(255,128,0)" the sum is 255 + (128 << 8) +
    // 0, or 0x0080FF.
    return static_cast<COLORREF>((c[2] + (c[1] << 8) + (c[0] << 16)) & 0xFFFFFF);
  }
  static const struct {
    const char* pszName;
    COLORREF color;
  } kNames[] = {{"AQUA", RGB(0, 255, 255)},     {"BLACK", RGB(0, 0, 0)},      {"BLUE", RGB(0, 0, 255)},
                {"FUCHSIA", RGB(255, 0, 255)},  {"GRAY", RGB(128, 128, 128)}, {"GREEN", RGB(0, 128, 0)},
                {"LIME", RGB(0, 255, 0)},       {"MAROON", RGB(128, 0, 0)},   {"NAVY", RGB(0, 0, 128)},
                {"OLIVE", RGB(128, 128, 0)},    {"PURPLE", RGB(128, 0, 128)}, {"RED", RGB(255, 0, 0)},
                {"SILVER", RGB(192, 192, 192)}, {"TEAL", RGB(0, 128, 128)},   {"WHITE", RGB(255, 255, 255)},
                {"YELLOW", RGB(255, 255, 0)}};
  for (const auto& n : kNames)
    if (strValue == n.pszName) return n.color;
  return 0;
}

int GetPropertyCode(CString strDeclaration) {
  int nColon = strDeclaration.Find(':');
  CString strName = nColon >= 0 ? strDeclaration.Left(nColon) : strDeclaration;
  strName.MakeUpper();
  for (const auto& p : kProperties)
    if (strName == p.pszName) return p.nCode;
  return 0;
}

// ---------------------------------------------------------------- sheet

CHtmlRuleSet::~CHtmlRuleSet() {
  POSITION pos = m_rules.GetHeadPosition();
  while (pos != NULL) delete m_rules.GetNext(pos);
  m_rules.RemoveAll();
}

// Takes ownership of the rule, which the destructor deletes. With rules plain A, class B, a new
// plain C goes between them, giving A, C, B; without a plain rule it goes to the head. Since
// ApplyRules runs from head to tail, C overrides A, and B still overrides both.
void CHtmlRuleSet::AddRule(CHtmlStyleRule* pRule) {
  if (!pRule->m_strClass.IsEmpty() || !pRule->m_strId.IsEmpty()) {
    m_rules.AddTail(pRule);
    return;
  }
  POSITION posLastPlain = NULL;
  for (POSITION pos = m_rules.GetHeadPosition(); pos != NULL;) {
    POSITION posHere = pos;
    CHtmlStyleRule* p = static_cast<CHtmlStyleRule*>(m_rules.GetNext(pos));
    if (p->m_strClass.IsEmpty() && p->m_strId.IsEmpty()) posLastPlain = posHere;
  }
  if (posLastPlain == NULL)
    m_rules.AddHead(pRule);
  else
    m_rules.InsertAfter(posLastPlain, pRule);
}

// Serves sheet blocks and STYLE attributes alike; the latter pass an empty class and id. Each
// known declaration becomes a rule of its own.
void CHtmlRuleSet::ReadDeclarations(const CString& strBlock, const CString& strClass, const CString& strId) {
  int nStart = 0;
  while (nStart < strBlock.GetLength()) {
    int nEnd = strBlock.Find(';', nStart);
    if (nEnd < 0) nEnd = strBlock.GetLength();
    CString strDecl = strBlock.Mid(nStart, nEnd - nStart);
    nStart = nEnd + 1;
    strDecl.Trim(" \t\r\n");
    int nCode = GetPropertyCode(strDecl);
    // Unknown properties end here, and so does the empty piece between two semicolons.
    if (nCode == 0) continue;
    CHtmlStyleRule* pRule = new CHtmlStyleRule;
    pRule->m_nProperty = nCode;
    pRule->m_strValue = strDecl.Mid(strDecl.Find(':') + 1);
    pRule->m_strValue.Trim(" \t\r\n");
    pRule->m_strClass = strClass;
    pRule->m_strId = strId;
    AddRule(pRule);
  }
}

CHtmlStyleSheet::~CHtmlStyleSheet() {
  POSITION pos = GetHeadPosition();
  while (pos != NULL) delete GetNext(pos);
  RemoveAll();
}

// The text is only borrowed for the call. The pointers into it are cleared afterwards because
// ReadLinkedSheets frees its buffer straight away. Repeated calls add to the rule sets already
// there.
void CHtmlStyleSheet::ReadText(const char* pText, int nLength) {
  if (pText == NULL || nLength <= 0) return;
  m_pText = pText;
  m_nLength = nLength;
  m_pCursor = pText;
  ParseStyleSheetText();
  m_pText = m_pCursor = m_pRuleStart = NULL;
  m_nLength = 0;
}

// Names compare without regard to case, so a sheet's "h1" and a tag's "H1" share one set.
CHtmlRuleSet* CHtmlStyleSheet::FindRuleSet(const CString& strName) const {
  for (POSITION pos = GetHeadPosition(); pos != NULL;) {
    CHtmlRuleSet* p = static_cast<CHtmlRuleSet*>(GetNext(pos));
    if (p->m_strElement.CompareNoCase(strName) == 0) return p;
  }
  return NULL;
}

CHtmlRuleSet* CHtmlStyleSheet::GetRuleSet(const CString& strName) {
  CHtmlRuleSet* p = FindRuleSet(strName);
  if (p == NULL) {
    p = new CHtmlRuleSet;
    p->m_strElement = strName;
    AddTail(p);
  }
  return p;
}

int CHtmlStyleSheet::ParseStyleSheetText() {
  if (m_pText == NULL || m_pCursor == NULL) return 1;
  const UINT nCodePage = GetAppCodePage();
  const char* pEnd = m_pText + m_nLength;
  // Steps over a double-byte character as a whole. In some code pages the second byte can equal
  // '{' or '}', and a step of single bytes would then end the selector or block in the middle of a
  // character. A lead byte at the end of the text or before a NUL counts as one byte.
  auto next = [&](const char* p) {
    if (::IsDBCSLeadByteEx(nCodePage, static_cast<BYTE>(*p)) && p + 1 < pEnd && p[1] != 0) return p + 2;
    return p + 1;
  };
  m_pRuleStart = m_pCursor;
  for (;;) {
    const char* p = m_pCursor;
    while (p < pEnd && *p && *p != '{') p = next(p);
    if (p >= pEnd || *p == 0) break;
    m_strSelector = CString(m_pRuleStart, static_cast<int>(p - m_pRuleStart));
    const char* pBlock = p + 1;
    for (p = pBlock; p < pEnd && *p && *p != '{' && *p != '}';) p = next(p);
    // A '{' or the end before the '}': the sheet ends here.
    if (p >= pEnd || *p != '}') break;
    m_strBlock = CString(pBlock, static_cast<int>(p - pBlock));
    m_strBlock.Trim();
    // The next selector starts right after the closing brace.
    m_pCursor = m_pRuleStart = p + 1;

    int nStart = 0;
    // Each selector in a comma list gets its own copy of the block's rules: "H1, P.note
    // {color:red}" adds a plain rule to H1 and one with class "note" to P.
    for (;;) {
      int nComma = m_strSelector.Find(',', nStart);
      CString strSel = nComma < 0 ? m_strSelector.Mid(nStart) : m_strSelector.Mid(nStart, nComma - nStart);
      strSel.Replace("\r\n", " ");
      strSel.Replace('\t', ' ');
      strSel.Trim();
      // Repeats until no pair of blanks is left, since one pass can leave new pairs behind.
      while (strSel.Replace("  ", " ") > 0) {
      }
      // A selector such as ".note" leaves the element name empty; ApplySheetRules looks up that
      // nameless set for tags with a CLASS or ID.
      CString strElement = strSel, strClass, strId;
      int nDot = strSel.Find('.'), nHash = strSel.Find('#');
      if (nDot >= 0) {
        strElement = strSel.Left(nDot);
        strClass = strSel.Mid(nDot + 1);
      } else if (nHash >= 0) {
        strElement = strSel.Left(nHash);
        strId = strSel.Mid(nHash + 1);
      }
      GetRuleSet(strElement)->ReadDeclarations(m_strBlock, strClass, strId);
      if (nComma < 0) break;
      nStart = nComma + 1;
    }
  }
  return 1;
}

// The headings take the normal parser path. Rules read later for the same heading land behind
// these and override them.
void CHtmlStyleSheet::AddBuiltInRules() {
  static const char* const kHeadings[] = {
      "H1 {font-size:20pt;font-weight:bold;}", "H2 {font-size:16pt;font-weight:bold;}",
      "H3 {font-size:14pt;font-weight:bold;}", "H4 {font-size:12pt;font-weight:bold;}",
      "H5 {font-size:10pt;font-weight:bold;}", "H6 {font-size:8pt;font-weight:bold;}"};
  for (const char* psz : kHeadings) ReadText(psz, static_cast<int>(strlen(psz)));
}

void CHtmlStyleSheet::ReadLinkedSheets(CHtmlReader& reader) {
  reader.Rewind(0);
  while (reader.FindTag("LINK") > 0) {
    CString strTag = reader.GetTagText();
    if (GetHtmlAttribute(strTag, "REL").CompareNoCase("STYLESHEET") != 0 ||
        GetHtmlAttribute(strTag, "TYPE").CompareNoCase("TEXT/CSS") != 0)
      continue;
    CString strUrl = GetHtmlAttribute(strTag, "HREF");
    if (strUrl.IsEmpty()) continue;
    reader.ResolveUrl(strUrl);
    CHttpFetch cache(0);
    CHttpFetch network(1);
    BOOL bFetched = FALSE;
    if (cache.GetLength(strUrl) == 0) {
      // The network request fills the system's cache for the read below.
      network.GetLength(strUrl);
      bFetched = TRUE;
    }
    int nSize = 0;
    BYTE* pBytes = cache.ReadAll(strUrl, &nSize);
    if ((pBytes == NULL || nSize <= 0) && bFetched) {
      // The cache may hold nothing even then (a sheet its server marks as not
      // to be kept, or a system that keeps a body only once it was read):
      // the sheet is read from the network.
      free(pBytes);
      nSize = 0;
      pBytes = network.ReadAll(strUrl, &nSize);
    }
    if (pBytes == NULL || nSize <= 0) {
      free(pBytes);
      continue;
    }
    // A NUL-terminated copy of exactly the bytes read.
    char* pText = static_cast<char*>(AllocZeroed(static_cast<UINT>(nSize) + 1));
    if (pText != NULL) memcpy(pText, pBytes, nSize);
    free(pBytes);
    if (pText == NULL) continue;
    ReadText(pText, nSize);
    free(pText);
  }
  reader.Rewind(0);
}

void CHtmlStyleSheet::ReadStyleBlocks(CHtmlReader& reader) {
  reader.Rewind(0);
  if (reader.FindTag("STYLE") < 0) {
    reader.Rewind(0);
    return;
  }
  reader.Rewind(1);
  while (reader.FindTag("STYLE") > 0) {
    // The block's text starts after the opening tag. The pointer has to be taken now, because the
    // search for the closing tag moves the reader on.
    const char* pStart = reader.GetTagEnd() + 1;
    if (reader.FindTag("/STYLE") < 0) break;  // a block without its end is skipped
    CString strText(pStart, static_cast<int>(reader.GetTagStart() - pStart));
    RemoveCommentMarkers(strText);
    ReadText(strText, strText.GetLength());
  }
  reader.Rewind(0);
}
