// GDI objects and device contexts.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"

// ---------------------------------------------------------------------------
// CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::CGdiObject() : m_hObject(NULL) {}
// Destroying a wrapper also deletes the GDI object it holds. Code that drops a wrapper for a
// borrowed handle must therefore clear m_hObject first, as Attach and DeleteTempMap do.
CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const { return this == NULL ? NULL : m_hObject; }

// Returns the object already tied to the handle, and makes a temporary one only when neither map
// knows it. The permanent map is asked first so that a caller gets its own attached object back. A
// temporary result does not own the handle and should not be stored, because DeleteTempMap or a
// later Attach of the same handle ends its life.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (hObject == NULL) return NULL;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CGdiObject* p = pState->gdiMap.LookupPermanent(hObject);
  if (p == NULL) p = pState->gdiMap.LookupTemporary(hObject);
  if (p != NULL) return p;
  // The temporary object has the class of the handle's kind, so casts to
  // CPen*/CBrush*/... from FromHandle are safe.
  switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      p = new CPen;
      break;
    case OBJ_BRUSH:
      p = new CBrush;
      break;
    case OBJ_FONT:
      p = new CFont;
      break;
    case OBJ_BITMAP:
      p = new CBitmap;
      break;
    case OBJ_PAL:
      p = new CPalette;
      break;
    case OBJ_REGION:
      p = new CRgn;
      break;
    // Kinds without a case of their own still get a wrapper, but only of the base class.
    default:
      p = new CGdiObject;
      break;
  }
  p->m_hObject = hObject;
  pState->gdiMap.SetTemporary(hObject, p);
  return p;
}

void PASCAL CGdiObject::DeleteTempMap() {
  // The handle is cleared because ~CGdiObject would otherwise delete a GDI object that the
  // temporary wrapper merely borrowed.
  AfxGetThreadWinState()->gdiMap.DeleteTemp([](CGdiObject* p) { p->m_hObject = NULL; });
}

// Takes ownership of the handle. The create and load methods pass their GDI result straight in, so
// a failed creation arrives as NULL and returns FALSE before the object's present handle is
// touched.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == NULL) return FALSE;
  // An object re-used for a new handle frees its old one first.
  if (m_hObject != NULL) DeleteObject();
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  // A handle must not have both a temporary and a permanent wrapper. The temporary one is
  // unmapped, emptied so that its destructor spares the handle, and deleted, so pointers to it
  // from an earlier FromHandle become invalid here.
  CGdiObject* pTemp = pState->gdiMap.LookupTemporary(hObject);
  if (pTemp != NULL) {
    pState->gdiMap.m_temporary.erase(hObject);
    pTemp->m_hObject = NULL;
    delete pTemp;
  }
  m_hObject = hObject;
  pState->gdiMap.SetPermanent(hObject, this);
  return TRUE;
}

