// The label file: main stream bytes against hand-built fixtures, older
// stream versions, save flags, the link stream, bad input and layout-parts
// files.
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/shapes/RectObj.h"

// Declared by hand, so it must match the document's definition. It stands outside the unnamed
// namespace because a declaration inside would name a different function, local to this file.
int GetLoadExceptionMessageId(CException* e);

namespace {

const wchar_t kContents[] = L"Contents";
const wchar_t kLink[] = L"Wexly4 Database";

class LabelFile : public DocTestBase {
 protected:
  // Sheet record built from the sheet's fields as the file format lays it
  // out.
  static std::vector<BYTE> SheetBytes(CLayoutSheet& s) {
    // The order and widths here are the format itself. The fixed part takes 68 bytes, then comes
    // the printer name behind one length byte, so a sheet without a printer name takes 69.
    DocBytes d;
    d.W(1).D(720).W(s.m_wKind).D(s.m_nWidth).D(s.m_nLength);
    d.D(s.m_rcMargins.left).D(s.m_rcMargins.top).D(s.m_rcMargins.right).D(s.m_rcMargins.bottom);
    // Three flags share one word: a portrait sheet with automatic length and no ink paper gives 1
    // | 2 = 3.
    d.W((WORD)((s.m_bPortrait ? 1 : 0) | (s.m_bAutoLength ? 2 : 0) | (s.m_bInkPaper ? 4 : 0)));
    d.D(s.m_crPaper).D(s.m_crInk).W((WORD)s.m_nCopies).D(s.m_nMediaId).D(s.m_nTheme).Zero(12);
    char szName[260] = "";
    s.GetPrinterName(szName, sizeof(szName));
    d.D(s.GetModelCode()).S(szName);
    return d.b;
  }
  static void SetSheet(CLayoutSheet& s) {
    // In units of 1/720 inch this is about 60 by 100 mm, with margins of about 2 and 3 mm. Width
    // and length differ, as do the side and top margins, so that swapped fields show up.
    s.m_nWidth = 1701;
    s.m_nLength = 2835;
    s.m_rcMargins = Rc(57, 85, 57, 85);
  }
  // The records a page embeds after its sheet, written by their own
  // classes: the cut lines, then the background.
  static std::vector<BYTE> PagePartBytes(CLayoutPage* pPage) {
    // Because the parts write themselves, a comparison with these bytes checks their place and
    // order in the stream, not their inner layout.
    DocBytes d;
    d.Raw(ArchiveObjectBytes(&pPage->m_cutlines, NULL));
    d.Raw(ArchiveObjectBytes(&pPage->m_background, NULL));
    return d.b;
  }
  // Main stream of a one-page label with no objects, version 0x0400.
  static std::vector<BYTE> Version400Stream(const char* pszNumber, CLayoutSheet& sheet) {
    CLayoutPage page;
    DocBytes d;
    // This version has no caption list: the link flag follows the version directly. The name
    // therefore starts at byte 6 with its length byte, and the page count at byte 13, an offset
    // that the bad-file test relies on.
    d.W(0x5857).W(0x0400).W(0).S("Page X");
    d.D(1).Zero(16).S(pszNumber);
    d.W(0x5857).W(1).S("").S("Page X");
    d.Raw(SheetBytes(sheet));
    d.Raw(PagePartBytes(&page));
    d.W(0);  // no objects
    d.D(0);  // no OLE items
    return d.b;
  }
};

TEST_F(LabelFile, MainStreamOfOnePageLabelMatchesHandBuiltBytes) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  SetSheet(*pDoc->GetCurrentSheet());
  pDoc->GetLinkCaptions().AddTail("Cap A");
  CWxObj* pObj = new CWxObj(Rc(100, 200, 300, 400));
  pDoc->AddObject(pObj, FALSE, NULL);
  std::string path = TempPath("one.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));

  // The expected bytes are built after the save, from the document's present sheet, name and
  // object, so a value that saving itself adjusts is the same on both sides.
  DocBytes d;
  d.W(0x5857).W(0x0420);
  d.W(1).S("Cap A");  // user link captions
  d.W(0);             // no database link
  CString strName = pDoc->GetCurrentPage()->GetName();
  d.S(strName);
  d.D(1).Zero(16).S("1");
  d.W(0x5857).W(1).S("").S(strName);
  d.Raw(SheetBytes(*pDoc->GetCurrentSheet()));
  d.Raw(PagePartBytes(pDoc->GetCurrentPage()));
  d.W(1);                 // one object
  d.W(0xFFFF).W(0).W(6);  // new class tag, schema 0
  for (const char* p = "CWxObj"; *p; ++p) d.B((BYTE)*p);
  d.Raw(ArchiveObjectBytes(pObj, pDoc));  // the object's common record
  d.D(0);                                 // no OLE items
  BOOL bFound = FALSE;
  EXPECT_EQ(d.b, ReadStream(path, kContents, &bFound));
  EXPECT_TRUE(bFound);
  // bFound is still TRUE from the read above; ReadCompoundStream resets it first, so FALSE here
  // means that the stream is missing, not merely empty.
  ReadStream(path, kLink, &bFound);
  EXPECT_FALSE(bFound);
  delete pDoc;
}

TEST_F(LabelFile, SaveLoadSaveGivesIdenticalMainStream) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  SetSheet(*pDoc->GetCurrentSheet());
  pDoc->GetLinkCaptions().AddTail("Name");
  pDoc->GetLinkCaptions().AddTail("Street");
  pDoc->AddObject(new CWxObj(Rc(0, 0, 100, 50)), FALSE, NULL);
  CLayoutPage* pSecond = pDoc->GetPageList()->AddPage(NULL);
  ASSERT_TRUE(pSecond != NULL);
  pDoc->AddObject(new CWxObj(Rc(10, 10, 20, 20)), FALSE, NULL);
  pDoc->AddObject(new CWxObj(Rc(30, 30, 40, 40)), FALSE, NULL);
  // The new page became the current one when it was added, which is why the last two objects went
  // to it. Going back to the first page makes the checks after loading definite: page 0 is
  // current, and its single object gives a name counter of 1.
  pDoc->GetPageList()->SetCurrentPage(pDoc->GetPageList()->GetPage(0));
  // A bound printer fits each sheet to its medium when the label is opened;
  // let it do so before the first save too.
  for (int i = 0; i < pDoc->GetPageList()->GetCount(); ++i)
    pDoc->GetPageList()->GetPage(i)->m_sheet.GetPrintArea(SHEET_REQ_ALL);
  std::string first = TempPath("a.lbl"), second = TempPath("b.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(first.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(first.c_str()));
  EXPECT_EQ(2, pLoaded->GetPageList()->GetCount());
  EXPECT_EQ(pLoaded->GetPageList()->GetPage(0), pLoaded->GetCurrentPage());
  EXPECT_EQ(2, pLoaded->GetPageList()->GetPage(1)->GetNumber());
  EXPECT_EQ(2, pLoaded->GetPageList()->GetPage(1)->m_objects.GetCount());
  EXPECT_EQ(2, pLoaded->GetLinkCaptions().GetCount());
  EXPECT_STREQ("Street", pLoaded->GetLinkCaption(1));
  EXPECT_EQ(1, pLoaded->GetNameCounter());  // continues from the current page's count
  EXPECT_FALSE(pLoaded->IsModified());
  CWxObj* pFirst = pLoaded->GetObjectList()->GetHeadObj();
  EXPECT_EQ(pLoaded, pFirst->m_pDocument);
  EXPECT_EQ(100, pFirst->m_rect.right);
  ASSERT_TRUE(pLoaded->OnSaveDocument(second.c_str()));
  // Only the main stream is compared. The revision number, which rises when a label is saved
  // again, is not part of it and would differ.
  EXPECT_EQ(ReadStream(first, kContents), ReadStream(second, kContents));
  delete pLoaded;
}

TEST_F(LabelFile, OlderVersion400LoadsAndPageNumbersComeFromText) {
  CLayoutSheet sheet;
  SetSheet(sheet);
  // The page number is stored as text and read up to the first character that is not part of a
  // number: "-3x" gives -3, while text without leading digits, or none at all, gives 0 and does
  // not fail the load.
  struct Case {
    const char* number;
    int expected;
  } cases[] = {{"7", 7}, {"-3x", -3}, {"abc", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string path = TempPath("v400.lbl");
    WriteCompoundFile(path, Version400Stream(c.number, sheet));
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnOpenDocument(path.c_str()));
    ASSERT_EQ(1, pDoc->GetPageList()->GetCount());
    EXPECT_EQ(c.expected, pDoc->GetCurrentPage()->GetNumber());
    EXPECT_STREQ("Page X", pDoc->GetCurrentPage()->GetName());
    // A bound printer may refit the sheet to its medium on opening, so the stored width can be
    // expected only without one.
    if (pDoc->GetCurrentSheet()->GetPrinter() == NULL) {
      EXPECT_EQ(1701, pDoc->GetCurrentSheet()->m_nWidth);
    }
    EXPECT_EQ(0, pDoc->GetLinkCaptions().GetCount());
    delete pDoc;
  }
}

TEST_F(LabelFile, BadFilesFailWithoutHalfLoadedContent) {
  CLayoutSheet sheet;
  SetSheet(sheet);
  std::vector<BYTE> good = Version400Stream("1", sheet);
  std::vector<BYTE> badMagic = good;
  // The magic word is stored low byte first, so this turns 0x5857 into 0x5858 and leaves the rest
  // of the stream valid.
  badMagic[0] = 0x58;
  std::vector<BYTE> newer = good;
  // Byte 2 is the low byte of the version; 0x0430 lies just above 0x0420, the version that the
  // document writes.
  newer[2] = 0x30;  // 0x0430
  std::vector<BYTE> truncated(good.begin(), good.begin() + good.size() / 2);
  DocBytes unknown;
  unknown.W(0x5857).W(0x0400).W(0).S("Page X").D(1).Zero(16).S("1").W(0x5857).W(1).S("").S("Page X");
  CLayoutPage plain;
  // One object follows, with a new-class tag whose ten-letter name belongs to no class. The zeros
  // added after it keep data available, so that the class name is what stops the load and not the
  // end of the stream.
  unknown.Raw(SheetBytes(sheet)).Raw(PagePartBytes(&plain)).W(1).W(0xFFFF).W(0).W(10);
  for (const char* p = "CNoSuchObj"; *p; ++p) unknown.B((BYTE)*p);
  unknown.Zero(64);
  DocBytes captionsThenCut;
  // Both captions are complete and the stream ends right after the page count. The load thus fails
  // when captions have already been read, and the document has to drop them again.
  captionsThenCut.W(0x5857).W(0x0420).W(2).S("Name").S("Street").W(0).S("Page X").D(1);
  std::vector<BYTE> tooManyPages = good;
  // Offset 13 is four bytes of magic and version, two of link flag and seven of name, that is, one
  // length byte and the six characters of "Page X". Changing the low byte alone turns the count of
  // 1 into 200.
  tooManyPages[4 + 2 + 7] = 200;  // page count after magic, version, link flag and name
  std::vector<BYTE> noPages = good;
  noPages[4 + 2 + 7] = 0;

  struct Case {
    const char* name;
    std::vector<BYTE> contents;
    bool compound;
  } cases[] = {
      {"not a compound file", {'H', 'e', 'l', 'l', 'o', 0, 1, 2, 3}, false},
      {"bad magic", badMagic, true},
      {"newer version", newer, true},
      {"truncated", truncated, true},
      {"unknown class", unknown.b, true},
      {"too many pages", tooManyPages, true},
      {"no page", noPages, true},
      {"captions, then cut short", captionsThenCut.b, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = TempPath("bad.lbl");
    if (c.compound)
      WriteCompoundFile(path, c.contents);
    else
      WriteFileBytes(path, c.contents);
    CWxDoc* pDoc = new CWxDoc;
    EXPECT_FALSE(pDoc->OnOpenDocument(path.c_str()));
    // A refused file leaves one empty page, not an empty page list, so the current sheet and
    // object list can still be used after the failure.
    EXPECT_EQ(1, pDoc->GetPageList()->GetCount());
    EXPECT_EQ(0, pDoc->GetObjectList()->GetCount());
    EXPECT_EQ(0, pDoc->GetLinkCaptions().GetCount());
    delete pDoc;
  }
}

TEST_F(LabelFile, LoadFailuresMapToTheDocumentedMessages) {
  // These exceptions live on the stack and are only passed by address, so they must not be deleted
  // as caught ones are.
  CArchiveException format(CArchiveException::badIndex), cls(CArchiveException::badClass),
      schema(CArchiveException::badSchema), eof(CArchiveException::endOfFile);
  CFileException file;
  EXPECT_EQ(61877, GetLoadExceptionMessageId(&format));
  EXPECT_EQ(61878, GetLoadExceptionMessageId(&cls));
  EXPECT_EQ(61878, GetLoadExceptionMessageId(&schema));
  // Zero means that there is no special message for this failure. A file cut short is in this
  // group, unlike a bad index or an unknown class.
  EXPECT_EQ(0, GetLoadExceptionMessageId(&eof));
  EXPECT_EQ(0, GetLoadExceptionMessageId(&file));
}

TEST_F(LabelFile, Version300IsOnePageWithTheSheetBackgroundAndObjects) {
  CLayoutSheet sheet;
  SetSheet(sheet);
  // Needed only for the background of its first page, which is written into the hand-made stream.
  CWxDoc* pSource = new CWxDoc;
  CWxObj obj(Rc(10, 20, 30, 40));
  // Without and with the link's body inline after the flag (a link bound
  // to no table: version, no binding, empty join set, options).
  DocBytes link;
  link.W(1).W(3).D(1).D(1).D(1).D(0);
  for (const std::vector<BYTE>& linkPart : {std::vector<BYTE>{0, 0}, link.b}) {
    SCOPED_TRACE(linkPart.size());
    DocBytes d;
    // In this version the sheet comes right after the version word, with no page name, count or
    // number. The link flag and the link's body follow inline, then the background without cut
    // lines, then the objects.
    d.W(0x5857).W(0x0300).Raw(SheetBytes(sheet)).Raw(linkPart);
    d.Raw(ArchiveObjectBytes(&pSource->GetCurrentPage()->m_background, NULL));
    d.W(1).W(0xFFFF).W(0).W(6);
    for (const char* p = "CWxObj"; *p; ++p) d.B((BYTE)*p);
    d.Raw(ArchiveObjectBytes(&obj, NULL));
    d.D(0);
    std::string path = TempPath("v300.lbl");
    WriteCompoundFile(path, d.b);
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnOpenDocument(path.c_str()));
    ASSERT_EQ(1, pDoc->GetPageList()->GetCount());
    ASSERT_EQ(1, pDoc->GetObjectList()->GetCount());
    EXPECT_EQ(30, pDoc->GetObjectList()->GetHeadObj()->m_rect.right);
    if (pDoc->GetCurrentSheet()->GetPrinter() == NULL) {
      EXPECT_EQ(1701, pDoc->GetCurrentSheet()->m_nWidth);
    }
    // The size tells the two cases apart: the flag alone takes 2 bytes, and the flag with the body
    // takes 2 + 2 + 4 * 4 = 20.
    EXPECT_EQ(linkPart.size() > 2, pDoc->GetDatabaseLink() != NULL);
    delete pDoc;
  }
  delete pSource;
}

class LabelFileLink : public LabelFile {
 protected:
  void SetUp() override {
    LabelFile::SetUp();
    // The link has to come from this document class, because its CreateDatabaseLink makes a
    // CDocTestMerge and the cast below relies on that.
    m_pDoc = new CDocTestDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    m_pLink = (CDocTestMerge*)m_pDoc->CreateDatabaseLink();
    m_pLink->AddSet();
    m_pBound = new CWxObj(Rc(0, 0, 100, 100));
    m_pDoc->AddObject(m_pBound, FALSE, NULL);
    // The one bound object is on the first page. The page added next becomes current and holds a
    // single unbound object, so the tests start with the second page current.
    m_pBound->m_pField = m_pLink->GetFieldItem(0);
    m_pDoc->GetPageList()->AddPage(NULL);
    m_pDoc->AddObject(new CWxObj(Rc(5, 5, 6, 6)), FALSE, NULL);
  }
  void TearDown() override {
    // The document goes first because it may still hold a file that it saved, and the base
    // TearDown then deletes the files in the folder.
    delete m_pDoc;
    LabelFile::TearDown();
  }
  // Works only for labels without captions, since captions would move the flag. A stream shorter
  // than 8 bytes gives 0xFFFF, which is neither 0 nor 1, so a failed read cannot pass for either
  // answer.
  static WORD LinkFlag(const std::vector<BYTE>& contents) {
    // magic, version, empty caption list (WORD 0), then the flag
    return contents.size() >= 8 ? (WORD)(contents[6] | (contents[7] << 8)) : 0xFFFF;
  }
  CDocTestDoc* m_pDoc = NULL;
  CDocTestMerge* m_pLink = NULL;
  CWxObj* m_pBound = NULL;
};

TEST_F(LabelFileLink, LinkIsStoredInItsStreamAndReadBack) {
  std::string path = TempPath("linked.lbl");
  ASSERT_TRUE(m_pDoc->SaveCopyAs(path.c_str(), 0));  // the label does not keep the file open
  EXPECT_EQ(1, LinkFlag(ReadStream(path, kContents)));
  BOOL bFound = FALSE;
  // The link's body is the DWORD 0x00C0FFEE, low byte first.
  EXPECT_EQ((std::vector<BYTE>{0xEE, 0xFF, 0xC0, 0x00}), ReadStream(path, kLink, &bFound));
  EXPECT_TRUE(bFound);

  CDocTestDoc* pLoaded = new CDocTestDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_TRUE(pLoaded->GetDatabaseLink() != NULL);
  EXPECT_EQ(0xC0FFEEu, ((CDocTestMerge*)pLoaded->GetDatabaseLink())->m_dwRead);
  delete pLoaded;

  // A plain document reads the link stream as the link's own body, which
  // this one is not (its version word is 0xFFEE): the file is refused.
  CWxDoc* pPlain = new CWxDoc;
  EXPECT_FALSE(pPlain->OnOpenDocument(path.c_str()));
  delete pPlain;
}

TEST_F(LabelFileLink, SaveFlagFourStoresNoLink) {
  std::string path = TempPath("nolink.lbl");
  m_pDoc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(m_pDoc->SaveCopyAs(path.c_str(), WXDOC_SAVE_NO_DATABASE));
  EXPECT_EQ(0, LinkFlag(ReadStream(path, kContents)));
  // Starts as TRUE so that the FALSE expected below has to come from the read.
  BOOL bFound = TRUE;
  ReadStream(path, kLink, &bFound);
  EXPECT_FALSE(bFound);
  EXPECT_EQ(0u, m_pDoc->GetSaveFlags());
  EXPECT_TRUE(m_pDoc->IsModified());  // a copy leaves the label's state alone
  EXPECT_TRUE(m_pDoc->GetPathName().IsEmpty());
  // Leaving the link out concerns the copy only: the label in memory keeps its field set, and the
  // flag passed to SaveCopyAs does not stay on the document.
  EXPECT_FALSE(m_pLink->HasNoFieldSets());
}

// Save flag 2 keeps the current page alone, its objects drawn into one
// picture over their bounding rectangle: the stored picture holds the
// pixels of that rendering, and two filled shapes show in it apart.
TEST_F(LabelFileLink, SaveFlagTwoStoresTheCurrentPageAsOnePictureAndNoLink) {
  // Together with the fixture's small object these two shapes make the three objects of the
  // current page. The gap between them, from x = 432 to 576, is what the white pixel is taken
  // from.
  for (const RECT& rc : {Rc(72, 144, 432, 288), Rc(576, 144, 720, 432)}) {
    CRectObj* pShape = new CRectObj(rc);
    pShape->m_logbrush.lbStyle = BS_SOLID;
    pShape->m_logbrush.lbColor = RGB(0, 0, 0);
    m_pDoc->AddObject(pShape, FALSE, NULL);
  }
  CWxObjList* pPage = m_pDoc->GetObjectList();
  ASSERT_EQ(3, pPage->GetCount());
  RECT rcUnion;
  ASSERT_TRUE(GetObjectsBoundingRect(&rcUnion, pPage));
  RECT rcDrawn = {0, 0, 0, 0};
  // The reference picture is rendered before the save and from the same list, so the stored image
  // can be compared with it byte for byte.
  HBITMAP hDrawn = m_pDoc->RenderSelectionBitmap(pPage, 0, 0, &rcDrawn);
  ASSERT_TRUE(hDrawn != NULL);
  DWORD cbDrawn = 0;
  BYTE* pDrawn = BitmapToDib(hDrawn, &cbDrawn);
  ::DeleteObject(hDrawn);
  ASSERT_TRUE(pDrawn != NULL);

  std::string path = TempPath("page.lbl");
  ASSERT_TRUE(m_pDoc->SaveCopyAs(path.c_str(), WXDOC_SAVE_CURRENT_PAGE));
  EXPECT_EQ(3, pPage->GetCount());  // the label keeps its objects
  EXPECT_EQ(0, LinkFlag(ReadStream(path, kContents)));
  CDocTestDoc* pLoaded = new CDocTestDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetPageList()->GetCount());
  // The page keeps its number 2 although it is the only page in the file.
  EXPECT_EQ(2, pLoaded->GetCurrentPage()->GetNumber());
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CBitmapObj* pPicture = DYNAMIC_DOWNCAST(CBitmapObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pPicture != NULL);
  EXPECT_TRUE(::EqualRect(&rcUnion, &pPicture->m_rect));
  EXPECT_TRUE(::EqualRect(&rcUnion, &rcDrawn));
  ASSERT_EQ(cbDrawn, pPicture->GetImageDataSize());
  EXPECT_EQ(0, memcmp(pDrawn, pPicture->GetImageData(), cbDrawn));
  // The picture is at the printer's resolution (720 dots per inch without
  // one): inside the first shape black, between the two white.
  BYTE* pStored = const_cast<BYTE*>(pPicture->GetImageData());
  BITMAPINFOHEADER* pbi = GetInfoHeader(pStored);
  // Stays at 720 by 720 if the sheet has no printer to ask; one pixel then stands for one document
  // unit, and the MulDiv calls change nothing.
  POINT res = {720, 720};
  m_pDoc->GetCurrentSheet()->GetDeviceResolution(&res);
  ASSERT_EQ(::MulDiv(rcUnion.right - rcUnion.left, res.x, 720), pbi->biWidth);
  // Takes a point in document units, moves it to the picture's origin and scales it to pixels.
  // Blue ends up in the low byte, which does not matter here because only black and white are
  // compared.
  auto Pixel = [&](int x, int y) {
    int nX = ::MulDiv(x - rcUnion.left, res.x, 720), nY = ::MulDiv(y - rcUnion.top, res.y, 720);
    // A positive height means that the rows are stored bottom-up, so the row is counted from the
    // other end: in a picture 100 rows high, the top row is row 99.
    int nRow = pbi->biHeight > 0 ? pbi->biHeight - 1 - nY : nY;
    if (pbi->biBitCount == 1) return GetPixel1(pStored, nX, nRow) ? 0xFFFFFF : 0;
    const BYTE* p = GetRow24(pStored, nRow) + 3 * nX;
    return p[0] | (p[1] << 8) | (p[2] << 16);
  };
  EXPECT_EQ(0, Pixel(250, 216));
  // At y = 400 the first shape has already ended (its bottom is 288), so this black can come only
  // from the second one.
  EXPECT_EQ(0, Pixel(650, 400));
  EXPECT_EQ(0xFFFFFF, Pixel(500, 216));
  DibFree(pDrawn);
  delete pLoaded;
}

