// The text layout object: rich text held as a list of runs (CWxString
// pieces) in a frame on the page, written horizontally or vertically at any
// object angle, aligned, justified, wrapped, shrunk or stretched to fit the
// frame, flowing around pictures, with inline objects, attached floating
// objects and numbered character ranges. This header declares the model and
// stored form, the layout in the frame, drawing and hit testing, resizing,
// numbering and merging.
#pragma once

#include <vector>

#include "editor/text/FontObj.h"
#include "editor/text/WxString.h"

class CSelectText;
class CTextDlg;
class CFontDlg;
class CSymbolObj;
class CWxPropertySheet;

// The five option words of a text object (copied whole between object,
// panel and status record).
struct TEXT_OPTIONS {
  INT32 m_bTextShrink;
  INT32 m_bAutoLF;
  INT32 m_bFontAspect;
  INT32 m_bAdjustFrame;
  INT32 m_bAvoidImages;
};
static_assert(sizeof(TEXT_OPTIONS) == 20, "five 32-bit words");

// A character range that takes part in numbering (end exclusive).
struct TEXT_RANGE {
  INT32 nStart;
  INT32 nEnd;
};
static_assert(sizeof(TEXT_RANGE) == 8, "two 32-bit words");

// Lines and half-width character cells a frame holds at the current size.
struct TEXT_CAPACITY {
  int nChars;
  int nLines;
};

// A free stretch of a line band along the line, from the inner frame's
// start edge; a blocked segment receives no characters.
struct TEXT_SEGMENT {
  int nStart;
  int nEnd;
  BOOL bBlocked;
};
typedef CArray<TEXT_SEGMENT, const TEXT_SEGMENT&> CTextSegmentArray;

// One line of one segment, as laid out.
struct TEXT_LINE {
  int nInkStart;
  int nInkEnd;
  int nAdvance;
  int nSegStart;   // along offset of the segment (flowing layout)
  int nSegLength;  // segment length (flowing layout), 0 otherwise
  int nCaretStops;
  int nChars;
  int nTrailing;  // advance of the trailing spaces
  int nFirstPiece;
  int nPieceCount;
  std::vector<int> spaces;  // character offsets of the first space after a non-space
};

// One line band: ascent, descent and the lines of its segments.
struct TEXT_BLOCK {
  int nAscent;
  int nDescent;
  std::vector<TEXT_LINE> lines;  // one per segment
};
typedef std::vector<TEXT_BLOCK> CTextBlocks;

// The version word the object writes.
const WORD TEXTOBJ_VERSION = 210;

// Forbidden line-break check and break opportunities, shared by every text
// object (g_TopProhibitChars / g_EndProhibitChars).
BOOL IsLineStartForbidden(WORD nCode);
BOOL IsLineEndForbidden(WORD nCode);
BOOL IsBreakOpportunity(WORD nCode);
// Set by an explicit size change: fitting is skipped while it is set.
extern BOOL g_bNoFit;

// The seven double-byte numbering characters of strings 14020..14026:
// digit zero, digit nine, space, capital A, capital Z, small a, small z.
enum { NUMCHAR_ZERO, NUMCHAR_NINE, NUMCHAR_SPACE, NUMCHAR_CAPA, NUMCHAR_CAPZ, NUMCHAR_SMALLA, NUMCHAR_SMALLZ };
extern WORD g_NumberChars[7];
// The first two bytes of string nID as lead x 256 + trail; cFallback when
// the string is missing or shorter.
WORD LoadDoubleByteChar(UINT nID, WORD cFallback);
// Loads g_NumberChars (once per process; bReload loads again).
void LoadNumberChars(BOOL bReload = FALSE);

// Multi-byte text of the application's code page to and from 16-bit codes.
void StringToCharArray(CWordArray& codes, LPCSTR lpsz);
void CharArrayToString(CString& str, const WORD* pCodes, int nCount);

// The main window's overwrite mode: typing replaces the character at the
// caret.
extern BOOL g_bTextOverwrite;
// The next text edit begins a new undo step (set by clicks and caret moves).
extern BOOL g_bNewUndoStep;

// Default option words for a new object of a frame kind (the text
// panel's default sets).
void GetTextDefaultOptions(int nKind, TEXT_OPTIONS& options);

class CHtmlElementSource;