// Gives the handle back to the caller, who then has to delete it. The object itself stays usable
// for another Attach.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h != NULL) {
    AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
    // The entry is erased only if it names this object; a temporary wrapper is not in the
    // permanent map and must not remove another object's entry.
    if (pState->gdiMap.LookupPermanent(h) == this) pState->gdiMap.m_permanent.erase(h);
  }
  m_hObject = NULL;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == NULL) return FALSE;
  // Detach runs first, so the map entry is gone before Windows can give the same handle value to a
  // new object. Since the wrapper has let go by then, a failed delete cannot be retried through
  // it; select the object out of its DCs beforehand.
  return ::DeleteObject(Detach());
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  // The brush does not depend on the bitmap once created, so the bitmap may be deleted separately.
  return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  // For now lfHeight carries tenths of a point, not logical units; CreatePointFontIndirect
  // converts it. A 12 point font is passed as 120.
  lf.lfHeight = nPointSize;
  // Copies at most LF_FACESIZE - 1 characters plus the terminator, so longer face names are cut.
  lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  // Without a DC the screen's resolution is used, and that borrowed screen DC is released below
  // once the height is known.
  HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
  // Works on a copy because the caller's structure is const and its height has to be replaced.
  LOGFONT lf = *lpLogFont;
  // lfHeight is in tenths of a point: convert to logical units of the DC.
  POINT pt = {0, 0};
  // 720 is 72 points per inch times ten. At 96 pixels per inch, a height of 120 gives 96 * 120 /
  // 720 = 16 pixels.
  pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720);
  ::DPtoLP(hDC, &pt, 1);
  // Converting the device origin as well and subtracting it removes any window or viewport offset,
  // leaving a pure distance.
  POINT ptOrg = {0, 0};
  ::DPtoLP(hDC, &ptOrg, 1);
  // A negative height asks GDI to match the character height rather than the cell height. The 16
  // pixels above become -16 in MM_TEXT; abs keeps the sign right in mapping modes whose y axis
  // points up.
  lf.lfHeight = -abs(pt.y - ptOrg.y);
  if (pDC == NULL) ::ReleaseDC(NULL, hDC);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  return Attach(::LoadBitmap(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Attach(::CreateHalftonePalette(pDC->GetSafeHdc())); }

// The path in the DC must be closed already, and converting it to a region uses it up.
BOOL CRgn::CreateFromPath(CDC* pDC) { return Attach(::PathToRegion(pDC->m_hDC)); }

// ---------------------------------------------------------------------------
// CDC

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}
// Only the output DC is deleted; a separate attribute DC is merely forgotten. Derived classes
// whose DC must be released or closed in another way call Detach in their own destructors, so this
// one finds NULL.
CDC::~CDC() {
  if (m_hDC != NULL) ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const { return this == NULL ? NULL : m_hDC; }

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// Works like CGdiObject::FromHandle: a known object is returned, otherwise a temporary one is made
// that borrows the handle and uses it for both output and queries.
CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (hDC == NULL) return NULL;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CDC* p = pState->dcMap.LookupPermanent(hDC);
  if (p == NULL) p = pState->dcMap.LookupTemporary(hDC);
  if (p != NULL) return p;
  p = new CDC;
  p->m_hDC = p->m_hAttribDC = hDC;
  pState->dcMap.SetTemporary(hDC, p);
  return p;
}

void PASCAL CDC::DeleteTempMap() {
  // Emptying the wrapper keeps ~CDC from calling DeleteDC on a DC it does not own.
  AfxGetThreadWinState()->dcMap.DeleteTemp([](CDC* p) { p->m_hDC = p->m_hAttribDC = NULL; });
}

BOOL CDC::Attach(HDC hDC) {
  if (hDC == NULL) return FALSE;
  AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
  CDC* pTemp = pState->dcMap.LookupTemporary(hDC);
  if (pTemp != NULL) {
    pState->dcMap.m_temporary.erase(hDC);
    pTemp->m_hDC = pTemp->m_hAttribDC = NULL;
    delete pTemp;
  }
  m_hDC = hDC;
  pState->dcMap.SetPermanent(hDC, this);
  // Queries go to the same DC by default. A class that wants another attribute DC, or none, must
  // change it after Attach, as CMetaFileDC does.
  SetAttribDC(m_hDC);
  return TRUE;
}

// Clears both handles but returns only the output DC, which the caller must now delete, release or
// close in the way that fits its origin.
HDC CDC::Detach() {
  HDC hDC = m_hDC;
  if (hDC != NULL) {
    AFX_THREAD_WIN_STATE* pState = AfxGetThreadWinState();
    if (pState->dcMap.LookupPermanent(hDC) == this) pState->dcMap.m_permanent.erase(hDC);
  }
  ReleaseAttribDC();
  ReleaseOutputDC();
  return hDC;
}

void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = NULL; }
void CDC::ReleaseOutputDC() { m_hDC = NULL; }

BOOL CDC::DeleteDC() {
  if (m_hDC == NULL) return FALSE;
  return ::DeleteDC(Detach());
}

// With one DC the result is its saved level. Two DCs may stand at different levels, so no single
// positive number would fit both, and -1 stands for the latest save in each.
int CDC::SaveDC() {
  int nRetVal = 0;
  if (m_hAttribDC != NULL) nRetVal = ::SaveDC(m_hAttribDC);
  if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) nRetVal = -1;  // -1: restore the last saved state of both
  return nRetVal;
}

BOOL CDC::RestoreDC(int nSavedDC) {
  BOOL bRetVal = TRUE;
  // The same level goes to both DCs, which is why the -1 from SaveDC should be passed on
  // unchanged.
  if (m_hDC != m_hAttribDC) bRetVal = ::RestoreDC(m_hDC, nSavedDC);
  if (m_hAttribDC != NULL) bRetVal = (bRetVal && ::RestoreDC(m_hAttribDC, nSavedDC));
  return bRetVal;
}

