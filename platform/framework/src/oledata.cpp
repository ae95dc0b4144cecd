// Data transfer: COleDataSource, COleDropSource, COleDataObject and
// COleDropTarget.
#include "platform/framework/include/afxole.h"

#include <shlobj.h>

namespace {

// A copy of a global memory block (NULL on failure).
HGLOBAL CopyGlobal(HGLOBAL hSrc) {
  if (hSrc == NULL) return NULL;
  SIZE_T n = ::GlobalSize(hSrc);
  // A source of size 0 still gets a one-byte block: a movable block of 0 bytes would be allocated
  // in the discarded state, and locking it would give NULL. The copy below still moves only n
  // bytes.
  HGLOBAL hDst = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n != 0 ? n : 1);
  if (hDst == NULL) return NULL;
  void* pSrc = ::GlobalLock(hSrc);
  void* pDst = ::GlobalLock(hDst);
  // Either lock can fail on its own, so only the side that was locked is unlocked before the new
  // block is freed. The source block stays with its owner in every case.
  if (pSrc == NULL || pDst == NULL) {
    if (pSrc != NULL) ::GlobalUnlock(hSrc);
    if (pDst != NULL) ::GlobalUnlock(hDst);
    ::GlobalFree(hDst);
    return NULL;
  }
  memcpy(pDst, pSrc, n);
  ::GlobalUnlock(hSrc);
  ::GlobalUnlock(hDst);
  return hDst;
}

// The whole content of a stream (from its start) in global memory.
HGLOBAL GlobalFromStream(IStream* pStream) {
  STATSTG st;
  memset(&st, 0, sizeof(st));
  // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here. Sizes
  // above 0x7FFFFFFF are refused, so the 64-bit length fits the ULONG used for the allocation and
  // the read.
  if (FAILED(pStream->Stat(&st, STATFLAG_NONAME)) || st.cbSize.QuadPart > 0x7FFFFFFF) return NULL;
  ULONG n = (ULONG)st.cbSize.QuadPart;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n != 0 ? n : 1);
  if (h == NULL) return NULL;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  // A stream may have been left at its end by whoever wrote it; without the seek the read would
  // return too few bytes and the result would be thrown away below.
  pStream->Seek(zero, STREAM_SEEK_SET, NULL);
  void* p = ::GlobalLock(h);
  ULONG nRead = 0;
  HRESULT hr = n != 0 ? pStream->Read(p, n, &nRead) : S_OK;
  ::GlobalUnlock(h);
  // A short read counts as failure even when Read reports success, so the caller gets either the
  // full n bytes or NULL. With n = 0 nothing is read, nRead stays 0 and the one-byte block is
  // returned.
  if (FAILED(hr) || nRead != n) {
    ::GlobalFree(h);
    return NULL;
  }
  return h;
}

// A copy of a metafile picture, enhanced metafile or bitmap medium.
HGLOBAL DuplicateGdiMedium(DWORD tymed, HGLOBAL h) {
  if (h == NULL) return NULL;
  if (tymed == TYMED_ENHMF) return (HGLOBAL)::CopyEnhMetaFile((HENHMETAFILE)h, NULL);
  // A GDI medium is treated as a bitmap. Width and height of 0 make the copy the same size as the
  // original.
  if (tymed == TYMED_GDI) return (HGLOBAL)::CopyImage((HANDLE)h, IMAGE_BITMAP, 0, 0, 0);
  const METAFILEPICT* pSrc = (const METAFILEPICT*)::GlobalLock(h);
  if (pSrc == NULL) return NULL;
  METAFILEPICT mfp = *pSrc;
  ::GlobalUnlock(h);
  // The METAFILEPICT block only holds a handle to the metafile. A plain byte copy would leave two
  // blocks naming one metafile, and releasing both media would delete it twice, so the metafile is
  // copied and the new handle goes into the new block.
  mfp.hMF = ::CopyMetaFile(mfp.hMF, NULL);
  if (mfp.hMF == NULL) return NULL;
  HGLOBAL hNew = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
  // The copied metafile belongs to nobody yet, so it has to be deleted when there is no block to
  // carry it.
  if (hNew == NULL) {
    ::DeleteMetaFile(mfp.hMF);
    return NULL;
  }
  *(METAFILEPICT*)::GlobalLock(hNew) = mfp;
  ::GlobalUnlock(hNew);
  return hNew;
}

}  // namespace

// ---------------------------------------------------------------------------
// COleDataSource

