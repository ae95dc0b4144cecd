// The text object: its stored form (records written byte by byte here),
// pieces and quoted text, line breaking in the frame with the monospace test
// face (WXT Solo: every cell 600/1000 em), hits, resizing, numbering and
// merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <limits.h>
#include <stddef.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/objects/image/ImageObj.h"
#include "editor/text/FontList.h"
#include "editor/text/ProhibitChars.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextObj.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

const char kMono[] = "WXT Solo";

FONT_FORMAT MonoFormat(int nSize) {
  FONT_FORMAT ff;
  strcpy(ff.lf.lfFaceName, kMono);
  strcpy(ff.szFullName, kMono);
  ff.lf.lfCharSet = ANSI_CHARSET;
  ff.lf.lfWeight = 400;
  ff.SetSize(nSize);
  return ff;
}

void AddText(CTextObj& obj, const char* psz, const FONT_FORMAT& ff) {
  CWordArray codes;
  StringToCharArray(codes, psz);
  for (INT_PTR i = 0; i < codes.GetSize(); ++i)
    if (codes[i] == '\n') codes[i] = 13;
  obj.AppendChars(codes.GetData(), (int)codes.GetSize(), ff);
}

std::vector<BYTE> Bytes(CMemFile& file) {
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(v.data(), (UINT)v.size());
  return v;
}

// A stored text record: the font-bearing part as the base writes it, then
// the text object's own part word by word.
class CRecordWriter {
 public:
  CRecordWriter() : m_ar(&m_file, CArchive::store) {
    CFontObj base;
    base.m_fmtFont = MonoFormat(120);
    base.CFontObj::Serialize(m_ar);
  }
  CRecordWriter& W(WORD w) {
    m_ar << w;
    return *this;
  }
  CRecordWriter& D(DWORD d) {
    m_ar << d;
    return *this;
  }
  std::vector<BYTE> Finish() {
    m_ar.Close();
    return Bytes(m_file);
  }

 private:
  CMemFile m_file;
  CArchive m_ar;
};

void LoadRecord(CTextObj& obj, std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  obj.Serialize(ar);
}

std::vector<BYTE> StoredRecord(CTextObj& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
  }
  return Bytes(file);
}

// The record loaded and saved twice (each load checked): both saves the same.
void ExpectSameSavesOverTwoLoads(std::vector<BYTE> bytes, const std::function<void(CTextObj&)>& check) {
  std::vector<BYTE> saves[2];
  for (std::vector<BYTE>& save : saves) {
    CTextObj back;
    LoadRecord(back, bytes);
    check(back);
    save = bytes = StoredRecord(back);
  }
  EXPECT_TRUE(saves[0] == saves[1]) << "the second save differs from the first";
}

// Character indices where the laid-out lines begin (a piece that ends a
// line, by a line end or a wrap, closes its line).
std::vector<int> LineStarts(CTextObj& obj) {
  std::vector<int> starts;
  int i = 0;
  BOOL bNew = TRUE;
  for (int n = 0; n < obj.GetPieceCount(); ++n) {
    CWxString* p = obj.GetPiece(n);
    if (bNew && p->GetSize() > 0) starts.push_back(i);
    if (p->GetSize() > 0 || p->GetLineEnd()) bNew = p->GetLineEnd() != 0;
    i += (int)p->GetSize();
  }
  return starts;
}

class TextObjTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    MakePanel();
    m_top.Copy(g_TopProhibitChars);
    m_end.Copy(g_EndProhibitChars);
    g_TopProhibitChars.RemoveAll();
    g_EndProhibitChars.RemoveAll();
    g_TopProhibitChars.Add(')');
    g_EndProhibitChars.Add('(');
  }
  void TearDown() override {
    g_TopProhibitChars.Copy(m_top);
    g_EndProhibitChars.Copy(m_end);
    FontTest::TearDown();
  }
  // A wrapping frame (kind 0, AutoLF) of the given inner width.
  void MakeWrapping(CTextObj& obj, int nWidth, int nHeight = 2000) {
    obj.m_rect = RECT{1000, 1000, 1000 + nWidth, 1000 + nHeight};
    obj.m_logpen.lopnStyle = 5;  // no frame line: the inner frame is the frame
    obj.SetFrameMode(3);
    obj.m_nFrameKind = 0;
    obj.m_Options.m_bAdjustFrame = 1;
    obj.m_bFrameFollowsText = FALSE;
  }
  CArray<WCHAR, WCHAR> m_top, m_end;
};

}  // namespace

// ---- Stored form ----

TEST_F(TextObjTest, OlderRecordsFollowTheVersionRules) {
  {
    // Version 100: the reserved words carry the old spacing modes and two
    // more words follow the mode.
    CRecordWriter w;
    w.W(100).D(0).D(2).D(0).D(7).D(9).D(0).D(0).D(0).D(2).D(0xAAAA).D(0xBBBB);
    w.W(0).W(0);
    std::vector<BYTE> bytes = w.Finish();
    CTextObj obj;
    LoadRecord(obj, bytes);
    EXPECT_EQ(-25, obj.m_nLinePitch);
    EXPECT_EQ(100, obj.m_nCharPitch);
    EXPECT_EQ(7, obj.m_nReserved);
    EXPECT_EQ(0, obj.m_nHAlign) << "alignment 9 is out of range";
    EXPECT_EQ(5, obj.m_logpen.lopnStyle);
    EXPECT_EQ(1u, obj.m_logbrush.lbStyle);
  }
  {
    // Version 205, mode 2 without a base size: the shrinking mode 4.
    CRecordWriter w;
    w.W(205).D(0).D(0).D(0).D(0).D(1).D(0).D(0).D(0).D(2);
    w.D(0).D(0).D(0).D(0).D(0).D(0).D(0).D(1);
    w.W(0).W(0).W(0);
    std::vector<BYTE> bytes = w.Finish();
    CTextObj obj;
    LoadRecord(obj, bytes);
    EXPECT_EQ(4, obj.GetFrameMode());
    EXPECT_EQ(1, obj.m_nHAlign);
  }
}

TEST_F(TextObjTest, ExtensionBlockIsReadByItsLength) {
  struct {
    DWORD nLength;
    std::vector<DWORD> words;
    int nScale;
  } cases[] = {{4, {7777}, 10000}, {12, {6000, 1, 2}, 6000}, {8, {9000, 0}, 9000}};
  for (auto& c : cases) {
    CRecordWriter w;
    w.W(210).D(0).D(0).D(0).D(0).D(0).D(0).D(0).D(0).D(0);
    w.D(0).D(0).D(0).D(0).D(0).D(120).D(0).D(1);
    w.D(c.nLength);
    for (DWORD d : c.words) w.D(d);
    // Whatever follows the block must still be read in place: one range.
    w.W(1).D(0).D(0);
    w.W(0).W(0);
    std::vector<BYTE> bytes = w.Finish();
    CTextObj obj;
    LoadRecord(obj, bytes);
    EXPECT_EQ(c.nScale, obj.m_nFitScale) << "length " << c.nLength;
    EXPECT_EQ(0, obj.m_NumberRanges.GetSize()) << "an empty range is dropped";
  }
}

