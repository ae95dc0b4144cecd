// The takeover of an older label file's database block: byte fixtures
// built by hand from the block layout (columns 0, 1 and 3 used, layouts of
// literal and column cells, records with commas, quotes and line breaks),
// the CSV written for the text engine (left in lbd_out for a reading by
// Python's csv module, check_lbd_csv.py), the expressions and the join item
// the document makes, and the header checks of the older label file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBLbdToCsv.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

void PutWord(std::string& s, unsigned n) {
  s += (char)(n & 0xFF);
  s += (char)((n >> 8) & 0xFF);
}

void PutDword(std::string& s, unsigned n) {
  PutWord(s, n & 0xFFFF);
  PutWord(s, n >> 16);
}

std::string Record(const std::vector<std::string>& fields) {
  std::string data;
  for (const std::string& f : fields) data += f + std::string(1, '\0');
  std::string s;
  PutWord(s, (unsigned)data.size());
  return s + data;
}

// The block: header, 20 descriptors (0 "Name", 1 "A.B [1]", 3 "Note"), the
// 8 bytes of version 2, one layout, two records.
std::string Block() {
  std::string s(6, '\0');
  PutWord(s, 2);  // version
  PutWord(s, 2);  // records
  PutWord(s, 1);  // layouts
  for (int i = 0; i < 20; ++i) {
    const char* name = i == 0 ? "Name" : i == 1 ? "A.B [1]" : i == 3 ? "Note" : "";
    PutWord(s, *name ? 0 : 0xFFFF);
    std::string n(name);
    n.resize(22, '\0');
    s += n;
  }
  s += std::string(8, '\0');
  // Layout: "De", [Name], " ", [A.B [1]], reference 25 (ignored), ".".
  std::string layout(4, '\0');
  const unsigned cells[] = {0x7144, 0x7165, 0x0000, 0x7120, 0x0001, 0x0019, 0x712E, 0xFFFF};
  for (unsigned c : cells) PutWord(layout, c);
  layout.resize(92, '\0');
  s += layout;
  s += Record({"Ann, Lee", "say \"hi\"", "unused", "two\r\nlines"});
  s += Record({"Bob"});
  return s;
}

// An older label file: the 98-byte header (first section at 98, version,
// one section of 94 bytes, the block flag) and the block behind the section.
std::string OlderLabel(unsigned nSignature, unsigned nVersion, bool bBlock) {
  std::string s;
  PutDword(s, 98);
  PutWord(s, nSignature);
  PutWord(s, nVersion);
  s.resize(58, '\0');
  PutWord(s, 1);  // sections
  PutWord(s, 0);
  PutWord(s, bBlock ? 1 : 0);
  s.resize(98, '\0');
  std::string section;
  PutDword(section, 94);
  section.resize(94, '\0');
  return s + section + (bBlock ? Block() : std::string());
}