struct COleDataSource::XDataObject : public IDataObject {
  COleDataSource* m_pOwner;
  explicit XDataObject(COleDataSource* p) : m_pOwner(p) {}
  virtual ~XDataObject() {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // The interface object has no count of its own. References taken through it count on the owning
  // COleDataSource, whose destructor deletes it, so the two live and die together.
  STDMETHODIMP_(ULONG) AddRef() { return m_pOwner->ExternalAddRef(); }
  STDMETHODIMP_(ULONG) Release() { return m_pOwner->ExternalRelease(); }

  STDMETHODIMP GetData(FORMATETC* pfe, STGMEDIUM* pstg) {
    if (pfe == NULL || pstg == NULL) return E_INVALIDARG;
    // The medium is cleared first, so the failures before anything is filled in leave it as
    // TYMED_NULL with no handle.
    memset(pstg, 0, sizeof(*pstg));
    // The lookup passes TRUE, so the entry found shares at least one medium type with the request.
    Entry* e = m_pOwner->Lookup(pfe, TRUE);
    if (e == NULL) return DV_E_FORMATETC;
    if (e->stg.tymed != TYMED_NULL) {
      // Cached: the caller gets a copy of its own (handles duplicated,
      // interfaces add-ref'ed), so the cache stays intact.
      *pstg = e->stg;
      // The copied medium may carry the cache's own release object. It is cleared because the
      // duplicate belongs to the caller, whose ReleaseStgMedium must free the handle itself.
      pstg->pUnkForRelease = NULL;
      switch (e->stg.tymed) {
        case TYMED_HGLOBAL:
          pstg->hGlobal = CopyGlobal(e->stg.hGlobal);
          if (pstg->hGlobal == NULL) return E_OUTOFMEMORY;
          return S_OK;
        case TYMED_MFPICT:
        case TYMED_ENHMF:
        case TYMED_GDI:
          pstg->hGlobal = DuplicateGdiMedium(e->stg.tymed, e->stg.hGlobal);
          if (pstg->hGlobal == NULL) return E_OUTOFMEMORY;
          return S_OK;
        case TYMED_ISTREAM:
          // The caller receives the same stream object as the cache, not a copy of its bytes, so
          // both share one seek position. The added reference balances the caller's later release.
          pstg->pstm->AddRef();
          return S_OK;
        case TYMED_ISTORAGE:
          pstg->pstg->AddRef();
          return S_OK;
        default:
          // Other media are shared and kept alive by this source.
          pstg->pUnkForRelease = static_cast<IDataObject*>(this);
          AddRef();
          return S_OK;
      }
    }
    // Delayed: rendered now into the medium the caller asked for.
    FORMATETC fmt = *pfe;
    // Narrows the request to what the entry offers. A caller asking for TYMED_HGLOBAL |
    // TYMED_ISTREAM (1 | 4 = 5) against an entry offering only TYMED_HGLOBAL (1) has the data
    // rendered with 5 & 1 = 1.
    fmt.tymed &= e->fmt.tymed;
    if (fmt.tymed == 0) fmt.tymed = e->fmt.tymed;
    try {
      // The rendered medium goes straight to the caller and is not stored in the entry, so each
      // request for delayed data renders it again.
      if (m_pOwner->OnRenderData(&fmt, pstg)) return S_OK;
    } catch (CException* ex) {
      // Framework exceptions must not cross the COM boundary into the caller, so they end here as
      // an HRESULT.
      ex->Delete();
      return E_UNEXPECTED;
    }
    return DV_E_FORMATETC;
  }
  STDMETHODIMP GetDataHere(FORMATETC* pfe, STGMEDIUM* pstg) {
    if (pfe == NULL || pstg == NULL) return E_INVALIDARG;
    Entry* e = m_pOwner->Lookup(pfe, TRUE);
    if (e == NULL) return DV_E_FORMATETC;
    // This path serves cached memory only. A delayed entry has TYMED_NULL in its medium and falls
    // through, so a caller offering its own global block for it gets DV_E_TYMED.
    if (pstg->tymed == TYMED_HGLOBAL && e->stg.tymed == TYMED_HGLOBAL) {
      SIZE_T n = ::GlobalSize(e->stg.hGlobal);
      // The caller's block is filled in place and is not resized, so it must already be at least
      // as large as the cached one.
      if (::GlobalSize(pstg->hGlobal) < n) return STG_E_MEDIUMFULL;
      void* pDst = ::GlobalLock(pstg->hGlobal);
      void* pSrc = ::GlobalLock(e->stg.hGlobal);
      if (pDst != NULL && pSrc != NULL) memcpy(pDst, pSrc, n);
      ::GlobalUnlock(e->stg.hGlobal);
      ::GlobalUnlock(pstg->hGlobal);
      return S_OK;
    }
    if (pstg->tymed == TYMED_ISTREAM && pstg->pstm != NULL) {
      STGMEDIUM tmp;
      memset(&tmp, 0, sizeof(tmp));
      FORMATETC fmt = *pfe;
      // The content is fetched as global memory through GetData, which covers cached and delayed
      // entries alike, and then written to the caller's stream at its current position. The
      // temporary block is released whether or not the write succeeds.
      fmt.tymed = TYMED_HGLOBAL;
      HRESULT hr = GetData(&fmt, &tmp);
      if (FAILED(hr)) return hr;
      void* p = ::GlobalLock(tmp.hGlobal);
      ULONG n = (ULONG)::GlobalSize(tmp.hGlobal);
      hr = pstg->pstm->Write(p, n, NULL);
      ::GlobalUnlock(tmp.hGlobal);
      ::ReleaseStgMedium(&tmp);
      return hr;
    }
    return DV_E_TYMED;
  }
  STDMETHODIMP QueryGetData(FORMATETC* pfe) {
    if (pfe == NULL) return E_INVALIDARG;
    // Answers from the entry list alone, so asking about a delayed format does not render it.
    return m_pOwner->Lookup(pfe, TRUE) != NULL ? S_OK : DV_E_FORMATETC;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) {
    // Entries are stored without a target device, so the output names none and the format is
    // reported as equivalent to the one passed in.
    if (pOut != NULL) pOut->ptd = NULL;
    return DATA_S_SAMEFORMATETC;
  }
  STDMETHODIMP SetData(FORMATETC* pfe, STGMEDIUM* pstg, BOOL fRelease) {
    if (pfe == NULL || pstg == NULL) return E_INVALIDARG;
    return m_pOwner->OnSetData(pfe, pstg, fRelease) ? S_OK : E_NOTIMPL;
  }
  STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) {
    if (ppEnum == NULL) return E_POINTER;
    *ppEnum = NULL;
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    UINT n = (UINT)m_pOwner->m_entries.GetCount();
    // At least one element is allocated even for an empty source; the true count n is still what
    // goes to the enumerator.
    FORMATETC* a = new FORMATETC[n != 0 ? n : 1];
    UINT i = 0;
    POSITION pos = m_pOwner->m_entries.GetHeadPosition();
    while (pos != NULL) a[i++] = ((Entry*)m_pOwner->m_entries.GetNext(pos))->fmt;
    HRESULT hr = ::SHCreateStdEnumFmtEtc(n, a, ppEnum);
    // The temporary array can go at once because the shell's enumerator works on its own copy of
    // the formats.
    delete[] a;
    return hr;
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** pp) {
    if (pp != NULL) *pp = NULL;
    return OLE_E_ADVISENOTSUPPORTED;
  }
};

