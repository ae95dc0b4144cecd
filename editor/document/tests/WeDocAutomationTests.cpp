// The editor's registered document through its automation interface, called
// by name and id as another program calls it: the option scan of
// OpenDocument, exports, the rendered picture, pasting data objects, print
// commands, the page commands, the running-object entry and the search for a
// moved database. The label views are stood in for by a recording double of
// the services the views layer registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxres42/resource.h"

namespace {

// --- Calling through IDispatch -------------------------------------------------

DISPID IdOf(IDispatch* pDisp, const wchar_t* pszName) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(pszName)};
  DISPID id = DISPID_UNKNOWN;
  return SUCCEEDED(pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) ? id : DISPID_UNKNOWN;
}

struct Arg {
  VARIANT v;
  Arg(long n) {
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
  }
  Arg(bool b) {
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  Arg(const char* psz) {
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    std::vector<wchar_t> w(n);
    ::MultiByteToWideChar(CP_ACP, 0, psz, -1, w.data(), n);
    v.bstrVal = ::SysAllocString(w.data());
  }
  Arg(IUnknown* p) {
    ::VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = p;  // borrowed: not released here
  }
  Arg(IUnknown** pp) {
    ::VariantInit(&v);
    v.vt = VT_UNKNOWN | VT_BYREF;
    v.ppunkVal = pp;
  }
  void Free() {
    if (v.vt == VT_BSTR) ::VariantClear(&v);
  }
};

// Calls the method by name (written argument order); the result variant.
VARIANT Call(CWeDoc* pDoc, const wchar_t* pszName, std::vector<Arg> args, HRESULT* phr = NULL) {
  IDispatch* pDisp = pDoc->GetIDispatch(FALSE);
  std::vector<VARIANT> rev;
  for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->v);
  DISPPARAMS dp = {rev.empty() ? NULL : rev.data(), NULL, (UINT)rev.size(), 0};
  VARIANT result;
  ::VariantInit(&result);
  EXCEPINFO ei = {};
  UINT uArgErr = 0;
  HRESULT hr =
      pDisp->Invoke(IdOf(pDisp, pszName), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, &ei, &uArgErr);
  if (phr != NULL) *phr = hr;
  EXPECT_EQ(S_OK, hr) << "method " << (const char*)CString(pszName);
  for (Arg& a : args) a.Free();
  return result;
}

bool CallBool(CWeDoc* pDoc, const wchar_t* pszName, std::vector<Arg> args) {
  VARIANT v = Call(pDoc, pszName, args);
  EXPECT_EQ(VT_BOOL, v.vt);
  return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
}

// --- Stand-ins ---------------------------------------------------------------------

// A view the document can be handed; it has no window.
class CStubView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// Records what the document asks of its label views.
class CRecordingViews : public CWeDocViewServices {
 public:
  CView* GetFirstLayoutView(CWxDoc*) override { return m_bHasView ? &m_view : NULL; }
  BOOL PasteFile(CView*, LPCTSTR lpszPath, BOOL bPlainText) override {
    m_calls.push_back(std::string(bPlainText ? "text " : "html ") + lpszPath);
    return TRUE;
  }
  BOOL InsertLayoutFile(CView*, LPCTSTR lpszPath) override {
    m_calls.push_back(std::string("parts ") + lpszPath);
    return TRUE;
  }
  BOOL InsertImageFile(CView*, LPCTSTR lpszPath) override {
    m_calls.push_back(std::string("picture ") + lpszPath);
    return TRUE;
  }
  CLIPFORMAT GetPasteFormat(CView*, COleDataObject* pData) override {
    if (pData->IsDataAvailable(CF_DIB)) return CF_DIB;
    return pData->IsDataAvailable(CF_TEXT) ? CF_TEXT : 0;
  }
  BOOL PasteData(CView*, COleDataObject*, CLIPFORMAT cf, BOOL bRegister) override {
    m_calls.push_back(std::string("paste ") + std::to_string(cf) + (bRegister ? " register" : ""));
    return TRUE;
  }
  void ReleaseObjects(CView*) override { m_calls.push_back("release"); }
  void GetSelection(CView*, CWxObjList& list) override {
    for (CWxObj* p : m_selection) list.AddTail(p);
  }
  BOOL GetRememberedPoint(CView*, POINT* pPoint) override {
    *pPoint = m_ptRemembered;
    return TRUE;
  }
  BOOL IsOnUserCut(CView*, POINT) override { return FALSE; }
  void EditPageName(CView*) override { m_calls.push_back("rename"); }
  int RunDockSetup(int nStartPage) override { return nStartPage; }

  BOOL m_bHasView = TRUE;
  CStubView m_view;
  std::vector<std::string> m_calls;
  std::vector<CWxObj*> m_selection;
  POINT m_ptRemembered = {0, 0};
};

// A main window that records the commands sent to it.
class CCommandWnd : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    m_ids.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> m_ids;
};

struct Asked {
  std::vector<UINT> ids;
  std::vector<CString> texts;
  int nAnswer = IDYES;
};

// Records the questions; the notice that no label printer is installed is
// only acknowledged.
int AnswerHook(LPCTSTR lpszText, UINT, UINT nIDPrompt, void* pCtx) {
  if (nIDPrompt == IDP_NO_LABEL_PRINTER) return IDOK;
  Asked* p = (Asked*)pCtx;
  p->ids.push_back(nIDPrompt);
  p->texts.push_back(lpszText);
  return p->nAnswer;
}

