// The style record: pushing and popping as tags open and close, and how
// sheet rules, presentational tags and STYLE attributes change it.
#include <stdlib.h>

#include "editor/html/HtmlReader.h"
#include "editor/html/HtmlStyle.h"

namespace {
// Sizes for steps 1 to 7 in tenths, on the halved scale: step 3 is 55, or 5.5, the same as the
// constructor's default. Entry 0 is never read because SetSizeFromStep limits the step first.
const int kSizeTable[8] = {0, 35, 45, 55, 65, 75, 85, 95};
// Factors for XX-SMALL up to XX-LARGE, rising by 1.2 each time, to be multiplied by the base step.
// MEDIUM with base step 3 gives 3 * 1.7 = 5.1.
const double kKeywordFactors[] = {0.9837962962962965, 1.1805555555555556, 1.4166666666666667, 1.7, 2.04, 2.448,
                                  2.9375999999999998};

// Refuses empty text and signs, so atoi is used only on plain numbers.
BOOL IsDigits(const CString& s) {
  if (s.IsEmpty()) return FALSE;
  for (int i = 0; i < s.GetLength(); i++)
    if (s[i] < '0' || s[i] > '9') return FALSE;
  return TRUE;
}
}  // namespace

CHtmlStyle::CHtmlStyle()
    : m_color(0),
      m_nBaseSizeStep(3),
      m_nSizeStep(3),
      m_dFontSize(5.5),
      m_nFontSizeUnit(HTML_UNIT_POINTS),
      m_bEm(0),
      m_bStrong(0),
      m_bB(0),
      m_bCite(0),
      m_bDfn(0),
      m_bI(0),
      m_bU(0),
      m_bS(0),
      m_bA(0),
      m_bVar(0),
      m_bKbd(0),
      m_bAddress(0),
      m_bTh(0),
      m_nTextDecoration(0),
      m_nTextAlign(0),
      m_bPreformatted(0) {}

// The copy starts with an empty list of saved styles, so the snapshots PushStyle makes do not nest
// the whole stack in each other.
CHtmlStyle::CHtmlStyle(const CHtmlStyle& other) : CHtmlStyle() { CopyFrom(other); }

CHtmlStyle::~CHtmlStyle() { DeleteSaved(); }

