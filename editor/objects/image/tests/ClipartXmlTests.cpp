// The clip-art index file through the platform's XML component. Files are
// written into "clipart_out" beside the program, where check_clipart_files.py
// reads them afterwards with xmllint, iconv and python's own XML parser.
#include <gtest/gtest.h>

#include <string>

#include "editor/objects/image/ClipartXml.h"
#include "editor/ui/tests/FileTestSupport.h"

namespace {

std::string OutFile(const char* pszName) {
  std::string dir = BesideProgram("clipart_out");
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir + "\\" + pszName;
}

}  // namespace

// A new category index: the header elements in their order, typed Type and
// Order that read back as integers, an empty file list. The file itself is
// checked by xmllint and python (check_clipart_files.py).
TEST(ClipartXml, NewCategoryFileHasItsHeaderAndTypedValues) {
  std::string path = OutFile("new_index.xml");
  ::DeleteFileA(path.c_str());
  CClipartXml xml;
  ASSERT_TRUE(xml.CreateCategoryFile(path.c_str(), "Animals \xE4", 3, -1, "", CLIPART_XML_UTF8));
  CClipartXml back;
  ASSERT_TRUE(back.Open(path.c_str()));
  EXPECT_STREQ("Animals \xE4", back.GetTitle());
  EXPECT_EQ(3, back.GetType());
  EXPECT_EQ(-1, back.GetOrder());
  EXPECT_STREQ("", back.GetThumbnailList());
  EXPECT_EQ(0, back.GetFileCount());
  EXPECT_FALSE(back.FindFilePath("C:\\a.bmp"));

  // Order 9999 and type 0 after a change, and the entries in their order.
  ASSERT_TRUE(back.SetOrder(9999));
  ASSERT_TRUE(back.SetType(0));
  ASSERT_TRUE(back.AddFilePath("C:\\a.bmp"));
  ASSERT_TRUE(back.AddFilePath("C:\\pictures\\say \"cheese\".bmp"));
  ASSERT_TRUE(back.AddFilePath("KLT01,ANIMAL,12,Cat"));
  EXPECT_FALSE(back.AddFilePath("C:\\a.bmp"));
  EXPECT_TRUE(back.AddFilePath("C:\\A.bmp")) << "the lookups are exact";
  ASSERT_TRUE(back.SaveCurrent());
  CClipartXml again;
  ASSERT_TRUE(again.Open(path.c_str()));
  EXPECT_EQ(0, again.GetType());
  EXPECT_EQ(9999, again.GetOrder());
  ASSERT_EQ(4, again.GetFileCount());
  CString s;
  ASSERT_TRUE(again.GetFilePath(1, s));
  EXPECT_STREQ("C:\\pictures\\say \"cheese\".bmp", s);
  EXPECT_FALSE(again.GetFilePath(4, s));
  EXPECT_TRUE(again.FindFilePath("C:\\a.bmp"));
  EXPECT_TRUE(again.FindFilePath("C:\\pictures\\say \"cheese\".bmp"));
  EXPECT_FALSE(again.FindFilePath("C:\\pictures"));
  again.RemoveFilePath("C:\\a.bmp");
  again.RemoveFilePath("C:\\A.bmp");
  again.RemoveFilePath("KLT01,ANIMAL,12,Cat");
  EXPECT_EQ(1, again.GetFileCount());
  again.RemoveFilePath("C:\\pictures\\say \"cheese\".bmp");
  EXPECT_EQ(0, again.GetFileCount());
  EXPECT_FALSE(again.FindFilePath("C:\\a.bmp"));

  // The file checked from outside keeps a fresh index with one entry.
  CClipartXml kept;
  std::string checked = OutFile("checked_index.xml");
  ASSERT_TRUE(kept.CreateCategoryFile(checked.c_str(), "Birds", 0, -1, "", CLIPART_XML_UTF8));
  ASSERT_TRUE(kept.AddFilePath("C:\\a.bmp"));
  ASSERT_TRUE(kept.SaveCurrent());
}

