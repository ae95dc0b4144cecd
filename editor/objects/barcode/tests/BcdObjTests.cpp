// Barcode objects: creation from the panel, the stored form of every family,
// the extension library's data, the panel's protocol checks, code-page
// flags and profile keys, and availability by the document's printer.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Fixed answers for SetBarcodeAvailableCheck: the fixture installs the TRUE one, and a test can
// switch to the other after it has stored an object.
BOOL AlwaysAvailable() { return TRUE; }
BOOL NeverAvailable() { return FALSE; }

// ---- A fake extension library: one data text shared by every binding ----

struct FakeExtState {
  // The library entries are bare function pointers without a context argument, so their state has
  // to be global. Tests overwrite this text between steps to prove that an object works from its
  // own saved copy.
  std::string data;
  // The identifier the fake reports; changing it in the middle of a test makes the same functions
  // pass for another library.
  GUID id;
  // Counts the calls of ExtClear, as an already empty text would not show that a clear took place.
  int nClears = 0;
} g_ext;

// The first three fields consist of repeated bytes, so their stored form reads the same in either
// byte order; the expected tail in a later test relies on that.
const GUID kIdA = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kIdB = {0x99999999, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

CPropertyPage* WINAPI ExtPage() { return nullptr; }
LPCSTR WINAPI ExtName() { return "Fake Ext"; }
int WINAPI ExtBase() { return 7; }
void WINAPI ExtDefaults(BcdRequest*) {}
void WINAPI ExtSetInt(int) {}
int WINAPI ExtGetInt() { return 1; }
void WINAPI ExtSetText(LPCSTR) {}
LPCSTR WINAPI ExtText() { return ""; }
void WINAPI ExtRanges(int*) {}
void WINAPI ExtVoid() {}
// A short CString is stored as one length byte and its characters, so "payload" takes 8 bytes.
// ExtSize has to agree with this form.
void WINAPI ExtSerialize(CArchive* pAr) {
  if (pAr->IsStoring()) {
    *pAr << CString(g_ext.data.c_str());
  } else {
    CString s;
    *pAr >> s;
    g_ext.data = (LPCSTR)s;
  }
}
void WINAPI ExtClear() {
  g_ext.data.clear();
  ++g_ext.nClears;
}
GUID* WINAPI ExtClsid(GUID* p) {
  *p = g_ext.id;
  return p;
}
// One length byte plus the text, which holds for texts shorter than 255 characters. A reader with
// another identifier skips the block by this number, so a wrong size would misplace everything
// stored after it.
int WINAPI ExtSize() { return 1 + (int)g_ext.data.size(); }

// The table is filled by position, so the order must follow the fields of BCDEXT_ENTRIES; entries
// with the same signature share one stub.
BCDEXT_ENTRIES FakeExt(bool bLevel2) {
  BCDEXT_ENTRIES e = {ExtPage,    ExtName,   ExtBase,   ExtDefaults, ExtSetInt, ExtGetInt, ExtGetInt,
                      ExtSetText, ExtText,   ExtRanges, ExtRanges,   ExtSetInt, ExtGetInt, ExtSetInt,
                      ExtSetInt,  ExtSetInt, ExtGetInt, ExtGetInt,   ExtVoid,   ExtVoid,   ExtSerialize,
                      ExtClear,   nullptr,   ExtName,   ExtName,     ExtName,   ExtClsid,  ExtSize};
  // Removing the identifier entry is enough to drop to level 1, although the size entry stays in
  // place.
  if (!bLevel2) e.pfnGetCLSID = nullptr;
  return e;
}

// ---- A fake engine that builds the protocols of a mask ----

unsigned g_acceptMask = 0;
int WINAPI EngVersion() { return 220; }
// The range test comes before the shift because shifting a 32-bit value by 32 or more is
// undefined. With mask 0x1FFF protocol 12 is accepted and 13 refused; 255 and 783 are refused
// whatever the mask.
int WINAPI EngCheckProtocol(int p) { return p >= 0 && p < 32 && (g_acceptMask & (1u << p)) ? 1 : 0; }
int WINAPI EngLimit(int, int*, int*) { return 1; }
int WINAPI EngLength(int, int n) { return n >= 1 && n <= 20; }
int WINAPI EngData(int, const char*, char*, int, int) { return 1; }
int WINAPI EngParam(int, int*) { return 1; }
int WINAPI EngBarcode(BcdRequest*) { return 0; }
BCD_ENGINE_ENTRIES FakeEngine() {
  BCD_ENGINE_ENTRIES e = {EngVersion, EngCheckProtocol, EngLimit, EngLength, EngData, EngParam, EngBarcode};
  return e;
}

// Stores the object with a sentinel behind it. Tests that compare or replace the tail pass 0, and
// the others look for the default value after loading.
std::vector<BYTE> StoreObject(CBcdObj& obj, DWORD dwSentinel = 0xC0FFEE) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar << dwSentinel;
    // The buffer reaches the file here, before its length is taken.
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

// Loads the object and the sentinel after it; answers the archive
// exception's cause, or -1 when none was thrown.
int LoadObject(std::vector<BYTE> bytes, CBcdObj& obj, DWORD* pSentinel = nullptr) {
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    obj.Serialize(ar);
    DWORD dw = 0;
    ar >> dw;
    if (pSentinel) *pSentinel = dw;
  } catch (CArchiveException* e) {
    int nCause = e->m_cause;
    e->Delete();
    return nCause;
  }
  return -1;
}

