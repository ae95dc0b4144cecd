// The library's own clipboard blocks (byte layouts worked out by hand, read
// back by the shell's drop query), the blocks of this document against
// blocks others placed, and foreign data saved to files and imported into
// folders. The bitmap a DIB makes is opened by Pillow after the run
// (check_contents_doc.py).
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/data/LibPathUtil.h"
#include "library/data/tests/ContMgrDocFixture.h"

namespace {

// Copies GlobalSize bytes and does not stop at a zero, because the blocks hold zeros in the middle
// and their exact length is part of what is tested.
std::string BlockBytes(HGLOBAL h) {
  const char* p = (const char*)::GlobalLock(h);
  std::string s(p, ::GlobalSize(h));
  ::GlobalUnlock(h);
  return s;
}

// The block is movable, as the clipboard requires. It belongs to the caller, who passes it on to a
// data source or to the clipboard.
HGLOBAL GlobalOf(const std::string& bytes) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  memcpy(::GlobalLock(h), bytes.data(), bytes.size());
  ::GlobalUnlock(h);
  return h;
}

// The shell's DROPFILES header: the offset 20 (0x14) of the first name, then a zero point and two
// zero flags, the last of which says that the names are ANSI. The explicit length 4 keeps the
// zeros that would otherwise end the literal.
std::string Header20() { return std::string("\x14\0\0\0", 4) + std::string(16, '\0'); }

TEST(ContentsBlocks, TwoItemDragBlocksByteForByte) {
  // The same block layout carries two kinds of list: entries of the form folder\name|file, and
  // plain file paths. In both, one zero parts the names and three zeros follow the last.
  CStringList entries, paths;
  entries.AddTail(CContMgrDoc::MakeItemEntry("X\\Y", "A.lbl", "C:\\L\\A.lbl"));
  entries.AddTail(CContMgrDoc::MakeItemEntry("X\\Y", "B.paf", "C:\\L\\B.paf"));
  paths.AddTail("C:\\L\\A.lbl");
  paths.AddTail("C:\\L\\B.paf");
  const struct {
    CStringList* list;
    std::string expected;
  } cases[] = {
      {&entries, Header20() + "X\\Y\\A.lbl|C:\\L\\A.lbl" + std::string(1, '\0') + "X\\Y\\B.paf|C:\\L\\B.paf" +
                     std::string(3, '\0')},
      {&paths, Header20() + "C:\\L\\A.lbl" + std::string(1, '\0') + "C:\\L\\B.paf" + std::string(3, '\0')},
  };
  for (const auto& c : cases) {
    HGLOBAL h = CContMgrDoc::MakeFileDropBlock(*c.list);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(c.expected, BlockBytes(h));
    // The shell's drop query gives the entries back in order.
    CStringArray back;
    ASSERT_EQ(2, CContMgrDoc::ReadFileDropBlock(h, back));
    EXPECT_EQ(c.list->GetHead(), back[0]);
    EXPECT_EQ(c.list->GetTail(), back[1]);
    char sz[64] = "";
    // Index 0xFFFFFFFF asks the shell for the number of names. The shell does not check that they
    // exist, so entries with a bar pass as well.
    EXPECT_EQ(2u, ::DragQueryFileA((HDROP)h, 0xFFFFFFFF, NULL, 0));
    ::DragQueryFileA((HDROP)h, 1, sz, sizeof sz);
    EXPECT_STREQ(c.list->GetTail(), sz);
    ::GlobalFree(h);
  }
  CString folder, name, file;
  // The bar parts the item from its file, and the last backslash before it parts folder from name.
  // The folder "X\Y" has a backslash of its own, so splitting at the first would give "X".
  ASSERT_TRUE(CContMgrDoc::SplitItemEntry("X\\Y\\A.lbl|C:\\L\\A.lbl", folder, name, file));
  EXPECT_EQ("X\\Y", std::string(folder));
  EXPECT_EQ("A.lbl", std::string(name));
  EXPECT_EQ("C:\\L\\A.lbl", std::string(file));
  EXPECT_FALSE(CContMgrDoc::SplitItemEntry("no bar", folder, name, file));
}

// A block passed to Offer belongs to the data source from then on and is freed with it. A test
// that needs the bytes later has to copy them first.
class ContentsClipboard : public ContMgrDocTest {
 protected:
  // A data object offering one global block under a format.
  static void Offer(COleDataSource& src, UINT nFormat, HGLOBAL h) { src.CacheGlobalData((CLIPFORMAT)nFormat, h); }
};