// A data object holding one global block in a format.
IDataObject* NewDataObject(CLIPFORMAT cf) {
  COleDataSource* pSource = new COleDataSource;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 64);
  char* p = (char*)::GlobalLock(h);
  memset(p, 0, 64);
  if (cf == CF_DIB) {
    BITMAPINFOHEADER* bih = (BITMAPINFOHEADER*)p;
    bih->biSize = sizeof(BITMAPINFOHEADER);
    bih->biWidth = bih->biHeight = 1;
    bih->biPlanes = 1;
    bih->biBitCount = 24;
  } else {
    strcpy(p, "hello");
  }
  ::GlobalUnlock(h);
  pSource->CacheGlobalData(cf, h);
  return pSource->GetDataObject();
}

// Removes a folder with everything in it.
void RemoveFolder(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveFolder(dir + "\\" + name);
      else
        ::DeleteFileA((dir + "\\" + name).c_str());
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryA(dir.c_str());
}

class WeDocAutomation : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // As in the program: the running-object table needs COM.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    GetPrinterList()->RemoveAll();
    // A folder of an earlier run with the same process id may be left over.
    m_dir = (LPCTSTR)NewTempTestFolder("wedoc");
    RemoveFolder(m_dir);
    ::CreateDirectoryA(m_dir.c_str(), NULL);
    m_pOldSettings = GetAppSettings();
    SetAppSettings(&m_settings);
    m_pOldViews = SetWeDocViewServices(&m_views);
    m_pOldHook = AfxSetMessageBoxHook(AnswerHook, &m_asked, &m_pOldCtx);
    LPCTSTR pszClass = AfxRegisterWndClass(0);
    ASSERT_TRUE(m_main.CreateEx(0, pszClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL));
    m_pOldMain = App()->m_pMainWnd;
    App()->m_pMainWnd = &m_main;
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
  }
  void TearDown() override {
    delete m_pDoc;
    App()->m_pMainWnd = m_pOldMain;
    m_main.DestroyWindow();
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    SetWeDocViewServices(m_pOldViews);
    SetAppSettings(m_pOldSettings);
    GetPrinterList()->RemoveAll();
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    ::OleUninitialize();
    RemoveFolder(m_dir);
    EdProfileTest::TearDown();
  }
  CRectObj* AddRect(int l, int t, int r, int b) {
    CRectObj* p = new CRectObj(CRect(l, t, r, b));
    m_pDoc->AddObject(p, FALSE, NULL);
    return p;
  }
  std::string Path(const char* pszName) const { return m_dir + "\\" + pszName; }
  BOOL Command(UINT nID) { return m_pDoc->OnCmdMsg(nID, CN_COMMAND, NULL, NULL); }

  CWeDoc* m_pDoc = NULL;
  std::string m_dir;
  CAppSettings m_settings;
  CAppSettings* m_pOldSettings = NULL;
  CRecordingViews m_views;
  CWeDocViewServices* m_pOldViews = NULL;
  CCommandWnd m_main;
  CWnd* m_pOldMain = NULL;
  Asked m_asked;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  BOOL m_bOldUserCtrl = FALSE;
};

}  // namespace

TEST(WeDocOpenArgument, PathAndPrinterOption) {
  struct {
    const char* arg;
    const char* path;
    const char* printer;
  } cases[] = {
      {"C:\\labels\\a.lbl/D \"Printer A\"", "C:\\labels\\a.lbl", "Printer A"},
      {"C:\\labels\\a.lbl /D x", "C:\\labels\\a.lbl ", "x"},  // the blank stays in the path
      {"C:\\labels//old\\a.lbl/dPrn", "C:\\labels//old\\a.lbl", "Prn"},
      {"C:\\a.lbl/X skip/D \" B \"/Y", "C:\\a.lbl", "B"},
      {"C:\\labels\\a.lbl", "C:\\labels\\a.lbl", ""},
      {"C:\\a.lbl/", "C:\\a.lbl", ""},
      // Shift-JIS bytes whose second byte is a backslash, read as the ANSI
      // code page gives them.
      {"C:\\\x95\x5C\\\x83\x5C.lbl/D P", "C:\\\x95\x5C\\\x83\x5C.lbl", "P"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.arg);
    CString strPath, strPrinter;
    SplitOpenArgument(c.arg, strPath, strPrinter);
    EXPECT_STREQ(c.path, strPath);
    EXPECT_STREQ(c.printer, strPrinter);
  }
}

TEST_F(WeDocAutomation, MethodsAnswerByNameWithTheirPositionAsId) {
  const wchar_t* names[] = {L"ShowFrame",       L"OpenDocument",      L"ImportDataObject",
                            L"Paste",           L"DoPrint",           L"InitStorage",
                            L"SetModifiedFlag", L"QuitApp",           L"Close",
                            L"Export",          L"ImportFile",        L"ImportDataObject2",
                            L"GetImage",        L"IsSingleImageHtml", L"Save",
                            L"GetUrlFromHtml"};
  IDispatch* pDisp = m_pDoc->GetIDispatch(FALSE);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i + 1, IdOf(pDisp, names[i])) << (const char*)CString(names[i]);
  EXPECT_EQ(DISPID_UNKNOWN, IdOf(pDisp, L"Quit"));
  // The interface id is answered by the same dispatch implementation.
  IUnknown* pItf = NULL;
  ASSERT_EQ(S_OK, pDisp->QueryInterface(IID_IWxLabelDocument, (void**)&pItf));
  EXPECT_EQ((IUnknown*)pDisp, pItf);
  pItf->Release();
}

