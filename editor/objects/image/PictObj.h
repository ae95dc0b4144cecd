// The made picture: one of fourteen categories and, for each of its one or
// two parts, a numbered variant; drawn as filled outlines of the contents
// data in the object's brush colour. CPictPanel keeps the defaults of new
// ones in "Objects\MakePicture"; CPictDlg is the page on which they are
// chosen and CPictPartDlg the grid of drawn variants of one part.
#pragma once

#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"
#include "platform/framework/include/afxcmn.h"

struct PICT_CATEGORY {
  INT32 nNameId;
  INT32 nParts;  // 1 or 2
  INT32 nPartRow[4];
};

struct PICT_PART {
  WORD nNameId;
  WORD wReserved;
  WORD nFamily;  // contents-data feature 200 + family
  WORD nFirstShape;
  WORD nLowest;
  SHORT nHighest;
  INT32 left, top, right, bottom;  // the part's area in a 55 x 55 cell
};

enum { PICT_CATEGORY_COUNT = 14, PICT_PART_COUNT = 17 };
extern const PICT_CATEGORY g_pictCategories[PICT_CATEGORY_COUNT];
extern const PICT_PART g_pictParts[PICT_PART_COUNT];

class CPictPanel : public CWxPanel {
  DECLARE_SERIAL(CPictPanel)
 public:
  CPictPanel();
  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;
  // The panel of every made picture: made, loaded and listed on first use.
  static CPictPanel* Get();

  int m_nCategory;
  int m_nValues[4];
};

class CPictObj : public CWxObj {
  DECLARE_SERIAL(CPictObj)
 public:
  CPictObj();
  explicit CPictObj(const RECT& rect);
  // Every field of src (position, document, binding, attributes, values).
  void CopyFrom(const CPictObj& src);

  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // The part-table row of part n of the category; null when there is none.
  const PICT_PART* GetPart(int n) const;
  int GetPartCount() const;
  // The part's area mapped from the cell onto the rectangle; FALSE when the
  // category has no such part.
  BOOL GetPartRect(int n, RECT* pRect) const;
  // Reads the 20 bytes that follow the common record of the older format;
  // FALSE when fewer come.
  BOOL ReadLegacyFields(const BYTE* pData, UINT nLength);

  int m_nCategory;
  int m_nValues[4];
};

// The shared random state of the page's random choice (0 until seeded).
extern UINT32 g_nPictRandom;
// One step of the generator: (s * 16807, low 32 bits) mod 0x7FFFFFFF.
UINT32 PictRandomNext(UINT32 s);
// New values for the object's category (and a new category first when
// bCategory), from and back to the shared state.
void PictRandomize(CPictObj* pObj, BOOL bCategory);
// The preview's side: the smaller of width and height rounded up to even.
int PictPreviewSide(int cx, int cy);

class CPictDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CPictDlg)
 public:
  CPictDlg();
  virtual ~CPictDlg();

  void ShowCategory(int nCategory, BOOL bFromObject);
  void RandomizeValues(BOOL bCategory);
  // Sets part n's value as the scroll bar's thumb position would.
  void SetPartValue(int n, int nValue);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

  CPictObj m_obj;
  CIconButtonArray m_buttons;
  CImageList m_images;
  CListCtrl m_list;
  RECT m_rcPreview;  // the preview's client area in the page

 protected:
  void RepaintPreview();
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnRandom();
  afx_msg void OnChoosePart0();
  afx_msg void OnChoosePart1();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  void ChoosePart(int n);
  DECLARE_MESSAGE_MAP()
};

class CPictPartDlg : public CDialogHelp {
 public:
  CPictPartDlg(const CPictObj& obj, int nPart, CWnd* pParent = NULL);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Draws variant k of the part into the rectangle (the whole picture when
  // the process-wide flag is on).
  void DrawVariant(CDC* pDC, const RECT& rc, int k);

  CPictObj m_obj;
  int m_nPart;
  int m_nValue;  // the chosen value after OK
  CListWnd m_grid;
  static int s_bWholePicture;

 protected:
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnWhole();
  afx_msg void OnGridDblClk();
  DECLARE_MESSAGE_MAP()
};
