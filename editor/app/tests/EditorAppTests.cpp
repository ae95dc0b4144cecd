// The application object: command-line switches, start-up actions, help
// topics by sheet kind and the order of the exit steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Parses the arguments as the framework's ParseCommandLine hands them over.
void Parse(CEditorCommandLineInfo& info, const std::vector<const char*>& args) {
  for (size_t i = 0; i < args.size(); i++) {
    const char* p = args[i];
    BOOL bFlag = (*p == '/' || *p == '-');
    info.ParseParam(bFlag ? p + 1 : p, bFlag, i + 1 == args.size());
  }
}

struct SwitchCase {
  std::vector<const char*> args;
  int nAddin;
  int nMode;
  const char* pszPrinter;
  const char* pszFile;
  int nShellCommand;
};

TEST(EditorCommandLine, SwitchTable) {
  const SwitchCase cases[] = {
      {{}, 0, 0, "", "", CCommandLineInfo::FileNew},
      {{"/ad"}, 1, 1, "", "", CCommandLineInfo::FileNew},
      {{"-AD0"}, 1, 1, "", "", CCommandLineInfo::FileNew},
      {{"/ad1"}, 1, 2, "", "", CCommandLineInfo::FileNew},
      {{"/ad2"}, 0, 3, "", "", CCommandLineInfo::FileNew},
      // A later "/ad2" clears the add-in flag an earlier "/ad" set.
      {{"/ad", "/ad2"}, 0, 3, "", "", CCommandLineInfo::FileNew},
      {{"/ad2", "/ad1"}, 1, 2, "", "", CCommandLineInfo::FileNew},
      // "/D a b": a printer, then the file to open.
      {{"/D", "a", "b.lbl"}, 0, 0, "a", "b.lbl", CCommandLineInfo::FileOpen},
      {{"-d", "Printer X"}, 0, 0, "Printer X", "", CCommandLineInfo::FileNew},
      // A second "/D" does not replace the printer already taken.
      {{"/D", "a", "/D", "c", "b.lbl"}, 0, 0, "a", "c", CCommandLineInfo::FileOpen},
      // The printer name waits for the switch.
      {{"x.lbl", "/D", "p"}, 0, 0, "p", "x.lbl", CCommandLineInfo::FileOpen},
      {{"/dde"}, 0, 0, "", "", CCommandLineInfo::FileDDE},
      {{"/ad", "/dde"}, 1, 1, "", "", CCommandLineInfo::FileDDE},
      {{"/adx"}, 0, 0, "", "", CCommandLineInfo::FileNew},
  };
  for (const SwitchCase& c : cases) {
    std::string label;
    for (const char* a : c.args) label += std::string(a) + " ";
    SCOPED_TRACE(label);
    CEditorCommandLineInfo info;
    Parse(info, c.args);
    EXPECT_EQ(c.nAddin, info.m_bAddin);
    EXPECT_EQ(c.nMode, info.m_nAddinMode);
    EXPECT_STREQ(c.pszPrinter, (LPCSTR)info.m_strStartPrinter);
    EXPECT_STREQ(c.pszFile, (LPCSTR)info.m_strFileName);
    EXPECT_EQ(c.nShellCommand, (int)info.m_nShellCommand);
  }
}

TEST(EditorCommandLine, AutomationAndEmbeddingGoToTheFramework) {
  CEditorCommandLineInfo automation;
  Parse(automation, {"/Automation"});
  EXPECT_TRUE(automation.m_bRunAutomated);
  EXPECT_FALSE(automation.m_bShowSplash);
  CEditorCommandLineInfo embedding;
  Parse(embedding, {"-Embedding", "/ad"});
  EXPECT_TRUE(embedding.m_bRunEmbedded);
  EXPECT_EQ(1, embedding.m_nAddinMode);
}

class EditorStartupFlow : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    TestApp().Reset();
    m_savedSettings = TestApp().GetSettings();
    m_pfnOldShift = CMainFrame::s_pfnIsShiftDown;
  }
  void TearDown() override {
    CMainFrame::s_pfnIsShiftDown = m_pfnOldShift;
    TestApp().GetSettings() = m_savedSettings;
    TestApp().Reset();
    EdProfileTest::TearDown();
  }
  // Settings loaded from a profile whose "EditText" holds the value.
  static CAppSettings LoadedSettings(int nEditText) {
    App()->WriteProfileInt("Layout Settings", "EditText", nEditText);
    CAppSettings settings;
    settings.LoadAppSettings();
    return settings;
  }
  static BOOL ShiftHeld() { return TRUE; }
  static BOOL ShiftUp() { return FALSE; }
  CAppSettings m_savedSettings;
  BOOL (*m_pfnOldShift)() = nullptr;
};

