// The line and fill page of the object property sheet (dialog template 341):
// fill pattern, texture picture, pen style and width, raster options and
// line ends, in six owner-drawn lists that show samples of what they select.
// A layout object fills the page's values and takes them back after OK.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"  // template IDD_WX_DRAWPAGE

// The owner-drawn lists of the property pages (combo boxes without
// strings): each item's data is its value.
int AddOwnerDrawItem(CComboBox* pList, int nValue);
// The first item after nStart (from 0 when nStart is below -1) whose data is
// the value; -1 when none is.
int FindItemByData(CComboBox* pList, int nValue, int nStart);
// The width of a pen of q quarter points: "3.75" with the user's decimal
// separator, in string 1252.
CString FormatPenWidth(int nQuarterPoints);

// The page's data exchange of its lists.
void AFXAPI DDX_FillPatternCombo(CDataExchange* pDX, int nIDC, LOGBRUSH& brush);
void AFXAPI DDX_TextureCombo(CDataExchange* pDX, int nIDC, LOGBRUSH& brush);
void AFXAPI DDX_ItemDataCombo(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_PenWidthCombo(CDataExchange* pDX, int nIDC, int& value);

class CDrawDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CDrawDlg)
 public:
  CDrawDlg();
  virtual ~CDrawDlg();

  LOGBRUSH m_logbrush;  // style, colour, pattern or texture number
  LOGPEN m_logpen;      // style, widths, colour
  int m_nPenWidth;      // pen width in page units, 1-24 (width = this x 10 / 4)
  int m_nArrowBegin;
  int m_nArrowEnd;
  int m_bTransparent;  // check box 2066
  int m_bInverted;     // check box 2067
  int m_bChanged;      // the user confirmed changes
  // Capabilities: which groups the page offers, and the object's query-33
  // answer.
  int m_bCanBrush;
  int m_bCanPen;
  int m_bCanRop;
  int m_bCanArrows;
  int m_bCanDraw;
  WORD m_wSheetFlags;  // bit 0 stamp sheet, bit 1 media flag 0x400
  int m_bAltTextures;  // the sheet draws in ink/paper colours: the other texture set

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyCapabilities();
  // Line-end samples: a bar with the end on the left (begin list) or right.
  static void DrawLineEndItem(CDC* pDC, const RECT& rc, int nKind, BOOL bBegin);
  static void DrawArrowSample(CDC* pDC, const RECT& rc, int nSize, BOOL bBegin);

 protected:
  void FillLists();
  void DrawListItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};