RECT R(int l, int t, int r, int b) {
  RECT rc = {l, t, r, b};
  return rc;
}

}  // namespace

// Gives each test a panel with the fake engine and a fresh fake library. New objects copy the
// panel's settings, so a test that needs other defaults changes the panel before it creates the
// object.
class BcdObjTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    m_pPanel = new CBcdPanel;
    g_acceptMask = 0x1FFF;  // protocols 0..12
    m_pPanel->AttachEngine(FakeEngine());
    m_pPanel->m_qrAvailable = m_pPanel->m_pdf417Available = m_pPanel->m_postcodeAvailable = 1;
    m_pPanel->m_settings.m_nProtocol = 4;
    AddToPanelList(m_pPanel);
    SetBarcodeAvailableCheck(AlwaysAvailable);
    // Drops the text and the clear count of the previous test. The identifier is set afterwards
    // because this assignment wipes it too.
    g_ext = FakeExtState();
    g_ext.id = kIdA;
  }
  void TearDown() override {
    SetBarcodeAvailableCheck(NULL);
    // Has to run before the parked panels return to the list, as it works on whatever the list
    // holds.
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    EdProfileTest::TearDown();
  }
  CObList m_saved;
  CBcdPanel* m_pPanel = nullptr;
};

// The height is the smaller of the panel's and the rectangle's, but at least 128. With 720 and 400
// it is 400; with 720 and 50 the smaller value 50 is raised to 128; with 100 and 400 the 100 is
// raised as well. Only the bottom edge moves.
TEST_F(BcdObjTest, CreationTakesThePanelAndClampsTheBarHeight) {
  const struct {
    int nPanelHeight;
    int nRectHeight;
    int nExpected;
  } cases[] = {{720, 2000, 720}, {300, 2000, 300}, {720, 50, 128}, {100, 400, 128}, {720, 400, 400}};
  for (const auto& c : cases) {
    m_pPanel->m_settings.m_nHeight = c.nPanelHeight;
    CBcdObj obj(R(100, 200, 1100, 200 + c.nRectHeight));
    EXPECT_EQ(200, obj.m_rect.top);
    EXPECT_EQ(200 + c.nExpected, obj.m_rect.bottom) << c.nPanelHeight << "/" << c.nRectHeight;
    EXPECT_EQ(1100, obj.m_rect.right);
  }
  EXPECT_EQ(4, CBcdObj().m_settings.m_nProtocol);
  EXPECT_EQ(0, CBcdObj().m_protocolDefaulted);
  // A panel without a usable protocol: the new object falls back to 0 and records that in
  // m_protocolDefaulted, while its other settings still come from the panel.
  m_pPanel->m_settings.m_nProtocol = 255;
  m_pPanel->m_qr.m_nJointSpace = 33;
  CBcdObj fresh(R(0, 0, 500, 300));
  EXPECT_EQ(0, fresh.m_settings.m_nProtocol);
  EXPECT_EQ(1, fresh.m_protocolDefaulted);
  EXPECT_EQ(33, fresh.m_qr.m_nJointSpace);
  EXPECT_EQ(2, fresh.m_version);
  EXPECT_EQ(0, fresh.m_rangeCount);
  // Index 249 is the last of the 250 range slots; -1 marks a slot as unused.
  EXPECT_EQ(-1, fresh.m_ranges[249][1]);
  CString strName;
  fresh.GetTypeName(strName);
  EXPECT_STREQ("Barcode", strName);
}

