// The decorative frame object: a border drawn along the edges of its
// rectangle, either built from monochrome bitmap tiles (corners and repeated
// edge pieces of a tile atlas) or filled from a frame outline of the
// contents-data library. CFramePanel keeps the category, style and centre
// flag of new frames in "Objects\Frame"; CFrameDlg is the page on which the
// user picks them from a list of previews.
#pragma once

#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"

// Frame categories: 0, 1 and 3 are tile frames, 2 outline frames.
enum { FRAME_CATEGORY_OUTLINE = 2 };

// What a category offers: its number of styles, its atlases on screen (and
// printers up to 180 dpi) and on finer printers, and the border thickness
// the hit test allows for (layout units). FALSE for an unknown category.
struct FRAME_CATEGORY_INFO {
  int nStyles;
  UINT nAtlasLow;
  UINT nAtlasHigh;
  int nThickness;
};
BOOL GetFrameCategoryInfo(int nCategory, FRAME_CATEGORY_INFO* pInfo);

class CFramePanel : public CWxPanel {
  DECLARE_SERIAL(CFramePanel)
 public:
  CFramePanel();
  virtual ~CFramePanel();

  // The three values as WORDs (no base block).
  void Serialize(CArchive& ar) override;
  // Writes the three keys of "Objects\Frame".
  void SaveSettings() override;
  // Reads the three keys (defaults 0, 0, 1), then the base settings.
  void LoadSettings() override;

  // The application's one frame panel: created on first use, loaded and
  // appended to the panel list.
  static CFramePanel* GetFramePanel();

  INT32 m_nCategory;
  INT32 m_nStyle;
  INT32 m_bCenter;
};

class CFrameObj : public CWxObj {
  DECLARE_SERIAL(CFrameObj)
 public:
  CFrameObj();
  // A frame at the position rectangle with the default frame settings.
  explicit CFrameObj(const RECT& rect);
  virtual ~CFrameObj();

  void Serialize(CArchive& ar) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL Intersects(const RECT& rect) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  BOOL EditProperties() override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // The area inside the border; a rectangle inside it does not meet the
  // frame. Empty when the border fills the object.
  RECT GetInnerRect() const;
  // Whether the style lies inside its category's range.
  BOOL HasValidStyle() const;
  // The tile frame from the atlas; FALSE when nothing was drawn.
  BOOL DrawBitmapFrame(CDC* pDC, UINT nAtlas, UINT nFlags, BOOL bHigh);
  // The outline frame; FALSE when nothing was drawn.
  BOOL DrawShapeFrame(CDC* pDC, UINT nFlags);
  // Whether drawing goes to a printer finer than 180 dots per inch.
  BOOL UsesHighResolution(CDC* pDC) const;
  // The tile atlas the frame draws from on that DC; 0 for outline frames.
  UINT GetAtlasId(CDC* pDC) const;

  INT32 m_nCategory;
  INT32 m_nStyle;  // -1 when the page had no selection
  INT32 m_bCenter;

 private:
  CFrameObj(const CFrameObj&) = delete;
  void operator=(const CFrameObj&) = delete;
};

class CFrameDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CFrameDlg)
 public:
  CFrameDlg();
  virtual ~CFrameDlg();

  // The category a combo selection stands for (order 3, 0, 1, 2), and back.
  static int CategoryOfSelection(int nSel);
  static int SelectionOfCategory(int nCategory);

  // The values being edited and the object that draws the previews.
  CFrameObj m_frame;
  CListWnd m_list;    // over placeholder 2091
  CComboBox m_combo;  // 2090

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

 protected:
  void OnCategoryChange();
  afx_msg void OnCategorySelChange();
  afx_msg void OnListSelChange();
  afx_msg void OnListDblClk();
  afx_msg void OnCenterClicked();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};
