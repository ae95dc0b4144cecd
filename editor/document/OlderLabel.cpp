// Import of labels of the older flat binary format: a header, page records
// and object records, all lengths in the file's own resolution.
#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/text/ArtObj.h"

#include <utility>

namespace {

const WORD kOlderMagic = 0x524F;
const int kOlderMaxVersion = 49;
const UINT kFileHeaderSize = 98;
const UINT kPageRecordSize = 122;  // the largest page header; the buffer size
// The header holds the record's length at 0, its kind at 4 and its flags at 8.
const UINT kObjectHeaderSize = 10;
// Groups inside groups are read recursively; deeper nesting is damage.
const int kMaxGroupDepth = 32;

// Built byte by byte, low byte first, so the offset need not be aligned.
WORD GetW(const BYTE* p, int off) { return (WORD)(p[off] | (p[off + 1] << 8)); }
DWORD GetD(const BYTE* p, int off) {
  return (DWORD)p[off] | ((DWORD)p[off + 1] << 8) | ((DWORD)p[off + 2] << 16) | ((DWORD)p[off + 3] << 24);
}
void PutD(BYTE* p, int off, DWORD v) {
  p[off] = (BYTE)v;
  p[off + 1] = (BYTE)(v >> 8);
  p[off + 2] = (BYTE)(v >> 16);
  p[off + 3] = (BYTE)(v >> 24);
}

// Versions below 32 have 82 bytes, 32 to 48 have 94, and 49 has 122. A new size must not exceed
// kPageRecordSize, the size of the caller's buffer.
UINT PageHeaderSize(int nVersion) {
  if (nVersion < 32) return 82;
  if (nVersion < 49) return 94;
  return 122;
}

// Class made for an object record kind; null for kinds the document does not
// create itself (8 and 10 have their own importers, above 12 are skipped).
LPCSTR ClassForKind(int nKind) {
  static const LPCSTR kClasses[] = {"CTextObj",     "CBitmapObj", "CBcdObj",     "CRectObj", "CPolyObj",
                                    "CDateTimeObj", "CFrameObj",  "CMontageObj", NULL,       "CFrameObj",
                                    NULL,           "CPictObj",   "CGrpObj"};
  if (nKind < 0 || nKind > 12) return NULL;
  return kClasses[nKind];
}

ULONGLONG FileLength(CFile* pFile) {
  try {
    return pFile->GetLength();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

void DeleteObjects(CWxObjList* pList) {
  while (!pList->IsEmpty()) ((CWxObj*)pList->RemoveHead())->Delete();
}

}  // namespace

// A short read counts as a failure, and file exceptions end here as FALSE, so callers need no
// handler of their own. The offset is absolute; the file position before the call does not matter.
BOOL ReadAt(CFile* pFile, DWORD dwOffset, void* pBuf, UINT nCount) {
  if (pFile == NULL) return FALSE;
  try {
    pFile->Seek(dwOffset, CFile::begin);
    return pFile->Read(pBuf, nCount) == nCount;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

BOOL IsOlderLabelFile(CFile* pFile) {
  BYTE hdr[kFileHeaderSize];
  if (!ReadAt(pFile, 0, hdr, sizeof(hdr))) return FALSE;
  return GetW(hdr, 4) == kOlderMagic && GetW(hdr, 6) <= kOlderMaxVersion;
}

// pRecord must have room for kPageRecordSize bytes. It is cleared first, so fields that a shorter
// header lacks read as 0: for version 40 that is bytes 94 to 121. Returns the header's size, or 0
// if it cannot be read in full.
UINT ReadOlderPageHeader(CFile* pFile, DWORD dwOffset, int nVersion, BYTE* pRecord) {
  memset(pRecord, 0, kPageRecordSize);
  UINT nSize = PageHeaderSize(nVersion);
  if (!ReadAt(pFile, dwOffset, pRecord, nSize)) return 0;
  if (nVersion < 32) {
    PutD(pRecord, 0x4E, 0xFFFFFF);  // white paper
    PutD(pRecord, 0x52, 0);         // black ink
  }
  return nSize;
}

int CWxDoc::TryOpenOlderLabel(LPCTSTR lpszPathName) {
  CFile file;
  if (lpszPathName == NULL || !file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  if (!IsOlderLabelFile(&file)) {
    file.Close();
    return 0;
  }
  // The document is reset only after the header has been recognised, so a file of another format
  // leaves the open label alone.
  if (!OnNewDocument()) {
    file.Close();
    return -1;
  }
  int nResult = ImportOlderLabel(&file);
  file.Close();
  return nResult;
}

// Returns 1 when the label is imported, 0 when the header does not fit the format and -1 on other
// failures. The accepted page records all go to the current page: their objects add up, while the
// sheet values of a later record replace those of an earlier one.
int CWxDoc::ImportOlderLabel(CFile* pFile) {
  BYTE hdr[kFileHeaderSize];
  if (!ReadAt(pFile, 0, hdr, sizeof(hdr))) return 0;
  if (GetW(hdr, 4) != kOlderMagic) return 0;
  int nVersion = GetW(hdr, 6);
  if (nVersion > kOlderMaxVersion) return 0;
  DWORD dwPos = GetD(hdr, 0);
  int nPageCount = GetW(hdr, 0x3A);
  WORD wSelectedId = GetW(hdr, 0x3C);
  BOOL bSelection = GetW(hdr, 0x3E) != 0;
  // Resolution 0 means lengths stored as they are, in 1/720 inch: the
  // object importers read it so too. Values beyond a signed 32-bit number
  // cannot be converted.
  DWORD dwResolution = GetD(hdr, 0x42);
  if (dwResolution == 0) dwResolution = 720;
  if (dwResolution > 0x7FFFFFFF) return -1;
  int nResolution = (int)dwResolution;
  ULONGLONG ullLength = FileLength(pFile);
  // Positions are kept in 32 bits, so a longer file cannot be addressed.
  if (ullLength > 0xFFFFFFFFull) return -1;
  DWORD dwFileLength = (DWORD)ullLength;

  CLayoutPage* pPage = GetCurrentPage();
  if (pPage == NULL) return -1;
  CLayoutSheet& sheet = pPage->m_sheet;
  int nTaken = 0;
  BYTE rec[kPageRecordSize];
  while (dwPos < dwFileLength && nTaken < nPageCount) {
    UINT nHeader = ReadOlderPageHeader(pFile, dwPos, nVersion, rec);
    if (nHeader == 0) break;
    DWORD dwRecordLength = GetD(rec, 0);
    if (dwRecordLength == 0) break;
    DWORD dwRecordPos = dwPos;
    // A record running past the end of the file ends the pages.
    if (dwRecordLength > dwFileLength - dwPos) {
      // Ends the loop and also rules out the database import below, which needs data after the
      // last page record.
      dwPos = dwFileLength;
    } else {
      dwPos += dwRecordLength;
    }
    // Counts each record read, including those skipped below, because the header's page count
    // covers them too.
    ++nTaken;
    if (GetW(rec, 4) != 1) continue;
    if (bSelection && GetW(rec, 6) != wSelectedId) continue;

    // Object importers receive this record, so the resolution is stored in it; a 0 in the file has
    // become 720 by now.
    PutD(rec, 0x6A, (DWORD)nResolution);
    // Only the colour itself: the label format reads a colour's top byte as
    // a flag, so an older record's top byte would change on the next load.
    COLORREF crPaper = GetD(rec, 0x4E) & 0x00FFFFFF;
    COLORREF crInk = GetD(rec, 0x52) & 0x00FFFFFF;
    // The page's background takes the older page's ink and paper colours.
    pPage->m_background.SetBrushColors(1, crInk, crPaper);
    if (dwRecordLength > nHeader && dwRecordPos + dwRecordLength <= dwFileLength) {
      CWxObjList imported;
      int nRead = 0;
      try {
        pFile->Seek(dwRecordPos + nHeader, CFile::begin);
        nRead = ImportOlderObjects(pFile, dwRecordLength - nHeader, &imported, nVersion, rec, 0);
      } catch (CException* e) {
        e->Delete();
        nRead = 0;
      }
      // A result of 0 means damage, and the objects read up to then are dropped. On success the
      // page takes over the pointers, and the local list is only emptied.
      if (nRead > 0) {
        for (POSITION pos = imported.GetHeadPosition(); pos != NULL;) {
          CWxObj* pObj = imported.GetNextObj(pos);
          pPage->m_objects.AddTail(pObj);
          pObj->SetDocument(this);
        }
        imported.RemoveAll();
      } else {
        DeleteObjects(&imported);
      }
    }

    int nLength = (int)GetD(rec, 0x3A);
    int nWidth = (int)GetD(rec, 0x3E);
    // MulDiv keeps the product in 64 bits and rounds. A width of 1200 at resolution 300 becomes
    // 1200 * 720 / 300 = 2880.
    sheet.m_nWidth = ::MulDiv(nWidth, 720, nResolution);
    sheet.m_nLength = ::MulDiv(nLength, 720, nResolution);
    sheet.m_bPortrait = 0;
    // A stored length of 0 stands for a label whose length follows its content.
    sheet.m_bAutoLength = nLength == 0;
    sheet.m_nCopies = 1;
    sheet.m_nMediaId = 0;
    int m1 = ::MulDiv((int)GetD(rec, 0x46), 720, nResolution);
    int m2 = ::MulDiv((int)GetD(rec, 0x42), 720, nResolution);
    // A stamp sheet keeps its own margins, so the objects are moved by the difference; other
    // sheets take over the margins from the file.
    if (sheet.IsStamp()) {
      int dx = sheet.GetMarginAt(1) - m2;
      int dy = sheet.GetMarginAt(0) - m1;
      for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;)
        pPage->m_objects.GetNextObj(pos)->Offset(dx, dy);
    } else {
      sheet.m_rcMargins.left = m1;
      sheet.m_rcMargins.top = m2;
      sheet.m_rcMargins.right = m1;
      sheet.m_rcMargins.bottom = m2;
    }
    sheet.GetPrintArea(SHEET_REQ_ALL);
    sheet.SetInkPaperColors(crPaper, crInk, FALSE);
  }

  // What follows the page records is the database part, read only when the header's selection word
  // is set. If it fails, the link is detached and the import reports -1.
  if (dwPos < dwFileLength && bSelection) {
    CDBMerge* pLink = CreateDatabaseLink();
    if (pLink == NULL || !pLink->ImportOlderData(pFile, dwPos)) {
      DetachDatabase(FALSE);
      return -1;
    }
  }

  // Comes after the database import, so that the link exists when the fields are bound.
  RebindObjectFields(TRUE, TRUE);
  SetModifiedFlag(TRUE);
  CString strTitle = pFile->GetFileTitle();
  if (strTitle.IsEmpty()) strTitle = pFile->GetFileName();
  int nDot = strTitle.ReverseFind('.');
  // Cuts at the last dot, so "a.b.lbl" becomes "a.b"; a name whose only dot comes first is left
  // whole.
  if (nDot > 0) strTitle = strTitle.Left(nDot);
  SetTitle(strTitle);
  m_dwSaveFlags |= WXDOC_SAVE_SKIP_PATHNAME;
  return 1;
}

// Reads a chain of records from the current file position and returns the bytes used, or 0 on
// damage. After a 0, pList may already hold objects, which the caller must delete. A record of 50
// bytes followed by a 4-byte length and 120 bytes of children counts as 174.
int CWxDoc::ImportOlderObjects(CFile* pFile, DWORD dwLength, CWxObjList* pList, int nVersion, BYTE* pPageRecord,
                               int nDepth) {
  if (nDepth > kMaxGroupDepth) return 0;
  DWORD dwStart;
  try {
    // Later seeks are measured from here, because the object importers move the file position.
    dwStart = (DWORD)pFile->GetPosition();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  DWORD dwUsed = 0;
  for (;;) {
    // dwUsed never passes dwLength, as each length is checked before it is added; the unsigned
    // subtraction therefore cannot wrap.
    if (dwLength - dwUsed < kObjectHeaderSize) break;
    BYTE oh[kObjectHeaderSize];
    if (!ReadAt(pFile, dwStart + dwUsed, oh, sizeof(oh))) return 0;
    DWORD dwRecord = GetD(oh, 0);
    int nKind = GetW(oh, 4);
    WORD wFlags = GetW(oh, 8);
    // A record shorter than its header or past the area is damage.
    if (dwRecord < kObjectHeaderSize || dwRecord > dwLength - dwUsed) return 0;
    // In versions up to 16, kind 9 is read as a group (12) and not as a frame.
    if (nKind == 9 && nVersion <= 16) nKind = 12;

    if (nKind == 8) {
      // A multi-part polyline: one polyline object per part; a record it
      // cannot read gives none.
      try {
        pFile->Seek(dwStart + dwUsed + kObjectHeaderSize, CFile::begin);
        CPolyObj::ImportLegacyPolylines(pFile, nVersion, pPageRecord, this, pList);
      } catch (CException* e) {
        e->Delete();
      }
    } else if (nKind == 10) {
      // An art text: one object per line of the record.
      try {
        pFile->Seek(dwStart + dwUsed + kObjectHeaderSize, CFile::begin);
        CArtObj::ImportLegacyArtText(pFile, nVersion, pPageRecord, this, pList);
      } catch (CException* e) {
        e->Delete();
      }
    }
    CWxObj* pObj = NULL;
    LPCSTR pszClass = ClassForKind(nKind);
    if (pszClass != NULL) {
      CRuntimeClass* pClass = CRuntimeClass::FromName(pszClass);
      if (pClass != NULL) {
        CObject* pNew = pClass->CreateObject();
        if (pNew != NULL && pNew->IsKindOf(RUNTIME_CLASS(CWxObj)))
          pObj = (CWxObj*)pNew;
        else
          delete pNew;
      }
    }
    if (pObj != NULL) {
      UINT nRead = 0;
      try {
        pFile->Seek(dwStart + dwUsed + kObjectHeaderSize, CFile::begin);
        nRead = pObj->ImportLegacyRecord(pFile, nVersion, pPageRecord);
      } catch (CException* e) {
        e->Delete();
        // This can never pass the test below: adding the header size of 10 wraps to 9, and
        // dwRecord is at least 10.
        nRead = (UINT)-1;
      }
      // An importer must use exactly the record's length. Otherwise its object is dropped, but the
      // import goes on with the next record.
      if (nRead + kObjectHeaderSize == dwRecord) {
        pList->AddTail(pObj);
        pObj->SetDocument(this);
      } else {
        pObj->Delete();
        pObj = NULL;
      }
    }
    // Advances by the stored length, so a skipped or unreadable object does not shift the records
    // after it.
    dwUsed += dwRecord;

    if (wFlags & 0x04) {
      BYTE cl[4];
      if (dwLength - dwUsed < 4 || !ReadAt(pFile, dwStart + dwUsed, cl, 4)) return 0;
      DWORD dwChildren = GetD(cl, 0);
      dwUsed += 4;
      if (dwChildren > dwLength - dwUsed) return 0;
      if (dwChildren > 0) {
        CWxObjList children;
        int nChildren = 0;
        try {
          pFile->Seek(dwStart + dwUsed, CFile::begin);
          nChildren = ImportOlderObjects(pFile, dwChildren, &children, nVersion, pPageRecord, nDepth + 1);
        } catch (CException* e) {
          e->Delete();
          nChildren = 0;
        }
        // Damage among the children makes the whole area fail, not just this group.
        if (nChildren == 0) {
          DeleteObjects(&children);
          return 0;
        }
        // Children are still read when their group is missing, but with no object to hold them
        // they are deleted.
        CGrpObj* pGroup = (pObj != NULL && pObj->IsKindOf(RUNTIME_CLASS(CGrpObj))) ? (CGrpObj*)pObj : NULL;
        if (pGroup != NULL) {
          for (POSITION pos = children.GetHeadPosition(); pos != NULL;) pGroup->AddChild(children.GetNextObj(pos));
          children.RemoveAll();
          pGroup->QueryInfo(6, 0, NULL);
        } else {
          DeleteObjects(&children);
        }
      }
      dwUsed += dwChildren;
    }
    // Flag 0x02 says that another record follows; without it the chain ends, even if bytes are
    // left in the area.
    if ((wFlags & 0x02) == 0) break;
  }
  try {
    pFile->Seek(dwStart + dwUsed, CFile::begin);
  } catch (CException* e) {
    e->Delete();
  }
  return (int)dwUsed;
}