TEST_F(WeDocAutomation, OpenDocumentBindsThePrinterOfTheOption) {
  TestPrinterSpec spec;
  spec.name = "Printer A";
  ScopedTestPrinter printer(spec);
  AddRect(100, 100, 500, 300);
  std::string label = Path("a.lbl");
  ASSERT_TRUE(m_pDoc->SaveCopyAs(label.c_str(), 0));
  GetPrinterList()->RemoveAll();
  TestPrinterSpec other;
  other.name = "Printer B";
  CPrinterInfo* pB = MakeTestPrinter(other);
  GetPrinterList()->AddPrinter(pB);
  GetPrinterList()->SetCurrent(pB);

  m_views.m_bHasView = FALSE;
  EXPECT_TRUE(CallBool(m_pDoc, L"OpenDocument", {(label + "/D \"Printer B\"").c_str(), false}));
  char szName[MAX_PATH] = "";
  m_pDoc->GetCurrentSheet()->GetPrinterName(szName, sizeof(szName));
  EXPECT_STREQ("Printer B", szName);
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  EXPECT_STRCASEEQ(label.c_str(), m_pDoc->GetPathName());
  // A name longer than any printer's binds nothing.
  std::string longName(300, 'P');
  EXPECT_TRUE(CallBool(m_pDoc, L"OpenDocument", {(label + "/D" + longName).c_str(), false}));
  GetPrinterList()->SetCurrent(pB);
  szName[0] = 0;
  m_pDoc->GetCurrentSheet()->GetPrinterName(szName, sizeof(szName));
  EXPECT_STRNE(longName.substr(0, 259).c_str(), szName);
  EXPECT_TRUE(GetPrinterList()->FindPrinter(longName.substr(0, 259).c_str(), 0) == NULL);
  // A missing file: FALSE, the emptied document stays.
  EXPECT_FALSE(CallBool(m_pDoc, L"OpenDocument", {Path("gone.lbl").c_str(), false}));
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
}

TEST_F(WeDocAutomation, OpenDocumentInsertsImportableFilesAndIgnoresThePrinter) {
  struct {
    const char* file;
    const char* call;
  } cases[] = {{"C:\\in\\pic.PNG", "picture C:\\in\\pic.PNG"},
               {"C:\\in\\parts.lbp", "parts C:\\in\\parts.lbp"},
               {"C:\\in\\page.htm", "html C:\\in\\page.htm"},
               {"C:\\in\\notes.txt", "text C:\\in\\notes.txt"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    AddRect(0, 0, 100, 100);
    m_views.m_calls.clear();
    EXPECT_TRUE(CallBool(m_pDoc, L"OpenDocument", {(std::string(c.file) + "/D \"Nowhere\"").c_str(), true}));
    EXPECT_EQ(std::vector<std::string>({c.call}), m_views.m_calls);
    EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());  // emptied first
    EXPECT_TRUE(GetPrinterList()->FindPrinter("Nowhere", 0) == NULL);
  }
  // Label files and unknown kinds are not imported; a disabled main window
  // (a modal dialog) refuses the import.
  m_views.m_calls.clear();
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportFile", {"C:\\in\\a.lbl"}));
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportFile", {"C:\\in\\a.xyz"}));
  m_main.EnableWindow(FALSE);
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportFile", {"C:\\in\\pic.png"}));
  m_main.EnableWindow(TRUE);
  EXPECT_TRUE(m_views.m_calls.empty());
}

TEST_F(WeDocAutomation, ExportCopyKeepsTitleAndModifiedFlag) {
  AddRect(100, 100, 500, 300);
  m_pDoc->SetTitle("Mine");
  m_pDoc->SetModifiedFlag(TRUE);
  std::string copy = Path("copy.lbl");
  EXPECT_TRUE(CallBool(m_pDoc, L"Export", {1L, copy.c_str(), 0L}));
  EXPECT_TRUE(FileExists(copy.c_str()));
  EXPECT_STREQ("Mine", m_pDoc->GetTitle());
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_STREQ("", m_pDoc->GetPathName());
  EXPECT_FALSE(CallBool(m_pDoc, L"Export", {7L, copy.c_str(), 0L}));
}

TEST_F(WeDocAutomation, ObjectStreamExportSkipsOleObjectsAndUnwritablePaths) {
  m_pDoc->AddObject(new CWxOleObj(CRect(0, 0, 100, 100)), FALSE, NULL);
  std::string parts = Path("parts.lbp");
  EXPECT_FALSE(CallBool(m_pDoc, L"Export", {3L, parts.c_str(), 0L}));
  EXPECT_FALSE(FileExists(parts.c_str()));
  AddRect(100, 100, 500, 300);
  EXPECT_FALSE(CallBool(m_pDoc, L"Export", {3L, Path("no such folder\\parts.lbp").c_str(), 0L}));
  EXPECT_TRUE(CallBool(m_pDoc, L"Export", {3L, parts.c_str(), 0L}));
  // The stream holds the rectangle only.
  CWxObjList loaded;
  ASSERT_TRUE(m_pDoc->ImportObjectsFromFile(parts.c_str(), &loaded));
  ASSERT_EQ(1, loaded.GetCount());
  EXPECT_TRUE(loaded.GetHeadObj()->IsKindOf(RUNTIME_CLASS(CRectObj)));
  while (!loaded.IsEmpty()) ((CWxObj*)loaded.RemoveHead())->Delete();
  EXPECT_EQ(2, m_pDoc->GetObjectList()->GetCount());
}

