// Container items: COleClientItem and the sites it gives its OLE object.
#include "platform/framework/include/afxole.h"

namespace {

// Converts an ANSI name for the length of one OLE call. A temporary of this type lives until the
// end of the full expression, so the pointer must not be kept beyond it. A name of more than 259
// characters does not fit with its terminator and becomes an empty string, not a cut one.
struct WideName {
  WCHAR buf[MAX_PATH];
  explicit WideName(LPCTSTR lpsz) {
    buf[0] = 0;
    if (lpsz != NULL && ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, buf, MAX_PATH) == 0) buf[0] = 0;
  }
  operator LPCWSTR() const { return buf; }
};

// Lets the callers pass on a missing view as a NULL window.
HWND ViewHwnd(CView* pView) { return pView != NULL ? pView->GetSafeHwnd() : NULL; }

// The medium a format travels in.
DWORD TymedOf(CLIPFORMAT cf) {
  // The medium must suit the format in a FORMATETC: metafiles and GDI objects have handle types of
  // their own, other formats travel as global memory.
  switch (cf) {
    case CF_METAFILEPICT:
      return TYMED_MFPICT;
    case CF_ENHMETAFILE:
      return TYMED_ENHMF;
    case CF_BITMAP:
    case CF_PALETTE:
      return TYMED_GDI;
    default:
      return TYMED_HGLOBAL;
  }
}

}  // namespace

