// Summary information: the stream of a new label byte for byte against a
// layout built by hand, the accessors, storage round trips, and agreement
// with the system's own property-set implementation in both directions.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "editor/document/SummaryInfo.h"
#include "platform/framework/include/afxole.h"
#include "editor/ui/tests/EdProfileFixture.h"

#include "editor/document/tests/PropTestBytes.h"

namespace {

using Bytes = PropBytes;

const BYTE kFmtSummary[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

// The size comes from Stat, and STATFLAG_NONAME spares the caller a name string it would have to
// free. The seek back to the start matters because a stream that was just written has its pointer
// at the end, where a read would return nothing. An empty stream gives an empty vector.
std::vector<BYTE> StreamBytes(IStream* pStream) {
  STATSTG st;
  memset(&st, 0, sizeof(st));
  pStream->Stat(&st, STATFLAG_NONAME);
  std::vector<BYTE> v((size_t)st.cbSize.QuadPart);
  LARGE_INTEGER li;
  li.QuadPart = 0;
  pStream->Seek(li, STREAM_SEEK_SET, NULL);
  ULONG cb = 0;
  if (!v.empty()) pStream->Read(v.data(), (ULONG)v.size(), &cb);
  return v;
}

// Builds a compound file in memory, so these tests leave nothing on disk. The storage keeps its
// own reference to the lock bytes, so dropping ours here makes the storage their owner; the memory
// goes when the caller releases the storage. Returns NULL on failure.
IStorage* NewStorage() {
  ILockBytes* pBytes = NULL;
  if (FAILED(::CreateILockBytesOnHGlobal(NULL, TRUE, &pBytes))) return NULL;
  IStorage* pStg = NULL;
  ::StgCreateDocfileOnILockBytes(pBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg);
  pBytes->Release();
  return pStg;
}

// Gives an empty vector when the stream cannot be opened. Streams in a storage must be opened for
// exclusive sharing, so whoever wrote this one must have released it first.
std::vector<BYTE> SummaryStreamOf(IStorage* pStg) {
  IStream* pStream = NULL;
  if (FAILED(pStg->OpenStream(CSummaryInfo::kStreamName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream)))
    return std::vector<BYTE>();
  std::vector<BYTE> v = StreamBytes(pStream);
  pStream->Release();
  return v;
}

// An editing period that started n seconds ago.
FILETIME SecondsAgo(int n) {
  FILETIME ft;
  ::CoFileTimeNow(&ft);
  // FILETIME counts 100-nanosecond units, so one second is 10,000,000. The two halves are joined
  // before subtracting so that a borrow from the low half reaches the high one.
  ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) - (ULONGLONG)n * 10000000ull;
  ft.dwLowDateTime = (DWORD)t;
  ft.dwHighDateTime = (DWORD)(t >> 32);
  return ft;
}

class SummaryInfoTest : public EdProfileTest {
 protected:
  // COM is started after the base fixture and, in TearDown, ended before it, so the two nest.
  void SetUp() override {
    EdProfileTest::SetUp();
    ::CoInitialize(NULL);
  }
  void TearDown() override {
    ::CoUninitialize();
    EdProfileTest::TearDown();
  }
};

// Adds no behaviour. The separate suite name lets a gtest filter pick these tests for a run under
// code page 932, which the test itself asserts.
class Cp932SummaryInfo : public SummaryInfoTest {};

}  // namespace