// The symbol-specific blocks are set for every protocol, but 782 stores only the PDF417 block, 783
// only the QR block and 784 only the Data Matrix block. The common settings, the ranges and the
// text are stored for all of them.
TEST_F(BcdObjTest, EveryFamilySavesAndLoads) {
  for (int nProtocol : {0, 4, 12, 269, 782, 783, 784}) {
    CBcdObj obj(R(10, 20, 900, 500));
    obj.m_settings.m_nProtocol = nProtocol;
    obj.m_settings.m_nWidth = 1;
    obj.m_settings.m_nStartStop = 3;
    obj.m_pdf417.m_nCol = 17;
    obj.m_qr.m_nJointSpace = 21;
    obj.m_qr.m_nVersion = 30;
    obj.m_qr.m_nVersionAuto = 0;
    obj.m_dm.m_nMacro = 2;
    obj.m_data = "12345";
    obj.m_rangeCount = 2;
    obj.m_ranges[0][0] = 0;
    obj.m_ranges[0][1] = 2;
    obj.m_ranges[1][0] = 3;
    obj.m_ranges[1][1] = 5;
    std::vector<BYTE> bytes = StoreObject(obj);

    // Starts with the values 4, 8, 1 and 0 in the three blocks; a block that was not stored must
    // still show them after loading.
    CBcdObj back;
    DWORD dwSentinel = 0;
    ASSERT_EQ(-1, LoadObject(bytes, back, &dwSentinel)) << nProtocol;
    EXPECT_EQ(0xC0FFEEu, dwSentinel) << nProtocol << ": the reader took exactly what was written";
    EXPECT_EQ(nProtocol, back.m_settings.m_nProtocol);
    EXPECT_EQ(1, back.m_settings.m_nWidth);
    EXPECT_EQ(3, back.m_settings.m_nStartStop);
    EXPECT_STREQ("12345", back.m_data);
    EXPECT_EQ(2, back.m_rangeCount);
    EXPECT_EQ(5, back.m_ranges[1][1]);
    // Slots beyond the stored count stay unused.
    EXPECT_EQ(-1, back.m_ranges[2][0]);
    EXPECT_EQ(nProtocol == 782 ? 17 : 4, back.m_pdf417.m_nCol) << "only the current block is stored";
    EXPECT_EQ(nProtocol == 783 ? 21 : 8, back.m_qr.m_nJointSpace);
    EXPECT_EQ(nProtocol == 783 ? 30 : 1, back.m_qr.m_nVersion);
    EXPECT_EQ(nProtocol == 784 ? 2 : 0, back.m_dm.m_nMacro);
    // Loading rebuilds the symbol: a built one takes its own size around the
    // top-left anchor, one that cannot be built keeps the stored size.
    EXPECT_EQ(10, back.m_rect.left);
    EXPECT_EQ(20, back.m_rect.top);
    if (back.GetStatus() == BCD_STATUS_INVALID) {
      EXPECT_EQ(500, back.m_rect.bottom) << nProtocol;
    }
  }
}

TEST_F(BcdObjTest, UnavailableBarcodesGiveProtocol255AndNoClone) {
  CBcdObj obj(R(0, 0, 800, 400));
  obj.m_data = "1";
  // Clone hands over a new object that the caller has to delete.
  CWxObj* pClone = obj.Clone();
  ASSERT_NE(nullptr, pClone);
  EXPECT_STREQ("1", ((CBcdObj*)pClone)->m_data);
  delete pClone;
  // Stored while barcodes are still available, so the 255 found later arises in loading and is not
  // in the file.
  std::vector<BYTE> bytes = StoreObject(obj);
  SetBarcodeAvailableCheck(NeverAvailable);
  CBcdObj back;
  // Unavailability is no archive error: the load ends without an exception, and just the protocol
  // shows it.
  ASSERT_EQ(-1, LoadObject(bytes, back));
  EXPECT_EQ(255, back.m_settings.m_nProtocol);
  EXPECT_EQ(nullptr, back.Clone());
  EXPECT_EQ(0, back.QueryInfo(30, 0, NULL));
  EXPECT_TRUE(back.GetCaption(1).IsEmpty());
}

// Builds by hand a file with one range more than the object has slots for. The reader must take
// all 251 pairs from the archive, or the text and the sentinel behind them would be misread, but
// keep only the first 250.
TEST_F(BcdObjTest, MoreThan250StoredRangesLoadSafely) {
  CBcdObj obj(R(0, 0, 800, 400));
  // The 9 bytes cut off next are 4 for the range count, 1 for the length byte of the empty text
  // and 4 for the sentinel.
  std::vector<BYTE> bytes = StoreObject(obj, 0);
  // The tail is the range count 0, the empty data string and the sentinel.
  bytes.resize(bytes.size() - 9);
  // Appends a DWORD low byte first, as the archive stores it: 251 becomes FB 00 00 00.
  auto put = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) bytes.push_back((BYTE)(v >> (8 * i)));
  };
  put(251);
  for (DWORD i = 0; i < 251; ++i) {
    put(i * 2);
    put(i * 2 + 1);
  }
  // The 2 is the length byte of the text that follows it.
  bytes.insert(bytes.end(), {2, 'O', 'K'});
  put(0xC0FFEE);
  CBcdObj back;
  DWORD dwSentinel = 0;
  ASSERT_EQ(-1, LoadObject(bytes, back, &dwSentinel));
  EXPECT_EQ(0xC0FFEEu, dwSentinel);
  EXPECT_EQ(250, back.m_rangeCount);
  // Pair i is (2i, 2i + 1), so slot 249 holds 498 and 499; the pair 500 and 501 was read and
  // dropped.
  EXPECT_EQ(498, back.m_ranges[249][0]);
  EXPECT_EQ(499, back.m_ranges[249][1]);
  EXPECT_STREQ("OK", back.m_data);
  // Written again, the object holds 250.
  std::vector<BYTE> again = StoreObject(back);
  CBcdObj third;
  ASSERT_EQ(-1, LoadObject(again, third));
  EXPECT_EQ(250, third.m_rangeCount);
}

