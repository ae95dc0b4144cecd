/*
 * Turns a list of layout objects into clipboard data, reads such data back into a list, and picks
 * the format a paste should take. Copying writes the list through an archive into global memory,
 * which is then handed to the data source. Reading goes the other way: one helper opens and
 * releases the data while a callback decodes it. A document, when given, writes and reads the
 * current stream itself; otherwise the stream is handled here. The format choice is a separate
 * step that returns an id and leaves the reading to the caller.
 */
#include "editor/clipboard/LayoutClipboard.h"

#include <ole2.h>

#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/ui/StartupGlobals.h"

namespace {

// The stream version this editor writes; a newer one is refused.
const WORD kLayoutVersion = 64;

// A failed registration gives 0, which Offered rejects before the data object is asked.
CLIPFORMAT Register(LPCSTR pszName) { return (CLIPFORMAT)::RegisterClipboardFormatA(pszName); }

// Empties the list and destroys what it held: layout objects go through their own Delete, anything
// else through plain delete.
void DeleteObjects(CWxObjList& list) {
  while (!list.IsEmpty()) {
    CObject* p = list.RemoveHead();
    CWxObj* pObj = DYNAMIC_DOWNCAST(CWxObj, p);
    if (pObj != NULL)
      pObj->Delete();
    else
      delete p;
  }
}

// The older stream: a bare object list as the previous generation wrote it.
void ReadBareList(CArchive& ar, CWxObjList* pList) {
  // Loading goes into a local list so that a failure halfway can destroy the partial objects
  // without touching those already in pList.
  CWxObjList loaded;
  try {
    loaded.Serialize(ar);
  } catch (CException*) {
    DeleteObjects(loaded);
    throw;
  }
  pList->AddTail(&loaded);
}

BOOL Offered(COleDataObject* pData, CLIPFORMAT cf) { return cf != 0 && pData->IsDataAvailable(cf); }

// The first of the two formats that the data offers, else 0.
CLIPFORMAT FirstOffered(COleDataObject* pData, CLIPFORMAT cf1, CLIPFORMAT cf2) {
  if (Offered(pData, cf1)) return cf1;
  if (Offered(pData, cf2)) return cf2;
  return 0;
}

// The formats an embedded item offers for the clipboard, moved onto the
// source (their media change owner).
void MoveItemFormats(COleClientItem* pItem, COleDataSource* pSource) {
  COleDataSource* pItemSource = pItem->OnGetClipboardData(FALSE, NULL, NULL);
  if (pItemSource == NULL) return;
  for (POSITION pos = pItemSource->m_entries.GetHeadPosition(); pos != NULL;) {
    COleDataSource::Entry* e = (COleDataSource::Entry*)pItemSource->m_entries.GetNext(pos);
    // An entry without a medium has nothing to move. For the others CacheData takes over the
    // medium, so the entry is marked empty afterwards; otherwise releasing the item's source would
    // free data that pSource now owns.
    if (e->stg.tymed == TYMED_NULL) continue;
    pSource->CacheData(e->fmt.cfFormat, &e->stg, &e->fmt);
    e->stg.tymed = TYMED_NULL;
  }
  pItemSource->ExternalRelease();
}

}  // namespace

const PASTE_FORMATS& GetPasteFormats() {
  // The initialisers are matched to the fields by position and all have the same type, so a
  // changed order here or in PASTE_FORMATS would swap formats without a compile error.
  static PASTE_FORMATS s_formats = {
      Register("Wexly Layout40"), Register("Wexly Layout3"), Register("WX_NativeText"), Register("DvContentsExport"),
      Register("RVNMerge"),       Register("Csv"),           Register("HTML Format"),   Register("Object Descriptor")};
  return s_formats;
}

void WriteLayoutStream(CFile* pFile, CWxObjList* pList, CWxDoc* pDoc) {
  CArchive ar(pFile, CArchive::store, 4096);
  ar.m_pDocument = pDoc;
  try {
    if (pDoc != NULL) {
      CString strCaption;
      pDoc->SerializeObjectsToArchive(ar, pList, &strCaption);
    } else {
      // Must stay in step with ReadLayoutData, which without a document reads version, caption and
      // list in this order.
      ar << kLayoutVersion << CString();
      pList->Serialize(ar);
    }
    // Closing flushes the last buffered bytes and can itself throw, so it belongs inside the try.
    ar.Close();
  } catch (CException*) {
    ar.Abort();
    throw;
  }
}

BOOL CopySelection(COleDataSource* pSource, CWxObjList* pList, CWxDoc* pDoc) {
  if (pSource == NULL || pList == NULL) return FALSE;
  const PASTE_FORMATS& f = GetPasteFormats();
  CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
  try {
    WriteLayoutStream(&file, pList, pDoc);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // The archive is already closed, so the memory is complete. Detach gives up the file's hold on
  // the handle, and the data source owns it from here.
  pSource->CacheGlobalData(f.cfLayout40, file.Detach());

  if (pList->GetCount() != 1) return TRUE;
  CWxObj* pObj = pList->GetHeadObj();
  CWxOleObj* pOle = DYNAMIC_DOWNCAST(CWxOleObj, pObj);
  if (pOle != NULL) {
    if (pOle->m_pItem != NULL) MoveItemFormats(pOle->m_pItem, pSource);
    return TRUE;
  }
  CString strText;
  pObj->GetText(strText);
  if (!strText.IsEmpty()) {
    // One byte more for the terminating NUL: "Tea" takes 4 bytes.
    SIZE_T nBytes = (SIZE_T)strText.GetLength() + 1;
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nBytes);
    if (hText != NULL) {
      memcpy(::GlobalLock(hText), (LPCSTR)strText, nBytes);
      ::GlobalUnlock(hText);
      pSource->CacheGlobalData(CF_TEXT, hText);
    }
  }
  return TRUE;
}

