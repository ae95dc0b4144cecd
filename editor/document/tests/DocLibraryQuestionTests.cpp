// The question whether a saved or closed label goes into the contents
// library: the "RegCntmgr" bits, message 1317 and its do-not-show-again flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "editor/contents/ContentsLibrary.h"
#include "editor/contents/tests/ContentsTestSupport.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrinterList.h"
#include "editor/text/TextObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

struct Asked {
  int nCount = 0;
  UINT nLastId = 0;
  UINT nLastType = 0;
  int nAnswer = IDYES;
  // With nOtherAnswer set, questions other than 1317 (the framework's save
  // question) get that answer and are not counted.
  int nOtherAnswer = 0;
  int nLibrary = 0;
};

// Records the questions asked. The notice that no label printer is
// installed belongs to the machine, not to the library question: it is
// acknowledged and not counted, so the tests hold in a fresh prefix too.
int AnswerHook(LPCTSTR, UINT nType, UINT nIDPrompt, void* pCtx) {
  if (nIDPrompt == IDP_NO_LABEL_PRINTER) return IDOK;
  Asked* p = (Asked*)pCtx;
  if (nIDPrompt == 1317) ++p->nLibrary;
  if (p->nOtherAnswer != 0 && nIDPrompt != 1317) return p->nOtherAnswer;
  ++p->nCount;
  p->nLastId = nIDPrompt;
  p->nLastType = nType;
  return p->nAnswer;
}

class DocLibraryQuestion : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pOldSettings = GetAppSettings();
    SetAppSettings(&m_settings);
    m_pOldHook = AfxSetMessageBoxHook(AnswerHook, &m_asked, &m_pOldCtx);
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    SetAppSettings(m_pOldSettings);
    EdProfileTest::TearDown();
  }
  CAppSettings m_settings;
  CAppSettings* m_pOldSettings = NULL;
  Asked m_asked;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

TEST_F(DocLibraryQuestion, WithoutTheSettingBitNothingIsAsked) {
  m_settings.RegCntmgr = 4;
  EXPECT_FALSE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(0, m_asked.nCount);
}

TEST_F(DocLibraryQuestion, NoTurnsRegistrationOffForGood) {
  m_settings.RegCntmgr = 6;
  m_asked.nAnswer = IDNO;
  EXPECT_FALSE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(1, m_asked.nCount);
  EXPECT_EQ(1317u, m_asked.nLastId);
  EXPECT_EQ((UINT)MB_YESNOCANCEL, m_asked.nLastType & MB_TYPEMASK);
  EXPECT_EQ(0, m_settings.RegCntmgr);
  EXPECT_EQ(1, GetNoMsgFlag(1317));
  EXPECT_FALSE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(1, m_asked.nCount);
}

TEST_F(DocLibraryQuestion, YesRegistersLaterSavesWithoutAsking) {
  m_settings.RegCntmgr = 2;
  EXPECT_TRUE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(1, m_asked.nCount);
  EXPECT_EQ(2, m_settings.RegCntmgr);
  EXPECT_TRUE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(1, m_asked.nCount);
}

TEST_F(DocLibraryQuestion, CancelAsksAgainNextTime) {
  m_settings.RegCntmgr = 2;
  m_asked.nAnswer = IDCANCEL;
  EXPECT_FALSE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(0, GetNoMsgFlag(1317));
  EXPECT_EQ(2, m_settings.RegCntmgr);
  m_asked.nAnswer = IDYES;
  EXPECT_TRUE(ConfirmLibraryRegistration(2));
  EXPECT_EQ(2, m_asked.nCount);
}

