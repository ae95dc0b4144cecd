// Documents on disk: open through the document manager (also by the shell's
// DDE command), save through a temporary file, save failures.
#include <gtest/gtest.h>

#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"

namespace {

// A file is two DWORDs, the fixed mark 0x11223344 and then the value, eight bytes in all with the
// low byte first. Loading must read them in the order in which storing writes them.
class CFileDoc : public CDocument {
  DECLARE_DYNCREATE(CFileDoc)
 public:
  DWORD m_dwValue = 0;
  BOOL m_bFailStore = FALSE;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << (DWORD)0x11223344;
      // Thrown between the two DWORDs, so the save breaks off with the mark stored and the value
      // missing.
      if (m_bFailStore) AfxThrowArchiveException(CArchiveException::genericException);
      ar << m_dwValue;
    } else {
      DWORD dwMagic = 0;
      ar >> dwMagic;
      // The mark is checked before the value is read, so a foreign file leaves m_dwValue as it
      // was.
      if (dwMagic != 0x11223344) AfxThrowArchiveException(CArchiveException::badSchema);
      ar >> m_dwValue;
    }
  }
};
IMPLEMENT_DYNCREATE(CFileDoc, CDocument)

class CFileView : public CView {
  DECLARE_DYNCREATE(CFileView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFileView, CView)

class CFileMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CFileMain)
};
IMPLEMENT_DYNCREATE(CFileMain, CMDIFrameWnd)

class WinDocFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pApp = TestApp();
    // The application's document manager takes the template over, so it is freed with the manager
    // in TearDown.
    m_pApp->AddDocTemplate(new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CFileDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                 RUNTIME_CLASS(CFileView)));
    m_pFrame = new CFileMain;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
    m_pApp->m_pMainWnd = m_pFrame;
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    m_strPath = szDir;
    m_strPath += "fwdoc_test.tst";
    ::DeleteFileA(m_strPath);
  }
  void TearDown() override {
    {
      // Answers No to any question about saving, so changed documents close without writing the
      // file or waiting for a user.
      CMsgBoxRecorder noSave(IDNO);
      m_pApp->CloseAllDocuments(TRUE);
    }
    if (m_pApp->m_pMainWnd != NULL) m_pApp->m_pMainWnd->DestroyWindow();
    PumpPending();
    // The manager goes last, after the documents and frames that were made from its template. The
    // pointer is cleared because the application object remains and must not refer to a deleted
    // manager.
    delete m_pApp->m_pDocManager;
    m_pApp->m_pDocManager = NULL;
    ::DeleteFileA(m_strPath);
  }
  void WriteFile(const void* p, DWORD cb) {
    // CREATE_ALWAYS empties an existing file, so nothing of an earlier content remains behind a
    // shorter one.
    HANDLE h = ::CreateFileA(m_strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, p, cb, &n, NULL);
    ::CloseHandle(h);
  }
  std::string ReadFile() {
    std::string s;
    HANDLE h = ::CreateFileA(m_strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // Keeps a missing file apart from an empty one, which gives an empty string.
    if (h == INVALID_HANDLE_VALUE) return "<none>";
    // Read in pieces of up to 256 bytes and appended by count, so zero bytes in the file are kept.
    char buf[256];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0) s.append(buf, n);
    ::CloseHandle(h);
    return s;
  }
  CTestApp* m_pApp = NULL;
  CFileMain* m_pFrame = NULL;
  CString m_strPath;
};

}  // namespace

TEST_F(WinDocFiles, OpenReadsTheFileAndSecondOpenActivatesTheSameDocument) {
  // The mark with its low byte first, then 0x2A, which is 42.
  const BYTE data[] = {0x44, 0x33, 0x22, 0x11, 0x2A, 0, 0, 0};
  WriteFile(data, sizeof(data));
  CFileDoc* pDoc = (CFileDoc*)m_pApp->OpenDocumentFile(m_strPath);
  ASSERT_NE(pDoc, (CFileDoc*)NULL);
  EXPECT_EQ(42u, pDoc->m_dwValue);
  EXPECT_STREQ("fwdoc_test.tst", pDoc->GetTitle());
  EXPECT_FALSE(pDoc->IsModified());
  EXPECT_EQ(pDoc, m_pApp->OpenDocumentFile(m_strPath));
  EXPECT_EQ(1, m_pApp->GetOpenDocumentCount());
}

TEST_F(WinDocFiles, UnreadableFileReportsAndOpensNothing) {
  // The first four bytes load as 0x04030201, which is not the mark, so Serialize throws badSchema.
  const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteFile(junk, sizeof(junk));
  CMsgBoxRecorder boxes;
  EXPECT_EQ((CDocument*)NULL, m_pApp->OpenDocumentFile(m_strPath));
  ASSERT_EQ(1u, boxes.m_texts.size());
  EXPECT_EQ("Unexpected file format.", boxes.m_texts[0]);
  EXPECT_EQ(0, m_pApp->GetOpenDocumentCount());
  EXPECT_EQ((CMDIChildWnd*)NULL, m_pFrame->MDIGetActive());
}

TEST_F(WinDocFiles, ShellDdeOpenCommandOpensTheFile) {
  const BYTE data[] = {0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0};
  WriteFile(data, sizeof(data));
  CString strCommand;
  strCommand.Format("[open(\"%s\")]", (LPCTSTR)m_strPath);
  // The command handler takes a writable string, hence GetBuffer here and the char arrays below
  // instead of literals.
  EXPECT_TRUE(m_pApp->OnDDECommand(strCommand.GetBuffer()));
  strCommand.ReleaseBuffer();
  ASSERT_EQ(1, m_pApp->GetOpenDocumentCount());
  EXPECT_EQ(7u, ((CFileDoc*)m_pFrame->MDIGetActive()->GetActiveDocument())->m_dwValue);
  char szBad[] = "[frobnicate(\"x\")]";
  EXPECT_FALSE(m_pApp->OnDDECommand(szBad));
  char szMalformed[] = "[open(";
  EXPECT_FALSE(m_pApp->OnDDECommand(szMalformed));
}

TEST_F(WinDocFiles, SaveWritesTheWholeFileAndAFailedSaveKeepsTheOldOne) {
  m_pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
  CFileDoc* pDoc = (CFileDoc*)m_pFrame->MDIGetActive()->GetActiveDocument();
  ASSERT_NE(pDoc, (CFileDoc*)NULL);
  pDoc->m_dwValue = 5;
  pDoc->SetModifiedFlag();
  ASSERT_TRUE(pDoc->DoSave(m_strPath));
  // The length is given because the text holds zero bytes. Without it the string would end after
  // five characters.
  EXPECT_EQ(std::string("\x44\x33\x22\x11\x05\0\0\0", 8), ReadFile());
  EXPECT_FALSE(pDoc->IsModified());
  EXPECT_EQ(m_strPath, pDoc->GetPathName());

  pDoc->m_dwValue = 6;
  pDoc->m_bFailStore = TRUE;
  CMsgBoxRecorder boxes;
  // The document now holds 6 while the file holds 5, so the comparison below would notice even a
  // partial overwrite.
  EXPECT_FALSE(pDoc->DoSave(m_strPath));
  EXPECT_EQ(1u, boxes.m_texts.size());
  EXPECT_EQ(std::string("\x44\x33\x22\x11\x05\0\0\0", 8), ReadFile());  // untouched
  // The failed save must also remove its temporary file, which is named after the target with
  // ".~tmp" added.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_strPath + ".~tmp"));
}