// The client site, advise sink and in-place site of one item. Its lifetime
// is the item's: the reference count only guards against early release by
// the object.
struct COleClientItem::XSite : public IOleClientSite, public IAdviseSink, public IOleInPlaceSite {
  // Set to NULL by the item's destructor. An object that still holds a reference can keep the site
  // alive after the item, so the callbacks test this pointer before using it.
  COleClientItem* m_pItem;
  // Starts at 1 for the item's own reference, which ~COleClientItem gives back.
  LONG m_nRef;
  explicit XSite(COleClientItem* pItem) : m_pItem(pItem), m_nRef(1) {}
  virtual ~XSite() {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {
    if (ppv == NULL) return E_POINTER;
    *ppv = NULL;
    // IUnknown is answered through IOleClientSite every time, because COM compares IUnknown
    // pointers to tell objects apart and this class has three such bases. The in-place interfaces
    // are offered only while the item has a view, which Activate sets.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
      *ppv = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IAdviseSink))
      *ppv = static_cast<IAdviseSink*>(this);
    else if ((IsEqualIID(riid, IID_IOleInPlaceSite) || IsEqualIID(riid, IID_IOleWindow)) && m_pItem != NULL &&
             m_pItem->m_pView != NULL)
      *ppv = static_cast<IOleInPlaceSite*>(this);
    if (*ppv == NULL) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() { return (ULONG)::InterlockedIncrement(&m_nRef); }
  STDMETHODIMP_(ULONG) Release() {
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    // Returns the local copy, since m_nRef is gone if the site has just deleted itself.
    return (ULONG)n;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() {
    // The object calls this when it wants to be saved into the item's own storage.
    if (m_pItem == NULL || m_pItem->m_lpObject == NULL || m_pItem->m_lpStorage == NULL) return E_FAIL;
    LPPERSISTSTORAGE lpPersist = NULL;
    HRESULT hr = m_pItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist);
    if (FAILED(hr)) return hr;
    // TRUE says that this is the storage the object already works with.
    hr = ::OleSave(lpPersist, m_pItem->m_lpStorage, TRUE);
    // Ends the save state that OleSave leaves the object in; until then the object may not write
    // to its storage. NULL means that it keeps the storage it has.
    lpPersist->SaveCompleted(NULL);
    lpPersist->Release();
    // The item's storage is opened in transacted mode, so without the commit the changes would be
    // lost when it is released.
    if (SUCCEEDED(hr)) m_pItem->m_lpStorage->Commit(STGC_DEFAULT);
    if (SUCCEEDED(hr) && m_pItem->GetDocument() != NULL) m_pItem->GetDocument()->SetModifiedFlag(TRUE);
    return hr;
  }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    // COM requires an out pointer to be NULL when the call fails; the same holds for GetContainer.
    if (ppmk != NULL) *ppmk = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** ppContainer) {
    if (ppContainer != NULL) *ppContainer = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() {
    if (m_pItem != NULL) m_pItem->OnShowItem();
    return S_OK;
  }
  // Reports that the object's own window was opened or closed. Hiding changes the state only from
  // openState, so an in-place active item is not set back to loaded by mistake.
  STDMETHODIMP OnShowWindow(BOOL fShow) {
    if (m_pItem == NULL) return S_OK;
    UINT nOld = m_pItem->m_nItemState;
    if (fShow)
      m_pItem->m_nItemState = COleClientItem::openState;
    else if (m_pItem->m_nItemState == COleClientItem::openState)
      m_pItem->m_nItemState = COleClientItem::loadedState;
    // Reports real changes only, since OnChange updates the views.
    if (nOld != m_pItem->m_nItemState) m_pItem->OnChange(OLE_CHANGED_STATE, m_pItem->m_nItemState);
    return S_OK;
  }
  STDMETHODIMP RequestNewObjectLayout() { return E_NOTIMPL; }

  // IAdviseSink
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) {
    // The data passed in is not used; the call only serves as a sign that the content changed.
    if (m_pItem != NULL) m_pItem->OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  }
  STDMETHODIMP_(void) OnViewChange(DWORD dwAspect, LONG) {
    if (m_pItem != NULL) m_pItem->OnChange(OLE_CHANGED, dwAspect);
  }
  STDMETHODIMP_(void) OnRename(IMoniker*) {
    if (m_pItem != NULL) m_pItem->OnChange(OLE_RENAMED, 0);
  }
  STDMETHODIMP_(void) OnSave() {
    if (m_pItem != NULL) m_pItem->OnChange(OLE_SAVED, 0);
  }
  STDMETHODIMP_(void) OnClose() {
    if (m_pItem == NULL) return;
    // The item still holds its object after the server closed, so it is loaded, not empty. An item
    // that is already empty stays so.
    if (m_pItem->m_nItemState != COleClientItem::emptyState) m_pItem->m_nItemState = COleClientItem::loadedState;
    m_pItem->OnChange(OLE_CLOSED, 0);
  }

  // IOleWindow / IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* phwnd) {
    if (phwnd == NULL) return E_POINTER;
    *phwnd = m_pItem != NULL ? ViewHwnd(m_pItem->m_pView) : NULL;
    return *phwnd != NULL ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) { return S_OK; }
  STDMETHODIMP CanInPlaceActivate() {
    // Items drawn in another aspect, such as an icon, are not activated in place. S_FALSE is a
    // plain "no" and not an error.
    return m_pItem != NULL && m_pItem->m_pView != NULL && m_pItem->m_nDrawAspect == DVASPECT_CONTENT ? S_OK : S_FALSE;
  }
  STDMETHODIMP OnInPlaceActivate() {
    if (m_pItem == NULL) return E_UNEXPECTED;
    // The state is set before the two calls, so that overrides and redrawing views already see the
    // item as active.
    m_pItem->m_nItemState = COleClientItem::activeState;
    m_pItem->OnActivate();
    m_pItem->OnChange(OLE_CHANGED_STATE, m_pItem->m_nItemState);
    return S_OK;
  }
  STDMETHODIMP OnUIActivate() {
    if (m_pItem == NULL) return E_UNEXPECTED;
    // The step after OnInPlaceActivate: the object now also has its user interface up.
    // OnUIDeactivate leads back to activeState.
    m_pItem->m_nItemState = COleClientItem::activeUIState;
    m_pItem->OnActivateUI();
    m_pItem->OnChange(OLE_CHANGED_STATE, m_pItem->m_nItemState);
    return S_OK;
  }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) {
    // Both results are cleared before the first test that can fail, so the object does not read
    // stray pointers.
    if (ppFrame != NULL) *ppFrame = NULL;
    if (ppDoc != NULL) *ppDoc = NULL;
    if (m_pItem == NULL || m_pItem->m_pView == NULL) return E_FAIL;
    CRect rect;
    m_pItem->OnGetItemPosition(rect);
    if (lprcPosRect != NULL) *lprcPosRect = rect;
    // The whole client area of the view is the clipping area.
    if (lprcClipRect != NULL) ::GetClientRect(ViewHwnd(m_pItem->m_pView), lprcClipRect);
    CFrameWnd* pMain = NULL;
    CFrameWnd* pDoc = NULL;
    // These defaults are set first so that OnGetWindowContext can replace them; its standard
    // version fills in hwndFrame.
    if (lpFrameInfo != NULL) {
      lpFrameInfo->fMDIApp = FALSE;
      lpFrameInfo->hwndFrame = NULL;
      lpFrameInfo->haccel = NULL;
      lpFrameInfo->cAccelEntries = 0;
    }
    // The two frame pointers are not handed to the object; what the override has to tell it goes
    // through lpFrameInfo.
    m_pItem->OnGetWindowContext(&pMain, &pDoc, lpFrameInfo);
    // The container has no in-place frame object of its own: servers that
    // need one negotiate nothing and use the view.
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) { return S_OK; }
  STDMETHODIMP OnUIDeactivate(BOOL fUndoable) {
    if (m_pItem == NULL) return E_UNEXPECTED;
    // Only the user interface is gone; the object is still active in place until
    // OnInPlaceDeactivate.
    m_pItem->m_nItemState = COleClientItem::activeState;
    m_pItem->OnDeactivateUI(fUndoable);
    m_pItem->OnChange(OLE_CHANGED_STATE, m_pItem->m_nItemState);
    return S_OK;
  }
  STDMETHODIMP OnInPlaceDeactivate() {
    if (m_pItem == NULL) return E_UNEXPECTED;
    // The object stays loaded and can be activated again.
    m_pItem->m_nItemState = COleClientItem::loadedState;
    m_pItem->OnDeactivate();
    m_pItem->OnChange(OLE_CHANGED_STATE, m_pItem->m_nItemState);
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() {
    if (m_pItem != NULL) m_pItem->OnDiscardUndoState();
    return S_OK;
  }
  STDMETHODIMP DeactivateAndUndo() {
    if (m_pItem != NULL) m_pItem->OnDeactivateAndUndo();
    return S_OK;
  }
  STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) {
    if (m_pItem == NULL || lprcPosRect == NULL) return E_INVALIDARG;
    CRect rect(lprcPosRect);
    // The object asks for a new rectangle. The standard OnChangeItemPosition grants it by calling
    // back into the object through SetItemRects.
    return m_pItem->OnChangeItemPosition(rect) ? S_OK : E_FAIL;
  }
};

IMPLEMENT_SERIAL(COleClientItem, CDocItem, 0)

