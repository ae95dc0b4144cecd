// OLE documents and data transfer: compound-file documents with embedded
// items, the data source and data object of the clipboard and of drag and
// drop, the drop target of a window, streams as files and property sets of
// a compound file.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxwin.h"

#include <ole2.h>
#include <oledlg.h>

class COleDocument;
class COleClientItem;
class COleServerItem;
class COleDataObject;
class COleDataSource;
class COleDropTarget;

// Effects of a drop (DROPEFFECT_ values).
typedef DWORD DROPEFFECT;
#ifndef TYMED_ALL
#define TYMED_ALL ((DWORD)-1)
#endif

// ---------------------------------------------------------------------------
// A stream of a compound file (or of memory) used as a CFile. Failures throw
// CFileException, with the OLE status in m_lOsError.

class FW_API COleStreamFile : public CFile {
  DECLARE_DYNAMIC(COleStreamFile)
 public:
  explicit COleStreamFile(LPSTREAM lpStream = NULL);
  virtual ~COleStreamFile();

  // Takes over the caller's reference.
  void Attach(LPSTREAM lpStream);
  // Hands the reference back to the caller.
  LPSTREAM Detach();
  IStream* GetStream() const { return m_lpStream; }

  BOOL OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags = modeReadWrite | shareExclusive,
                  CFileException* pError = NULL);
  BOOL CreateStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName,
                    DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate, CFileException* pError = NULL);
  // A stream on growable global memory.
  BOOL CreateMemoryStream(CFileException* pError = NULL);

  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetLength() const;
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void Abort();
  virtual void Flush();
  virtual void Close();
  virtual CFile* Duplicate() const;
  virtual CString GetFilePath() const;

  // STGM_ flags of CFile open flags.
  static DWORD PASCAL OpenFlagsToStgm(DWORD nOpenFlags);

 protected:
  LPSTREAM m_lpStream;
};

// Throws a CFileException for an OLE status code.
FW_API void AFXAPI AfxThrowOleFileException(SCODE sc, LPCTSTR lpszName = NULL);

// ---------------------------------------------------------------------------
// Items of a document (client and server items).

class FW_API CDocItem : public CCmdTarget {
  DECLARE_SERIAL(CDocItem)
 public:
  CDocItem();
  virtual ~CDocItem();
  COleDocument* GetDocument() const { return m_pDocument; }
  virtual BOOL IsBlank() const { return FALSE; }

 protected:
  COleDocument* m_pDocument;
  friend class COleDocument;
};

// ---------------------------------------------------------------------------
// Document stored as a compound file: the document's own archive is the
// stream "Contents" of the root storage and every embedded item has its own
// storage "Embedding <n>" beside it.

class FW_API COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  COleDocument();
  virtual ~COleDocument();

  // With compound files off the document is a flat archive as a CDocument.
  void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
  BOOL HasCompoundFile() const { return m_bCompoundFile; }
  // Makes sure there is a root storage (a temporary compound file deleted on
  // release while the document has no file of its own).
  BOOL EnsureRootStorage();

  // The item list.
  virtual void AddItem(CDocItem* pItem);
  virtual void RemoveItem(CDocItem* pItem);
  virtual POSITION GetStartPosition() const { return m_docItemList.GetHeadPosition(); }
  virtual CDocItem* GetNextItem(POSITION& pos) const { return (CDocItem*)m_docItemList.GetNext(pos); }
  COleClientItem* GetNextClientItem(POSITION& pos) const;
  COleServerItem* GetNextServerItem(POSITION& pos) const;
  int GetItemCount() const { return (int)m_docItemList.GetCount(); }
  // The in-place active item of the view (or of any view with NULL).
  virtual COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);
  // A new unique number for an item's storage name.
  DWORD GetNewItemNumber();

  // Writes the item list (after the document's own data in Serialize).
  virtual void Serialize(CArchive& ar);
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  virtual void OnCloseDocument();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // Pastes/saves every client item into lpStorage (the storage being saved).
  virtual void CommitItems(BOOL bSuccess, LPSTORAGE lpNewStorage);
  virtual void UpdateModifiedFlag();

  // Root storage while the document has one; during a save the storage
  // being written.
  LPSTORAGE m_lpRootStg;
  BOOL m_bCompoundFile;
  // After saving, keep the saved file as the root storage.
  BOOL m_bRemember;
  BOOL m_bSameAsLoad;
  DWORD m_dwNextItemNumber;
  CPtrList m_docItemList;

 protected:
  void ReleaseRootStorage();
  BOOL SaveToStorageFile(LPCTSTR lpszPathName);
};

