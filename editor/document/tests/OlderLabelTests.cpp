// Import of the older flat label format from fixtures built by hand: header,
// page records by version, object records with group children.
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/shapes/PolyObj.h"
#include "editor/text/ArtObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/tests/DateTimeRecordSupport.h"

namespace {

void PutW(std::vector<BYTE>& v, size_t off, WORD w) {
  v[off] = (BYTE)w;
  v[off + 1] = (BYTE)(w >> 8);
}
void PutD(std::vector<BYTE>& v, size_t off, DWORD d) {
  for (int i = 0; i < 4; ++i) v[off + i] = (BYTE)(d >> (8 * i));
}

// One object record: 10-byte header and a 24-byte common header with a
// rectangle in dots.
std::vector<BYTE> ObjectRecord(WORD kind, WORD flags, short l, short t, short r, short b) {
  std::vector<BYTE> v(34, 0);
  PutD(v, 0, 34);
  PutW(v, 4, kind);
  PutW(v, 8, flags);
  PutW(v, 10 + 8, (WORD)l);
  PutW(v, 10 + 10, (WORD)t);
  PutW(v, 10 + 12, (WORD)r);
  PutW(v, 10 + 14, (WORD)b);
  return v;
}

struct OlderPage {
  WORD id = 1;
  WORD type = 1;
  DWORD length = 720;  // dots
  DWORD width = 360;
  DWORD margin2 = 36;
  DWORD margin1 = 18;
  DWORD paper = 0x00CCEEFF;
  DWORD ink = 0x00112233;
  std::vector<BYTE> objects;
};

std::vector<BYTE> OlderFile(int version, const std::vector<OlderPage>& pages, DWORD resolution = 360,
                            WORD selectedId = 0, WORD selection = 0, const std::vector<BYTE>& trailer = {}) {
  std::vector<BYTE> f(98, 0);
  PutD(f, 0, 98);
  PutW(f, 4, 0x524F);
  PutW(f, 6, (WORD)version);
  PutW(f, 0x3A, (WORD)pages.size());
  PutW(f, 0x3C, selectedId);
  PutW(f, 0x3E, selection);
  PutD(f, 0x42, resolution);
  size_t header = version < 32 ? 82 : version < 49 ? 94 : 122;
  for (const OlderPage& p : pages) {
    std::vector<BYTE> rec(header, 0);
    PutD(rec, 0, (DWORD)(header + p.objects.size()));
    PutW(rec, 4, p.type);
    PutW(rec, 6, p.id);
    PutD(rec, 0x3A, p.length);
    PutD(rec, 0x3E, p.width);
    PutD(rec, 0x42, p.margin2);
    PutD(rec, 0x46, p.margin1);
    if (header > 0x52) {
      PutD(rec, 0x4E, p.paper);
      PutD(rec, 0x52, p.ink);
    }
    rec.insert(rec.end(), p.objects.begin(), p.objects.end());
    f.insert(f.end(), rec.begin(), rec.end());
  }
  f.insert(f.end(), trailer.begin(), trailer.end());
  return f;
}

class OlderLabel : public DocTestBase {
 protected:
  // Imports into a new label whose sheet has no printer, so that the sheet
  // keeps what the file says (a bound printer fits it to its own medium).
  CWxDoc* Open(const std::vector<BYTE>& bytes, BOOL* pbOk, const char* pszName = "older.lbl") {
    std::string path = TempPath(pszName);
    WriteFileBytes(path, bytes);
    CWxDoc* pDoc = new CWxDoc;
    *pbOk = FALSE;
    if (!pDoc->OnNewDocument()) return pDoc;
    pDoc->GetCurrentSheet()->BindPrinter(NULL);
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite)) return pDoc;
    *pbOk = pDoc->ImportOlderLabel(&file) == 1;
    file.Close();
    return pDoc;
  }
  // A page of the record followed by a frame record at 100 dots (200
  // units), so that a test sees whether the record was read to its end;
  // NULL when the import failed.
  CWxDoc* OpenRecordAndFrame(std::vector<BYTE> rec) {
    std::vector<BYTE> frame = ObjectRecord(12, 0, 100, 100, 136, 136);
    rec.insert(rec.end(), frame.begin(), frame.end());
    OlderPage page;
    page.objects = rec;
    BOOL bOk = FALSE;
    CWxDoc* pDoc = Open(OlderFile(40, {page}), &bOk);
    if (!bOk) {
      delete pDoc;
      return NULL;
    }
    return pDoc;
  }
};