COleClientItem::COleClientItem(COleDocument* pContainerDoc)
    : m_lpObject(NULL),
      m_lpStorage(NULL),
      m_lpLockBytes(NULL),
      m_dwItemNumber(0),
      m_nDrawAspect(DVASPECT_CONTENT),
      m_nItemState(emptyState),
      m_nItemType(OT_UNKNOWN),
      m_pView(NULL),
      m_pInPlaceFrame(NULL),
      m_pInPlaceDoc(NULL),
      m_hWndServer(NULL),
      m_dwConnection(0),
      m_bLinkUnavail(FALSE),
      m_bNeedCommit(FALSE),
      m_pSite(new XSite(this)) {
  // An item may be created without a document, but GetItemStorage fails until it has been added to
  // one, and with it the create functions.
  if (pContainerDoc != NULL) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() {
  // The order matters. The object is let go while the site can still reach the item; then the site
  // is cut off from the item, and only then is the item's reference dropped. If the object kept a
  // reference, its later calls find a null m_pItem.
  Release(OLECLOSE_NOSAVE);
  if (m_pSite != NULL) {
    m_pSite->m_pItem = NULL;
    m_pSite->Release();
    m_pSite = NULL;
  }
}

// Number 3 gives "Embedding 3". Creating, opening, saving and destroying the storage all use this
// name, so changing the format would make stored items impossible to find.
CString COleClientItem::GetStorageName() const {
  CString s;
  s.Format("Embedding %lu", (unsigned long)m_dwItemNumber);
  return s;
}

// The item's storage "Embedding <n>" in the document's root storage.
BOOL COleClientItem::GetItemStorage() {
  COleDocument* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  // A second call keeps the open storage. Creating it again with STGM_CREATE would replace the
  // element and its content.
  if (m_lpStorage != NULL) return TRUE;
  if (!pDoc->EnsureRootStorage()) return FALSE;
  // 0 means that no number has been given yet. Once assigned, the number is kept, so the storage
  // name stays the same.
  if (m_dwItemNumber == 0) m_dwItemNumber = pDoc->GetNewItemNumber();
  LPSTORAGE lpStorage = NULL;
  // STGM_CREATE replaces an element of the same name. In transacted mode nothing reaches the root
  // storage until a commit.
  SCODE sc = pDoc->m_lpRootStg->CreateStorage(WideName(GetStorageName()),
                                              STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, 0,
                                              0, &lpStorage);
  if (FAILED(sc)) return FALSE;
  m_lpStorage = lpStorage;
  return TRUE;
}

// The common end of the create functions and of loading. On success it registers the site for
// notifications and marks the item as loaded; on failure it undoes what was built, so that the
// item is empty again and a create function can be called anew.
BOOL COleClientItem::FinishCreate(SCODE sc) {
  if (FAILED(sc) || m_lpObject == NULL) {
    if (m_lpObject != NULL) m_lpObject->Release();
    m_lpObject = NULL;
    if (m_lpStorage != NULL) {
      // The storage was opened exclusively, so it has to be released before its element can be
      // destroyed in the root. Destroying it avoids an orphan in the saved document.
      m_lpStorage->Release();
      m_lpStorage = NULL;
      COleDocument* pDoc = GetDocument();
      if (pDoc != NULL && pDoc->m_lpRootStg != NULL) pDoc->m_lpRootStg->DestroyElement(WideName(GetStorageName()));
    }
    m_nItemState = emptyState;
    return FALSE;
  }
  // The connection number is kept because Release needs it to end the notifications.
  m_lpObject->Advise(static_cast<IAdviseSink*>(m_pSite), &m_dwConnection);
  LPVIEWOBJECT lpView = NULL;
  if (SUCCEEDED(m_lpObject->QueryInterface(IID_IViewObject, (void**)&lpView))) {
    // Asks for redraw notices for the current aspect. A view object holds one sink, so a later
    // SetAdvise replaces this one, and Release ends it with NULL.
    lpView->SetAdvise(m_nDrawAspect, 0, static_cast<IAdviseSink*>(m_pSite));
    lpView->Release();
  }
  CString app = AfxGetAppName() != NULL ? CString(AfxGetAppName()) : CString("Container");
  CString docTitle = GetDocument() != NULL ? GetDocument()->GetTitle() : CString();
  WCHAR wApp[256], wDoc[256];
  ::MultiByteToWideChar(CP_ACP, 0, app, -1, wApp, 256);
  ::MultiByteToWideChar(CP_ACP, 0, docTitle, -1, wDoc, 256);
  // Gives the server the application and document names to show in its window title when the
  // object is opened.
  m_lpObject->SetHostNames(wApp, wDoc);
  ::OleSetContainedObject(m_lpObject, TRUE);
  m_nItemState = loadedState;
  // The type can only be determined now, because GetType asks the object for its interfaces.
  m_nItemType = GetType();
  return TRUE;
}

// An item holds at most one object, so this refuses an item that already has one. The other create
// functions follow the same path: obtain the storage, describe the format, call OLE with site and
// storage, and let FinishCreate finish or undo. The error code itself is not passed on.
BOOL COleClientItem::CreateNewItem(REFCLSID clsid, OLERENDER render, CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  // A description from the caller wins. Otherwise one is built from cfFormat, so CF_BITMAP goes
  // with TYMED_GDI. With format 0 and no description the pointer stays NULL and no format is
  // requested.
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreate(clsid, IID_IOleObject, render, lpFormatEtc, static_cast<IOleClientSite*>(m_pSite), m_lpStorage,
                         (void**)&m_lpObject);
  return FinishCreate(sc);
}

// Embeds a copy of the data the source offers, for example from the clipboard or a drop.
BOOL COleClientItem::CreateFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtc) {
  if (pDataObject == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreateFromData(pDataObject->GetIDataObject(FALSE), IID_IOleObject, render, lpFormatEtc,
                                 static_cast<IOleClientSite*>(m_pSite), m_lpStorage, (void**)&m_lpObject);
  return FinishCreate(sc);
}

BOOL COleClientItem::CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                          LPFORMATETC lpFormatEtc) {
  if (pDataObject == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreateStaticFromData(pDataObject->GetIDataObject(FALSE), IID_IOleObject, render, lpFormatEtc,
                                       static_cast<IOleClientSite*>(m_pSite), m_lpStorage, (void**)&m_lpObject);
  BOOL b = FinishCreate(sc);
  // Set after FinishCreate, which stores its own finding. From then on GetType answers OT_STATIC
  // without looking at the object's class.
  if (b) m_nItemType = OT_STATIC;
  return b;
}

// No type is forced here: GetType recognises the result by its IOleLink interface and returns
// OT_LINK.
BOOL COleClientItem::CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                        LPFORMATETC lpFormatEtc) {
  if (pDataObject == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreateLinkFromData(pDataObject->GetIDataObject(FALSE), IID_IOleObject, render, lpFormatEtc,
                                     static_cast<IOleClientSite*>(m_pSite), m_lpStorage, (void**)&m_lpObject);
  return FinishCreate(sc);
}

// Embeds the content of the file, so later changes to the file do not reach the item.
// CreateLinkFromFile is the one that keeps the tie.
BOOL COleClientItem::CreateFromFile(LPCTSTR lpszFileName, REFCLSID clsid, OLERENDER render, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtc) {
  if (lpszFileName == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreateFromFile(clsid, WideName(lpszFileName), IID_IOleObject, render, lpFormatEtc,
                                 static_cast<IOleClientSite*>(m_pSite), m_lpStorage, (void**)&m_lpObject);
  return FinishCreate(sc);
}

// The item stores a reference to the file plus a presentation, and the data stays in the file;
// UpdateLink fetches its current state.
BOOL COleClientItem::CreateLinkFromFile(LPCTSTR lpszFileName, OLERENDER render, CLIPFORMAT cfFormat,
                                        LPFORMATETC lpFormatEtc) {
  if (lpszFileName == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, TymedOf(cfFormat)};
  if (lpFormatEtc == NULL && cfFormat != 0) lpFormatEtc = &fmt;
  SCODE sc = ::OleCreateLinkToFile(WideName(lpszFileName), IID_IOleObject, render, lpFormatEtc,
                                   static_cast<IOleClientSite*>(m_pSite), m_lpStorage, (void**)&m_lpObject);
  return FinishCreate(sc);
}

// The source object is saved into this item's new storage and loaded from
// there; a source without a running object has its storage copied.
BOOL COleClientItem::CreateCloneFrom(const COleClientItem* pSrcItem) {
  if (pSrcItem == NULL || m_lpObject != NULL || !GetItemStorage()) return FALSE;
  SCODE sc = E_FAIL;
  // The live object is saved only when its storage is absent or out of date. In other cases the
  // storage already holds the full state, and copying it is enough.
  if (pSrcItem->m_lpObject != NULL && (pSrcItem->m_lpStorage == NULL || pSrcItem->IsModified())) {
    LPPERSISTSTORAGE lpPersist = NULL;
    sc = pSrcItem->m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist);
    if (SUCCEEDED(sc)) {
      // FALSE, because this is the clone's storage and not the one the source was loaded from.
      sc = ::OleSave(lpPersist, m_lpStorage, FALSE);
      // Lets the source object go back to normal work with its own storage.
      lpPersist->SaveCompleted(NULL);
      lpPersist->Release();
    }
  } else if (pSrcItem->m_lpStorage != NULL) {
    // No exclusions are given, so the copy includes the nested storages and streams.
    sc = pSrcItem->m_lpStorage->CopyTo(0, NULL, NULL, m_lpStorage);
  }
  if (SUCCEEDED(sc))
    sc = ::OleLoad(m_lpStorage, IID_IOleObject, static_cast<IOleClientSite*>(m_pSite), (void**)&m_lpObject);
  // Must come before FinishCreate, which registers for redraw notices with this aspect.
  m_nDrawAspect = pSrcItem->m_nDrawAspect;
  // If the source had neither an object nor a storage, sc is still E_FAIL, and this removes the
  // new storage again.
  BOOL b = FinishCreate(sc);
  if (b) m_nItemType = pSrcItem->m_nItemType != OT_UNKNOWN ? pSrcItem->m_nItemType : GetType();
  return b;
}

BOOL COleClientItem::CanCreateFromData(const COleDataObject* pDataObject) {
  if (pDataObject == NULL) return FALSE;
  LPDATAOBJECT lp = const_cast<COleDataObject*>(pDataObject)->GetIDataObject(FALSE);
  // Compares with S_OK and does not use SUCCEEDED, because OLE_S_STATIC is a success code as well
  // and means that only a static object could be made.
  return lp != NULL && ::OleQueryCreateFromData(lp) == S_OK;
}

OLE_OBJTYPE COleClientItem::GetType() const {
  // Without an object the remembered type is returned, for instance the one read from the archive.
  if (m_lpObject == NULL) return m_nItemType;
  if (m_nItemType == OT_STATIC) return OT_STATIC;
  LPOLELINK lpLink = NULL;
  // The link test comes before the class test, since a link reports the class of its source and
  // would pass for an embedded object.
  if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleLink, (void**)&lpLink))) {
    lpLink->Release();
    return OT_LINK;
  }
  CLSID clsid = CLSID_NULL;
  m_lpObject->GetUserClassID(&clsid);
  // Pictures without a server use one of these two classes. If the class cannot be read, clsid
  // stays CLSID_NULL and the item counts as embedded.
  if (IsEqualCLSID(clsid, CLSID_StaticMetafile) || IsEqualCLSID(clsid, CLSID_StaticDib)) return OT_STATIC;
  return OT_EMBEDDED;
}