TEST_F(SummaryInfoTest, NewLabelStreamMatchesHandBuiltLayout) {
  // Must be set before the summary is written: the layout below expects this name as the value of
  // id 4, the author.
  PutString(HKEY_CURRENT_USER, UserKey("Settings"), "UserName", "Pat");
  CSummaryInfo info;
  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  ASSERT_TRUE(info.WriteToStorage(pStg));
  std::vector<BYTE> got = SummaryStreamOf(pStg);
  pStg->Release();

  // The values, in table order, with their sizes.
  const DWORD ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14, 15, 16, 18, 0x80000002, 0};
  std::vector<Bytes> values(19);
  // Each value starts with a 4-byte type. Here type 2 (VT_I2), the 2-byte code page and 2 bytes of
  // padding make 8 bytes.
  values[0].u32(2).u16((WORD)::GetACP()).zeros(2);
  const char* texts[] = {"", "", "Pat", "", "", "", "", "0"};
  // Texts 0 to 7 go to ids 2 to 9, so "Pat" lands on id 4 and the revision number "0" on id 9.
  for (int i = 0; i < 8; ++i) values[1 + i].lpstr(texts[i]);
  // Four unset times (type 64, VT_FILETIME) for ids 10, 11, 13 and 12, in that order. The table is
  // not sorted by id, and the comparison depends on it.
  for (int i = 9; i < 13; ++i) values[i].u32(64).zeros(8);
  for (int i = 13; i < 16; ++i) values[i].u32(3).u32(0);
  values[16].lpstr("");
  values[17].u32(3).u32(0);
  values[18].u32(1).u32(0).u32(1).zeros(1);  // dictionary: the section name only

  Bytes section;
  // Offsets count from the start of the section. Its size and count take 8 bytes and the 19
  // id/offset pairs take 152, so the first value is at 160 and, after the 8-byte code page value,
  // the second at 168.
  DWORD offset = 8 + 19 * 8;
  Bytes table;
  for (int i = 0; i < 19; ++i) {
    table.u32(ids[i]).u32(offset);
    offset += (DWORD)values[i].v.size();
  }
  // After the loop the running offset has passed the last value, so it equals the section's total
  // size, which is the first field.
  section.u32(offset).u32(19).raw(table.v.data(), table.v.size());
  for (auto& b : values) section.raw(b.v.data(), b.v.size());

  Bytes expected;
  // Byte-order mark, format version 0, then the system version with platform 2 (Win32) in the high
  // word, the class id and a section count of 1.
  expected.u16(0xFFFE).u16(0).u32(LOWORD(::GetVersion()) + 0x20000).raw(kFmtSummary, 16).u32(1);
  // The header is 28 bytes, and this id with its offset adds 20, so the section begins at byte 48.
  expected.raw(kFmtSummary, 16).u32(48);
  expected.raw(section.v.data(), section.v.size());
  ASSERT_EQ(expected.v.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(expected.v[i], got[i]) << "byte " << i;
}

TEST_F(SummaryInfoTest, TitleOfFiveCharactersIsCountedAndPadded) {
  CSummaryInfo info;
  ASSERT_TRUE(info.SetTitle("Hello"));
  IStream* pStream = NULL;
  ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(NULL, TRUE, &pStream));
  ASSERT_TRUE(info.GetSummarySection()->GetProperty(PID_SUMM_TITLE)->WriteToStream(pStream));
  std::vector<BYTE> got = StreamBytes(pStream);
  pStream->Release();
  // Type 30 is VT_LPSTR. The count of 6 includes the terminating null but not the two padding
  // bytes that bring the text to a multiple of four.
  const BYTE kExpected[] = {30, 0, 0, 0, 6, 0, 0, 0, 'H', 'e', 'l', 'l', 'o', 0, 0, 0};
  ASSERT_EQ(sizeof(kExpected), got.size());
  EXPECT_EQ(0, memcmp(kExpected, got.data(), got.size()));
  EXPECT_EQ("Hello", std::string(info.GetTitle()));
}

TEST_F(SummaryInfoTest, RevisionNumberIncrements) {
  // Empty or non-numeric text counts as zero, so it becomes "1". The number is 32-bit unsigned, so
  // the largest value wraps to "0".
  struct {
    const char* pszBefore;
    const char* pszAfter;
  } cases[] = {{"9", "10"}, {"", "1"}, {"abc", "1"}, {"41", "42"}, {"4294967295", "0"}};
  for (const auto& c : cases) {
    CSummaryInfo info;
    // Set directly in the section so that text which is not a number can be stored too.
    info.GetSummarySection()->Set(PID_SUMM_REVNUMBER, c.pszBefore, VT_LPSTR);
    ASSERT_TRUE(info.IncrRevNum());
    EXPECT_EQ(c.pszAfter, std::string(info.GetRevNum())) << c.pszBefore;
  }
  CSummaryInfo fresh;
  EXPECT_EQ("0", std::string(fresh.GetRevNum()));
}

