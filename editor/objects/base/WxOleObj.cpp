/*
 * Shows embedded and linked OLE items as objects of a layout page. The layout object keeps a
 * rectangle in layout units and the last known HIMETRIC extent, while the client item answers the
 * framework's calls in client pixels of a view. Size news arrives through OnChange and rescales
 * the owner's rectangle, moves made by the server arrive through OnChangeItemPosition, and SetRect
 * passes a new rectangle the other way. The pointers between the two are changed in pairs, and
 * whichever side is destroyed first clears the pointer held by the other.
 */
#include "editor/objects/base/WxOleObj.h"

#include "editor/ui/ProfileUtil.h"

namespace {

// HIMETRIC (0.01 mm) to layout units (1/720 inch).
int HimetricToLayout(int v) { return ::MulDiv(v, 720, 2540); }

// The view the object's item is shown in: the active view of the main
// window when it shows the object's document, else the document's first view.
CView* FindItemView(CWxOleObj* pObj) {
  if (pObj->m_pItem == NULL) return NULL;
  COleDocument* pDoc = pObj->m_pItem->GetDocument();
  if (pDoc == NULL) return NULL;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    CFrameWnd* pFrame = ((CFrameWnd*)pMain)->GetActiveFrame();
    CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
    if (pView != NULL && pView->GetDocument() == pDoc) return pView;
  }
  // A document without views gives NULL, and Activate then runs the verb with no view.
  POSITION pos = pDoc->GetFirstViewPosition();
  return pos != NULL ? pDoc->GetNextView(pos) : NULL;
}

}  // namespace

// With a null or windowless view the rectangle is left as it is, still in layout units.
void OleLayoutToClientRect(CView* pView, RECT* pRect) {
  if (pView == NULL || pRect == NULL || pView->GetSafeHwnd() == NULL) return;
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  dc.LPtoDP(pRect);
  // A mapping with an upward y axis gives a top greater than the bottom in pixels, so the sides
  // are put in order before callers use them as a window rectangle.
  CRect r(*pRect);
  r.NormalizeRect();
  *pRect = r;
}

void OleClientToLayoutRect(CView* pView, RECT* pRect) {
  if (pView == NULL || pRect == NULL || pView->GetSafeHwnd() == NULL) return;
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc, NULL);
  dc.DPtoLP(pRect);
}

// ---------------------------------------------------------------------------
// CWxOleObj

IMPLEMENT_SERIAL(CWxOleObj, CWxObj, 0)

CWxOleObj::CWxOleObj() : m_pItem(NULL), m_extent(0, 0) {}

CWxOleObj::CWxOleObj(const RECT& rect) : CWxObj(rect), m_pItem(NULL), m_extent(0, 0) {}

// Both pointers are cut before Release, because closing the server can send notifications to the
// item, and with no owner they no longer reach this half-destroyed object.
CWxOleObj::~CWxOleObj() {
  if (m_pItem != NULL) {
    CWxItem* pItem = m_pItem;
    m_pItem = NULL;
    pItem->m_pOwner = NULL;
    pItem->Release(OLECLOSE_NOSAVE);
  }
}

// Keeps the pairing one to one: the previous item stays alive without an owner, and an item taken
// from another object leaves that object empty.
void CWxOleObj::AttachItem(CWxItem* pItem) {
  if (m_pItem == pItem) return;
  if (m_pItem != NULL) m_pItem->m_pOwner = NULL;
  m_pItem = pItem;
  if (pItem != NULL) {
    if (pItem->m_pOwner != NULL && pItem->m_pOwner != this) pItem->m_pOwner->m_pItem = NULL;
    pItem->m_pOwner = this;
  }
}

CWxItem* CWxOleObj::DetachItem() {
  CWxItem* pItem = m_pItem;
  m_pItem = NULL;
  if (pItem != NULL) pItem->m_pOwner = NULL;
  return pItem;
}

// The stored order is version word, extent as two LONGs, then the item, and both branches must
// keep to it. A null item is stored as well and comes back as null.
void CWxOleObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)0;
    ar << (LONG)m_extent.cx << (LONG)m_extent.cy;
    ar << (CObject*)m_pItem;
  } else {
    WORD wVersion = 0;
    LONG cx = 0, cy = 0;
    ar >> wVersion >> cx >> cy;
    m_extent = CSize(cx, cy);
    // ReadObject throws when the stored object is of another class, which is what the cast below
    // relies on.
    CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CWxItem));
    CWxItem* pItem = (CWxItem*)pOb;
    // Two objects of a damaged file naming the same item would both delete
    // it; the second one is refused.
    if (pItem != NULL && pItem->m_pOwner != NULL && pItem->m_pOwner != this)
      AfxThrowArchiveException(CArchiveException::badIndex);
    AttachItem(pItem);
    // The item is attached first, so a new extent reported during the link update already reaches
    // this object.
    if (pItem != NULL && pItem->GetOleObject() != NULL && pItem->GetType() == OT_LINK && !pItem->IsLinkUpToDate())
      pItem->UpdateLink();
  }
}