// The source this process last put on the clipboard, while it is still
// there (OleGetClipboard hands out a wrapper, not the source itself).
static COleDataSource* s_pClipboardSource = NULL;

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

COleDataSource::COleDataSource() : m_pXData(new XDataObject(this)) {}

COleDataSource::~COleDataSource() {
  // Clears the static pointer before the object goes, so GetClipboardOwner cannot follow it to a
  // deleted source.
  if (s_pClipboardSource == this) s_pClipboardSource = NULL;
  Empty();
  delete m_pXData;
}

// No reference is added. The pointer is borrowed, and a caller that keeps it must call AddRef
// itself.
LPDATAOBJECT COleDataSource::GetDataObject() { return static_cast<IDataObject*>(m_pXData); }

void COleDataSource::Empty() {
  while (!m_entries.IsEmpty()) {
    Entry* e = (Entry*)m_entries.RemoveHead();
    // Delayed entries hold no medium, so there is nothing to release for them. For cached ones
    // this frees the handle or interface that the Cache functions took over.
    if (e->stg.tymed != TYMED_NULL) ::ReleaseStgMedium(&e->stg);
    if (e->fmt.ptd != NULL) ::CoTaskMemFree(e->fmt.ptd);
    delete e;
  }
}

// Returns the first entry that fits, in the order of insertion. An aspect of 0 and an index of -1
// in the request act as wildcards. The medium type is compared only when bForGet is TRUE, and one
// shared bit is enough. The entry stays owned by the list.
COleDataSource::Entry* COleDataSource::Lookup(LPFORMATETC pfe, BOOL bForGet) const {
  POSITION pos = m_entries.GetHeadPosition();
  while (pos != NULL) {
    Entry* e = (Entry*)m_entries.GetNext(pos);
    if (e->fmt.cfFormat != pfe->cfFormat) continue;
    if (bForGet && (e->fmt.tymed & pfe->tymed) == 0) continue;
    if (pfe->dwAspect != 0 && (e->fmt.dwAspect & pfe->dwAspect) == 0) continue;
    if (pfe->lindex != -1 && e->fmt.lindex != pfe->lindex) continue;
    return e;
  }
  return NULL;
}

// Replaces the entry of the same format, aspect and index.
COleDataSource::Entry* COleDataSource::NewEntry(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymedDefault) {
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, tymedDefault};
  if (lpFormatEtc != NULL) {
    fmt = *lpFormatEtc;
    fmt.cfFormat = cfFormat;
    // The caller keeps its target device structure; the entry stores none, so no pointer is shared
    // with the caller's FORMATETC.
    fmt.ptd = NULL;
    if (fmt.dwAspect == 0) fmt.dwAspect = DVASPECT_CONTENT;
    if (fmt.tymed == 0) fmt.tymed = tymedDefault;
  }
  POSITION pos = m_entries.GetHeadPosition();
  while (pos != NULL) {
    // GetNext moves pos on to the following node, so the current position is saved for RemoveAt.
    POSITION cur = pos;
    Entry* e = (Entry*)m_entries.GetNext(pos);
    // The medium type is not part of the key. Caching a format as global memory and then as a
    // stream, with the same aspect and index, leaves only the stream entry. Since each addition
    // passes through here, one match is the most there can be and the loop may stop.
    if (e->fmt.cfFormat == fmt.cfFormat && e->fmt.dwAspect == fmt.dwAspect && e->fmt.lindex == fmt.lindex) {
      if (e->stg.tymed != TYMED_NULL) ::ReleaseStgMedium(&e->stg);
      m_entries.RemoveAt(cur);
      delete e;
      break;
    }
  }
  Entry* e = new Entry;
  e->fmt = fmt;
  memset(&e->stg, 0, sizeof(e->stg));
  // TYMED_NULL in the medium marks the entry as delayed: GetData then calls OnRenderData. The
  // Cache functions overwrite it once this function has returned the entry.
  e->stg.tymed = TYMED_NULL;
  m_entries.AddTail(e);
  return e;
}

