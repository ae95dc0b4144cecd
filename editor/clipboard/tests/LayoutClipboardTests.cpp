// The editor's clipboard stream and the choice of the paste format: the
// "Wexly Layout40" bytes of a rectangle and of a group against a stream
// built by hand, the older "Wexly Layout3" stream, damaged and newer
// streams, and the paste format over offered formats, preference lists and
// text editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/TextObj.h"
#include "platform/framework/include/afxole.h"

namespace {

class OleScope : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AfxGetApp()) static CWinApp* s_pApp = new CWinApp("ClipboardTest");
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  }
  void TearDown() override { ::OleUninitialize(); }
};

std::string StreamOf(CWxObjList& list) {
  CMemFile file;
  WriteLayoutStream(&file, &list, NULL);
  ULONGLONG n = file.GetLength();
  std::string bytes((size_t)n, '\0');
  file.SeekToBegin();
  file.Read(&bytes[0], (UINT)n);
  return bytes;
}

TEST_F(OleScope, RectangleAndGroupStreamsMatchTheHandBuiltBytes) {
  CRectObj* pRect = MakePlainRect(100, 200, 400, 500, "R1");
  CWxObjList one;
  one.AddTail(pRect);
  EXPECT_EQ(LayoutStreamOfRect(100, 200, 400, 500, "R1"), StreamOf(one));

  pRect->Delete();

  CGrpObj* pGroup = MakePlainGroup();
  CWxObjList grouped;
  grouped.AddTail(pGroup);
  EXPECT_EQ(LayoutStreamOfGroup(), StreamOf(grouped));
  pGroup->Delete();
}

// Reads bytes offered as one format through the data-object reader.
struct ReadResult {
  BOOL bRead = FALSE;
  int nCause = -1;  // archive exception cause, -1 none
  int nObjects = 0;
  CWxObjList list;
  ~ReadResult() {
    while (!list.IsEmpty()) list.GetHeadObj()->Delete(), list.RemoveHead();
  }
};

void ReadOffered(CLIPFORMAT cf, const std::string& bytes, ReadResult& r) {
  COleDataSource* pSource = OfferBytes(NULL, cf, bytes);
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  try {
    r.bRead = ReadLayoutData(&data, &r.list, NULL);
  } catch (CArchiveException* e) {
    r.nCause = e->m_cause;
    e->Delete();
  } catch (CException* e) {
    r.nCause = 1000;
    e->Delete();
  }
  r.nObjects = (int)r.list.GetCount();
  data.Release();
  pSource->ExternalRelease();
}