TEST_F(BcdObjTest, NewerVersionStopsAfterTheVersionWord) {
  CBcdObj obj(R(0, 0, 800, 400));
  obj.m_data = "X";
  std::vector<BYTE> bytes = StoreObject(obj, 0);
  // The base part is stored alone to measure its length, which is the offset of the version word
  // in the full data. The qualified calls keep to the base class's own copy and store.
  CWxObj base;
  base.CWxObj::CopyFrom(obj);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    base.CWxObj::Serialize(ar);
    ar.Close();
  }
  const size_t nBase = (size_t)f.GetLength();
  // Raises the low byte of the version from 2 to 3, one above what this object writes.
  bytes[nBase] = 3;  // version word
  CBcdObj back;
  // Reads without LoadObject, because the DWORD that directly follows the version has to be looked
  // at.
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  back.Serialize(ar);
  DWORD dwNext = 0;
  ar >> dwNext;
  EXPECT_EQ(4u, dwNext) << "nothing read after the version: the protocol DWORD follows";
  EXPECT_TRUE(back.m_data.IsEmpty());
  // This 4 was copied from the panel when the object was created, not read from the file.
  EXPECT_EQ(4, back.m_settings.m_nProtocol);
}

TEST_F(BcdObjTest, QueryAnswers) {
  CBcdObj obj(R(0, 0, 800, 400));
  // For query 30, flag 4 forces the answer 0 and wins over 0x200, as 0x204 shows. Protocols 783
  // and 785 answer 1026 only with 0x200, while 0 and 12 answer 1024 without it; 269 and 255 answer
  // 0 even with 0x200.
  const struct {
    int nProtocol;
    LPARAM lFlags;
    int nAnswer;
  } cases[] = {{0, 0, 1024},       {12, 0, 1024},   {12, 4, 0},      {783, 0, 0},    {783, 0x200, 1026},
               {785, 0x200, 1026}, {783, 0x204, 0}, {269, 0x200, 0}, {255, 0x200, 0}};
  for (const auto& c : cases) {
    obj.m_settings.m_nProtocol = c.nProtocol;
    EXPECT_EQ(c.nAnswer, obj.QueryInfo(30, c.lFlags, NULL)) << c.nProtocol << "/" << c.lFlags;
  }
  EXPECT_EQ(1, obj.QueryInfo(34, 0, NULL));
  EXPECT_EQ(264959, obj.QueryInfo(14, 0, NULL));
  EXPECT_EQ(197, obj.QueryInfo(22, 0, NULL));
  // The loop above left protocol 255 behind. Query 12 needs both a numbering range and a protocol
  // the panel supports, so each condition is broken in turn.
  obj.m_settings.m_nProtocol = 4;
  EXPECT_EQ(0, obj.QueryInfo(12, 0, NULL)) << "no numbering range";
  obj.m_rangeCount = 1;
  EXPECT_EQ(1, obj.QueryInfo(12, 0, NULL));
  obj.m_settings.m_nProtocol = 13;
  EXPECT_EQ(0, obj.QueryInfo(12, 0, NULL)) << "the engine refuses 13";
}

TEST_F(BcdObjTest, TextOfBoundAndPlainObjects) {
  CBcdObj obj(R(0, 0, 800, 400));
  obj.m_rangeCount = 1;
  obj.m_ranges[0][0] = 0;
  // New text drops the numbering ranges, whose positions referred to the old text.
  obj.SetText("4711", 0);
  EXPECT_EQ(0, obj.m_rangeCount);
  EXPECT_EQ(-1, obj.m_ranges[0][0]);
  // The merged text counts only while a field is attached; until then GetText gives the object's
  // own text.
  obj.m_mergedText = "merged";
  CString s;
  obj.GetText(s);
  EXPECT_STREQ("4711", s);
  CDBFieldItem item;
  obj.m_pField = &item;
  obj.GetText(s);
  EXPECT_STREQ("merged", s);
  // The item is declared after the object and so destroyed first; the pointer must not outlive it.
  obj.m_pField = NULL;
  obj.m_settings.m_nProtocol = 4;
  EXPECT_STREQ("EAN-13", obj.GetCaption(1));
}

// ---- Extension library ----

TEST_F(BcdObjTest, ExtensionBindingLevels) {
  CBcdExtEngine ext;
  EXPECT_EQ(1, ext.GetLevel());
  EXPECT_FALSE(ext.IsLoaded());
  EXPECT_TRUE(ext.GetProtocolName().IsEmpty());
  // The fake entries live in the test program itself, so its own module stands for the library.
  HMODULE hSelf = GetModuleHandleA(NULL);
  ASSERT_TRUE(ext.BindEntries(FakeExt(true), hSelf));
  EXPECT_EQ(2, ext.GetLevel());
  ASSERT_TRUE(ext.BindEntries(FakeExt(false), hSelf));
  EXPECT_EQ(1, ext.GetLevel());
  // Level 2 needs the identifier and the size entry together; lacking either one, the binding
  // still succeeds but at level 1.
  BCDEXT_ENTRIES e = FakeExt(true);
  e.pfnGetSerializeSize = nullptr;
  ASSERT_TRUE(ext.BindEntries(e, hSelf));
  EXPECT_EQ(1, ext.GetLevel());
  e.pfnSetNumCnt = nullptr;
  e.pfnGetNumCnt = nullptr;
  e.pfnGetSetupControlInfo = nullptr;
  EXPECT_TRUE(ext.BindEntries(e, hSelf)) << "optional entries";
  e.pfnDataClear = nullptr;
  // A missing required entry makes the binding fail and also ends the earlier one: nothing is
  // loaded and the level returns to 1.
  EXPECT_FALSE(ext.BindEntries(e, hSelf));
  EXPECT_FALSE(ext.IsLoaded());
  EXPECT_EQ(1, ext.GetLevel());
  // Without a library the base protocol is 0, not the 7 that ExtBase would give.
  EXPECT_EQ(0, ext.GetBaseProtocol());
}