void COleClientItem::SetDrawAspect(DVASPECT nDrawAspect) {
  if (m_nDrawAspect == nDrawAspect) return;
  m_nDrawAspect = nDrawAspect;
  if (m_lpObject != NULL) {
    LPVIEWOBJECT lpView = NULL;
    if (SUCCEEDED(m_lpObject->QueryInterface(IID_IViewObject, (void**)&lpView))) {
      // Redraw notices are registered for one aspect, so the registration has to move to the new
      // one, or changes in it would go unnoticed.
      lpView->SetAdvise(m_nDrawAspect, 0, static_cast<IAdviseSink*>(m_pSite));
      lpView->Release();
    }
  }
  OnChange(OLE_CHANGED_ASPECT, (DWORD)nDrawAspect);
}

// In doubt the answer is TRUE: an object without IPersistStorage or with an error from IsDirty
// counts as changed. SaveToStorage and CreateCloneFrom then try to save it and do not copy a
// storage that may be out of date.
BOOL COleClientItem::IsModified() const {
  if (m_lpObject == NULL) return FALSE;
  LPPERSISTSTORAGE lpPersist = NULL;
  if (FAILED(m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist))) return TRUE;
  BOOL b = lpPersist->IsDirty() != S_FALSE;
  lpPersist->Release();
  return b;
}

