// One run of rich text in one character format: 16-bit character codes (a
// single-byte character as its byte, a double-byte one as lead byte x 256 +
// trail byte, 13 a hard line end, 0 an inline object), the format, the
// writing direction, the measured line and per-character glyph metrics, the
// extra spacing and an optional inline layout object that the run owns.
// Measuring and drawing build on this record.
#pragma once

#include "platform/framework/include/framework.h"
#include "editor/text/FontFormat.h"

class CWxObj;
class CWxDoc;
class CTextObj;
class CGlyphQuery;

typedef CArray<GLYPHMETRICS, const GLYPHMETRICS&> CGlyphMetricsArray;

// The glyph entry of a character drawn by its code, and of an inline
// object's placeholder.
const WORD WXGLYPH_BY_CODE = 0xFFFF;
const WORD WXGLYPH_OBJECT = 0x7FFF;
// The version the run writes.
const DWORD WXSTRING_VERSION = 200;

class CWxString : public CWordArray {
  DECLARE_SERIAL(CWxString)
 public:
  CWxString();
  explicit CWxString(const FONT_FORMAT& ff);
  // A run holding one inline object (owned from now on).
  explicit CWxString(CWxObj* pObject);
  // Characters, format, alignment, direction, pitch, soft break and
  // background colour; nothing measured.
  CWxString(const CWxString& other);
  virtual ~CWxString();
  CWxString& operator=(const CWxString&) = delete;

  void Serialize(CArchive& ar) override;

  // ---- Editing ----
  // Each code with an unmeasured metrics record; Thai marks keep their
  // order in a Thai format (then only the first code goes in).
  void InsertChars(int nPos, const WORD* pCodes, int nCount);
  // Bytes of the application's code page, split into characters.
  void InsertText(int nPos, const char* pText, int nLength);
  // Removes characters (and the inline object when any character goes).
  void RemoveChars(int nPos, int nCount);
  void Append(const CWxString& other);
  // Everything, measured values included; the inline object is cloned.
  void Assign(const CWxString& other);
  void GetText(CString& strOut) const;
  void SetFontFormat(const FONT_FORMAT& ff);
  const FONT_FORMAT& GetFontFormat() const { return m_Format; }
  void SetSizeAndWidth(int nWidth, int nSize);
  void SetAngle(int nAngle);
  void SetVertical(BOOL bVertical) { m_bVertical = bVertical ? 1 : 0; }
  void SetCharPitch(int nPercent) { m_nCharPitch = nPercent; }
  // Entry i of the run gets list entry nFirst + i, 0 past the list's end.
  void SetSpacing(const CDWordArray& list, int nFirst);
  void SetObjectDocument(CWxDoc* pDoc);
  // Takes the printer's length adjustment (per mille, the aspect
  // correction) and the orientation flag of the document's current sheet;
  // without a document or printer the aspect is 0.
  void SetAspect(CWxDoc* pDoc);
  COLORREF GetBackColor() const { return m_crBack; }
  // The object's background colour (kind 3).
  void TakeBackColor(CWxObj* pObj);
  // The origin of the baseline. An inline object is placed with the run's
  // box, not here, so it does not move.
  void SetOrigin(int x, int y);
  // Moves the origin and an inline object with it.
  void OffsetOrigin(int dx, int dy);
  // 1 hard line end, 2 soft break, 0 none.
  int GetLineEnd() const;
  BOOL HasVisibleChars() const;
  CWxObj* GetInlineObject() const { return m_pObject; }

  // The full-width space code (string 14022), 32 when it has no two bytes.
  static WORD GetFullWidthSpace();

  // ---- Measuring ----
  // The LOGFONT GDI measures and draws the run with: the format's, its
  // escapement the run's angle. A vertical multi-byte run (unless
  // m_bNoVerticalFace) takes the face's vertical variant "@face", turned by
  // 900 more. On every platform but the 95/98 family the escapement becomes
  // 3600 minus itself; then modulo 3600. Underline and strike-out are never
  // GDI's: the engine draws them. bDropSynthetic takes out the styles the
  // engine synthesises (italic off, weight 400).
  void BuildLogFont(LOGFONTA& lf, BOOL bDropSynthetic) const;
  // Creates the run's font (when the context's font differs), reads every
  // unmeasured character's glyph metrics (all of them with bRebuild) and
  // the face's metrics, then the line totals. Without a context only the
  // totals are computed from the stored metrics. Lengths come back in
  // layout units: the font is made in MM_TEXT with lfHeight = -size.
  void Measure(CDC* pDC, BOOL bRebuild);
  // max(tmHeight, tmAveCharWidth) / 30, 1 below 2.
  int GetEffectUnit() const;
  // The room the effect needs around a glyph (left, top, right, bottom)
  // for the unit, turned with the writing angle.
  void GetEffectMargins(int nUnit, int* pMargins) const;
  // The writing angle: the angle, plus 900 when vertical.
  int GetWritingAngle() const;
  // Vertical writing of upright single-byte characters stacked in a column.
  BOOL IsVerticalSingleByte() const;
  // Characters without a final carriage return.
  int GetCharCount() const;
  // Advance (cx) and height (cy) of characters nFirst..nLast inclusive.
  CSize GetRangeExtent(CDC* pDC, int nFirst, int nLast);
  // The advance from the origin to the pen before character nIndex.
  int GetAdvanceBefore(int nIndex) const;
  void GetCaretPos(CDC* pDC, int nIndex, SIZE& size, POINT& pos);
  // The character index nearest before the point along the writing angle.
  int HitTest(CDC* pDC, int nWritingAngle, int x, int y);
  // The line-high box of characters nStart..nEnd-1, in layout units.
  CRect GetRangeRect(CDC* pDC, int nStart, int nEnd);
  // Sets the origin inside the box; answers the offset along used.
  int PlaceInBox(int nWritingAngle, const RECT& rcBox, int nAlong, int nAcross);
  // The character's metrics with the effect's room added.
  void GetCharCell(int nIndex, GLYPHMETRICS& gm) const;
  // The step of the pen after character nIndex.
  int GetStep(int nIndex) const;
  // Moves the pen (x, y) one step in the writing direction.
  void StepPen(int& x, int& y, const GLYPHMETRICS& gm, int nIndex, int nUnused, int nWritingAngle) const;
  CRect GetMeasuredBox(CDC* pDC);
  CRect GetInkBox(CDC* pDC);
  int CountCaretStops() const;
  int StepOverMarks(int nIndex, BOOL bForward) const;
  // 2 SARA AM, 1 a zero-width combining mark, 0 otherwise (Thai glyph faces
  // in horizontal writing only).
  int GetThaiMarkKind(int nIndex) const;
  static BOOL IsThaiInputAllowed(const CWordArray& text, int nPos, WORD nCode);
  // Fits the run into a box nWidth along it and nHeight across by its size
  // and width (size at most nLargest when given); 0 only when the measured
  // height is 0.
  int FitToBox(CDC* pDC, int nWidth, int nHeight, int nLargest);
  int ScaleToBox(CDC* pDC, int nWidth, int nHeight, BOOL bProportionalOnly);