TEST_F(SummaryInfoTest, EditTimeCountsWholeMinutes) {
  CSummaryInfo info;
  info.m_ftEditStart = SecondsAgo(59);
  EXPECT_EQ("0 minutes", std::string(info.GetEditTime()));
  info.m_ftEditStart = SecondsAgo(61);
  EXPECT_EQ("1 minutes", std::string(info.GetEditTime()));

  // Adding the period keeps it; a new period adds to it.
  info.m_ftEditStart = SecondsAgo(150);
  // The 150 seconds are now in the stored total. The period must be restarted next, or the same
  // seconds would be counted again on top of it.
  ASSERT_TRUE(info.AddCountToEditTime());
  info.StartEditTimeCount();
  EXPECT_EQ("2 minutes", std::string(info.GetEditTime()));
  // 150 + 40 = 190 seconds shows as 3 minutes. Had the stored total been cut to whole minutes, 120
  // + 40 would show only 2.
  info.m_ftEditStart = SecondsAgo(40);
  EXPECT_EQ("3 minutes", std::string(info.GetEditTime()));
}

TEST_F(SummaryInfoTest, DatesAreEmptyUntilRecorded) {
  CSummaryInfo info;
  EXPECT_EQ("", std::string(info.GetLastPrintDate()));
  EXPECT_EQ("", std::string(info.GetCreateDate()));
  EXPECT_EQ("", std::string(info.GetLastSaveDate()));
  EXPECT_EQ("0", std::string(info.GetNumPages()));

  ASSERT_TRUE(info.RecordSaveDate());
  DWORD cb = 0;
  // The raw value is the 8-byte FILETIME alone, without its type.
  const void* pv = info.GetSummarySection()->Get(PID_SUMM_LASTSAVED, &cb);
  ASSERT_EQ(8u, cb);
  FILETIME ft;
  memcpy(&ft, pv, 8);
  // The expected text is formatted here with the user's locale, so the test holds under any
  // regional date format.
  EXPECT_EQ(std::string(COleDateTime(ft).Format(0, LANG_USER_DEFAULT)), std::string(info.GetLastSaveDate()));
  EXPECT_NE("", std::string(info.GetLastSaveDate()));
  EXPECT_EQ("", std::string(info.GetLastPrintDate()));

  // Counts print unsigned; a missing one is empty.
  info.SetNumPages(3);
  info.SetExtraCount(0xFFFFFFFF);
  EXPECT_EQ("3", std::string(info.GetNumPages()));
  EXPECT_EQ("4294967295", std::string(info.GetExtraCount()));
  CProperty* pWords = info.GetSummarySection()->GetProperty(PID_SUMM_WORDCOUNT);
  // Emptying the property differs from storing zero: a zero count prints "0", an empty one prints
  // nothing.
  pWords->Set(PID_SUMM_WORDCOUNT, NULL, VT_EMPTY);
  EXPECT_EQ("", std::string(info.GetNumWords()));
}