TEST_F(WeDocAutomation, GetImageAnswersADibOfTheObjects) {
  AddRect(720, 360, 1440, 720);
  AddRect(1440, 720, 2160, 1080);
  struct {
    long what;
    bool view;
    int width, height;
  } cases[] = {
      // No view: every object, bounding rectangle, no paper (72 dpi: 1440
      // by 720 layout units give 144 by 72 pixels).
      {1, false, 144, 72},
      // The view's selection: the first rectangle only.
      {1, true, 72, 36},
  };
  m_views.m_selection.push_back(m_pDoc->GetObjectList()->GetHeadObj());
  for (auto& c : cases) {
    SCOPED_TRACE(c.view);
    m_views.m_bHasView = c.view;
    IUnknown* pResult = NULL;
    ASSERT_TRUE(CallBool(m_pDoc, L"GetImage", {c.what, &pResult, 72L, 0L, 0L}));
    ASSERT_TRUE(pResult != NULL);
    IDataObject* pData = NULL;
    ASSERT_EQ(S_OK, pResult->QueryInterface(IID_IDataObject, (void**)&pData));
    FORMATETC fmt = {CF_DIB, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM stg = {};
    ASSERT_EQ(S_OK, pData->GetData(&fmt, &stg));
    const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)::GlobalLock(stg.hGlobal);
    EXPECT_EQ(c.width, bih->biWidth);
    EXPECT_EQ(c.height, bih->biHeight < 0 ? -bih->biHeight : bih->biHeight);
    ::GlobalUnlock(stg.hGlobal);
    ::ReleaseStgMedium(&stg);
    pData->Release();
    // The caller held the one reference.
    EXPECT_EQ(0u, pResult->Release());
  }
  // The whole label with its paper: the page's size.
  RECT rcPage;
  m_pDoc->GetLayoutRect(&rcPage, NULL, TRUE);
  IUnknown* pResult = NULL;
  ASSERT_TRUE(CallBool(m_pDoc, L"GetImage", {0L, &pResult, 72L, 0L, 0L}));
  IDataObject* pData = NULL;
  ASSERT_EQ(S_OK, pResult->QueryInterface(IID_IDataObject, (void**)&pData));
  FORMATETC fmt = {CF_DIB, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM stg = {};
  ASSERT_EQ(S_OK, pData->GetData(&fmt, &stg));
  const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)::GlobalLock(stg.hGlobal);
  EXPECT_NEAR((rcPage.right - rcPage.left) / 10, bih->biWidth, 1);
  ::GlobalUnlock(stg.hGlobal);
  ::ReleaseStgMedium(&stg);
  pData->Release();
  pResult->Release();
  // Nothing to render: FALSE.
  m_pDoc->Close();
  pResult = NULL;
  EXPECT_FALSE(CallBool(m_pDoc, L"GetImage", {1L, &pResult, 72L, 0L, 0L}));
  EXPECT_TRUE(pResult == NULL);
}

TEST_F(WeDocAutomation, ImportDataObject2RegistersByFlagsOrByTheQuestion) {
  m_settings.RegCntmgr = 8;
  struct {
    long flags;
    const char* call;
    size_t nAsked;
  } cases[] = {{2, "paste 1", 0}, {1, "paste 1 register", 0}, {3, "paste 1", 0}, {0, "paste 1 register", 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.flags);
    m_views.m_calls.clear();
    m_asked.ids.clear();
    IDataObject* pData = NewDataObject(CF_TEXT);
    EXPECT_TRUE(CallBool(m_pDoc, L"ImportDataObject2", {(IUnknown*)pData, c.flags}));
    EXPECT_EQ(0u, pData->Release());  // borrowed only
    EXPECT_EQ(std::vector<std::string>({c.call}), m_views.m_calls);
    ASSERT_EQ(c.nAsked, m_asked.ids.size());
    if (c.nAsked) {
      EXPECT_EQ((UINT)IDS_DOC_REGISTER_LIBRARY, m_asked.ids[0]);
    }
  }
  // A picture where no picture placeholder waits is fitted afterwards.
  m_views.m_calls.clear();
  IDataObject* pDib = NewDataObject(CF_DIB);
  EXPECT_TRUE(CallBool(m_pDoc, L"ImportDataObject", {(IUnknown*)pDib}));
  pDib->Release();
  EXPECT_EQ(std::vector<UINT>({33352u}), m_main.m_ids);

  // Refusals: no data object, a disabled main window, no view, no format.
  m_views.m_calls.clear();
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportDataObject2", {m_pDoc->GetInterface(&IID_IUnknown), 2L}));
  IDataObject* pText = NewDataObject(CF_TEXT);
  m_main.EnableWindow(FALSE);
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportDataObject2", {(IUnknown*)pText, 2L}));
  m_main.EnableWindow(TRUE);
  m_views.m_bHasView = FALSE;
  EXPECT_FALSE(CallBool(m_pDoc, L"ImportDataObject2", {(IUnknown*)pText, 2L}));
  pText->Release();
  EXPECT_TRUE(m_views.m_calls.empty());
}