// A label saved with Yes to the question is filed in the index with its
// thumbnail. The index and the label stay in contents_save_out (or the
// folder WX_CONTENTS_SAVE_OUT names) for the library's own index code
// (CTest library_reads_editor_index).
TEST_F(DocLibraryQuestion, SaveWithYesFilesTheLabelInTheIndex) {
  char szExe[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  std::string bin = GetFolderPart(szExe).GetString();
  // CTest's run for the library program names a folder of its own, so that
  // the model tests' main run does not rewrite the index it reads.
  const char* pszOut = getenv("WX_CONTENTS_SAVE_OUT");
  std::string out = pszOut != NULL ? std::string(pszOut) : bin + "\\contents_save_out";
  std::replace(out.begin(), out.end(), '/', '\\');
  MakeFolderPath(out.c_str());
  ::DeleteFileA((out + "\\library.idx").c_str());
  std::unique_ptr<CContentsLibrary> pLibrary(new CContentsLibrary);
  pLibrary->SetProgramPath((bin + "\\library_stub\\WxLib20.exe").c_str());
  ASSERT_TRUE(pLibrary->IsProgramInstalled());
  pLibrary->SetLibraryFolder(out.c_str());
  BOOL bOldUserCtrl = AfxOleGetUserCtrl();
  AfxOleSetUserCtrl(TRUE);
  m_settings.RegCntmgr = 2;
  GetPrinterList()->RemoveAll();  // sheets bind no printer
  std::string path = out + "\\Jam.lbl";
  {
    CWxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CTextObj* pText = new CTextObj(CRect(100, 100, 1500, 400));
    doc.AddObject(pText, FALSE, NULL);
    pText->SetText("Jam", 0);
    EXPECT_TRUE(doc.DoSave(path.c_str(), TRUE));
  }
  AfxOleSetUserCtrl(bOldUserCtrl);
  EXPECT_EQ(1317u, m_asked.nLastId);
  pLibrary.reset();
  std::vector<INDEX_ROW> rows;
  ASSERT_TRUE(ReadIndexRows(out + "\\library.idx", &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(path, rows[0].strPath);
  EXPECT_EQ("Jam.lbl", rows[0].strShownName);
  EXPECT_EQ(1, rows[0].nFolderId);
  int cx = 0, cy = 0, bits = 0;
  ASSERT_TRUE(BmpSize(rows[0].bitmap, &cx, &cy, &bits));
  EXPECT_EQ(96, cx);
  std::ofstream(out + "\\label_path.txt") << path;
}

// The question is about a saved label: closing a modified label without
// saving it asks nothing; closing with a save to its file asks once, even
// with both the save and the close bits on; a save for a hidden editor and
// a print ask nothing.
TEST_F(DocLibraryQuestion, OnlyASaveThatWroteTheFileAsks) {
  char szTemp[MAX_PATH] = "";
  ::GetTempPathA(MAX_PATH, szTemp);
  const std::string path = std::string(szTemp) + "wx_library_question.lbl";
  ::DeleteFileA(path.c_str());
  BOOL bOldUserCtrl = AfxOleGetUserCtrl();
  AfxOleSetUserCtrl(TRUE);
  GetPrinterList()->RemoveAll();  // sheets bind no printer
  m_settings.RegCntmgr = 7;
  m_asked.nAnswer = IDCANCEL;  // the question stays open for the next case
  struct Case {
    const char* what;
    int nSave;  // the answer to the framework's save question
    BOOL bPath;
    BOOL bUserCtrl;
    int nLibrary;
  } cases[] = {{"closed without saving", IDNO, FALSE, TRUE, 0},
               {"closed without saving, with a file", IDNO, TRUE, TRUE, 0},
               {"closed with a save to its file", IDYES, TRUE, TRUE, 1},
               {"closed with a save, editor hidden", IDYES, TRUE, FALSE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxOleSetUserCtrl(c.bUserCtrl);
    m_asked.nLibrary = 0;
    m_asked.nOtherAnswer = c.nSave;
    CWxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CTextObj* pText = new CTextObj(CRect(100, 100, 1500, 400));
    doc.AddObject(pText, FALSE, NULL);
    pText->SetText("Jam", 0);
    if (c.bPath) doc.SetPathName(path.c_str(), FALSE);
    doc.SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(c.nLibrary, m_asked.nLibrary);
    EXPECT_EQ(c.nSave == IDYES, ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    doc.SetModifiedFlag(FALSE);
    ::DeleteFileA(path.c_str());
  }
  AfxOleSetUserCtrl(bOldUserCtrl);
  // Printing writes no file: it registers without asking, and only once the
  // question was answered.
  m_asked.nLibrary = 0;
  EXPECT_FALSE(IsLibraryRegistrationAgreed(1));
  EXPECT_EQ(0, m_asked.nLibrary);
  SetNoMsgFlag(1317);
  EXPECT_TRUE(IsLibraryRegistrationAgreed(1));
  m_settings.RegCntmgr = 2;
  EXPECT_FALSE(IsLibraryRegistrationAgreed(1));
  EXPECT_EQ(0, m_asked.nLibrary);
}

}  // namespace