TEST_F(TextObjTest, TextSurvivesStoreAndLoad) {
  CTextObj src(RECT{100, 100, 2000, 600});
  src.SetFrameMode(6);
  src.m_nHAlign = 2;
  src.m_nLinePitch = 30;
  src.m_bVertical = TRUE;
  FONT_FORMAT ff = MonoFormat(150);
  AddText(src, "AB\nC", ff);
  ff.crColor = RGB(200, 0, 0);
  AddText(src, "0099", ff);
  src.m_NumberRanges.Add(TEXT_RANGE{4, 8});
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    src.Serialize(ar);
  }
  std::vector<BYTE> bytes = Bytes(file);
  CTextObj back;
  LoadRecord(back, bytes);
  EXPECT_EQ(8, back.m_nCount);
  EXPECT_EQ(6, back.GetFrameMode());
  EXPECT_EQ(2, back.m_nHAlign);
  EXPECT_EQ(30, back.m_nLinePitch);
  EXPECT_TRUE(back.m_bVertical);
  ASSERT_EQ(1, back.m_NumberRanges.GetSize());
  EXPECT_EQ(8, back.m_NumberRanges[0].nEnd);
  CString s;
  back.GetText(s);
  EXPECT_STREQ("AB\r\nC0099", s);
  EXPECT_EQ(RGB(200, 0, 0), back.GetPiece(back.GetPieceCount() - 1)->m_Format.crColor);

  // An empty text: count 0, no pieces, and the current format kept.
  CTextObj empty;
  empty.m_fmtFont = MonoFormat(333);
  CMemFile file2;
  {
    CArchive ar(&file2, CArchive::store);
    empty.Serialize(ar);
  }
  std::vector<BYTE> bytes2 = Bytes(file2);
  CTextObj back2;
  LoadRecord(back2, bytes2);
  EXPECT_EQ(0, back2.m_nCount);
  EXPECT_EQ(0, back2.GetPieceCount());
  EXPECT_EQ(333, back2.m_fmtFont.nPointSize);
}

// A fitted text whose stored run has a damaged font width (0xFFFF0000): the
// layout on loading gives the run its natural width, and the text's own
// format follows the run as laid out, so the text saved, loaded and saved
// again gives the same bytes (before, the own format kept the damaged width
// for one save and lost it on the next load).
TEST_F(TextObjTest, DamagedRunWidthIsStoredAsLaidOutAndReadBackTheSame) {
  CTextObj src(RECT{144, 400, 1500, 700});
  src.SetFrameMode(1);
  src.SetText("Fitted", 0);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    src.Serialize(ar);
  }
  std::vector<BYTE> bytes = Bytes(file);
  // The run: its six characters, then its font record (a LOGFONT first).
  const BYTE kChars[] = {6, 0, 'F', 0, 'i', 0, 't', 0, 't', 0, 'e', 0, 'd', 0};
  auto it = std::search(bytes.begin(), bytes.end(), kChars, kChars + sizeof(kChars));
  ASSERT_NE(bytes.end(), it);
  const size_t width = (size_t)(it - bytes.begin()) + sizeof(kChars) + offsetof(LOGFONTA, lfWidth);
  ASSERT_EQ(0, bytes[width] | bytes[width + 1] | bytes[width + 2] | bytes[width + 3]);
  bytes[width + 2] = bytes[width + 3] = 0xFF;
  std::vector<BYTE> saves[2];
  for (std::vector<BYTE>& save : saves) {
    CTextObj back;
    LoadRecord(back, bytes);
    EXPECT_EQ(back.GetPiece(back.GetPieceCount() - 1)->m_Format.lf.lfWidth, back.m_fmtFont.lf.lfWidth);
    CMemFile out;
    {
      CArchive ar(&out, CArchive::store);
      back.Serialize(ar);
    }
    save = bytes = Bytes(out);
  }
  EXPECT_TRUE(saves[0] == saves[1]) << "the second save differs from the first";
}

// A run of a flowing text whose stored effect is no effect the editor knows
// (here 16): read as the plain effect it is saved as, so it joins the plain
// run after it on the first load as on every later one.
TEST_F(TextObjTest, UnknownStoredEffectIsReadAsThePlainOneItIsSavedAs) {
  CTextObj src(RECT{144, 400, 1500, 700});
  src.SetFrameMode(6);
  FONT_FORMAT shadow = MonoFormat(100);
  shadow.nEffect = FONTEFFECT_SHADOW;
  AddText(src, "Fit", shadow);
  AddText(src, "ted", MonoFormat(100));
  src.Layout(TRUE, 0, TRUE);
  std::vector<BYTE> bytes = StoredRecord(src);
  // The first run: its three characters, then its font record, whose
  // effect index is at 156.
  const BYTE kChars[] = {3, 0, 'F', 0, 'i', 0, 't', 0};
  auto it = std::search(bytes.begin(), bytes.end(), kChars, kChars + sizeof(kChars));
  ASSERT_NE(bytes.end(), it);
  const size_t effect = (size_t)(it - bytes.begin()) + sizeof(kChars) + 156;
  ASSERT_EQ(1, bytes[effect]);
  bytes[effect] = 16;
  ExpectSameSavesOverTwoLoads(bytes, [](CTextObj& back) {
    EXPECT_EQ(FONTEFFECT_PLAIN, back.GetPiece(0)->m_Format.nEffect);
    EXPECT_EQ(1, back.GetPieceCount()) << "the runs are joined";
  });
}

// A text whose runs name a face of weight 500 only, at the regular weight 400
// (a damaged file; Wine's Marlett is such a face): the face resolves to its
// one variant, which counts as bold, and the style flags say so from the
// first load on. They kept the style asked for, so the first save said
// regular at weight 500 and the next load read it as bold.
TEST_F(TextObjTest, FaceWithoutTheStoredStyleIsReadInTheStyleItHas) {
  CTextObj src(RECT{144, 400, 1500, 700});
  src.SetFrameMode(6);
  FONT_FORMAT ff = MonoFormat(100);
  strcpy(ff.lf.lfFaceName, "Marlett");
  strcpy(ff.szFullName, "Marlett");
  ff.lf.lfCharSet = SYMBOL_CHARSET;
  AddText(src, "Ab", ff);
  src.Layout(TRUE, 0, TRUE);
  std::vector<BYTE> bytes = StoredRecord(src);
  ExpectSameSavesOverTwoLoads(bytes, [](CTextObj& back) {
    const FONT_FORMAT& ff = back.GetPiece(0)->m_Format;
    EXPECT_STREQ("Marlett", ff.lf.lfFaceName);
    EXPECT_EQ(ff.IsBold() ? (DWORD)FONTSTYLE_BOLD : 0u, ff.nStyleFlags & FONTSTYLE_BOLD);
  });
}

