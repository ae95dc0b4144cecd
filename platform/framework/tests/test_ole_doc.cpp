// Compound-file documents: the "Contents" stream, embedded item storages and
// the summary information (checked again outside Wine by olefile).
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

namespace {

// Declared first in each test, so it is destroyed last, after the documents and storages that
// still need OLE.
struct OleScope {
  OleScope() { ::OleInitialize(NULL); }
  ~OleScope() { ::OleUninitialize(); }
};

// DECLARE_SERIAL lets the archive record the class and create the same type on loading, which the
// test checks with RUNTIME_CLASS.
class COle2TestItem : public COleClientItem {
  DECLARE_SERIAL(COle2TestItem)
 public:
  // The default argument also makes this the default constructor, which serialization needs to
  // create an item before reading it.
  COle2TestItem(COleDocument* pDoc = NULL) : COleClientItem(pDoc) {}
};
IMPLEMENT_SERIAL(COle2TestItem, COleClientItem, 0)

// A document with a name, a number and its item list; it writes title and
// author as summary information into the storage being saved.
class COle2TestDoc : public COleDocument {
 public:
  COle2TestDoc() {
    EnableCompoundFile();
    // The tests keep documents on the stack, so closing one must not delete it.
    m_bAutoDelete = FALSE;
  }
  CString m_name;
  LONG m_value = 0;
  // Must be set before saving, as Serialize looks at it only while storing.
  BOOL m_bSummary = FALSE;
  virtual void Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
      ar << m_name << m_value;
      if (m_bSummary) {
        COlePropertySet set;
        EXPECT_TRUE(set.Create(m_lpRootStg, FMTID_SummaryInformation));
        set.SetShort(1, 1252);
        set.SetString(PIDSI_TITLE, "Shipping label");
        set.SetString(PIDSI_AUTHOR, "Test Author");
        EXPECT_TRUE(set.Close());
        COlePropertySet doc;
        EXPECT_TRUE(doc.Create(m_lpRootStg, FMTID_DocSummaryInformation));
        doc.SetString(15 /* company */, "Test Company");
        EXPECT_TRUE(doc.Close());
      }
    } else {
      // Reads in the order written above. The base class call follows in both directions, so the
      // items always come after these two fields.
      ar >> m_name >> m_value;
    }
    COleDocument::Serialize(ar);
  }
};

// GetTempPathA returns a path ending in a backslash, so the format adds no separator.
CString TempPath(LPCTSTR name) {
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  CString s;
  s.Format("%s%s", dir, name);
  return s;
}

// The bytes of a named stream of a compound file, read without our classes.
std::string ReadStream(LPCTSTR path, const wchar_t* stream) {
  WCHAR wPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, path, -1, wPath, MAX_PATH);
  IStorage* stg = NULL;
  // Denying writers makes this fail while a document still holds the file open for writing, so
  // callers let the document go first. The marker text keeps a missing file distinct from an empty
  // stream.
  if (FAILED(::StgOpenStorage(wPath, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &stg))) return "<no file>";
  IStream* s = NULL;
  std::string out = "<no stream>";
  if (SUCCEEDED(stg->OpenStream(stream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
    out.clear();
    char buf[256];
    // Reading at the end of a stream still succeeds, so n == 0 has to stop the loop: 600 bytes
    // arrive as 256, 256 and 88.
    ULONG n = 0;
    while (SUCCEEDED(s->Read(buf, sizeof(buf), &n)) && n > 0) out.append(buf, n);
    s->Release();
  }
  stg->Release();
  return out;
}

// A metafile picture of a filled rectangle, 2 x 1 cm.
HGLOBAL MakeMetafilePict() {
  HDC hdc = ::CreateMetaFile(NULL);
  ::Rectangle(hdc, 0, 0, 2000, 1000);
  // Closing the device context turns the recording into a metafile handle, which then travels
  // inside the global block.
  HMETAFILE hmf = ::CloseMetaFile(hdc);
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  METAFILEPICT* p = (METAFILEPICT*)::GlobalLock(h);
  // In this mode the extents are in units of 0.01 mm, so 2000 by 1000 is 20 by 10 mm.
  p->mm = MM_ANISOTROPIC;
  p->xExt = 2000;
  p->yExt = 1000;
  p->hMF = hmf;
  ::GlobalUnlock(h);
  return h;
}

// A 4 x 2 pixel bitmap at 100 dots per centimetre (so 0.4 x 0.2 mm).
HGLOBAL MakeDib() {
  // Room for the header plus 4 * 2 pixels of 4 bytes, 32 bytes in all. Zero-filling makes the
  // pixels black and clears the header fields not set below.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 4 * 2 * 4);
  BITMAPINFOHEADER* p = (BITMAPINFOHEADER*)::GlobalLock(h);
  p->biSize = sizeof(BITMAPINFOHEADER);
  p->biWidth = 4;
  p->biHeight = 2;
  p->biPlanes = 1;
  p->biBitCount = 32;
  p->biCompression = BI_RGB;
  // 10000 pixels per metre is 0.1 mm per pixel, so 4 by 2 pixels are 0.4 by 0.2 mm, or 40 by 20 in
  // units of 0.01 mm, the extent expected in the embedding test.
  p->biXPelsPerMeter = 10000;
  p->biYPelsPerMeter = 10000;
  ::GlobalUnlock(h);
  return h;
}

}  // namespace