// Assignment leaves this object's own saved styles in place.
CHtmlStyle& CHtmlStyle::operator=(const CHtmlStyle& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CHtmlStyle::DeleteSaved() {
  POSITION pos = m_savedStyles.GetHeadPosition();
  while (pos != NULL) delete m_savedStyles.GetNext(pos);
  m_savedStyles.RemoveAll();
}

// PushStyle and PopStyles both rely on this list of fields. A new field left out here would get
// its default in the snapshot but keep its changed value after a pop.
void CHtmlStyle::CopyFrom(const CHtmlStyle& o) {
  m_strFontFamily = o.m_strFontFamily;
  m_color = o.m_color;
  m_nBaseSizeStep = o.m_nBaseSizeStep;
  m_nSizeStep = o.m_nSizeStep;
  m_dFontSize = o.m_dFontSize;
  m_nFontSizeUnit = o.m_nFontSizeUnit;
  m_bEm = o.m_bEm;
  m_bStrong = o.m_bStrong;
  m_bB = o.m_bB;
  m_bCite = o.m_bCite;
  m_bDfn = o.m_bDfn;
  m_bI = o.m_bI;
  m_bU = o.m_bU;
  m_bS = o.m_bS;
  m_bA = o.m_bA;
  m_bVar = o.m_bVar;
  m_bKbd = o.m_bKbd;
  m_bAddress = o.m_bAddress;
  m_bTh = o.m_bTh;
  m_nTextDecoration = o.m_nTextDecoration;
  m_nTextAlign = o.m_nTextAlign;
  m_bPreformatted = o.m_bPreformatted;
}

// Each tag has its own flag, so clearing m_bB with "font-weight:normal" does not undo the bold of
// STRONG, KBD or TH. Decoration 4 is BLINK, shown as bold just as the BLINK tag is.
BOOL CHtmlStyle::IsBold() const { return m_bStrong || m_bB || m_bKbd || m_bTh || m_nTextDecoration == 4; }
BOOL CHtmlStyle::IsItalic() const { return m_bEm || m_bCite || m_bDfn || m_bI || m_bVar || m_bAddress; }
// m_bA is set only for an A with an HREF, so a mere named anchor is not underlined.
BOOL CHtmlStyle::IsUnderline() const { return m_bA || m_bU || m_nTextDecoration == 1; }
BOOL CHtmlStyle::IsStrike() const { return m_bS || m_nTextDecoration == 2; }

double CHtmlStyle::GetFontSize(int* pnUnit) const {
  if (pnUnit) *pnUnit = m_nFontSizeUnit;
  return m_dFontSize;
}

// Counts families from 1. For "Verdana, Arial", 1 gives Verdana, 2 gives Arial and 3 gives an
// empty string, which tells a caller that the list has ended.
CString CHtmlStyle::GetFontFamily(int n) const {
  int nStart = 0;
  for (int i = 1; i < n; i++) {
    int nComma = m_strFontFamily.Find(',', nStart);
    if (nComma < 0) return CString();
    nStart = nComma + 1;
  }
  int nComma = m_strFontFamily.Find(',', nStart);
  CString s = nComma < 0 ? m_strFontFamily.Mid(nStart) : m_strFontFamily.Mid(nStart, nComma - nStart);
  s.Trim();
  StripQuoteChar(s, '"');
  // The second trim removes blanks that stood inside the quotes.
  s.Trim();
  return s;
}

void CHtmlStyle::SetSizeFromStep() {
  int nStep = m_nSizeStep < 1 ? 1 : (m_nSizeStep > 7 ? 7 : m_nSizeStep);
  m_dFontSize = kSizeTable[nStep] * 0.1;
  m_nFontSizeUnit = HTML_UNIT_POINTS;
}

void CHtmlStyle::ApplyFontSize(const CString& strValue) {
  int nUnit = 0;
  double v = ParseLength(strValue, &nUnit);
  if (nUnit == 0) return;  // no valid unit: unchanged
  double dSize = m_dFontSize;
  int nResultUnit = HTML_UNIT_POINTS;
  switch (nUnit) {
    case 1:
      dSize = v * 2.83;
      break;
    case 2:
      dSize = v * 28.3;
      break;
    case 3:
      dSize = v * 72;
      break;
    case 4:
      dSize = v * 0.5;
      break;
    case 5:
      dSize = v * 12;
      break;
    case 6:
      dSize = v * m_dFontSize;
      nResultUnit = m_nFontSizeUnit;
      break;
    case 7:
      dSize = v * m_dFontSize * 0.5;
      nResultUnit = m_nFontSizeUnit;
      break;
    case 8:
      dSize = v * 0.5;
      nResultUnit = HTML_UNIT_PIXELS;
      break;
    case 9:
      dSize = v * m_dFontSize * 0.01;
      nResultUnit = m_nFontSizeUnit;
      break;
    case 17:
      // SMALLER is 1 / 1.44, the exact reverse of LARGER below.
      dSize = m_dFontSize * 0.6944444444444445;
      nResultUnit = m_nFontSizeUnit;
      break;
    case 18:
      dSize = m_dFontSize * 1.44;
      nResultUnit = m_nFontSizeUnit;
      break;
    default:
      // XX-SMALL (10) .. XX-LARGE: their list order is XX-SMALL, X-SMALL,
      // SMALL, MEDIUM, XX-LARGE, X-LARGE, LARGE; the factors rise.
      {
        // Maps the order of kUnits to the rising factors. XX-LARGE has unit 14, so index 4 picks
        // factor 6; LARGE has unit 16, so index 6 picks factor 4.
        static const int kFactorOf[] = {0, 1, 2, 3, 6, 5, 4};
        dSize = m_nBaseSizeStep * kKeywordFactors[kFactorOf[nUnit - 10]];
      }
      break;
  }
  m_dFontSize = dSize;
  m_nFontSizeUnit = nResultUnit == HTML_UNIT_PIXELS ? HTML_UNIT_PIXELS : HTML_UNIT_POINTS;
}

// The shorthand first resets family, size, weight and slant, then lets each word set its part, so
// whatever is not named does not survive from before.
void CHtmlStyle::ApplyFontShorthand(const CString& strValue) {
  m_strFontFamily.Empty();
  ApplyFontSize("MEDIUM");
  m_bB = m_bI = 0;
  CString strUpper = strValue;
  strUpper.MakeUpper();
  for (int n = 1;; n++) {
    CString w = GetNthWord(strUpper, n);
    if (w.IsEmpty()) break;
    if (w == "ITALIC" || w == "OBLIQUE") {
      ApplyProperty(13, w);
    } else if (w == "SMALL-CAPS") {
    } else if (w == "BOLD" || w == "BOLDER" || w == "LIGHTER" || (IsDigits(w) && atoi(w) >= 100 && atoi(w) <= 900)) {
      ApplyProperty(11, w);
    } else {
      // A size may carry a line height, as in "12pt/14pt"; only the part before the slash counts.
      // The unit decides whether the word is a size, and any other word replaces the family.
      CString strSize = w.Find('/') >= 0 ? w.Left(w.Find('/')) : w;
      int nUnit = 0;
      ParseLength(strSize, &nUnit);
      if (nUnit != 0)
        ApplyFontSize(strSize);
      else
        m_strFontFamily = w;
    }
  }
}

// The case labels are codes from kProperties. Keywords are compared in capitals, while sizes,
// families and colours get the value as written. A keyword that is not recognised leaves the field
// as it was.
void CHtmlStyle::ApplyProperty(int nProperty, const CString& strValue) {
  CString v = strValue;
  v.MakeUpper();
  v.Trim();
  switch (nProperty) {
    case 11:
      if (v == "BOLD" || v == "BOLDER")
        m_bB = 1;
      else if (v == "NORMAL" || v == "LIGHTER")
        m_bB = 0;
      else if (IsDigits(v) && atoi(v) > 400)
        m_bB = 1;
      break;
    case 12:
      ApplyFontSize(strValue);
      break;
    case 13:
      if (v == "ITALIC" || v == "OBLIQUE")
        m_bI = 1;
      else if (v == "NORMAL")
        m_bI = 0;
      break;
    case 14:
      m_strFontFamily = strValue;
      break;
    case 16:
      ApplyFontShorthand(strValue);
      break;
    case 91: {
      static const char* const kDecorations[] = {"NONE", "UNDERLINE", "LINE-THROUGH", "OVERLINE", "BLINK"};
      // The index is the stored code, which IsUnderline, IsStrike and IsBold test as 1, 2 and 4.
      for (int i = 0; i < 5; i++)
        if (v == kDecorations[i]) m_nTextDecoration = i;
      break;
    }
    case 92: {
      static const char* const kAligns[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};
      // The index is the stored alignment: 0 left, 1 right, 2 centre, 3 justified. The ALIGN and
      // CENTER handling below uses the same numbers.
      for (int i = 0; i < 4; i++)
        if (v == kAligns[i]) m_nTextAlign = i;
      break;
    }
    case 102:
      m_color = ParseHtmlColor(strValue);
      break;
    case 110:
      if (v == "PRE")
        m_bPreformatted = 1;
      else if (v == "NORMAL")
        m_bPreformatted = 0;
      break;
    default:
      break;  // recognised, no effect on text
  }
}

// Applies matching rules from head to tail, so the last one wins. A rule with a class or id needs
// the same one on the tag, whatever its case; a plain rule matches every tag. A missing set counts
// as no rules, so the result of FindRuleSet can be passed straight in. Returns how many were
// applied.
int CHtmlStyle::ApplyRules(CHtmlRuleSet* pRuleSet, CString strClass, CString strId) {
  if (pRuleSet == NULL) return 0;
  int nApplied = 0;
  for (POSITION pos = pRuleSet->m_rules.GetHeadPosition(); pos != NULL;) {
    CHtmlStyleRule* p = static_cast<CHtmlStyleRule*>(pRuleSet->m_rules.GetNext(pos));
    if (p->m_nProperty == 0) continue;
    if (!p->m_strClass.IsEmpty() && p->m_strClass.CompareNoCase(strClass) != 0) continue;
    if (!p->m_strId.IsEmpty() && p->m_strId.CompareNoCase(strId) != 0) continue;
    ApplyProperty(p->m_nProperty, p->m_strValue);
    nApplied++;
  }
  return nApplied;
}

void CHtmlStyle::ApplySheetRules(const CString& strTagText, CHtmlStyleSheet* pSheet) {
  if (pSheet == NULL) return;
  CString strClass = GetHtmlAttribute(strTagText, "CLASS");
  CString strId = GetHtmlAttribute(strTagText, "ID");
  ApplyRules(pSheet->FindRuleSet(GetFirstWord(strTagText)), strClass, strId);
  // The nameless set comes second, so ".note" overrides what the element's own set gave.
  if (!strClass.IsEmpty() || !strId.IsEmpty()) ApplyRules(pSheet->FindRuleSet(""), strClass, strId);
}

// A signed value counts from the base step, not the current one, and is held to 1..7. With base
// step 3, "+2" gives 5 and "-4" gives -1, raised to 1. On FALSE the step is not written.
BOOL CHtmlStyle::ParseFontSizeAttr(CString strValue, int* pnStep) const {
  if (strValue.IsEmpty() || strValue.GetLength() > 2) return FALSE;
  char c = strValue[strValue.GetLength() - 1];
  if (c < '1' || c > '7') return FALSE;
  int d = c - '0';
  int nStep = d;
  if (strValue[0] == '-' && strValue.GetLength() == 2)
    nStep = m_nBaseSizeStep - d;
  else if (strValue[0] == '+' && strValue.GetLength() == 2)
    nStep = m_nBaseSizeStep + d;
  *pnStep = nStep < 1 ? 1 : (nStep > 7 ? 7 : nStep);
  return TRUE;
}

void CHtmlStyle::ApplyTagAttributes(int nTagCode, const CString& strTagText) {
  switch (nTagCode) {
    case HTML_A:
      if (!GetHtmlAttribute(strTagText, "HREF").IsEmpty()) {
        m_bA = 1;
        // A COLORREF keeps blue in its third byte, so this is pure blue. It replaces a sheet
        // colour set just before, and only a STYLE attribute can still change it.
        m_color = 0x00FF0000;
      }
      break;
    case HTML_B:
    case HTML_BLINK:
      m_bB = 1;
      break;
    case HTML_I:
      m_bI = 1;
      break;
    case HTML_S:
      m_bS = 1;
      break;
    case HTML_U:
      m_bU = 1;
      break;
    case HTML_EM:
      m_bEm = 1;
      break;
    case HTML_TH:
      m_bTh = 1;
      break;
    case HTML_DFN:
      m_bDfn = 1;
      break;
    case HTML_VAR:
      m_bVar = 1;
      break;
    case HTML_KBD:
      m_bKbd = 1;
      break;
    case HTML_CITE:
      m_bCite = 1;
      break;
    case HTML_STRONG:
      m_bStrong = 1;
      break;
    case HTML_ADDRESS:
      m_bAddress = 1;
      break;
    // These tags change nothing here. Listing them keeps them from the default case, where ALIGN
    // on a TABLE or IMG would become text alignment.
    case HTML_TT:
    case HTML_CODE:
    case HTML_SAMP:
    case HTML_SUB:
    case HTML_SUP:
    case HTML_LI:
    case HTML_OL:
    case HTML_TABLE:
    case HTML_IMG:
      break;
    case HTML_CENTER:
      m_nTextAlign = 2;
      break;
    case HTML_PRE:
    case HTML_TEXTAREA:
      m_bPreformatted = 1;
      break;
    case HTML_BIG:
      // At step 7 the step stays, but the size is still set from the table.
      if (m_nSizeStep < 7) m_nSizeStep++;
      SetSizeFromStep();
      break;
    case HTML_SMALL:
      if (m_nSizeStep > 1) m_nSizeStep--;
      SetSizeFromStep();
      break;
    case HTML_FONT: {
      CString strFace = GetHtmlAttribute(strTagText, "FACE");
      if (!strFace.IsEmpty()) m_strFontFamily = strFace;
      int nStep = 0;
      if (ParseFontSizeAttr(GetHtmlAttribute(strTagText, "SIZE"), &nStep)) {
        m_nSizeStep = nStep;
        SetSizeFromStep();
      }
      CString strColor = GetHtmlAttribute(strTagText, "COLOR");
      if (!strColor.IsEmpty()) m_color = ParseHtmlColor(strColor);
      break;
    }
    case HTML_BASEFONT: {
      int nStep = 0;
      BOOL bSize = ParseFontSizeAttr(GetHtmlAttribute(strTagText, "SIZE"), &nStep);
      CString strColor = GetHtmlAttribute(strTagText, "COLOR");
      CString strFace = GetHtmlAttribute(strTagText, "FACE");
      // The base font must outlast the tags now open, so the saved styles are changed too;
      // otherwise the next PopStyles would bring back the old font.
      auto apply = [&](CHtmlStyle* p) {
        if (bSize) {
          p->m_nBaseSizeStep = p->m_nSizeStep = nStep;
          p->SetSizeFromStep();
        }
        if (!strColor.IsEmpty()) p->m_color = ParseHtmlColor(strColor);
        if (!strFace.IsEmpty()) p->m_strFontFamily = strFace;
      };
      apply(this);
      for (POSITION pos = m_savedStyles.GetHeadPosition(); pos != NULL;)
        apply(static_cast<CHtmlStyle*>(m_savedStyles.GetNext(pos)));
      break;
    }
    case HTML_BODY: {
      CString strText = GetHtmlAttribute(strTagText, "TEXT");
      if (!strText.IsEmpty()) m_color = ParseHtmlColor(strText);
      break;
    }
    default: {
      CString strAlign = GetHtmlAttribute(strTagText, "ALIGN");
      if (strAlign.CompareNoCase("LEFT") == 0)
        m_nTextAlign = 0;
      else if (strAlign.CompareNoCase("CENTER") == 0)
        m_nTextAlign = 2;
      else if (strAlign.CompareNoCase("RIGHT") == 0)
        m_nTextAlign = 1;
      break;
    }
  }
}

void CHtmlStyle::ApplyInlineStyle(const CString& strTagText) {
  CString strStyle = GetHtmlAttribute(strTagText, "STYLE");
  if (strStyle.IsEmpty()) return;
  CHtmlRuleSet rules;
  rules.ReadDeclarations(strStyle, CString(), CString());
  // The rules were read without class or id, so all of them match. The temporary set deletes them
  // on return.
  ApplyRules(&rules, CString(), CString());
}

// The snapshot must be taken before anything is applied, since PopStyles restores from it. The
// three steps run from weakest to strongest: with a sheet rule "FONT {color:red}", COLOR=blue on
// the tag wins, and a colour in its STYLE wins over both.
int CHtmlStyle::PushStyle(int nTagCode, const CString& strTagText, CHtmlStyleSheet* pSheet) {
  m_savedStyles.AddTail(new CHtmlStyle(*this));
  ApplySheetRules(strTagText, pSheet);
  ApplyTagAttributes(nTagCode, strTagText);
  ApplyInlineStyle(strTagText);
  return 1;
}

// Goes back n levels, newest first. Asking for more than were pushed stops at the oldest snapshot
// and does no harm.
int CHtmlStyle::PopStyles(int n) {
  for (int i = 0; i < n && !m_savedStyles.IsEmpty(); i++) {
    CHtmlStyle* p = static_cast<CHtmlStyle*>(m_savedStyles.RemoveTail());
    CopyFrom(*p);
    delete p;
  }
  return 1;
}

// Closing and unknown tags never push. Codes below HTML_STRUCTURAL do, except an A without HREF.
// Other tags push only with a STYLE, a rule set for their name, or one of the attributes tested
// below.
int CarriesStyle(CHtmlStyleSheet* pSheet, const CString& strTagText, int nTagCode) {
  if (nTagCode == 0 || (nTagCode & HTML_CLOSING)) return 0;
  if (!GetHtmlAttribute(strTagText, "STYLE").IsEmpty()) return 1;
  auto has = [&](const char* pszName) { return !GetHtmlAttribute(strTagText, pszName).IsEmpty(); };
  if (nTagCode < HTML_STRUCTURAL) return nTagCode == HTML_A ? (has("HREF") ? 1 : 0) : 1;
  if (pSheet != NULL && pSheet->FindRuleSet(GetFirstWord(strTagText)) != NULL) return 1;
  switch (nTagCode) {
    case HTML_BR:
      return has("CLEAR") ? 1 : 0;
    case HTML_IMG:
      return has("ALIGN") ? 1 : 0;
    case HTML_TABLE:
      return (has("WIDTH") || has("HEIGHT") || has("BORDERCOLOR")) ? 1 : 0;
    default:
      return (has("ALIGN") || has("VALIGN")) ? 1 : 0;
  }
}