BOOL ReadThroughArchive(COleDataObject* pData, CLIPFORMAT cf, CDocument* pDoc,
                        const std::function<void(CArchive&)>& read) {
  CFile* pFile = pData != NULL ? pData->GetFileData(cf) : NULL;
  if (pFile == NULL) return FALSE;
  CArchive ar(pFile, CArchive::load, 4096);
  ar.m_pDocument = pDoc;
  try {
    read(ar);
    // Close, like Abort on the error path, detaches the archive from the file. Without it the
    // archive's destructor would use pFile after its deletion.
    ar.Close();
  } catch (CException*) {
    // The data is released before the error goes on to the caller.
    ar.Abort();
    delete pFile;
    throw;
  }
  delete pFile;
  return TRUE;
}

BOOL ReadLayoutData(COleDataObject* pData, CWxObjList* pList, CWxDoc* pDoc) {
  if (pData == NULL || pList == NULL) return FALSE;
  const PASTE_FORMATS& f = GetPasteFormats();
  if (ReadThroughArchive(pData, f.cfLayout40, pDoc, [&](CArchive& ar) {
        if (pDoc != NULL) {
          pDoc->SerializeObjectsToArchive(ar, pList, NULL);
          return;
        }
        WORD wVersion = 0;
        CString strCaption;
        ar >> wVersion;
        // Version 64 and lower pass; 65 throws before the caption or any object is read.
        if (wVersion > kLayoutVersion)
          AfxThrowArchiveException(CArchiveException::badSchema, ar.GetFile()->GetFilePath());
        ar >> strCaption;
        ReadBareList(ar, pList);
      }))
    return TRUE;
  // Reached only when the current format gives no data; a damaged current stream throws instead of
  // falling back to the older one.
  return ReadThroughArchive(pData, f.cfLayout3, pDoc, [&](CArchive& ar) { ReadBareList(ar, pList); });
}

CLIPFORMAT ChoosePasteFormat(COleDataObject* pData, CWxObj* pEditText, const int* pOrder) {
  if (pData == NULL) return 0;
  const PASTE_FORMATS& f = GetPasteFormats();
  // Merge data wins over everything else, even while text is being edited.
  if (Offered(pData, f.cfMerge)) return f.cfMerge;
  const BOOL bLayout40 = Offered(pData, f.cfLayout40);
  if (pEditText != NULL) {
    // While text is edited the editor's own objects are never pasted, and a
    // picture that comes with them is their rendering, not a picture.
    CLIPFORMAT cf = (CLIPFORMAT)pEditText->QueryInfo(2, 0, pData);
    if (cf != 0) return cf;
    if (!bLayout40 && Offered(pData, CF_BITMAP)) return CF_BITMAP;
    if (!bLayout40 && Offered(pData, CF_DIB)) return CF_DIB;
    if (Offered(pData, CF_HDROP)) return CF_HDROP;
    return 0;
  }
  if (Offered(pData, f.cfNativeText)) return f.cfNativeText;
  // Only the older stream offered: the reader tries both formats.
  if (bLayout40 || Offered(pData, f.cfLayout3)) return f.cfLayout40;

  static const int kDefaultOrder[] = {1, 2, 3, 4, 5, 6, 7};
  // A custom list must hold seven entries, as the loop reads them all until one matches. With Csv
  // and HTML both offered, the default order takes Csv, while {2, 1, 0, 0, 0, 0, 0} takes HTML;
  // zeros after the first entry are just skipped.
  const int* pCodes = (pOrder == NULL || pOrder[0] == 0) ? kDefaultOrder : pOrder;
  for (int i = 0; i < 7; i++) {
    CLIPFORMAT cf = 0;
    switch (pCodes[i]) {
      case 1:
        cf = FirstOffered(pData, f.cfCsv, 0);
        break;
      case 2:
        cf = FirstOffered(pData, f.cfHtml, 0);
        break;
      case 3:
        cf = FirstOffered(pData, CF_TEXT, f.cfNativeText);
        break;
      case 4:
        cf = FirstOffered(pData, CF_METAFILEPICT, CF_ENHMETAFILE);
        break;
      case 5:
        cf = FirstOffered(pData, CF_BITMAP, CF_DIB);
        break;
      case 6:
        cf = FirstOffered(pData, CF_HDROP, f.cfContentsExport);
        break;
      case 7:
        // Only S_OK counts, so data that could give merely a static picture object is not taken.
        // GetIDataObject(FALSE) adds no reference, so there is none to release.
        if (::OleQueryCreateFromData(pData->GetIDataObject(FALSE)) == S_OK) cf = CF_PASTE_OLE_OBJECT;
        break;
      default:  // 0, skipped or out of range
        break;
    }
    if (cf != 0) return cf;
  }
  return 0;
}