TEST_F(OlderLabel, SheetTakesConvertedLengthsAndVersionColours) {
  struct Case {
    int version;
    DWORD length;
    COLORREF paper, ink;
    DWORD topByte;  // stored over both colours; the label format reads it as a flag
  } cases[] = {{31, 720, 0xFFFFFF, 0, 0},
               {32, 720, 0x00CCEEFF, 0x00112233, 0},
               {49, 0, 0x00CCEEFF, 0x00112233, 0},
               {49, 720, 0x00CCEEFF, 0x00112233, 0x91000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OlderPage page;
    page.length = c.length;
    page.paper |= c.topByte;
    page.ink |= c.topByte;
    page.objects = ObjectRecord(12, 0, 10, 10, 50, 50);  // an object in the page's ink
    BOOL bOk = FALSE;
    CWxDoc* pDoc = Open(OlderFile(c.version, {page}), &bOk);
    ASSERT_TRUE(bOk);
    CLayoutSheet* s = pDoc->GetCurrentSheet();
    EXPECT_EQ(720, s->m_nWidth);  // 360 dots at 360 dpi
    EXPECT_EQ(c.length == 0, s->m_bAutoLength != 0);
    if (c.length != 0) {
      EXPECT_EQ(1440, s->m_nLength);
    }
    if (!s->IsStamp()) {
      EXPECT_EQ(36, s->m_rcMargins.left);  // first margin 18 dots
      EXPECT_EQ(72, s->m_rcMargins.top);   // second margin 36 dots
      EXPECT_EQ(36, s->m_rcMargins.right);
      EXPECT_EQ(72, s->m_rcMargins.bottom);
    }
    EXPECT_EQ(0, s->m_bPortrait);
    EXPECT_EQ(1, s->m_nCopies);
    EXPECT_EQ(c.paper, s->m_crPaper);
    EXPECT_EQ(c.ink, s->m_crInk);
    const CBkgrObj& bk = pDoc->GetCurrentPage()->m_background;
    EXPECT_EQ(1u, bk.m_logbrush.lbStyle);
    EXPECT_EQ(c.ink, bk.m_logbrush.lbColor);
    EXPECT_EQ(c.paper, bk.m_crBack);
    CWxObjList* pList = pDoc->GetObjectList();
    ASSERT_EQ(1, pList->GetCount());
    CWxObj* pObj = (CWxObj*)pList->GetHead();
    EXPECT_EQ(c.ink, pObj->m_logpen.lopnColor);
    EXPECT_EQ(c.ink, pObj->m_logbrush.lbColor);
    EXPECT_EQ(c.paper, pObj->m_crBack);
    EXPECT_STREQ("older", pDoc->GetTitle());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->GetSaveFlags() & WXDOC_SAVE_SKIP_PATHNAME);
    delete pDoc;
  }
}

// Kind 5 is a date, time or calendar record: its chunks (common part, the
// 210-byte settings block, a calendar block longer than what is read of it,
// a trailing chunk) are read to the record's end, so the frame after it is
// read too.
TEST_F(OlderLabel, KindFiveIsADateTimeOrCalendar) {
  std::vector<BYTE> rec;
  rec.resize(10, 0);  // the object header, filled in below
  std::vector<BYTE> common(24, 0);
  PutW(common, 8, 50);
  PutW(common, 10, 60);
  PutW(common, 12, 150);
  PutW(common, 14, 90);
  AppendOlderCommonChunk(rec, common);
  AppendOlderCalendarChunks(rec);
  PutD(rec, 0, (DWORD)rec.size());
  PutW(rec, 4, 5);
  PutW(rec, 8, 0x02);  // another record follows
  CWxDoc* pDoc = OpenRecordAndFrame(rec);
  ASSERT_TRUE(pDoc != NULL);
  CWxObjList* pList = pDoc->GetObjectList();
  ASSERT_EQ(2, pList->GetCount());
  CDateTimeObj* pCalendar = DYNAMIC_DOWNCAST(CDateTimeObj, pList->GetHeadObj());
  ASSERT_TRUE(pCalendar != NULL);
  EXPECT_EQ(pDoc, pCalendar->m_pDocument);
  EXPECT_TRUE(pCalendar->IsCalendar());
  EXPECT_EQ(13141, pCalendar->m_Settings.m_nFormat);
  EXPECT_FALSE(pCalendar->m_Settings.m_bCurrent);
  EXPECT_EQ(2026, pCalendar->m_Settings.m_nYear);
  EXPECT_EQ(3, pCalendar->m_Settings.m_nMonth);
  EXPECT_EQ(100, pCalendar->m_rect.left);  // 50 dots at 360 dpi
  EXPECT_EQ(300, pCalendar->m_rect.right);
  EXPECT_EQ(200, pList->GetTailObj()->m_rect.left);
  delete pDoc;
}