BOOL COleClientItem::IsRunning() const { return m_lpObject != NULL && ::OleIsRunning(m_lpObject); }

BOOL COleClientItem::IsLinkUpToDate() const {
  if (m_lpObject == NULL) return TRUE;
  // Only a clear S_FALSE counts as out of date; an error is reported as up to date.
  return m_lpObject->IsUpToDate() != S_FALSE;
}

BOOL COleClientItem::UpdateLink() {
  if (m_lpObject == NULL) return FALSE;
  SCODE sc = m_lpObject->Update();
  // Remembers whether the last attempt reached the source. Success is reported as a content
  // change, which also marks the document as modified.
  m_bLinkUnavail = FAILED(sc);
  if (SUCCEEDED(sc)) OnChange(OLE_CHANGED, m_nDrawAspect);
  return SUCCEEDED(sc);
}

void COleClientItem::GetClassID(CLSID* pClassID) const {
  if (pClassID == NULL) return;
  *pClassID = CLSID_NULL;
  if (m_lpObject != NULL) m_lpObject->GetUserClassID(pClassID);
}

// The object allocates the text with the COM task allocator, so it has to be freed with
// CoTaskMemFree. A name that does not fit into 512 bytes with its terminator gives an empty
// string.
CString COleClientItem::GetUserType(USERCLASSTYPE nUserClassType) const {
  CString s;
  if (m_lpObject == NULL) return s;
  LPOLESTR lpsz = NULL;
  if (SUCCEEDED(m_lpObject->GetUserType(nUserClassType, &lpsz)) && lpsz != NULL) {
    char buf[512];
    if (::WideCharToMultiByte(CP_ACP, 0, lpsz, -1, buf, sizeof(buf), NULL, NULL) > 0) s = buf;
    ::CoTaskMemFree(lpsz);
  }
  return s;
}

DWORD COleClientItem::GetMiscStatus(DVASPECT nDrawAspect) const {
  DWORD dw = 0;
  if (m_lpObject != NULL) m_lpObject->GetMiscStatus(nDrawAspect, &dw);
  return dw;
}

// Asks the object itself for its size, in HIMETRIC units (0.01 mm). Aspect 0 means the item's
// current one. lpSize is written only on success.
BOOL COleClientItem::GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect) {
  if (lpSize == NULL || m_lpObject == NULL) return FALSE;
  if (nDrawAspect == 0) nDrawAspect = m_nDrawAspect;
  SIZEL sz = {0, 0};
  if (FAILED(m_lpObject->GetExtent(nDrawAspect, &sz))) return FALSE;
  // An object without a known size reports zeros; one positive side is enough to pass.
  if (sz.cx <= 0 && sz.cy <= 0) return FALSE;
  lpSize->cx = sz.cx;
  lpSize->cy = sz.cy;
  return TRUE;
}

BOOL COleClientItem::GetCachedExtent(LPSIZE lpSize, DVASPECT nDrawAspect) {
  if (lpSize == NULL || m_lpObject == NULL) return FALSE;
  if (nDrawAspect == 0) nDrawAspect = m_nDrawAspect;
  IViewObject2* lpView = NULL;
  // IViewObject2 answers from the cached presentation, so the server need not run. Objects that
  // lack it are asked through GetExtent.
  if (FAILED(m_lpObject->QueryInterface(IID_IViewObject2, (void**)&lpView))) return GetExtent(lpSize, nDrawAspect);
  SIZEL sz = {0, 0};
  HRESULT hr = lpView->GetExtent(nDrawAspect, -1, NULL, &sz);
  lpView->Release();
  if (FAILED(hr) || (sz.cx <= 0 && sz.cy <= 0)) return FALSE;
  lpSize->cx = sz.cx;
  lpSize->cy = sz.cy;
  return TRUE;
}

void COleClientItem::SetExtent(const CSize& size, DVASPECT nDrawAspect) {
  if (m_lpObject == NULL) return;
  SIZEL sz = {size.cx, size.cy};
  SCODE sc = m_lpObject->SetExtent(nDrawAspect, &sz);
  // A static object or a server that is not running cannot take an extent;
  // that is not an error of the container.
  if (FAILED(sc) && sc != OLE_E_NOTRUNNING && sc != E_NOTIMPL && sc != E_FAIL) CheckGeneral(sc);
}

void COleClientItem::CheckGeneral(SCODE sc) {
  // Success codes other than S_OK pass without an exception.
  if (FAILED(sc)) AfxThrowOleException(sc);
}

BOOL COleClientItem::Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect) {
  if (pDC == NULL || lpBounds == NULL || m_lpObject == NULL) return FALSE;
  // Here -1 stands for the item's current aspect, while the extent functions use 0 for that.
  if (nDrawAspect == (DVASPECT)-1) nDrawAspect = m_nDrawAspect;
  RECTL rcl = {lpBounds->left, lpBounds->top, lpBounds->right, lpBounds->bottom};
  LPVIEWOBJECT lpView = NULL;
  if (FAILED(m_lpObject->QueryInterface(IID_IViewObject, (void**)&lpView))) return FALSE;
  // The attribute DC is passed as the target device only when it differs from the output DC, as
  // when the output is recorded for another device. NULL leaves the choice to the object.
  HRESULT hr = lpView->Draw(nDrawAspect, -1, NULL, NULL, pDC->m_hAttribDC != pDC->m_hDC ? pDC->m_hAttribDC : NULL,
                            pDC->m_hDC, &rcl, NULL, NULL, 0);
  lpView->Release();
  return SUCCEEDED(hr);
}

