// The editor's wrapper over the background theme library for one sheet: the
// theme table that suits the sheet, the theme menu and the tinted picture.
// Built on the stack for each use.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"

class CLayoutSheet;

class CBkgrTheme {
 public:
  // Table 1 for the roll media of tape printers, else table 0.
  explicit CBkgrTheme(const CLayoutSheet* pSheet);
  virtual ~CBkgrTheme() {}

  int GetTable() const { return m_nTable; }
  // Theme at a 1-based list position; 0 for a position of 0 or less.
  int GetThemeID(int nPosition) const;
  BOOL HasTheme(int nTheme) const;
  // The theme the sheet id is paired with when that theme belongs to a
  // sheet (flag 0x2000), else the fallback.
  int GetSheetTheme(int nSheetId, int nFallback) const;
  // Fills a combo box with the theme names, after the first string when it
  // loads (item data 0, no theme); each theme's item data is its id. Selects
  // the current theme, or index 0 when it is not listed, and returns the
  // selected index.
  int FillCombo(CComboBox* pCombo, int nCurrent, UINT nFirstStringId) const;
  // Expands the placeholder item of a dynamic menu into the theme names,
  // after the first string when it loads, with a radio mark on the current
  // theme.
  void FillMenu(CCmdUI* pCmdUI, int nCurrent, UINT nFirstStringId) const;
  // Stretches the theme's picture, tinted with the colour, over its drawing
  // rectangle. With a label rectangle the picture is placed around the label;
  // with a clip rectangle nothing is drawn outside it.
  void DrawTheme(CDC* pDC, int nTheme, const RECT* pLabel, const RECT* pClip, COLORREF crColor) const;

 private:
  int m_nTable;
};
