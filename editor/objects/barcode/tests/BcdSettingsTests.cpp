// Barcode settings blocks: the linear block's stored form (width codes,
// extension levels, the oldest version), the two-dimensional blocks' stored
// forms and length rules, and the engine binding.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdSettings.h"
#include "platform/framework/include/framework.h"

namespace {

// Writes each value as four bytes, lowest first, as the archive stores it: 0x2005 becomes 05 20 00
// 00.
std::vector<BYTE> Dwords(std::initializer_list<DWORD> values) {
  std::vector<BYTE> bytes;
  for (DWORD v : values)
    for (int i = 0; i < 4; ++i) bytes.push_back((BYTE)(v >> (8 * i)));
  return bytes;
}

// Reads the linear block from bytes; answers whether it threw the
// bad-schema exception.
bool LoadLinear(std::vector<BYTE> bytes, CBcdSettings& s, int nVersion, int nLevel) {
  // CMemFile works directly on the vector's buffer, so bytes must live as long as the archive. It
  // is a by-value parameter, which lets callers pass constant data.
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    s.Load(ar, nVersion, nLevel);
  } catch (CArchiveException* e) {
    const bool bSchema = e->m_cause == CArchiveException::badSchema;
    // MFC throws its exceptions by pointer, and the catcher has to release them with Delete.
    e->Delete();
    // Another cause fails the test here, but the answer is still true because the load was broken
    // off.
    EXPECT_TRUE(bSchema);
    return true;
  }
  return false;
}

// Runs fn on a storing archive over a memory file and returns the bytes that came out.
template <class Fn>
std::vector<BYTE> Stored(Fn fn) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fn(ar);
    // The archive buffers its output, so it must be closed before the file's length is taken.
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  // Storing leaves the file position at the end, and reading from there would give nothing.
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

}  // namespace

TEST(BcdSettingsArchive, StoredFormByHand) {
  CBcdSettings s;
  s.m_nProtocol = 5;
  s.m_nLength = 7;
  s.m_nWidth = 1;
  s.m_nRatio = 2;
  s.m_nAlign = 3;
  s.m_nChar = 1;
  s.m_nCheckDigit = 1;
  s.m_nLengthAuto = 0;
  s.m_nStartStop = 4;
  s.m_nMargin = 0;
  s.m_nRemoveParenthesis = 1;
  s.m_nExtBarcode = 3;
  // The protocol value also carries the extension level in bits 12 to 15: 5 at level 2 is 0x2005.
  // Width index 1 is stored as its code 8, and start/stop 4 sits in the upper word as 0x40000. The
  // extension index 3 comes last.
  std::vector<BYTE> expected = Dwords({0x2005, 7, 8, 2, 3, 1, 1, 0, 0x40000, 0, 1, 3});
  EXPECT_EQ(expected, Stored([&](CArchive& ar) { s.Store(ar, 2, 2); }));
  // Level 1 marks the extension without storing its index.
  expected = Dwords({0x1005, 7, 8, 2, 3, 1, 1, 0, 0x40000, 0, 1});
  EXPECT_EQ(expected, Stored([&](CArchive& ar) { s.Store(ar, 2, 1); }));
  // With -1 there is no extension: even at level 2 the protocol stays unmarked and the twelfth
  // value is left out.
  s.m_nExtBarcode = -1;
  expected = Dwords({5, 7, 8, 2, 3, 1, 1, 0, 0x40000, 0, 1});
  EXPECT_EQ(expected, Stored([&](CArchive& ar) { s.Store(ar, 2, 2); }));
}

