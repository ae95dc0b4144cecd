// Printer-data files and the converter binding through the real Xlat.dll and
// Xlat5030.dll beside the test program.
#include <gtest/gtest.h>

#include <string>

#include "library/data/ContentsDB.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/LibPathUtil.h"
#include "library/data/tests/LibTestFixture.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/Pd3File.h"
#include "library/transfer/ProfileFile.h"
#include "library/transfer/TransferKinds.h"

namespace {

std::string Header(BYTE version = '3') {
  std::string h(64, '\0');
  h[0] = (char)0x90;
  h[1] = (char)0x40;
  h[4] = (char)version;
  h[5] = 0x11;
  for (int i = 48; i < 64; ++i) h[i] = (char)(0xA0 + i);
  return h;
}

WORD Le16(const std::string& s, int at) { return (WORD)((BYTE)s[at] | ((BYTE)s[at + 1] << 8)); }

class Pd3FileTest : public LibTest {};

TEST_F(Pd3FileTest, FinishesTheHeader) {
  const std::string pd3 = Work() + "\\out.pd3", src = Work() + "\\Address book 2006.paf";
  WriteFile(src, "x");
  WriteFile(pd3, Header() + std::string(300, '\xFF'));
  // File times come from the file system's coarse clock, which may lag the
  // precise system time read here by a clock tick or more on a loaded
  // machine: the stored time may lie up to a second before it.
  FILETIME before;
  ::GetSystemTimeAsFileTime(&before);
  ULARGE_INTEGER earliest;
  earliest.LowPart = before.dwLowDateTime;
  earliest.HighPart = before.dwHighDateTime;
  earliest.QuadPart -= 10000000ull;
  before.dwLowDateTime = earliest.LowPart;
  before.dwHighDateTime = earliest.HighPart;
  {
    CPd3File file(pd3.c_str(), CFile::modeReadWrite);
    ASSERT_TRUE(file.FinishHeader(src.c_str()));
  }
  const std::string h = ReadFile(pd3);
  ASSERT_EQ(364u, h.size());
  EXPECT_EQ(std::string("\xD4\x2A"), h.substr(14, 2));
  EXPECT_EQ(std::string("\x2C\x01\x00\x00", 4), h.substr(16, 4));
  EXPECT_EQ(std::string("Address book 20\0", 16), h.substr(32, 16));
  EXPECT_EQ(Header().substr(48), h.substr(48, 16));  // bytes 48-63 kept
  EXPECT_EQ('3', h[4]);
  EXPECT_EQ(0x11, h[5]);
  // The stored time is the file's own last-write time after the header's
  // first write (the second write may move the file's time on).
  WIN32_FILE_ATTRIBUTE_DATA info;
  ASSERT_TRUE(::GetFileAttributesExA(pd3.c_str(), GetFileExInfoStandard, &info));
  FILETIME stored;
  memcpy(&stored, h.data() + 20, 8);
  EXPECT_LE(::CompareFileTime(&before, &stored), 0);
  EXPECT_LE(::CompareFileTime(&stored, &info.ftLastWriteTime), 0);

  CPd3File check(pd3.c_str(), CFile::modeRead | CFile::shareDenyNone);
  WORD sum = 0;
  EXPECT_TRUE(check.VerifySum(&sum));
  EXPECT_EQ(0x2AD4, sum);
}

TEST_F(Pd3FileTest, SumsShortAndDamagedFiles) {
  const std::string one = Work() + "\\one.pd3", bare = Work() + "\\bare.pd3", tiny = Work() + "\\tiny.pd3";
  WriteFile(one, Header() + "\xFF");
  {
    CPd3File file(one.c_str(), CFile::modeReadWrite);
    ASSERT_TRUE(file.FinishHeader(""));
    EXPECT_EQ(0x00FFu, file.Header().wSum);
    EXPECT_EQ(1u, file.GetPayloadLength());
    EXPECT_STREQ("", file.GetTitle());
  }
  WriteFile(bare, Header());
  CPd3File b(bare.c_str(), CFile::modeRead | CFile::shareDenyNone);
  WORD sum = 77;
  EXPECT_FALSE(b.VerifySum(&sum));  // exactly 64 bytes
  WriteFile(tiny, "\x90\x40\x30\x50");
  CPd3File t(tiny.c_str(), CFile::modeRead | CFile::shareDenyNone);
  EXPECT_EQ(0x5030, t.GetModelCode());
  EXPECT_FALSE(t.VerifySum(&sum));
  // A wrong sum is reported.
  std::string bad = ReadFile(one);
  bad[64] = 0x01;
  WriteFile(one, bad);
  {
    CPd3File w(one.c_str(), CFile::modeRead);
    EXPECT_FALSE(w.VerifySum(&sum));
    EXPECT_EQ(1, sum);
  }
  // Title and key rewritten before a transfer.
  ASSERT_TRUE(RewritePd3TitleAndKey(one.c_str(), "A very long new title", 42));
  CPd3File r(one.c_str(), CFile::modeRead);
  EXPECT_STREQ("A very long new", r.GetTitle());
  EXPECT_EQ(42, r.GetKeyNumber());
  EXPECT_EQ(0x5030, ReadPd3ModelCode(tiny.c_str()));
  EXPECT_EQ(0, ReadPd3ModelCode((Work() + "\\none.pd3").c_str()));
}

// A header whose 16 title bytes have no closing 0 (the reserved bytes after
// it are not 0 either) still gives at most 15 characters.
TEST_F(Pd3FileTest, UnterminatedTitleGivesFifteenCharacters) {
  const std::string path = Work() + "\\untermed.pd3";
  std::string h = Header();
  for (int i = 32; i < 48; ++i) h[i] = (char)('A' + (i - 32));
  WriteFile(path, h + "\x01");
  CPd3File file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
  EXPECT_STREQ("ABCDEFGHIJKLMNO", file.GetTitle());
}

// Code page 932: a lead byte at the 15th position is dropped with its
// half character; a trail byte there that looks like a lead byte is kept.
TEST(Cp932Pd3, TitleNeverEndsInHalfACharacter) {
  ASSERT_EQ(932u, ::GetACP());
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  const std::string pd3 = std::string(dir) + "cp932.pd3";
  {
    CPd3File file(pd3.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.SetTitle("ABCDEFGHIJKLMN\x82\xA0Z");  // 14 bytes, then a double-byte character
    EXPECT_EQ(std::string("ABCDEFGHIJKLMN"), std::string(file.Header().szTitle));
    file.SetTitle("ABCDEFGHIJKLM\x95\x95Z");  // the pair ends at the 15th byte
    EXPECT_EQ(std::string("ABCDEFGHIJKLM\x95\x95"), std::string(file.Header().szTitle));
  }
  ::DeleteFileA(pd3.c_str());
}

class ConverterTest : public LibTest {
 protected:
  void TearDown() override {
    FreeConverter();
    SetPrinterStatusLanguage(0);
    LibTest::TearDown();
  }
  // An 8 x 8 one-bit bitmap with a diagonal.
  std::string OneBitBmp() {
    std::string b;
    auto le32 = [&](DWORD v) { b.append((const char*)&v, 4); };
    auto le16 = [&](WORD v) { b.append((const char*)&v, 2); };
    b += "BM";
    le32(14 + 40 + 8 + 32);
    le32(0);
    le32(14 + 40 + 8);
    le32(40);
    le32(8);
    le32(8);
    le16(1);
    le16(1);
    le32(0);
    le32(32);
    le32(2835);
    le32(2835);
    le32(2);
    le32(0);
    le32(0x00FFFFFF);
    le32(0);
    for (int y = 0; y < 8; ++y) {
      b += (char)(0x80 >> y);
      b.append(3, '\0');
    }
    return b;
  }
};

TEST_F(ConverterTest, ConvertsThroughXlatAndCompletesTheHeader) {
  EXPECT_FALSE(InitConverter(0));
  ASSERT_TRUE(InitConverter(0x5030));
  EXPECT_EQ(0x5030, GetConverterPrinterId());
  // No converter module (the dispatcher's own stand-ins are BEEF and DEAD):
  // the id stays.
  EXPECT_FALSE(InitConverter(0x1234));
  EXPECT_EQ(0x5030, GetConverterPrinterId());
  ASSERT_TRUE(InitConverter(0x5030));
  EXPECT_EQ(99, GetKeyCount(0x5030));
  EXPECT_EQ(10, GetKeyCount(PD3_KIND_MSGLIST));
  EXPECT_TRUE(CanAssignKey(PD3_KIND_TEMPLATE));
  EXPECT_FALSE(CanAssignKey(PD3_KIND_CSV));
  EXPECT_STREQ("7", GetKeyName(7, PD3_KIND_BITMAP));
  EXPECT_STREQ("-", GetKeyName(7, PD3_KIND_CSV));
  EXPECT_TRUE(IsSourceKindSupported(PD3_KIND_BITMAP));
  EXPECT_EQ(10, QueryConverterLimit(2));
  EXPECT_TRUE(QueryConverterFeature(1));

  const std::string bmp = Work() + "\\Diagonal picture.BMP", out = Work() + "\\~Diagonal.pd3";
  WriteFile(bmp, OneBitBmp());
  ASSERT_TRUE(ConvertFile(bmp.c_str(), out.c_str(), 12));
  const std::string h = ReadFile(out);
  ASSERT_GT(h.size(), 64u);
  EXPECT_EQ(0x5030, Le16(h, 2));
  EXPECT_EQ(PD3_KIND_BITMAP, Le16(h, 6));
  EXPECT_EQ(12, Le16(h, 12));
  EXPECT_EQ(std::string("Diagonal pictur\0", 16), h.substr(32, 16));
  {
    CPd3File check(out.c_str(), CFile::modeRead);
    EXPECT_TRUE(check.VerifySum(NULL));
    EXPECT_EQ(h.size() - 64, check.GetPayloadLength());
  }
  EXPECT_EQ(PD3_KIND_BITMAP, GetSourceKind(out.c_str()));

  // Unknown extensions convert nothing.
  WriteFile(Work() + "\\x.txt", "text");
  EXPECT_FALSE(ConvertFile((Work() + "\\x.txt").c_str(), (Work() + "\\x.pd3").c_str(), 1));
  EXPECT_FALSE(FileExists((Work() + "\\x.pd3").c_str()));
}

TEST_F(ConverterTest, ErrorMessagesNameTheFile) {
  ASSERT_TRUE(InitConverter(0x5030));
  const std::string missing = Work() + "\\missing.bmp";
  EXPECT_FALSE(ConvertFile(missing.c_str(), (Work() + "\\~~Label.pd3").c_str(), 1));
  EXPECT_EQ(2, GetConverterLastError());
  ShowConvertError((Work() + "\\~~Label.pd3").c_str());
  // A template profile offered as a message list: made for another printer.
  WriteFile(Work() + "\\t.pmt", "[");
  EXPECT_FALSE(ConvertFile((Work() + "\\t.pmt").c_str(), (Work() + "\\~~Label.pd3").c_str(), 1));
  EXPECT_EQ(11, GetConverterLastError());
  ShowConvertError((Work() + "\\~~Label.pd3").c_str());
  ASSERT_EQ(2u, m_texts.size());
  CString generic, other;
  generic.LoadString(1912);
  other.LoadString(1920);
  EXPECT_EQ(std::string(generic) + "\n<Label>", m_texts[0]);
  EXPECT_EQ(std::string(other) + "\n<Label>", m_texts[1]);
}

TEST_F(ConverterTest, LanguageFromStatusOrProgram) {
  SetPrinterStatusLanguage('2');
  EXPECT_EQ('2', ChooseDataLanguage());
  SetPrinterStatusLanguage('?');
  EXPECT_EQ('?', ChooseDataLanguage());
  SetPrinterStatusLanguage(0x40);  // outside '0'..'?': the program's own language
  EXPECT_EQ('0', ChooseDataLanguage());
}

TEST_F(ConverterTest, ScopeFreesAndSourceKinds) {
  {
    CConverterDll dll;
    EXPECT_TRUE(dll.IsLoaded());
    EXPECT_TRUE(IsConverterLoaded());
  }
  EXPECT_FALSE(IsConverterLoaded());
  EXPECT_EQ(-1, GetConverterLastError());  // nothing is called without a module
  EXPECT_EQ(0, QueryConverterLimit(2));
  const struct {
    const char* path;
    WORD kind;
  } kinds[] = {{"a.lbl", 0x0100}, {"a.PAF", 0x0100}, {"a.csv", 0x0200}, {"a.Bmp", 0x0800},
               {"a.pmt", 0x0900}, {"a.txt", 0},      {"noext", 0},      {"x.pd3", 0}};
  for (const auto& k : kinds) EXPECT_EQ(k.kind, GetSourceKind(k.path)) << k.path;
}

TEST_F(ConverterTest, NewMessageListTakesTheConvertersMaxima) {
  const std::string path = Work() + "\\~NewMsg.pmt";
  WriteFile(path, "[Old]\r\nx=1\r\n");
  ASSERT_TRUE(CreateNewMessageList(path.c_str(), "Printer A", 0x5030));
  CMsgListFile file(path.c_str());
  EXPECT_EQ(10, file.ReadMessageInt("MaxUserMsgNum"));
  EXPECT_EQ(15, file.ReadMessageInt("MaxDispMsgLen"));
  EXPECT_EQ(64, file.ReadMessageInt("MaxPrintMsgLen"));
  CString v;
  EXPECT_FALSE(file.ReadStringOrEmpty("Old", "x", v));  // the old file was replaced
  EXPECT_TRUE(file.ReadStringOrEmpty("MsgData10", "Selected", v));
  EXPECT_FALSE(IsConverterLoaded());
}

// The index copies a CSV item into a printer folder with the converter's
// answers: no key for CSV files, 15 bytes of title.
TEST_F(ConverterTest, IndexUsesTheConvertersAnswers) {
  InstallContentsConverterServices();
  ASSERT_TRUE(InitConverter(0x5030));
  CFakeFolders folders;
  folders.Add("Library", 1, 1);
  folders.Add("Printer\\Config", 200, 7, 0x5030);
  CContentsDB db;
  db.SetFolders(&folders);
  ASSERT_TRUE(db.OpenIndex(Work().c_str()));
  ASSERT_TRUE(db.CreateContentsTransferTable());
  ASSERT_TRUE(db.SelectTable("ContentsLibrary", FALSE));
  const char* names[] = {"Data.csv", "Tpl.lbl"};
  for (const char* n : names) {
    ASSERT_TRUE(db.AddNew());
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 1;
    db.SetFieldValue(CONTENTS_COL_FOLDERID, v);
    v.vt = VT_BSTR;
    v.bstrVal = (CString("C:\\x\\") + n).AllocSysString();
    db.SetFieldValue(CONTENTS_COL_FILEPATH, v);
    ::VariantClear(&v);
    v.vt = VT_BSTR;
    v.bstrVal = CString(n).AllocSysString();
    db.SetFieldValue(CONTENTS_COL_VFILENAME, v);
    ::VariantClear(&v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_FALSE;
    db.SetFieldValue(CONTENTS_COL_PRINTED, v);
    ASSERT_TRUE(db.Update());
  }
  VARIANT title;
  title.vt = VT_BSTR;
  title.bstrVal = CString("12345678901234567890").AllocSysString();
  for (const char* n : names) {
    ASSERT_TRUE(db.SelectFolderContents("Library"));
    ASSERT_TRUE(db.FindByShownName(n));
    ASSERT_TRUE(db.CopyCurrentRowToFolder("Printer\\Config", n, title));
  }
  ::VariantClear(&title);
  ASSERT_TRUE(db.SelectFolderContents("Printer\\Config"));
  ASSERT_TRUE(db.FindByShownName("Data.csv"));
  EXPECT_STREQ("123456789012345", db.GetFieldString(CONTENTS_COL_TITLE));
  VARIANT key;
  ::VariantInit(&key);
  ASSERT_TRUE(db.GetFieldValue(CONTENTS_COL_TRANSATR, &key));
  EXPECT_EQ(0, key.lVal);
  ASSERT_TRUE(db.FindByShownName("Tpl.lbl"));
  EXPECT_STREQ("1234567890", db.GetFieldString(CONTENTS_COL_TITLE));
  ASSERT_TRUE(db.GetFieldValue(CONTENTS_COL_TRANSATR, &key));
  EXPECT_EQ(1, key.lVal);
  db.Close();
  SetContentsConverterServices(NULL);
}

}  // namespace

namespace {

// Runs one ConverterBindingChild test of this program in a folder of its own
// whose Xlat.dll is a copy of pszXlat (none when NULL); the exit code.
DWORD RunChild(const std::string& folder, const char* pszXlat, const char* pszTest) {
  char self[MAX_PATH];
  ::GetModuleFileNameA(NULL, self, MAX_PATH);
  std::string bin = self;
  bin.resize(bin.find_last_of('\\'));
  ::CreateDirectoryA(folder.c_str(), NULL);
  const std::string exe = folder + "\\child.exe";
  if (!::CopyFileA(self, exe.c_str(), FALSE)) return 1000;
  // The 32-bit build's shared unwinder and its thread library go along
  // (where they exist).
  for (const char* dll : {"WxFramework.dll", "WxLibRes.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll"})
    ::CopyFileA((bin + "\\" + dll).c_str(), (folder + "\\" + dll).c_str(), FALSE);
  if (pszXlat && !::CopyFileA((bin + "\\" + pszXlat).c_str(), (folder + "\\Xlat.dll").c_str(), FALSE)) return 1001;
  std::string cmd = "\"" + exe + "\" --gtest_filter=ConverterBindingChild." + pszTest;
  STARTUPINFOA si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &pi)) return 1002;
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1003;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  // A filter that matched nothing would also end with 0.
  if (code == 0 && ::GetFileAttributesA((folder + "\\child_ran").c_str()) == INVALID_FILE_ATTRIBUTES) return 1004;
  return code;
}

class ConverterBindingTest : public LibTest {};

TEST_F(ConverterBindingTest, MissingOrIncompleteXlatIsNeverCalled) {
  EXPECT_EQ(0u, RunChild(Work() + "\\missing", NULL, "Missing"));
  EXPECT_EQ(0u, RunChild(Work() + "\\incomplete", "XlatDEAD.dll", "Incomplete"));
}

// Marks in the child's working folder that its test ran.
void MarkChildRan() {
  HANDLE h = ::CreateFileA("child_ran", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
}

TEST(ConverterBindingChild, Missing) {
  MarkChildRan();
  EXPECT_FALSE(LoadConverter());
  EXPECT_FALSE(IsConverterLoaded());
  EXPECT_FALSE(InitConverter(0x5030));
  EXPECT_EQ(-1, GetConverterLastError());
}

TEST(ConverterBindingChild, Incomplete) {
  // The module stays loaded but none of its entries is called (its
  // Initialize is missing: a call would crash the process).
  MarkChildRan();
  EXPECT_FALSE(LoadConverter());
  EXPECT_TRUE(IsConverterLoaded());
  EXPECT_FALSE(InitConverter(0x5030));
  EXPECT_EQ(0, GetKeyCount(0x0100));
  EXPECT_FALSE(ConvertFile("a.bmp", "a.pd3", 1));
  FreeConverter();
  EXPECT_FALSE(IsConverterLoaded());
}

}  // namespace
