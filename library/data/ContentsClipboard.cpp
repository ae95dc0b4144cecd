// The library's own clipboard and drag blocks, and foreign data (pictures,
// text, files, editor objects) turned into files and rows of a folder.
//
// The reference block of a cut or copy and the folder block of a folder
// drag name lists and nodes of this document by a number, never by an
// address: a block carries the number of an entry in a table the document
// keeps, and a number the table does not hold (a block of another process,
// or one left over from an earlier copy) is ignored. The blocks keep their
// 4- and 52-byte sizes on every build.
#include <shellapi.h>
#include <string.h>

#include <string>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContMgrDocUtil.h"
#include "library/data/DibFile.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

namespace {

const SIZE_T kFolderBlockSize = 52;

// Writes bytes to a new file (replacing one of that name).
BOOL WriteNewFile(const CString& strPath, const void* pBytes, SIZE_T cb) {
  HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(h, pBytes, (DWORD)cb, &written, NULL) && written == cb;
  ::CloseHandle(h);
  if (!ok) ::DeleteFileA(strPath);
  return ok;
}

// A zeroed movable block of the size, locked; NULL when it cannot be made.
BYTE* AllocLockedBlock(SIZE_T cb, HGLOBAL* phBlock) {
  *phBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
  if (!*phBlock) return NULL;
  BYTE* p = (BYTE*)::GlobalLock(*phBlock);
  if (!p) {
    ::GlobalFree(*phBlock);
    *phBlock = NULL;
  }
  return p;
}

// A zeroed movable block of the size whose first four bytes hold the number.
HGLOBAL MakeNumberBlock(DWORD dwNumber, SIZE_T cb) {
  HGLOBAL h = NULL;
  BYTE* p = AllocLockedBlock(cb, &h);
  if (!p) return NULL;
  memcpy(p, &dwNumber, sizeof dwNumber);
  ::GlobalUnlock(h);
  return h;
}

// The number a small block of the program's formats holds; FALSE when the
// data is not such a block of at least that size.
BOOL ReadBlockNumber(COleDataObject* pData, UINT nFormat, SIZE_T cbExpected, DWORD& dwNumber) {
  if (!pData || !pData->IsDataAvailable((CLIPFORMAT)nFormat)) return FALSE;
  HGLOBAL h = pData->GetGlobalData((CLIPFORMAT)nFormat);
  if (!h) return FALSE;
  BOOL ok = FALSE;
  if (::GlobalSize(h) >= cbExpected && (cbExpected != 4 || ::GlobalSize(h) < sizeof(DROPFILES))) {
    const BYTE* p = (const BYTE*)::GlobalLock(h);
    if (p) {
      memcpy(&dwNumber, p, sizeof dwNumber);
      ::GlobalUnlock(h);
      ok = dwNumber != 0;
    }
  }
  ::GlobalFree(h);
  return ok;
}

// A storage medium released when it goes.
struct CMediumScope {
  STGMEDIUM m = {};
  ~CMediumScope() {
    if (m.tymed != TYMED_NULL) ::ReleaseStgMedium(&m);
  }
};

// One format of the data on the medium it is expected on; FALSE when the
// data does not give it so.
BOOL FetchMedium(COleDataObject* pData, CLIPFORMAT cfFormat, DWORD dwTymed, CMediumScope& medium) {
  FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, dwTymed};
  return pData->GetData(cfFormat, &medium.m, &fe) && medium.m.tymed == dwTymed;
}

// Removes blanks, tabs and full-width spaces (0x81 0x40) from a line.
CString StripBlanks(const CString& strLine) {
  CString out;
  for (int i = 0; i < strLine.GetLength(); i++) {
    const BYTE c = (BYTE)strLine[i];
    if (c == ' ' || c == '\t') continue;
    if (c == 0x81 && i + 1 < strLine.GetLength() && (BYTE)strLine[i + 1] == 0x40) {
      i++;
      continue;
    }
    if (::IsDBCSLeadByte(c) && i + 1 < strLine.GetLength()) {
      out += strLine.Mid(i, 2);
      i++;
      continue;
    }
    out += (char)c;
  }
  return out;
}

