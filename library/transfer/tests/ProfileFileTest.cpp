// Profile and message-list files; python3's configparser reads the message
// list left in library_out.
#include <gtest/gtest.h>

#include <string>

#include "library/data/tests/LibTestFixture.h"
#include "library/transfer/ProfileFile.h"

namespace {

class ProfileFileTest : public LibTest {};

TEST_F(ProfileFileTest, OnePathForAllInstances) {
  const std::string a = Work() + "\\a.ini", b = Work() + "\\b.ini";
  CProfileFile first(a.c_str());
  first.WriteString("S", "K", "one");
  CProfileFile second(b.c_str());
  first.WriteString("S", "K", "two");  // goes to the second path now
  first.Flush();
  CString text;
  EXPECT_TRUE(second.ReadString("S", "K", "", text));
  EXPECT_STREQ("two", text);
  CProfileFile again(a.c_str());
  EXPECT_TRUE(first.ReadString("S", "K", "", text));
  EXPECT_STREQ("one", text);
}

TEST_F(ProfileFileTest, ReadsIntsAndLongValues) {
  const std::string path = Work() + "\\v.ini";
  WriteFile(path, "[Message]\r\nA=12x\r\nB=x12\r\nC=9999\r\nD=-7\r\nE=" + std::string(300, 'z') +
                      "\r\n[Template]\r\nTitle=T1\r\n");
  CMsgListFile file(path.c_str());
  EXPECT_EQ(12, file.ReadMessageInt("A"));
  EXPECT_EQ(-1, file.ReadMessageInt("B"));
  EXPECT_EQ(-1, file.ReadMessageInt("C"));
  EXPECT_EQ(-7, file.ReadMessageInt("D"));
  EXPECT_EQ(-1, file.ReadMessageInt("Missing"));
  int v = 5;
  EXPECT_FALSE(file.ReadInt("Message", "B", v));
  EXPECT_EQ(5, v);  // unchanged on failure
  CString text;
  EXPECT_FALSE(file.ReadString("Message", "E", "", text));  // 258 characters or more: unreadable
  EXPECT_FALSE(file.ReadStringOrEmpty("Message", "Missing", text));
  EXPECT_STREQ("T1", file.ReadTemplateValue("Title"));
  EXPECT_STREQ("", file.ReadTemplateValue("PrinterID"));
  file.WriteTemplateValue("Title", "T2");
  EXPECT_STREQ("T2", file.ReadTemplateValue("Title"));
}

TEST_F(ProfileFileTest, RecognisesTheEditorsTemplateProfiles) {
  const std::string paf = Work() + "\\t.PAF", csv = Work() + "\\t.csv", other = Work() + "\\o.paf";
  WriteFile(paf, "[Profile]\r\nProductName=wexly hostlink\r\n");
  WriteFile(csv, "[Profile]\r\nProductName=Wexly HostLink\r\n");
  WriteFile(other, "[Profile]\r\nProductName=Another\r\n");
  EXPECT_TRUE(CheckPafProductName(paf.c_str()));
  EXPECT_FALSE(CheckPafProductName(csv.c_str()));
  EXPECT_FALSE(CheckPafProductName(other.c_str()));
  EXPECT_FALSE(CheckPafProductName((Work() + "\\missing.paf").c_str()));
}

TEST_F(ProfileFileTest, NewMessageListForThreeMessages) {
  const std::string path = OutFolder() + "\\new_4c30.pmt";
  ::DeleteFileA(path.c_str());
  {
    CMsgListFile file(path.c_str());
    file.WriteProfileHeader();
    file.WriteNewList("Wexly PT-9", 0x4C30, 3, 15, 64);
  }
  CMsgListFile file(path.c_str());
  EXPECT_EQ(3, file.ReadMessageInt("MaxUserMsgNum"));
  EXPECT_EQ(64, file.ReadMessageInt("MaxPrintMsgLen"));
  EXPECT_STREQ("", file.ReadMsgData("DispMsg", 3));
  file.WriteMsgText("DispMsg", 2, "Hello");
  EXPECT_STREQ("Hello", file.ReadMsgData("DispMsg", 2));
  file.WriteMsgText("DispMsg", 2, "");
  file.Flush();
}

// A damaged list whose "MaxUserMsgNum" claims two billion messages (the
// message-list window read and wrote every one of them, without end): the
// count stops at the converter's most, or at 99 without one; the file
// stays as it was.
TEST_F(ProfileFileTest, MessageCountOfADamagedListIsBounded) {
  struct {
    const char* pszCount;
    int nConverterMost, nExpected;
  } cases[] = {
      {"2147483647", 10, 10}, {"2147483647", 0, CMsgListFile::kMostMessages},
      {"99999", 10, 10},      {"3", 10, 3},
      {"12", 0, 12},          {"-5", 10, -1},
      {"", 10, -1},           {"1000", 500, CMsgListFile::kMostMessages},
  };
  const std::string path = Work() + "\\damaged.pmt";
  for (const auto& c : cases) {
    const std::string text =
        std::string("[Message]\r\nMaxUserMsgNum=") + c.pszCount + "\r\n[MsgData1]\r\nDispMsg=A\r\n";
    WriteFile(path, text);
    {
      CMsgListFile file(path.c_str());
      EXPECT_EQ(c.nExpected, file.ReadMessageCount(c.nConverterMost)) << c.pszCount << " " << c.nConverterMost;
      EXPECT_STREQ("A", file.ReadMsgData("DispMsg", 1));
    }
    EXPECT_EQ(text, ReadFile(path));
  }
}

// A damaged profile or message list of more than 256 KB (a line repeated
// thousands of times): it reads as empty, takes no value and is not a
// template profile, without the system reading or rewriting the whole file
// for each value; the file stays as it was. One byte less is read as usual.
TEST_F(ProfileFileTest, OversizedFilesReadAsEmptyAndStayUnchanged) {
  const std::string head =
      "[Profile]\r\nProductName=Wexly HostLink\r\n[Template]\r\nPrinterID=4930\r\n"
      "[Message]\r\nMaxUserMsgNum=2\r\n[MsgData1]\r\nDispMsg=A\r\n";
  for (const DWORD size : {CProfileFile::kMostProfileBytes, CProfileFile::kMostProfileBytes + 1}) {
    const bool oversized = size > CProfileFile::kMostProfileBytes;
    std::string text = head;
    while (text.size() + 12 <= size) text += "[Pad]\r\nx=1\r\n";
    text += std::string(size - text.size(), ';');
    ASSERT_EQ(size, text.size());
    const std::string path = Work() + (oversized ? "\\big.paf" : "\\fits.paf");
    WriteFile(path, text);
    EXPECT_EQ(oversized, CProfileFile::IsOversized(path.c_str()) != FALSE);
    EXPECT_EQ(!oversized, CheckPafProductName(path.c_str()) != FALSE);
    {
      CMsgListFile file(path.c_str());
      EXPECT_EQ(oversized ? "" : "4930", std::string(file.ReadTemplateValue("PrinterID")));
      EXPECT_EQ(oversized ? -1 : 2, file.ReadMessageCount(10));
      EXPECT_EQ(oversized ? "" : "A", std::string(file.ReadMsgData("DispMsg", 1)));
      if (oversized) {
        file.WriteMsgText("DispMsg", 1, "B");
        file.Flush();
      }
    }
    EXPECT_EQ(text, ReadFile(path));
  }
}

}  // namespace