TEST_F(WeDocAutomation, DoPrintChoosesTheDialogByTheFlag) {
  EXPECT_FALSE(CallBool(m_pDoc, L"DoPrint", {0x20000000L, "x"}));  // empty page
  EXPECT_TRUE(m_main.m_ids.empty());
  AddRect(0, 0, 100, 100);
  EXPECT_TRUE(CallBool(m_pDoc, L"DoPrint", {0x20000000L, "anything"}));
  EXPECT_TRUE(CallBool(m_pDoc, L"DoPrint", {0L, ""}));
  EXPECT_TRUE(CallBool(m_pDoc, L"DoPrint", {0x7FFFFFFFL & ~0x20000000L, ""}));
  EXPECT_EQ(std::vector<UINT>({(UINT)ID_FILE_PRINT, (UINT)ID_FILE_PRINT_DIRECT, (UINT)ID_FILE_PRINT_DIRECT}),
            m_main.m_ids);
}

TEST_F(WeDocAutomation, PageCommandsKeepBetweenOneAndSixteenPages) {
  for (int i = 0; i < 20; ++i) Command(ID_PAGE_ADD);
  EXPECT_EQ(16, m_pDoc->GetPageCount());
  EXPECT_EQ(15, m_pDoc->GetCurrentPageIndex());
  Command(33405);  // duplicate
  EXPECT_EQ(16, m_pDoc->GetPageCount());
  Command(ID_PAGE_NEXT);
  EXPECT_EQ(15, m_pDoc->GetCurrentPageIndex());
  Command(33420 + 3);
  EXPECT_EQ(3, m_pDoc->GetCurrentPageIndex());
  Command(ID_PAGE_PREV);
  EXPECT_EQ(2, m_pDoc->GetCurrentPageIndex());

  m_asked.nAnswer = IDCANCEL;
  Command(33402);
  EXPECT_EQ(16, m_pDoc->GetPageCount());
  m_asked.nAnswer = IDOK;
  for (int i = 0; i < 20; ++i) Command(33402);
  EXPECT_EQ(1, m_pDoc->GetPageCount());
  // OK was asked once per deleted page; the last page was never offered.
  EXPECT_EQ(16, (int)std::count(m_asked.ids.begin(), m_asked.ids.end(), (UINT)IDP_PAGE_DELETE));
  EXPECT_EQ(0, m_pDoc->GetCurrentPageIndex());

  // A copy of the current page carries clones of its objects.
  AddRect(0, 0, 100, 100);
  Command(33405);
  EXPECT_EQ(2, m_pDoc->GetPageCount());
  EXPECT_EQ(1, m_pDoc->GetCurrentPageIndex());
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());
}

TEST_F(WeDocAutomation, QuitAppCloseAndStorage) {
  AddRect(0, 0, 100, 100);
  m_pDoc->SetModifiedFlag(TRUE);
  Call(m_pDoc, L"QuitApp", {true});
  MSG msg;
  EXPECT_FALSE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(::IsWindow(m_main.m_hWnd));
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());

  EXPECT_TRUE(CallBool(m_pDoc, L"Close", {}));
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  EXPECT_TRUE(CallBool(m_pDoc, L"InitStorage", {}));
  Call(m_pDoc, L"SetModifiedFlag", {true});
  EXPECT_TRUE(m_pDoc->IsModified());
  VARIANT v = Call(m_pDoc, L"GetUrlFromHtml", {(IUnknown*)NULL});
  ASSERT_EQ(VT_BSTR, v.vt);
  EXPECT_EQ(0u, ::SysStringLen(v.bstrVal));
  ::VariantClear(&v);
}

// "HTML Format" data as another program copies it: the copied page's
// folder URL; data without the format or without the header gives "".
TEST_F(WeDocAutomation, UrlFromHtmlFormatData) {
  auto dataObject = [](CLIPFORMAT cf, const char* pszText) {
    COleDataSource* pSource = new COleDataSource;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(pszText) + 1);
    strcpy(static_cast<char*>(::GlobalLock(h)), pszText);
    ::GlobalUnlock(h);
    pSource->CacheGlobalData(cf, h);
    return pSource->GetDataObject();
  };
  const CLIPFORMAT cfHtml = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("HTML Format"));
  struct {
    CLIPFORMAT cf;
    const char* text;
    const wchar_t* url;
  } cases[] = {
      {cfHtml, "Version:0.9\r\nStartHTML:00000000\r\nSourceURL:http://pages.test/shop/list.htm\r\n<html><body>x</body>",
       L"http://pages.test/shop/"},
      {cfHtml, "Version:0.9\r\nSourceURL:file:///C:/My%20Pages/a.htm\r\n<p>", L"file:///C:/My%20Pages/"},
      {cfHtml, "<html><body>no header</body></html>", L""},
      {CF_TEXT, "SourceURL:http://pages.test/x.htm\r\n", L""},
  };
  for (const auto& c : cases) {
    IDataObject* pData = dataObject(c.cf, c.text);
    VARIANT v = Call(m_pDoc, L"GetUrlFromHtml", {(IUnknown*)pData});
    ASSERT_EQ(VT_BSTR, v.vt);
    EXPECT_STREQ(c.url, v.bstrVal ? v.bstrVal : L"") << c.text;
    ::VariantClear(&v);
    pData->Release();
  }
}