// ---------------------------------------------------------------------------
// Item of a container document: an embedded, linked or static OLE object.

enum OLE_NOTIFICATION {
  OLE_CHANGED = 0,         // the object's presentation changed
  OLE_SAVED = 1,           // the server saved the object
  OLE_CLOSED = 2,          // the server closed the object
  OLE_RENAMED = 3,         // the link source moved
  OLE_CHANGED_STATE = 4,   // the item state changed
  OLE_CHANGED_ASPECT = 5,  // the draw aspect changed
};

enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };

class FW_API COleClientItem : public CDocItem {
  DECLARE_SERIAL(COleClientItem)
 public:
  explicit COleClientItem(COleDocument* pContainerDoc = NULL);
  virtual ~COleClientItem();

  enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

  // Creation: each makes the item's storage in the document's root storage
  // and the OLE object in it. FALSE (item stays empty) on failure.
  BOOL CreateNewItem(REFCLSID clsid, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                     LPFORMATETC lpFormatEtc = NULL);
  BOOL CreateFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                      LPFORMATETC lpFormatEtc = NULL);
  BOOL CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            LPFORMATETC lpFormatEtc = NULL);
  BOOL CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                          LPFORMATETC lpFormatEtc = NULL);
  BOOL CreateFromFile(LPCTSTR lpszFileName, REFCLSID clsid = CLSID_NULL, OLERENDER render = OLERENDER_DRAW,
                      CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = NULL);
  BOOL CreateLinkFromFile(LPCTSTR lpszFileName, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                          LPFORMATETC lpFormatEtc = NULL);
  // A copy of another item's object (of the same or another document).
  BOOL CreateCloneFrom(const COleClientItem* pSrcItem);
  // Data object that offers the item (for copy and drag).
  BOOL CanCreateFromData(const COleDataObject* pDataObject);

  // Status
  UINT GetItemState() const { return m_nItemState; }
  OLE_OBJTYPE GetType() const;
  DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
  virtual void SetDrawAspect(DVASPECT nDrawAspect);
  BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
  BOOL IsOpen() const { return m_nItemState == openState; }
  BOOL IsModified() const;
  BOOL IsRunning() const;
  BOOL IsLinkUpToDate() const;
  BOOL UpdateLink();
  void GetClassID(CLSID* pClassID) const;
  CString GetUserType(USERCLASSTYPE nUserClassType = USERCLASSTYPE_FULL) const;
  DWORD GetItemNumber() const { return m_dwItemNumber; }
  CString GetStorageName() const;
  LPSTORAGE GetStorage() const { return m_lpStorage; }
  LPOLEOBJECT GetOleObject() const { return m_lpObject; }
  DWORD GetMiscStatus(DVASPECT nDrawAspect) const;

  // Extents in HIMETRIC. GetExtent asks the object; GetCachedExtent its
  // cache (no server needed). FALSE when unknown.
  BOOL GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect = (DVASPECT)0);
  BOOL GetCachedExtent(LPSIZE lpSize, DVASPECT nDrawAspect = (DVASPECT)0);
  void SetExtent(const CSize& size, DVASPECT nDrawAspect = DVASPECT_CONTENT);

  // Operations
  virtual BOOL Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect = (DVASPECT)-1);
  virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = NULL);
  virtual void Activate(LONG nVerb, CView* pView, LPMSG lpMsg = NULL);
  void Run();
  void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
  // Drops the OLE object (and the storage) without deleting the item.
  void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);
  // Releases, destroys the item's storage and removes the item from the
  // document; deletes the C++ object when bAutoDelete.
  void Delete(BOOL bAutoDelete = TRUE);
  // Copies the item's object to the clipboard (as an embeddable object).
  void CopyToClipboard(BOOL bIncludeLink = FALSE);
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
  // The window of the item's in-place session, and its view.
  CView* GetActiveView() const { return m_pView; }
  BOOL SetItemRects(LPCRECT lpPosRect = NULL, LPCRECT lpClipRect = NULL);
  void Deactivate();
  void DeactivateUI();

  // Saves the object into lpStorage ("Embedding <n>" of the document's
  // storage being written).
  virtual void SaveToStorage(LPSTORAGE lpRootStorage, BOOL bSameAsLoad);
  virtual void Serialize(CArchive& ar);

  // Overridables
  virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);
  virtual void OnActivate();
  virtual void OnActivateUI();
  virtual void OnDeactivate();
  virtual void OnDeactivateUI(BOOL bUndoable);
  virtual BOOL OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame, LPOLEINPLACEFRAMEINFO lpFrameInfo);
  virtual void OnShowItem() {}
  virtual BOOL OnShowControlBars(CFrameWnd* pFrameWnd, BOOL bShow) { return FALSE; }
  virtual void OnDeactivateAndUndo() { DeactivateUI(); }
  virtual void OnDiscardUndoState() {}

  // Public members
  LPOLEOBJECT m_lpObject;
  LPSTORAGE m_lpStorage;
  LPLOCKBYTES m_lpLockBytes;
  DWORD m_dwItemNumber;
  DVASPECT m_nDrawAspect;
  UINT m_nItemState;
  OLE_OBJTYPE m_nItemType;
  CView* m_pView;
  CWnd* m_pInPlaceFrame;
  CWnd* m_pInPlaceDoc;
  HWND m_hWndServer;
  DWORD m_dwConnection;
  BOOL m_bLinkUnavail;
  BOOL m_bNeedCommit;

  // The interfaces the item gives its OLE object (client site, advise sink
  // and in-place site); internal.
  struct XSite;
  XSite* m_pSite;

 protected:
  BOOL GetItemStorage();
  BOOL FinishCreate(SCODE sc);
  void CheckGeneral(SCODE sc);
  friend struct XSite;
};