CPoint CDC::GetBrushOrg() const {
  POINT pt = {0, 0};
  ::GetBrushOrgEx(m_hDC, &pt);
  return CPoint(pt.x, pt.y);
}

// Touches the output DC only, since the brush origin affects how patterns are painted and not how
// anything is measured.
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT pt = {0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

// Selects into both DCs so that text measured on the attribute DC uses the font the output DC
// draws with. The attribute DC is served last, so its former object is returned whenever there is
// one.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  HGDIOBJ hOldObj = NULL;
  if (m_hDC != m_hAttribDC) hOldObj = ::SelectObject(m_hDC, hObject);
  if (m_hAttribDC != NULL) hOldObj = ::SelectObject(m_hAttribDC, hObject);
  return hOldObj;
}

// The result wraps the previously selected object, not the stock one. Like other FromHandle
// results it may be temporary, so restore it soon.
CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
}
CPen* CDC::SelectObject(CPen* pPen) { return (CPen*)CGdiObject::FromHandle(SelectObject(pPen->GetSafeHandle())); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return (CBrush*)CGdiObject::FromHandle(SelectObject(pBrush->GetSafeHandle()));
}
CFont* CDC::SelectObject(CFont* pFont) { return (CFont*)CGdiObject::FromHandle(SelectObject(pFont->GetSafeHandle())); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return (CBitmap*)CGdiObject::FromHandle(SelectObject(pBitmap->GetSafeHandle()));
}
// For a region GDI returns a complexity code instead of the old object, so the value is cast to
// int and must not go through FromHandle.
int CDC::SelectObject(CRgn* pRgn) { return (int)(INT_PTR)SelectObject(pRgn->GetSafeHandle()); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(SelectObject(pObject->GetSafeHandle()));
}

// Uses the output DC alone. The colours take effect only after the palette is realized.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return (CPalette*)CGdiObject::FromHandle(
      ::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

// Attribute setters apply to both DCs and answer the attribute DC's old value.
#define AFX_SET_BOTH(expr_out, expr_attr)     \
  if (m_hDC != m_hAttribDC) (void)(expr_out); \
  return m_hAttribDC != NULL ? (expr_attr) : (expr_out)

// When both handles are the same DC, the macro skips the first call, so the setting is applied
// once and the value returned is the one from before the change.
COLORREF CDC::SetBkColor(COLORREF c) { AFX_SET_BOTH(::SetBkColor(m_hDC, c), ::SetBkColor(m_hAttribDC, c)); }
int CDC::SetBkMode(int n) { AFX_SET_BOTH(::SetBkMode(m_hDC, n), ::SetBkMode(m_hAttribDC, n)); }
int CDC::SetPolyFillMode(int n) { AFX_SET_BOTH(::SetPolyFillMode(m_hDC, n), ::SetPolyFillMode(m_hAttribDC, n)); }
int CDC::SetROP2(int n) { AFX_SET_BOTH(::SetROP2(m_hDC, n), ::SetROP2(m_hAttribDC, n)); }
int CDC::SetStretchBltMode(int n) { AFX_SET_BOTH(::SetStretchBltMode(m_hDC, n), ::SetStretchBltMode(m_hAttribDC, n)); }
COLORREF CDC::SetTextColor(COLORREF c) { AFX_SET_BOTH(::SetTextColor(m_hDC, c), ::SetTextColor(m_hAttribDC, c)); }
int CDC::SetGraphicsMode(int n) { AFX_SET_BOTH(::SetGraphicsMode(m_hDC, n), ::SetGraphicsMode(m_hAttribDC, n)); }
BOOL CDC::SetWorldTransform(const XFORM* p) {
  AFX_SET_BOTH(::SetWorldTransform(m_hDC, p), ::SetWorldTransform(m_hAttribDC, p));
}
BOOL CDC::ModifyWorldTransform(const XFORM* p, DWORD m) {
  AFX_SET_BOTH(::ModifyWorldTransform(m_hDC, p, m), ::ModifyWorldTransform(m_hAttribDC, p, m));
}
int CDC::SetMapMode(int n) { AFX_SET_BOTH(::SetMapMode(m_hDC, n), ::SetMapMode(m_hAttribDC, n)); }
UINT CDC::SetTextAlign(UINT n) { AFX_SET_BOTH(::SetTextAlign(m_hDC, n), ::SetTextAlign(m_hAttribDC, n)); }
int CDC::SetTextJustification(int a, int b) {
  AFX_SET_BOTH(::SetTextJustification(m_hDC, a, b), ::SetTextJustification(m_hAttribDC, a, b));
}
int CDC::SetTextCharacterExtra(int n) {
  AFX_SET_BOTH(::SetTextCharacterExtra(m_hDC, n), ::SetTextCharacterExtra(m_hAttribDC, n));
}
DWORD CDC::SetMapperFlags(DWORD f) { AFX_SET_BOTH(::SetMapperFlags(m_hDC, f), ::SetMapperFlags(m_hAttribDC, f)); }
BOOL CDC::SetMiterLimit(float f) {
  AFX_SET_BOTH(::SetMiterLimit(m_hDC, f, NULL), ::SetMiterLimit(m_hAttribDC, f, NULL));
}
#undef AFX_SET_BOTH