// Codes 6, 8, 12 and 16 become indexes 0 to 3, and an unknown code such as 10 or 0 reads as index
// 2. The start/stop value comes from the upper word, so 0x20000 reads as 2.
TEST(BcdSettingsArchive, WidthCodesReadAsIndexes) {
  const struct {
    DWORD dwStored;
    int nIndex;
  } cases[] = {{6, 0}, {8, 1}, {12, 2}, {16, 3}, {10, 2}, {0, 2}};
  for (const auto& c : cases) {
    CBcdSettings s;
    ASSERT_FALSE(LoadLinear(Dwords({3, 6, c.dwStored, 0, 1, 1, 0, 1, 0x20000, 1, 0}), s, 2, 1));
    EXPECT_EQ(c.nIndex, s.m_nWidth) << c.dwStored;
    EXPECT_EQ(3, s.m_nProtocol);
    EXPECT_EQ(2, s.m_nStartStop);
    EXPECT_EQ(-1, s.m_nExtBarcode);
  }
}

TEST(BcdSettingsArchive, ExtensionLevelsMustSuitTheLibrary) {
  // The mark 0x2000 says that an extension index follows, here 9. A reader at level 1 must throw
  // instead of taking the values without it.
  const std::vector<BYTE> level2 = Dwords({0x2005, 7, 12, 0, 1, 1, 0, 1, 0, 1, 1, 9});
  CBcdSettings s;
  ASSERT_FALSE(LoadLinear(level2, s, 2, 2));
  EXPECT_EQ(5, s.m_nProtocol);
  EXPECT_EQ(9, s.m_nExtBarcode);
  CBcdSettings s1;
  EXPECT_TRUE(LoadLinear(level2, s1, 2, 1));
  // After the refused load the block still says that it has no extension.
  EXPECT_EQ(-1, s1.m_nExtBarcode);

  const std::vector<BYTE> level1 = Dwords({0x1007, 7, 12, 0, 1, 1, 0, 1, 0, 1, 1});
  CBcdSettings s2;
  // The mismatch is refused in the other direction too: level 1 data does not load at level 2.
  EXPECT_TRUE(LoadLinear(level1, s2, 2, 2));
  EXPECT_EQ(-1, s2.m_nExtBarcode);
  CBcdSettings s3;
  ASSERT_FALSE(LoadLinear(level1, s3, 2, 1));
  EXPECT_EQ(7, s3.m_nProtocol);
  // Level 1 data carries no index, so a marked protocol reads as extension 0.
  EXPECT_EQ(0, s3.m_nExtBarcode);
}

TEST(BcdSettingsArchive, VersionZeroWidthRule) {
  // In version 0 the width index depends on the low word of the start/stop value as well. Width 1
  // gives index 0 when that word is 2 and index 2 when it is 0, with the same upper word 3 in both
  // cases. Width 7 falls back to index 2.
  const struct {
    DWORD dwWidth;
    DWORD dwStartStop;
    int nIndex;
  } cases[] = {{1, 0x30002, 0}, {1, 0x30000, 2}, {0, 0, 1}, {2, 2, 3}, {7, 0, 2}};
  for (const auto& c : cases) {
    CBcdSettings s;
    s.m_nExtBarcode = 4;  // untouched by the oldest form
    // Both start at 0 because the nine values of version 0 do not include them; the load must set
    // them to 1 itself.
    s.m_nMargin = 0;
    s.m_nRemoveParenthesis = 0;
    // Bits 12-15 are not looked at in version 0.
    ASSERT_FALSE(LoadLinear(Dwords({0x2001, 6, c.dwWidth, 0, 1, 1, 0, 1, c.dwStartStop}), s, 0, 1));
    EXPECT_EQ(c.nIndex, s.m_nWidth) << c.dwWidth << "/" << c.dwStartStop;
    EXPECT_EQ(1, s.m_nProtocol);
    EXPECT_EQ(4, s.m_nExtBarcode);
    EXPECT_EQ(1, s.m_nMargin);
    EXPECT_EQ(1, s.m_nRemoveParenthesis);
  }
}