// Compares the saved stream byte for byte with a memory archive, then opens, changes, saves and
// reopens the file.
TEST(OleDoc, ContentsStreamHoldsTheArchiveAndReadsBack) {
  OleScope ole;
  CString path = TempPath("ole2_contents.lbl");
  ::DeleteFileA(path);
  std::string expected;
  {
    COle2TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_name = "Label \x93one\x94";
    doc.m_value = 0x12345678;
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The same archive written to memory must be the stream's bytes.
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    // An archive built by hand starts without a document, and framework serialization code looks
    // for it in this member.
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    // Flushes buffered data into mem; a length taken earlier could miss the tail.
    ar.Close();
    // The length is read before Detach, which leaves the memory file empty and passes the buffer
    // to the caller, hence the free.
    ULONGLONG n = mem.GetLength();
    BYTE* p = mem.Detach();
    expected.assign((const char*)p, (size_t)n);
    free(p);
  }  // the document lets go of its file
  EXPECT_EQ(ReadStream(path, L"Contents"), expected);

  {
    COle2TestDoc doc2;
    ASSERT_TRUE(doc2.OnOpenDocument(path));
    EXPECT_STREQ(doc2.m_name, "Label \x93one\x94");
    EXPECT_EQ(doc2.m_value, 0x12345678);
    EXPECT_FALSE(doc2.IsModified());
    // Saving over the file it was opened from keeps it readable.
    doc2.m_value = 7;
    ASSERT_TRUE(doc2.OnSaveDocument(path));
  }
  COle2TestDoc doc3;
  ASSERT_TRUE(doc3.OnOpenDocument(path));
  EXPECT_EQ(doc3.m_value, 7);
}

// The text file is closed by its inner block before the open attempt; its unchanged size of 19
// bytes shows that the failed open did not convert or truncate it.
TEST(OleDoc, OpeningAFlatFileFailsWithoutTouchingIt) {
  OleScope ole;
  CString path = TempPath("ole2_flat.lbl");
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    f.Write("not a compound file", 19);
  }
  COle2TestDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(path));  // message box answered by WX_MSGBOX_AUTO
  CFileStatus st;
  ASSERT_TRUE(CFile::GetStatus(path, st));
  EXPECT_EQ(st.m_size, 19);
}