struct CommandCase {
  int nAction;
  int nStartAction;
  int nEditText;  // the profile's "EditText": bit 0 in-place editing, bit 1 a text on new labels
  BOOL bTemplateExists;
  UINT nCommand;
};

// The flags as the settings loader makes them from the stored "EditText".
TEST_F(EditorStartupFlow, CommandTable) {
  const CommandCase cases[] = {
      {1, 1, 0, FALSE, 0},     {1, 1, 1, FALSE, 0},     {1, 1, 2, FALSE, 33121},  // the second bit starts a text object
      {1, 0, 3, FALSE, 33121}, {2, 2, 0, TRUE, 35002},  // stored choice 2 with a template file
      {2, 2, 0, FALSE, 33326},                          // without the file: the chooser
      {2, 0, 0, TRUE, 33326},                           // a dialog choice always opens the chooser
      {2, 1, 0, TRUE, 33326},                           // after "do not ask again" set the setting to 1
      {3, 3, 0, FALSE, 32800}, {4, 4, 0, FALSE, 57616}, {5, 5, 0, FALSE, 57601}, {6, 6, 2, TRUE, 0}, {0, 0, 2, TRUE, 0},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.nAction << " StartAction " << c.nStartAction << " EditText "
                                    << c.nEditText << " template " << c.bTemplateExists);
    CAppSettings settings = LoadedSettings(c.nEditText);
    settings.StartAction = c.nStartAction;
    EXPECT_EQ(c.nCommand, CEditorApp::GetStartupCommand(c.nAction, settings, c.bTemplateExists));
  }
  // The options page's check box stores the flag as 0 or 1.
  CAppSettings settings = LoadedSettings(0);
  settings.EditTextOnNew = 1;
  EXPECT_EQ(33121u, CEditorApp::GetStartupCommand(1, settings, FALSE));
}

TEST_F(EditorStartupFlow, StoredActionPostsWithoutAsking) {
  CMainFrame::s_pfnIsShiftDown = ShiftUp;
  TestApp().GetSettings().StartAction = 3;
  TestApp().OnStartupAction();
  EXPECT_TRUE(TestApp().m_dialogCalls.empty());
  EXPECT_EQ(std::vector<UINT>({32800u}), TestApp().m_posted);
}

TEST_F(EditorStartupFlow, ShiftActsAsActionOne) {
  CMainFrame::s_pfnIsShiftDown = ShiftHeld;
  TestApp().GetSettings() = LoadedSettings(2);
  TestApp().GetSettings().StartAction = 0;  // would ask
  TestApp().OnStartupAction();
  EXPECT_TRUE(TestApp().m_dialogCalls.empty());
  EXPECT_EQ(std::vector<UINT>({33121u}), TestApp().m_posted);
}

