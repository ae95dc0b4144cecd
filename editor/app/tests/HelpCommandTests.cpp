// The help menu's topics on an installation without the help file: the
// command says that no help is included instead of failing to show it.
#include <gtest/gtest.h>

#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxres42/resource.h"

namespace {

std::vector<UINT> g_boxes;
int RecordBox(LPCTSTR, UINT, UINT nIDPrompt, void*) {
  g_boxes.push_back(nIDPrompt);
  return IDOK;
}

TEST(EditorHelpCommands, WithoutTheHelpFileTheTopicCommandSaysSo) {
  CEditorApp* pApp = dynamic_cast<CEditorApp*>(AfxGetApp());
  ASSERT_NE(nullptr, pApp);
  char szTemp[MAX_PATH] = "", szOldDir[MAX_PATH] = "";
  ::GetTempPathA(MAX_PATH, szTemp);
  ::GetCurrentDirectoryA(MAX_PATH, szOldDir);
  // A help file name in a folder that holds no help file beside it.
  CString strFolder = CString(szTemp) + "wx_no_help";
  ::CreateDirectoryA(strFolder, NULL);
  ::DeleteFileA(strFolder + "\\Wxedit42.chm");
  LPCTSTR pszOld = pApp->m_pszHelpFilePath;
  pApp->m_pszHelpFilePath = _strdup(strFolder + "\\Wxedit42.hlp");
  void* pOldCtx = nullptr;
  AFX_MSGBOX_HOOK pfnOld = AfxSetMessageBoxHook(RecordBox, nullptr, &pOldCtx);
  g_boxes.clear();
  for (LPCSTR pszTopic : {"lesson.html", "about.html"}) pApp->WinHelp((DWORD_PTR)pszTopic, HELP_FINDER);
  AfxSetMessageBoxHook(pfnOld, pOldCtx);
  free((void*)pApp->m_pszHelpFilePath);
  pApp->m_pszHelpFilePath = pszOld;
  ::SetCurrentDirectoryA(szOldDir);
  EXPECT_EQ((std::vector<UINT>{IDP_HELP_NOT_INSTALLED, IDP_HELP_NOT_INSTALLED}), g_boxes);
}

}  // namespace