  // ---- Drawing ----
  void Draw(CDC* pDC, UINT nFlags);
  void DrawText(CDC* pDC, UINT nFlags);
  void DrawLines(CDC* pDC, UINT nFlags);
  void StrokeLineAt(CDC* pDC, int nOffset);
  void DrawFrameEffect(CDC* pDC, UINT nFlags, BOOL bOpenStart, BOOL bOpenEnd, CWxDoc* pDoc);
  void InvertRange(CDC* pDC, int nStart, int nEnd);
  void ScaleForDevice(CDC* pDC, UINT nFlags, LOGFONTA& lf, int nMode) const;
  // The text colour of the run for the flags (ink/paper: the context's).
  COLORREF GetTextColorFor(CDC* pDC, UINT nFlags) const;
  COLORREF GetBackColorFor(CDC* pDC, UINT nFlags) const;

  // ---- Effect renderers ----
  void DrawOutlines(CDC* pDC, UINT nFlags);
  void DrawBitmapEffects(CDC* pDC, UINT nFlags);
  void DrawStriped(CDC* pDC, UINT nFlags);
  void DrawStripedBitmaps(CDC* pDC, UINT nFlags);
  // The first character only, centred on the origin (art text places each
  // character as a run of its own).
  void DrawArtGlyphs(CDC* pDC, UINT nFlags);
  // The larger of two effect widths raised to an even number, at least 2.
  static int EvenEffectWidth(int a, int b);
  // The same for widths in device pixels at nDevice pixels per nLayout
  // layout units: evened in layout units and converted back, or with draw
  // flag 0x800 (even line widths in device pixels) evened in pixels.
  static int EvenEffectWidth(int a, int b, UINT nFlags, int nDevice, int nLayout);
  // The pen where the first character is drawn and the GDI text alignment
  // (DrawText's reference point).
  void GetDrawStart(int& x, int& y, UINT& nGdiAlign) const;
  // The pen position (logical units) of every character drawn, up to the
  // first carriage return: the stepping and Thai mark rules of DrawText.
  int GetGlyphPens(CArray<POINT, const POINT&>& pens) const;

  CWordArray m_Glyphs;
  INT32 m_nOriginX;
  INT32 m_nOriginY;
  INT32 m_nAdvance;
  INT32 m_nHeight;
  INT32 m_nAscent;
  INT32 m_nInkLeft;
  INT32 m_nInkRight;
  FONT_FORMAT m_Format;
  INT32 m_nTextAlign;
  INT32 m_nAngle;
  BOOL m_bVertical;
  INT32 m_nMaxAscent;
  INT32 m_nMaxDescent;
  COLORREF m_crBack;
  BOOL m_bSoftBreak;
  BOOL m_bNoVerticalFace;
  CGlyphMetricsArray m_Metrics;
  OUTLINETEXTMETRICA m_otm;
  INT32 m_nEffectUnit;
  INT32 m_nIndent;
  INT32 m_nNaturalWidth;
  BOOL m_bSheetTurned;
  INT32 m_nAspect;
  CWxObj* m_pObject;
  // Set once a text object has taken the run while loading: a damaged file
  // naming it again cannot give it a second owner.
  BOOL m_bLoadTaken;
  INT32 m_nCharPitch;
  CDWordArray m_Spacing;
  BOOL m_bBreakAfter;
  // The flattening tolerance in force when the run was made.
  INT32 m_nPixelUnit;

 protected:
  void InitState();
  // Metrics, glyph and totals of the inline object's placeholder.
  void SetObjectMetrics();
  // The line totals from the stored metrics.
  void ComputeTotals();
  // Glyph metrics of one character of the measured font.
  void MeasureChar(CGlyphQuery& q, int nIndex, GLYPHMETRICS& gm);
  void DeleteInlineObject();
  // The line totals of a run that is an inline text box.
  void TakeInlineTextMetrics(CTextObj* pText);
};

// Draws the bitmap with its bottom-left corner at the rectangle's, one
// bitmap pixel per device pixel, shrunk to the rectangle's device size
// where the bitmap is larger.
void StretchBitmapClipped(CDC* pDC, const RECT& rect, HBITMAP hBitmap);