TEST_F(BcdObjTest, ExtensionDataRoundTripAndLevels) {
  HMODULE hSelf = GetModuleHandleA(NULL);
  CBcdObj obj(R(0, 0, 800, 400));
  ASSERT_TRUE(obj.m_ext.BindEntries(FakeExt(true), hSelf));
  obj.m_settings.m_nExtBarcode = 3;
  g_ext.data = "payload";
  // From here the object owns a copy of "payload"; the text put into the library next must not
  // reach the file.
  obj.m_ext.SaveToMemory();
  g_ext.data = "someone else's";
  std::vector<BYTE> bytes = StoreObject(obj);

  CBcdObj back;
  ASSERT_TRUE(back.m_ext.BindEntries(FakeExt(true), hSelf));
  g_ext.data.clear();
  DWORD dwSentinel = 0;
  ASSERT_EQ(-1, LoadObject(bytes, back, &dwSentinel));
  EXPECT_EQ(0xC0FFEEu, dwSentinel);
  EXPECT_EQ(3, back.m_settings.m_nExtBarcode);
  // Replaces what loading left in the library, so "payload" can come back only from the object's
  // own copy.
  g_ext.data = "x";
  back.m_ext.LoadFromMemory();
  EXPECT_EQ("payload", g_ext.data);

  // Another library's identifier: skipped by its size, the object loses
  // its extension symbology.
  g_ext.id = kIdB;
  CBcdObj foreign;
  ASSERT_TRUE(foreign.m_ext.BindEntries(FakeExt(true), hSelf));
  // The block holds 16 bytes of identifier, 4 of size and 8 of data for "payload". The identifier
  // does not match, so the 8 bytes are skipped and the sentinel is still found.
  ASSERT_EQ(-1, LoadObject(bytes, foreign, &dwSentinel));
  EXPECT_EQ(0xC0FFEEu, dwSentinel);
  EXPECT_EQ(-1, foreign.m_settings.m_nExtBarcode);

  // Level-1 data cannot be read with a level-2 library, nor level-2 data
  // with a level-1 library; without a library the block cannot be read.
  CBcdObj level1;
  ASSERT_TRUE(level1.m_ext.BindEntries(FakeExt(false), hSelf));
  level1.m_settings.m_nExtBarcode = 0;
  std::vector<BYTE> bytes1 = StoreObject(level1);
  CBcdObj reader2;
  ASSERT_TRUE(reader2.m_ext.BindEntries(FakeExt(true), hSelf));
  EXPECT_EQ(CArchiveException::badSchema, LoadObject(bytes1, reader2));
  CBcdObj reader1;
  ASSERT_TRUE(reader1.m_ext.BindEntries(FakeExt(false), hSelf));
  EXPECT_EQ(CArchiveException::badSchema, LoadObject(bytes, reader1));
  CBcdObj unbound;
  // Nothing is bound, so the reader cannot know how long the block is; it reports badSchema
  // instead of guessing.
  EXPECT_EQ(CArchiveException::badSchema, LoadObject(bytes1, unbound));
  CBcdObj reader1b;
  ASSERT_TRUE(reader1b.m_ext.BindEntries(FakeExt(false), hSelf));
  // The same bytes load with a library of the matching level, so the failures above come from the
  // level and not from the data.
  EXPECT_EQ(-1, LoadObject(bytes1, reader1b));
  EXPECT_EQ(0, reader1b.m_settings.m_nExtBarcode);
}

TEST_F(BcdObjTest, EmptyCopyClearsTheLibraryAndBoundObjectsStoreNoExtension) {
  HMODULE hSelf = GetModuleHandleA(NULL);
  CBcdObj obj(R(0, 0, 800, 400));
  ASSERT_TRUE(obj.m_ext.BindEntries(FakeExt(true), hSelf));
  obj.m_settings.m_nExtBarcode = 1;
  // The object has saved nothing of its own, so storing it must clear the library first; otherwise
  // this text would end up in its file.
  g_ext.data = "left by another object";
  std::vector<BYTE> bytes = StoreObject(obj, 0);
  EXPECT_EQ(1, g_ext.nClears);
  // Tail: identifier (16), size 1, the empty string, the sentinel.
  const BYTE tail[] = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 1, 2, 3, 4, 5,
                       6,    7,    8,    1,    0,    0,    0,    0,    0, 0, 0, 0};
  // Keeps the pointer arithmetic of the next line inside the buffer.
  ASSERT_GT(bytes.size(), sizeof(tail));
  EXPECT_EQ(0, memcmp(bytes.data() + bytes.size() - sizeof(tail), tail, sizeof(tail)));

  // Bound to a field: no extension data at all.
  CDBFieldItem item;
  obj.m_pField = &item;
  std::vector<BYTE> bound = StoreObject(obj, 0);
  obj.m_pField = NULL;
  // Storing a bound object changes the object as well: its extension symbology is gone afterwards.
  EXPECT_EQ(-1, obj.m_settings.m_nExtBarcode);
  // The 21 bytes are 16 of identifier, 4 of size and 1 for the empty text; the other 4 are the
  // ExtBarcode value.
  EXPECT_EQ(bytes.size() - 21 - 4, bound.size()) << "no identifier, size, data nor ExtBarcode DWORD";
}

