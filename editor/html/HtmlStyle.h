// CSS for the HTML reader: the style record every element carries, the
// style sheet with its rule sets and rules, the value syntax (font sizes,
// colours) and the property table. Styles are resolved in a fixed order:
// sheet rules for the element name, rules for a class or id alone, the
// presentational tags and attributes, and last the STYLE attribute. Sizes
// are on the label's scale: points and pixels are halved.
#pragma once

#include "platform/framework/include/framework.h"

class CHtmlReader;

// One declaration of a rule set.
class CHtmlStyleRule : public CObject {
 public:
  int m_nProperty = -1;
  CString m_strValue;  // as written, trimmed
  CString m_strClass;  // of the selector it came from
  CString m_strId;
};

// The rules of one element name ("" for class or id selectors alone).
class CHtmlRuleSet : public CObject {
 public:
  ~CHtmlRuleSet() override;
  // Rules without class and id go after the last such rule, the others to
  // the end, so the plain ones apply first.
  void AddRule(CHtmlStyleRule* pRule);
  // Reads the declarations of a block into rules with this class and id.
  void ReadDeclarations(const CString& strBlock, const CString& strClass, const CString& strId);

  CString m_strElement;
  CObList m_rules;  // of CHtmlStyleRule, owned
};

// A list of rule sets (owned) and the state of the parser that fills it.
class CHtmlStyleSheet : public CObList {
 public:
  ~CHtmlStyleSheet() override;
  // Reads a sheet's text (nLength bytes, or up to its NUL) into the rule sets.
  void ReadText(const char* pText, int nLength);
  // The parser: after text, length and cursor are set. Returns 1.
  int ParseStyleSheetText();
  CHtmlRuleSet* FindRuleSet(const CString& strName) const;
  // The rule set of a name, appended when there is none.
  CHtmlRuleSet* GetRuleSet(const CString& strName);
  // Bold headings H1 .. H6 at 20, 16, 14, 12, 10 and 8 points.
  void AddBuiltInRules();
  // The sheets the page's LINK tags name (REL STYLESHEET, TYPE TEXT/CSS):
  // each HREF resolved against the base URL, fetched from the cache, or
  // from the network when the cache has none; rewinds.
  void ReadLinkedSheets(CHtmlReader& reader);
  // The STYLE blocks of a page, comments inside them included; rewinds.
  void ReadStyleBlocks(CHtmlReader& reader);

  const char* m_pText = NULL;
  int m_nLength = 0;
  const char* m_pCursor = NULL;
  const char* m_pRuleStart = NULL;
  CString m_strBlock;
  CString m_strSelector;
};

enum { HTML_UNIT_POINTS = 4, HTML_UNIT_PIXELS = 8 };

class CHtmlStyle : public CObject {
 public:
  CHtmlStyle();
  CHtmlStyle(const CHtmlStyle& other);
  ~CHtmlStyle() override;
  CHtmlStyle& operator=(const CHtmlStyle& other);
  // Every field but the saved styles.
  void CopyFrom(const CHtmlStyle& other);

  int PushStyle(int nTagCode, const CString& strTagText, CHtmlStyleSheet* pSheet);
  int PopStyles(int n);
  int ApplyRules(CHtmlRuleSet* pRuleSet, CString strClass, CString strId);
  void SetSizeFromStep();

  BOOL IsBold() const;
  BOOL IsItalic() const;
  BOOL IsUnderline() const;
  BOOL IsStrike() const;
  double GetFontSize(int* pnUnit) const;
  CString GetFontFamily(int n) const;

  // One declaration's effect.
  void ApplyProperty(int nProperty, const CString& strValue);

  CObList m_savedStyles;  // of CHtmlStyle, owned
  CString m_strFontFamily;
  COLORREF m_color;
  int m_nBaseSizeStep;
  int m_nSizeStep;
  double m_dFontSize;
  int m_nFontSizeUnit;
  int m_bEm, m_bStrong, m_bB, m_bCite, m_bDfn, m_bI, m_bU, m_bS, m_bA, m_bVar, m_bKbd, m_bAddress, m_bTh;
  int m_nTextDecoration;
  int m_nTextAlign;
  int m_bPreformatted;

 private:
  void ApplySheetRules(const CString& strTagText, CHtmlStyleSheet* pSheet);
  void ApplyTagAttributes(int nTagCode, const CString& strTagText);
  void ApplyInlineStyle(const CString& strTagText);
  void ApplyFontSize(const CString& strValue);
  void ApplyFontShorthand(const CString& strValue);
  // The SIZE of FONT and BASEFONT as a step 1..7; FALSE when invalid.
  BOOL ParseFontSizeAttr(CString strValue, int* pnStep) const;
  void DeleteSaved();
};

// Whether opening this tag pushes a style.
int CarriesStyle(CHtmlStyleSheet* pSheet, const CString& strTagText, int nTagCode);
// The property code of a declaration "NAME: value"; 0 for unknown names.
int GetPropertyCode(CString strDeclaration);
// A length's number and unit (1 MM .. 9 %, 10 XX-SMALL .. 18 LARGER);
// -1.0 and unit 0 when the value has no valid unit.
double ParseLength(CString strValue, int* pnUnit);
COLORREF ParseHtmlColor(CString strValue);