// Takes ownership of the block: it is released with the entry, so the caller must not free or
// reuse it afterwards. A NULL handle changes nothing, and an earlier entry for the format stays in
// place.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  if (hGlobal == NULL) return;
  Entry* e = NewEntry(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
  // The real medium overrides whatever type the caller's FORMATETC named, so that lookups match
  // what is actually stored.
  e->fmt.tymed = TYMED_HGLOBAL;
  e->stg.tymed = TYMED_HGLOBAL;
  e->stg.hGlobal = hGlobal;
  e->stg.pUnkForRelease = NULL;
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (lpStgMedium == NULL || lpStgMedium->tymed == TYMED_NULL) return;
  Entry* e = NewEntry(cfFormat, lpFormatEtc, lpStgMedium->tymed);
  e->fmt.tymed = lpStgMedium->tymed;
  // A shallow copy: the handle or interface and any pUnkForRelease pass to the entry, so the
  // caller must not release the medium afterwards.
  e->stg = *lpStgMedium;
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  // Only the format is recorded. The data is produced when someone asks for it, so the source must
  // be able to render it for as long as it is offered.
  NewEntry(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  // Both types are offered because OnRenderData can run OnRenderFileData into a memory file or
  // into a stream.
  Entry* e = NewEntry(cfFormat, lpFormatEtc, TYMED_ISTREAM | TYMED_HGLOBAL);
  if (lpFormatEtc == NULL) e->fmt.tymed = TYMED_ISTREAM | TYMED_HGLOBAL;
}

// Tries global memory before a stream when the request allows both: first OnRenderGlobalData, then
// OnRenderFileData into a shared memory file, then OnRenderFileData into a memory stream. An
// override that declines can thus be called twice for one request, each time with a fresh file.
// FALSE makes GetData answer DV_E_FORMATETC.
BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) {
  if (lpFormatEtc->tymed & TYMED_HGLOBAL) {
    HGLOBAL h = NULL;
    if (OnRenderGlobalData(lpFormatEtc, &h) && h != NULL) {
      lpStgMedium->tymed = TYMED_HGLOBAL;
      lpStgMedium->hGlobal = h;
      lpStgMedium->pUnkForRelease = NULL;
      return TRUE;
    }
    CSharedFile file;
    if (OnRenderFileData(lpFormatEtc, &file)) {
      lpStgMedium->tymed = TYMED_HGLOBAL;
      // Detach takes the block out of the local file, whose destructor would otherwise dispose of
      // it before the caller could use it.
      lpStgMedium->hGlobal = file.Detach();
      lpStgMedium->pUnkForRelease = NULL;
      return lpStgMedium->hGlobal != NULL;
    }
  }
  if (lpFormatEtc->tymed & TYMED_ISTREAM) {
    COleStreamFile file;
    if (!file.CreateMemoryStream(NULL)) return FALSE;
    if (OnRenderFileData(lpFormatEtc, &file)) {
      // Writing left the position at the end; the receiver expects to read from the beginning.
      file.SeekToBegin();
      lpStgMedium->tymed = TYMED_ISTREAM;
      lpStgMedium->pstm = file.Detach();
      lpStgMedium->pUnkForRelease = NULL;
      return TRUE;
    }
  }
  return FALSE;
}

// The base versions decline every request, so a class that uses delayed rendering has to override
// at least one of the two render functions.
BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }
BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }
BOOL COleDataSource::OnSetData(LPFORMATETC, LPSTGMEDIUM, BOOL) { return FALSE; }

void COleDataSource::SetClipboard() {
  HRESULT hr = ::OleSetClipboard(GetDataObject());
  // Recorded before the creator's reference is dropped, since the object may not be touched after
  // that release.
  if (SUCCEEDED(hr)) s_pClipboardSource = this;
  // The clipboard holds its own reference now; the creator's goes (the
  // source is deleted when the clipboard lets go of it). On failure the
  // source is of no further use either.
  ExternalRelease();
  // Uses only the local hr, because this object may already have been deleted by the release
  // above. Callers must not use the source after SetClipboard, whether it returns or throws.
  if (FAILED(hr)) AfxThrowOleException(hr);
}

void PASCAL COleDataSource::FlushClipboard() { ::OleFlushClipboard(); }