TEST_F(BcdObjTest, CopiedObjectsCopyTheirExtensionDataThroughTheLibrary) {
  HMODULE hSelf = GetModuleHandleA(NULL);
  CBcdObj source(R(0, 0, 800, 400));
  ASSERT_TRUE(source.m_ext.BindEntries(FakeExt(true), hSelf));
  source.m_settings.m_nExtBarcode = 2;
  source.m_data = "abc";
  g_ext.data = "source data";
  source.m_ext.SaveToMemory();
  g_ext.data = "other";
  CBcdObj copy(R(0, 0, 800, 400));
  // The copy needs its own binding before CopyBarcode, since the extension data travels through
  // the library.
  ASSERT_TRUE(copy.m_ext.BindEntries(FakeExt(true), hSelf));
  copy.CopyBarcode(source);
  EXPECT_STREQ("abc", copy.m_data);
  EXPECT_EQ(2, copy.m_settings.m_nExtBarcode);
  // Whatever the copying left in the library is overwritten, so the next load shows the copy's own
  // data.
  g_ext.data = "other";
  copy.m_ext.LoadFromMemory();
  EXPECT_EQ("source data", g_ext.data);
  // An empty source copy clears the library.
  CBcdObj empty(R(0, 0, 800, 400));
  ASSERT_TRUE(empty.m_ext.BindEntries(FakeExt(true), hSelf));
  // The steps before may have cleared the library already, so only the increase is checked.
  const int nClears = g_ext.nClears;
  copy.m_ext.CopyFrom(empty.m_ext);
  EXPECT_EQ(nClears + 1, g_ext.nClears);
  EXPECT_TRUE(copy.m_ext.IsMemDataEmpty());
}

// ---- Panel ----

TEST_F(BcdObjTest, PanelValidatesTheProtocol) {
  CBcdPanel& p = *m_pPanel;
  // 255 refused, no extension library: the defaults give 0.
  g_acceptMask = 0x1FFF;
  p.m_settings.m_nProtocol = 255;
  // An odd length, so that the 48 expected below proves that all defaults were taken and not just
  // the protocol.
  p.m_settings.m_nLength = 3;
  p.ValidateProtocol();
  EXPECT_EQ(0, p.m_settings.m_nProtocol);
  EXPECT_EQ(48, p.m_settings.m_nLength);
  // A supported protocol stays.
  p.m_settings.m_nProtocol = 783;
  p.ValidateProtocol();
  EXPECT_EQ(783, p.m_settings.m_nProtocol);
  // Everything refused up to 17: the protocol ends at 18.
  g_acceptMask = 0;
  p.m_settings.m_nProtocol = 255;
  // The search for an accepted protocol tries up to 17 and is left at 18 when each one is refused;
  // ValidateProtocol does not turn this into an error.
  p.ValidateProtocol();
  EXPECT_EQ(18, p.m_settings.m_nProtocol);
  // Protocol 18 is named nowhere, builds nothing and is stored harmlessly.
  CBcdObj obj(R(0, 0, 800, 400));
  EXPECT_EQ(18, obj.m_settings.m_nProtocol);
  EXPECT_TRUE(obj.GetCaption(1).IsEmpty());
  obj.SetText("123", 0);
  // With a range present, the 0 from query 12 can be due only to the protocol.
  obj.m_rangeCount = 1;
  EXPECT_EQ(0, obj.QueryInfo(12, 0, NULL));
  CBcdObj back;
  ASSERT_EQ(-1, LoadObject(StoreObject(obj), back));
  EXPECT_EQ(18, back.m_settings.m_nProtocol);
  // No engine but the encoder control: QR Code.
  BCD_ENGINE_ENTRIES broken = FakeEngine();
  // An engine table without this entry is refused, and the refusal also marks the engine that was
  // attached before as not loaded.
  broken.pfnGetBarcode = nullptr;
  EXPECT_FALSE(p.AttachEngine(broken));
  EXPECT_EQ(0, p.m_engineLoaded);
  // Without an engine even the low protocols move to 783, and so does 269, because the encoder
  // control is all that is left.
  for (int n : {0, 5, 255, 269}) {
    p.m_settings.m_nProtocol = n;
    p.ValidateProtocol();
    EXPECT_EQ(783, p.m_settings.m_nProtocol) << n;
  }
  // Neither: the defaults' protocol stays unbuildable.
  p.m_qrAvailable = 0;
  p.m_settings.m_nProtocol = 255;
  p.ValidateProtocol();
  EXPECT_EQ(0, p.m_settings.m_nProtocol);
  EXPECT_FALSE(p.IsProtocolSupported(0));
}

