// The library index the label editor made when a label was saved with Yes
// to its question (the editor's model tests write it; CTest hands its
// folder over in WX_EDITOR_INDEX), opened by the library's own index code:
// the label the editor filed is an item of All Items with its thumbnail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "library/data/tests/ContMgrDocFixture.h"

namespace {

// Run only by CTest's library_reads_editor_index (the program's main run
// leaves out *Child suites), which names the editor's folder.
using EditorIndexChild = ContMgrDocTest;

TEST_F(EditorIndexChild, ListsTheFiledLabel) {
  const char* pszFolder = getenv("WX_EDITOR_INDEX");
  ASSERT_TRUE(pszFolder != NULL) << "WX_EDITOR_INDEX names the folder of the editor's index";
  std::string folder = pszFolder;
  ASSERT_TRUE(::CopyFileA((folder + "\\library.idx").c_str(), IndexPath().c_str(), FALSE)) << folder;
  std::string labelPath;
  std::getline(std::ifstream(folder + "\\label_path.txt"), labelPath);
  // The library drops rows whose file is gone: the label stays beside the index.
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(labelPath.c_str())) << labelPath;
  OpenDoc();
  std::map<std::string, std::string> rows = Rows("Library\\~UnclassifiedFolder");
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("Jam.lbl", rows.begin()->first);
  EXPECT_EQ("|-||Jam.lbl", rows.begin()->second);
  CContentsDB& db = m_doc->m_db;
  db.CloseRecordset();
  ASSERT_TRUE(db.SelectFolderContents("Library\\~UnclassifiedFolder"));
  db.MoveFirst();
  EXPECT_STREQ(labelPath.c_str(), db.GetFieldString(CONTENTS_COL_FILEPATH));
  BYTE* pData = NULL;
  unsigned nSize = 0;
  ASSERT_TRUE(db.GetBinaryField(CONTENTS_COL_BITMAP, &pData, &nSize));
  ASSERT_GE(nSize, 54u);
  EXPECT_EQ('B', pData[0]);
  EXPECT_EQ(96, *(INT32*)&pData[18]);
  EXPECT_EQ(96, *(INT32*)&pData[22]);
  free(pData);
  db.CloseRecordset();
}

}  // namespace