TEST_F(ContentsClipboard, OwnBlocksAreHonouredAndOthersIgnored) {
  CContMgrDoc* d = OpenDoc();
  CStringList* pList = new CStringList;
  pList->AddTail("~UnclassifiedFolder\\a.txt|C:\\a.txt");
  // The document takes the list over; the test deletes neither this one nor the newer one.
  HGLOBAL h = d->OfferEntryList(pList);
  ASSERT_NE(nullptr, h);
  // The block holds a number of four bytes and none of the entries. The list itself stays in the
  // document, which finds it again by that number.
  EXPECT_EQ(4u, ::GlobalSize(h));
  // Copied now, because the data source below frees the block at the end of its scope.
  const std::string number = BlockBytes(h);
  {
    COleDataSource src;
    Offer(src, d->GetContentsFileFormat(), h);
    COleDataObject data;
    // FALSE leaves the release to the data source, which lives on the stack and must not be
    // released by the data object too.
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(pList, d->FindEntryList(&data));
  }
  // Blocks this document did not hand out: another number, a file-drop
  // block under the same name, and the old number once a newer list came.
  std::string other = number;
  // Exclusive-or with a value other than 0 is sure to change the byte, so the number differs
  // whatever it was.
  other[0] ^= 0x5A;
  CStringList drop;
  drop.AddTail("~UnclassifiedFolder\\a.txt|C:\\a.txt");
  CStringList* pNewer = new CStringList;
  // The second block has the right format name but the wrong shape: a 20-byte header and text
  // where four bytes are expected.
  std::vector<HGLOBAL> foreign = {GlobalOf(other), CContMgrDoc::MakeFileDropBlock(drop)};
  for (HGLOBAL f : foreign) {
    COleDataSource src;
    Offer(src, d->GetContentsFileFormat(), f);
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(nullptr, d->FindEntryList(&data)) << ::GlobalSize(f);
  }
  ::GlobalFree(d->OfferEntryList(pNewer));
  {
    COleDataSource src;
    // A fresh block with the first number, exactly as accepted above. It fails now only because a
    // newer list was offered in between.
    Offer(src, d->GetContentsFileFormat(), GlobalOf(number));
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(nullptr, d->FindEntryList(&data)) << "the earlier list is gone";
  }

  // A block another program put on the clipboard under the same name.
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ::SetClipboardData(d->GetContentsFileFormat(), GlobalOf(std::string("\x10\x20\x30\x40", 4)));
  ::CloseClipboard();
  {
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // Shows that the format really is on the clipboard, so the null below comes from the number
    // and not from missing data.
    EXPECT_TRUE(data.IsDataAvailable((CLIPFORMAT)d->GetContentsFileFormat()));
    EXPECT_EQ(nullptr, d->FindEntryList(&data));
  }
  d->ClearOwnClipboard(NULL);

  // The folder block: 52 bytes, only user folders, only the last one offered.
  CFolderNode* shop = d->AddChildFolder(d->GetUnclassifiedFolder(), "Shop");
  // The built-in folders give no block at all, so they cannot be dragged or copied as a folder.
  EXPECT_EQ(nullptr, d->OfferFolder(d->GetUnclassifiedFolder()));
  EXPECT_EQ(nullptr, d->OfferFolder(d->GetDeletedFolder()));
  HGLOBAL hf = d->OfferFolder(shop);
  ASSERT_NE(nullptr, hf);
  const std::string folderBytes = BlockBytes(hf);
  EXPECT_EQ(52u, folderBytes.size());
  // The first four bytes identify the offer, and the other 48 of the 52 are zero.
  EXPECT_EQ(std::string(48, '\0'), folderBytes.substr(4));
  {
    COleDataSource src;
    Offer(src, d->GetContentsFolderFormat(), hf);
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(shop, d->FindOfferedFolder(&data));
  }
  std::string otherFolder = folderBytes;
  otherFolder[1] ^= 0x33;
  // Either fault is enough for a refusal: the first block has the full size and a changed number,
  // the second the right number but only 4 of the 52 bytes.
  for (const std::string& bytes : {otherFolder, folderBytes.substr(0, 4)}) {
    COleDataSource src;
    Offer(src, d->GetContentsFolderFormat(), GlobalOf(bytes));
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    EXPECT_EQ(nullptr, d->FindOfferedFolder(&data)) << bytes.size();
  }
}