TEST_F(BcdObjTest, PanelCodePageFlags) {
  // The order matters: 1252 after 936 shows that the second flag is reset, and 949 after 932 shows
  // the same for the Japanese one.
  const struct {
    UINT nCodePage;
    int nJapanese;
    int nOther;
  } cases[] = {{936, 0, 1}, {1252, 0, 0}, {932, 1, 0}, {949, 0, 1}};
  for (const auto& c : cases) {
    m_pPanel->SetCodePageFlags(c.nCodePage);
    EXPECT_EQ(c.nJapanese, m_pPanel->m_japanese) << c.nCodePage;
    EXPECT_EQ(c.nOther, m_pPanel->m_dbcsOther) << c.nCodePage;
  }
}

// ErrCorrect, MiniBarcode and RemoveCtlcodeUnderchar are read from the profile but never written
// back by SaveSettings, so values set there by hand survive. Protocol, ExtBarcode and the QR
// settings checked here are written.
TEST_F(BcdObjTest, PanelProfileKeysAndHandSetValues) {
  CWinApp* pApp = AfxGetApp();
  const char* s = "Objects\\Barcode\\Barcode";
  ASSERT_TRUE(pApp->WriteProfileInt(s, "ErrCorrect", 1));
  ASSERT_TRUE(pApp->WriteProfileInt(s, "MiniBarcode", 1));
  ASSERT_TRUE(pApp->WriteProfileInt(s, "RemoveCtlcodeUnderchar", 0));
  ASSERT_TRUE(pApp->WriteProfileInt(s, "Protocol", 5));
  ASSERT_TRUE(pApp->WriteProfileInt("Objects\\Barcode\\QRCODE", "JointSpace", 40));
  g_acceptMask = 0x1FFF;
  m_pPanel->LoadSettings();
  EXPECT_EQ(1, m_pPanel->m_settings.m_nErrCorrect);
  EXPECT_EQ(1, m_pPanel->m_settings.m_nMiniBarcode);
  EXPECT_EQ(0, m_pPanel->m_removeCtlcodeUnderchar);
  EXPECT_EQ(5, m_pPanel->m_settings.m_nProtocol);
  EXPECT_EQ(40, m_pPanel->m_qr.m_nJointSpace);
  // Each of the three hand-set values is turned to its opposite in the panel; finding 1, 1 and 0
  // in the profile afterwards proves that saving left them alone.
  m_pPanel->m_settings.m_nErrCorrect = 0;
  m_pPanel->m_settings.m_nMiniBarcode = 0;
  m_pPanel->m_removeCtlcodeUnderchar = 1;
  m_pPanel->m_settings.m_nProtocol = 783;
  m_pPanel->m_qr.m_strSeparateChar = "##";
  m_pPanel->SaveSettings();
  // The default -5 is a value no step writes, so a missing key cannot pass for a stored one.
  EXPECT_EQ(1u, pApp->GetProfileInt(s, "ErrCorrect", -5));
  EXPECT_EQ(1u, pApp->GetProfileInt(s, "MiniBarcode", -5));
  EXPECT_EQ(0u, pApp->GetProfileInt(s, "RemoveCtlcodeUnderchar", -5));
  EXPECT_EQ(783u, pApp->GetProfileInt(s, "Protocol", -5));
  EXPECT_EQ(-1, (int)pApp->GetProfileInt(s, "ExtBarcode", -5));
  EXPECT_EQ("##", GetString(HKEY_CURRENT_USER, UserKey("Objects\\Barcode\\QRCODE"), "SeparateChar"));
  // The base panel's keys are not written by this panel.
  EXPECT_EQ(-5, (int)pApp->GetProfileInt("Objects", "PenStyle", -5));
}

// ---- Availability by the current document's printer ----

namespace {

// The provider is a plain function without arguments, so the tests pass it the current document
// through this global.
CWxDoc* g_pBcdDoc = NULL;
CWxDoc* BcdCurrentDoc() { return g_pBcdDoc; }

// Unlike the object tests, this fixture installs no availability check, so IsBarcodeAvailable goes
// by the printer.
class BcdAvailability : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    SetCurrentDocProvider(BcdCurrentDoc);
  }
  void TearDown() override {
    // The provider goes before the base class cleans up, so nothing can ask for a document that is
    // being torn down.
    SetCurrentDocProvider(NULL);
    g_pBcdDoc = NULL;
    DocTestBase::TearDown();
  }
};

}  // namespace

