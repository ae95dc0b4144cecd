// The symbol object: one character of a symbol font, stretched to fill the
// object's rectangle and turned with its angle; and the property page that
// picks the font and the character from a grid of glyphs (template 378),
// whose last choice the profile keeps in "Objects\Symbol".
#pragma once

#include "editor/objects/base/WxObj.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"

// The program's own symbol font: its codes are 33-126 and 161-233.
#define SYMBOL_DEFAULT_FONT "RE Zezivuzo 1"

class CSymbolDlg;

// Left bearing a, black box b and right bearing c of a code in the DC's
// font; FALSE (all 0) when it cannot be measured.
BOOL GetGlyphABC(CDC* pDC, UINT nCode, ABC& abc);

class CSymbolObj : public CWxObj {
  DECLARE_SERIAL(CSymbolObj)
 public:
  CSymbolObj();
  explicit CSymbolObj(const RECT& rect);
  virtual ~CSymbolObj();

  void CopyFrom(const CSymbolObj& src);
  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;

  void ExchangeWithDialog(CSymbolDlg* pPage, BOOL bToObject);
  // On the first choice of a character: the rectangle takes the glyph's
  // proportions along the baseline.
  void FitRectToGlyph();
  // The font of step 1: the face in the symbol character set, as high as
  // the rectangle across the baseline.
  void MakeBaseFont(LOGFONTA& lf) const;

  CString m_strFontName;
  int m_nCode;  // 0: none chosen yet

 private:
  CSymbolObj(const CSymbolObj&) = delete;
  void operator=(const CSymbolObj&) = delete;
};

class CSymbolDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CSymbolDlg)
 public:
  CSymbolDlg();

  void LoadSettings();
  void SaveSettings();
  void FillFontCombo();
  void FillGlyphGrid();
  // The grid's codes for a font: 167 for the program's own font, else 223.
  static int GetGlyphCount(LPCSTR pszFont);
  static int CodeOfItem(LPCSTR pszFont, int nItem);
  static int ItemOfCode(LPCSTR pszFont, int nCode);

  CComboBox m_fontCombo;  // 3541
  CString m_strFontName;
  int m_nCode;
  CListWnd m_grid;  // over placeholder 3540

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnFontSelChange();
  afx_msg void OnGlyphSelChange();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};
