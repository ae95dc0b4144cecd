// File functions of the transfer side and the ready-printer watch, with a
// scripted printer system.
#include <gtest/gtest.h>

#include <string>

#include "library/data/tests/LibTestFixture.h"
#include "library/printer/tests/ScriptedPrinterSupport.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferMgr.h"

namespace {

// Checks size and time texts, unique naming, kind and support-level texts, the rule for which
// files a printer can take, and the watch for ready printers. The file tests write small files
// into the fixture's work folder and compare the answers with tables of cases, while the
// transferable-file test asks the real converter modules. The printer test fills a scripted
// printer system first, then the shared printer list, and only then asks the manager, since its
// answers are drawn from that list.
class TransferFilesTest : public LibTest {};

// Sizes are rounded down to whole KB but never below 1: 2047 bytes give 1KB, 2048 give 2KB and
// 5121 give 5KB. A missing file counts as length 0 and so also shows 1KB.
TEST_F(TransferFilesTest, SizeTexts) {
  const struct {
    size_t size;
    const char* text;
  } cases[] = {{0, "1KB"}, {1024, "1KB"}, {2047, "1KB"}, {2048, "2KB"}, {5 * 1024 + 1, "5KB"}};
  for (const auto& c : cases) {
    const std::string path = Work() + "\\f" + std::to_string(c.size) + ".bin";
    WriteFile(path, std::string(c.size, 'x'));
    EXPECT_STREQ(c.text, FormatFileSizeKB(path.c_str())) << c.size;
  }
  EXPECT_STREQ("1KB", FormatFileSizeKB((Work() + "\\missing.bin").c_str()));
  EXPECT_EQ(0u, GetFileLength((Work() + "\\missing.bin").c_str()));
  DATE date = 7;
  // A missing file gives an empty text and leaves the caller's date alone, hence the 7 set
  // beforehand.
  EXPECT_STREQ("", FormatFileTime((Work() + "\\missing.bin").c_str(), &date));
  EXPECT_EQ(7, date);
  // Both files were left by the size loop above; only the first gets an old write time, so the
  // order of the two is certain.
  const std::string older = Work() + "\\f0.bin", newer = Work() + "\\f1024.bin";
  HANDLE h = ::CreateFileA(older.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
  // The third value is the day of the week, which the conversion to a file time ignores. Noon on 4
  // May stays in 1997 in every time zone, so the year check below holds anywhere.
  SYSTEMTIME st = {1997, 5, 0, 4, 12, 0, 0, 0};
  FILETIME early;
  ::SystemTimeToFileTime(&st, &early);
  ::SetFileTime(h, NULL, NULL, &early);
  ::CloseHandle(h);
  EXPECT_FALSE(FormatFileTime(older.c_str(), &date).IsEmpty());
  EXPECT_EQ(1997, COleDateTime(date).GetYear());
  EXPECT_EQ(-1, CompareFileTimes(older.c_str(), newer.c_str()));
  EXPECT_EQ(1, CompareFileTimes(newer.c_str(), older.c_str()));
}

// A number in brackets is replaced, counting from 1 and not from the old number: Backup[7] becomes
// Backup[1]. [0] does not count as such a number, so [1] is added after it. Plain[1] is taken, so
// Plain moves on to [2]. A free name comes back unchanged with FALSE.
TEST_F(TransferFilesTest, MakeUniqueFileNameNumbersInBrackets) {
  const std::string w = Work() + "\\";
  for (const char* name : {"Backup[7].pld", "Backup[0].pld", "Plain.pld", "Plain[1].pld"}) WriteFile(w + name, "x");
  const struct {
    const char *in, *out;
    BOOL changed;
  } cases[] = {{"Backup[7].pld", "Backup[1].pld", TRUE},
               {"Backup[0].pld", "Backup[0][1].pld", TRUE},
               {"Plain.pld", "Plain[2].pld", TRUE},
               {"Free.pld", "Free.pld", FALSE}};
  for (const auto& c : cases) {
    CString out;
    EXPECT_EQ(c.changed, MakeUniqueFileName((w + c.in).c_str(), out)) << c.in;
    EXPECT_STREQ((w + c.out).c_str(), out);
  }
}

// Xlat.dll and Xlat5030.dll beside the test program.
TEST_F(TransferFilesTest, TransferableFilesFollowTheConverter) {
  CTransferMgr mgr;
  const std::string w = Work() + "\\";
  WriteFile(w + "ok.paf", "[Template]\r\nPrinterID=5030\r\n");
  // The printer id is compared as text: 05030 is refused although it is the same number as 5030.
  WriteFile(w + "padded.paf", "[Template]\r\nPrinterID=05030\r\n");
  WriteFile(w + "a.lbl", "x");
  // Bytes 2 and 3 hold the model with the low byte first: 30 50 reads as 0x5030, and 30 49 in the
  // next file as 0x4930, which this printer must refuse.
  WriteFile(w + "p.pd3", std::string("\x90\x40\x30\x50", 4) + std::string(60, '\0'));
  WriteFile(w + "q.pd3", std::string("\x90\x40\x30\x49", 4) + std::string(60, '\0'));
  WriteFile(w + "t.txt", "x");
  const BOOL templates = mgr.CanConvertKind(0x5030, "paf");
  EXPECT_TRUE(templates);
  // The converter is unloaded afterwards: the next user initialises it again.
  EXPECT_FALSE(IsConverterLoaded());
  // Asking again after the unload must give the same answer, which shows that each query loads the
  // converter for itself.
  EXPECT_EQ(templates, mgr.CanConvertKind(0x5030, "paf"));
  EXPECT_EQ(templates, mgr.IsFileTransferable(0x5030, (w + "ok.paf").c_str()));
  EXPECT_FALSE(mgr.IsFileTransferable(0x5030, (w + "padded.paf").c_str()));
  EXPECT_EQ(templates, mgr.IsFileTransferable(0x5030, (w + "a.lbl").c_str()));
  EXPECT_FALSE(mgr.IsFileTransferable(0x1234, (w + "a.lbl").c_str()));  // no converter module
  EXPECT_TRUE(mgr.IsFileTransferable(0x5030, (w + "p.pd3").c_str()));
  EXPECT_FALSE(mgr.IsFileTransferable(0x5030, (w + "q.pd3").c_str()));
  EXPECT_FALSE(mgr.IsFileTransferable(0x5030, (w + "t.txt").c_str()));
}

TEST_F(TransferFilesTest, TextsAndWorkFolder) {
  CTransferMgr mgr;
  mgr.m_companyWord = "LibTestWord";
  const CString folder = mgr.GetWorkFolder();
  EXPECT_NE(-1, folder.Find("\\LibTestWord\\"));
  // The folder comes without a closing backslash, so callers add their own before a file name.
  EXPECT_NE('\\', folder[folder.GetLength() - 1]);
  EXPECT_TRUE(::GetFileAttributesA(folder) & FILE_ATTRIBUTE_DIRECTORY);
  // The value for a missing path has all bits set and would pass the directory test above too;
  // only this check proves that the folder was created.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(folder));
  ::RemoveDirectoryA(folder);
  // Kind texts by the high byte of the kind; unknown extensions show 1130's.
  EXPECT_EQ(CTransferMgr::GetKindText(0x0900), mgr.GetFileTypeText("x.PMT"));
  EXPECT_EQ(CTransferMgr::GetKindText(0), mgr.GetFileTypeText("x.doc"));
  EXPECT_NE(CTransferMgr::GetKindText(0x0100), CTransferMgr::GetKindText(0x0200));
  EXPECT_NE(mgr.GetSupportLevelText(2), mgr.GetSupportLevelText(1));
  // A level without a text of its own, such as 7, falls back to the text of level 1.
  EXPECT_EQ(mgr.GetSupportLevelText(1), mgr.GetSupportLevelText(7));
}

// A and B share model 0x4930, so four printers make three models. C is offline and D lacks the
// bidirectional attribute, which leaves A and B ready.
TEST_F(TransferFilesTest, DistinctModelsAndReadyPrinters) {
  CScriptedPrinterSystem sys;
  const struct {
    const char *name, *driver;
    int code;
    DWORD attributes;
  } printers[] = {
      {"A", "Dorvane RK-1", 0x4930, PRINTER_ATTRIBUTE_ENABLE_BIDI},
      {"B", "Dorvane RK-2", 0x4930, PRINTER_ATTRIBUTE_ENABLE_BIDI},
      {"C", "Dorvane RK-3", 0x5030, PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE},
      {"D", "Dorvane RK-4", 0x5130, 0},
  };
  CPrinterList& list = GetPrinterList();
  list.RemoveAll();
  for (const auto& p : printers) {
    sys.AddPrinter(p.name, p.driver).attributes = p.attributes;
    sys.RegisterDriver(p.driver, "DVWXMIF.DLL");
    sys.Library("DVWXMIF.DLL").Set(p.driver, 278, p.code);
  }
  ASSERT_TRUE(list.EnumerateTransferPrinters());
  ASSERT_EQ(4, list.GetCount());

  CTransferMgr mgr;
  std::vector<CPrinterInfo*> models;
  // With 1 the first printer of each model is collected and the number of models returned. With 0
  // every printer is collected and the result is 0, so the size of the vector must be used there.
  EXPECT_EQ(3, mgr.CollectDistinctModels(1, models));
  ASSERT_EQ(3u, models.size());
  EXPECT_STREQ("A", models[0]->m_szRequested);
  std::vector<CPrinterInfo*> all;
  EXPECT_EQ(0, mgr.CollectDistinctModels(0, all));
  EXPECT_EQ(4u, all.size());

  // Offline and not bidirectional printers are not ready.
  std::vector<CPrinterInfo*> ready;
  ASSERT_EQ(2, mgr.EnumReadyPrinters(ready));
  EXPECT_STREQ("B", ready[1]->m_szRequested);
  // The first check finds a change because this manager has remembered no ready printers yet; the
  // second compares with what the first stored. Hiding B then shrinks the set to A alone, which is
  // again a change.
  EXPECT_TRUE(mgr.CheckPrinterChanged());
  EXPECT_FALSE(mgr.CheckPrinterChanged());
  sys.Printer("B")->attributes |= PRINTER_ATTRIBUTE_HIDDEN;
  EXPECT_TRUE(mgr.CheckPrinterChanged());
  EXPECT_EQ(1u, mgr.m_readyPrinters.size());
  EXPECT_TRUE(mgr.m_bReadyPrinter);
  // The list is shared by the whole program and would otherwise keep these scripted printers for
  // later tests.
  list.RemoveAll();
}

}  // namespace