TEST_F(SummaryInfoTest, StorageRoundTripKeepsEveryValueAndBytes) {
  CSummaryInfo info;
  info.SetTitle("Shelf label");
  info.SetSubject("Pantry");
  info.SetAuthor("Kim");
  info.SetKeywords("jam, jars");
  info.SetComments("two lines\r\nof comment");
  info.SetTemplate("Jar.lbl");
  info.SetLastAuthor("Lee");
  info.SetAppName("Wexly");
  info.IncrRevNum();
  info.RecordCreateDate();
  info.SetNumPages(2);
  info.SetNumChars(120);

  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  ASSERT_TRUE(info.WriteToStorage(pStg));
  // Taken before anything reads the storage, to compare with the rewritten stream at the end.
  std::vector<BYTE> first = SummaryStreamOf(pStg);

  CSummaryInfo back;
  ASSERT_TRUE(back.ReadFromStorage(pStg));
  EXPECT_EQ("Shelf label", std::string(back.GetTitle()));
  EXPECT_EQ("Pantry", std::string(back.GetSubject()));
  EXPECT_EQ("Kim", std::string(back.GetAuthor()));
  EXPECT_EQ("jam, jars", std::string(back.GetKeywords()));
  EXPECT_EQ("two lines\r\nof comment", std::string(back.GetComments()));
  EXPECT_EQ("Jar.lbl", std::string(back.GetTemplate()));
  EXPECT_EQ("Lee", std::string(back.GetLastAuthor()));
  EXPECT_EQ("Wexly", std::string(back.GetAppName()));
  EXPECT_EQ("1", std::string(back.GetRevNum()));
  EXPECT_EQ(std::string(info.GetCreateDate()), std::string(back.GetCreateDate()));
  EXPECT_EQ("2", std::string(back.GetNumPages()));
  EXPECT_EQ("120", std::string(back.GetNumChars()));
  // The same 19 properties as a new label has: reading into a summary that already holds its
  // defaults must not add duplicates.
  EXPECT_EQ(19, back.GetSummarySection()->GetCount());

  // Writing what was read gives the same stream.
  IStorage* pStg2 = NewStorage();
  ASSERT_TRUE(back.WriteToStorage(pStg2));
  EXPECT_EQ(first, SummaryStreamOf(pStg2));
  pStg2->Release();
  pStg->Release();
}

TEST_F(SummaryInfoTest, MissingStreamOrStorageLeavesSummaryUnchanged) {
  CSummaryInfo info;
  info.SetTitle("Kept");
  EXPECT_FALSE(info.ReadFromStorage(NULL));
  EXPECT_FALSE(info.WriteToStorage(NULL));
  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  // This storage is valid but has no summary stream, so reading fails and the title set earlier
  // must survive.
  EXPECT_FALSE(info.ReadFromStorage(pStg));
  EXPECT_EQ("Kept", std::string(info.GetTitle()));
  pStg->Release();
}

TEST_F(SummaryInfoTest, SystemPropertyStorageReadsWhatWeWrite) {
  CSummaryInfo info;
  info.SetTitle("Shelf label");
  info.SetAuthor("Kim");
  info.IncrRevNum();
  info.IncrRevNum();
  info.SetNumPages(4);
  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  ASSERT_TRUE(info.WriteToStorage(pStg));

  COlePropertySet set;
  ASSERT_TRUE(set.Open(pStg, FMTID_SummaryInformation, TRUE));
  CString s;
  ASSERT_TRUE(set.GetString(PIDSI_TITLE, s));
  EXPECT_EQ("Shelf label", std::string(s));
  ASSERT_TRUE(set.GetString(PIDSI_AUTHOR, s));
  EXPECT_EQ("Kim", std::string(s));
  ASSERT_TRUE(set.GetString(PIDSI_REVNUMBER, s));
  EXPECT_EQ("2", std::string(s));
  LONG n = 0;
  ASSERT_TRUE(set.GetLong(PIDSI_PAGECOUNT, n));
  EXPECT_EQ(4, n);
  set.Close(FALSE);
  pStg->Release();
}