// ---------------------------------------------------------------------------
// Server side: a document that is embedded in other programs and the item
// that stands for it. The editor draws and sizes the item; the framework
// offers the item's presentation as data.

class FW_API COleServerItem : public CDocItem {
  DECLARE_DYNAMIC(COleServerItem)
 public:
  COleServerItem(COleDocument* pServerDoc = NULL, BOOL bAutoDelete = TRUE);
  virtual ~COleServerItem();

  class COleServerDoc* GetDocument() const {
    return (class COleServerDoc*)m_pDocument;
  }
  virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
  virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
  virtual void OnUpdate(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT nDrawAspect);
  // Data source offering the item's presentation (CF_METAFILEPICT drawn by
  // OnDraw) and the native data of OnRenderFileData.
  COleDataSource* GetDataSource();
  void CopyToClipboard(BOOL bIncludeLink = FALSE);
  // Renders the item's presentation as a metafile picture in HIMETRIC.
  HGLOBAL GetMetafileData();
  void NotifyChanged(DVASPECT nDrawAspect = DVASPECT_CONTENT);
  BOOL IsConnected() const { return m_lpAdviseHolder != NULL; }
  BOOL IsLinkedItem() const { return m_bLinked; }
  const CString& GetItemName() const { return m_strItemName; }
  void SetItemName(LPCTSTR lpszItemName) { m_strItemName = lpszItemName; }

  BOOL m_bAutoDelete;
  BOOL m_bLinked;
  CString m_strItemName;
  LPOLEADVISEHOLDER m_lpAdviseHolder;
  LPDATAADVISEHOLDER m_lpDataAdviseHolder;
  COleDataSource* m_pDataSource;
};

class FW_API COleServerDoc : public COleDocument {
  DECLARE_DYNAMIC(COleServerDoc)
 public:
  COleServerDoc();
  virtual ~COleServerDoc();

  // The item for the whole document; made on first use by OnGetEmbeddedItem.
  COleServerItem* GetEmbeddedItem();
  BOOL IsEmbedded() const { return m_bEmbedded; }
  BOOL IsInPlaceActive() const { return m_pInPlaceFrame != NULL; }
  void NotifyChanged();
  void NotifyClosed();
  void NotifySaved();
  void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0L, CObject* pHint = NULL,
                      DVASPECT nDrawAspect = DVASPECT_CONTENT);
  virtual CFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE);

 protected:
  virtual COleServerItem* OnGetEmbeddedItem() = 0;
  COleServerItem* m_pEmbeddedItem;
  CFrameWnd* m_pInPlaceFrame;
};

// ---------------------------------------------------------------------------
// Data transfer

