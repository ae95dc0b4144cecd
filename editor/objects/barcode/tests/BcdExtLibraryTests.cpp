// The extension library stand-ins bound as the editor binds them: levels,
// their framework page, text exchange, defaults and the data in a file.
#include <gtest/gtest.h>

#include <vector>

#include "editor/objects/barcode/BcdExtEngine.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Installed in SetUp so that no printer takes part in these tests; an object loaded while the
// check answers FALSE comes back as protocol 255, which would hide what the library did.
BOOL BcdExtAvailable() { return TRUE; }

// Appends a known DWORD behind the object, which lets the reader tell whether Serialize took
// exactly the bytes that were written.
std::vector<BYTE> StoreWithSentinel(CBcdObj& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar << (DWORD)0x5EA1ED;
    // Closing flushes the archive's buffer into the file; the length taken below would otherwise
    // be too short.
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

// -1 when read without an archive exception and the sentinel followed.
int LoadWithSentinel(std::vector<BYTE> bytes, CBcdObj& obj) {
  // The memory file works directly on the vector's buffer, so the by-value parameter must outlive
  // both the file and the archive.
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    obj.Serialize(ar);
    DWORD dw = 0;
    ar >> dw;
    // Archive causes are not negative, so -1 (sentinel found) and -2 (another value found) cannot
    // be mistaken for one.
    return dw == 0x5EA1ED ? -1 : -2;
  } catch (CArchiveException* e) {
    int n = e->m_cause;
    // MFC throws its exceptions by pointer, and the handler that swallows one has to delete it.
    e->Delete();
    return n;
  }
}

}  // namespace

// Runs each test with one panel of its own: panels already in the shared list are parked in
// m_saved and put back afterwards.
class BcdExtLibraryTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    m_pPanel = new CBcdPanel;
    m_pPanel->m_settings.m_nProtocol = 0;
    AddToPanelList(m_pPanel);
    SetBarcodeAvailableCheck(BcdExtAvailable);
  }
  void TearDown() override {
    SetBarcodeAvailableCheck(NULL);
    // Runs while the list holds the test's panel and not the parked ones, so it has to come before
    // they are returned.
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    EdProfileTest::TearDown();
  }
  // Windows hands out the same module for a DLL that is already loaded, so engines bound to one
  // name share that library's state. A failed load is reported here and answered with FALSE, which
  // the caller's ASSERT_TRUE turns into the end of the test.
  static BOOL BindLibrary(CBcdExtEngine& ext, const char* pszName) {
    HMODULE h = LoadLibraryA(pszName);
    EXPECT_NE(nullptr, h) << pszName << " must lie beside the tests";
    return h ? ext.Bind(h, TRUE) : FALSE;
  }
  CObList m_saved;
  CBcdPanel* m_pPanel = nullptr;
};

TEST_F(BcdExtLibraryTest, BothBuildsBindAtTheirLevels) {
  CBcdExtEngine one, two;
  ASSERT_TRUE(BindLibrary(one, "WxBcdExt1.dll"));
  ASSERT_TRUE(BindLibrary(two, "WxBcdExt2.dll"));
  EXPECT_EQ(1, one.GetLevel());
  EXPECT_EQ(2, two.GetLevel());
  CPropertyPage* pPage = two.GetInputPage();
  ASSERT_NE(nullptr, pPage);
  EXPECT_TRUE(pPage->IsKindOf(RUNTIME_CLASS(CPropertyPage))) << "a framework page from the library";
  EXPECT_STREQ("Code 39 Digits", two.GetProtocolName());
  EXPECT_EQ(0, two.GetBaseProtocol());
  GUID id;
  EXPECT_FALSE(one.GetCLSID(&id));
  EXPECT_TRUE(two.GetCLSID(&id));
}

TEST_F(BcdExtLibraryTest, DefaultsComeFromTheLibrary) {
  CBcdExtEngine ext;
  ASSERT_TRUE(BindLibrary(ext, "WxBcdExt2.dll"));
  // The values set below differ from the library's defaults (protocol 9 against 0, character flag
  // 0 against 1, width 3 against 1), so the checks prove that they were overwritten.
  CBcdSettings s;
  s.m_nProtocol = 9;
  s.m_nChar = 0;
  s.m_nWidth = 3;
  s.TakeExtensionDefaults(ext);
  EXPECT_EQ(0, s.m_nExtBarcode);
  EXPECT_EQ(0, s.m_nProtocol) << "the base protocol";
  EXPECT_EQ(48, s.m_nLength);
  EXPECT_EQ(1, s.m_nLengthAuto);
  EXPECT_EQ(1, s.m_nWidth);
  EXPECT_EQ(1, s.m_nCheckDigit);
  EXPECT_EQ(1, s.m_nChar);
  EXPECT_EQ(1, s.m_nAlign);
  EXPECT_EQ(1, s.m_nMargin);
  EXPECT_EQ(1, s.m_nRemoveParenthesis);
}