// The mapping getters ask the attribute DC. With no attribute DC the query fails and the zeros set
// beforehand are returned.
CPoint CDC::GetViewportOrg() const {
  POINT pt = {0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}
CSize CDC::GetViewportExt() const {
  SIZE s = {0, 0};
  ::GetViewportExtEx(m_hAttribDC, &s);
  return CSize(s.cx, s.cy);
}
CPoint CDC::GetWindowOrg() const {
  POINT pt = {0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}
CSize CDC::GetWindowExt() const {
  SIZE s = {0, 0};
  ::GetWindowExtEx(m_hAttribDC, &s);
  return CSize(s.cx, s.cy);
}

// In this and the following mapping setters both calls write to the same variable, so the
// attribute DC's former value replaces the output DC's. Both DCs must keep the same mapping, or
// measurements would no longer fit the drawing.
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT pt = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &pt);
  if (m_hAttribDC != NULL) ::SetViewportOrgEx(m_hAttribDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}
CPoint CDC::OffsetViewportOrg(int w, int h) {
  POINT pt = {0, 0};
  if (m_hDC != m_hAttribDC) ::OffsetViewportOrgEx(m_hDC, w, h, &pt);
  if (m_hAttribDC != NULL) ::OffsetViewportOrgEx(m_hAttribDC, w, h, &pt);
  return CPoint(pt.x, pt.y);
}
CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &s);
  if (m_hAttribDC != NULL) ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
  return CSize(s.cx, s.cy);
}
// Multiplies each extent by its numerator and then divides by its denominator: 100 with 3 and 2
// becomes 150. The extent before scaling is returned.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
  if (m_hAttribDC != NULL) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  return CSize(s.cx, s.cy);
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT pt = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &pt);
  if (m_hAttribDC != NULL) ::SetWindowOrgEx(m_hAttribDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}
CPoint CDC::OffsetWindowOrg(int w, int h) {
  POINT pt = {0, 0};
  if (m_hDC != m_hAttribDC) ::OffsetWindowOrgEx(m_hDC, w, h, &pt);
  if (m_hAttribDC != NULL) ::OffsetWindowOrgEx(m_hAttribDC, w, h, &pt);
  return CPoint(pt.x, pt.y);
}
CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &s);
  if (m_hAttribDC != NULL) ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
  return CSize(s.cx, s.cy);
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
  if (m_hAttribDC != NULL) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  return CSize(s.cx, s.cy);
}

