// Layout objects: CWxObj is the base of every object a label holds (text,
// barcodes, tables, shapes, pictures, groups, embedded OLE items). It carries
// the rectangle and the attributes common to all kinds, the virtual
// operations every kind inherits or overrides, the common stored record each
// kind writes first, and the drawing side (handles, hit testing, the base
// drawing). CWxObjList is the stored object list of a page; CObjCmdUI merges
// the command states of several selected objects.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

class CWxDoc;
class CWxPanel;
class CDBMerge;
class CDBFieldItem;
class CDrawDlg;
class CColorDlg;
class CPosDlg;
class CWxObjExDlg;
class CWxObjList;
class COleDataObject;
class COleDataSource;

// Attribute groups (masks of CopyAttributes, SetAttributes, GetAttributes).
enum {
  WXATTR_BRUSH = 0x01,
  WXATTR_PEN = 0x02,
  WXATTR_BKCOLOR = 0x04,  // reported only
  WXATTR_COLORS = 0x08,
  WXATTR_ROP = 0x10,
  WXATTR_ROTATE = 0x20,  // reported only
  WXATTR_ARROWS = 0x40,
  WXATTR_FONTS = 0x100,  // reported only
  WXATTR_ALL = 0x5B      // what -1 and 0x80000000 stand for
};

// Object flags (m_dwFlags).
enum {
  WXOBJ_LOCKED = 0x01,    // content locked
  WXOBJ_FIXED = 0x02,     // fixed object; clear: a fill-in field
  WXOBJ_POSLOCKED = 0x04  // position and size locked
};

// Draw flags passed to CWxObj::Draw and on to CObjDrawContext.
enum {
  WXDRAW_FRAME = 0x0001,
  WXDRAW_FIELDMARK = 0x0008,
  WXDRAW_BOUNDSYMBOL = 0x0010,  // a barcode bound to a field draws its symbol
  WXDRAW_NOFIELDMARK = 0x0020,
  WXDRAW_INKPAPER = 0x0040,
  WXDRAW_WIDEPEN = 0x0080,
  WXDRAW_INKPAPER2 = 0x0100,
  WXDRAW_PREVIEW = 0x8000,
  WXDRAW_SCREEN = 0x00F7,
  WXDRAW_PRINT = 0
};

// Raster operations of layout objects.
enum { WXROP_COPY = 13, WXROP_INVERT = 4, WXROP_TRANSPARENT = 9, WXROP_INVERT_TRANSPARENT = 8 };

// Counters that the template-profile writer hands every object: the numbers
// of "Text", "Image", "Barcode" and "2DBarcode" sections written so far, the
// writer's capability mask and whether the profile file existed before.
struct PROFILE_WRITE_CONTEXT {
  INT32 nTextCount;
  INT32 nImageCount;
  INT32 nBarcodeCount;
  INT32 n2DBarcodeCount;
  INT32 nCapMask;
  INT32 bFileExisted;
};
static_assert(sizeof(PROFILE_WRITE_CONTEXT) == 24, "six 32-bit integers");

// Interface id under which every layout object exposes its dispatch
// interface.
extern const IID IID_IWxObj;

// Anchor codes 1-9 (handle numbering): column 0 left, 1 centre, 2 right, row
// 0 top, 1 middle, 2 bottom; -1 for codes outside 1-9.
int AnchorColumn(int nAnchor);
int AnchorRow(int nAnchor);
// Anchor code of a column and row (0-2 each); 0 when either is outside.
int AnchorFromCell(int nColumn, int nRow);

class CWxObj : public CCmdTarget {
  DECLARE_SERIAL(CWxObj)
 public:
  CWxObj();
  explicit CWxObj(const RECT& rect);
  virtual ~CWxObj();

  // Back to the defaults; bHard also resets pen, brush, background, raster
  // operation and arrows.
  void Reset(BOOL bHard);
  // Attributes (all groups) and every other field of src.
  void CopyFrom(const CWxObj& src);
  // The outermost compound object that contains pObj; null without owner.
  static CWxObj* GetOutermostOwner(const CWxObj* pObj);

  // The common stored record (every kind calls it first).
  virtual void Serialize(CArchive& ar);