TEST_F(ContentsClipboard, BitFieldDibBecomesABitmapFile) {
  CContMgrDoc* d = OpenDoc();
  // 3 x 2 pixels of 16 bits, 5-6-5 masks after a plain 40-byte header.
  const WORD pixels[2][4] = {{0xF800, 0x07E0, 0x001F, 0}, {0xFFFF, 0x0000, 0xF81F, 0}};  // bottom row first
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof bi;
  bi.biWidth = 3;
  bi.biHeight = 2;
  bi.biPlanes = 1;
  bi.biBitCount = 16;
  // With this value and a 40-byte header, three colour masks stand between header and pixels.
  // Leaving them out of the offset would make a reader take the 12 mask bytes for pixels.
  bi.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::string dib((const char*)&bi, sizeof bi);
  dib.append((const char*)masks, sizeof masks);
  dib.append((const char*)pixels, sizeof pixels);
  COleDataSource src;
  Offer(src, CF_DIB, GlobalOf(dib));
  COleDataObject data;
  data.Attach(src.GetDataObject(), FALSE);
  CString path;
  ASSERT_TRUE(d->SaveDataFormatToFile(&data, CF_DIB, path));
  EXPECT_EQ(".bmp", std::string(GetPathExtension(path)));
  // Position 0 means that the path starts with the contents folder, so the file was made there.
  EXPECT_EQ(0, std::string(path).find(m_contents));
  const std::string bytes = ReadFile((LPCTSTR)path);
  // "BM", size 54 + 12 + 8 x 2 = 82, zero, offset 54 + 12 = 66; then the
  // block unchanged.
  ASSERT_EQ(14 + dib.size(), bytes.size());
  EXPECT_EQ(std::string("BM\x52\0\0\0\0\0\0\0\x42\0\0\0", 14), bytes.substr(0, 14));
  EXPECT_EQ(dib, bytes.substr(14));
  // Kept for the later check by Pillow. Each line of the text file after the size gives x, y and
  // the red, green and blue channels: "2 0 1 0 1" is the top right pixel 0xF81F, magenta, which is
  // the last one of the second row in memory.
  std::ofstream(OutFolder() + "\\dib_bitfields.bmp", std::ios::binary) << bytes;
  // Top-left, top-right, bottom-left, bottom-middle: which channels are lit.
  std::ofstream(OutFolder() + "\\dib_bitfields.txt") << "3 2\n0 0 1 1 1\n2 0 1 0 1\n0 1 1 0 0\n1 1 0 1 0\n";

  // The same DIB imported: a new file in the contents folder listed in the
  // library's unclassified folder under its file name.
  CStringList imported;
  // The data object can be read a second time; the import makes a file of its own and does not
  // reuse the one saved above.
  ASSERT_TRUE(d->ImportDataObject(&data, "", "", "", 0, FALSE, &imported, ""));
  ASSERT_EQ(1, (int)imported.GetCount());
  const auto rows = Rows("~UnclassifiedFolder");
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(std::string(FindFileNamePart(imported.GetHead())), rows.begin()->first);
}