TEST(OleDoc, EmbeddedItemStorageSurvivesSaveAndLoad) {
  OleScope ole;
  CString path = TempPath("ole2_item.lbl");
  ::DeleteFileA(path);
  CSize before(0, 0);
  {
    COle2TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // COleDataSource is reference counted, so it lives on the heap and ends with ExternalRelease,
    // not delete.
    COleDataSource* src = new COleDataSource;
    src->CacheGlobalData(CF_DIB, MakeDib());
    COleDataObject data;
    // FALSE leaves the reference with src, so data has to let go before src is released.
    data.Attach(src->GetDataObject(), FALSE);
    // The constructor adds the item to the document, which owns it from then on; the test deletes
    // neither the item nor its clone.
    COle2TestItem* item = new COle2TestItem(&doc);
    ASSERT_TRUE(item->CreateStaticFromData(&data, OLERENDER_FORMAT, CF_DIB));
    data.Release();
    src->ExternalRelease();
    EXPECT_EQ(item->GetType(), OT_STATIC);
    EXPECT_EQ(item->GetItemState(), (UINT)COleClientItem::loadedState);
    EXPECT_TRUE(item->GetCachedExtent(&before));
    EXPECT_EQ(before, CSize(40, 20));

    // A clone lives in its own storage.
    COle2TestItem* clone = new COle2TestItem(&doc);
    ASSERT_TRUE(clone->CreateCloneFrom(item));
    EXPECT_NE(clone->GetItemNumber(), item->GetItemNumber());
    EXPECT_EQ(doc.GetItemCount(), 2);
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }

  CString name;
  {
    COle2TestDoc doc2;
    ASSERT_TRUE(doc2.OnOpenDocument(path));
    ASSERT_EQ(doc2.GetItemCount(), 2);
    POSITION pos = doc2.GetStartPosition();
    while (pos != NULL) {
      // GetNextClientItem moves pos forward itself, and pos becomes NULL after the last item.
      COleClientItem* loaded = doc2.GetNextClientItem(pos);
      ASSERT_TRUE(loaded != NULL);
      EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(COle2TestItem)));
      EXPECT_TRUE(loaded->GetOleObject() != NULL);
      EXPECT_EQ(loaded->GetType(), OT_STATIC);
      CSize after(0, 0);
      EXPECT_TRUE(loaded->GetCachedExtent(&after));
      EXPECT_EQ(after, before);
    }
    // Deleting an item removes its storage at the next save.
    COleClientItem* first = doc2.GetNextClientItem(pos = doc2.GetStartPosition());
    // Copied before Delete, which destroys the item; the name is needed later to look for its
    // storage.
    name = first->GetStorageName();
    first->Delete();
    ASSERT_TRUE(doc2.OnSaveDocument(path));
  }
  COle2TestDoc doc3;
  ASSERT_TRUE(doc3.OnOpenDocument(path));
  EXPECT_EQ(doc3.GetItemCount(), 1);
  WCHAR wName[64];
  ::MultiByteToWideChar(CP_ACP, 0, name, -1, wName, 64);
  EXPECT_EQ(ReadStream(path, L"Contents").empty(), false);
  IStorage* sub = NULL;
  // The remaining item has a different storage name, so opening the old one must fail.
  EXPECT_HRESULT_FAILED(doc3.m_lpRootStg->OpenStorage(wName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &sub));
}

// Writes the label that check_ole_olefile.py reads with olefile.
TEST(OleDoc, SummaryInformationWrittenForOlefile) {
  OleScope ole;
  char exe[MAX_PATH];
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  *strrchr(exe, '\\') = 0;
  CString dir;
  // exe has been cut at its last backslash, so the output directory lies next to the test program.
  dir.Format("%s\\ole2_out", exe);
  ::CreateDirectoryA(dir, NULL);
  CString path = dir + "\\label.lbl";
  COle2TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // Has to be set before the save, which is when Serialize writes the property sets.
  doc.m_bSummary = TRUE;
  doc.m_name = "olefile";
  COleDataSource* src = new COleDataSource;
  STGMEDIUM stg = {};
  // The medium holds the global block with the METAFILEPICT, not the bare metafile handle.
  stg.tymed = TYMED_MFPICT;
  stg.hMetaFilePict = MakeMetafilePict();
  // The source takes over the medium, so the test does not free the metafile.
  src->CacheData(CF_METAFILEPICT, &stg);
  COleDataObject data;
  data.Attach(src->GetDataObject(), FALSE);
  COle2TestItem* item = new COle2TestItem(&doc);
  ASSERT_TRUE(item->CreateStaticFromData(&data, OLERENDER_FORMAT, CF_METAFILEPICT));
  data.Release();
  src->ExternalRelease();
  ASSERT_TRUE(doc.OnSaveDocument(path));
  doc.m_bRemember = FALSE;  // unused after the save; the file is read below
  // This document lives until the test ends, so it is emptied here to give up the saved file; the
  // open below denies writers and would fail while one is active.
  doc.DeleteContents();
  doc.OnNewDocument();

  // Read back through our own property set.
  WCHAR wPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, path, -1, wPath, MAX_PATH);
  IStorage* root = NULL;
  ASSERT_HRESULT_SUCCEEDED(::StgOpenStorage(wPath, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &root));
  COlePropertySet set;
  ASSERT_TRUE(set.Open(root, FMTID_SummaryInformation));
  CString title, author;
  EXPECT_TRUE(set.GetString(PIDSI_TITLE, title));
  EXPECT_TRUE(set.GetString(PIDSI_AUTHOR, author));
  EXPECT_STREQ(title, "Shipping label");
  EXPECT_STREQ(author, "Test Author");
  CString missing;
  // Keywords were not written, and a missing property must be reported as FALSE, not as an empty
  // string.
  EXPECT_FALSE(set.GetString(PIDSI_KEYWORDS, missing));
  // The property set was opened inside root, so it is closed before root is released.
  set.Close(FALSE);
  root->Release();
}