  // ---- Virtual operations, in slot order ----
  virtual BOOL InitObject(const RECT& rect);
  virtual void DrawHandles(CDC* pDC, int nMode);
  virtual void GetHandlePoint(POINT& pt, int nHandle, int nMode);
  virtual int GetHandleCount(int nMode);
  // The view (a label view) gives the handle half-size: four screen pixels
  // in layout units at its zoom.
  virtual void GetHandleRect(RECT& rc, int nHandle, CView* pView, int nMode);
  virtual HCURSOR GetHandleCursor(int nHandle);
  // Mode 1/2: the handle under the point (highest number first), 0 none;
  // other modes: 1 when the point lies in the normalised rectangle.
  virtual int HitTest(POINT pt, CView* pView, int nMode);
  virtual BOOL Intersects(const RECT& rect);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual void CalcHandleDrag(POINT& ptOut, int nHandle, POINT pt, int nHandleMode, const RECT& rcStart);
  virtual void SetLayoutStyleFlag(BOOL bFromStyle);
  virtual void GetTypeName(CString& strName);
  virtual CWxPanel* GetPanel();
  virtual DWORD GetAttributeCaps(DWORD dwMask);
  virtual BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask);
  virtual BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL);
  // nColorTarget: 0 all colours, 1 brush, 2 pen, 3 background.
  virtual BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL);
  virtual void SetDocument(CWxDoc* pDoc);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL DrawDragOutline(CDC* pDC, const RECT& rect);
  virtual BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  virtual BOOL Offset(int dx, int dy);
  virtual BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL Activate();
  virtual BOOL EditProperties();
  virtual BOOL Rotate(int nAngle);
  virtual void Delete();
  virtual BOOL Ungroup(CWxObjList* pList);
  virtual void Invalidate(CView* pView);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);
  virtual void GetText(CString& strText);
  virtual void SetText(LPCTSTR lpszText, int nMode);
  virtual CString GetCaption(int nMode);
  virtual BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption);
  virtual BOOL CopyToDataSource(COleDataSource* pSource, int nOption);
  virtual BOOL SetField(CDBFieldItem* pItem, int nMode);
  virtual void MergeField(CDBMerge* pMerge, BOOL bPlaceholder);
  virtual void StepNumbering(int nStep);
  // Reads the kind's part of an older flat-format record (after the record
  // header); answers the bytes read. pPageRecord is the import's page record
  // (at least WXLEGACY_PAGE_RECORD_SIZE bytes).
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);
  virtual BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext);
  virtual void ClearMergeValue();
  // bToObject FALSE fills the page, TRUE takes its values back.
  virtual BOOL ExchangeDrawPage(CDrawDlg* pPage, BOOL bToObject);
  // nWhich: 1 brush colour, 2 pen colour, anything else background.
  virtual COLORREF GetColor(int nWhich);
  virtual COLORREF SetColor(int nWhich, COLORREF cr);

  // ---- Property-sheet exchanges (bToObject FALSE: to the page) ----
  BOOL ExchangeColorPage(CColorDlg* pPage, BOOL bToObject);
  BOOL ExchangePositionPage(CPosDlg* pPage, BOOL bToObject);
  BOOL ExchangeExtraPage(CWxObjExDlg* pPage, BOOL bToObject);

  // ---- Older flat format ----
  // Reads the 24-byte common header into pBuffer and applies it; answers 24,
  // or 0 when the file cannot supply the header.
  UINT ImportLegacyHeader(CFile* pFile, int nVersion, const BYTE* pPageRecord, BYTE* pBuffer);
  // Set by ImportLegacyHeader when the older record names a database field
  // that is looked up after the import (CWxDoc::RebindObjectFields).
  BOOL HasPendingFieldRef() const { return m_bPendingFieldRef; }
  void ClearPendingFieldRef() { m_bPendingFieldRef = FALSE; }

  // ---- Captions and names ----
  CString GetTypeNameString();
  static CString GetKindCaption(int nKind);
  static int GetKindCaptionCount();
  // Entry i of the caption table (the order of the choice lists): the kind
  // and its string id; FALSE past the end.
  static BOOL GetKindCaptionEntry(int i, int* pnKind, UINT* pnString);
  CString GetKindOrName();
  BOOL MatchesCaption(int nKind, LPCTSTR lpszText);
  CString GetDisplayName();
  CString GetLinkCaption();
  BOOL IsInsertionPoint();

  // ---- Brush kinds ----
  BOOL IsHatchBrush() const { return m_logbrush.lbStyle == 5 || m_logbrush.lbStyle == 6; }
  BOOL IsPatternBrush() const { return m_logbrush.lbStyle == BS_PATTERN; }
  BOOL IsPatternFill() const { return m_logbrush.lbStyle == BS_PATTERN && m_logbrush.lbHatch > 1; }

  // ---- Handles and geometry ----
  // Moves the edges of rc that belong to the handle to (x, y).
  static void MoveRectHandle(int nHandle, int x, int y, RECT& rc);
  // A rectangle of the size of rcSize whose anchor point lies on the same
  // anchor point of the normalised rcRef (1 and unknown codes: top left).
  static void AlignRectByAnchor(RECT& rcOut, const RECT& rcRef, const RECT& rcSize, int nAnchor);
  // One step of a handle drag for kinds that must not change while dragged.
  BOOL TrackHandleBase(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  RECT GetNormalizedRect() const;

  // ---- Drawing helpers ----
  void DrawPointMarker(CDC* pDC, POINT pt);
  void DrawPlaceholder(CDC* pDC, UINT nBitmapID);
  // Draws the object into a dialog's preview control.
  void DrawPreview(CWnd* pControl, CDC* pDC, const RECT* pRect);
  COLORREF GetPreviewBkColor();
  COLORREF GetDrawColor(int nWhich, CDC* pDC, UINT nFlags);
  void TakeDCColors(CDC* pDC);
  BOOL DrawRasterOpInkMode(CDC* pDC, CWxObj* pObj, UINT nFlags);

  // ---- Fields ----
  RECT m_rect;
  WORD m_nKind;
  CDBFieldItem* m_pField;
  CWxDoc* m_pDocument;
  CWxObj* m_pOwner;
  int m_nAngle;
  BYTE m_bFromStyle;
  DWORD m_dwFlags;
  CString m_strName;
  BYTE m_nAnchor;
  DWORD m_dwLink;
  LOGPEN m_logpen;
  LOGBRUSH m_logbrush;
  COLORREF m_crBack;
  int m_nRop;
  BYTE m_nArrowBegin;
  BYTE m_nArrowEnd;
  COleVariant m_varMerged;
  BYTE m_bMerged;
  // Set once an owner has taken the object while loading: a damaged file
  // that names it again (a back-reference) cannot give it a second owner.
  BOOL m_bLoadTaken;

  // Loading: takes pObj, just read from ar, for one owner. A null (unless
  // bNullAllowed) or an object another owner has already taken fails with
  // the archive error; the caller still owns what it read before.
  static void TakeLoaded(CArchive& ar, CWxObj* pObj, BOOL bNullAllowed = FALSE);

 protected:
  // Older-format field reference not resolved yet.
  BOOL m_bPendingFieldRef;
  // Shared attribute copy: group by group from the given values.
  void ApplyAttributeGroups(DWORD dwMask, const LOGPEN& pen, const LOGBRUSH& brush, COLORREF crBack, int nRop,
                            BYTE nArrowBegin, BYTE nArrowEnd, BOOL bFromSource);

  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// Size of the older flat format's page record that ImportLegacyHeader reads
// (resolution at byte 106).
#define WXLEGACY_PAGE_RECORD_SIZE 110

// Object list of a page or a group: stores only the objects worth storing
// (QueryInfo 36) and lets every loaded object replace itself (QueryInfo 37).
// The list does not delete its objects; its holder does.
class CWxObjList : public CObList {
 public:
  explicit CWxObjList(INT_PTR nBlockSize = 10) : CObList(nBlockSize) {}
  virtual void Serialize(CArchive& ar);

  CWxObj* GetHeadObj() const { return (CWxObj*)GetHead(); }
  CWxObj* GetTailObj() const { return (CWxObj*)GetTail(); }
  CWxObj* GetNextObj(POSITION& pos) const { return (CWxObj*)GetNext(pos); }
  CWxObj* GetPrevObj(POSITION& pos) const { return (CWxObj*)GetPrev(pos); }
};

// Command state merged over the selected objects: every object's update
// handler writes into it, then Commit passes the merged states to the real
// command-state object.
class CObjCmdUI : public CCmdUI {
 public:
  explicit CObjCmdUI(CCmdUI* pReal);

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);

  // Passes each state that was set (and a non-empty text) to the real
  // object; bHandled FALSE passes nothing.
  void Commit(BOOL bHandled);

  CCmdUI* m_pReal;
  int m_nEnable;  // -1 unset
  int m_nCheck;   // -1 unset
  int m_nRadio;   // -1 unset
  CString m_strText;
};