// Each format is offered in the medium that belongs to it, and then an enhanced metafile is
// offered as plain memory. The format name alone must not decide, since a memory handle used as a
// metafile handle would be meaningless.
TEST_F(ContentsClipboard, PicturesAreSavedOnlyFromTheirOwnMedium) {
  CContMgrDoc* d = OpenDoc();
  const RECT box = {0, 0, 100, 100};
  auto emf = [&] {
    HDC h = ::CreateEnhMetaFileA(NULL, NULL, &box, NULL);
    ::Rectangle(h, 5, 5, 50, 50);
    return ::CloseEnhMetaFile(h);
  };
  auto wmf = [&] {
    HDC h = ::CreateMetaFileA(NULL);
    ::Rectangle(h, 5, 5, 50, 50);
    return ::CloseMetaFile(h);
  };
  struct Case {
    CLIPFORMAT cf;
    DWORD tymed;
    const char* ext;  // NULL: refused
  } cases[] = {{CF_ENHMETAFILE, TYMED_ENHMF, ".emf"},
               {CF_METAFILEPICT, TYMED_MFPICT, ".wmf"},
               {CF_BITMAP, TYMED_GDI, ".bmp"},
               {CF_ENHMETAFILE, TYMED_HGLOBAL, NULL}};
  for (const Case& c : cases) {
    COleDataSource src;
    STGMEDIUM medium = {};
    medium.tymed = c.tymed;
    if (c.tymed == TYMED_ENHMF) {
      medium.hEnhMetaFile = emf();
    } else if (c.tymed == TYMED_MFPICT) {
      // This format wraps the metafile handle in a METAFILEPICT structure held in global memory,
      // so there are two objects to fill, not one.
      medium.hMetaFilePict = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
      METAFILEPICT* p = (METAFILEPICT*)::GlobalLock(medium.hMetaFilePict);
      p->mm = MM_ANISOTROPIC;
      p->xExt = p->yExt = 1000;
      p->hMF = wmf();
      ::GlobalUnlock(medium.hMetaFilePict);
    } else if (c.tymed == TYMED_GDI) {
      // A null window gives the screen's device context, and the bitmap made from it has the
      // screen's colour format, whatever that is. The checks below therefore look only at the
      // header and the width.
      CWindowDC screen(NULL);
      medium.hBitmap = ::CreateCompatibleBitmap(screen.GetSafeHdc(), 8, 6);
    } else {
      medium.hGlobal = GlobalOf("not a metafile");
    }
    FORMATETC fe = {c.cf, NULL, DVASPECT_CONTENT, -1, c.tymed};
    // Hands the medium over to the data source, so the test frees none of the handles it made.
    src.CacheData(c.cf, &medium, &fe);
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    CString path;
    EXPECT_EQ(c.ext != NULL, d->SaveDataFormatToFile(&data, c.cf, path)) << c.cf << " " << c.tymed;
    if (!c.ext) {
      // On a refusal the path stays empty, so a caller cannot mistake it for a file that was
      // written.
      EXPECT_TRUE(path.IsEmpty());
      continue;
    }
    EXPECT_EQ(c.ext, std::string(GetPathExtension(path)));
    // Read back by the system as what it is.
    if (c.cf == CF_ENHMETAFILE) {
      HENHMETAFILE h = ::GetEnhMetaFileA(path);
      EXPECT_NE(nullptr, h) << path;
      ::DeleteEnhMetaFile(h);
    } else if (c.cf == CF_METAFILEPICT) {
      HMETAFILE h = ::GetMetaFileA(path);
      EXPECT_NE(nullptr, h) << path;
      ::DeleteMetaFile(h);
    } else {
      const std::string bytes = ReadFile((LPCTSTR)path);
      // 54 bytes are the file header of 14 and the info header of 40; a file with pixels is
      // longer.
      ASSERT_GT(bytes.size(), 54u);
      EXPECT_EQ("BM", bytes.substr(0, 2));
      // The width follows the 14-byte file header and the 4-byte size field, so it is at offset
      // 18. It is 8, as created above.
      EXPECT_EQ(8, *(const LONG*)&bytes[18]);
    }
  }
}

TEST_F(ContentsClipboard, PastedTextIsNamedByItsFirstLineWithCharacters) {
  CContMgrDoc* d = OpenDoc();
  // In the first text, lines holding only blanks are skipped, among them the two-byte blank 81 40
  // of Shift-JIS, and blanks inside the chosen line are dropped: " Ab c", that blank and "d " give
  // "Abcd". The literal is split before the "d" because it would otherwise be read as one more hex
  // digit of \x40.
  const struct {
    std::string text;
    const char* name;  // NULL: nothing written
  } cases[] = {
      {"\r\n  \t\r\n\x81\x40 \r\n Ab c\x81\x40"
       "d \r\nnext line",
       "Abcd"},
      {"Abcd", "Abcd[1]"},
      {std::string("\0later", 6), NULL},
  };
  for (const auto& c : cases) {
    COleDataSource src;
    // Adds the zero that ends text on the clipboard. In the third case a zero comes first, so the
    // text is empty although "later" follows it.
    Offer(src, CF_TEXT, GlobalOf(c.text + std::string(1, '\0')));
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    CStringList imported;
    // Empty text is no failure: the call returns TRUE and simply imports nothing.
    EXPECT_TRUE(d->ImportDataObject(&data, "http://x", "", "", 0, FALSE, &imported, "")) << c.text;
    EXPECT_EQ(c.name ? 1 : 0, (int)imported.GetCount()) << c.text;
    if (c.name) {
      // The second paste meets the name of the first and becomes "Abcd[1]". Neither shown name has
      // an extension.
      EXPECT_EQ(1u, Rows("~UnclassifiedFolder").count(c.name)) << c.text;
    }
  }
  EXPECT_EQ(2u, Rows("~UnclassifiedFolder").size());
}