TEST_F(BcdExtLibraryTest, ObjectDataThroughTheLibraryAndTheFile) {
  CBcdObj obj;
  ASSERT_TRUE(BindLibrary(obj.m_ext, "WxBcdExt2.dll"));
  obj.m_settings.m_nExtBarcode = 0;
  obj.m_ext.SetLengthOptions(0, 12);
  // Takes the library's present state into the object's own copy; the library itself keeps just
  // the last state set by any binding.
  obj.m_ext.SaveToMemory();
  obj.m_data = "12a34";
  obj.m_rangeCount = 1;
  obj.m_ranges[0][0] = 0;
  obj.m_ranges[0][1] = 2;
  obj.m_ext.ExchangeText(&obj, 0);
  obj.m_ext.ExchangeText(&obj, 1);
  EXPECT_STREQ("1234", obj.m_data) << "the library keeps digits only";
  EXPECT_EQ(1, obj.m_rangeCount);
  // Dropping the letter shortens the text from five to four characters, yet the range end stays 2.
  EXPECT_EQ(2, obj.m_ranges[0][1]);

  // Another object's data in the library meanwhile.
  CBcdObj other;
  ASSERT_TRUE(BindLibrary(other.m_ext, "WxBcdExt2.dll"));
  other.m_ext.SetLengthOptions(1, 5);
  // The library now holds automatic length 1, while the file written next must carry the 0 from
  // obj's copy.
  other.m_ext.SaveToMemory();
  std::vector<BYTE> bytes = StoreWithSentinel(obj);

  CBcdObj back;
  ASSERT_TRUE(BindLibrary(back.m_ext, "WxBcdExt2.dll"));
  // Puts the 1 back into the library before reading, so a 0 found later can come only from the
  // file.
  other.m_ext.LoadFromMemory();
  ASSERT_EQ(-1, LoadWithSentinel(bytes, back));
  EXPECT_EQ(0, back.m_settings.m_nExtBarcode);
  EXPECT_STREQ("1234", back.m_data);
  other.m_ext.LoadFromMemory();
  EXPECT_EQ(1, other.m_ext.GetBcdLengthAuto());
  back.m_ext.LoadFromMemory();
  EXPECT_EQ(0, back.m_ext.GetBcdLengthAuto()) << "the object's own data";

  // A copy takes its data through the library.
  CBcdObj copy;
  ASSERT_TRUE(BindLibrary(copy.m_ext, "WxBcdExt2.dll"));
  copy.CopyBarcode(back);
  other.m_ext.LoadFromMemory();
  copy.m_ext.LoadFromMemory();
  EXPECT_EQ(0, copy.m_ext.GetBcdLengthAuto());

  // The level-2 file cannot be read with the level-1 build, and a level-1
  // file not with the level-2 build.
  CBcdObj reader1;
  ASSERT_TRUE(BindLibrary(reader1.m_ext, "WxBcdExt1.dll"));
  EXPECT_EQ(CArchiveException::badSchema, LoadWithSentinel(bytes, reader1));
  CBcdObj writer1;
  ASSERT_TRUE(BindLibrary(writer1.m_ext, "WxBcdExt1.dll"));
  writer1.m_settings.m_nExtBarcode = 0;
  writer1.m_data = "77";
  writer1.m_ext.SetLengthOptions(0, 2);
  writer1.m_ext.SaveToMemory();
  std::vector<BYTE> bytes1 = StoreWithSentinel(writer1);
  CBcdObj reader2;
  ASSERT_TRUE(BindLibrary(reader2.m_ext, "WxBcdExt2.dll"));
  EXPECT_EQ(CArchiveException::badSchema, LoadWithSentinel(bytes1, reader2));
  CBcdObj reader1b;
  ASSERT_TRUE(BindLibrary(reader1b.m_ext, "WxBcdExt1.dll"));
  reader1b.m_ext.SetBcdLengthAuto(1);
  ASSERT_EQ(-1, LoadWithSentinel(bytes1, reader1b));
  // Overwrites whatever loading left in the library; the 0 expected below must then come from
  // reader1b's own copy.
  reader1b.m_ext.SetBcdLengthAuto(1);
  reader1b.m_ext.LoadFromMemory();
  EXPECT_EQ(0, reader1b.m_ext.GetBcdLengthAuto());
  EXPECT_STREQ("77", reader1b.m_data);
}