TEST_F(BcdAvailability, SheetMediaFlagBitZeroDecides) {
  // The two feature words 0x04 and 0x05 differ in bit 0 alone, so the differing answers can come
  // from no other bit.
  TestPrinterSpec without;
  without.dwFeatures = 0x04;
  TestPrinterSpec with;
  with.dwFeatures = 0x05;
  // Both printers are declared before the document is created and outlive it, since its sheet
  // keeps being bound to them.
  std::unique_ptr<CPrinterInfo> pWithout(MakeTestPrinter(without));
  std::unique_ptr<CPrinterInfo> pWith(MakeTestPrinter(with));
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_NE(nullptr, pDoc->GetCurrentSheet());
  g_pBcdDoc = pDoc;
  pDoc->GetCurrentSheet()->BindPrinter(pWithout.get());
  EXPECT_FALSE(IsBarcodeAvailable()) << "the engine is usable, the printer is not";
  pDoc->GetCurrentSheet()->BindPrinter(pWith.get());
  EXPECT_TRUE(IsBarcodeAvailable());
  EXPECT_TRUE(IsBarcodeEngineAvailable());
  // A sheet without a printer means unavailable.
  pDoc->GetCurrentSheet()->BindPrinter(NULL);
  EXPECT_FALSE(IsBarcodeAvailable());
  delete pDoc;
}

TEST_F(BcdAvailability, WithoutACurrentPageTheCurrentPrintersFeatureWordDecides) {
  // No current label, then a current label whose page list is being read
  // (no current page): the current printer decides either way.
  for (DWORD dwFeatures : {0x04u, 0x05u}) {
    TestPrinterSpec spec;
    spec.dwFeatures = dwFeatures;
    ScopedTestPrinter printer(spec);
    g_pBcdDoc = NULL;
    // The comparison with FALSE turns the BOOL into a bool, so any nonzero answer matches.
    EXPECT_EQ((dwFeatures & 1) != 0, IsBarcodeAvailable() != FALSE) << dwFeatures;
    CWxDoc* pDoc = new CWxDoc;
    // An empty page list leaves the document without a current sheet, the state a document is in
    // while its pages are being read.
    pDoc->GetPageList()->RemoveAll();
    ASSERT_EQ(nullptr, pDoc->GetCurrentSheet());
    g_pBcdDoc = pDoc;
    EXPECT_EQ((dwFeatures & 1) != 0, IsBarcodeAvailable() != FALSE) << dwFeatures;
    // Cleared before the deletion so that the provider cannot hand out a dead document.
    g_pBcdDoc = NULL;
    delete pDoc;
  }
}

TEST_F(BcdAvailability, ABarcodeReadWithItsLabelFollowsThatLabelsPrinter) {
  // The label is stored for a printer that takes barcodes; while it is read
  // the current label is none, or another one on a printer without them.
  TestPrinterSpec with;
  with.dwFeatures = 0x05;
  // Must exist before the labels are created: a new document takes the current printer, as the
  // check on pSaved confirms.
  ScopedTestPrinter printer(with);
  TestPrinterSpec without;
  without.name = "Plain Printer";
  without.dwFeatures = 0x04;
  std::unique_ptr<CPrinterInfo> pPlain(MakeTestPrinter(without));
  std::unique_ptr<CWxDoc> pOther(new CWxDoc);
  pOther->GetCurrentSheet()->BindPrinter(pPlain.get());

  std::unique_ptr<CWxDoc> pSaved(new CWxDoc);
  ASSERT_EQ(printer.Get(), pSaved->GetCurrentSheet()->GetPrinter());
  CBcdObj* pObj = new CBcdObj(R(100, 100, 1500, 600));
  pObj->m_settings.m_nProtocol = 0;
  pObj->m_data = "ABC123";
  pSaved->AddObject(pObj);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The archive carries the document, which lets the objects in it find the label they belong
    // to; the reading side sets its own document in the same way.
    ar.m_pDocument = pSaved.get();
    pSaved->GetPageList()->Serialize(ar);
    ar.Close();
  }
  // The cast gives both list elements the same pointer type, without which the loop's list could
  // not be deduced.
  for (CWxDoc* pCurrent : {(CWxDoc*)NULL, pOther.get()}) {
    g_pBcdDoc = pCurrent;
    // The document being read is never made the current one, so a reader that asks for the current
    // label would find none or the plain printer's and lose the barcode.
    std::unique_ptr<CWxDoc> pRead(new CWxDoc);
    // The same stored pages are read once for each current label, so the file has to be rewound.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pRead.get();
    pRead->GetPageList()->Serialize(ar);
    ar.Close();
    CWxObjList* pList = pRead->GetObjectList();
    ASSERT_EQ(1, (int)pList->GetCount());
    CBcdObj* pBack = DYNAMIC_DOWNCAST(CBcdObj, pList->GetHead());
    ASSERT_NE(nullptr, pBack);
    // Protocol 0 is what was stored; 255 here would mean that the wrong printer was asked.
    EXPECT_EQ(0, pBack->m_settings.m_nProtocol) << (pCurrent ? "beside a label without barcodes" : "read first");
    EXPECT_STREQ("ABC123", pBack->m_data);
    EXPECT_NE(BCD_STATUS_INVALID, pBack->GetStatus());
  }
  g_pBcdDoc = NULL;
}