// A text whose frame follows its characters, underlined, and the same text
// stored with the underline kind 0x20000001 (a damaged file; it is drawn as
// a single line): both take the height of one underlined line. The kind
// multiplied the room below the line, so the frame grew by about a billion
// units, and the label saved could not be opened again.
TEST_F(TextObjTest, UnknownUnderlineKindTakesTheRoomOfTheLineDrawn) {
  CTextObj src(RECT{144, 96, 2736, 336});
  // A face whose strike-out line has a thickness (the test faces have none).
  FONT_FORMAT ff = MonoFormat(100);
  strcpy(ff.lf.lfFaceName, "Liberation Sans");
  strcpy(ff.szFullName, "Liberation Sans");
  ff.nUnderline = 1;
  AddText(src, "Ann Lee", ff);
  src.Layout(TRUE, 0, TRUE);
  std::vector<BYTE> bytes = StoredRecord(src);
  const BYTE kChars[] = {7, 0, 'A', 0, 'n', 0, 'n', 0, ' ', 0, 'L', 0, 'e', 0, 'e', 0};
  auto it = std::search(bytes.begin(), bytes.end(), kChars, kChars + sizeof(kChars));
  ASSERT_NE(bytes.end(), it);
  // The underline kind is at 160 in the run's font record.
  const size_t nKind = (size_t)(it - bytes.begin()) + sizeof(kChars) + 160;
  ASSERT_EQ(1, bytes[nKind]);
  CTextObj sound;
  LoadRecord(sound, bytes);
  const RECT rcSound = sound.GetNormalizedRect();
  bytes[nKind + 3] = 0x20;
  ExpectSameSavesOverTwoLoads(bytes, [&](CTextObj& back) {
    const RECT rc = back.GetNormalizedRect();
    EXPECT_TRUE(::EqualRect(&rcSound, &rc)) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
  });
}

// A text in the mode that stretches it to its frame without keeping its
// aspect, its run of size 10: laid out, where its frame follows the run, and
// stored in its first frame, 24 times as high and far longer (as a table
// stores a cell text before its first layout). The run is stretched from its
// natural size, and a layout's steps stopped short of the frame, so each
// load stretched it further. In the test face and in Liberation Sans,
// written across and down (its letters stacked upright, where the size sets
// the length of the column and the width its breadth), every load stores
// what the next reads, and a text in the large frame fills it. Written down,
// the width was scaled by the length's ratio: it ran away to hundreds of
// millions over the loads, or the run ended at the largest size and the
// smallest width, a thin column far longer than its frame.
TEST_F(TextObjTest, StretchedTextIsStoredAsItsNextLoadLaysItOut) {
  const RECT rcFrame = {144, 96, 2736, 336};
  for (BOOL bVertical : {FALSE, TRUE})
    for (BOOL bFirstFrame : {FALSE, TRUE})
      for (const char* face : {"", "Liberation Sans"}) {
        CTextObj src(rcFrame);
        src.SetFrameMode(4);
        src.m_bVertical = bVertical;
        FONT_FORMAT ff = MonoFormat(10);
        if (*face) {
          strcpy(ff.lf.lfFaceName, face);
          strcpy(ff.szFullName, face);
        }
        AddText(src, "Cell", ff);
        src.Layout(TRUE, 0, TRUE);
        if (bFirstFrame) src.m_rect = rcFrame;
        ExpectSameSavesOverTwoLoads(StoredRecord(src), [&](CTextObj& back) {
          EXPECT_TRUE(back.IsShrinkStretch());
          const LONG nWidth = back.GetPiece(0)->m_Format.lf.lfWidth;
          EXPECT_TRUE(nWidth >= 10 && nWidth <= SHRT_MAX) << nWidth << " " << bVertical << " " << face;
          if (!bFirstFrame) return;
          RECT rcInner;
          back.GetInnerFrame(rcInner);
          const RECT& rc = back.m_rcText;
          EXPECT_NEAR(rcInner.right - rcInner.left, rc.right - rc.left, 12) << bVertical << " " << face;
          EXPECT_NEAR(rcInner.bottom - rcInner.top, rc.bottom - rc.top, 12) << bVertical << " " << face;
        });
      }
}

// A wrapping text that shrinks to its frame (with or without the frame's
// height following it), stored unfitted in a frame narrower than a character
// at the smallest size, across and down: every load stores what the next
// reads, and the text lies inside its frame. The fit grew the frame to the
// lines, but kept the lines broken for the narrower frame: the next load
// broke them in the wider frame (a space joined the word before it, a column
// took one more letter, every load one more) and saved that.
TEST_F(TextObjTest, WrappedShrunkTextIsStoredAsItsNextLoadLaysItOut) {
  const struct {
    int cx, cy;
    BOOL bVertical;
    const char* face;
    const char* text;
  } cases[] = {{15, 54, FALSE, "Liberation Serif", "Ann Lee"},
               {54, 15, TRUE, "Liberation Serif", "Ann Lee"},
               {15, 10, TRUE, "", "Ann Lee"},
               {15, 10, TRUE, "", "Internationalization"}};
  for (const auto& c : cases)
    for (int nMode : {6, 7}) {
      CTextObj src(RECT{217, 817, 217 + c.cx, 817 + c.cy});
      src.SetFrameMode(nMode);
      src.m_bVertical = c.bVertical;
      FONT_FORMAT ff = MonoFormat(10);
      if (*c.face) {
        strcpy(ff.lf.lfFaceName, c.face);
        strcpy(ff.szFullName, c.face);
      }
      AddText(src, c.text, ff);
      SCOPED_TRACE(testing::Message() << c.text << " " << c.cx << "x" << c.cy << " mode " << nMode << " vertical "
                                      << c.bVertical << " face " << c.face);
      ExpectSameSavesOverTwoLoads(StoredRecord(src), [&](CTextObj& back) {
        RECT rcInner, rcIn;
        back.GetInnerFrame(rcInner);
        EXPECT_TRUE(::IntersectRect(&rcIn, &rcInner, &back.m_rcText) && ::EqualRect(&rcIn, &back.m_rcText));
      });
    }
}

// A flowing text stored with a vertical alignment that is none of top,
// centre and bottom (a damaged file): read as the top, laid out inside its
// frame, and saved to the same bytes on every later load. It was laid out
// above its frame, which grew upwards on every load.
TEST_F(TextObjTest, UnknownVerticalAlignmentIsReadAsTheTop) {
  CTextObj src(RECT{1000, 1000, 1600, 1400});
  src.SetFrameMode(6);
  AddText(src, "Cell", MonoFormat(100));
  src.Layout(TRUE, 0, TRUE);
  src.m_nVAlign = 8;
  ExpectSameSavesOverTwoLoads(StoredRecord(src), [](CTextObj& back) {
    EXPECT_EQ(0, back.m_nVAlign);
    RECT rc = back.GetNormalizedRect();
    EXPECT_EQ(1000, rc.top) << "the frame keeps its top";
    EXPECT_GE(back.m_rcText.top, rc.top) << "the text is inside its frame";
  });
}