// The form of Activate that does not throw: an exception becomes FALSE, so the reason is lost to
// the caller. The caught exception belongs to this handler, hence the Delete.
BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
  if (m_lpObject == NULL) return FALSE;
  try {
    Activate(nVerb, pView, lpMsg);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void COleClientItem::Activate(LONG nVerb, CView* pView, LPMSG lpMsg) {
  if (m_lpObject == NULL) AfxThrowOleException(E_UNEXPECTED);
  // Must be set before DoVerb. During that call the object asks the site for its window, its
  // context and the in-place interfaces, and these depend on the view.
  m_pView = pView;
  CRect rect(0, 0, 0, 0);
  if (pView != NULL) OnGetItemPosition(rect);
  SCODE sc = m_lpObject->DoVerb(nVerb, lpMsg, static_cast<IOleClientSite*>(m_pSite), -1, ViewHwnd(pView), &rect);
  if (FAILED(sc)) {
    // A failed verb must not leave a half-reached state behind. The open and in-place states are
    // kept, because the object reported them through the site.
    if (m_nItemState != emptyState && m_nItemState != openState && !IsInPlaceActive()) m_nItemState = loadedState;
    AfxThrowOleException(sc);
  }
}

void COleClientItem::Run() {
  if (m_lpObject == NULL) AfxThrowOleException(E_UNEXPECTED);
  // Starts the server without carrying out a verb, so the site is not asked to show anything by
  // this call itself.
  SCODE sc = ::OleRun(m_lpObject);
  if (FAILED(sc)) AfxThrowOleException(sc);
}

// Ends the running object but keeps m_lpObject and the storage, so the item can be drawn and
// activated again. Release is the function that gives them up.
void COleClientItem::Close(OLECLOSE dwCloseOption) {
  if (m_lpObject == NULL) return;
  // In-place activation is wound down first, while the object still runs and can remove its
  // windows from the view.
  if (IsInPlaceActive()) Deactivate();
  m_lpObject->Close(dwCloseOption);
  if (m_nItemState != emptyState) m_nItemState = loadedState;
}

void COleClientItem::Deactivate() {
  if (m_lpObject == NULL) return;
  LPOLEINPLACEOBJECT lpIP = NULL;
  if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpIP))) {
    lpIP->InPlaceDeactivate();
    lpIP->Release();
  }
  // InPlaceDeactivate normally leads back to OnInPlaceDeactivate of the site, which sets this
  // state. The line covers an object that did not make that call.
  if (IsInPlaceActive()) m_nItemState = loadedState;
}

void COleClientItem::DeactivateUI() {
  if (m_lpObject == NULL) return;
  LPOLEINPLACEOBJECT lpIP = NULL;
  if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpIP))) {
    lpIP->UIDeactivate();
    lpIP->Release();
  }
  // Covers an object that did not report back through OnUIDeactivate; the item remains active in
  // place.
  if (m_nItemState == activeUIState) m_nItemState = activeState;
}

BOOL COleClientItem::SetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect) {
  if (m_lpObject == NULL || !IsInPlaceActive()) return FALSE;
  // Declared outside the if, like clip, because lpPosRect may point to it until SetObjectRects has
  // returned.
  CRect pos;
  if (lpPosRect == NULL) {
    OnGetItemPosition(pos);
    lpPosRect = &pos;
  }
  CRect clip;
  // Without a clip rectangle the whole client area of the view is used.
  if (lpClipRect == NULL) {
    ::GetClientRect(ViewHwnd(m_pView), &clip);
    lpClipRect = &clip;
  }
  LPOLEINPLACEOBJECT lpIP = NULL;
  if (FAILED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpIP))) return FALSE;
  HRESULT hr = lpIP->SetObjectRects(lpPosRect, lpClipRect);
  lpIP->Release();
  return SUCCEEDED(hr);
}

void COleClientItem::Release(OLECLOSE dwCloseOption) {
  if (m_lpObject != NULL) {
    LPOLEOBJECT lpObject = m_lpObject;
    // Cleared before the calls below, which can come back into the item through the site. A nested
    // Release then finds no object and does not release it twice.
    m_lpObject = NULL;
    // Notifications end before the Close, so shutting down does not reach OnChange as an edit.
    if (m_dwConnection != 0) lpObject->Unadvise(m_dwConnection);
    m_dwConnection = 0;
    LPVIEWOBJECT lpView = NULL;
    if (SUCCEEDED(lpObject->QueryInterface(IID_IViewObject, (void**)&lpView))) {
      lpView->SetAdvise(m_nDrawAspect, 0, NULL);
      lpView->Release();
    }
    lpObject->Close(dwCloseOption);
    // Makes the object drop its reference to the site before the item drops its own to the object.
    lpObject->SetClientSite(NULL);
    lpObject->Release();
  }
  // The storage goes after the object that was using it. The element in the root storage is not
  // touched and the item number is kept; only Delete removes the element.
  if (m_lpStorage != NULL) m_lpStorage->Release();
  m_lpStorage = NULL;
  if (m_lpLockBytes != NULL) m_lpLockBytes->Release();
  m_lpLockBytes = NULL;
  m_nItemState = emptyState;
  m_pView = NULL;
}

// Release has to come first, because DestroyElement cannot remove a storage that is still open.
// The document is told before the object is deleted; with bAutoDelete the item must not be used
// after the call.
void COleClientItem::Delete(BOOL bAutoDelete) {
  Release(OLECLOSE_NOSAVE);
  COleDocument* pDoc = GetDocument();
  if (pDoc != NULL && pDoc->m_lpRootStg != NULL && m_dwItemNumber != 0)
    pDoc->m_lpRootStg->DestroyElement(WideName(GetStorageName()));
  if (pDoc != NULL) pDoc->RemoveItem(this);
  if (bAutoDelete) delete this;
}