TEST_F(WeDocAutomation, ShownDocumentIsInTheRunningObjectTable) {
  Call(m_pDoc, L"ShowFrame", {true});
  IUnknown* pActive = NULL;
  ASSERT_EQ(S_OK, ::GetActiveObject(CLSID_WxLabelDocumentObject, NULL, &pActive));
  IDispatch* pDisp = NULL;
  ASSERT_EQ(S_OK, pActive->QueryInterface(IID_IDispatch, (void**)&pDisp));
  EXPECT_EQ(m_pDoc, CCmdTarget::FromIDispatch(pDisp));
  pDisp->Release();
  pActive->Release();
  Call(m_pDoc, L"ShowFrame", {false});
  pActive = NULL;
  EXPECT_NE(S_OK, ::GetActiveObject(CLSID_WxLabelDocumentObject, NULL, &pActive));
  EXPECT_EQ(0u, m_pDoc->m_dwRotCookie);
}

// --- Finding a moved database ----------------------------------------------------------

namespace {

// A link whose opening is scripted: it records the paths it was asked for
// (the search is what these tests look at; opening for real is tested
// below with a real source).
class CScriptedMerge : public CDBMergeEx {
 public:
  BOOL OpenMergeSource(LPCTSTR lpszPath, int nState) override {
    m_opened.push_back(lpszPath);
    m_states.push_back(nState);
    return m_bOpens;
  }
  std::vector<int> m_states;
  void ReconcileFieldSet() override {}
  std::vector<std::string> m_opened;
  BOOL m_bOpens = TRUE;
};

class WeDocDatabase : public WeDocAutomation {
 protected:
  void SetUp() override {
    WeDocAutomation::SetUp();
    ASSERT_TRUE(UseEditorResources());
    m_template.AddDocument(m_pDoc);
    delete m_pDoc->m_pDBMerge;
    m_pLink = new CScriptedMerge;
    m_pDoc->m_pDBMerge = m_pLink;
    m_pLink->SetLabelDoc(m_pDoc);
    m_stored = Path("stored\\shop.csv");
    CDBFieldSet set;
    set.m_strDatabasePath = m_stored.c_str();
    set.m_strTable = "shop.csv";
    m_pLink->BindFieldSet(set);
    m_pBound = AddRect(0, 0, 100, 100);
    CDBFieldItem item;
    item.m_strName = "Name";
    m_pBound->m_pField = m_pLink->FindOrAddFieldItem(&item);
    m_label = Path("label.lbl");
  }
  static void WriteBytes(const std::string& path, const char* pszText) {
    ASSERT_TRUE(WriteDataFile(path.c_str(), pszText, (DWORD)strlen(pszText)));
  }
  CMultiDocTemplate m_template{IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), NULL, NULL};
  CScriptedMerge* m_pLink = NULL;
  CWxObj* m_pBound = NULL;
  std::string m_stored, m_label;
};

}  // namespace