// A wrapping text that shrinks to its frame, with runs of two sizes and
// words longer than the frame is wide: read back at the same sizes on every
// load and saved to the same bytes. Fitting it again from the base size on
// each load shrank every run by the same steps, so the smaller run came back
// smaller (and the larger one larger) each time the text was opened.
TEST_F(TextObjTest, FittedRunsOfTwoSizesKeepTheirSizesOverLoads) {
  CTextObj src(RECT{1000, 1000, 1300, 1200});
  src.m_logpen.lopnStyle = 5;
  src.SetFrameMode(6);
  AddText(src, "ABCD", MonoFormat(200));
  AddText(src, "efgh", MonoFormat(100));
  src.m_nBaseSize = 200;
  src.Layout(TRUE, 0, TRUE);
  src.SetRect(RECT{1000, 1000, 1300, 1150});
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    src.Serialize(ar);
  }
  std::vector<BYTE> bytes = Bytes(file), first;
  std::vector<int> firstSizes;
  for (int nLoad = 1; nLoad <= 3; ++nLoad) {
    CTextObj back;
    LoadRecord(back, bytes);
    std::vector<int> sizes;
    for (int i = 0; i < back.GetPieceCount(); ++i) sizes.push_back(back.GetPiece(i)->m_Format.nPointSize);
    ASSERT_EQ(2u, std::set<int>(sizes.begin(), sizes.end()).size());
    CMemFile out;
    {
      CArchive ar(&out, CArchive::store);
      back.Serialize(ar);
    }
    bytes = Bytes(out);
    if (nLoad == 1) first = bytes, firstSizes = sizes;
    EXPECT_EQ(firstSizes, sizes) << "load " << nLoad;
    EXPECT_TRUE(bytes == first) << "save " << nLoad << " differs from the first";
  }
}

// A stored text whose second run is a null, or a back-reference to the first
// run (which would then have two owners): the load fails with the archive
// error and the text owns no run twice.
TEST_F(TextObjTest, NullOrTwiceNamedRunIsRefused) {
  CTextObj src(RECT{100, 100, 2000, 600});
  FONT_FORMAT ff = MonoFormat(150);
  AddText(src, "AB", ff);
  ff.crColor = RGB(200, 0, 0);
  AddText(src, "CD", ff);
  ASSERT_EQ(2, src.GetPieceCount());
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    src.Serialize(ar);
  }
  const std::vector<BYTE> good = Bytes(file);
  // Load map: 0 null, 1 the run class, 2 the first run; the second run
  // starts with the class tag 0x8001.
  const char kName[] = "CWxString";
  auto itName = std::search(good.begin(), good.end(), kName, kName + 9);
  ASSERT_NE(good.end(), itName);
  std::vector<size_t> tags;
  for (size_t i = (size_t)(itName - good.begin()); i + 1 < good.size(); ++i)
    if (good[i] == 0x01 && good[i + 1] == 0x80) tags.push_back(i);
  ASSERT_EQ(1u, tags.size());
  for (WORD wTag : {(WORD)0x0000, (WORD)0x0002}) {
    SCOPED_TRACE(wTag);
    std::vector<BYTE> bad = good;
    bad[tags[0]] = LOBYTE(wTag);
    bad[tags[0] + 1] = HIBYTE(wTag);
    CTextObj back;
    int nCause = -1;
    try {
      LoadRecord(back, bad);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(CArchiveException::badIndex, nCause);
    EXPECT_EQ(0, back.GetPieceCount());
  }
}

// A run whose inline object is a back-reference to the text still being read
// (the run's own holder): the run would own its holder, and delete it when
// its own load fails while the text's reader still holds it. The archive
// refuses the back-reference with its error: the second name the same (the
// text would own itself) or a class index (the run fails after taking it).
TEST_F(TextObjTest, RunNamingTheTextBeingReadIsRefused) {
  CTextObj* pSrc = new CTextObj(RECT{100, 100, 2000, 600});
  AddText(*pSrc, "AB", MonoFormat(150));
  ASSERT_EQ(1, pSrc->GetPieceCount());
  CWxString* pRun = pSrc->GetPiece(0);
  pRun->m_pObject = pSrc;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(pSrc);
  }
  pRun->m_pObject = NULL;
  delete pSrc;
  const std::vector<BYTE> good = Bytes(file);
  // Load map: 0 null, 1 the text class, 2 the text. The run names its
  // object twice (tag 2), then its trailing counts 4 and 0.
  const BYTE kNames[] = {2, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0};
  auto itNames = std::search(good.begin(), good.end(), kNames, kNames + sizeof(kNames));
  ASSERT_NE(good.end(), itNames);
  const size_t at = (size_t)(itNames - good.begin());
  for (WORD wSecond : {(WORD)0x0002, (WORD)0x0001}) {
    SCOPED_TRACE(wSecond);
    std::vector<BYTE> bad = good;
    bad[at + 2] = LOBYTE(wSecond);
    bad[at + 3] = HIBYTE(wSecond);
    CObject* pRead = NULL;
    int nCause = -1;
    try {
      CMemFile in(bad.data(), (UINT)bad.size());
      CArchive ar(&in, CArchive::load);
      pRead = ar.ReadObject(NULL);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(CArchiveException::badIndex, nCause);
    // A text that loaded owns itself: it cannot be deleted and is left.
    EXPECT_EQ(nullptr, pRead);
  }
}

// A one-text label saved and opened through the document; the file stays
// for the outside reader (check_textobj_olefile.py).
TEST_F(TextObjTest, LabelWithTextSurvivesSaveAndOpen) {
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  std::string dir(szExe);
  dir = dir.substr(0, dir.rfind('\\')) + "\\text_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  std::string path = dir + "\\textobj.lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CTextObj* pText = new CTextObj(RECT{100, 100, 1300, 400});
  pText->SetFrameMode(1);
  pText->m_bFrameFollowsText = FALSE;
  pText->m_nFitScale = 9000;
  pText->m_fmtFont = MonoFormat(120);  // the current format, as after typing
  AddText(*pText, "AB", MonoFormat(120));
  pDoc->AddObject(pText, FALSE, NULL);
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CWxObj* pObj = pLoaded->GetObjectList()->GetHeadObj();
  ASSERT_TRUE(pObj->IsKindOf(RUNTIME_CLASS(CTextObj)));
  CTextObj* pBack = (CTextObj*)pObj;
  CString s;
  pBack->GetText(s);
  EXPECT_STREQ("AB", s);
  EXPECT_EQ(1, pBack->GetFrameMode());
  EXPECT_EQ(9000, pBack->m_nFitScale);
  EXPECT_STREQ(kMono, pBack->GetPiece(0)->m_Format.lf.lfFaceName);
  delete pLoaded;
}

TEST_F(TextObjTest, NewerSchemaIsRefused) {
  // A class record of schema 2 read through the object reader.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << (WORD)0xFFFF << (WORD)2 << (WORD)8;
    ar.Write("CTextObj", 8);
    ar << (WORD)210;
  }
  std::vector<BYTE> bytes = Bytes(file);
  CMemFile in(bytes.data(), (UINT)bytes.size());
  CArchive ar(&in, CArchive::load);
  int nCause = -1;
  try {
    CObject* p = ar.ReadObject(RUNTIME_CLASS(CTextObj));
    delete p;
  } catch (CArchiveException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(CArchiveException::badSchema, nCause);
}