TEST_F(LabelFileLink, LinkWithoutBoundObjectsIsDroppedBeforeSaving) {
  // Removes the only binding in the label. Unlike SaveCopyAs, OnSaveDocument then changes the
  // label itself: the link object remains, but its field sets are gone, as the last check shows.
  m_pBound->m_pField = NULL;
  std::string path = TempPath("unbound.lbl");
  ASSERT_TRUE(m_pDoc->OnSaveDocument(path.c_str()));
  EXPECT_EQ(0, LinkFlag(ReadStream(path, kContents)));
  EXPECT_TRUE(m_pLink->HasNoFieldSets());
}

TEST_F(LabelFile, SavingEmptiesTheUndoHistoryAndCountsRevisions) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  // TRUE makes this insertion undoable, in contrast to the FALSE in the other tests; without it
  // there would be no history for the save to empty.
  pDoc->AddObject(new CWxObj(Rc(0, 0, 10, 10)), TRUE, NULL);
  ASSERT_EQ(1, pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  std::string path = TempPath("rev.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  EXPECT_EQ(0, pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  EXPECT_STREQ("2", pDoc->GetSummaryInfo()->GetRevNum());
  delete pDoc;
}

// An object whose record cannot be written.
class CFailingObj : public CWxObj {
 public:
  explicit CFailingObj(const RECT& rc) : CWxObj(rc) {}
  void Serialize(CArchive& ar) override {
    // Throws only while storing, at a point where the page's sheet and background have already
    // gone into the archive. The save is therefore broken off in the middle and not refused at the
    // start.
    if (ar.IsStoring()) AfxThrowArchiveException(CArchiveException::genericException);
    CWxObj::Serialize(ar);
  }
};

// The bytes of a file another handle may hold open for writing.
std::vector<BYTE> ReadStreamlessCopy(const std::string& path) {
  std::vector<BYTE> v;
  // The share mode has to admit the access that another handle already has, so without
  // FILE_SHARE_WRITE the open would fail while a document holds the file for writing. A failed
  // open gives an empty vector.
  HANDLE h =
      ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return v;
  BYTE buf[4096];
  DWORD n = 0;
  while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0) v.insert(v.end(), buf, buf + n);
  ::CloseHandle(h);
  return v;
}