// A data source: the formats it offers are cached now or rendered on demand
// (delayed rendering through the OnRender overridables). It is a COM object
// whose first reference (CCmdTarget's count starts at 1) belongs to its creator; SetClipboard passes that
// reference to the clipboard, which deletes the source when done with it.
class FW_API COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource();
  virtual ~COleDataSource();

  // Takes over hGlobal (freed by the source).
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
  // Takes over the medium (released by the source).
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
  void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
  void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
  void Empty();

  // The source's IDataObject (not add-ref'ed).
  LPDATAOBJECT GetDataObject();
  // Puts the source on the clipboard and hands it to the clipboard.
  void SetClipboard();
  static void PASCAL FlushClipboard();
  static COleDataSource* PASCAL GetClipboardOwner();

  // Runs a drag and drop with this source; the effect that happened
  // (DROPEFFECT_NONE when cancelled). lpRectStartDrag: the mouse must leave
  // it (screen coordinates) before the drag starts; NULL starts at once.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = NULL, class COleDropSource* pDropSource = NULL);

  // Delayed rendering. The default OnRenderData tries OnRenderGlobalData,
  // then OnRenderFileData on a memory file.
  virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
  virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
  virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
  virtual BOOL OnSetData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bRelease);

  // COM references: CCmdTarget's ExternalAddRef/ExternalRelease; the
  // last release deletes the source.

  struct Entry {
    FORMATETC fmt;
    STGMEDIUM stg;  // tymed TYMED_NULL while delayed
  };
  CPtrList m_entries;

 protected:
  Entry* Lookup(LPFORMATETC lpFormatEtc, BOOL bForGet) const;
  Entry* NewEntry(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymedDefault);
  struct XDataObject;
  XDataObject* m_pXData;
  friend struct XDataObject;
};

// Decides when a drag ends; override for other keys or buttons.
class FW_API COleDropSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropSource)
 public:
  COleDropSource();
  virtual ~COleDropSource();
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
  virtual BOOL OnBeginDrag(CWnd* pWnd);
  CRect m_rectStartDrag;
  BOOL m_bDragStarted;
  DWORD m_dwButtonDrop;
  DWORD m_dwButtonCancel;
  struct XDropSource;
  XDropSource* m_pXDrop;
};

// Reader of an IDataObject: the clipboard's or a drop's.
class FW_API COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();

  void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  BOOL AttachClipboard();
  LPDATAOBJECT GetIDataObject(BOOL bAddRef);

  void BeginEnumFormats();
  BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

  // The caller releases the medium (ReleaseStgMedium).
  BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
  // A global memory block the caller frees (GlobalFree); NULL when not
  // available. Data offered only as a stream is read into one.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
  // A file over the data (global memory or stream) that the caller deletes;
  // NULL when not available.
  CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

 protected:
  LPDATAOBJECT m_lpDataObject;
  LPENUMFORMATETC m_lpEnumerator;
  BOOL m_bAutoRelease;
  BOOL m_bClipboard;

 private:
  COleDataObject(const COleDataObject&);
  void operator=(const COleDataObject&);
};

// Drop target of a window. The default overridables pass the calls on to
// the window when it is a view (CView's OnDragEnter ... OnDrop).
class FW_API COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget();
  virtual ~COleDropTarget();

  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  // The IDropTarget registered for the window (not add-ref'ed).
  LPDROPTARGET GetDropTarget();

  HWND m_hWnd;
  LPDATAOBJECT m_lpDataObject;
  struct XDropTarget;
  XDropTarget* m_pXDrop;
  friend struct XDropTarget;
};

// ---------------------------------------------------------------------------
// Property sets of a compound file (summary information, document summary
// information) through IPropertySetStorage.

class FW_API COlePropertySet {
 public:
  COlePropertySet();
  ~COlePropertySet();

  // Creates (replacing) the set fmtid in the storage. PROPSETFLAG_ANSI keeps
  // strings in the system code page as other programs expect of the
  // summary information.
  BOOL Create(LPSTORAGE lpStorage, REFFMTID fmtid, DWORD dwFlags = PROPSETFLAG_ANSI);
  BOOL Open(LPSTORAGE lpStorage, REFFMTID fmtid, BOOL bReadOnly = TRUE);
  // Commits the set (STGC_DEFAULT) and releases it.
  BOOL Close(BOOL bCommit = TRUE);
  BOOL IsOpen() const { return m_lpProps != NULL; }
  IPropertyStorage* GetPropertyStorage() const { return m_lpProps; }