TEST_F(SummaryInfoTest, WeReadWhatSystemPropertyStorageWrites) {
  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  {
    // The set is closed, and its scope ended, before the summary opens the same storage.
    COlePropertySet set;
    ASSERT_TRUE(set.Create(pStg, FMTID_SummaryInformation));
    // With its null this text is 15 bytes, not a multiple of four, so the reader has to cope with
    // padding between values.
    ASSERT_TRUE(set.SetString(PIDSI_TITLE, "From elsewhere"));
    ASSERT_TRUE(set.SetString(PIDSI_SUBJECT, "Odd lengths"));
    ASSERT_TRUE(set.SetString(PIDSI_REVNUMBER, "17"));
    ASSERT_TRUE(set.SetLong(PIDSI_PAGECOUNT, 5));
    ASSERT_TRUE(set.Close(TRUE));
  }
  CSummaryInfo info;
  ASSERT_TRUE(info.ReadFromStorage(pStg));
  EXPECT_EQ("From elsewhere", std::string(info.GetTitle()));
  EXPECT_EQ("Odd lengths", std::string(info.GetSubject()));
  EXPECT_EQ("5", std::string(info.GetNumPages()));
  ASSERT_TRUE(info.IncrRevNum());
  EXPECT_EQ("18", std::string(info.GetRevNum()));
  EXPECT_EQ("", std::string(info.GetAuthor()));  // not in that set
  pStg->Release();
}

// Writes a small compound file with a summary beside the test program, for
// the outside reader run after this executable.
TEST_F(SummaryInfoTest, WritesFileForOutsideReader) {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  ASSERT_GT(n, 0u);
  char* pSlash = strrchr(szPath, '\\');
  ASSERT_NE(nullptr, pSlash);
  // Overwrites only the program's file name and keeps the folder: C:\out\tests.exe becomes
  // C:\out\prop_summary_check.lbl.
  strcpy(pSlash + 1, "prop_summary_check.lbl");
  WCHAR wszPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, szPath, -1, wszPath, MAX_PATH);
  IStorage* pStg = NULL;
  // STGM_CREATE replaces a file left by an earlier run. The storage is not transacted, so no
  // Commit is needed.
  ASSERT_EQ(S_OK, ::StgCreateDocfile(wszPath, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg));
  CSummaryInfo info;
  info.SetTitle("Outside check");
  info.SetAuthor("Robin Example");
  info.SetLastAuthor("Sam");
  info.IncrRevNum();
  info.IncrRevNum();
  info.IncrRevNum();
  info.SetNumPages(7);
  info.SetAppName("Wexly Label Editor");
  // EXPECT rather than ASSERT, so that a failed write still reaches the Release that closes the
  // file.
  EXPECT_TRUE(info.WriteToStorage(pStg));
  pStg->Release();
}

// Under code page 932 the code page property says so and double-byte texts
// reach the system's reader intact.
TEST_F(Cp932SummaryInfo, CodePageAndDoubleByteTitle) {
  ASSERT_EQ(932u, ::GetACP());
  CSummaryInfo info;
  const char kTitle[] = "\x83\x89\x83\x78\x83\x8B\x5C";  // katakana "label" and a trail-byte 0x5C
  info.SetTitle(kTitle);
  CProperty* pCodePage = info.GetSummarySection()->GetProperty(PID_SUMM_CODEPAGE);
  ASSERT_NE(nullptr, pCodePage);
  EXPECT_EQ((DWORD)VT_I2, pCodePage->GetType());
  EXPECT_EQ(932, *(SHORT*)pCodePage->Get());

  IStorage* pStg = NewStorage();
  ASSERT_NE(nullptr, pStg);
  ASSERT_TRUE(info.WriteToStorage(pStg));
  COlePropertySet set;
  ASSERT_TRUE(set.Open(pStg, FMTID_SummaryInformation, TRUE));
  PROPVARIANT var;
  // Read as a raw PROPVARIANT to check both the stored type and the exact bytes. The variant owns
  // its string, so it is cleared only after the comparison.
  ASSERT_TRUE(set.GetValue(PIDSI_TITLE, var));
  ASSERT_EQ(VT_LPSTR, var.vt);
  EXPECT_STREQ(kTitle, var.pszVal);
  ::PropVariantClear(&var);
  // Closed before the summary reads the stream, which cannot be open twice under exclusive
  // sharing.
  set.Close(FALSE);

  CSummaryInfo back;
  ASSERT_TRUE(back.ReadFromStorage(pStg));
  EXPECT_EQ(kTitle, std::string(back.GetTitle()));
  pStg->Release();
}