TEST_F(EditorStartupFlow, ZeroAsksAndCancelGivesActionOne) {
  CMainFrame::s_pfnIsShiftDown = ShiftUp;
  TestApp().GetSettings() = LoadedSettings(2);
  TestApp().GetSettings().StartAction = 0;
  TestApp().m_bDialogOk = FALSE;
  TestApp().OnStartupAction();
  EXPECT_EQ(std::vector<std::string>({"start"}), TestApp().m_dialogCalls);
  EXPECT_EQ(std::vector<UINT>({33121u}), TestApp().m_posted);

  // The dialog's choice 2 opens the chooser even with a template file.
  TestApp().Reset();
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string strTemplate = std::string(szTemp) + "wx_app_template.lbl";
  FILE* f = fopen(strTemplate.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fclose(f);
  App()->WriteProfileString("Layout Settings", "TemplatePath", strTemplate.c_str());
  TestApp().m_nDialogAction = 2;
  TestApp().OnStartupAction();
  EXPECT_EQ(std::vector<UINT>({33326u}), TestApp().m_posted);
  // The same file with a stored choice 2 loads it directly.
  TestApp().Reset();
  TestApp().GetSettings().StartAction = 2;
  TestApp().OnStartupAction();
  EXPECT_EQ(std::vector<UINT>({35002u}), TestApp().m_posted);
  ::DeleteFileA(strTemplate.c_str());
}

TEST_F(EditorStartupFlow, MenuFormPostsByChoice) {
  const UINT expected[] = {0, 57600, 32806, 32800, 0, 0};
  for (int nAction = 1; nAction <= 5; nAction++) {
    SCOPED_TRACE(nAction);
    TestApp().Reset();
    TestApp().m_nDialogAction = nAction;
    TestApp().OnStartupDialog();
    EXPECT_EQ(std::vector<std::string>({"menu"}), TestApp().m_dialogCalls);
    if (expected[nAction] != 0)
      EXPECT_EQ(std::vector<UINT>({expected[nAction]}), TestApp().m_posted);
    else
      EXPECT_TRUE(TestApp().m_posted.empty());
  }
  TestApp().Reset();
  TestApp().m_bDialogOk = FALSE;
  TestApp().OnStartupDialog();
  EXPECT_TRUE(TestApp().m_posted.empty());
}

// "LabelListOpen" opens the add-in records' pane for new labels: at start-up
// for actions 1 and 2 unless the label's link already merges records, and
// after a new label with a layout style through command 40006 outside
// add-in mode.
TEST_F(EditorStartupFlow, LabelListOpensThePaneForNewLabels) {
  CMainFrame::s_pfnIsShiftDown = ShiftUp;
  struct Case {
    int nListOpen;
    int nAction;
    int nOpens;
  };
  const Case cases[] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {0, 1, 0}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LabelListOpen " << c.nListOpen << " action " << c.nAction);
    TestApp().Reset();
    TestApp().GetSettings().LabelListOpen = c.nListOpen;
    TestApp().GetSettings().StartAction = c.nAction;
    TestApp().OnStartupAction();
    EXPECT_EQ(c.nOpens, TestApp().m_nLabelListOpens);
  }

  // A label whose link merges records (merge state above 0) keeps its pane
  // closed; records of a data-source file (state 0) do not.
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  const std::string csv = std::string(szTemp) + "wx_app_labellist.csv";
  FILE* f = fopen(csv.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("Name\r\nAnn\r\n", f);
  fclose(f);
  {
    CWeDoc label;
    CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, label.GetDatabaseLink());
    ASSERT_NE(nullptr, pLink);
    CDBDoc records;
    CDBFieldSet set;
    ASSERT_NO_FATAL_FAILURE(OpenCsvRecords(records, set, csv, "wx_app_labellist.csv"));
    ASSERT_TRUE(pLink->BindFieldSet(set));
    ASSERT_TRUE(pLink->HasRecords());
    for (int nState : {0, 1, 2}) {
      SCOPED_TRACE(nState);
      TestApp().Reset();
      TestApp().GetSettings().LabelListOpen = 1;
      TestApp().GetSettings().StartAction = 1;
      TestApp().m_pStartupLabel = &label;
      pLink->SetMergeState(nState);
      TestApp().OnStartupAction();
      EXPECT_EQ(nState > 0 ? 0 : 1, TestApp().m_nLabelListOpens);
    }
    pLink->SetMergeState(0);
    pLink->SetDBDoc(NULL);
    records.m_pAccess->Close();
  }
  ::DeleteFileA(csv.c_str());

  struct StyleCase {
    int nListOpen;
    int nAddinMode;
    std::vector<UINT> posted;
  };
  const StyleCase styleCases[] = {
      {1, ADDIN_MODE_NONE, {40006u, 33326u}},
      {1, ADDIN_MODE_EDIT, {33326u}},
      {1, ADDIN_MODE_PREVIEW, {33326u}},
      {0, ADDIN_MODE_NONE, {33326u}},
  };
  for (const StyleCase& c : styleCases) {
    SCOPED_TRACE(testing::Message() << "LabelListOpen " << c.nListOpen << " add-in mode " << c.nAddinMode);
    TestApp().Reset();
    TestApp().GetSettings().LabelListOpen = c.nListOpen;
    TestApp().AddinMode() = c.nAddinMode;
    TestApp().OnNewWithLayoutStyle();
    EXPECT_EQ(c.posted, TestApp().m_posted);
    EXPECT_EQ(0, TestApp().m_nLabelListOpens);
  }
}