TEST_F(TextObjTest, FrameModesMapBothWays) {
  CTextObj obj;
  for (int n = 0; n <= 7; ++n) {
    obj.SetFrameMode(n);
    // Mode 3 without Adjust Frame is the growing frame (kind 1).
    EXPECT_EQ(n, obj.GetFrameMode()) << "mode " << n;
  }
  obj.SetFrameMode(7);
  EXPECT_TRUE(obj.IsShrinkMode());
  EXPECT_TRUE(obj.IsWrapping());
  obj.SetFrameMode(4);
  EXPECT_TRUE(obj.IsShrinkStretch());
  EXPECT_FALSE(obj.IsShrinkMode());
}

// ---- Pieces and text out ----

TEST_F(TextObjTest, QuotedTextAndPieceMerging) {
  CTextObj obj;
  AddText(obj, "a\"b\n", MonoFormat(100));
  CString s;
  EXPECT_TRUE(obj.GetQuotedText(s));
  EXPECT_STREQ("a\"\"b\r\n", s);
  obj.m_bPlaceholder = TRUE;
  EXPECT_FALSE(obj.GetQuotedText(s));

  CTextObj pieces;
  FONT_FORMAT ff = MonoFormat(100);
  AddText(pieces, "ab", ff);
  AddText(pieces, "cd", ff);  // the same format: joined
  ff.crColor = RGB(0, 0, 255);
  AddText(pieces, "ef", ff);  // only the colour differs: kept apart
  AddText(pieces, "g\n", ff);
  AddText(pieces, "h", ff);  // after a line end: kept apart
  pieces.MergePieces();
  ASSERT_EQ(3, pieces.GetPieceCount());
  EXPECT_EQ(4, pieces.GetPiece(0)->GetSize());
  EXPECT_EQ(4, pieces.GetPiece(1)->GetSize());
  EXPECT_EQ(8, pieces.GetPieceStart(2));
}

TEST_F(TextObjTest, CopyingCharactersAndCapacity) {
  CTextObj target(RECT{0, 0, 1200, 400});
  target.m_logpen.lopnStyle = 5;
  AddText(target, "ab", MonoFormat(100));
  target.m_bUserFrame = TRUE;
  CTextObj source(RECT{0, 0, 100, 100});
  FONT_FORMAT red = MonoFormat(200);
  red.crColor = RGB(255, 0, 0);
  AddText(source, "cd", red);
  EXPECT_EQ(2, target.CopyCharsFrom(&source, 2));
  CString s;
  target.GetText(s);
  EXPECT_STREQ("ab cd", s) << "a space between the two texts";
  EXPECT_EQ(RGB(255, 0, 0), target.GetPiece(target.GetPieceCount() - 1)->m_Format.crColor);
  EXPECT_FALSE(target.m_bUserFrame);
  source.m_bJoinWithBreak = TRUE;
  EXPECT_EQ(2, target.CopyCharsFrom(&source, 0));
  target.GetText(s);
  EXPECT_EQ(0, s.Find("cd")) << s;
  EXPECT_EQ(10, target.GetChar(2)) << "a line separator after the source's characters";

  // A placeholder text is replaced, not joined.
  CTextObj field(RECT{0, 0, 1200, 400});
  AddText(field, "[Name]", MonoFormat(100));
  field.m_bPlaceholder = TRUE;
  field.CopyCharsFrom(&source, 2);
  field.GetText(s);
  EXPECT_STREQ("cd", s);
  EXPECT_EQ(0, field.QueryInfo(23, 0, NULL));

  // Capacity: 1200 / 50 half-width cells, 400 / 100 lines; turned by
  // vertical writing.
  CTextObj frame(RECT{0, 0, 1200, 400});
  frame.m_logpen.lopnStyle = 5;
  frame.m_fmtFont = MonoFormat(100);
  TEXT_CAPACITY cap;
  frame.CalcFrameCapacity(cap);
  EXPECT_EQ(24, cap.nChars);
  EXPECT_EQ(4, cap.nLines);
  frame.m_bVertical = TRUE;
  frame.CalcFrameCapacity(cap);
  EXPECT_EQ(8, cap.nChars);
  EXPECT_EQ(12, cap.nLines);
}

// ---- Line breaking ----

TEST_F(TextObjTest, LineBreakingCases) {
  // Cells are 60 units at size 100; a frame of 630 holds ten.
  struct {
    const char* pszText;
    int nWidth;
    std::vector<int> starts;
  } cases[] = {
      {"abcdefghijklmno", 630, {0, 10}},        // no break opportunity
      {"abcdefghij)klm", 630, {0, 9}},          // ')' may not start a line
      {"abcdefghi(jklm", 630, {0, 9}},          // '(' may not end a line
      {"abc defgh ijklmn", 630, {0, 10}},       // at the space
      {"ab-cdefghijkl", 630, {0, 3}},           // after the hyphen
      {"abcd", 30, {0, 1, 2, 3}},               // one character per line
      {"abc\ndefghijklmnopq", 630, {0, 4, 14}}  // a hard line end
  };
  for (auto& c : cases) {
    CTextObj obj;
    MakeWrapping(obj, c.nWidth);
    AddText(obj, c.pszText, MonoFormat(100));
    obj.Layout(FALSE, 0, TRUE);
    EXPECT_EQ(c.starts, LineStarts(obj)) << c.pszText;
    CString s, expected(c.pszText);
    expected.Replace("\n", "\r\n");
    obj.GetText(s);
    EXPECT_STREQ(expected, s) << "characters kept";
  }
}

TEST_F(TextObjTest, ShrinkingStopsAtTen) {
  CTextObj obj;
  obj.m_rect = RECT{0, 0, 40, 40};
  obj.SetFrameMode(2);  // shrink, keeping the aspect
  obj.m_bFrameFollowsText = FALSE;
  obj.m_nBaseSize = 300;
  AddText(obj, "abcdefghijklmnop", MonoFormat(300));
  obj.Layout(FALSE, 0, TRUE);
  for (int n = 0; n < obj.GetPieceCount(); ++n) EXPECT_EQ(10, obj.GetPiece(n)->m_Format.nPointSize);
  EXPECT_GT(obj.m_rcText.right - obj.m_rcText.left, 40) << "the text stays larger than the frame";
}

TEST_F(TextObjTest, StretchingFillsTheFrameAlongTheLines) {
  CTextObj obj;
  obj.m_rect = RECT{0, 0, 1200, 300};
  obj.m_logpen.lopnStyle = 5;
  obj.SetFrameMode(4);  // stretch: Text Shrink without Font Aspect
  obj.m_bFrameFollowsText = FALSE;
  AddText(obj, "abcd", MonoFormat(100));
  obj.Layout(FALSE, 0, TRUE);
  int nAlong = obj.m_rcText.right - obj.m_rcText.left;
  EXPECT_GT(nAlong, 900) << "stretched towards the frame's 1200";
  EXPECT_LE(nAlong, 1250);
  EXPECT_EQ(10000, obj.m_nFitScale) << "a stretch above 1 is capped";
}