// Sizes convert by the ratio of the extents (no origin involved).
void CDC::DPtoLP(LPSIZE lpSize) const {
  // With a window extent of 1000 and a viewport extent of 500, 20 device units become 20 * 1000 /
  // 500 = 40 logical units. A world transform is not taken into account.
  CSize sizeWinExt = GetWindowExt();
  CSize sizeVpExt = GetViewportExt();
  // The extents' signs only give the axis direction, so abs keeps a size from turning negative. A
  // zero extent, as returned when there is no attribute DC, leaves the value unchanged.
  if (sizeVpExt.cx != 0) lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
  if (sizeVpExt.cy != 0) lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

// The inverse ratio of DPtoLP: with the same extents of 1000 and 500, 40 logical units become 20
// device units.
void CDC::LPtoDP(LPSIZE lpSize) const {
  CSize sizeWinExt = GetWindowExt();
  CSize sizeVpExt = GetViewportExt();
  if (sizeWinExt.cx != 0) lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
  if (sizeWinExt.cy != 0) lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

void CDC::DPtoHIMETRIC(LPSIZE lpSize) const {
  int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
  // HIMETRIC units are hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 48
  // pixels give 1270. The check avoids dividing by an unknown resolution.
  if (cxPerInch > 0) lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
  if (cyPerInch > 0) lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
}

void CDC::HIMETRICtoDP(LPSIZE lpSize) const {
  int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
  // The divisor is constant here, so no check is needed; 1270 units at 96 pixels per inch give 48
  // pixels.
  lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
  lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
}

void CDC::LPtoHIMETRIC(LPSIZE lpSize) const {
  // Goes through device units, so the order matters and each of the two steps rounds to a whole
  // number.
  LPtoDP(lpSize);
  DPtoHIMETRIC(lpSize);
}

void CDC::HIMETRICtoLP(LPSIZE lpSize) const {
  HIMETRICtoDP(lpSize);
  DPtoLP(lpSize);
}

int CDC::SelectClipRgn(CRgn* pRgn) {
  // ERROR stays the result if the object holds no DC. Otherwise the region code of the attribute
  // DC wins over that of the output DC, as in the other clipping methods below.
  int nRetVal = ERROR;
  if (m_hDC != m_hAttribDC) nRetVal = ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle());
  if (m_hAttribDC != NULL) nRetVal = ::SelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle());
  return nRetVal;
}
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  int nRetVal = ERROR;
  if (m_hDC != m_hAttribDC) nRetVal = ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode);
  if (m_hAttribDC != NULL) nRetVal = ::ExtSelectClipRgn(m_hAttribDC, (HRGN)pRgn->GetSafeHandle(), nMode);
  return nRetVal;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  int nRetVal = ERROR;
  if (m_hDC != m_hAttribDC) nRetVal = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
  if (m_hAttribDC != NULL) nRetVal = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
  return nRetVal;
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  int nRetVal = ERROR;
  if (m_hDC != m_hAttribDC) nRetVal = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
  if (m_hAttribDC != NULL) nRetVal = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
  return nRetVal;
}
int CDC::OffsetClipRgn(int x, int y) {
  int nRetVal = ERROR;
  if (m_hDC != m_hAttribDC) nRetVal = ::OffsetClipRgn(m_hDC, x, y);
  if (m_hAttribDC != NULL) nRetVal = ::OffsetClipRgn(m_hAttribDC, x, y);
  return nRetVal;
}
BOOL CDC::SelectClipPath(int nMode) {
  // The path lives in the output DC; the attribute DC gets the same region.
  if (m_hDC != m_hAttribDC && m_hAttribDC != NULL) {
    // Converting consumes the path, so it is done once and the region is shared. Regions are in
    // device units and therefore need no mapping for the second DC.
    HRGN hRgn = ::PathToRegion(m_hDC);
    if (hRgn == NULL) return FALSE;
    // GDI selects a copy of the region, so the handle still belongs to this method and is deleted
    // whether or not the selection worked.
    BOOL b = ::ExtSelectClipRgn(m_hDC, hRgn, nMode) != ERROR && ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode) != ERROR;
    ::DeleteObject(hRgn);
    return b;
  }
  return ::SelectClipPath(m_hDC, nMode);
}

CPoint CDC::GetCurrentPosition() const {
  POINT pt = {0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT pt = {0, 0};
  if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &pt);
  if (m_hAttribDC != NULL) ::MoveToEx(m_hAttribDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

BOOL CDC::LineTo(int x, int y) {
  // The line is drawn on the output DC only. Moving the attribute DC's position to the end point
  // keeps GetCurrentPosition in step.
  if (m_hAttribDC != NULL && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, NULL);
  return ::LineTo(m_hDC, x, y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // An opaque text call with no characters fills the rectangle with the background colour, so no
  // brush has to be created. The old colour is put back afterwards.
  COLORREF old = ::SetBkColor(m_hDC, clr);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

// Draws a frame one unit thick inside the rectangle. The top and left strips stop one unit short,
// leaving the top right and bottom left corners to the second colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // The negative width makes the strip extend back from the edge: with x = 10 and cx = 20 it spans
  // 29 to 30, the last column inside.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
  return ::GdiTransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth,
                             nSrcHeight, clrTransparent);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
  return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
  LONG l = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
  // The width is packed in the low word and the height in the high word.
  return CSize(LOWORD(l), HIWORD(l));
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

// Measures with the attribute DC, whereas GetOutputTextExtent asks the DC that is drawn on. The
// two can differ when the handles do.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE s = {0, 0};
  ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &s);
  return CSize(s.cx, s.cy);
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE s = {0, 0};
  ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &s);
  return CSize(s.cx, s.cy);
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
  DWORD d = ::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
  return CSize(LOWORD(d), HIWORD(d));
}