// Kind 8 is a multi-part polyline: each part becomes a polyline of its
// own on the page, mapped from the record's frame of 100 onto its
// rectangle of 360 dots (720 units), and the record after it is read too.
TEST_F(OlderLabel, KindEightGivesOnePolylinePerPart) {
  std::vector<BYTE> rec = ObjectRecord(8, 0x02, 0, 0, 360, 360);
  rec[10] = 8;
  std::vector<BYTE> body(30, 0);
  body[4] = 8;  // pen width in quarter points
  PutW(body, 18, 100);
  PutW(body, 20, 100);
  PutW(body, 24, 5);
  rec.insert(rec.end(), body.begin(), body.end());
  for (int v : {10, 10, 50, 10, 0x7FFF, 0x7FFF, 20, 80, 90, 80}) {
    rec.push_back((BYTE)v);
    rec.push_back((BYTE)(v >> 8));
  }
  PutD(rec, 0, (DWORD)rec.size());
  CWxDoc* pDoc = OpenRecordAndFrame(rec);
  ASSERT_TRUE(pDoc != NULL);
  CWxObjList* pList = pDoc->GetObjectList();
  ASSERT_EQ(3, pList->GetCount());
  POSITION pos = pList->GetHeadPosition();
  const int firstX[] = {72, 144};
  for (int i = 0; i < 2; ++i) {
    CPolyObj* pPoly = DYNAMIC_DOWNCAST(CPolyObj, pList->GetNextObj(pos));
    ASSERT_TRUE(pPoly != NULL) << i;
    EXPECT_EQ(WXPOLY_POLYLINE, pPoly->m_nPolyKind);
    EXPECT_EQ(pDoc, pPoly->m_pDocument);
    ASSERT_EQ(2, pPoly->m_nPoints);
    POINT pt = pPoly->m_pPoints[0];
    pPoly->ReferenceToObject(&pt, 1);
    EXPECT_NEAR(firstX[i], pt.x, 2) << i;
  }
  EXPECT_EQ(200, pList->GetTailObj()->m_rect.left);
  delete pDoc;
}