TEST_F(TextObjTest, EmptyScaledFrameIsOneLineHigh) {
  CTextObj obj(RECT{100, 100, 100, 100});
  obj.m_fmtFont = MonoFormat(240);
  obj.SetFrameMode(0);
  obj.Layout(TRUE, 0, TRUE);
  EXPECT_EQ(240, obj.m_rect.bottom - obj.m_rect.top);
  obj.m_logpen.lopnStyle = PS_SOLID;
  obj.m_logpen.lopnWidth.x = 5;
  obj.Layout(TRUE, 0, TRUE);
  EXPECT_EQ(240 + 2 * 15, obj.m_rect.bottom - obj.m_rect.top);
}

TEST_F(TextObjTest, AvoidImagesSplitsAndEmptiesBands) {
  // A picture in the middle of the first band splits it in two segments.
  {
    CTextObj obj;
    MakeWrapping(obj, 1230);
    obj.m_Options.m_bAvoidImages = 1;
    CWxObj* pPicture = new CWxObj(RECT{1400, 1000, 1700, 1060});
    pPicture->m_pOwner = &obj;
    obj.m_Attached.AddTail(pPicture);
    AddText(obj, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", MonoFormat(100));
    obj.Layout(FALSE, 0, TRUE);
    CWxString* pFirst = obj.GetPiece(0);
    ASSERT_TRUE(pFirst->m_bBreakAfter);
    EXPECT_LE(pFirst->m_nOriginX + pFirst->m_nAdvance, 1400) << "the first segment ends before it";
    CWxString* pSecond = obj.GetPiece(1);
    EXPECT_GE(pSecond->m_nOriginX, 1700) << "the second segment starts beyond the picture";
    EXPECT_EQ(pFirst->m_nOriginY, pSecond->m_nOriginY) << "one band";
  }
  // A picture across the whole band leaves that band empty.
  {
    CTextObj obj;
    MakeWrapping(obj, 1230);
    obj.m_Options.m_bAvoidImages = 1;
    CWxObj* pPicture = new CWxObj(RECT{900, 1000, 2400, 1150});
    pPicture->m_pOwner = &obj;
    obj.m_Attached.AddTail(pPicture);
    AddText(obj, "aaaa", MonoFormat(100));
    obj.Layout(FALSE, 0, TRUE);
    CWxString* pFirst = obj.GetPiece(0);
    EXPECT_GT(pFirst->m_nOriginY - pFirst->m_nAscent, 1150) << "text starts below the picture";
  }
}

TEST_F(TextObjTest, FloatingPictureMovesToItsSideAndTextFlowsBesideIt) {
  // Side 1 joins the frame's top-left corner, side 2 its top-right corner;
  // the first band's text then keeps clear of the picture.
  for (int nSide = 1; nSide <= 2; ++nSide) {
    CTextObj obj;
    MakeWrapping(obj, 1230);
    obj.m_Options.m_bAvoidImages = 1;
    CImageObj* pPicture = new CImageObj(RECT{1500, 1500, 1800, 1560});
    EXPECT_EQ(0, pPicture->SetFloatSide(nSide));
    pPicture->m_pOwner = &obj;
    obj.m_Attached.AddTail(pPicture);
    AddText(obj, "aaaa", MonoFormat(100));
    obj.Layout(FALSE, 0, TRUE);
    const RECT rc = pPicture->GetNormalizedRect();
    EXPECT_EQ(1000, rc.top) << nSide;
    EXPECT_EQ(nSide == 1 ? 1000 : 2230 - 300, rc.left) << nSide;
    CWxString* pFirst = obj.GetPiece(0);
    EXPECT_EQ(rc.bottom - rc.top, 60);
    if (nSide == 1)
      EXPECT_GE(pFirst->m_nOriginX, rc.right) << "text starts after the picture";
    else
      EXPECT_LE(pFirst->m_nOriginX + pFirst->m_nAdvance, rc.left) << "text ends before the picture";
    EXPECT_LT(pFirst->m_nOriginY - pFirst->m_nAscent, rc.bottom) << "same band as the picture";
  }
}

TEST_F(TextObjTest, WordJustificationLeavesTheLastLine) {
  CTextObj obj;
  MakeWrapping(obj, 630);
  obj.m_nHAlign = 3;
  AddText(obj, "ab cd ef gh ij kl", MonoFormat(100));
  obj.Layout(FALSE, 0, TRUE);
  ASSERT_GE(obj.GetPieceCount(), 2);
  int nFirstLine = 0, nLastLine = 0;
  CWxString* pLast = obj.GetPiece(obj.GetPieceCount() - 1);
  for (int n = 0; n < obj.GetPieceCount(); ++n) {
    CWxString* p = obj.GetPiece(n);
    int nSum = 0;
    for (INT_PTR i = 0; i < p->m_Spacing.GetSize(); ++i) nSum += (int)p->m_Spacing[i];
    if (p == pLast)
      nLastLine += nSum;
    else if (n == 0)
      nFirstLine += nSum;
  }
  EXPECT_GT(nFirstLine, 0);
  EXPECT_EQ(0, nLastLine);
}

// ---- Hits ----

TEST_F(TextObjTest, CharIndexFromPointFindsTheDrawnLine) {
  CTextObj obj(RECT{0, 0, 3000, 3000});
  obj.SetFrameMode(1);  // plain frame
  obj.m_bFrameFollowsText = FALSE;
  obj.m_nLinePitch = 50;
  AddText(obj, "abc", MonoFormat(100));
  AddText(obj, "de\n", MonoFormat(200));
  AddText(obj, "fgh\n", MonoFormat(100));
  AddText(obj, "ij", MonoFormat(300));
  obj.Layout(FALSE, 0, TRUE);
  // A point on each piece's baseline finds a character of that piece.
  for (int n = 0; n < obj.GetPieceCount(); ++n) {
    CWxString* p = obj.GetPiece(n);
    int nStart = obj.GetPieceStart(n);
    int i = obj.CharIndexFromPoint(NULL, p->m_nOriginX + 5, p->m_nOriginY - 5);
    EXPECT_GE(i, nStart) << "piece " << n;
    EXPECT_LE(i, nStart + (int)p->GetSize()) << "piece " << n;
  }
  EXPECT_EQ(obj.m_nCount, obj.CharIndexFromPoint(NULL, 5, obj.m_rcText.bottom + 500));
  EXPECT_EQ(0, obj.CharIndexFromPoint(NULL, obj.m_rcText.left, obj.m_rcText.top - 500));
}

TEST_F(TextObjTest, VerticalAndTurnedLinesFollowTheWritingAngle) {
  // Writing angle 90 (vertical at object angle 0): lines run down and follow
  // one another leftwards; 180: lines run leftwards and follow upwards.
  struct {
    BOOL bVertical;
    int nAngle;
    int nAlongX, nAlongY;    // direction of the characters of a line
    int nAcrossX, nAcrossY;  // direction from the first line to the second
  } cases[] = {{TRUE, 0, 0, 1, -1, 0}, {FALSE, 180, -1, 0, 0, -1}, {FALSE, 0, 1, 0, 0, 1}};
  for (auto& c : cases) {
    CTextObj obj(RECT{0, 0, 3000, 3000});
    obj.SetFrameMode(1);
    obj.m_bFrameFollowsText = FALSE;
    obj.m_bVertical = c.bVertical;
    obj.m_nAngle = c.nAngle;
    AddText(obj, "ab", MonoFormat(100));
    AddText(obj, "cd\n", MonoFormat(150));
    AddText(obj, "ef", MonoFormat(100));
    obj.Layout(FALSE, 0, TRUE);
    ASSERT_EQ(3, obj.GetPieceCount());
    CWxString *p0 = obj.GetPiece(0), *p1 = obj.GetPiece(1), *p2 = obj.GetPiece(2);
    int dAlong = (p1->m_nOriginX - p0->m_nOriginX) * c.nAlongX + (p1->m_nOriginY - p0->m_nOriginY) * c.nAlongY;
    int dAcross = (p2->m_nOriginX - p0->m_nOriginX) * c.nAcrossX + (p2->m_nOriginY - p0->m_nOriginY) * c.nAcrossY;
    EXPECT_GT(dAlong, 0) << "angle " << c.nAngle << " vertical " << c.bVertical;
    EXPECT_GT(dAcross, 0) << "angle " << c.nAngle << " vertical " << c.bVertical;
    RECT rcFrame = obj.GetNormalizedRect(), out;
    EXPECT_TRUE(::IntersectRect(&out, &rcFrame, &obj.m_rcText) && ::EqualRect(&out, &obj.m_rcText))
        << "the text lies in the frame";
    // A point a little along the second line's first piece finds it.
    POINT pt = {p2->m_nOriginX + 5 * c.nAlongX, p2->m_nOriginY + 5 * c.nAlongY};
    EXPECT_EQ(5, obj.CharIndexFromPoint(NULL, pt.x, pt.y)) << "angle " << c.nAngle;
  }
}

TEST_F(TextObjTest, PlaceholderIsNotDrawnWhileEdited) {
  CTextObj obj(RECT{0, 0, 600, 200});
  obj.SetFrameMode(1);
  obj.m_bFrameFollowsText = FALSE;
  AddText(obj, "MMMM", MonoFormat(150));
  obj.m_bPlaceholder = TRUE;
  obj.Layout(FALSE, 0, TRUE);
  auto drawCount = [&](BOOL bEditing) {
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HBITMAP hbm = ::CreateBitmap(600, 200, 1, 1, NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hbm);
    RECT all = {0, 0, 600, 200};
    ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    obj.m_bEditing = bEditing;
    obj.Draw(&dc, WXDRAW_PRINT);
    int nBlack = 0;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 600; x += 2)
        if (::GetPixel(dc.m_hDC, x, y) == RGB(0, 0, 0)) ++nBlack;
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hbm);
    return nBlack;
  };
  EXPECT_EQ(0, drawCount(TRUE));
  EXPECT_GT(drawCount(FALSE), 0);
}