TEST(BcdSettingsArchive, QrVersionsAndJointSpace) {
  CBcdQrSettings qr;
  qr.m_nJointSpace = 12;
  qr.m_nJointVert = 1;
  qr.m_strSeparateChar = "#";
  // Version 0: 7 ints, the string, 3 ints, then JointSpace / 4 capped at 2.
  std::vector<BYTE> bytes = Stored([&](CArchive& ar) { qr.Store(ar, 0); });
  std::vector<BYTE> expected = Dwords({1, 1, 4, (DWORD)-1, 4, 0, 17});
  // MFC writes a short string as one length byte followed by its characters, with no padding.
  expected.insert(expected.end(), {1, '#'});
  // The joint space 12 would give 12 / 4 = 3, which the cap lowers to 2.
  std::vector<BYTE> tail = Dwords({0, 16, 0, 2});
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(expected, bytes);

  CBcdQrSettings back;
  // These presets show what a version 0 load does with fields missing from the stream: the version
  // fields are reset to automatic, 1 and 0, while m_nJointVert keeps its value.
  back.m_nJointVert = 1;
  back.m_nVersionAuto = 0;
  back.m_nVersion = 9;
  back.m_nVersionByMouse = 1;
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  back.Load(ar, 0);
  // The stored 2 is multiplied by 4 again, so a space of 12 returns from version 0 as 8.
  EXPECT_EQ(8, back.m_nJointSpace);
  EXPECT_EQ(1, back.m_nJointVert);
  EXPECT_EQ(1, back.m_nVersionAuto);
  EXPECT_EQ(1, back.m_nVersion);
  EXPECT_EQ(0, back.m_nVersionByMouse);
  EXPECT_STREQ("#", back.m_strSeparateChar);

  // Version 2 keeps everything.
  qr.m_nVersionAuto = 0;
  qr.m_nVersion = 27;
  qr.m_nVersionByMouse = 1;
  bytes = Stored([&](CArchive& a) { qr.Store(a, 2); });
  CMemFile file2(bytes.data(), (UINT)bytes.size());
  CArchive ar2(&file2, CArchive::load);
  CBcdQrSettings full;
  full.Load(ar2, 2);
  EXPECT_EQ(12, full.m_nJointSpace);
  EXPECT_EQ(27, full.m_nVersion);
  EXPECT_EQ(0, full.m_nVersionAuto);
  EXPECT_EQ(1, full.m_nVersionByMouse);
}