TEST_F(LabelFile, FailedSaveLeavesTheEarlierFileIntact) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  std::string path = TempPath("keep.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  // Deleting the first document releases the file before its bytes are taken as the reference.
  delete pDoc;
  std::vector<BYTE> before = ReadFileBytes(path);
  pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnOpenDocument(path.c_str()));
  pDoc->AddObject(new CFailingObj(Rc(0, 0, 10, 10)), FALSE, NULL);
  EXPECT_FALSE(pDoc->OnSaveDocument(path.c_str()));
  EXPECT_TRUE(pDoc->IsModified());
  EXPECT_EQ(before, ReadStreamlessCopy(path));
  // The failed save may not leave its temporary file beside the label.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((path + ".~tmp").c_str()));
  delete pDoc;
}

// Storing the current page alone needs a current page: without one the
// save fails with an archive exception and the earlier file stays.
TEST_F(LabelFile, CurrentPageOnlyWithoutCurrentPageFailsAndKeepsTheFile) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  pDoc->AddObject(new CWxObj(Rc(0, 0, 10, 10)), FALSE, NULL);
  std::string path = TempPath("page.lbl");
  ASSERT_TRUE(pDoc->SaveCopyAs(path.c_str(), WXDOC_SAVE_CURRENT_PAGE));
  std::vector<BYTE> before = ReadFileBytes(path);
  ASSERT_FALSE(before.empty());

  CLayoutPageList* pPages = pDoc->GetPageList();
  CLayoutPage* pCurrent = pPages->m_pCurrent;
  // A real page that the page list does not contain: its pointer is not null, so a check for null
  // alone would let it through.
  CLayoutPage stray;
  for (CLayoutPage* pOther : {(CLayoutPage*)NULL, &stray}) {
    SCOPED_TRACE(pOther == NULL ? "no current page" : "a page of no list");
    pPages->m_pCurrent = pOther;
    EXPECT_FALSE(pDoc->SaveCopyAs(path.c_str(), WXDOC_SAVE_CURRENT_PAGE));
    EXPECT_EQ(before, ReadStreamlessCopy(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((path + ".~tmp").c_str()));

    CMemFile file;
    CArchive ar(&file, CArchive::store);
    int nCause = -1;
    try {
      // SaveCopyAs reports only FALSE, so the page list is called directly to see which exception
      // it throws.
      pPages->SerializeCurrentPage(ar);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    // Abort detaches the archive from the file without flushing, so that its destructor does not
    // try to finish a broken record.
    ar.Abort();
    EXPECT_EQ(CArchiveException::genericException, nCause);
    EXPECT_EQ(0u, file.GetLength());
  }
  // stray is a local object and NULL is no page, so the real current page must be back before the
  // document is deleted.
  pPages->m_pCurrent = pCurrent;
  delete pDoc;
}

TEST_F(LabelFile, TempFileCopyIsMadeAndRemovedWithTheDocument) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  ASSERT_TRUE(pDoc->SaveToTempFile("Address.lbl"));
  CString strTemp = pDoc->GetTempFilePath();
  // The path is cut after its last backslash, which leaves the file name alone for the prefix
  // check. The name passed in, "Address.lbl", is kept as the template name in the summary instead.
  CString strName = strTemp.Mid(strTemp.ReverseFind('\\') + 1);
  EXPECT_EQ(0, strName.Find("WXA"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strTemp));
  EXPECT_STREQ("Address.lbl", pDoc->GetSummaryInfo()->GetTemplate());
  delete pDoc;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strTemp));
}