TEST_F(TextObjTest, TurningKeepsAnAttachedPictureAtItsCorner) {
  CTextObj obj(RECT{1000, 1000, 2000, 1400});
  obj.SetFrameMode(1);
  obj.m_bFrameFollowsText = FALSE;
  AddText(obj, "abc", MonoFormat(100));
  obj.Layout(FALSE, 0, TRUE);
  CWxObj* pPicture = new CWxObj(RECT{1100, 1050, 1300, 1150});
  pPicture->m_pOwner = &obj;
  obj.m_Attached.AddTail(pPicture);
  ASSERT_TRUE(obj.Rotate(90));
  // At 90 degrees the anchoring corner is top-right; the picture keeps 100
  // along and 50 across from it.
  RECT rcFrame = obj.GetNormalizedRect(), rc = pPicture->GetNormalizedRect();
  EXPECT_EQ(rcFrame.top + 100, rc.top);
  EXPECT_EQ(rcFrame.right - 50, rc.right);
}

// ---- Resizing ----

TEST_F(TextObjTest, ResizingCases) {
  struct {
    const char* pszName;
    int nMode;  // frame mode
    BOOL bVertical;
    int nHandle;
    int dx, dy;
    int nSizeFrom, nSizeTo;  // expected size range after
    int nWidthTest;          // 1: lfWidth changed, 0: lfWidth natural, -1: not checked
  } cases[] = {
      {"kind 3 aspect, right-middle doubles", 0, FALSE, 5, 1, 0, 180, 220, -1},
      {"kind 3 aspect, bottom-middle grows size only", 0, FALSE, 7, 0, 1, 180, 220, -1},
      {"kind 0 wrap re-flows", 3, FALSE, 5, 1, 0, 100, 100, -1},
      {"kind 3 tiny stops at 10", 0, FALSE, 8, -1, -1, 10, 10, -1},
  };
  for (auto& c : cases) {
    CTextObj obj(RECT{0, 0, 10, 10});
    obj.SetFrameMode(c.nMode);
    obj.m_Options.m_bFontAspect = 1;
    obj.m_bVertical = c.bVertical;
    AddText(obj, "abcdef", MonoFormat(100));
    obj.m_bFrameFollowsText = TRUE;
    obj.Layout(TRUE, 0, TRUE);
    obj.m_bFrameFollowsText = FALSE;
    RECT rc = obj.GetNormalizedRect();
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    POINT pt;
    obj.GetHandlePoint(pt, c.nHandle, 1);
    int x = pt.x + (c.dx > 0 ? w : c.dx < 0 ? -w + 5 : 0), y = pt.y + (c.dy > 0 ? h : c.dy < 0 ? -h + 5 : 0);
    obj.MoveHandleTo(c.nHandle, x, y, 1);
    int nSize = obj.GetPiece(0)->m_Format.nPointSize;
    EXPECT_GE(nSize, c.nSizeFrom) << c.pszName;
    EXPECT_LE(nSize, c.nSizeTo) << c.pszName;
  }
  // A group member halved by mode 1 halves every size and then fits.
  CTextObj obj(RECT{0, 0, 1200, 400});
  obj.SetFrameMode(3);
  obj.m_nFrameKind = 0;
  obj.m_Options.m_bAdjustFrame = 1;
  obj.m_bFrameFollowsText = FALSE;
  AddText(obj, "abcd", MonoFormat(200));
  obj.Layout(FALSE, 0, TRUE);
  obj.ResizeTo(RECT{0, 0, 600, 200}, 1, 0);
  EXPECT_LE(obj.GetPiece(0)->m_Format.nPointSize, 100);
}

// ---- Numbering and merging ----