COleDataSource* PASCAL COleDataSource::GetClipboardOwner() {
  if (s_pClipboardSource == NULL) return NULL;
  // Another program may have replaced the clipboard content since, so the remembered pointer
  // counts only if OLE confirms that this very data object is still there.
  if (::OleIsCurrentClipboard(s_pClipboardSource->GetDataObject()) != S_OK) return NULL;
  return s_pClipboardSource;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
  // The fallback source lives on the stack, which is enough because the drag runs to its end
  // inside this call.
  COleDropSource defaultSource;
  if (pDropSource == NULL) pDropSource = &defaultSource;
  if (lpRectStartDrag != NULL) {
    pDropSource->m_rectStartDrag = *lpRectStartDrag;
    // With a start rectangle the drag begins only once the mouse has left it. A plain click
    // therefore returns DROPEFFECT_NONE without entering the OLE drag loop.
    if (!pDropSource->OnBeginDrag(CWnd::GetCapture())) return DROPEFFECT_NONE;
  }
  DWORD dwResult = DROPEFFECT_NONE;
  // Holds the source for the length of the drag, so that a target releasing its references cannot
  // bring the count to zero while OLE is still using the object.
  ExternalAddRef();
  // XDropSource is still an incomplete type at this point, so the cast adjusts no pointer. It
  // works because IDropSource is the sole base and sits at the start of the object; another base
  // placed ahead of it would break this call.
  HRESULT hr = ::DoDragDrop(GetDataObject(), (IDropSource*)pDropSource->m_pXDrop, dwEffects, &dwResult);
  ExternalRelease();
  // A cancelled or failed drag may leave some effect in dwResult. Clearing it keeps a caller from,
  // say, deleting its data after a move that did not happen.
  if (hr != DRAGDROP_S_DROP) dwResult = DROPEFFECT_NONE;
  return dwResult;
}

// ---------------------------------------------------------------------------
// COleDropSource

struct COleDropSource::XDropSource : public IDropSource {
  COleDropSource* m_pOwner;
  explicit XDropSource(COleDropSource* p) : m_pOwner(p) {}
  virtual ~XDropSource() {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
      *ppv = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // The drop source lives on the caller's stack for the drag's duration.
  STDMETHODIMP_(ULONG) AddRef() { return 2; }
  // Fixed return values, no counting: the owner deletes this object in its destructor, so a
  // release must not do so.
  STDMETHODIMP_(ULONG) Release() { return 1; }
  STDMETHODIMP QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
  }
  STDMETHODIMP GiveFeedback(DWORD dwEffect) { return m_pOwner->GiveFeedback(dwEffect); }
};

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

COleDropSource::COleDropSource()
    : m_rectStartDrag(0, 0, 0, 0),
      m_bDragStarted(FALSE),
      m_dwButtonDrop(MK_LBUTTON | MK_RBUTTON),
      m_dwButtonCancel(0),
      m_pXDrop(new XDropSource(this)) {}

COleDropSource::~COleDropSource() { delete m_pXDrop; }

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed || (dwKeyState & m_dwButtonCancel) != 0) return DRAGDROP_S_CANCEL;
  // The drag drops when every button that may drop is up.
  if ((dwKeyState & m_dwButtonDrop) == 0) return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
  m_bDragStarted = TRUE;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Waits until the mouse leaves the start rectangle (TRUE) or the button is