TEST_F(WeDocDatabase, StoredPathThenBesideTheLabel) {
  ::CreateDirectoryA(Path("stored").c_str(), NULL);
  WriteBytes(m_stored, "a");
  EXPECT_TRUE(m_pDoc->LocateDatabaseFile(NULL, m_label.c_str()));
  ASSERT_EQ(1u, m_pLink->m_opened.size());
  EXPECT_STRCASEEQ(m_stored.c_str(), m_pLink->m_opened[0].c_str());

  ::DeleteFileA(m_stored.c_str());
  std::string beside = Path("shop.csv");
  WriteBytes(beside, "a");
  EXPECT_TRUE(m_pDoc->LocateDatabaseFile(NULL, m_label.c_str()));
  ASSERT_EQ(2u, m_pLink->m_opened.size());
  EXPECT_STRCASEEQ(beside.c_str(), m_pLink->m_opened[1].c_str());
  EXPECT_TRUE(m_asked.ids.empty());
  EXPECT_TRUE(m_pBound->m_pField != NULL);

  // A data-source file opens as one (state 0); one that does not open
  // leaves the objects bound and the label unchanged.
  EXPECT_EQ(std::vector<int>({0, 0}), m_pLink->m_states);
  m_pLink->m_bOpens = FALSE;
  m_pDoc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(m_pDoc->LocateDatabaseFile(NULL, m_label.c_str()));
  EXPECT_TRUE(m_pBound->m_pField != NULL);
  EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(WeDocDatabase, NoToTheQuestionKeepsTheBindings) {
  m_asked.nAnswer = IDNO;
  m_pDoc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(m_pDoc->LocateDatabaseFile(NULL, m_label.c_str()));
  // Message 1313 names the missing file.
  ASSERT_EQ(1u, m_asked.texts.size());
  EXPECT_NE(-1, m_asked.texts[0].Find("shop.csv")) << (LPCTSTR)m_asked.texts[0];
  EXPECT_TRUE(m_pLink->m_opened.empty());
  // The question offers no unbinding: the label keeps its link as stored.
  EXPECT_TRUE(m_pBound->m_pField != NULL);
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_FALSE(m_pDoc->GetDatabaseLink()->HasNoFieldSets());
}

TEST_F(WeDocDatabase, WizardPathIsTriedAfterTheStoredOne) {
  std::string chosen = Path("chosen.csv");
  WriteBytes(chosen, "a");
  EXPECT_TRUE(m_pDoc->LocateDatabaseFileAt(chosen.c_str()));
  ASSERT_EQ(1u, m_pLink->m_opened.size());
  EXPECT_STRCASEEQ(chosen.c_str(), m_pLink->m_opened[0].c_str());
}

namespace {

// The views the document asks to show its opened database, recorded.
class CPaneRecordingViews : public CRecordingViews {
 public:
  void ShowDatabasePane(CWxDoc* pDoc) override { m_shown.push_back(pDoc); }
  std::vector<CWxDoc*> m_shown;
};

}  // namespace

// A label bound to a CSV file of three records, saved and opened again the
// way the program opens it (the template's document, OnOpenDocument): no
// stand-in opens the source. The link opens the file, the records are
// there, both objects are bound to their columns, the label is not
// modified, and saving it again writes the same link.
TEST_F(WeDocAutomation, LinkedLabelOpenedAgainOpensItsSourceWithItsBindings) {
  CPaneRecordingViews views;
  SetWeDocViewServices(&views);
  CMultiDocTemplate docTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), NULL, NULL);
  std::string csv = Path("people.csv");
  const char kPeople[] = "Name,Code\r\nAnn,A-100\r\nBob,B-200\r\nCid,C-300\r\n";
  ASSERT_TRUE(WriteDataFile(csv.c_str(), kPeople, (DWORD)strlen(kPeople)));

  docTemplate.AddDocument(m_pDoc);
  CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, m_pDoc->GetDatabaseLink());
  ASSERT_NE(nullptr, pLink);
  pLink->m_strTable = "people.csv";
  ASSERT_TRUE(pLink->OpenMergeSource(csv.c_str(), 0));
  CDBFieldSet set;
  ASSERT_TRUE(set.InitFromDocument(pLink->GetDBDoc()));
  ASSERT_TRUE(pLink->BindFieldSet(set));
  CRectObj* pName = AddRect(0, 0, 400, 100);
  CRectObj* pCode = AddRect(0, 200, 400, 300);
  for (CRectObj* pObj : {pName, pCode}) {
    CDBFieldItem item;
    item.m_strName = pObj == pName ? "Name" : "Code";
    item.m_nType = 202;
    pObj->m_pField = pLink->FindOrAddFieldItem(&item);
  }
  std::string label = Path("people.lbl");
  ASSERT_TRUE(m_pDoc->OnSaveDocument(label.c_str()));
  docTemplate.RemoveDocument(m_pDoc);
  delete m_pDoc;
  m_pDoc = NULL;
  BOOL bFound = FALSE;
  std::vector<BYTE> first = ReadCompoundStream(label, L"Wexly4 Database", &bFound);
  ASSERT_TRUE(bFound);

  CWeDoc* pDoc = new CWeDoc;
  docTemplate.AddDocument(pDoc);
  m_asked.ids.clear();
  ASSERT_TRUE(pDoc->OnOpenDocument(label.c_str()));
  EXPECT_TRUE(m_asked.ids.empty()) << "asked " << m_asked.ids.size() << " questions";
  CDBMerge* pAgain = pDoc->GetDatabaseLink();
  ASSERT_TRUE(pAgain->HasRecords());
  EXPECT_EQ(3, pAgain->GetRecordCount());
  EXPECT_STRCASEEQ(csv.c_str(), pAgain->GetDatabasePath());
  CWxObjList* pList = pDoc->GetObjectList();
  ASSERT_EQ(2, pList->GetCount());
  const char* names[] = {"Name", "Code"};
  const char* values[] = {"Ann", "A-100"};
  int i = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL; ++i) {
    CWxObj* pObj = pList->GetNextObj(pos);
    ASSERT_TRUE(pObj->m_pField != NULL) << names[i];
    EXPECT_STREQ(names[i], pObj->m_pField->GetName());
    EXPECT_STREQ(values[i], pAgain->GetFieldText(pObj->m_pField, 0, TRUE));
  }
  EXPECT_FALSE(pDoc->IsModified());
  // The label window is asked to show the opened database.
  EXPECT_EQ(std::vector<CWxDoc*>({pDoc}), views.m_shown);

  // Stepping the link moves through the three records; saved again, the
  // label carries the same link.
  std::string again = Path("people2.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(again.c_str()));
  MERGE_RANGE all = {3, 0, 0};
  ASSERT_TRUE(pAgain->SetMergeRange(&all));
  EXPECT_EQ(3, pAgain->GetRangeCount(&all));
  std::vector<std::string> seen;
  for (BOOL b = pAgain->MoveFirst(); b; b = pAgain->MoveNext())
    seen.push_back((LPCTSTR)pAgain->GetFieldText(pList->GetHeadObj()->m_pField, 0, TRUE));
  pAgain->ResetMergeRange();
  EXPECT_EQ(std::vector<std::string>({"Ann", "Bob", "Cid"}), seen);
  docTemplate.RemoveDocument(pDoc);
  delete pDoc;
  EXPECT_EQ(first, ReadCompoundStream(again, L"Wexly4 Database", &bFound));
  EXPECT_TRUE(bFound);
  SetWeDocViewServices(&m_views);
}