// Kind 10 is an art text of one or more lines: each line becomes an art
// text of its own with its text and its slice of the record's rectangle
// (slices h - q apart, h = height / n, q = h / 2); a line count of 0 gives
// none. Kind 3, variant 0 of the selection table puts the first line on
// its rectangle 17 turned a quarter.
TEST_F(OlderLabel, KindTenGivesOneArtTextPerLine) {
  auto artRecord = [](int nLines, int nKind, int nVariant, const std::vector<const char*>& texts) {
    std::vector<BYTE> rec = ObjectRecord(10, 0x02, 0, 0, 360, 360);
    rec.erase(rec.begin() + 10, rec.end());
    std::vector<BYTE> body(2 + 24 + 44, 0);
    PutW(body, 0, 257);
    PutW(body, 2 + 12, 360);
    PutW(body, 2 + 14, 360);
    PutW(body, 26 + 10, (WORD)nLines);
    PutW(body, 26 + 12, (WORD)nKind);
    PutW(body, 26 + 14, (WORD)nVariant);
    for (const char* psz : texts) {
      std::vector<BYTE> line(240, 0);
      memcpy(&line[6], psz, strlen(psz));
      line[56] = 2;  // orientation 2 reads as 1
      body.insert(body.end(), line.begin(), line.end());
    }
    rec.insert(rec.end(), body.begin(), body.end());
    PutD(rec, 0, (DWORD)rec.size());
    return rec;
  };
  {
    CWxDoc* pDoc = OpenRecordAndFrame(artRecord(3, 0, 7, {"ONE", "TWO", "SIX"}));
    ASSERT_TRUE(pDoc != NULL);
    CWxObjList* pList = pDoc->GetObjectList();
    ASSERT_EQ(4, pList->GetCount());
    const char* texts[] = {"ONE", "TWO", "SIX"};
    POSITION pos = pList->GetHeadPosition();
    for (int i = 0; i < 3; ++i) {
      CArtObj* pArt = DYNAMIC_DOWNCAST(CArtObj, pList->GetNextObj(pos));
      ASSERT_TRUE(pArt != NULL) << i;
      CString s;
      pArt->GetText(s);
      EXPECT_STREQ(texts[i], s);
      EXPECT_EQ(pDoc, pArt->m_pDocument);
      EXPECT_EQ(1, pArt->m_nOrient);
      EXPECT_EQ(120 * i, pArt->m_rect.top) << i;
      EXPECT_EQ(720 - 120 * (2 - i), pArt->m_rect.bottom) << i;
    }
    EXPECT_EQ(200, pList->GetTailObj()->m_rect.left);
    delete pDoc;
  }
  {
    CWxDoc* pDoc = OpenRecordAndFrame(artRecord(2, 3, 0, {"UP", "DOWN"}));
    ASSERT_TRUE(pDoc != NULL);
    CArtObj* pFirst = DYNAMIC_DOWNCAST(CArtObj, pDoc->GetObjectList()->GetHeadObj());
    ASSERT_TRUE(pFirst != NULL);
    EXPECT_EQ(90, pFirst->m_nAngle);
    // Rectangle 17: (50, 0, 100, 60) % of 720.
    EXPECT_EQ(360, pFirst->m_rect.left);
    EXPECT_EQ(432, pFirst->m_rect.bottom);
    delete pDoc;
  }
  {
    CWxDoc* pDoc = OpenRecordAndFrame(artRecord(0, 0, 0, {}));
    ASSERT_TRUE(pDoc != NULL);
    ASSERT_EQ(1, pDoc->GetObjectList()->GetCount()) << "only the frame after it";
    delete pDoc;
  }
}

TEST_F(OlderLabel, KindNineIsAGroupUpToVersionSixteen) {
  for (int version : {16, 17}) {
    SCOPED_TRACE(version);
    OlderPage page;
    page.objects = ObjectRecord(9, 0, 0, 0, 36, 36);
    BOOL bOk = FALSE;
    CWxDoc* pDoc = Open(OlderFile(version, {page}), &bOk);
    ASSERT_TRUE(bOk);
    CWxObjList* pList = pDoc->GetObjectList();
    if (version == 16) {
      ASSERT_EQ(1, pList->GetCount());
      EXPECT_TRUE(pList->GetHeadObj()->IsKindOf(RUNTIME_CLASS(CGrpObj)));
    } else {
      for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
        EXPECT_FALSE(pList->GetNextObj(pos)->IsKindOf(RUNTIME_CLASS(CGrpObj)));
    }
    delete pDoc;
  }
}

TEST_F(OlderLabel, GroupRecordsCarryTheirChildren) {
  std::vector<BYTE> children = ObjectRecord(12, 0x02, 0, 0, 36, 36);
  std::vector<BYTE> second = ObjectRecord(12, 0, 36, 36, 72, 72);
  children.insert(children.end(), second.begin(), second.end());
  std::vector<BYTE> objects = ObjectRecord(12, 0x04 | 0x02, 0, 0, 72, 72);
  objects.resize(objects.size() + 4);
  PutD(objects, 34, (DWORD)children.size());
  objects.insert(objects.end(), children.begin(), children.end());
  std::vector<BYTE> last = ObjectRecord(12, 0, 100, 100, 136, 136);
  objects.insert(objects.end(), last.begin(), last.end());
  OlderPage page;
  page.objects = objects;
  BOOL bOk = FALSE;
  CWxDoc* pDoc = Open(OlderFile(40, {page}), &bOk);
  ASSERT_TRUE(bOk);
  CWxObjList* pList = pDoc->GetObjectList();
  ASSERT_EQ(2, pList->GetCount());
  CGrpObj* pGroup = DYNAMIC_DOWNCAST(CGrpObj, pList->GetHeadObj());
  ASSERT_TRUE(pGroup != NULL);
  EXPECT_EQ(2, pGroup->m_children.GetCount());
  EXPECT_EQ(pDoc, pGroup->m_pDocument);
  EXPECT_EQ(200, pList->GetTailObj()->m_rect.left);  // 100 dots at 360 dpi
  delete pDoc;
}

