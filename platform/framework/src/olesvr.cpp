// Server documents and their items: the presentation of a document that
// other programs embed.
#include "platform/framework/include/afxole.h"

// Presents the items of a server document to the programs that embed them. An item's OnDraw is
// recorded in a metafile, which is packed into a global block and cached in a data source for
// clients or the clipboard. Changes run from the document through UpdateAllItems to each item's
// OnUpdate and on to its data advise holder, while notices of saving and closing go through the
// other advise holder.
IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)

COleServerItem::COleServerItem(COleDocument* pServerDoc, BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete),
      m_bLinked(FALSE),
      m_lpAdviseHolder(NULL),
      m_lpDataAdviseHolder(NULL),
      m_pDataSource(NULL) {
  if (pServerDoc != NULL) pServerDoc->AddItem(this);
}

COleServerItem::~COleServerItem() {
  if (m_lpAdviseHolder != NULL) m_lpAdviseHolder->Release();
  if (m_lpDataAdviseHolder != NULL) m_lpDataAdviseHolder->Release();
  m_lpAdviseHolder = NULL;
  m_lpDataAdviseHolder = NULL;
  // The data source is reference counted, so the item gives up its reference instead of deleting
  // an object that a client may still hold.
  if (m_pDataSource != NULL) m_pDataSource->ExternalRelease();
  m_pDataSource = NULL;
}

BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

void COleServerItem::OnUpdate(COleServerItem*, LPARAM, CObject*, DVASPECT nDrawAspect) { NotifyChanged(nDrawAspect); }

void COleServerItem::NotifyChanged(DVASPECT) {
  // Nothing is sent before GetDataSource has made the data source, since the notice has to carry a
  // data object.
  if (m_lpDataAdviseHolder != NULL && m_pDataSource != NULL)
    m_lpDataAdviseHolder->SendOnDataChange(m_pDataSource->GetDataObject(), 0, 0);
}

// The presentation drawn by OnDraw into a metafile, in HIMETRIC units with
// the extent of OnGetExtent.
HGLOBAL COleServerItem::GetMetafileData() {
  CSize size(0, 0);
  // Without a usable extent the picture becomes 2540 by 2540 HIMETRIC units of 0.01 mm, which is
  // one inch square.
  if (!OnGetExtent(DVASPECT_CONTENT, size) || size.cx <= 0 || size.cy <= 0) size = CSize(2540, 2540);
  HDC hMF = ::CreateMetaFile(NULL);
  if (hMF == NULL) return NULL;
  ::SetMapMode(hMF, MM_ANISOTROPIC);
  ::SetWindowOrgEx(hMF, 0, 0, NULL);
  ::SetWindowExtEx(hMF, size.cx, size.cy, NULL);
  CDC dc;
  dc.m_hDC = hMF;
  // A metafile DC only records and cannot answer queries, so no attribute DC is set.
  dc.m_hAttribDC = NULL;
  BOOL bOk = FALSE;
  try {
    // If OnDraw throws, bOk stays FALSE and the half-drawn metafile is deleted below.
    bOk = OnDraw(&dc, size);
  } catch (CException* e) {
    e->Delete();
  }
  // The handle is detached before dc goes out of scope, because CloseMetaFile is what ends it.
  dc.m_hDC = NULL;
  HMETAFILE hMeta = ::CloseMetaFile(hMF);
  if (!bOk || hMeta == NULL) {
    if (hMeta != NULL) ::DeleteMetaFile(hMeta);
    return NULL;
  }
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
  if (h == NULL) {
    ::DeleteMetaFile(hMeta);
    return NULL;
  }
  METAFILEPICT* p = (METAFILEPICT*)::GlobalLock(h);
  p->mm = MM_ANISOTROPIC;
  p->xExt = size.cx;
  p->yExt = size.cy;
  // From here the global block owns the metafile, and whoever frees the block must delete the
  // metafile too.
  p->hMF = hMeta;
  ::GlobalUnlock(h);
  return h;
}

// Offers the item's presentation as a metafile picture, when it has one.
static void CacheItemMetafile(COleDataSource* pSource, HGLOBAL h) {
  if (h == NULL) return;
  STGMEDIUM stg;
  stg.tymed = TYMED_MFPICT;
  stg.hMetaFilePict = h;
  // With no release object, ReleaseStgMedium frees both the metafile and its block.
  stg.pUnkForRelease = NULL;
  FORMATETC fmt = {CF_METAFILEPICT, NULL, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  pSource->CacheData(CF_METAFILEPICT, &stg, &fmt);
}

COleDataSource* COleServerItem::GetDataSource() {
  if (m_pDataSource == NULL) {
    m_pDataSource = new COleDataSource;
    CacheItemMetafile(m_pDataSource, GetMetafileData());
  }
  return m_pDataSource;
}

void COleServerItem::CopyToClipboard(BOOL) {
  // Each copy gets its own data source, so the clipboard does not share m_pDataSource.
  COleDataSource* pSource = new COleDataSource;
  CacheItemMetafile(pSource, GetMetafileData());
  pSource->SetClipboard();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

COleServerDoc::COleServerDoc() : m_pEmbeddedItem(NULL), m_pInPlaceFrame(NULL) {}

COleServerDoc::~COleServerDoc() {}

COleServerItem* COleServerDoc::GetEmbeddedItem() {
  // A NULL from OnGetEmbeddedItem is not remembered, so the next call asks again.
  if (m_pEmbeddedItem == NULL) {
    m_pEmbeddedItem = OnGetEmbeddedItem();
    if (m_pEmbeddedItem != NULL) AddItem(m_pEmbeddedItem);
  }
  return m_pEmbeddedItem;
}

void COleServerDoc::UpdateAllItems(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT nDrawAspect) {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleServerItem* pItem = GetNextServerItem(pos);
    // The sender already knows of its change and is skipped; a NULL sender reaches every item.
    if (pItem != NULL && pItem != pSender) pItem->OnUpdate(pSender, lHint, pHint, nDrawAspect);
  }
}

void COleServerDoc::NotifyChanged() { UpdateAllItems(NULL, 0, NULL, DVASPECT_CONTENT); }

void COleServerDoc::NotifyClosed() {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleServerItem* pItem = GetNextServerItem(pos);
    if (pItem != NULL && pItem->m_lpAdviseHolder != NULL) pItem->m_lpAdviseHolder->SendOnClose();
  }
}

void COleServerDoc::NotifySaved() {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    COleServerItem* pItem = GetNextServerItem(pos);
    if (pItem != NULL && pItem->m_lpAdviseHolder != NULL) pItem->m_lpAdviseHolder->SendOnSave();
  }
}

void COleServerDoc::SetModifiedFlag(BOOL bModified) {
  // The old state must be read before the base class overwrites it, as only the step from
  // unmodified to modified sends a notice.
  BOOL bWas = IsModified();
  COleDocument::SetModifiedFlag(bModified);
  if (bModified && !bWas && m_bEmbedded) NotifyChanged();
}