DWORD CWxOleObj::GetAttributeCaps(DWORD /*dwMask*/) { return 0; }

CWxObj* CWxOleObj::Clone() {
  CWaitCursor wait;
  CWxOleObj* pNew = new CWxOleObj(m_rect);
  if (m_pItem == NULL) {
    pNew->CopyFrom(*this);
    pNew->m_extent = m_extent;
    return pNew;
  }
  CWxItem* pItem = NULL;
  try {
    // The item knows pNew as its owner from here on, but pNew points back only after AttachItem,
    // once the cloning has succeeded.
    pItem = new CWxItem(m_pItem->GetDocument(), pNew);
    if (!pItem->CreateCloneFrom(m_pItem)) AfxThrowMemoryException();
    pNew->AttachItem(pItem);
    pNew->CopyFrom(*this);
    pNew->m_extent = m_extent;
  } catch (CException*) {
    // If cloning failed before AttachItem, the item still points at pNew and its destructor reads
    // that pointer, so the item must be deleted before pNew.
    if (pItem != NULL) {
      pNew->DetachItem();
      pItem->Delete(TRUE);
    }
    delete pNew;
    throw;
  }
  return pNew;
}

void CWxOleObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL || m_pItem == NULL) return;
  CRect rect(GetNormalizedRect());
  m_pItem->Draw(pDC, rect);
  if (pDC->IsPrinting()) return;

  // The tracker works in device pixels.
  CRect rcDev(rect);
  pDC->LPtoDP(&rcDev);
  rcDev.NormalizeRect();
  CRectTracker tracker;
  tracker.m_rect = rcDev;
  tracker.m_nStyle = 0;
  // Bit 0x4 asks for a border: dotted for a link, solid for other items. The hatch below depends
  // only on the item's state and appears without this bit too.
  if (nFlags & 0x4)
    tracker.m_nStyle |= m_pItem->GetType() == OT_LINK ? CRectTracker::dottedLine : CRectTracker::solidLine;
  UINT nState = m_pItem->GetItemState();
  if (nState == COleClientItem::openState || nState == COleClientItem::activeUIState)
    tracker.m_nStyle |= CRectTracker::hatchInside;
  if (tracker.m_nStyle == 0) return;
  // Pattern brushes take their colours from the device context, so black on white is set for the
  // tracker and the caller's colours are put back.
  COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF crOldBack = pDC->SetBkColor(RGB(255, 255, 255));
  tracker.Draw(pDC);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBack);
}

BOOL CWxOleObj::TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect) {
  return TrackHandleBase(pDC, nHandle, x, y, nMode, pRect);
}

// The comparison uses the rectangle as passed, before its sides are put in order. The new
// rectangle must be stored before SetItemRects, which asks OnGetItemPosition for the position of
// the active item.
BOOL CWxOleObj::SetRect(const RECT& rect) {
  if (::EqualRect(&rect, &m_rect)) return FALSE;
  CRect r(rect);
  r.NormalizeRect();
  CWxObj::SetRect(r);
  if (m_pItem != NULL && m_pItem->IsInPlaceActive()) m_pItem->SetItemRects();
  return TRUE;
}

BOOL CWxOleObj::Activate() { return Activate(FindItemView(this)); }

BOOL CWxOleObj::Activate(CView* pView) {
  if (m_pItem == NULL) return FALSE;
  CWaitCursor wait;
  // GetKeyState sets the high bit of a SHORT while the key is down, which makes the value
  // negative.
  LONG nVerb = ::GetKeyState(VK_CONTROL) < 0 ? OLEIVERB_OPEN : OLEIVERB_PRIMARY;
  m_pItem->DoVerb(nVerb, pView);
  return TRUE;
}

BOOL CWxOleObj::EditProperties() {
  if (m_pItem == NULL) return FALSE;
  COlePropertiesDialog dlg(m_pItem, 100, 100);
  return dlg.DoModal() == IDOK;
}

void CWxOleObj::Delete() {
  if (m_pItem != NULL) m_pItem->Delete(TRUE);  // the item's destructor clears m_pItem
  CWxObj::Delete();
}

BOOL CWxOleObj::Ungroup(CWxObjList* /*pList*/) { return FALSE; }

// ---------------------------------------------------------------------------
// CWxItem

IMPLEMENT_SERIAL(CWxItem, COleClientItem, 0)

CWxItem::CWxItem(COleDocument* pContainer, CWxOleObj* pOwner) : COleClientItem(pContainer), m_pOwner(pOwner) {}

CWxItem::~CWxItem() {
  if (m_pOwner != NULL) {
    // The owner may not point back yet, as in a failed Clone, so its pointer is cleared only when
    // it names this item.
    if (m_pOwner->m_pItem == this) m_pOwner->m_pItem = NULL;
    m_pOwner = NULL;
  }
}

void CWxItem::Serialize(CArchive& ar) { COleClientItem::Serialize(ar); }