int CDC::GetTextFace(CString& rString) const {
  int nResult = ::GetTextFace(m_hAttribDC, 256, rString.GetBuffer(256));
  // Sets the string's length from the terminator GDI wrote; until then the string must not be used
  // otherwise.
  rString.ReleaseBuffer();
  return nResult;
}

int CDC::StartDoc(LPCTSTR lpszDocName) {
  // Zeroing leaves the output name NULL, so the job goes to the device of the DC rather than to a
  // file.
  DOCINFO di = {};
  di.cbSize = sizeof(di);
  di.lpszDocName = lpszDocName;
  return ::StartDoc(m_hDC, &di);
}

// ---------------------------------------------------------------------------
// Window DCs

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
  // If this throws, ~CPaintDC does not run and ~CDC finds no handle, so nothing is ended or
  // deleted twice.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already given the DC back, so it must be detached before ~CDC would delete it.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
  // A NULL window handle yields a DC for the whole screen.
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// A DC from GetDC has to be released, not deleted; detaching it here leaves nothing for ~CDC.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
  // Unlike CClientDC, this DC also covers the frame, caption and other parts outside the client
  // area.
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CMetaFileDC::CMetaFileDC() {}
CMetaFileDC::~CMetaFileDC() {
  // A recording never closed is discarded.
  if (m_hDC != NULL) {
    HDC hDC = m_hDC;
    HDC hAttrib = m_hAttribDC;
    // The handle was saved above because Detach clears it. Detaching also keeps ~CDC from treating
    // the recording as an ordinary DC.
    Detach();
    // The two metafile formats need different close and delete functions, so the kind is read from
    // the handle. If the recording went to a named file, the file stays on disk.
    if (::GetObjectType(hDC) == OBJ_ENHMETADC)
      ::DeleteEnhMetaFile(::CloseEnhMetaFile(hDC));
    else
      ::DeleteMetaFile(::CloseMetaFile(hDC));
    (void)hAttrib;
  }
}

BOOL CMetaFileDC::Create(LPCTSTR lpszFilename) {
  HDC hDC = ::CreateMetaFile(lpszFilename);
  if (hDC == NULL) return FALSE;
  // Attach makes the new DC its own attribute DC, which is undone right after.
  Attach(hDC);
  // A Windows metafile cannot answer queries: there is no attribute DC
  // until the caller sets one.
  m_hAttribDC = NULL;
  return TRUE;
}

// The reference device's attribute DC is borrowed, so it must outlive the recording. Settings and
// selections made while recording reach it too, because the methods of CDC apply them to both
// handles.
BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCTSTR lpszFileName, LPCRECT lpBounds, LPCTSTR lpszDescription) {
  HDC hDC = ::CreateEnhMetaFile(pDCRef->GetSafeHdc(), lpszFileName, lpBounds, lpszDescription);
  if (hDC == NULL) return FALSE;
  Attach(hDC);
  // Queries go to the reference device (the screen when none is given).
  if (pDCRef != NULL)
    m_hAttribDC = pDCRef->m_hAttribDC;
  else
    m_hAttribDC = hDC;
  return TRUE;
}

// Ends a recording begun with Create; use CloseEnhanced after CreateEnhanced. The caller owns the
// returned metafile. The object is left empty, so its destructor does nothing more, and a second
// call returns NULL.
HMETAFILE CMetaFileDC::Close() {
  HDC hDC = Detach();
  return hDC == NULL ? NULL : ::CloseMetaFile(hDC);
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  HDC hDC = Detach();
  return hDC == NULL ? NULL : ::CloseEnhMetaFile(hDC);
}
