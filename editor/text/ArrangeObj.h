// The arranged text: a short text whose characters stand one by one along a
// guide shape (a slanted or peaked line, an ellipse, a rectangle, an arc or
// a wave). The object owns its guides, ordinary shape objects that never sit
// in a page's list: the first is the path the characters stand on, the
// second, when there is one, marks the far edge of the band that sets the
// character height. Each character is measured, placed, turned and drawn
// from its glyph outline (ArrangePlace.cpp).
#pragma once

#include "editor/text/FontObj.h"

#include <vector>

class CArrangeInputDlg;
class CArrangeSetupDlg;
class CArrangePanel;
class CPolyObj;

// Guide categories (m_nCategory).
enum {
  ARRANGE_LINE = 0,     // slanted line
  ARRANGE_PEAK = 1,     // peaked line
  ARRANGE_ELLIPSE = 2,  // ellipse
  ARRANGE_RECT = 3,     // rectangle
  ARRANGE_ARC = 4,      // arc
  ARRANGE_WAVE = 5      // wave
};
// A glyph entry drawn by its character code.
const WORD ARRANGE_GLYPH_BY_CODE = 0x7FFF;
// Whether the shape conversion command may convert the object: 32923 takes
// plain rectangles, any other command rectangles and polygons.
BOOL IsRectOrPolyObj(CWxObj* pObj, UINT nCmd);
// The percent rectangles of a category's two guides.
void GetCategoryGuideRects(int nCategory, RECT& rcGuide, RECT& rcGuide2);
// An angle in degrees as 0..359.
int NormalArrangeAngle(int nAngle);
// The arranged-text panel, made and loaded on first use.
CArrangePanel* GetArrangePanel();

class CArrangeObj : public CFontObj {
  DECLARE_SERIAL(CArrangeObj)
 public:
  CArrangeObj();
  explicit CArrangeObj(const RECT& rect);
  // From a shape (CPolyObj, CRectObj) or an art text.
  explicit CArrangeObj(CWxObj* pSource);
  virtual ~CArrangeObj();

  void ResetSettings();
  // Everything but the guides, which the caller sets.
  void Assign(const CArrangeObj& src);

  // ---- Overridden operations ----
  void Serialize(CArchive& ar) override;
  void DrawHandles(CDC* pDC, int nMode) override;
  void GetHandlePoint(POINT& pt, int nHandle, int nMode) override;
  int GetHandleCount(int nMode) override;
  HCURSOR GetHandleCursor(int nHandle) override;
  BOOL Intersects(const RECT& rect) override;
  BOOL MoveHandleTo(int nHandle, int x, int y, int nMode) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  void SetDocument(CWxDoc* pDoc) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL DrawDragOutline(CDC* pDC, const RECT& rect) override;
  BOOL Offset(int dx, int dy) override;
  BOOL SetRect(const RECT& rect) override;
  BOOL EditProperties() override;
  BOOL Rotate(int nAngle) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  void GetText(CString& strText) override;
  void SetText(LPCTSTR lpszText, int nMode) override;
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) override;
  POINT GetTopLeft() override;

  // ---- Own virtuals ----
  virtual void RestoreSpareFont();
  // 0 when the point lies in the ellipse range's bounds, else -1.
  virtual int HitTestArcBounds(POINT pt);
  virtual int AlwaysOne() { return 1; }
  virtual BOOL SetOptionFlag(int v);

  // ---- Text ----
  void TakeFontFormat(const FONT_FORMAT& ff);
  void UseMultiByteFace();
  BOOL HasDoubleByteChars() const;
  // 1 combining mark, 2 Thai SARA AM, 0 spacing character.
  int GetCharKind(int i) const;
  int CountSpacingChars() const;

  // ---- Guides ----
  void CreateGuides();
  void DeleteGuides();
  // bToPercent: the units rectangle rcIn in percent of the object
  // rectangle; otherwise the percent rectangle rcIn in units.
  void MapGuideRect(RECT& rcOut, const RECT& rcIn, BOOL bToPercent) const;
  BOOL ApplyGuideRect(CWxObj* pGuide, const RECT& rect);
  void BuildLineGuide(CPolyObj* pPoly, int l, int t, int r, int b, BOOL bFirst);
  // The range values with the object angle added (ellipse).
  void AddObjectAngle(int& nBgn, int& nEnd) const;

  // ---- Placement (ArrangePlace.cpp) ----
  // The first guide as a polyline with the length of each segment in
  // tenths of a unit; answers the total.
  int GetPathPoints(std::vector<POINT>& points, std::vector<int>& lengths) const;
  // The point at a position (per mille, or polar tenths of a degree on the
  // ellipse) of the guide and the escapement after the orientation table.
  void GetPathPoint(CWxObj* pGuide, int nPos, POINT& pt, int* pEscapement) const;
  int ApplyOrientation(int nEscapement) const;
  int GetBandHeight() const;
  void GetPlacement(int nPos, POINT& pt, int& nEscapement, int* pHeight) const;
  // One position per spacing character.
  void LayoutChars(CDC* pDC, std::vector<int>& positions);
  // The ellipse's chord lengths per polar degree (times 10).
  void GetArcLengthTable(int table[360]) const;
  void PrepareGlyphs(CDC* pDC);
  void DrawChars(CDC* pDC, UINT nFlags);
  void DrawGlyph(CDC* pDC, LOGFONTA& lf, int x, int y, int nIndex);
  void GetArcBounds(RECT& rect) const;
  // Tests: told of every glyph a draw pass places (character index, layout
  // point after the baseline shift, escapement); answers the previous one.
  typedef void (*PFN_GLYPH_OBSERVER)(int nIndex, int x, int y, int nEscapement);
  static PFN_GLYPH_OBSERVER SetGlyphObserver(PFN_GLYPH_OBSERVER pfn);

  // ---- Pages (ArrangePages.cpp) ----
  // bSetDefaults: towards the object, the panel takes the object's values
  // too (a preview object leaves them alone).
  void ExchangeSetupPage(CArrangeSetupDlg* pPage, BOOL bToObject, BOOL bSetDefaults = TRUE);
  void ExchangeInputPage(CArrangeInputDlg* pPage, BOOL bToObject);

  int m_bOptionFlag;
  CWxObj* m_pGuide;
  RECT m_rcGuide;
  CWxObj* m_pGuide2;
  RECT m_rcGuide2;
  int m_bReverse;
  CWordArray m_Chars;
  CWordArray m_Glyphs;
  CWordArray m_MarkFlags;
  int m_nCategory;
  int m_nCharWidth;
  int m_nCharCap;
  int m_nOrient;
  int m_nBaseline;
  int m_nBgnRange;
  int m_nEndRange;
  int m_nAlignment;
  int m_bShowGuides;
  FONT_FORMAT m_fmtSpare;

 private:
  // The grown rectangle and percent rectangle of a wrapped shape.
  void FitToShapeGuide();
  // Categories other than 2 and 3: the object widened to the text's need.
  void WidenForText();
  // The last spacing character's position and advance during a draw pass.
  POINT m_ptLastOrigin;
  POINT m_ptLastAdvance;
  CArrangeObj(const CArrangeObj&) = delete;
  void operator=(const CArrangeObj&) = delete;
};