// An index written by hand: its title and entries are read; a Type without
// a data type reads 0, a typed one its value; a file without a file list,
// one that is not well-formed and a missing one do not open.
TEST(ClipartXml, HandWrittenIndexesOpenByTheirContent) {
  std::string path = OutFile("hand_index.xml");
  WriteFileBytes(path,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                 "<ClipArtFile xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                 "<BaseData name=\"Title\">V\xC3\xB6gel</BaseData>"
                 "<BaseData name=\"Type\">1</BaseData>"
                 "<BaseData name=\"Order\" dt:dt=\"int\">7</BaseData>"
                 "<BaseData name=\"ThumbnailList\">C:\\x\\V.pti</BaseData>"
                 "<List name=\"FileList\"><FilePath name=\"C:\\x\\a.bmp\"/>"
                 "<FilePath name=\"KLT,BIRD,3,Owl\"></FilePath></List></ClipArtFile>");
  CClipartXml xml;
  ASSERT_TRUE(xml.Open(path.c_str()));
  EXPECT_STREQ("V\xF6gel", xml.GetTitle());
  EXPECT_EQ(0, xml.GetType());
  EXPECT_EQ(7, xml.GetOrder());
  EXPECT_STREQ("C:\\x\\V.pti", xml.GetThumbnailList());
  ASSERT_EQ(2, xml.GetFileCount());
  CString s;
  ASSERT_TRUE(xml.GetFilePath(0, s));
  EXPECT_STREQ("C:\\x\\a.bmp", s);
  EXPECT_TRUE(xml.FindFilePath("C:\\x\\a.bmp"));
  ASSERT_TRUE(xml.GetFilePath(1, s));
  EXPECT_STREQ("KLT,BIRD,3,Owl", s);

  // A missing header element is appended when it is set.
  std::string bare = OutFile("bare_index.xml");
  WriteFileBytes(bare, "<?xml version=\"1.0\"?><ClipArtFile><List name=\"FileList\"/></ClipArtFile>");
  CClipartXml b;
  ASSERT_TRUE(b.Open(bare.c_str()));
  EXPECT_STREQ("", b.GetTitle());
  EXPECT_EQ(0, b.GetType());
  ASSERT_TRUE(b.SetType(2));
  ASSERT_TRUE(b.SaveCurrent());
  CClipartXml b2;
  ASSERT_TRUE(b2.Open(bare.c_str()));
  EXPECT_EQ(2, b2.GetType());

  struct {
    const char* name;
    const char* text;
  } bad[] = {{"nolist_index.xml", "<ClipArtFile><BaseData name=\"Title\">x</BaseData></ClipArtFile>"},
             {"broken_index.xml", "<ClipArtFile><List name=\"FileList\"></ClipArtFile>"},
             {"empty_index.xml", ""}};
  for (const auto& c : bad) {
    std::string p = OutFile(c.name);
    WriteFileBytes(p, c.text);
    CClipartXml x;
    EXPECT_FALSE(x.Open(p.c_str())) << c.name;
    EXPECT_EQ(-1, x.GetFileCount()) << c.name;
  }
  CClipartXml missing;
  EXPECT_FALSE(missing.Open(OutFile("missing_index.xml").c_str()));
}

// The four declarations a new document can have. Every file the component
// can write in its encoding reads back with its title; Wine's component
// writes no Shift_JIS, and then the creation fails and reports it.
TEST(ClipartXml, NewDocumentsDeclareTheirEncoding) {
  struct {
    int code;
    const char* name;
    const wchar_t* declaration;
  } cases[] = {{CLIPART_XML_UTF8, "enc_utf8.xml", L"version='1.0' encoding='UTF-8'"},
               {CLIPART_XML_SHIFT_JIS, "enc_sjis.xml", L"version='1.0' encoding='Shift_JIS'"},
               {CLIPART_XML_LATIN1, "enc_latin1.xml", L"version='1.0' encoding='ISO-8859-1'"},
               {CLIPART_XML_UTF16, "enc_utf16.xml", L"version='1.0' encoding='UTF-16'"},
               {7, "enc_other.xml", L"version='1.0' encoding='UTF-8'"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.declaration, CClipartXml::GetDeclaration(c.code)) << c.name;
    std::string p = OutFile(c.name);
    CClipartXml xml;
    BOOL bCreated = xml.CreateCategoryFile(p.c_str(), "Titel \xE4", 0, 0, "", c.code);
    if (c.code != CLIPART_XML_SHIFT_JIS) {
      ASSERT_TRUE(bCreated) << c.name;
    }
    if (!bCreated) continue;
    CClipartXml back;
    ASSERT_TRUE(back.Open(p.c_str())) << c.name;
    EXPECT_STREQ("Titel \xE4", back.GetTitle()) << c.name;
  }
  CClipartXml root;
  ASSERT_TRUE(root.CreateNew(OutFile("enc_root.xml").c_str(), "", 0));
  EXPECT_FALSE(root.CreateNew("", "X", 0));
  EXPECT_EQ(-1, root.GetFileCount()) << "a document without a file list";
}