// A label whose link has a source open but uses none of its columns (no
// field set) is offered to drop the source: Yes sends the close command and
// leaves the label unmodified, No keeps it; a label with a binding is not
// asked.
TEST_F(WeDocAutomation, UnusedSourceIsOfferedToBeDropped) {
  std::string csv = Path("unused.csv");
  const char kRows[] = "Name\r\nAnn\r\n";
  ASSERT_TRUE(WriteDataFile(csv.c_str(), kRows, (DWORD)strlen(kRows)));
  CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, m_pDoc->GetDatabaseLink());
  pLink->m_strTable = "unused.csv";
  ASSERT_TRUE(pLink->OpenMergeSource(csv.c_str(), 0));
  ASSERT_TRUE(pLink->HasNoFieldSets());
  for (int nAnswer : {IDNO, IDYES}) {
    SCOPED_TRACE(nAnswer);
    m_asked.ids.clear();
    m_asked.nAnswer = nAnswer;
    m_main.m_ids.clear();
    m_pDoc->SetModifiedFlag(TRUE);
    m_pDoc->OfferDropDatabase();
    EXPECT_EQ(std::vector<UINT>({IDS_DOC_DROP_DATABASE}), m_asked.ids);
    EXPECT_EQ(nAnswer == IDYES ? std::vector<UINT>({ID_DB_CLOSE}) : std::vector<UINT>(), m_main.m_ids);
    EXPECT_EQ(nAnswer != IDYES, m_pDoc->IsModified() != 0);
  }
  CDBFieldSet set;
  ASSERT_TRUE(set.InitFromDocument(pLink->GetDBDoc()));
  ASSERT_TRUE(pLink->BindFieldSet(set));
  m_asked.ids.clear();
  m_pDoc->OfferDropDatabase();
  EXPECT_TRUE(m_asked.ids.empty());
}

// Writes the labels that the outside automation test (check_automation.py)
// opens, prints and exports: one rectangle on a page 1984 layout units long,
// and two filled shapes.
TEST_F(WeDocAutomation, WritesFixtureForTheOutsideTest) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  delete m_pDoc;
  m_pDoc = new CWeDoc;
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  AddRect(100, 100, 1000, 500);
  m_pDoc->GetCurrentSheet()->GetPrintArea(SHEET_REQ_ALL);
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  std::string dir(szExe);
  dir = dir.substr(0, dir.rfind('\\')) + "\\wedoc_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  ASSERT_TRUE(m_pDoc->SaveCopyAs((dir + "\\fixture.lbl").c_str(), 0));
  // The label whose page the outside test has stored flattened: two filled
  // shapes on tenths of an inch, so that their edges fall on whole pixels
  // at the printer's resolution, wherever the picture starts.
  delete m_pDoc;
  m_pDoc = new CWeDoc;
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  for (CRectObj* p : {AddRect(144, 72, 720, 360), AddRect(864, 216, 1152, 504)}) {
    p->m_logbrush.lbStyle = BS_SOLID;
    p->m_logbrush.lbColor = RGB(0, 0, 0);
  }
  m_pDoc->GetCurrentSheet()->GetPrintArea(SHEET_REQ_ALL);
  ASSERT_TRUE(m_pDoc->SaveCopyAs((dir + "\\shapes.lbl").c_str(), 0));
}

// Under code page 932: a label in a folder with a double-byte name (the last
// character's second byte is a backslash) opens with its printer option.
class Cp932WeDocAutomation : public WeDocAutomation {};

TEST_F(Cp932WeDocAutomation, DoubleBytePathKeepsItsCharacters) {
  ASSERT_EQ(932u, ::GetACP());
  TestPrinterSpec spec;
  spec.name = "Printer A";
  ScopedTestPrinter printer(spec);
  AddRect(100, 100, 500, 300);
  // "ラベル表" in Shift-JIS.
  std::string folder = Path("\x83\x89\x83\x78\x83\x8B\x95\x5C");
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), NULL));
  std::string label = folder + "\\a.lbl";
  ASSERT_TRUE(m_pDoc->SaveCopyAs(label.c_str(), 0));
  TestPrinterSpec other;
  other.name = "Printer B";
  GetPrinterList()->AddPrinter(MakeTestPrinter(other));

  CString strPath, strPrinter;
  SplitOpenArgument((label + "/D\"Printer B\"").c_str(), strPath, strPrinter);
  EXPECT_STREQ(label.c_str(), strPath);
  EXPECT_STREQ("Printer B", strPrinter);
  m_views.m_bHasView = FALSE;
  EXPECT_TRUE(CallBool(m_pDoc, L"OpenDocument", {(label + "/D\"Printer B\"").c_str(), false}));
  EXPECT_EQ(1, m_pDoc->GetObjectList()->GetCount());
  char szName[MAX_PATH] = "";
  m_pDoc->GetCurrentSheet()->GetPrinterName(szName, sizeof(szName));
  EXPECT_STREQ("Printer B", szName);
}