// Help topic of the lesson command by the current sheet.
class EditorHelpTopic : public EdProfileTest {};

TEST_F(EditorHelpTopic, LessonBySheetKind) {
  struct Case {
    WORD wKind;
    DWORD dwModel;  // 0: no printer
    const char* pszTopic;
  } cases[] = {
      {10, 0x3530, "Lesson-sp.html"},       // stamp, second character '5'
      {10, 0x3430, "Lesson.html"},          // stamp, another model
      {10, 0, "Lesson.html"},               // stamp without a printer
      {0, 0x5030, "wxedit41/Lesson.html"},  // roll media ('0', 'P')
      {4, 0x4134, "wxedit41/Lesson.html"},  // first character '4'
      {0, 0x4130, "lesson.html"},           // tape
      {4, 0, "lesson.html"},
      {2, 0x4130, "Lesson-paper.html"},  // paper
      {7, 0x5030, "Lesson-paper.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.wKind << " model " << std::hex << c.dwModel);
    CLayoutSheet sheet;
    sheet.m_wKind = c.wKind;
    CPrinterInfo* pPrinter = nullptr;
    if (c.dwModel != 0) {
      TestPrinterSpec spec;
      spec.dwModelCode = c.dwModel;
      pPrinter = MakeTestPrinter(spec);
    }
    sheet.m_pPrinter = pPrinter;
    EXPECT_STREQ(c.pszTopic, (LPCSTR)CEditorApp::GetLessonTopic(&sheet));
    sheet.m_pPrinter = nullptr;
    if (pPrinter != nullptr) {
      pPrinter->FreeDriverData();
      delete pPrinter;
    }
  }
  EXPECT_STREQ("lesson.html", (LPCSTR)CEditorApp::GetLessonTopic(nullptr));
}

// Exit: panels save in list order and go, then the settings, then the
// printers' print settings, then the framework; the resource library last.
std::vector<std::string>* g_pLog = nullptr;

class CLogPanelA : public CWxPanel {
 public:
  void SaveSettings() override { g_pLog->push_back("panel A"); }
  ~CLogPanelA() override { g_pLog->push_back("delete A"); }
};
class CLogPanelB : public CWxPanel {
 public:
  void SaveSettings() override { g_pLog->push_back("panel B"); }
  ~CLogPanelB() override { g_pLog->push_back("delete B"); }
};
class CLogSettingsStep : public CAppSettingsStep {
 public:
  void SaveStep() override { g_pLog->push_back("settings"); }
};

class EditorExit : public EdProfileTest {};

TEST_F(EditorExit, StepsRunInOrder) {
  std::vector<std::string> log;
  g_pLog = &log;
  CLogSettingsStep step;
  AddAppSettingsStep(&step);
  TestApp().Reset();
  TestApp().m_pExitLog = &log;
  DeleteAllPanels();
  AddToPanelList(new CLogPanelA);
  AddToPanelList(new CLogPanelB);
  HINSTANCE hRes = ::LoadLibraryA("Wxres42.dll");  // the test's own reference
  ASSERT_NE(nullptr, hRes);
  // The application holds its own reference, freed at exit.
  TestApp().ResourceHandle() = ::LoadLibraryA("Wxres42.dll");
  TestApp().SettingsLoaded() = TRUE;
  TestApp().ExitInstance();
  RemoveAppSettingsStep(&step);
  EXPECT_EQ(std::vector<std::string>({"panel A", "delete A", "panel B", "delete B", "settings", "printers"}), log);
  EXPECT_TRUE(GetPanelList().IsEmpty());
  EXPECT_EQ(nullptr, TestApp().GetResourceLibrary());
  ::FreeLibrary(hRes);
  TestApp().Reset();
  g_pLog = nullptr;
}

// A start that stopped before reading the settings (no resource library)
// saves the panels but writes no settings over the user's.
TEST_F(EditorExit, FailedStartWritesNoSettings) {
  std::vector<std::string> log;
  g_pLog = &log;
  CLogSettingsStep step;
  AddAppSettingsStep(&step);
  TestApp().Reset();
  TestApp().m_pExitLog = &log;
  DeleteAllPanels();
  AddToPanelList(new CLogPanelA);
  TestApp().ExitInstance();
  RemoveAppSettingsStep(&step);
  EXPECT_EQ(std::vector<std::string>({"panel A", "delete A"}), log);
  HKEY hKey = NULL;
  EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, UserKey("Settings").c_str(), 0, KEY_READ, &hKey));
  if (hKey != NULL) ::RegCloseKey(hKey);
  TestApp().Reset();
  g_pLog = nullptr;
}