TEST(BcdSettingsArchive, Pdf417AndDataMatrixForms) {
  // PDF417: 18 ints; a Truncate above 1 reads as 1.
  std::vector<BYTE> bytes = Dwords({5, 20, 3, 0, 0, 5, 8, 3, 0, 0, 0, 0, 0, 4, 9, 1, 1, 0});
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  CBcdPdf417Settings pdf;
  pdf.Load(ar);
  EXPECT_EQ(5, pdf.m_nCol);
  EXPECT_EQ(20, pdf.m_nRow);
  EXPECT_EQ(1, pdf.m_nTruncate);
  EXPECT_EQ(8, pdf.m_nWidth);
  EXPECT_EQ(4, pdf.m_nJointData);
  EXPECT_EQ(9, pdf.m_nJointSpace);
  pdf.m_nTruncate = 1;
  // The sizes are compared and not the bytes, since the third value was read as 1 and no longer
  // matches the 3 in the input.
  EXPECT_EQ(bytes.size(), Stored([&](CArchive& a) { pdf.Store(a); }).size());

  CBcdDataMatrixSettings dm;
  dm.m_nFnc = 1;
  dm.m_nMacro = 2;
  dm.m_nJointVert = 1;
  bytes = Stored([&](CArchive& a) { dm.Store(a); });
  std::vector<BYTE> expected = Dwords({0, 4, 0, 17});
  // This single byte is a string's length, so the values after it do not start on a four-byte
  // boundary.
  expected.push_back(0);
  std::vector<BYTE> tail = Dwords({0, 16, 0, 8, 1, 2, 1, 0});
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(expected, bytes);

  // A stream that ends early stops with the archive's exception.
  bytes.resize(bytes.size() - 6);
  CMemFile file2(bytes.data(), (UINT)bytes.size());
  CArchive ar2(&file2, CArchive::load);
  CBcdDataMatrixSettings cut;
  bool bThrown = false;
  try {
    cut.Load(ar2);
  } catch (CException* e) {
    bThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
}

TEST(BcdSettingsLength, CapsAndMarkedRanges) {
  // The caps are inclusive: 1 and the cap pass, while 0 and the cap plus one are refused.
  const struct {
    BOOL (*pfn)(int);
    int nCap;
  } caps[] = {{CBcdPdf417Settings::MaxDataLength, 5000},
              {CBcdQrSettings::MaxDataLength, 113424},
              {CBcdDataMatrixSettings::MaxDataLength, 49856}};
  for (const auto& c : caps) {
    EXPECT_FALSE(c.pfn(0));
    EXPECT_TRUE(c.pfn(1));
    EXPECT_TRUE(c.pfn(c.nCap));
    EXPECT_FALSE(c.pfn(c.nCap + 1));
  }
  CString out;
  EXPECT_TRUE(CBcdQrSettings::CheckMarkedLength(783, "", out, FALSE, FALSE)) << "no length check";
  EXPECT_FALSE(CBcdQrSettings::CheckMarkedLength(783, "", out, TRUE, FALSE));
  // "[>12<]" is one range of 2 characters: 6 - 4 markers.
  EXPECT_TRUE(CBcdQrSettings::CheckMarkedLength(783, "[>12<]", out, TRUE, FALSE));
  // The markers are left out of the count but stay in the text handed back.
  EXPECT_STREQ("[>12<]", out);
  // Only markers left: length 0.
  EXPECT_FALSE(CBcdQrSettings::CheckMarkedLength(783, "[><]", out, TRUE, FALSE));
  EXPECT_FALSE(CBcdPdf417Settings::CheckMarkedLength(782, "><", out, TRUE, TRUE));
  EXPECT_TRUE(CBcdPdf417Settings::CheckMarkedLength(782, ">1<", out, TRUE, TRUE));
  // 5002 characters less the two markers make 5000, exactly the PDF417 cap. The "y" added after
  // the closing marker makes it 5001, so text outside the marked range counts too.
  std::string big(5002, 'x');
  big[0] = '>';
  big[5001] = '<';
  EXPECT_TRUE(CBcdPdf417Settings::CheckMarkedLength(782, big.c_str(), out, TRUE, TRUE));
  big += "y";
  EXPECT_FALSE(CBcdPdf417Settings::CheckMarkedLength(782, big.c_str(), out, TRUE, TRUE));
}

// The numbers do not follow the protocols throughout: 783 gives 9316 and 785 gives 9317, but 784
// between them gives 9536. An unknown protocol gives -1, and its name is empty.
TEST(BcdProtocolNames, TableAndUnknown) {
  EXPECT_EQ(9301, GetBcdProtocolNameId(0));
  EXPECT_EQ(9313, GetBcdProtocolNameId(12));
  EXPECT_EQ(9314, GetBcdProtocolNameId(269));
  EXPECT_EQ(9315, GetBcdProtocolNameId(782));
  EXPECT_EQ(9316, GetBcdProtocolNameId(783));
  EXPECT_EQ(9536, GetBcdProtocolNameId(784));
  EXPECT_EQ(9317, GetBcdProtocolNameId(785));
  for (int n : {-1, 13, 18, 255, 268, 786}) EXPECT_EQ(-1, GetBcdProtocolNameId(n)) << n;
  EXPECT_TRUE(GetBcdProtocolName(18).IsEmpty());
}

// ---- Engine binding ----

namespace {

// A global, because the entry must be a plain function with no parameters; a test changes the
// reported version through it.
int g_nFakeVersion = 220;
int WINAPI FakeVersion() { return g_nFakeVersion; }
int WINAPI FakeCheckProtocol(int) { return 1; }
int WINAPI FakeLimit(int, int*, int*) { return 1; }
int WINAPI FakeCheckLength(int, int) { return 1; }
int WINAPI FakeCheckData(int, const char*, char*, int, int) { return 1; }
int WINAPI FakeControlParam(int, int*) { return 1; }
int WINAPI FakeGetBarcode(BcdRequest*) { return 1; }

// The initializers are positional, so their order must follow the fields of BCD_ENGINE_ENTRIES.
BCD_ENGINE_ENTRIES FullFakeEngine() {
  BCD_ENGINE_ENTRIES e = {FakeVersion,   FakeCheckProtocol, FakeLimit,     FakeCheckLength,
                          FakeCheckData, FakeControlParam,  FakeGetBarcode};
  return e;
}

}  // namespace

TEST(BcdEngineBinding, SevenEntriesAndVersion220) {
  g_nFakeVersion = 220;
  EXPECT_TRUE(IsBcdEngineUsable(FullFakeEngine()));
  g_nFakeVersion = 219;
  EXPECT_FALSE(IsBcdEngineUsable(FullFakeEngine()));
  // The accepted version is put back, so that in the loop below a missing entry is the sole reason
  // for a refusal.
  g_nFakeVersion = 220;
  typedef void (*Clear)(BCD_ENGINE_ENTRIES&);
  const Clear clears[] = {[](BCD_ENGINE_ENTRIES& e) { e.pfnGetVersion = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnCheckProtocol = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnGetProtocolLimit = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnCheckDataLength = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnCheckData = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnGetControlParam = nullptr; },
                          [](BCD_ENGINE_ENTRIES& e) { e.pfnGetBarcode = nullptr; }};
  for (size_t i = 0; i < sizeof(clears) / sizeof(clears[0]); ++i) {
    // Each round starts from a full set, so exactly one entry is null. For the first one, the
    // check has to notice the null before it asks for the version.
    BCD_ENGINE_ENTRIES e = FullFakeEngine();
    clears[i](e);
    EXPECT_FALSE(IsBcdEngineUsable(e)) << "entry " << i << " missing";
  }
}

TEST(BcdEngineBinding, RealEngineByNameAndItsCheckDigit) {
  HMODULE hModule = LoadLibraryA("Wxbcd.dll");
  ASSERT_NE(nullptr, hModule) << "Wxbcd.dll must lie beside the tests";
  BCD_ENGINE_ENTRIES e;
  LookupBcdEngine(hModule, &e);
  EXPECT_TRUE(IsBcdEngineUsable(e));
  // EAN-13 590123412345 has the check digit 7; with a 2-digit add-on the
  // check digit is the 13th character.
  const struct {
    int nProtocol;
    const char* pszData;
    char chCheck;
  } cases[] = {{4, "590123412345", '7'}, {11, "59012341234512", '7'}, {2, "03600029145", '2'}, {7, "AB", 0}};
  for (const auto& c : cases) {
    BcdRequest* pRequest = new BcdRequest;
    // The fields not set below must be zero when the engine sees the request.
    memset(pRequest, 0, sizeof(*pRequest));
    pRequest->protocol = (WORD)c.nProtocol;
    pRequest->narrowBar = 1;
    strcpy(pRequest->data, c.pszData);
    pRequest->dataLength = (WORD)strlen(c.pszData);
    // The engine fills in the request, and the check digit is then taken from it, so this call has
    // to come first. For 590123412345 the weights 1 and 3 sum to 83, and 7 completes it to 90.
    // Protocol 7 has no check digit here and gives 0.
    ASSERT_TRUE(e.pfnGetBarcode(pRequest)) << c.pszData;
    EXPECT_EQ(c.chCheck, GetBcdCheckDigit(c.nProtocol, *pRequest)) << c.pszData;
    delete pRequest;
  }
  // A request that never went through the engine must give 0, not a stray character.
  BcdRequest empty;
  memset(&empty, 0, sizeof(empty));
  EXPECT_EQ(0, GetBcdCheckDigit(4, empty));
  EXPECT_EQ(0, GetBcdCheckDigit(12, empty));
  // The pointers in e lead into the library, so it is freed after the last call through them.
  FreeLibrary(hModule);
}