class CTextObj : public CFontObj {
  DECLARE_SERIAL(CTextObj)
 public:
  CTextObj();
  explicit CTextObj(const RECT& rect);
  // From another text object (its text settings) or a shape (position,
  // attributes and rectangle).
  explicit CTextObj(const CWxObj& source);
  virtual ~CTextObj();

  // ---- Copying ----
  void CopyFrom(const CTextObj& source);
  // Appends (2), prepends (0) or inserts at the caret (other) the source's
  // characters with their formats; answers the source's character count.
  int CopyCharsFrom(const CTextObj* pSource, int nWhere);

  // ---- Overridden operations of CWxObj / CFontObj ----
  void Serialize(CArchive& ar) override;
  void DrawHandles(CDC* pDC, int nMode) override;
  void GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode) override;
  HCURSOR GetHandleCursor(int nHandle) override;
  HCURSOR GetHandleCursor(int nHandle, int nMode);
  int HitTest(POINT pt, CView* pView, int nMode) override;
  BOOL Intersects(const RECT& rect) override;
  BOOL MoveHandleTo(int nHandle, int x, int y, int nMode) override;
  void GetTypeName(CString& strName) override;
  // The text panel (its font part the default fonts of new texts).
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  void SetDocument(CWxDoc* pDoc) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL DrawDragOutline(CDC* pDC, const RECT& rect) override;
  BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) override;
  BOOL Offset(int dx, int dy) override;
  BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor) override;
  BOOL SetRect(const RECT& rect) override;
  BOOL Rotate(int nAngle) override;
  BOOL Ungroup(CWxObjList* pList) override;
  void Invalidate(CView* pView) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  void GetText(CString& strText) override;
  void SetText(LPCTSTR lpszText, int nMode) override;
  BOOL SetField(CDBFieldItem* pItem, int nMode) override;
  void MergeField(CDBMerge* pMerge, BOOL bPlaceholder) override;
  void ClearMergeValue() override;
  void StepNumbering(int nStep) override;
  COLORREF SetColor(int nWhich, COLORREF cr) override;
  void GetFontFormat(FONT_FORMAT& ff) override;
  BOOL SelectFallbackFont() override;
  BOOL ValidateFont() override;

  // ---- Own slots ----
  virtual BOOL IsTextLayout() { return TRUE; }
  // All characters with CR LF line ends and doubled quotes; FALSE when
  // empty.
  virtual BOOL GetQuotedText(CString& strOut);

  // ---- Text out ----
  void GetText(CString& strText, BOOL bSelectionOnly);

  // ---- Editing ----
  static BOOL IsWordBreakChar(WORD c);
  // A content-locked object takes no edit.
  BOOL IsLocked() const;
  // A Thai zero-width mark or SARA AM at i (horizontal writing only).
  BOOL IsThaiMarkAt(int i) const;
  // Index 0, or after a carriage return or an inline object.
  BOOL IsLineStartIndex(int i) const;
  // The character before i ends a line by wrapping.
  BOOL IsSoftLineEndBefore(int i) const;
  BOOL CanInsertChar(int nIndex, WORD nCode);
  // Inserts (or overwrites) at the caret: a code, or with pObject an inline
  // object (owned from now on, deleted when refused).
  void InsertChar(WORD nCode, CWxObj* pObject = NULL);
  // The selection, or n characters forward (n > 0) or back (n < 0).
  BOOL DeleteChars(int n);
  // Deletes the selection as one undo step 1208.
  void DeleteSelection();
  void InsertString(LPCSTR lpsz);
  void EnsureDoubleByteFont();
  BOOL FormatDiffersAt(int i) const;
  void SetCaret(CDC* pDC, int n);
  // Moves the caret by a key (arrows by the writing angle, Home, End);
  // answers the new caret.
  int MoveCaret(CDC* pDC, UINT nKey, BOOL bShift, BOOL bCtrl);
  // Selects max(a, 0)..min(b, count) with the caret at its end (the old
  // highlight removed and the new one drawn on pDC when given) and takes
  // the caret's format.
  void SelectRange(CDC* pDC, int a, int b);
  // Moves the selection end and the caret to the character at the point.
  void ExtendSelectionTo(CDC* pDC, POINT pt);
  // The format before the caret becomes current (with bPublish also the
  // font panel's default); format and status go to the main window.
  void PickUpCaretFormat(BOOL bPublish);
  // An empty text (kind 0, or a frame following its text) placed into the
  // sheet's printable area; TRUE when done.
  BOOL FitEmptyToSheet(CWxDoc* pDoc);

  // ---- Property sheet ----
  // The layout values between the object and the text page (bToObject:
  // the page's values are taken, laid out and published).
  void ExchangeTextPage(CTextDlg* pPage, BOOL bToObject);
  // Runs the text and font pages; answers the mask that changed (0x200
  // text, 0x100 fonts), 0 when cancelled.
  DWORD RunPropertySheet(int nCommand, BOOL* pChanged);
  // The sheet for the text itself (command 33201); TRUE when something
  // changed.
  BOOL EditProperties() override;
  // Runs the sheet modally; the view layer or a test may replace it.
  typedef INT_PTR (*PFN_RUN_TEXT_SHEET)(CWxPropertySheet& sheet, CTextDlg* pTextPage, CFontDlg* pFontPage);
  static PFN_RUN_TEXT_SHEET SetTextSheetRunner(PFN_RUN_TEXT_SHEET pfn);

  // ---- HTML ----
  // The reader's current element's font becomes the current format (the
  // font panel's import rules decide what the element may change).
  void TakeHtmlFont(CHtmlElementSource* pReader);
  // Fills the text from the reader's elements up to the "Dummy" sentinel:
  // texts, line breaks, links and pictures (floating or inline). Answers 1
  // when something was inserted; *pnCount counts the pictures that answer
  // query 23.
  int InsertHtml(CHtmlElementSource* pReader, int* pnCount);
  // Moves the pictures collected while reading HTML (attached and in-line)
  // into the list, ungrouped from the text; answers their number.
  int TakePictures(CObList* pList);

  // ---- Inline boxes and symbols ----
  // The format becomes current (as SetFontFormat); an inline text box also
  // gives it to all its characters and is laid out again (answering 0).
  COLORREF TakeFormat(const FONT_FORMAT& ff);
  // Boxes in the selection give their characters back; otherwise the
  // selected characters become one inline text box at the caret. TRUE when
  // a box was made.
  BOOL ToggleInlineBox();
  // The settings of an inline text box: no fitting, frame following the
  // text, centred, kind 3, no pen and no brush.
  void PresetInlineBox();
  // Every piece upright (no vertical face) or not, to be measured again.
  void SetPiecesUpright(BOOL bOn);
  // A symbol's character (code in face lpszFace of the symbol set) goes in
  // at the caret; the current format stays, its size taken from the
  // character before the caret. Answers 0.
  int DropSymbol(LPCTSTR lpszFace, WORD nCode);
  // A symbol object dropped on the text: its character in its font.
  int DropSymbol(CSymbolObj* pSymbol);
  // Mask 0x100 fonts (detail bits of a CFontStatus source), 0x200 pitch,
  // 8 background colour; the selection while editing, else everything.
  void ApplyAttributesToRange(DWORD dwMask, DWORD dwDetail, CObject* pSource);
  void SetAllFormats(CDC* pDC, const FONT_FORMAT& ff);
  // The one piece's line metrics measured horizontally into pOut.
  BOOL GetSingleLineMetrics(CWxString* pOut, BOOL bKeepSize);
  // The current and base size from the print area's extent across the
  // feed, at most 1756.
  void SizeToPrintArea(CWxDoc* pDoc);

  // ---- Exchange ----
  // Characters nFrom..nTo-1 with their formats and inline objects in the
  // native clipboard form.
  void WriteNativeText(CFile* pFile, int nFrom, int nTo);
  // Inserts the characters of the native form at the caret.
  void ReadNativeText(CFile* pFile);
  BOOL CopyToDataSource(COleDataSource* pSource, int nOption) override;
  BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) override;
  // The template profile's "Text" value: quoted, the first numbering range
  // as a "{{Num,...}}" field.
  CString GetProfileTextValue();
  BOOL IsInTable() const;
  // Pasting (the object's SetContentFromData slot): plain text replaces the
  // selection, the native form goes in at the caret.
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) override;
  BOOL PasteAnsiText(COleDataObject* pData);
  BOOL PasteUnicodeText(COleDataObject* pData);
  BOOL PasteNativeText(COleDataObject* pData);
  // The font panel's import font rules on the current format.
  void TakeImportFont();
  // An older flat-format text record; 0 when it ends early.
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // ---- Settings, status and insertion ----
  void PublishTextStatus();
  // Tells the views once (with a list of this object) that the text
  // changed.
  void NotifyChanged();
  // Stores the text once in the object dock's history (file group 7);
  // nothing without a document or for a placeholder.
  void StoreInHistory();
  // While the text is edited, its document's active view goes back to the
  // selection tool (command 34001).
  void LeaveEditingView();
  void RequestStatusRefresh();
  void PublishFormat();
  // The record PublishFormat posts with its notice (the one format record a
  // 0x47A notice may carry besides objects and panels).
  static const FONT_FORMAT* GetPublishedFormat();
  // Frame kind n with the text panel's default set n.
  void TakeDefaultSet(int nKind);
  // The settings of an object made by command nCommand or by a click;
  // pNewCorner is the view's new-object corner when it has one.
  void InitForInsert(CWxDoc* pDoc, int nCommand, BOOL bByClick, const POINT* pNewCorner = NULL);
  // The frame's width and height exchanged about its top-left corner.
  void SwapFrameAboutCorner();
  // Every piece takes the direction, pitch and angle of the object.
  void ApplyDirectionToPieces();

  // ---- Frame kinds and modes ----
  int GetFrameMode() const;
  void SetFrameMode(int nMode);
  BOOL IsShrinkMode() const;
  BOOL IsShrinkStretch() const;
  BOOL IsShrinkKeepAspect() const;
  BOOL IsFreeSize() const;
  BOOL IsWrapping() const;
  int GetPenMargin() const;
  // The writing angle in degrees: the object angle, plus 90 when vertical.
  int GetWritingAngle() const;
  void GetInnerFrame(RECT& rc) const;
  // Editing resumes on a growing frame (kind 1) that its text sized, in no
  // group and not drawn by the user: the frame follows the text again, as
  // while it was first typed, so more text lengthens the lines instead of
  // wrapping them at the width the first words gave. Leaving the edit fixes
  // the frame again.
  void FollowTextWhileEditing();

  // ---- Pieces and characters ----
  static BOOL FormatsDiffer(const FONT_FORMAT& a, const FONT_FORMAT& b);
  void MergePieces();
  int GetPieceCount() const { return (int)m_Pieces.GetCount(); }
  CWxString* GetPiece(int n) const;
  // The piece holding index i and the offset in it; -1 beyond the pieces.
  int FindPiece(int i, int* pOffset) const;
  // The character code; 0 for an inline object, 0xFFFF outside.
  WORD GetChar(int i) const;
  BOOL SetCharAt(int i, WORD nCode);
  int GetPieceStart(int nPiece) const;
  BOOL PieceStartsLine(int nPiece) const;
  BOOL PieceEndsLine(int nPiece) const;
  int GetCharCount() const { return m_nCount; }
  int CountCharsInLines(int nLines) const;
  int CharIndexFromBytes(int nBytes) const;
  int ByteCountOfChars(int nChars) const;
  // Replaces the whole text by 16-bit codes in the current format.
  void SetChars(const WORD* pCodes, int nCount);
  // Appends codes in a format as a new piece (split at line ends).
  void AppendChars(const WORD* pCodes, int nCount, const FONT_FORMAT& ff);
  // Recounts m_nCount from the pieces.
  void RecountChars();

  // ---- Layout ----
  void Layout(BOOL bResizeFrame, int nAnchors, BOOL bFullMeasure);
  void FlowLayout(BOOL bResizeFrame, int nAnchors, BOOL bFullMeasure);
  // The layout of a text just read: at its stored sizes when it still fits
  // its frame at them, else fitted anew.
  void LayOutAsStored();
  // LayOutAsStored, then the text's own format taken from its last run, as
  // the next load takes it.
  void LayOutLoaded();
  int GetLineSegments(int nTop, int nBottom, CTextSegmentArray& segments);
  int GetLineHeight(int nStart, const CTextSegmentArray& segments);
  int BreakLine(int nStart, const CTextSegmentArray& segments);
  void CollectAvoidRects();
  void PositionLines(CTextBlocks& blocks, int nLength, int nWritingAngle);
  void PlaceTextRect(int nLength, int nHeight);
  void SetSoftBreakAfter(int nIndex, BOOL bFlag);
  void SetSegmentBreakAfter(int nIndex);
  void AdjustFrameRect();
  void FrameFromText();
  void CalcFrameCapacity(TEXT_CAPACITY& capacity);
  void ShrinkIfOverflow();
  void SetScaledFrame(BOOL bOn);
  void LeaveFittedKinds(BOOL bKeep);
  void ResetBaseSize();
  int BaseSizeFromFrame();
  void CentreOnPoint(const RECT& rect);

  // ---- Drawing and hits ----
  void FillPattern(CDC* pDC, const RECT& rc);
  void DrawFrameRect(CDC* pDC, const RECT& rc);
  void DrawFrameEffects(CDC* pDC, UINT nFlags);
  void DrawEditFrame(CDC* pDC);
  int CharIndexFromPoint(CDC* pDC, int x, int y);
  void GetCaretRect(CDC* pDC, SIZE& size, POINT& pos, int nIndex);
  int GetRangeRect(CDC* pDC, RECT& rcOut, int nFirst, int nLast);
  void InvertRange(CDC* pDC, int a, int b);
  void ClearSelectionMark(CDC* pDC);
  void MoveAttachedObjects(const RECT& rcNew);

  // ---- Numbering and merging ----
  void ToggleNumberRange();
  // 1 carry up, 255 carry down, 0 none.
  int StepNumberChar(int nIndex, int nDirection, const TEXT_RANGE& range);
  CString GetNumberMask(const TEXT_RANGE& range);
  void DrawNumberMarks(CDC* pDC);
  // The value of the bound field for record nRecord.
  // FALSE (nothing done) for the value already merged from the same record.
  BOOL MergeValue(const VARIANT* pValue, int nRecord, LPCTSTR lpszText);

  // ---- Fields, in declaration order ----
  BOOL m_bVertical;
  BOOL m_bInlineBox;
  BOOL m_bKeepFrameWhileTyping;
  BOOL m_bJoinWithBreak;
  INT32 m_nBaseSize;
  INT32 m_nMergedRecord;
  INT32 m_nReserved;
  INT32 m_nHAlign;
  INT32 m_nVAlign;
  INT32 m_nCaret;
  INT32 m_nCount;
  INT32 m_nSelStart;
  INT32 m_nSelEnd;
  BOOL m_bEditing;
  CArray<TEXT_RANGE, const TEXT_RANGE&> m_NumberRanges;
  CObList m_Pieces;
  INT32 m_nFrameKind;
  TEXT_OPTIONS m_Options;
  BOOL m_bSwapFrame;
  CArray<RECT, const RECT&> m_AvoidRects;
  CObList m_Attached;
  INT32 m_nFitScale;
  BOOL m_bUserFrame;
  RECT m_rcText;
  BOOL m_bPlaceholder;
  BOOL m_bFrameFollowsText;
  BOOL m_bNotified;
  BOOL m_bStoredInHistory;  // StoreInHistory ran; not stored, not copied
  CSelectText* m_pSelection;
  INT32 m_nCharPitch;
  INT32 m_nLinePitch;

 protected:
  void InitFields();
  void DeleteContents();
  // Every piece takes the object's angle, direction and pitch.
  void PreparePiece(CWxString* pPiece) const;
  // Inserts a piece after position nAfter (-1: at the head).
  void InsertPieceAfter(int nAfter, CWxString* pPiece);
  // Splits piece n after nOffset characters; answers the new piece's index.
  int SplitPiece(int nPiece, int nOffset);
  // Measures every piece (rebuilding metrics when bFull).
  void MeasureAll(CDC* pDC, BOOL bFull);
  // The natural layout (no fitting) for the fitting passes.
  void MeasureNatural();
  // Builds the line record of pieces [nFirst, nLast] (inclusive).
  void BuildLine(int nFirst, int nLast, TEXT_LINE& line, TEXT_BLOCK& block, BOOL bFlow);
  // Alignment inside the inner frame, centring and anchors.
  void AlignTextRect(int nAnchors, BOOL bFlow);
  int GetCurrentSize() const { return m_fmtFont.nPointSize; }
  void SetCurrentSize(int nSize);
  void ScalePieces(double dSize, double dWidth, BOOL bWidthZero);
  BOOL TextFits(const RECT& rcTarget) const;
  void ApplyOrientationScale(double dAlong, double dAcross);
  int ShrinkOneUnit(const RECT& rcTarget);
  void ShrinkToFitAndAnchor(const RECT& rcTarget, const RECT& rcOld, const RECT& rcNew, BOOL bResizeFrame);
};