// ---- Free drawing functions ----
// Frames rc (layout units) thickness times with the halftone brush, one
// device pixel smaller each time; bInflate first widens it by the thickness.
void DrawFocusFrame(CDC* pDC, const RECT& rc, BOOL bInflate, int nThickness);
// Draws the bitmap unscaled at the anchor of rc (cut to rc's size).
void DrawBitmapAtAnchor(CDC* pDC, const RECT& rc, int nAnchor, HBITMAP hBitmap);
// Tiles the bitmap over rc (one bitmap pixel covers 1/360 inch).
void DrawBitmapTiled(CDC* pDC, const RECT& rc, HBITMAP hBitmap, HRGN hClip);
// Creates a one-bit bitmap of the target size holding the stretched cell.
BOOL CopyBitmapCell(CBitmap& target, HBITMAP hSource, const RECT& rcSource, const RECT& rcTarget);
// The pattern cell n from the pattern strip (16 x 16 cells on printers of
// more than 180 dots per inch, else 8 x 8).
BOOL CreatePatternBitmap(CBitmap& bitmap, int nPattern, CDC* pDC);
void DrawPatternBitmap(CDC* pDC, const RECT& rc, int nPattern, HRGN hClip);
void DrawResourceBitmap(CDC* pDC, const RECT& rc, int nNumber, HRGN hClip, BOOL bAlternative);
// Moves the right and bottom edges inward by one device pixel when the
// selected pen is wider than a pixel and "AdjustDraw" is on.
void AdjustRectForPen(CDC* pDC, RECT& rc);