namespace {

struct StepCase {
  const char* pszText;
  int nStep;
  const char* pszExpected;
};

const StepCase kStepCases[] = {{"0099", 1, "0100"}, {"9999", 1, "0000"}, {" 9", 1, "10"},
                               {"AZ", 1, "BA"},     {"A-9", 1, "B-0"},   {" 10", -1, "  9"},
                               {"az", 1, "ba"},     {"B0", -1, "A9"},    {"0000", -1, "9999"}};

// The codes of a case text with the digits, letters and spaces taken from
// the numbering characters (double-byte under code page 932).
std::vector<WORD> NumberCodes(const char* psz) {
  std::vector<WORD> v;
  for (const char* p = psz; *p; ++p) {
    char c = *p;
    WORD w = (BYTE)c;
    if (c >= '0' && c <= '9') w = (WORD)(g_NumberChars[NUMCHAR_ZERO] + (c - '0'));
    if (c >= 'A' && c <= 'Z') w = (WORD)(g_NumberChars[NUMCHAR_CAPA] + (c - 'A'));
    if (c >= 'a' && c <= 'z') w = (WORD)(g_NumberChars[NUMCHAR_SMALLA] + (c - 'a'));
    if (c == ' ') w = g_NumberChars[NUMCHAR_SPACE];
    v.push_back(w);
  }
  return v;
}

void RunStepCases(BOOL bDoubleByte) {
  for (const StepCase& c : kStepCases) {
    CTextObj obj;
    std::vector<WORD> codes = bDoubleByte ? NumberCodes(c.pszText) : std::vector<WORD>();
    if (!bDoubleByte)
      for (const char* p = c.pszText; *p; ++p) codes.push_back((BYTE)*p);
    obj.AppendChars(codes.data(), (int)codes.size(), MonoFormat(100));
    obj.m_NumberRanges.Add(TEXT_RANGE{0, (int)codes.size()});
    obj.StepNumbering(c.nStep);
    std::vector<WORD> expected = bDoubleByte ? NumberCodes(c.pszExpected) : std::vector<WORD>();
    if (!bDoubleByte)
      for (const char* p = c.pszExpected; *p; ++p) expected.push_back((BYTE)*p);
    std::vector<WORD> got;
    for (int i = 0; i < obj.m_nCount; ++i) got.push_back(obj.GetChar(i));
    EXPECT_EQ(expected, got) << c.pszText << " by " << c.nStep;
  }
}

}  // namespace

TEST_F(TextObjTest, NumberingSteps) {
  LoadNumberChars(TRUE);
  RunStepCases(FALSE);
  // The highest-value mask.
  CTextObj obj;
  AddText(obj, "A-09z", MonoFormat(100));
  EXPECT_STREQ("Z-99z", obj.GetNumberMask(TEXT_RANGE{0, 5}));
}

TEST_F(TextObjTest, NumberRangeToggleAndQueries) {
  CTextObj obj;
  AddText(obj, "No. 0001", MonoFormat(100));
  obj.m_nSelStart = 8;
  obj.m_nSelEnd = 4;
  EXPECT_EQ(1, obj.QueryInfo(13, 0, NULL));
  obj.ToggleNumberRange();
  ASSERT_EQ(1, obj.m_NumberRanges.GetSize());
  EXPECT_EQ(4, obj.m_NumberRanges[0].nStart);
  EXPECT_EQ(2, obj.QueryInfo(13, 0, NULL));
  obj.m_nSelStart = 5;
  EXPECT_EQ(0, obj.QueryInfo(13, 0, NULL)) << "overlapping";
  obj.m_nSelStart = 8;
  obj.ToggleNumberRange();
  EXPECT_EQ(0, obj.m_NumberRanges.GetSize());
  EXPECT_EQ(229, obj.QueryInfo(22, 0, NULL));
}

TEST_F(TextObjTest, MergingTheSameValueTwiceChangesNothing) {
  CTextObj obj(RECT{0, 0, 2000, 300});
  COleVariant v("Alpha");
  EXPECT_TRUE(obj.MergeValue(&v, 3, "Alpha"));
  obj.m_nCaret = 2;
  AddText(obj, "!", MonoFormat(100));  // an edit after the merge
  EXPECT_FALSE(obj.MergeValue(&v, 3, "Alpha"));
  CString s;
  obj.GetText(s);
  EXPECT_STREQ("Alpha!", s) << "nothing was merged again";
  EXPECT_TRUE(obj.MergeValue(&v, 4, "Alpha")) << "another record";
  obj.GetText(s);
  EXPECT_STREQ("Alpha", s);
}

class Cp932TextObjTest : public TextObjTest {};

TEST_F(Cp932TextObjTest, DoubleByteNumbering) {
  LoadNumberChars(TRUE);
  ASSERT_EQ(932u, ::GetACP());
  EXPECT_EQ(0x824F, g_NumberChars[NUMCHAR_ZERO]);
  EXPECT_EQ(0x8258, g_NumberChars[NUMCHAR_NINE]);
  EXPECT_EQ(0x8140, g_NumberChars[NUMCHAR_SPACE]);
  EXPECT_EQ(0x8260, g_NumberChars[NUMCHAR_CAPA]);
  EXPECT_EQ(0x8279, g_NumberChars[NUMCHAR_CAPZ]);
  EXPECT_EQ(0x8281, g_NumberChars[NUMCHAR_SMALLA]);
  EXPECT_EQ(0x829A, g_NumberChars[NUMCHAR_SMALLZ]);
  RunStepCases(TRUE);
}

// The handles stand on the frame inflated by the handle half-size (four
// pixels at one unit per pixel): the left edge of handle 1's square is at
// x = 92. The editing frame draws them for a text of its own, not for one in
// a group. Without a view the hit rectangle is the frame itself.
TEST_F(TextObjTest, HandlesStandOutsideTheFrame) {
  CTextObj obj(RECT{100, 100, 300, 200});
  auto blackAt = [](CPixelCanvas& canvas, int x, int y) { return canvas.At(x, y) == RGB(0, 0, 0); };
  {
    CPixelCanvas canvas(400, 300);
    ASSERT_TRUE(canvas.Ok());
    obj.DrawHandles(canvas.DC(), 1);
    EXPECT_TRUE(blackAt(canvas, 92, 95)) << "handle 1 around (96, 96)";
    EXPECT_FALSE(blackAt(canvas, 96, 101)) << "no handle around the frame's own corner";
    EXPECT_TRUE(blackAt(canvas, 200, 92)) << "handle 2 above the top edge";
  }
  {
    CPixelCanvas canvas(400, 300);
    obj.DrawEditFrame(canvas.DC());
    EXPECT_TRUE(blackAt(canvas, 92, 95)) << "a text of its own shows its handles";
  }
  CTextObj owner(RECT{0, 0, 400, 300});
  obj.m_pOwner = &owner;
  {
    CPixelCanvas canvas(400, 300);
    obj.DrawEditFrame(canvas.DC());
    EXPECT_FALSE(blackAt(canvas, 92, 95)) << "a text in a group shows none";
  }
  obj.m_pOwner = NULL;
  EXPECT_TRUE(obj.Intersects(RECT{299, 150, 310, 160}));
  EXPECT_FALSE(obj.Intersects(RECT{300, 150, 310, 160})) << "without a view nothing widens the frame";
}