// Writes the object into "Embedding <n>" of lpRootStorage (the storage
// being saved). An item whose object is not loaded copies its storage.
void COleClientItem::SaveToStorage(LPSTORAGE lpRootStorage, BOOL bSameAsLoad) {
  if (lpRootStorage == NULL) return;
  if (m_dwItemNumber == 0 && GetDocument() != NULL) m_dwItemNumber = GetDocument()->GetNewItemNumber();
  WideName name(GetStorageName());
  LPSTORAGE lpSub = NULL;
  // The target is created afresh, so nothing from an earlier save remains in it. An item with
  // neither an object nor a storage leaves it empty.
  SCODE sc = lpRootStorage->CreateStorage(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &lpSub);
  if (FAILED(sc)) AfxThrowOleFileException(sc, GetStorageName());
  // An object unchanged since it was loaded is copied storage to storage:
  // its presentation may not be loaded yet, and saving it again would have
  // to load it first.
  if (m_lpObject != NULL && (m_lpStorage == NULL || IsModified())) {
    LPPERSISTSTORAGE lpPersist = NULL;
    sc = m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist);
    if (SUCCEEDED(sc)) {
      sc = ::OleSave(lpPersist, lpSub, bSameAsLoad);
      lpPersist->Release();
    }
  } else if (m_lpStorage != NULL) {
    sc = m_lpStorage->CopyTo(0, NULL, NULL, lpSub);
  }
  if (SUCCEEDED(sc)) sc = lpSub->Commit(STGC_DEFAULT);
  // Released before the check below, so that the exception does not leave the storage open.
  lpSub->Release();
  if (FAILED(sc)) AfxThrowOleFileException(sc, GetStorageName());
}

// The record in the document's archive: the storage number, the draw aspect
// and the object type. Loading opens the storage in the document's root
// storage and loads the object from it.
void COleClientItem::Serialize(CArchive& ar) {
  CDocItem::Serialize(ar);
  if (ar.IsStoring()) {
    // The number must be fixed before it is written, since SaveToStorage names the storage after
    // it and loading looks for that name.
    if (m_dwItemNumber == 0 && GetDocument() != NULL) m_dwItemNumber = GetDocument()->GetNewItemNumber();
    // Loading reads the same order and widths: two DWORDs and a WORD, 10 bytes. A change on one
    // side must be made on the other as well.
    ar << (DWORD)m_dwItemNumber << (DWORD)m_nDrawAspect << (WORD)m_nItemType;
  } else {
    DWORD dwNumber = 0, dwAspect = 0;
    WORD wType = 0;
    ar >> dwNumber >> dwAspect >> wType;
    // The document comes from the archive because a newly loaded item does not belong to one yet.
    COleDocument* pDoc = (COleDocument*)ar.m_pDocument;
    if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(COleDocument)))
      AfxThrowArchiveException(CArchiveException::genericException);
    // Lets go of an earlier object and storage before the number they belong to is replaced.
    Release(OLECLOSE_NOSAVE);
    pDoc->AddItem(this);
    m_dwItemNumber = dwNumber;
    m_nDrawAspect = (DVASPECT)dwAspect;
    m_nItemType = (OLE_OBJTYPE)wType;
    // Keeps new numbers clear of loaded ones: if 7 is read while the next number is 3, the next
    // becomes 8. Otherwise a new item could overwrite the storage of this one.
    if (dwNumber >= pDoc->m_dwNextItemNumber) pDoc->m_dwNextItemNumber = dwNumber + 1;
    if (pDoc->m_lpRootStg == NULL) AfxThrowArchiveException(CArchiveException::genericException);
    LPSTORAGE lpSub = NULL;
    SCODE sc = pDoc->m_lpRootStg->OpenStorage(WideName(GetStorageName()), NULL,
                                              STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, NULL, 0, &lpSub);
    if (FAILED(sc)) AfxThrowOleFileException(sc, GetStorageName());
    m_lpStorage = lpSub;
    sc = ::OleLoad(m_lpStorage, IID_IOleObject, static_cast<IOleClientSite*>(m_pSite), (void**)&m_lpObject);
    if (FAILED(sc)) {
      // Storage kept: the item saves it back unchanged.
      m_lpObject = NULL;
      // No exception is thrown, so one object that cannot be loaded does not stop the document
      // from opening. SaveToStorage later copies m_lpStorage as it is.
      m_nItemState = emptyState;
      return;
    }
    // FinishCreate assigns m_nItemType anew, so a static type read from the archive is put back
    // afterwards.
    OLE_OBJTYPE keep = m_nItemType;
    FinishCreate(S_OK);
    if (keep == OT_STATIC) m_nItemType = OT_STATIC;
  }
}

// The standard reaction to what the site reports: changed content or a save marks the document as
// modified, while state, aspect and close notices only update the views. An item without a
// document ignores them.
void COleClientItem::OnChange(OLE_NOTIFICATION nCode, DWORD) {
  COleDocument* pDoc = GetDocument();
  if (pDoc == NULL) return;
  switch (nCode) {
    case OLE_CHANGED:
    case OLE_SAVED:
      pDoc->SetModifiedFlag(TRUE);
      break;
    case OLE_CLOSED:
      break;
    default:
      break;
  }
  pDoc->UpdateAllViews(NULL);
}

// Gives an empty rectangle; a container overrides this to say where the item lies in the view.
// Activate, SetItemRects and the site's GetWindowContext use the answer.
void COleClientItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRectEmpty(); }

BOOL COleClientItem::OnChangeItemPosition(const CRect& rectPos) {
  if (!IsInPlaceActive()) return FALSE;
  // Grants the requested rectangle unchanged; an override can limit it first. The null clip
  // rectangle selects the client area of the view.
  return SetItemRects(&rectPos, NULL);
}