  BOOL SetString(PROPID propid, LPCTSTR lpszValue);
  BOOL GetString(PROPID propid, CString& rValue);
  BOOL SetLong(PROPID propid, LONG lValue);
  BOOL GetLong(PROPID propid, LONG& rValue);
  BOOL SetShort(PROPID propid, SHORT nValue);
  BOOL SetFileTime(PROPID propid, const FILETIME& ft);
  BOOL GetFileTime(PROPID propid, FILETIME& rft);
  // Any value; the caller clears rValue with PropVariantClear.
  BOOL GetValue(PROPID propid, PROPVARIANT& rValue);
  BOOL SetValue(PROPID propid, const PROPVARIANT& value);

 protected:
  IPropertyStorage* m_lpProps;

 private:
  COlePropertySet(const COlePropertySet&);
  void operator=(const COlePropertySet&);
};

// Summary information property ids.
#ifndef PIDSI_TITLE
#define PIDSI_TITLE 2
#define PIDSI_SUBJECT 3
#define PIDSI_AUTHOR 4
#define PIDSI_KEYWORDS 5
#define PIDSI_COMMENTS 6
#endif

// ---------------------------------------------------------------------------
// Standard OLE dialogs: thin wrappers over the system's OLE user interface.

class FW_API COleDialog : public CDialog {
  DECLARE_DYNAMIC(COleDialog)
 public:
  explicit COleDialog(CWnd* pParentWnd) : m_pOwnerWnd(pParentWnd), m_nLastError(0) {}
  UINT GetLastError() const { return m_nLastError; }

 protected:
  HWND GetOwnerHwnd() const;
  CWnd* m_pOwnerWnd;
  UINT m_nLastError;
  int MapResult(UINT nResult);
};

class FW_API COleInsertDialog : public COleDialog {
  DECLARE_DYNAMIC(COleInsertDialog)
 public:
  enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };
  explicit COleInsertDialog(DWORD dwFlags = IOF_SELECTCREATENEW, CWnd* pParentWnd = NULL);
  virtual ~COleInsertDialog();
  virtual INT_PTR DoModal();
  // Creates the chosen object in the item.
  BOOL CreateItem(COleClientItem* pItem);
  UINT GetSelectionType() const;
  REFCLSID GetClassID() const { return m_io.clsid; }
  CString GetPathName() const { return m_szFileName; }
  DVASPECT GetDrawAspect() const;

  OLEUIINSERTOBJECTA m_io;
  TCHAR m_szFileName[MAX_PATH];
};

class FW_API COlePasteSpecialDialog : public COleDialog {
  DECLARE_DYNAMIC(COlePasteSpecialDialog)
 public:
  enum Selection { pasteLink = 1, pasteNormal = 2, pasteStatic = 3, pasteOther = 4 };
  explicit COlePasteSpecialDialog(DWORD dwFlags = PSF_SELECTPASTE, COleDataObject* pDataObject = NULL,
                                  CWnd* pParentWnd = NULL);
  virtual ~COlePasteSpecialDialog();
  // Offers a format (name shown, result text) to choose.
  void AddFormat(CLIPFORMAT cf, DWORD tymed, UINT nFormatID, BOOL bEnableIcon, BOOL bLink);
  void AddFormat(const FORMATETC& formatEtc, LPTSTR lpszFormat, LPTSTR lpszResult, DWORD flags);
  void AddStandardFormats(BOOL bEnableLink = TRUE);
  virtual INT_PTR DoModal();
  UINT GetSelectionType() const;
  int GetPasteIndex() const { return m_ps.nSelectedIndex; }
  CLIPFORMAT GetSelectedFormat() const;
  DVASPECT GetDrawAspect() const;
  BOOL CreateItem(COleClientItem* pNewItem);

  OLEUIPASTESPECIALA m_ps;
  OLEUIPASTEENTRYA* m_pEntries;
  int m_nEntries;
  CStringArray m_strings;
  LPDATAOBJECT m_lpSrcDataObject;
};

// Properties of an embedded item: its type, size and scale. The scale may
// be confined (100 to 100 keeps the item at its natural size).
class FW_API COlePropertiesDialog : public COleDialog {
  DECLARE_DYNAMIC(COlePropertiesDialog)
 public:
  COlePropertiesDialog(COleClientItem* pItem, UINT nScaleMin = 10, UINT nScaleMax = 500, CWnd* pParentWnd = NULL);
  virtual ~COlePropertiesDialog();
  // Shows the item's properties; IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  // The chosen scale (percent) is applied to the item's extent.
  virtual BOOL OnApplyScale(COleClientItem* pItem, int nCurrentScale, BOOL bRelativeToOrig);

  COleClientItem* m_pItem;
  UINT m_nScaleMin;
  UINT m_nScaleMax;
};