std::string ReadAll(const std::string& path) {
  std::string s;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return "<missing>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

class LbdToCsv : public DBBoxTest {
 protected:
  void SetUp() override {
    DBBoxTest::SetUp();
    m_dir = DBTestOutDir("lbd_out");
  }
  std::string m_dir;
};

// Every field quoted, names as stored, the unused column 2 left out, a
// short record's missing fields empty; the layout becomes an expression
// with the cleaned column names, and the engine gets the names.
TEST_F(LbdToCsv, ConvertWritesQuotedCsvAndExpressions) {
  const std::string src = m_dir + "block.lbd";
  PutFile(src, Block());
  CFile file;
  ASSERT_TRUE(file.Open(src.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CDBMerge merge;
  CDBLbdToCsv converter(&merge);
  const std::string csv = m_dir + "block.csv";
  ASSERT_TRUE(converter.Convert(&file, csv.c_str()));
  EXPECT_TRUE(m_boxes.ids.empty());
  EXPECT_EQ(
      "\"Name\",\"A.B [1]\",\"Note\"\r\n"
      "\"Ann, Lee\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n"
      "\"Bob\",\"\",\"\"\r\n",
      ReadAll(csv));
  ASSERT_EQ(1, converter.m_aExpressions.GetSize());
  EXPECT_STREQ("De[Name] [A_B (1)].", converter.m_aExpressions[0]);
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < merge.m_userFields.GetSize(); ++i) names.push_back((LPCSTR)merge.m_userFields[i]);
  EXPECT_EQ((std::vector<std::string>{"Name", "A.B [1]", "Note", "De[Name] [A_B (1)]."}), names);
}

TEST_F(LbdToCsv, CleanedNamesAndSectionHeaders) {
  const struct {
    const char* in;
    const char* out;
  } names[] = {{"A.B [1]", "A_B (1)"}, {"  x!y`z", "x_y_z"}, {"t\tab", "t_ab"}, {"", ""}};
  for (const auto& n : names) EXPECT_STREQ(n.out, CDBLbdToCsv::CleanColumnName(n.in)) << n.in;

  const std::string path = m_dir + "sections.bin";
  PutFile(path, std::string(200, '\x5A'));
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  const struct {
    UINT version;
    int size;
  } sizes[] = {{31, 82}, {32, 94}, {48, 94}, {49, 122}};
  for (const auto& c : sizes) {
    BYTE buf[122];
    ASSERT_TRUE(CDBLbdToCsv::ReadSectionHeader(&file, 0, c.version, buf));
    int n = 0;
    while (n < 122 && buf[n] == 0x5A) ++n;
    EXPECT_EQ(c.size, n) << c.version;
    for (int i = n; i < 122; ++i) ASSERT_EQ(0, buf[i]) << c.version;
  }
}

// A block cut short gives message 17690 with the file's path.
TEST_F(LbdToCsv, ShortBlockIsRefusedWithMessage) {
  const std::string src = m_dir + "short.lbd";
  const std::string block = Block();
  PutFile(src, block.substr(0, block.size() - 3));
  CFile file;
  ASSERT_TRUE(file.Open(src.c_str(), CFile::modeRead));
  CDBLbdToCsv converter(NULL);
  EXPECT_FALSE(converter.Convert(&file, (m_dir + "short.csv").c_str()));
  ASSERT_EQ(1u, m_boxes.texts.size());
  EXPECT_NE(-1, m_boxes.texts[0].Find("short.lbd"));
}

// The header checks of ConvertLabelDatabase, and the join item it makes:
// the used columns with kind 0 and their numbers, the expressions with
// kind 1 and index 20; no block gives an item without columns.
TEST_F(LbdToCsv, LabelDatabaseTakeover) {
  const struct {
    unsigned signature, version;
    bool block;
    const char* csv;
    int result;
    int columns;
  } cases[] = {
      {0x524F, 40, true, "label.csv", 1, 4},   {0x524F, 49, false, "empty.csv", 1, 0},
      {0x524F, 50, true, "v50.csv", 0, -1},    {0x1234, 40, true, "sig.csv", 0, -1},
      {0x524F, 40, true, "label.txt", -1, -1},
  };
  for (const auto& c : cases) {
    const std::string src = m_dir + "older_" + c.csv + ".lbl";
    PutFile(src, OlderLabel(c.signature, c.version, c.block));
    const std::string csv = m_dir + c.csv;
    ::DeleteFileA(csv.c_str());
    CFile file;
    ASSERT_TRUE(file.Open(src.c_str(), CFile::modeRead));
    CDBMerge merge;
    CDBDoc doc;
    EXPECT_EQ(c.result, doc.ConvertLabelDatabase(&file, &merge, csv.c_str())) << c.csv;
    if (c.result == 0) {
      EXPECT_TRUE(doc.m_strPath.IsEmpty()) << c.csv;
      EXPECT_EQ(0, (int)merge.m_joint.m_items.GetCount());
    }
    if (c.result != 1) continue;
    EXPECT_STREQ(csv.c_str(), doc.m_strPath);
    EXPECT_STREQ("csv", doc.m_strExt);
    EXPECT_EQ(std::wstring(c.csv, c.csv + strlen(c.csv)), doc.m_strTable);
    EXPECT_EQ(c.block, ::GetFileAttributesA(csv.c_str()) != INVALID_FILE_ATTRIBUTES) << c.csv;
    ASSERT_EQ(1, (int)merge.m_joint.m_items.GetCount());
    EXPECT_FALSE(merge.m_joint.m_bEmpty);
    CDBJointItem* pItem = (CDBJointItem*)merge.m_joint.m_items.GetHead();
    EXPECT_STREQ(c.csv, pItem->m_strTable);
    EXPECT_STREQ(csv.c_str(), pItem->m_strDatabasePath);
    std::vector<std::string> columns;
    for (POSITION pos = pItem->m_columns.GetHeadPosition(); pos != NULL;) {
      CDBJointColumn* p = (CDBJointColumn*)pItem->m_columns.GetNext(pos);
      columns.push_back(std::to_string(p->m_wKind) + ":" + std::to_string(p->m_nIndex) + ":" + (LPCSTR)p->m_strName);
    }
    if (c.block)
      EXPECT_EQ((std::vector<std::string>{"0:0:Name", "0:1:A.B [1]", "0:3:Note", "1:20:De[Name] [A_B (1)]."}), columns);
    else
      EXPECT_TRUE(columns.empty());
    merge.m_joint.SetDBDoc(NULL);
    merge.m_joint.RemoveAllJoints();
    doc.m_pMerge = NULL;
  }
}

}  // namespace
