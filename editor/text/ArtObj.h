// The art text: the older kind of guided text, kept for labels of earlier
// versions and of the older flat format. One line of at most 100
// characters, each a run of its own with its own position, size and angle,
// laid between two guides of one of six styles (lines, peaked lines,
// ellipses, rectangles, arches, waves). Editing its properties turns it into
// an arranged text. The placement of each style and the older format's
// reader are in ArtLayout.cpp.
#pragma once

#include "editor/text/FontObj.h"
#include "editor/text/WxString.h"

class CArtPanel;
class CObList;

// Characters an art text holds.
const int ART_MAX_CHARS = 100;

struct ART_CHAR {
  WORD nCode;  // a double-byte character as lead x 256 + trail
  int x;       // anchor in the unrotated object frame
  int y;
  int nHeight;
  int nWidth;
  int nAngle;  // tenths of a degree
};

CArtPanel* GetArtPanel();

class CArtObj : public CFontObj {
  DECLARE_SERIAL(CArtObj)
 public:
  CArtObj();
  explicit CArtObj(const RECT& rect);
  virtual ~CArtObj();

  void Assign(const CArtObj& src);
  // The style's default guide parameters.
  static void GetDefaultGuide(int nStyle, int* pGuide);

  // ---- Overridden operations ----
  void Serialize(CArchive& ar) override;
  void GetHandlePoint(POINT& pt, int nHandle, int nMode) override;
  int GetHandleCount(int nMode) override;
  BOOL Intersects(const RECT& rect) override;
  BOOL MoveHandleTo(int nHandle, int x, int y, int nMode) override;
  void CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  void DrawHandles(CDC* pDC, int nMode) override;
  BOOL DrawDragOutline(CDC* pDC, const RECT& rect) override;
  BOOL Offset(int dx, int dy) override;
  BOOL SetRect(const RECT& rect) override;
  BOOL EditProperties() override;
  BOOL Rotate(int nAngle) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  void GetText(CString& strText) override;
  void SetText(LPCTSTR lpszText, int nMode) override;
  BOOL SetField(CDBFieldItem* pItem, int nMode) override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // ---- Own virtuals ----
  virtual void DrawChars(CDC* pDC, UINT nFlags);
  virtual void DrawGuides(CDC* pDC);
  virtual void DrawHandlesAndGuides(CDC* pDC, int nMode);

  // The size the object takes for its text.
  CSize GetNaturalSize();
  // The points of handles 9 and up in the unrotated object frame.
  POINT GuidePoint(int nHandle) const;
  // Frame points turned by the object angle about the centre, and back.
  POINT TurnForward(POINT pt) const;
  POINT TurnBack(POINT pt) const;

  // ---- Layout (ArtLayout.cpp) ----
  int MeasureChars(CDC* pDC);
  int LayoutLines(int nTotal);
  int LayoutPeaks(int nTotal);
  int LayoutEllipse(int nTotal);
  int LayoutRectangle(int nTotal);
  int LayoutArch(int nTotal, BOOL bFullPeriod);
  int FitCharToBand(int nIndex, double dBand, int nSize);
  int SetCharOrientation(int nIndex, int nMode);
  void ApplyCharStrings(CDC* pDC);
  // Measures and lays out when needed; FALSE when the layout failed.
  BOOL Relayout(CDC* pDC);
  // Older flat format: one art text per line of the record; answers the
  // number made.
  static int ImportLegacyArtText(CFile* pFile, int nVersion, const BYTE* pPageRecord, CWxDoc* pDoc, CObList* pList);
  // The line of a multi-line record that ImportLegacyRecord reads.
  int m_nLegacyLine;

  BYTE m_nGuideStyle;
  int m_nOrient;
  int m_nSpace;
  int m_nDistance;
  int m_bSqFont;
  int m_bFitFont;
  int m_bGuideEnable;
  CString m_strText;
  int m_nGuide[6];
  int m_nTextLength;
  int m_nCharCount;
  ART_CHAR m_Chars[ART_MAX_CHARS];
  CWxString m_Strings[ART_MAX_CHARS];
  int m_nRelayout;
  int m_bArtFieldChanged;

 private:
  void CutText();
  BOOL IsStacked() const { return m_nOrient == 2 || m_nOrient == 4; }
  CArtObj(const CArtObj&) = delete;
  void operator=(const CArtObj&) = delete;
};