TEST_F(LabelFile, PartsFileRoundTripsAndRefusesNewerVersions) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CWxObjList parts;
  // These objects are on the stack and the list only points to them, so they must not be deleted
  // through it. The loaded objects, by contrast, belong to the caller, who deletes them below.
  CWxObj a(Rc(1, 2, 3, 4)), b(Rc(5, 6, 7, 8));
  parts.AddTail(&a);
  parts.AddTail(&b);
  std::string path = TempPath("parts.lbp");
  ASSERT_TRUE(pDoc->ExportObjectsToFile(path.c_str(), &parts));
  std::vector<BYTE> bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 5u);
  // Byte 0 is the version, which the second half of the test raises to 65, and bytes 3 and 4 are
  // the object count, low byte first.
  EXPECT_EQ((std::vector<BYTE>{64, 0, 0, 2, 0}), std::vector<BYTE>(bytes.begin(), bytes.begin() + 5));

  CWxObjList loaded;
  // Preset so that the empty caption expected below shows that the import wrote to it.
  CString strCaption = "x";
  ASSERT_TRUE(pDoc->ImportObjectsFromFile(path.c_str(), &loaded, &strCaption));
  EXPECT_TRUE(strCaption.IsEmpty());
  ASSERT_EQ(2, loaded.GetCount());
  EXPECT_EQ(7, loaded.GetTailObj()->m_rect.right);
  while (!loaded.IsEmpty()) ((CWxObj*)loaded.RemoveHead())->Delete();

  bytes[0] = 65;
  WriteFileBytes(path, bytes);
  EXPECT_FALSE(pDoc->ImportObjectsFromFile(path.c_str(), &loaded));
  EXPECT_EQ(0, loaded.GetCount());
  CFile file(path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  int nCause = -1;
  try {
    pDoc->SerializeObjectsToArchive(ar, &loaded, NULL);
  } catch (CArchiveException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(CArchiveException::badSchema, nCause);
  ar.Abort();
  delete pDoc;
}

// Damaged object lists in a layout-parts file: a null entry where the format
// has an object (then the end of the data, or more objects), and the same
// object named twice through a back-reference (two owners would delete it
// twice). Each is refused with the archive error and nothing is added.
TEST_F(LabelFile, PartsFileWithNullOrTwiceNamedObjectIsRefused) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CWxObjList parts;
  CWxObj a(Rc(1, 2, 3, 4));
  parts.AddTail(&a);
  std::string path = TempPath("damaged.lbp");
  ASSERT_TRUE(pDoc->ExportObjectsToFile(path.c_str(), &parts));
  const std::vector<BYTE> good = ReadFileBytes(path);
  ASSERT_EQ((std::vector<BYTE>{64, 0, 0, 1, 0}), std::vector<BYTE>(good.begin(), good.begin() + 5));
  // What follows the five header bytes is one complete object record, reused below as the valid
  // first entry of each damaged file.
  const std::vector<BYTE> object(good.begin() + 5, good.end());
  ASSERT_GT(object.size(), 12u);
  ASSERT_EQ(0, memcmp(&object[6], "CWxObj", 6));
  // Load map: 0 null, 1 the class, 2 the object.
  struct Case {
    const char* what;
    // The count includes the valid first object. With 2 the list ends exactly at the bad entry, so
    // the entry itself has to be refused; with 3 the reader would still expect another object.
    BYTE count;
    // Entries are tags stored low byte first: 0 is null, 2 refers back to the object already
    // loaded, and 0x8001 announces a new object of class 1.
    std::vector<BYTE> after;
  } cases[] = {{"null, then the end", 3, {0, 0}},
               {"null, then nothing more", 2, {0, 0}},
               {"null, then an object", 3, {0, 0, 0x01, 0x80}},
               {"back-reference", 2, {2, 0}},
               {"back-reference, then the end", 3, {2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes{64, 0, 0, c.count, 0};
    bytes.insert(bytes.end(), object.begin(), object.end());
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    // After a class tag, the object's data: its record less the class
    // header (new-class tag, schema, name length and "CWxObj").
    if (c.after.size() > 2) bytes.insert(bytes.end(), object.begin() + 12, object.end());
    WriteFileBytes(path, bytes);
    CWxObjList loaded;
    EXPECT_FALSE(pDoc->ImportObjectsFromFile(path.c_str(), &loaded));
    // The first object was read without error, so a count of 0 shows that a failure also takes
    // back what came before it.
    EXPECT_EQ(0, loaded.GetCount());
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    int nCause = -1;
    try {
      pDoc->SerializeObjectsToArchive(ar, &loaded, NULL);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    // The cause is left open, since running out of data and a bad entry need not report the same
    // one; -1 would mean that no archive exception came.
    EXPECT_NE(-1, nCause);
    EXPECT_EQ(0, loaded.GetCount());
    ar.Abort();
  }
  delete pDoc;
}

// Writes a label for the outside compound-file reader (check_label_olefile.py).
TEST_F(LabelFile, WritesLabelForOutsideReader) {
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  // The file goes beside the test program and not into the test's own folder, because TearDown
  // would delete it before the outside reader could open it.
  std::string dir(szExe);
  dir = dir.substr(0, dir.rfind('\\')) + "\\doc_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  std::string path = dir + "\\label.lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  pDoc->GetSummaryInfo()->SetTitle("Shipping label");
  pDoc->GetSummaryInfo()->SetAuthor("Label Tester");
  pDoc->AddObject(new CWxObj(Rc(0, 0, 720, 360)), FALSE, NULL);
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));  // revision 2
  delete pDoc;
}

}  // namespace