// released or Escape pressed (FALSE).
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
  HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
  // With the capture set, mouse moves outside the window still reach this thread's queue, so
  // leaving the rectangle is noticed.
  if (hWnd != NULL) ::SetCapture(hWnd);
  BOOL bResult = FALSE;
  for (;;) {
    MSG msg;
    if (!::GetMessage(&msg, NULL, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
        (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
      break;
    if (msg.message == WM_MOUSEMOVE) {
      POINT pt;
      ::GetCursorPos(&pt);
      // GetCursorPos gives screen coordinates, so the start rectangle must be in screen
      // coordinates too.
      if (!m_rectStartDrag.PtInRect(pt)) {
        bResult = TRUE;
        break;
      }
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  // The capture is given back only if this window still has it; a handler run by DispatchMessage
  // may have moved it elsewhere.
  if (hWnd != NULL && ::GetCapture() == hWnd) ::ReleaseCapture();
  m_bDragStarted = bResult;
  return bResult;
}

// ---------------------------------------------------------------------------
// COleDataObject

COleDataObject::COleDataObject()
    : m_lpDataObject(NULL), m_lpEnumerator(NULL), m_bAutoRelease(TRUE), m_bClipboard(FALSE) {}

COleDataObject::~COleDataObject() { Release(); }

// No reference is added. With bAutoRelease TRUE the wrapper takes over the caller's reference and
// releases it later; with FALSE the caller must keep the object alive while it is attached.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
  m_bClipboard = FALSE;
}

// Hands the object over without releasing it, so a reference the wrapper held is now the caller's.
// The enumerator belongs to the wrapper in either mode and is released.
LPDATAOBJECT COleDataObject::Detach() {
  if (m_lpEnumerator != NULL) m_lpEnumerator->Release();
  m_lpEnumerator = NULL;
  LPDATAOBJECT p = m_lpDataObject;
  m_lpDataObject = NULL;
  m_bClipboard = FALSE;
  return p;
}

void COleDataObject::Release() {
  if (m_lpEnumerator != NULL) m_lpEnumerator->Release();
  m_lpEnumerator = NULL;
  if (m_lpDataObject != NULL && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = NULL;
  m_bClipboard = FALSE;
}

BOOL COleDataObject::AttachClipboard() {
  Release();
  LPDATAOBJECT lp = NULL;
  if (FAILED(::OleGetClipboard(&lp)) || lp == NULL) return FALSE;
  m_lpDataObject = lp;
  m_bAutoRelease = TRUE;
  m_bClipboard = TRUE;
  return TRUE;
}

// Without bAddRef the pointer is borrowed and is good only as long as the wrapper keeps its
// object.
LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
  if (m_lpDataObject != NULL && bAddRef) m_lpDataObject->AddRef();
  return m_lpDataObject;
}

// Restarts the enumeration and must come before GetNextFormat, which reports FALSE while there is
// no enumerator.
void COleDataObject::BeginEnumFormats() {
  if (m_lpEnumerator != NULL) m_lpEnumerator->Release();
  m_lpEnumerator = NULL;
  if (m_lpDataObject != NULL) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
  if (m_lpEnumerator == NULL || lpFormatEtc == NULL) return FALSE;
  ULONG n = 0;
  FORMATETC fmt;
  if (m_lpEnumerator->Next(1, &fmt, &n) != S_OK || n != 1) return FALSE;
  // The enumerator's caller owns the target device structure. It is freed here and the field
  // cleared, so callers of GetNextFormat have nothing to free.
  if (fmt.ptd != NULL) {
    ::CoTaskMemFree(fmt.ptd);
    fmt.ptd = NULL;
  }
  *lpFormatEtc = fmt;
  return TRUE;
}

static FORMATETC MakeFormat(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed) {
  FORMATETC fmt = {cfFormat, NULL, DVASPECT_CONTENT, -1, tymed};
  if (lpFormatEtc != NULL) {
    // A caller's FORMATETC replaces all the defaults, the medium types included; only the
    // clipboard format still comes from cfFormat. The tymed argument therefore counts only when no
    // FORMATETC is given.
    fmt = *lpFormatEtc;
    fmt.cfFormat = cfFormat;
  }
  return fmt;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == NULL) return FALSE;
  FORMATETC fmt = MakeFormat(cfFormat, lpFormatEtc, TYMED_ALL);
  return m_lpDataObject->QueryGetData(&fmt) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == NULL || lpStgMedium == NULL) return FALSE;
  memset(lpStgMedium, 0, sizeof(*lpStgMedium));
  FORMATETC fmt = MakeFormat(cfFormat, lpFormatEtc, TYMED_ALL);
  if (FAILED(m_lpDataObject->GetData(&fmt, lpStgMedium))) {
    // A failed source may have left partial values behind. Clearing them gives the caller a
    // TYMED_NULL medium, which ReleaseStgMedium accepts without effect. On success the caller has
    // to release the medium.
    memset(lpStgMedium, 0, sizeof(*lpStgMedium));
    return FALSE;
  }
  return TRUE;
}

// Returns a block that the caller must free. A global block that is ours is passed on as it is, a
// shared one is copied, and a stream is read whole into new memory.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == NULL) return NULL;
  FORMATETC fmt = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL | TYMED_ISTREAM);
  if (lpFormatEtc != NULL && (fmt.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) == 0) return NULL;
  // Other types in the caller's mask are dropped, so the source cannot answer with a medium that
  // this function does not handle.
  fmt.tymed &= (TYMED_HGLOBAL | TYMED_ISTREAM);
  STGMEDIUM stg;
  memset(&stg, 0, sizeof(stg));
  if (FAILED(m_lpDataObject->GetData(&fmt, &stg))) return NULL;
  HGLOBAL h = NULL;
  if (stg.tymed == TYMED_HGLOBAL) {
    if (stg.pUnkForRelease == NULL) return stg.hGlobal;  // ours to keep
    // A release object means the block still belongs to the source, so it is copied before the
    // medium is released.
    h = CopyGlobal(stg.hGlobal);
  } else if (stg.tymed == TYMED_ISTREAM && stg.pstm != NULL) {
    h = GlobalFromStream(stg.pstm);
  }
  ::ReleaseStgMedium(&stg);
  return h;
}

// Returns a new file object for the caller to delete, or NULL. The source picks the medium: a
// stream is wrapped directly, a global block becomes a shared memory file.
CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (m_lpDataObject == NULL) return NULL;
  FORMATETC fmt = MakeFormat(cfFormat, lpFormatEtc, TYMED_ISTREAM | TYMED_HGLOBAL);
  fmt.tymed &= (TYMED_HGLOBAL | TYMED_ISTREAM);
  if (fmt.tymed == 0) return NULL;
  STGMEDIUM stg;
  memset(&stg, 0, sizeof(stg));
  if (FAILED(m_lpDataObject->GetData(&fmt, &stg))) return NULL;
  if (stg.tymed == TYMED_ISTREAM && stg.pstm != NULL) {
    // Read from the start whatever position the source left it at.
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    stg.pstm->Seek(zero, STREAM_SEEK_SET, NULL);
    // This reference is for the file object; ReleaseStgMedium below drops the one that came with
    // the medium, and the stream has to survive that.
    stg.pstm->AddRef();
    COleStreamFile* pFile = new COleStreamFile(stg.pstm);
    ::ReleaseStgMedium(&stg);
    return pFile;
  }
  if (stg.tymed == TYMED_HGLOBAL && stg.hGlobal != NULL) {
    // The file must own its block. A block without a release object is taken over, so the medium
    // is deliberately not released in that case; a shared block is copied and then released.
    HGLOBAL h = stg.pUnkForRelease == NULL ? stg.hGlobal : CopyGlobal(stg.hGlobal);
    if (stg.pUnkForRelease != NULL) ::ReleaseStgMedium(&stg);
    if (h == NULL) return NULL;
    CSharedFile* pFile = new CSharedFile(GMEM_MOVEABLE | GMEM_SHARE);
    pFile->SetHandle(h, FALSE);
    return pFile;
  }
  ::ReleaseStgMedium(&stg);
  return NULL;
}

