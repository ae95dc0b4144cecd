// Test base of the contents document: the three folders of the profile in
// the test's work folder, two transfer printers and helpers that write
// folder rows straight into the index.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/data/ContentsText.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/tests/LibTestFixture.h"

class ContMgrDocTest : public LibTest {
 protected:
  void SetUp() override {
    LibTest::SetUp();
    m_base = Work() + "\\base";
    m_contents = Work() + "\\contents";
    m_transfer = Work() + "\\transfer";
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("Folder", "BaseFolder", m_base.c_str());
    pApp->WriteProfileString("Folder", "ContentsFolder", m_contents.c_str());
    pApp->WriteProfileString("Folder", "TransferFolder", m_transfer.c_str());
    ::CreateDirectoryA(m_base.c_str(), NULL);
  }
  void TearDown() override {
    CloseDoc();
    LibTest::TearDown();
  }
  // A new document with the test's printers (not yet opened).
  CContMgrDoc* NewDoc() {
    CloseDoc();
    m_doc.reset(new CContMgrDoc);
    static const CONTMGR_PRINTER kPrinters[] = {{"WX-100", 0x4930}, {"WX-200", 0x14931}};
    m_doc->SetTransferPrinters(kPrinters, 2);
    return m_doc.get();
  }
  CContMgrDoc* OpenDoc() {
    NewDoc()->OpenLibrary();
    EXPECT_TRUE(m_doc->IsLibraryOpen());
    return m_doc.get();
  }
  void CloseDoc() {
    if (m_doc) m_doc->CloseLibrary();
    m_doc.reset();
  }
  std::string IndexPath() const { return m_base + "\\library.idx"; }

  // Appends folder rows (path, attribute, printer id, id) to a folder table
  // of the index, through an index object of its own.
  // A file of the given bytes in the folder (made when missing).
  std::string NewFile(const std::string& folder, const std::string& name, const std::string& bytes = "x") {
    ::CreateDirectoryA(folder.c_str(), NULL);
    const std::string path = folder + "\\" + name;
    WriteFile(path, bytes);
    return path;
  }
  // The rows of a folder: shown name -> "title|key|keyword|file name".
  std::map<std::string, std::string> Rows(const char* folder) {
    std::map<std::string, std::string> rows;
    CContentsDB& db = m_doc->m_db;
    // A fresh selection: a kept one does not filter rows changed since.
    db.CloseRecordset();
    if (!db.SelectFolderContents(folder)) return rows;
    for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) {
      CContentsVar key;
      db.GetFieldValue(CONTENTS_COL_TRANSATR, &key.v);
      const std::string k = key.v.vt == VT_NULL || key.v.vt == VT_EMPTY ? "-" : std::to_string(key.v.lVal);
      const CString strPath = db.GetFieldString(CONTENTS_COL_FILEPATH);
      rows[(LPCTSTR)db.GetFieldString(CONTENTS_COL_VFILENAME)] =
          std::string(db.GetFieldString(CONTENTS_COL_TITLE)) + "|" + k + "|" +
          (LPCTSTR)db.GetFieldString(CONTENTS_COL_KEYWORD) + "|" + (LPCTSTR)strPath.Mid(strPath.ReverseFind('\\') + 1);
    }
    db.CloseRecordset();
    return rows;
  }

  struct FolderRow {
    const char* path;
    int attribute, printer, id;
  };
  void WriteFolderRows(const char* table, const std::vector<FolderRow>& rows, const std::string& base = "") {
    CContentsDB db;
    ASSERT_TRUE(db.OpenIndex(base.empty() ? m_base.c_str() : base.c_str()));
    if (!db.TableExists("FolderLibrary")) {
      ASSERT_TRUE(db.CreateFolderLibraryTable());
    }
    if (!db.TableExists("FolderTransfer")) {
      ASSERT_TRUE(db.CreateFolderTransferTable());
    }
    ASSERT_TRUE(db.SelectTable(table, FALSE));
    for (const FolderRow& r : rows) {
      ASSERT_TRUE(db.AddNew());
      VARIANT v;
      v.vt = VT_BSTR;
      v.bstrVal = CString(r.path).AllocSysString();
      ASSERT_TRUE(db.SetFieldValue(0, v));
      ::VariantClear(&v);
      const int ints[3] = {r.attribute, r.printer, r.id};
      for (int i = 0; i < 3; i++) {
        v.vt = VT_I4;
        v.lVal = ints[i];
        ASSERT_TRUE(db.SetFieldValue(i + 1, v));
      }
      ASSERT_TRUE(db.Update());
    }
    db.Close();
  }
  // The child names of a node in list order, "|" between them.
  static std::string Children(const CFolderNode* pNode) {
    std::string s;
    for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
      const CFolderNode* c = static_cast<const CFolderNode*>(pNode->m_children.GetNext(pos));
      if (!s.empty()) s += "|";
      s += (LPCTSTR)c->m_strName;
    }
    return s;
  }
  // Every folder below a node: "path=id", depth first.
  static std::string Tree(const CFolderNode* pNode) {
    std::string s;
    for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
      const CFolderNode* c = static_cast<const CFolderNode*>(pNode->m_children.GetNext(pos));
      s += std::string(CContMgrDoc::GetFolderPath(c)) + "=" + std::to_string(c->m_nFolderId) + "/" +
           std::to_string(c->m_nAttribute) + "/" + std::to_string(c->m_wPrinterId) + ";";
      s += Tree(c);
    }
    return s;
  }

  std::unique_ptr<CContMgrDoc> m_doc;
  std::string m_base, m_contents, m_transfer;
};