// A header resolution of 0 stands for lengths stored in 1/720 inch: the
// sheet and the objects both take the stored numbers as they are.
TEST_F(OlderLabel, ResolutionZeroTakesLengthsAsTheyAre) {
  OlderPage page;
  page.objects = ObjectRecord(12, 0, 100, 50, 136, 86);
  for (DWORD resolution : {0u, 720u}) {
    SCOPED_TRACE(resolution);
    BOOL bOk = FALSE;
    CWxDoc* pDoc = Open(OlderFile(40, {page}, resolution), &bOk);
    ASSERT_TRUE(bOk);
    CLayoutSheet* s = pDoc->GetCurrentSheet();
    EXPECT_EQ(360, s->m_nWidth);
    EXPECT_EQ(720, s->m_nLength);
    EXPECT_EQ(18, s->m_rcMargins.left);
    EXPECT_EQ(36, s->m_rcMargins.top);
    ASSERT_EQ(1, pDoc->GetObjectList()->GetCount());
    RECT rc = pDoc->GetObjectList()->GetHeadObj()->m_rect;
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(50, rc.top);
    EXPECT_EQ(136, rc.right);
    EXPECT_EQ(86, rc.bottom);
    delete pDoc;
  }
}

TEST_F(OlderLabel, DamagedObjectRecordsLoseThePageObjectsOnly) {
  struct Case {
    const char* name;
    std::vector<BYTE> objects;
  } cases[] = {
      {"record shorter than its header", {5, 0, 0, 0, 12, 0, 0, 0, 0, 0}},
      {"record past the page",
       [] {
         std::vector<BYTE> v = ObjectRecord(12, 0, 0, 0, 1, 1);
         PutD(v, 0, 5000);
         return v;
       }()},
      {"child length past the page",
       [] {
         std::vector<BYTE> v = ObjectRecord(12, 0x04, 0, 0, 1, 1);
         v.resize(v.size() + 4);
         PutD(v, 34, 0x7FFFFFFF);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OlderPage page;
    page.objects = c.objects;
    BOOL bOk = FALSE;
    CWxDoc* pDoc = Open(OlderFile(40, {page}), &bOk);
    ASSERT_TRUE(bOk);
    EXPECT_EQ(0, pDoc->GetObjectList()->GetCount());
    EXPECT_EQ(720, pDoc->GetCurrentSheet()->m_nWidth);
    delete pDoc;
  }
}

TEST_F(OlderLabel, SelectionFlagImportsTheSelectedPageOnly) {
  OlderPage one, two;
  one.id = 1;
  one.width = 180;
  two.id = 2;
  two.width = 720;
  OlderPage skipped;
  skipped.type = 3;
  skipped.width = 90;
  BOOL bOk = FALSE;
  CWxDoc* pDoc = Open(OlderFile(40, {one, skipped, two}, 360, 2, 1), &bOk);
  ASSERT_TRUE(bOk);
  EXPECT_EQ(1440, pDoc->GetCurrentSheet()->m_nWidth);
  delete pDoc;
}

TEST_F(OlderLabel, UnreadableFilesAndDatabaseDataFail) {
  OlderPage page;
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool older;
  } cases[] = {
      {"resolution past a signed 32-bit number", OlderFile(40, {page}, 0x80000000u), true},
      {"database data that cannot be taken over", OlderFile(40, {page}, 360, 1, 1, std::vector<BYTE>(40, 7)), true},
      {"version 50 is no older label", OlderFile(50, {page}), false},
      {"short file",
       [&] {
         std::vector<BYTE> v = OlderFile(40, {page});
         v.resize(60);
         return v;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = TempPath("bad.lbl");
    WriteFileBytes(path, c.bytes);
    CFile file(path.c_str(), CFile::modeRead);
    EXPECT_EQ(c.older, IsOlderLabelFile(&file) != 0);
    file.Close();
    CWxDoc* pDoc = new CWxDoc;
    EXPECT_EQ(c.older ? -1 : 0, pDoc->TryOpenOlderLabel(path.c_str()));
    EXPECT_FALSE(pDoc->OnOpenDocument(path.c_str()));
    delete pDoc;
  }
}

// The database block of an older label: header, 20 column descriptors
// (0 "Name", 1 "City"), the 8 bytes of version 2, one layout "[Name] in
// [City]" and two records.
std::vector<BYTE> DatabaseBlock() {
  std::vector<BYTE> v(6, 0);
  auto put16 = [&](unsigned n) {
    v.push_back((BYTE)n);
    v.push_back((BYTE)(n >> 8));
  };
  put16(2);  // version
  put16(2);  // records
  put16(1);  // layouts
  for (int i = 0; i < 20; ++i) {
    std::string name = i == 0 ? "Name" : i == 1 ? "City" : "";
    put16(name.empty() ? 0xFFFF : 0);
    name.resize(22, '\0');
    v.insert(v.end(), name.begin(), name.end());
  }
  v.resize(v.size() + 8, 0);
  const size_t layout = v.size();
  v.resize(layout + 4, 0);  // the layout's first 4 bytes are not read
  for (unsigned c : {0x0000u, 0x7120u, 0x7169u, 0x716Eu, 0x7120u, 0x0001u, 0xFFFFu}) put16(c);
  v.resize(layout + 92, 0);
  for (const std::vector<std::string>& rec : std::vector<std::vector<std::string>>{{"Ann", "Oslo"}, {"Bob", "Rome"}}) {
    std::string data;
    for (const std::string& f : rec) data += f + std::string(1, '\0');
    put16((unsigned)data.size());
    v.insert(v.end(), data.begin(), data.end());
  }
  return v;
}

// An older label holding a database block opened in the editor: after Yes
// to the conversion the label's link is a CSV source with the block's
// records, its layout a combined field of the join set.
TEST_F(OlderLabel, DatabaseBlockBecomesACsvSource) {
  const std::string path = TempPath("withdata.lbl");
  const std::string csv = TempPath("withdata1.csv");
  ::DeleteFileA(csv.c_str());
  OlderPage page;
  WriteFileBytes(path, OlderFile(40, {page}, 360, 1, 1, DatabaseBlock()));
  ASSERT_TRUE(UseEditorResources());
  BoxLog boxes;
  boxes.answer = IDYES;
  void* pPrevCtx = nullptr;
  AFX_MSGBOX_HOOK pPrev = AfxSetMessageBoxHook(RecordBox, &boxes, &pPrevCtx);
  CWeDoc* pDoc = new CWeDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  pDoc->GetCurrentSheet()->BindPrinter(NULL);
  boxes.texts.clear();
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  EXPECT_EQ(1, pDoc->ImportOlderLabel(&file));
  file.Close();
  AfxSetMessageBoxHook(pPrev, pPrevCtx);
  // The question names the converted copy beside the label.
  ASSERT_EQ(1u, boxes.texts.size());
  EXPECT_NE(-1, boxes.texts[0].Find("withdata1.csv")) << (LPCSTR)boxes.texts[0];
  CDBMerge* pLink = pDoc->GetDatabaseLink();
  ASSERT_TRUE(pLink != NULL);
  EXPECT_STREQ(csv.c_str(), pLink->GetDatabasePath());
  ASSERT_TRUE(pLink->HasRecords());
  EXPECT_EQ(2, pLink->GetRecordCount());
  ASSERT_EQ(1, (int)pLink->m_joint.m_items.GetCount());
  CDBJointItem* pItem = (CDBJointItem*)pLink->m_joint.m_items.GetHead();
  std::vector<std::string> columns;
  for (POSITION pos = pItem->m_columns.GetHeadPosition(); pos != NULL;) {
    CDBJointColumn* p = (CDBJointColumn*)pItem->m_columns.GetNext(pos);
    columns.push_back(std::to_string(p->m_wKind) + ":" + std::to_string(p->m_nIndex) + ":" + (LPCSTR)p->m_strName);
  }
  EXPECT_EQ((std::vector<std::string>{"0:0:Name", "0:1:City", "1:20:[Name] in [City]"}), columns);
  delete pDoc;
}

TEST_F(OlderLabel, PageHeaderSizeFollowsTheVersion) {
  OlderPage page;
  for (int version : {0, 31, 32, 48, 49}) {
    SCOPED_TRACE(version);
    std::string path = TempPath("hdr.lbl");
    WriteFileBytes(path, OlderFile(version, {page}));
    CFile file(path.c_str(), CFile::modeRead);
    BYTE rec[122];
    UINT expected = version < 32 ? 82 : version < 49 ? 94 : 122;
    EXPECT_EQ(expected, ReadOlderPageHeader(&file, 98, version, rec));
    EXPECT_EQ(0u, ReadOlderPageHeader(&file, (DWORD)file.GetLength() - 10, version, rec));
    file.Close();
  }
}

}  // namespace