// ---------------------------------------------------------------------------
// COleDropTarget

struct COleDropTarget::XDropTarget : public IDropTarget {
  COleDropTarget* m_pOwner;
  LONG m_nRef;
  explicit XDropTarget(COleDropTarget* p) : m_pOwner(p), m_nRef(1) {}
  virtual ~XDropTarget() {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *ppv = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // Outlives its owner while the system still holds a reference.
  STDMETHODIMP_(ULONG) AddRef() { return (ULONG)::InterlockedIncrement(&m_nRef); }
  STDMETHODIMP_(ULONG) Release() {
    LONG n = ::InterlockedDecrement(&m_nRef);
    // The count starts at 1 for the owning COleDropTarget, so the object goes only after both the
    // owner and the system have let go.
    if (n == 0) delete this;
    return (ULONG)n;
  }

  CWnd* Window() const {
    // FromHandlePermanent finds only window objects the framework already maps to the handle and
    // creates no temporary ones. NULL makes the drag calls answer DROPEFFECT_NONE.
    return m_pOwner != NULL && m_pOwner->m_hWnd != NULL ? CWnd::FromHandlePermanent(m_pOwner->m_hWnd) : NULL;
  }
  CPoint ClientPoint(POINTL pt) const {
    POINT p = {pt.x, pt.y};
    if (m_pOwner != NULL) ::ScreenToClient(m_pOwner->m_hWnd, &p);
    return CPoint(p);
  }
  // Keeps only the effects the source allows.
  static DWORD Filter(DWORD dwEffect, DWORD dwAllowed) {
    // The scroll flag is not an operation that a source allows, so it is set aside and put back.
    // With copy and move allowed (1 | 2 = 3), copy plus scroll passes unchanged; with only copy
    // allowed (1), move (2) gives 2 & 1 = 0, no drop.
    DWORD scroll = dwEffect & DROPEFFECT_SCROLL;
    dwEffect &= ~DROPEFFECT_SCROLL;
    if ((dwEffect & dwAllowed) == 0) dwEffect = DROPEFFECT_NONE;
    return (dwEffect & dwAllowed) | scroll;
  }

  STDMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (pdwEffect == NULL) return E_INVALIDARG;
    CWnd* pWnd = Window();
    if (m_pOwner == NULL || pWnd == NULL) {
      *pdwEffect = DROPEFFECT_NONE;
      return S_OK;
    }
    if (m_pOwner->m_lpDataObject != NULL) m_pOwner->m_lpDataObject->Release();
    // Kept with its own reference because OLE passes the data object on entry and on drop, but not
    // to DragOver.
    m_pOwner->m_lpDataObject = pDataObj;
    if (pDataObj != NULL) pDataObj->AddRef();
    COleDataObject data;
    // FALSE keeps the local wrapper from releasing a reference that it does not own when it goes
    // out of scope.
    data.Attach(pDataObj, FALSE);
    DWORD dw = DROPEFFECT_NONE;
    try {
      dw = m_pOwner->OnDragEnter(pWnd, &data, grfKeyState, ClientPoint(pt));
    } catch (CException* e) {
      // An exception from a handler stops at the COM boundary and leaves dw at DROPEFFECT_NONE, so
      // the target simply refuses.
      e->Delete();
    }
    *pdwEffect = Filter(dw, *pdwEffect);
    return S_OK;
  }
  STDMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (pdwEffect == NULL) return E_INVALIDARG;
    CWnd* pWnd = Window();
    if (m_pOwner == NULL || pWnd == NULL || m_pOwner->m_lpDataObject == NULL) {
      *pdwEffect = DROPEFFECT_NONE;
      return S_OK;
    }
    COleDataObject data;
    data.Attach(m_pOwner->m_lpDataObject, FALSE);
    DWORD dw = DROPEFFECT_NONE;
    try {
      CPoint point = ClientPoint(pt);
      dw = m_pOwner->OnDragScroll(pWnd, grfKeyState, point);
      // While the view is scrolling OnDragOver is skipped, and the effect returned by OnDragScroll
      // is the one reported.
      if ((dw & DROPEFFECT_SCROLL) == 0) dw = m_pOwner->OnDragOver(pWnd, &data, grfKeyState, point);
    } catch (CException* e) {
      e->Delete();
    }
    *pdwEffect = Filter(dw, *pdwEffect);
    return S_OK;
  }
  STDMETHODIMP DragLeave() {
    CWnd* pWnd = Window();
    if (m_pOwner != NULL && pWnd != NULL) {
      try {
        // The handler runs before the stored data object is released, so it can still rely on the
        // object being there.
        m_pOwner->OnDragLeave(pWnd);
      } catch (CException* e) {
        e->Delete();
      }
    }
    if (m_pOwner != NULL && m_pOwner->m_lpDataObject != NULL) m_pOwner->m_lpDataObject->Release();
    if (m_pOwner != NULL) m_pOwner->m_lpDataObject = NULL;
    return S_OK;
  }
  STDMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (pdwEffect == NULL) return E_INVALIDARG;
    CWnd* pWnd = Window();
    // On entry the value holds the effects the source allows. It is saved before being overwritten
    // with the result, which stays DROPEFFECT_NONE on every early way out.
    DWORD dwAllowed = *pdwEffect;
    *pdwEffect = DROPEFFECT_NONE;
    if (m_pOwner == NULL || pWnd == NULL) return S_OK;
    COleDataObject data;
    data.Attach(pDataObj, FALSE);
    try {
      // OnDragOver is asked once more, with the key state and position of the drop itself, so a
      // modifier key changed at the last moment still counts.
      CPoint point = ClientPoint(pt);
      // The effect the last drag-over chose decides the drop.
      DWORD dwDefault = Filter(m_pOwner->OnDragOver(pWnd, &data, grfKeyState, point), dwAllowed);
      DWORD dw = m_pOwner->OnDropEx(pWnd, &data, dwDefault, dwAllowed, point);
      // A result of -1 means OnDropEx did not handle the drop. Only then is OnDrop tried, and only
      // if the filtered effect is not none; a FALSE from it reports no drop. Any other value from
      // OnDropEx is final.
      if (dw == (DROPEFFECT)-1) {
        if (dwDefault != DROPEFFECT_NONE && m_pOwner->OnDrop(pWnd, &data, dwDefault, point))
          dw = dwDefault;
        else
          dw = DROPEFFECT_NONE;
      }
      *pdwEffect = dw & ~DROPEFFECT_SCROLL;
    } catch (CException* e) {
      e->Delete();
      *pdwEffect = DROPEFFECT_NONE;
    }
    // OLE does not call DragLeave after a drop, so the reference taken in DragEnter is given back
    // here.
    if (m_pOwner->m_lpDataObject != NULL) m_pOwner->m_lpDataObject->Release();
    m_pOwner->m_lpDataObject = NULL;
    return S_OK;
  }
};

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::COleDropTarget() : m_hWnd(NULL), m_lpDataObject(NULL), m_pXDrop(new XDropTarget(this)) {}

