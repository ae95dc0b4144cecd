// The question whether a saved or closed label goes into the contents
// library: the "RegCntmgr" bits, message 1317 and its do-not-show-again flag.
#include <gtest/gtest.h>

#include "editor/ui/AppSettings.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/NoticeDlg.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

struct Asked {
  int nCount = 0;
  UINT nLastId = 0;
  UINT nLastType = 0;
  int nAnswer = IDYES;
};

int AnswerHook(LPCTSTR, UINT nType, UINT nIDPrompt, void* pCtx) {
  Asked* p = (Asked*)pCtx;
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

}  // namespace