// The first line of a text file that keeps characters once its blanks are
// removed, without them; empty when none does.
CString NameFromTextFile(const CString& strPath) {
  CStdioFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return CString();
  CString line;
  while (file.ReadString(line)) {
    line.Remove('\r');
    const CString name = StripBlanks(line);
    if (!name.IsEmpty()) return name;
  }
  return CString();
}

CString ExtensionAfterDot(const CString& strName) {
  const int dot = strName.ReverseFind('.');
  return dot < 0 ? CString() : strName.Mid(dot + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries and file-drop blocks

CString CContMgrDoc::MakeItemEntry(const CString& strFolder, const CString& strName, const CString& strFile) {
  return strFolder + "\\" + strName + "|" + strFile;
}

BOOL CContMgrDoc::SplitItemEntry(const CString& strEntry, CString& strFolder, CString& strName, CString& strFile) {
  const int bar = strEntry.ReverseFind('|');
  if (bar < 0) return FALSE;
  strFile = strEntry.Mid(bar + 1);
  const CString head = strEntry.Left(bar);
  const int slash = head.ReverseFind('\\');
  if (slash < 0) return FALSE;
  strFolder = head.Left(slash);
  strName = head.Mid(slash + 1);
  return TRUE;
}

HGLOBAL CContMgrDoc::MakeFileDropBlock(const CStringList& entries) {
  // The entries joined with line feeds, each line feed then a zero byte.
  CString text;
  for (POSITION pos = entries.GetHeadPosition(); pos;) text += entries.GetNext(pos) + "\n";
  const SIZE_T cb = sizeof(DROPFILES) + text.GetLength() + 2;
  HGLOBAL h = NULL;
  BYTE* p = AllocLockedBlock(cb, &h);
  if (!p) return NULL;
  DROPFILES* pDrop = (DROPFILES*)p;
  pDrop->pFiles = sizeof(DROPFILES);
  pDrop->fWide = FALSE;
  char* pText = (char*)(p + sizeof(DROPFILES));
  memcpy(pText, (LPCTSTR)text, text.GetLength());
  for (int i = 0; i < text.GetLength(); i++)
    if (pText[i] == '\n') pText[i] = 0;
  ::GlobalUnlock(h);
  return h;
}

int CContMgrDoc::ReadFileDropBlock(HGLOBAL hBlock, CStringArray& entries) {
  entries.RemoveAll();
  if (!hBlock || ::GlobalSize(hBlock) < sizeof(DROPFILES)) return 0;
  HDROP hDrop = (HDROP)hBlock;
  const UINT n = ::DragQueryFileA(hDrop, 0xFFFFFFFF, NULL, 0);
  for (UINT i = 0; i < n; i++) {
    char sz[1024] = "";
    if (::DragQueryFileA(hDrop, i, sz, sizeof sz) && sz[0]) entries.Add(sz);
  }
  return (int)entries.GetSize();
}

int CContMgrDoc::ReadDraggedEntries(COleDataObject* pData, UINT nFormat, CStringArray& entries) {
  entries.RemoveAll();
  if (!pData || !pData->IsDataAvailable((CLIPFORMAT)nFormat)) return 0;
  HGLOBAL h = pData->GetGlobalData((CLIPFORMAT)nFormat);
  const int n = ReadFileDropBlock(h, entries);
  if (h) ::GlobalFree(h);
  return n;
}

// ---------------------------------------------------------------------------
// Reference and folder blocks

DWORD CContMgrDoc::NextBlockNumber() {
  // Numbers start at a value of this process and this moment, so that a
  // block another run of the program left behind rarely names a list.
  if (m_dwBlockNumber == 0) m_dwBlockNumber = (::GetCurrentProcessId() << 16) ^ ::GetTickCount();
  if (++m_dwBlockNumber == 0) ++m_dwBlockNumber;
  return m_dwBlockNumber;
}

HGLOBAL CContMgrDoc::OfferEntryList(CStringList* pList) {
  std::unique_ptr<CStringList> list(pList);
  m_entryLists.clear();
  const DWORD number = NextBlockNumber();
  HGLOBAL h = MakeNumberBlock(number, 4);
  if (h) m_entryLists[number] = std::move(list);
  return h;
}

CStringList* CContMgrDoc::FindEntryList(COleDataObject* pData) {
  DWORD number = 0;
  if (!ReadBlockNumber(pData, m_cfFile, 4, number)) return NULL;
  auto it = m_entryLists.find(number);
  return it == m_entryLists.end() ? NULL : it->second.get();
}

void CContMgrDoc::ForgetEntryList(CStringList* pList) {
  for (auto it = m_entryLists.begin(); it != m_entryLists.end();) {
    if (pList == NULL || it->second.get() == pList)
      it = m_entryLists.erase(it);
    else
      ++it;
  }
}

HGLOBAL CContMgrDoc::OfferFolder(CFolderNode* pNode) {
  if (!pNode || pNode->m_nFolderId < FOLDERID_FIRST_USER) return NULL;
  const DWORD number = NextBlockNumber();
  HGLOBAL h = MakeNumberBlock(number, kFolderBlockSize);
  if (h) m_offeredFolder = std::make_pair(number, pNode);
  return h;
}

CFolderNode* CContMgrDoc::FindOfferedFolder(COleDataObject* pData) {
  DWORD number = 0;
  if (!ReadBlockNumber(pData, m_cfFolder, kFolderBlockSize, number)) return NULL;
  return number == m_offeredFolder.first ? m_offeredFolder.second : NULL;
}

// ---------------------------------------------------------------------------
// Saving one format of foreign data

BOOL CContMgrDoc::SaveDataFormatToFile(COleDataObject* pData, CLIPFORMAT cfFormat, CString& strPath) {
  strPath.Empty();
  if (!pData) return FALSE;
  const CString folder = GetContentsFolderPath().IsEmpty() ? GetContentsFolder() : GetContentsFolderPath();
  CreateDirectoryPath(folder);
  switch (cfFormat) {
    case CF_TEXT: {
      HGLOBAL h = pData->GetGlobalData(CF_TEXT);
      if (!h) return FALSE;
      const char* p = (const char*)::GlobalLock(h);
      const SIZE_T cb = ::GlobalSize(h);
      SIZE_T len = 0;
      while (p && len < cb && p[len]) len++;
      BOOL ok = TRUE;
      if (p && len > 0) {
        const CString path = MakeTimeFileName(folder, "txt");
        ok = WriteNewFile(path, p, len);
        if (ok) strPath = path;
      }
      if (p) ::GlobalUnlock(h);
      ::GlobalFree(h);
      return ok;
    }
    case CF_BITMAP: {
      CMediumScope medium;
      if (!FetchMedium(pData, CF_BITMAP, TYMED_GDI, medium) || !medium.m.hBitmap) return FALSE;
      BYTE* pBlock = NULL;
      const int n = BitmapToPackedDib(medium.m.hBitmap, &pBlock);
      BOOL ok = FALSE;
      if (n > 0 && pBlock) {
        const CString path = MakeTimeFileName(folder, "bmp");
        ok = WriteNewFile(path, pBlock, n);
        if (ok) strPath = path;
      }
      free(pBlock);
      return ok;
    }
    case CF_METAFILEPICT: {
      CMediumScope medium;
      if (!FetchMedium(pData, CF_METAFILEPICT, TYMED_MFPICT, medium) || !medium.m.hMetaFilePict) return FALSE;
      METAFILEPICT* pPict = (METAFILEPICT*)::GlobalLock(medium.m.hMetaFilePict);
      BOOL ok = FALSE;
      if (pPict && pPict->hMF) {
        const CString path = MakeTimeFileName(folder, "wmf");
        if (HMETAFILE hCopy = ::CopyMetaFileA(pPict->hMF, path)) {
          ::DeleteMetaFile(hCopy);
          strPath = path;
          ok = TRUE;
        }
      }
      if (pPict) ::GlobalUnlock(medium.m.hMetaFilePict);
      return ok;
    }
    case CF_DIB: {
      CMediumScope medium;
      if (!FetchMedium(pData, CF_DIB, TYMED_HGLOBAL, medium) || !medium.m.hGlobal) return FALSE;
      const SIZE_T cb = ::GlobalSize(medium.m.hGlobal);
      const BYTE* p = (const BYTE*)::GlobalLock(medium.m.hGlobal);
      BOOL ok = FALSE;
      if (p && cb >= sizeof(BITMAPINFOHEADER)) {
        // The file header from the DIB's own header, then the block as it is.
        std::string bytes(sizeof(THUMB_FILE_HEADER) + cb, '\0');
        MakeBitmapFileHeader((THUMB_FILE_HEADER*)&bytes[0], (const BITMAPINFOHEADER*)p);
        memcpy(&bytes[sizeof(THUMB_FILE_HEADER)], p, cb);
        const CString path = MakeTimeFileName(folder, "bmp");
        ok = WriteNewFile(path, bytes.data(), bytes.size());
        if (ok) strPath = path;
      }
      if (p) ::GlobalUnlock(medium.m.hGlobal);
      return ok;
    }
    case CF_ENHMETAFILE: {
      CMediumScope medium;
      if (!FetchMedium(pData, CF_ENHMETAFILE, TYMED_ENHMF, medium) || !medium.m.hEnhMetaFile) return FALSE;
      const CString path = MakeTimeFileName(folder, "emf");
      HENHMETAFILE hCopy = ::CopyEnhMetaFileA(medium.m.hEnhMetaFile, path);
      if (!hCopy) return FALSE;
      ::DeleteEnhMetaFile(hCopy);
      strPath = path;
      return TRUE;
    }
    case CF_HDROP: {
      HGLOBAL h = pData->GetGlobalData(CF_HDROP);
      if (h) {
        char sz[MAX_PATH + 1] = "";
        if (::GlobalSize(h) >= sizeof(DROPFILES) && ::DragQueryFileA((HDROP)h, 0, sz, MAX_PATH)) strPath = sz;
        ::GlobalFree(h);
      }
      return TRUE;
    }
    default: {
      // Editor objects and HTML: the editor makes a label of them.
      const CString path = MakeTimeFileName(folder, "lbp");
      if (!m_pLink->SaveDataAsLabel(pData, path)) return FALSE;
      strPath = path;
      return TRUE;
    }
  }
}

// ---------------------------------------------------------------------------
// Import

CContMgrDoc::ITEM_DESC CContMgrDoc::ImportItem(const CString& strFile, const CString& strFolder, const CString& strName,
                                               const CString& strUrl, const CString& strTitle,
                                               const CString& strKeyword, DATE date, BOOL bPrinted) {
  ITEM_DESC item;
  item.strFilePath = strFile;
  item.strFolderPath = strFolder;
  item.strShownName = strName;
  item.strUrl = strUrl;
  item.strTitle = strTitle;
  item.strKeyword = strKeyword;
  item.date = date;
  item.bPrinted = bPrinted;
  item.nKey = -1;  // a free key where the folder gives keys
  return item;
}

BOOL CContMgrDoc::ImportDataObject(COleDataObject* pData, const CString& strUrl, const CString& strTitle,
                                   const CString& strKeyword, DATE date, BOOL bPrinted, CStringList* pImported,
                                   const CString& strFolderPath) {
  CString htmlUrl;
  const CLIPFORMAT cf = GetPreferredDataFormat(pData, htmlUrl, TRUE);
  if (cf == 0) return FALSE;
  if (cf == CF_HDROP)
    return ImportDroppedFiles(pData, strUrl, strTitle, strKeyword, date, bPrinted, pImported, strFolderPath);
  CString path;
  if (!SaveDataFormatToFile(pData, cf, path)) return FALSE;
  const CString url = strUrl.IsEmpty() ? htmlUrl : strUrl;
  if (path.IsEmpty()) return TRUE;
  const CString folder = strFolderPath.IsEmpty() ? GetFolderPath(&m_unclassified) : strFolderPath;
  CString name;
  m_db.CloseRecordset();
  if (cf == CF_TEXT) {
    const CString line = NameFromTextFile(path);
    if (!line.IsEmpty()) name = m_db.MakeUniqueName(line, folder, CString(), FALSE);
  }
  if (name.IsEmpty()) {
    const CString fileName = FindFileNamePart(path);
    name = m_db.MakeUniqueName(fileName, folder, ExtensionAfterDot(fileName), FALSE);
  }
  m_db.CloseRecordset();
  if (!AddFileToIndex(ImportItem(path, folder, name, url, strTitle, strKeyword, date, bPrinted))) return FALSE;
  if (pImported) pImported->AddTail(path);
  return TRUE;
}

BOOL CContMgrDoc::ImportDroppedFiles(COleDataObject* pData, const CString& strUrl, const CString& strTitle,
                                     const CString& strKeyword, DATE date, BOOL bPrinted, CStringList* pImported,
                                     const CString& strFolderPath) {
  HGLOBAL h = pData->GetGlobalData(CF_HDROP);
  if (!h) return TRUE;
  CStringArray files;
  ReadFileDropBlock(h, files);
  ::GlobalFree(h);
  CFolderNode* pNode = FindFolderByPath(strFolderPath);
  if (pNode == NULL) return TRUE;
  const int side = IsTransferFolder(pNode);
  if (side == 1) m_pLink->InitConverter(pNode->m_wPrinterId);
  const CString unclassified = GetFolderPath(&m_unclassified);
  for (int i = 0; i < files.GetSize(); i++) {
    const CString file = files[i];
    if (side < 0 || !IsSupportedFileType(file, side)) continue;
    if (side == 1 && !m_pLink->IsFileTransferable(pNode->m_wPrinterId, file)) continue;
    m_db.CloseRecordset();
    const BOOL bListed = m_db.FileExistsInFolder(file, strFolderPath);
    m_db.CloseRecordset();
    if (bListed) {
      if (pImported) pImported->AddTail(file);
      continue;
    }
    const CString fileName = FindFileNamePart(file);
    const CString name = m_db.MakeUniqueName(fileName, strFolderPath, ExtensionAfterDot(fileName), FALSE);
    m_db.CloseRecordset();
    if (!IsValidItemName(name)) {
      AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK);
      continue;
    }
    ITEM_DESC item = ImportItem(file, strFolderPath, name, strUrl, strTitle, strKeyword, date, bPrinted);
    if (!AddFileToIndex(item)) continue;
    if (pImported) pImported->AddTail(file);
    // A file of a printer's folder is listed in the library as well, but
    // for message lists and printer data.
    const CString ext = GetPathExtension(file);
    if (side != 1 || ext.CompareNoCase(".pmt") == 0 || ext.CompareNoCase(".pd3") == 0) continue;
    const BOOL bInLibrary = m_db.FileExistsInFolder(file, unclassified);
    m_db.CloseRecordset();
    if (bInLibrary) continue;
    const CString libName = m_db.MakeUniqueName(fileName, unclassified, ExtensionAfterDot(fileName), FALSE);
    m_db.CloseRecordset();
    if (!IsValidItemName(libName)) {
      AfxMessageBox(IDS_LIB_FOLDER_EXISTS, MB_OK);
      continue;
    }
    item.strFolderPath = unclassified;
    item.strShownName = libName;
    AddFileToIndex(item);
  }
  return TRUE;
}