// Start-up hands the documents the cut-line markers (four pictures of 11
// pixels) and the print option for background themes; the exit takes both
// back so that no document reaches a freed list.
TEST_F(EditorExit, StartupHandsMarkersAndThemeOptionToTheDocuments) {
  TestApp().Reset();
  TestApp().LoadImageLists();
  ASSERT_NE(nullptr, CWxDoc::s_hCutMarkers);
  EXPECT_EQ(TestApp().GetCutLineMarkers().m_hImageList, CWxDoc::s_hCutMarkers);
  EXPECT_EQ(4, ::ImageList_GetImageCount(CWxDoc::s_hCutMarkers));
  int cx = 0, cy = 0;
  ASSERT_TRUE(::ImageList_GetIconSize(CWxDoc::s_hCutMarkers, &cx, &cy));
  EXPECT_EQ(11, cx);
  EXPECT_EQ(11, cy);
  ASSERT_NE(nullptr, CWxDoc::s_pfnPrintThemeOption);

  BOOL bOldPreview = CLayoutSheet::s_bShowThemePreview;
  struct Case {
    WORD wKind;
    BOOL bPreview;
    BOOL bExpected;
  } cases[] = {{0, TRUE, TRUE}, {4, TRUE, TRUE}, {0, FALSE, FALSE}, {2, TRUE, FALSE}, {10, TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.wKind << " preview " << c.bPreview);
    CLayoutSheet sheet;
    sheet.m_wKind = c.wKind;
    CLayoutSheet::s_bShowThemePreview = c.bPreview;
    EXPECT_EQ(c.bExpected, CWxDoc::s_pfnPrintThemeOption(&sheet));
  }
  CLayoutSheet::s_bShowThemePreview = TRUE;
  EXPECT_FALSE(CWxDoc::s_pfnPrintThemeOption(nullptr));
  CLayoutSheet::s_bShowThemePreview = bOldPreview;

  TestApp().ExitInstance();
  EXPECT_EQ(nullptr, CWxDoc::s_hCutMarkers);
  EXPECT_EQ(nullptr, CWxDoc::s_pfnPrintThemeOption);
  TestApp().Reset();
}

}  // namespace

// A label whose sheet the user edited stores its size when it closes; the
// next start hands it to the printer for new labels while "NewSize" is 1 or
// 2, and leaves the printer's own page with 0.
TEST_F(EditorStartupFlow, StoredSheetSizeReachesTheNextNewLabel) {
  TestPrinterSpec spec;
  spec.nLengthDots = 10000;
  {
    ScopedTestPrinter printer(spec);
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    ASSERT_NE(1440, pSheet->m_nLength);
    pSheet->m_bAutoLength = 0;  // a length of its own, not the medium's
    int nRequest = pSheet->SetValue(1, 1440, 1, NULL);
    ASSERT_NE(0, nRequest);
    pDoc->ApplySheetChange(nRequest);
    ASSERT_EQ(1440, pSheet->m_nLength);
    pDoc->m_bSheetEdited = 1;
    pDoc->DeleteContents();  // as closing the label does: the sheet is stored
    delete pDoc;
  }
  CString strStored = App()->GetProfileString("Layout Settings", "SheetSize", "");
  ASSERT_EQ(0, strStored.Find("680,1440,0,0,")) << (LPCTSTR)strStored;
  for (int nNewSize : {1, 2, 0}) {
    SCOPED_TRACE(nNewSize);
    // A new run: a printer whose page is its own default again.
    ScopedTestPrinter printer(spec);
    TestApp().GetSettings().NewSize = nNewSize;
    EXPECT_EQ(nNewSize != 0, TestApp().LoadStoredSheetSize());
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    EXPECT_EQ(nNewSize != 0 ? 1440 : MulDiv(spec.nLengthDots, 720, spec.nResolution),
              pDoc->GetCurrentSheet()->m_nLength);
    delete pDoc;
  }
}