COleDropTarget::~COleDropTarget() {
  Revoke();
  // The system may still hold a reference to the interface object. With the owner cleared, late
  // calls find no window and answer without touching the deleted target. Revoking comes first
  // because it needs the window handle.
  m_pXDrop->m_pOwner = NULL;
  m_pXDrop->Release();
}

LPDROPTARGET COleDropTarget::GetDropTarget() { return static_cast<IDropTarget*>(m_pXDrop); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
  // One target serves one window at a time; Revoke has to run before it can be registered again.
  if (hWnd == NULL || m_hWnd != NULL) return FALSE;
  if (FAILED(::RegisterDragDrop(hWnd, GetDropTarget()))) return FALSE;
  // Set only after registration succeeded, so Revoke does not revoke a registration that was never
  // made.
  m_hWnd = hWnd;
  return TRUE;
}

// Can be called repeatedly, since the handle and the data object are both cleared. A data object
// left from an unfinished drag is released as well.
void COleDropTarget::Revoke() {
  if (m_hWnd != NULL) ::RevokeDragDrop(m_hWnd);
  m_hWnd = NULL;
  if (m_lpDataObject != NULL) m_lpDataObject->Release();
  m_lpDataObject = NULL;
}

// The defaults pass the calls to a view's overridables.
#define FW_AS_VIEW(p) ((p) != NULL && (p)->IsKindOf(RUNTIME_CLASS(CView)) ? (CView*)(p) : NULL)
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* pView = FW_AS_VIEW(pWnd);
  return pView != NULL ? pView->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* pView = FW_AS_VIEW(pWnd);
  return pView != NULL ? pView->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CView* pView = FW_AS_VIEW(pWnd);
  return pView != NULL ? pView->OnDrop(pDataObject, dropEffect, point) : FALSE;
}
DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  CView* pView = FW_AS_VIEW(pWnd);
  // A window that is not a view gives -1, which sends Drop on to OnDrop; a derived target that
  // overrides only OnDrop therefore still gets its call.
  return pView != NULL ? pView->OnDropEx(pDataObject, dropDefault, dropList, point) : (DROPEFFECT)-1;
}
void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  CView* pView = FW_AS_VIEW(pWnd);
  if (pView != NULL) pView->OnDragLeave();
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  CView* pView = FW_AS_VIEW(pWnd);
  return pView != NULL ? pView->OnDragScroll(dwKeyState, point) : DROPEFFECT_NONE;
}
