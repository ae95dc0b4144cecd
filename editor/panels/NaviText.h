// The text page: face, size, bold, italic, a second style, the character
// style (a menu of the effects) and two text-frame settings of the selection,
// of the text being edited or of the default font. Character changes go to
// the editing view as WM_WX_FORMATCHANGE with a CFontStatus, frame changes
// as WM_WX_OBJECTCHANGE with a CTextStatus.
#pragma once

#include "editor/panels/NaviBase.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextPanel.h"

// Request codes of the text page.
enum {
  TEXTCODE_FACE = 1,
  TEXTCODE_SIZE = 2,
  TEXTCODE_STYLE = 4,
  TEXTCODE_EFFECT = 8,
  TEXTCODE_STYLE2 = 32,
  TEXTCODE_COLOR = 64,
  FRAMECODE_VALUE = 1,
  FRAMECODE_CHOICE = 2,
  FRAMECODE_CHAR_SPACING = 4,
  FRAMECODE_LINE_SPACING = 8,
  FRAMECODE_FLAG = 16,
  FRAMECODE_STYLE = 32,
};

enum { NAVI_TIMER_SIZE = 1, NAVI_TIMER_SIZE_LEFT = 2 };

// The size a text in the size box stands for, in tenths of a point: the
// number times ten (at least 1); 0 for text that is no number or 0.
int ParseNaviFontSize(LPCSTR pszText);

// One character format seen over several sources: the first source's values
// and, per attribute, whether every later source agreed.
struct NAVI_FORMAT_SUMMARY {
  FONT_FORMAT ff;
  BOOL bFace, bSize, bBold, bItalic, bStyle2, bEffect;
  int nSources;
  NAVI_FORMAT_SUMMARY();
  void Add(const FONT_FORMAT& f);
  // Check states: 0, 1 or 2 (mixed).
  int BoldState() const { return bBold ? (ff.IsBold() ? 1 : 0) : 2; }
  int ItalicState() const { return bItalic ? (ff.IsItalic() ? 1 : 0) : 2; }
  int Style2State() const { return bStyle2 ? (ff.nUnderline != 0 ? 1 : 0) : 2; }
};

class CNaviText : public CNaviDlg {
  DECLARE_DYNCREATE(CNaviText)
 public:
  CNaviText();
  virtual ~CNaviText();

  virtual void ShowFrameValues(CObject* pSource);
  void ShowFormat(CObject* pSource);
  void ShowSummary(const NAVI_FORMAT_SUMMARY& summary);
  void MarkFrameButtons(BOOL bOn);
  BOOL OnInitDialog() override;

  UINT m_nStyleChoice;
  CMenu* m_pMenu;
  CComboBox m_sizeCombo;
  CComboBox m_faceCombo;
  int m_nBold;
  int m_nItalic;
  int m_nStyle2;
  int m_nFrameFlag;
  int m_nFrameValue;
  CFontPanel* m_pFontPanel;
  CTextPanel* m_pTextPanel;
  CTextStatus m_frameRequest;
  CFontStatus m_formatRequest;
  DWORD m_dwInkPaper;
  BOOL m_bSizeChosen;
  UINT_PTR m_nSizeTimer;
  CImageList m_menuImages;

 protected:
  void FillFaceCombo();
  void FillSizeCombo();
  void ApplySizeText();
  void SetCheckState(UINT nId, int nState);
  int ReadMixedCheck(UINT nId);
  void SendStyleFlags();
  // The summary of the selection (or the edited text, or the default font).
  void SummarizeSelection(NAVI_FORMAT_SUMMARY& summary);
  // The notice's record as a source the page may read: null unless it is
  // the font panel, the page's request or an object of the view.
  CObject* KnownFormatSource(LPARAM lParam);

  afx_msg void OnFaceSelected();
  afx_msg void OnSizeSelected();
  afx_msg void OnSizeEdited();
  afx_msg void OnSizeKillFocus();
  afx_msg void OnSizeCloseUp();
  afx_msg void OnTimer(UINT_PTR nId);
  afx_msg void OnBold();
  afx_msg void OnItalic();
  afx_msg void OnStyle2();
  afx_msg void OnStyleMenu();
  afx_msg void OnStyleMenuKillFocus();
  afx_msg void OnStyleChoice(UINT nId);
  afx_msg void OnFrameButton(UINT nId);
  afx_msg void OnFrameFlag();
  afx_msg void OnTextButton();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg LRESULT OnFormatChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnObjectChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