TEST_F(OleScope, OlderStreamAndBadStreams) {
  const PASTE_FORMATS& f = GetPasteFormats();
  // The older stream is the bare list.
  {
    ReadResult r;
    ReadOffered(f.cfLayout3, BareListOfRect(10, 20, 30, 40, "old"), r);
    ASSERT_TRUE(r.bRead);
    ASSERT_EQ(1, r.nObjects);
    CRectObj* p = DYNAMIC_DOWNCAST(CRectObj, r.list.GetHeadObj());
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(10, p->m_rect.left);
    EXPECT_EQ(40, p->m_rect.bottom);
    EXPECT_STREQ("old", p->m_strName);
  }
  const std::string good = LayoutStreamOfRect(1, 2, 3, 4, "x");
  std::string newer = good;
  newer[0] = 65;
  std::string unknown = good;
  size_t at = unknown.find("CRectObj");
  unknown.replace(at, 8, "CNoSuchX");
  struct Case {
    const char* pszName;
    std::string bytes;
    int nCause;
  };
  const Case cases[] = {
      {"version 65", newer, CArchiveException::badSchema},
      {"truncated", good.substr(0, good.size() - 5), CArchiveException::endOfFile},
      {"unknown class", unknown, CArchiveException::badClass},
      // A count of two objects with only one in the stream.
      {"lying count", std::string(good).replace(3, 1, "\x02"), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    ReadResult r;
    ReadOffered(f.cfLayout40, c.bytes, r);
    EXPECT_EQ(c.nCause, r.nCause) << c.pszName;
    EXPECT_EQ(0, r.nObjects) << c.pszName << ": objects of a failed read were kept";
  }
}

TEST_F(OleScope, PasteFormatChoice) {
  const PASTE_FORMATS& f = GetPasteFormats();
  const CLIPFORMAT L40 = f.cfLayout40, L3 = f.cfLayout3, CSV = f.cfCsv, HTML = f.cfHtml, NAT = f.cfNativeText,
                   MERGE = f.cfMerge, DV = f.cfContentsExport;
  const int kDefault[7] = {1, 2, 3, 4, 5, 6, 7};
  const int kEmpty[7] = {0, 0, 0, 0, 0, 0, 0};
  const int kHtmlCsv[7] = {2, 1, 0, 0, 0, 0, 0};    // "2,1,"
  const int kFirstZero[7] = {0, 5, 3, 0, 0, 0, 0};  // first entry 0: 1 to 7
  const int kSkipped[7] = {-1, 9, 5, 0, 0, 0, 0};   // out of range skipped
  struct Case {
    std::vector<CLIPFORMAT> offered;
    const int* pOrder;
    BOOL bEditing;
    CLIPFORMAT expected;
  };
  const Case cases[] = {
      {{CF_TEXT, L40, CF_BITMAP}, kDefault, FALSE, L40},
      {{L3}, kDefault, FALSE, L40},
      {{MERGE, L40}, kDefault, TRUE, MERGE},
      {{L40, NAT}, kDefault, FALSE, NAT},
      {{HTML, CSV}, kDefault, FALSE, CSV},
      {{HTML, CSV}, kEmpty, FALSE, CSV},
      {{HTML, CSV}, kHtmlCsv, FALSE, HTML},
      {{CF_TEXT, CF_BITMAP}, kHtmlCsv, FALSE, 0},
      {{CF_BITMAP, CF_TEXT}, kFirstZero, FALSE, CF_TEXT},
      {{CF_TEXT, CF_DIB}, kSkipped, FALSE, CF_DIB},
      {{CF_ENHMETAFILE, CF_METAFILEPICT}, kDefault, FALSE, CF_METAFILEPICT},
      {{CF_ENHMETAFILE}, kDefault, FALSE, CF_ENHMETAFILE},
      {{CF_DIB, CF_BITMAP}, kDefault, FALSE, CF_BITMAP},
      {{DV}, kDefault, FALSE, DV},
      {{CF_HDROP, DV}, kDefault, FALSE, CF_HDROP},
      {{NAT}, kDefault, FALSE, NAT},
      // While text is edited the text object names the format; a bitmap
      // that comes with the editor's own objects is no picture then, and
      // the objects themselves are never pasted.
      {{CF_TEXT, CF_BITMAP, L40}, kDefault, TRUE, CF_TEXT},
      {{CF_BITMAP, L40}, kDefault, TRUE, 0},
      {{CF_DIB, L40, CF_HDROP}, kDefault, TRUE, CF_HDROP},
      {{CF_BITMAP}, kDefault, TRUE, CF_BITMAP},
      {{CF_DIB}, kDefault, TRUE, CF_DIB},
      {{L40}, kDefault, TRUE, 0},
      {{CSV}, kDefault, TRUE, 0},
  };
  RECT rc = {0, 0, 100, 100};
  CTextObj* pText = new CTextObj(rc);
  int i = 0;
  for (const Case& c : cases) {
    COleDataSource* pSource = new COleDataSource;
    for (CLIPFORMAT cf : c.offered) OfferBytes(pSource, cf, "x");
    COleDataObject data;
    data.Attach(pSource->GetDataObject(), FALSE);
    EXPECT_EQ(c.expected, ChoosePasteFormat(&data, c.bEditing ? pText : NULL, c.pOrder)) << "case " << i;
    data.Release();
    pSource->ExternalRelease();
    i++;
  }
  pText->Delete();
}

}  // namespace