TEST_F(ContentsClipboard, DroppedFilesAreListedOnceAndPrinterFilesAlsoInTheLibrary) {
  // Written to the index before the document is opened, so that the folder is part of the tree it
  // loads.
  WriteFolderRows("FolderLibrary", {{"~UnclassifiedFolder\\Shop", 0, 0, 100}});
  CContMgrDoc* d = OpenDoc();
  const std::string lbl = NewFile(Work() + "\\in", "a.lbl");
  const std::string csv = NewFile(Work() + "\\in", "b.csv");
  const std::string pd3 = NewFile(Work() + "\\in", "c.pd3");
  // Each drop gets its own data source, as a fresh drag from the shell would. The block is freed
  // with it when the function returns.
  auto drop = [&](const std::vector<std::string>& files, const char* folder, CStringList& imported) {
    CStringList list;
    for (const auto& f : files) list.AddTail(f.c_str());
    COleDataSource src;
    Offer(src, CF_HDROP, CContMgrDoc::MakeFileDropBlock(list));
    COleDataObject data;
    data.Attach(src.GetDataObject(), FALSE);
    return d->ImportDataObject(&data, "", "", "", 0, FALSE, &imported, folder);
  };
  CStringList first, second, none;
  ASSERT_TRUE(drop({lbl}, "~UnclassifiedFolder\\Shop", first));
  ASSERT_TRUE(drop({lbl}, "~UnclassifiedFolder\\Shop", second));
  // The second drop adds no row but still reports the file, so the count of imported files is not
  // the count of new rows.
  EXPECT_EQ(1, (int)second.GetCount()) << "a listed file is reported for selection";
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder\\Shop").size());
  // An unknown target folder gives TRUE with an empty list, so the return value alone does not
  // tell that something was listed.
  EXPECT_TRUE(drop({lbl}, "~UnclassifiedFolder\\Nowhere", none));
  EXPECT_EQ(0, (int)none.GetCount());

  CStringList config;
  ASSERT_TRUE(drop({csv, pd3}, "~ConfigFolder_WX-100", config));
  // Two files are reported although three rows are made: the CSV file's extra library row is not
  // reported a second time.
  EXPECT_EQ(2, (int)config.GetCount());
  EXPECT_EQ(2u, Rows("~ConfigFolder_WX-100").size());
  const auto library = Rows("~UnclassifiedFolder");
  EXPECT_EQ(1u, library.count("b.csv")) << "the CSV file is in the library too";
  EXPECT_EQ(0u, library.count("c.pd3"));
}

// The editor's side of an editor object: records the path it was given and
// writes a label there.
class CLabelLink : public CContMgrLink {
 public:
  // Notes the path even when it refuses, but then writes no file. On success the file must exist
  // on return, since a path without a file cannot be listed.
  BOOL SaveDataAsLabel(COleDataObject* pData, LPCTSTR lpszPath) override {
    m_path = lpszPath;
    if (!m_bWrite || !pData) return FALSE;
    std::ofstream(lpszPath, std::ios::binary) << "label";
    return TRUE;
  }
  std::string m_path;
  BOOL m_bWrite = TRUE;
};

TEST_F(ContentsClipboard, EditorObjectsBecomeLabelsThroughTheEditorLink) {
  CContMgrDoc* d = OpenDoc();
  CLabelLink link;
  d->SetLink(&link);
  COleDataSource src;
  Offer(src, ::RegisterClipboardFormatA("Wexly Layout3"), GlobalOf("objects"));
  COleDataObject data;
  data.Attach(src.GetDataObject(), FALSE);
  CStringList imported;
  ASSERT_TRUE(d->ImportDataObject(&data, "", "", "kw", 0, FALSE, &imported, ""));
  EXPECT_EQ(".lbp", std::string(GetPathExtension(link.m_path.c_str())));
  // The document, not the editor, picks the name and the place: the path handed to the link
  // already lies in the contents folder and ends in ".lbp".
  EXPECT_EQ(0u, link.m_path.find(m_contents));
  ASSERT_EQ(1, (int)imported.GetCount());
  EXPECT_EQ(link.m_path, std::string(imported.GetHead()));
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder").size());
  // The editor failing: nothing listed.
  link.m_bWrite = FALSE;
  COleDataSource src2;
  Offer(src2, ::RegisterClipboardFormatA("Wexly Layout35"), GlobalOf("objects"));
  COleDataObject data2;
  data2.Attach(src2.GetDataObject(), FALSE);
  // The list of imported files is optional; NULL is passed by a caller that does not need it.
  EXPECT_FALSE(d->ImportDataObject(&data2, "", "", "", 0, FALSE, NULL, ""));
  // Still the one row from the first import, so a failed save leaves no row for a label that was
  // never written.
  EXPECT_EQ(1u, Rows("~UnclassifiedFolder").size());
  // The link is a local of this test, whereas the document belongs to the fixture and can outlast
  // the body. Without this line it would keep a pointer to an object that is gone.
  d->SetLink(NULL);
}

}  // namespace
