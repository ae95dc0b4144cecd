// The Import page of the option sheet (template 433): where pasted and
// dropped objects go, how pictures are sized and kept, the font and minimum
// size of imported text and the order of the kinds of data the paste tries.
#pragma once

#include "editor/options/FormatOrder.h"
#include "editor/options/OptionEdit.h"

class CFontPanel;

class COptionImport : public COptionPage {
  DECLARE_DYNCREATE(COptionImport)
 public:
  COptionImport();

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CLengthUnit m_unit;
  int m_bOwnFont;                 // 3362: the inverse of the panel's "AutoMode"
  OPTION_LENGTH_FIELD m_minSize;  // 3360 with spin 3361, 1/720 inch
  CFontPanel* m_pFontPanel;
  int m_order[FORMAT_ORDER_COUNT + 1];

 protected:
  afx_msg void OnOwnFont();
  afx_msg void OnImportFont();
  afx_msg void OnFormatOrder();
  afx_msg void OnMinSizeKillFocus();
  afx_msg void OnMinSizeSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