BOOL CWxItem::UpdateExtentFromCache() {
  if (m_pOwner == NULL) return FALSE;
  CSize size(0, 0);
  if (!GetCachedExtent(&size, m_nDrawAspect)) return FALSE;
  CSize& extent = m_pOwner->m_extent;
  // An unchanged extent leaves the rectangle alone, so a size the user has given the object
  // survives repeated notifications.
  if (size == extent) return FALSE;

  CRect rect(m_pOwner->m_rect);
  // A stored extent with a zero side (never known, or from a damaged file)
  // cannot be scaled from: the item gets its natural size as the first time.
  if (extent.cx == 0 || extent.cy == 0) {
    // An extent of 5080 by 2540 gives 1440 by 720 layout units.
    int w = HimetricToLayout(size.cx), h = HimetricToLayout(size.cy);
    m_pOwner->Invalidate(NULL);
    int cw = rect.Width(), ch = rect.Height();
    // Only a rectangle smaller than the natural size on both sides is kept as a frame to fit into.
    // With a natural size of 1440 by 720, one of 2000 by 500 is replaced by 1440 by 720 at the
    // same top left corner.
    if (cw > 0 && ch > 0 && cw < w && ch < h) {
      RECT rcShape = {0, 0, w, h};
      RECT rcFit;
      FitRectAspect(&rect, &rcShape, &rcFit, TRUE);
      rect = rcFit;
    } else {
      rect.right = rect.left + w;
      rect.bottom = rect.top + h;
    }
    m_pOwner->m_rect = rect;
  } else if (!IsInPlaceActive()) {
    // Each side scales by its own ratio, which keeps the user's scaling: a width of 600 becomes
    // 1200 when the extent grows from 2540 to 5080. An in-place active item skips this and only
    // has its extent recorded.
    rect.right = rect.left + ::MulDiv(rect.Width(), size.cx, extent.cx);
    rect.bottom = rect.top + ::MulDiv(rect.Height(), size.cy, extent.cy);
    m_pOwner->m_rect = rect;
  }
  // This writes through the reference into the owner, so it must follow the scaling, which needs
  // the old extent.
  extent = size;
  m_pOwner->Invalidate(NULL);
  return TRUE;
}

void CWxItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
  COleClientItem::OnChange(nCode, dwParam);
  switch (nCode) {
    case OLE_CHANGED:
      UpdateExtentFromCache();
      break;
    case OLE_CHANGED_STATE:
    case OLE_CHANGED_ASPECT:
      if (m_pOwner != NULL) m_pOwner->Invalidate(NULL);
      break;
    default:
      break;
  }
}

void CWxItem::OnGetItemPosition(CRect& rPosition) {
  rPosition.SetRectEmpty();
  if (m_pOwner == NULL) return;
  CRect rect(m_pOwner->GetNormalizedRect());
  // An object with no area yet first tries to get its size from the cached extent, so that the
  // server is not given an empty window.
  if (rect.IsRectEmpty()) {
    UpdateExtentFromCache();
    rect = m_pOwner->GetNormalizedRect();
  }
  OleLayoutToClientRect(m_pView, &rect);
  rPosition = rect;
}

BOOL CWxItem::OnChangeItemPosition(const CRect& rectPos) {
  if (m_pView == NULL) return FALSE;
  CRect rect(rectPos);
  OleClientToLayoutRect(m_pView, &rect);
  if (m_pOwner != NULL && !::EqualRect(&rect, &m_pOwner->m_rect)) {
    m_pOwner->Invalidate(NULL);
    m_pOwner->m_rect = rect;
    CSize size(0, 0);
    // The extent is recorded along with the rectangle; otherwise the next OLE_CHANGED would see a
    // new size and scale the rectangle a second time.
    if (GetExtent(&size, m_nDrawAspect)) m_pOwner->m_extent = size;
    m_pOwner->Invalidate(NULL);
    if (GetDocument() != NULL) GetDocument()->SetModifiedFlag(TRUE);
  }
  // The base class works in client pixels, so it gets the rectangle as passed in, not the
  // converted copy.
  return COleClientItem::OnChangeItemPosition(rectPos);
}

void CWxItem::OnActivate() {
  // Only one item of a view is in-place active at a time.
  COleDocument* pDoc = GetDocument();
  if (pDoc != NULL && m_pView != NULL) {
    COleClientItem* pActive = pDoc->GetInPlaceActiveItem(m_pView);
    if (pActive != NULL && pActive != this) pActive->Close(OLECLOSE_SAVEIFDIRTY);
  }
  COleClientItem::OnActivate();
}

void CWxItem::OnDeactivateUI(BOOL bUndoable) {
  COleClientItem::OnDeactivateUI(bUndoable);
  // Inside-out objects are active only while their user interface is.
  if (GetMiscStatus(m_nDrawAspect) & OLEMISC_INSIDEOUT) DoVerb(OLEIVERB_HIDE, m_pView);
}

BOOL CWxItem::OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame, LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  return COleClientItem::OnGetWindowContext(ppMainFrame, ppDocFrame, lpFrameInfo);
}