void COleClientItem::OnActivate() {
  // Only one item of a view is in-place active.
  COleDocument* pDoc = GetDocument();
  if (pDoc == NULL || m_pView == NULL) return;
  POSITION pos = pDoc->GetStartPosition();
  while (pos != NULL) {
    COleClientItem* pItem = pDoc->GetNextClientItem(pos);
    // Items in other views may stay active. The others in this view are closed with
    // OLECLOSE_SAVEIFDIRTY, so their edits are kept.
    if (pItem != NULL && pItem != this && pItem->m_pView == m_pView && pItem->IsInPlaceActive())
      pItem->Close(OLECLOSE_SAVEIFDIRTY);
  }
}

// Empty hooks like the two below; the site has already set the new state when it calls them.
void COleClientItem::OnActivateUI() {}
void COleClientItem::OnDeactivate() {}
void COleClientItem::OnDeactivateUI(BOOL) {}

BOOL COleClientItem::OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame,
                                        LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  // The view's parent frame is the main frame, and its window goes into lpFrameInfo for the
  // object. No document frame is given.
  if (ppMainFrame != NULL) *ppMainFrame = m_pView != NULL ? m_pView->GetParentFrame() : NULL;
  if (ppDocFrame != NULL) *ppDocFrame = NULL;
  if (lpFrameInfo != NULL && ppMainFrame != NULL && *ppMainFrame != NULL)
    lpFrameInfo->hwndFrame = (*ppMainFrame)->GetSafeHwnd();
  return TRUE;
}

// Builds a new data source with up to three formats: the object itself, a description of it and a
// picture. A format that cannot be made is left out and the others are still offered. The caller
// takes over the result, which is NULL without an object.
COleDataSource* COleClientItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
  if (m_lpObject == NULL) return NULL;
  COleDataSource* pSource = new COleDataSource;
  // Embed Source: the object saved into a storage on global memory.
  LPLOCKBYTES lpBytes = NULL;
  LPSTORAGE lpStg = NULL;
  LPPERSISTSTORAGE lpPersist = NULL;
  // TRUE makes the memory go away with the last reference to the lock bytes.
  SCODE sc = ::CreateILockBytesOnHGlobal(NULL, TRUE, &lpBytes);
  if (SUCCEEDED(sc))
    sc = ::StgCreateDocfileOnILockBytes(lpBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, &lpStg);
  if (SUCCEEDED(sc)) sc = m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&lpPersist);
  if (SUCCEEDED(sc)) {
    // FALSE, because the object is written to a foreign storage; SaveCompleted then returns it to
    // its own.
    sc = ::OleSave(lpPersist, lpStg, FALSE);
    lpPersist->SaveCompleted(NULL);
    lpPersist->Release();
  }
  // The storage holds its own reference to the bytes, so this one can go whether or not the steps
  // above succeeded.
  if (lpBytes != NULL) lpBytes->Release();
  if (SUCCEEDED(sc)) {
    lpStg->Commit(STGC_DEFAULT);
    STGMEDIUM stg;
    stg.tymed = TYMED_ISTORAGE;
    // The storage travels with the medium into the data source and is not released here; only the
    // failure branch does that. A NULL pUnkForRelease means that freeing the medium releases the
    // storage itself.
    stg.pstg = lpStg;
    stg.pUnkForRelease = NULL;
    FORMATETC fmt = {(CLIPFORMAT)::RegisterClipboardFormat("Embed Source"), NULL, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    pSource->CacheData(fmt.cfFormat, &stg, &fmt);
  } else if (lpStg != NULL) {
    lpStg->Release();
  }
  // Object Descriptor with the extent and drag offset in HIMETRIC.
  CLSID clsid = CLSID_NULL;
  GetClassID(&clsid);
  // Zeroed memory serves as the default for what is not set below: the offsets of the two names
  // stay 0, meaning none, and so does the drag offset when lpOffset is null.
  HGLOBAL hDesc = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OBJECTDESCRIPTOR) + 2 * sizeof(WCHAR));
  if (hDesc != NULL) {
    OBJECTDESCRIPTOR* pDesc = (OBJECTDESCRIPTOR*)::GlobalLock(hDesc);
    pDesc->cbSize = sizeof(OBJECTDESCRIPTOR) + 2 * sizeof(WCHAR);
    pDesc->clsid = clsid;
    pDesc->dwDrawAspect = m_nDrawAspect;
    CSize size(0, 0);
    // A size from the caller wins. The cached extent is used otherwise, so that copying need not
    // start the server; if that fails, the size stays 0 by 0.
    if (lpSize != NULL)
      size = *lpSize;
    else
      GetCachedExtent(&size);
    pDesc->sizel.cx = size.cx;
    pDesc->sizel.cy = size.cy;
    if (lpOffset != NULL) {
      pDesc->pointl.x = lpOffset->x;
      pDesc->pointl.y = lpOffset->y;
    }
    pDesc->dwStatus = GetMiscStatus(m_nDrawAspect);
    ::GlobalUnlock(hDesc);
    pSource->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormat("Object Descriptor"), hDesc);
  }
  // Presentation as a metafile picture from the object's cache.
  LPDATAOBJECT lpData = NULL;
  if (SUCCEEDED(m_lpObject->QueryInterface(IID_IDataObject, (void**)&lpData))) {
    FORMATETC fmt = {CF_METAFILEPICT, NULL, (DWORD)m_nDrawAspect, -1, TYMED_MFPICT};
    STGMEDIUM stg;
    memset(&stg, 0, sizeof(stg));
    // The picture is added only when the object can deliver it, so a target may find the other
    // formats without this one.
    if (SUCCEEDED(lpData->GetData(&fmt, &stg))) pSource->CacheData(CF_METAFILEPICT, &stg, &fmt);
    lpData->Release();
  }
  (void)bIncludeLink;
  return pSource;
}

void COleClientItem::CopyToClipboard(BOOL bIncludeLink) {
  // No offset and size are passed, so the descriptor gets a zero offset and the cached extent.
  // Without an object the result is NULL and the clipboard keeps its content.
  COleDataSource* pSource = OnGetClipboardData(bIncludeLink, NULL, NULL);
  if (pSource != NULL) pSource->SetClipboard();
}
