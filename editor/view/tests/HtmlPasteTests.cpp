// HTML made into label objects by a real label view: paragraphs joined or
// kept apart by their format, bordered and borderless tables, lists, the
// progress dialog of a long page and its cancel, the single-picture answer,
// files inserted and dropped, "HTML Format" pasted into a label that is
// saved, reopened and read by Python outside Wine, and a Japanese page from
// a file and from the clipboard under code page 932.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WeDoc.h"
#include "editor/html/HtmlDocument.h"
#include "editor/html/HttpFetch.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "editor/ui/tests/FolderSupport.h"
#include "editor/view/WeDocViewLink.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxole.h"
#include "platform/wxres42/resource.h"

namespace {

HGLOBAL GlobalBytes(const std::string& bytes) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
  memcpy(::GlobalLock(h), bytes.data(), bytes.size());
  ::GlobalUnlock(h);
  return h;
}

// A data source with the HTML as "HTML Format" (and CF_TEXT or a bitmap
// when asked).
COleDataSource* MakeSource(const std::string& html, const char* pszText = NULL, bool bDib = false) {
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData(GetPasteFormats().cfHtml, GlobalBytes(html));
  if (pszText != NULL) pSource->CacheGlobalData(CF_TEXT, GlobalBytes(pszText));
  if (bDib) {
    BITMAPINFOHEADER bih = {sizeof bih, 1, 1, 1, 24, BI_RGB};
    std::string dib((const char*)&bih, sizeof bih);
    dib += std::string(4, '\0');
    pSource->CacheGlobalData(CF_DIB, GlobalBytes(dib));
  }
  return pSource;
}

void MakeData(COleDataObject& data, const std::string& html, const char* pszText = NULL, bool bDib = false) {
  data.Attach(MakeSource(html, pszText, bDib)->GetDataObject(), TRUE);
}

std::string Fragment(const std::string& body) {
  return "Version:0.9\r\nStartHTML:00000097\r\nSourceURL:http://example.test/shop/list.html\r\n<html><body>" + body +
         "</body></html>";
}

std::string TextOf(CWxObj* pObj) {
  CString s;
  ((CTextObj*)pObj)->GetText(s);
  return (LPCSTR)s;
}

// "T:text" for a text object, "G:cells" for a table object.
std::string Describe(CWxObj* pObj) {
  if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) return "T:" + TextOf(pObj);
  if (pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) return "G:" + std::to_string(((CTableObj*)pObj)->GetCellCount());
  return std::string("?:") + pObj->GetRuntimeClass()->m_lpszClassName;
}

// Posts Cancel to the progress dialog as soon as its bar is created, and
// counts the Cancel commands the dialog's message pump takes.
HHOOK g_hCancelHook = NULL;
HHOOK g_hMessageHook = NULL;
int g_nProgressBars = 0;
int g_nCancels = 0;
bool g_bFetchAsksCancel = false;
LRESULT CALLBACK CancelProgress(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND) {
    CBT_CREATEWNDA* pCreate = (CBT_CREATEWNDA*)lParam;
    if (pCreate->lpcs->hwndParent != NULL && (UINT_PTR)pCreate->lpcs->hMenu == IDC_IMAGE_PROGRESS_BAR) {
      g_nProgressBars++;
      // The fetch of the page's pictures asks the dialog's cancel flag.
      HTTP_FETCH_CANCEL_PROC pfn = SetHttpFetchCancelProc(NULL);
      SetHttpFetchCancelProc(pfn);
      g_bFetchAsksCancel = pfn != NULL && !pfn();
      ::PostMessage(pCreate->lpcs->hwndParent, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return ::CallNextHookEx(g_hCancelHook, nCode, wParam, lParam);
}
LRESULT CALLBACK CountCancels(int nCode, WPARAM wParam, LPARAM lParam) {
  const MSG* pMsg = (const MSG*)lParam;
  if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_COMMAND && pMsg->wParam == IDCANCEL)
    g_nCancels++;
  return ::CallNextHookEx(g_hMessageHook, nCode, wParam, lParam);
}
// Cancels every progress dialog while it lives.
struct CancelScope {
  CancelScope() {
    g_hCancelHook = ::SetWindowsHookExA(WH_CBT, CancelProgress, NULL, ::GetCurrentThreadId());
    g_hMessageHook = ::SetWindowsHookExA(WH_GETMESSAGE, CountCancels, NULL, ::GetCurrentThreadId());
    EXPECT_NE(nullptr, g_hCancelHook);
    EXPECT_NE(nullptr, g_hMessageHook);
  }
  ~CancelScope() {
    ::UnhookWindowsHookEx(g_hCancelHook);
    ::UnhookWindowsHookEx(g_hMessageHook);
  }
};

DISPID IdOf(IDispatch* pDisp, const wchar_t* pszName) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(pszName)};
  DISPID id = DISPID_UNKNOWN;
  return SUCCEEDED(pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) ? id : DISPID_UNKNOWN;
}

// Calls a method through IDispatch with arguments in written order.
VARIANT Call(CWeDoc* pDoc, const wchar_t* pszName, std::vector<VARIANT> args) {
  IDispatch* pDisp = pDoc->GetIDispatch(FALSE);
  std::vector<VARIANT> rev(args.rbegin(), args.rend());
  DISPPARAMS dp = {rev.empty() ? NULL : rev.data(), NULL, (UINT)rev.size(), 0};
  VARIANT result;
  ::VariantInit(&result);
  EXCEPINFO ei = {};
  UINT uArgErr = 0;
  EXPECT_EQ(S_OK, pDisp->Invoke(IdOf(pDisp, pszName), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, &ei,
                                &uArgErr));
  return result;
}

class HtmlPaste : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    DropQuit();
    m_pOldServices = GetWeDocViewServices();
    InstallWeDocViewServices();
    m_pLabel = new CWeDoc;
    ShowNewDocument(m_pLabel, 4000, 6000);
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    SetWeDocViewServices(m_pOldServices);
  }
  // A quit message left by released data objects would end the progress
  // dialog's message pump as the end of the program does.
  static void DropQuit() {
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // The view's conversion of the decoded text; the objects described.
  int Convert(const std::string& html, std::vector<std::string>& seen, std::vector<RECT>* pRects = NULL) {
    DropQuit();
    char* p = (char*)malloc(html.size() + 1);
    memcpy(p, html.c_str(), html.size() + 1);
    CWxObjList made;
    CString strTitle;
    int nResult = m_pView->ConvertHtml(p, (int)html.size() + 1, &made, strTitle);
    seen.clear();
    for (POSITION pos = made.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = made.GetNextObj(pos);
      seen.push_back(Describe(pObj));
      if (pRects != NULL) pRects->push_back(pObj->GetNormalizedRect());
    }
    while (!made.IsEmpty()) ((CWxObj*)made.RemoveHead())->Delete();
    return nResult;
  }
  int Count() { return (int)m_pDoc->GetObjectList()->GetCount(); }
  std::vector<std::string> Page() {
    std::vector<std::string> seen;
    for (POSITION pos = m_pDoc->GetObjectList()->GetHeadPosition(); pos != NULL;)
      seen.push_back(Describe(m_pDoc->GetObjectList()->GetNextObj(pos)));
    return seen;
  }

  CWeDoc* m_pLabel = NULL;
  CWeDocViewServices* m_pOldServices = NULL;
};

}  // namespace

TEST_F(HtmlPaste, ParagraphsTablesAndListsBecomeObjects) {
  std::vector<std::string> seen;
  std::vector<RECT> rects;

  // Two paragraphs of one format: one text of two lines; another colour: a
  // second text below it.
  EXPECT_EQ(1, Convert(Fragment("<P>one</P><P>two</P><P STYLE=\"color:#FF0000\">three</P>"), seen, &rects));
  ASSERT_EQ((std::vector<std::string>{"T:one\r\ntwo", "T:three"}), seen);
  EXPECT_GE(rects[1].top, rects[0].bottom);
  EXPECT_GT(rects[0].bottom - rects[0].top, rects[1].bottom - rects[1].top) << "two lines against one";

  // A bordered 2 x 2 table stays one table of four cells.
  const std::string cells = "<TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD><TD>d</TD></TR></TABLE>";
  rects.clear();
  EXPECT_EQ(1, Convert(Fragment("<TABLE BORDER=1>" + cells), seen, &rects));
  ASSERT_EQ((std::vector<std::string>{"G:4"}), seen);

  // Without a border its cells become four texts where the cells were.
  rects.clear();
  EXPECT_EQ(1, Convert(Fragment("<TABLE>" + cells), seen, &rects));
  ASSERT_EQ((std::vector<std::string>{"T:a", "T:b", "T:c", "T:d"}), seen);
  EXPECT_EQ(rects[0].top, rects[1].top);
  EXPECT_LT(rects[0].left, rects[1].left);
  EXPECT_EQ(rects[0].left, rects[2].left);
  EXPECT_GT(rects[2].top, rects[0].top);

  // A list of three items: three texts one below the other.
  rects.clear();
  EXPECT_EQ(1, Convert(Fragment("<UL><LI>red<LI>green<LI>blue</UL>"), seen, &rects));
  ASSERT_EQ((std::vector<std::string>{"T:red", "T:green", "T:blue"}), seen);
  EXPECT_LT(rects[0].top, rects[1].top);
  EXPECT_LT(rects[1].top, rects[2].top);

  // Nothing to make: no BODY, or a table that has no end.
  EXPECT_EQ(0, Convert("<P>no body</P>", seen));
  EXPECT_EQ(0, Convert(Fragment("<P>x</P><TABLE><TR><TD>y"), seen));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(0, Count()) << "the conversion adds nothing to the label itself";
}

TEST_F(HtmlPaste, LongPagesShowProgressAndCancelLeavesTheLabelUnchanged) {
  std::string body;
  for (int i = 0; i < 11; i++) body += "<P STYLE=\"color:#" + std::string(i % 2 ? "FF0000" : "0000FF") + "\">line</P>";
  std::vector<std::string> seen;
  g_nProgressBars = 0;
  // Ten runs: no dialog.
  EXPECT_EQ(1, Convert(Fragment(body.substr(0, body.size() / 11 * 10)), seen));
  EXPECT_EQ(10u, seen.size());
  EXPECT_EQ(0, g_nProgressBars);

  g_nCancels = 0;
  {
    CancelScope cancel;
    EXPECT_EQ(-1, Convert(Fragment(body), seen));
  }
  EXPECT_EQ(1, g_nProgressBars) << "dialog 372 with its bar";
  EXPECT_EQ(1, g_nCancels) << "the cancel reached the dialog";
  EXPECT_TRUE(g_bFetchAsksCancel);
  HTTP_FETCH_CANCEL_PROC pfnAfter = SetHttpFetchCancelProc(NULL);
  EXPECT_EQ(nullptr, pfnAfter) << "the hook goes with the dialog";
  EXPECT_TRUE(seen.empty()) << "everything made is deleted";
  EXPECT_EQ(nullptr, m_pView->m_pHtmlProgress);

  // Pasted: the label stays as it was.
  COleDataObject data;
  MakeData(data, Fragment(body), "line");
  {
    CancelScope cancel;
    DropQuit();
    EXPECT_FALSE(m_pView->PasteData(&data, GetPasteFormats().cfHtml, NULL, FALSE));
  }
  EXPECT_EQ(2, g_nCancels);
  EXPECT_EQ(0, Count());
  EXPECT_FALSE(m_pDoc->IsModified());

  // Not cancelled, the eleven runs all arrive.
  EXPECT_EQ(1, Convert(Fragment(body), seen));
  EXPECT_EQ(11u, seen.size());
}

TEST_F(HtmlPaste, SingleImageNeedsTheBitmapBeside) {
  const std::string one = Fragment("<IMG SRC=\"pics/logo.gif\">");
  struct {
    std::string html;
    bool bDib;
    int nResult;
    const char* pszUrl;
  } cases[] = {
      {one, true, 1, "http://example.test/shop/pics/logo.gif"},
      {one, false, 0, ""},
      {Fragment("<IMG SRC=\"a.gif\"><IMG SRC=\"b.gif\">"), true, 0, "http://example.test/shop/a.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    COleDataObject data;
    MakeData(data, c.html, NULL, c.bDib);
    CString strUrl;
    EXPECT_EQ(c.nResult, m_pView->GetSingleImageUrl(&data, strUrl));
    EXPECT_STREQ(c.pszUrl, strUrl);

    // The automation asks the same through IDispatch.
    IDataObject* pData = MakeSource(c.html, NULL, c.bDib)->GetDataObject();
    BSTR bstr = NULL;
    VARIANT args[2];
    ::VariantInit(&args[0]);
    args[0].vt = VT_UNKNOWN;
    args[0].punkVal = pData;
    ::VariantInit(&args[1]);
    args[1].vt = VT_BSTR | VT_BYREF;
    args[1].pbstrVal = &bstr;
    VARIANT v = Call(m_pLabel, L"IsSingleImageHtml", {args[0], args[1]});
    EXPECT_EQ(VT_BOOL, v.vt);
    EXPECT_EQ(c.nResult != 0, v.boolVal != VARIANT_FALSE);
    EXPECT_STREQ(c.pszUrl, CString(bstr));
    ::SysFreeString(bstr);
    pData->Release();
  }
}

TEST_F(HtmlPaste, FilesAreInsertedThroughTheAutomationAndDropped) {
  std::string page = BesideProgram("html_paste_page.html");
  WriteFileBytes(page, "<html><body><h1>Menu</h1><ul><li>tea<li>coffee</ul></body></html>");
  std::string text = BesideProgram("html_paste_notes.txt");
  WriteFileBytes(text, "plain <b>text</b>");

  VARIANT arg;
  ::VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = CString(page.c_str()).AllocSysString();
  VARIANT v = Call(m_pLabel, L"ImportFile", {arg});
  ::VariantClear(&arg);
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_NE(VARIANT_FALSE, v.boolVal);
  EXPECT_EQ((std::vector<std::string>{"T:Menu", "T:tea", "T:coffee"}), Page());

  // A text file is pasted as plain text, tags and all.
  EXPECT_TRUE(m_pLabel->ImportFile(text.c_str()));
  EXPECT_EQ("T:plain <b>text</b>", Page().back());

  // Dropped: the same paths through a file block.
  m_pLabel->Close();
  std::string block = FileBlock({page, text});
  EXPECT_TRUE(m_pView->DropFiles((const DROPFILES*)block.data(), block.size(), NULL, FALSE));
  EXPECT_EQ((std::vector<std::string>{"T:Menu", "T:tea", "T:coffee", "T:plain <b>text</b>"}), Page());

  // A missing file gives nothing.
  EXPECT_EQ(0, m_pView->PasteHtmlFile(BesideProgram("html_paste_missing.htm").c_str(), NULL));
  for (const std::string& p : {page, text}) ::DeleteFileA(p.c_str());
}

TEST_F(HtmlPaste, PastedPageIsSavedAndReopened) {
  // A page with paragraphs, a list and a bordered table.
  const std::string html = Fragment(
      "<H2>Spring sale</H2><P>All week long.</P><UL><LI>Tulips<LI>Roses</UL>"
      "<TABLE BORDER=1><CAPTION>Prices</CAPTION><TR><TH>Flower</TH><TH>Price</TH></TR>"
      "<TR><TD>Tulips</TD><TD>3.50</TD></TR></TABLE>");
  COleDataObject data;
  MakeData(data, html, "Spring sale");
  ASSERT_TRUE(m_pView->PasteData(&data, GetPasteFormats().cfHtml, NULL, FALSE));
  const std::vector<std::string> expected = {"T:Spring sale", "T:All week long.", "T:Tulips",
                                             "T:Roses",       "T:Prices",         "G:4"};
  ASSERT_EQ(expected, Page());
  EXPECT_EQ(6, m_pView->m_selection.GetCount());
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_STREQ("http://example.test/shop/list.html", m_pDoc->GetSummaryInfo()->GetSubject());
  // The table's cells hold texts.
  CTableObj* pTable = (CTableObj*)m_pDoc->GetObjectList()->GetTail();
  CTextObj* pHeader = DYNAMIC_DOWNCAST(CTextObj, pTable->GetCellContent(pTable->CellIdOf(1, 1)));
  ASSERT_NE(nullptr, pHeader);
  EXPECT_EQ("Flower", TextOf(pHeader));
  CTextObj* pPrice = DYNAMIC_DOWNCAST(CTextObj, pTable->GetCellContent(pTable->CellIdOf(2, 2)));
  ASSERT_NE(nullptr, pPrice);
  EXPECT_EQ("3.50", TextOf(pPrice));

  // Saved and read again; Python reads the label and its template profile
  // after the run.
  std::string out = BesideProgram("html_out");
  ::CreateDirectoryA(out.c_str(), NULL);
  EmptyFolder(out);
  std::string label = out + "\\pasted.lbl";
  ASSERT_TRUE(m_pDoc->OnSaveDocument(label.c_str()));
  ASSERT_TRUE(m_pLabel->Export(4, (out + "\\pasted.paf").c_str(), 0));
  // The saving document keeps its file open: a copy is read again.
  std::string copy = out + "\\reread.lbl";
  ASSERT_TRUE(::CopyFileA(label.c_str(), copy.c_str(), FALSE));
  CWxDoc* pAgain = new CWxDoc;
  ASSERT_TRUE(pAgain->OnOpenDocument(copy.c_str()));
  std::vector<std::string> reopened;
  for (POSITION pos = pAgain->GetObjectList()->GetHeadPosition(); pos != NULL;)
    reopened.push_back(Describe(pAgain->GetObjectList()->GetNextObj(pos)));
  EXPECT_EQ(expected, reopened);
  delete pAgain;
}

// A page copied as a browser copies it: "HTML Format" with the clipboard
// header, and the page's plain text as CF_TEXT and CF_UNICODETEXT. The page
// is the HTML a spreadsheet program writes (gnumeric's ssconvert; the
// database tests' fixtures make it). HTML comes before text on every road
// that takes data: Ctrl+V from the clipboard, a drop and the automation's
// import each make what the HTML conversion makes, not one plain text.
TEST_F(HtmlPaste, PageWithItsTextComesInAsHtmlOnEveryRoad) {
  const std::string page = ReadFileBytes(BesideProgram("wxdb_out\\markup\\gnumeric_page.html"));
  ASSERT_NE(std::string::npos, page.find("<table")) << "the spreadsheet program's page is missing";
  const std::string html = "Version:0.9\r\nStartHTML:00000071\r\nSourceURL:file:///C:/pages/book.html\r\n" + page;
  const char* pszText = "People\r\nName\tBorn\tQty\tNote\r\nAnna\t2024-03-15\t12.5\tfirst\r\n";
  auto source = [&]() {
    COleDataSource* pSource = MakeSource(html, pszText);
    pSource->CacheGlobalData(CF_UNICODETEXT, GlobalBytes(std::string("P\0e\0\0\0", 6)));
    return pSource;
  };
  // What the HTML conversion makes of the page.
  COleDataObject direct;
  direct.Attach(source()->GetDataObject(), TRUE);
  ASSERT_TRUE(m_pView->PasteData(&direct, GetPasteFormats().cfHtml, NULL, FALSE));
  const std::vector<std::string> expected = Page();
  ASSERT_GT(expected.size(), 4u);
  EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), "T:Anna"));

  COleDataObject chosen;
  chosen.Attach(source()->GetDataObject(), TRUE);
  EXPECT_EQ(GetPasteFormats().cfHtml, m_pView->GetPasteFormat(&chosen));

  // Ctrl+V: the clipboard holds the source.
  m_pLabel->Close();
  source()->SetClipboard();
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
  EXPECT_EQ(expected, Page()) << "Ctrl+V";

  // A drop at a point of the label.
  m_pLabel->Close();
  COleDataObject dropped;
  dropped.Attach(source()->GetDataObject(), TRUE);
  m_pView->OnDragEnter(&dropped, 0, CPoint(40, 40));
  m_pView->OnDrop(&dropped, DROPEFFECT_COPY, CPoint(40, 40));
  std::vector<std::string> seen = Page();
  EXPECT_EQ(expected, seen) << "a drop";

  // The automation's import.
  m_pLabel->Close();
  IDataObject* pData = source()->GetDataObject();
  EXPECT_TRUE(m_pLabel->ImportDataObject2(pData, WXDOC_IMPORT_NO_REGISTER));
  pData->Release();
  EXPECT_EQ(expected, Page()) << "ImportDataObject2";
  ::OpenClipboard(NULL);
  ::EmptyClipboard();
  ::CloseClipboard();
}

TEST_F(HtmlPaste, HtmlWithoutObjectsPastesItsText) {
  COleDataObject data;
  MakeData(data, Fragment("<P>   </P>"), "fallback text");
  ASSERT_TRUE(m_pView->PasteData(&data, GetPasteFormats().cfHtml, NULL, FALSE));
  EXPECT_EQ((std::vector<std::string>{"T:fallback text"}), Page());
}

TEST_F(HtmlPaste, PicturesComeThroughTheirResources) {
  std::string picture = BesideProgram("html_paste_logo.bmp");
  WriteFileBytes(picture, TinyBmp());
  std::vector<std::string> seen;
  // A picture alone: the text object takes none, its picture comes out.
  EXPECT_EQ(1, Convert("<BODY><IMG SRC=\"" + picture + "\"></BODY>", seen));
  EXPECT_EQ((std::vector<std::string>{"?:CBitmapObj"}), seen);
  // Beside text it stands in the text.
  EXPECT_EQ(1, Convert("<BODY><P>Logo <IMG SRC=\"" + picture + "\"> here</P></BODY>", seen));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].find("T:Logo ")) << seen[0];
  // A picture that cannot be had gives nothing.
  EXPECT_EQ(0, Convert("<BODY><IMG SRC=\"" + BesideProgram("html_paste_none.bmp") + "\"></BODY>", seen));
  ::DeleteFileA(picture.c_str());
}

TEST_F(HtmlPaste, TitleAndBodyGoIntoTheirPlaceholders) {
  struct {
    const char* pszBody;
    int nResult;
    const char *pszTitle, *pszText;
  } cases[] = {
      // A bold heading is the title, what follows the body.
      {"<H1>Spring sale</H1><P>All week long.</P>", 1, "Spring sale", "All week long."},
      // Runs of one size: the first joins the body.
      {"<P>Hello</P><P>World</P>", 0, "", "HelloWorld"},
      // A run of nothing above "0" is passed over; runs of one size join.
      {"<P>0000</P><P>Bread</P><P>Butter</P>", 0, "", "BreadButter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszBody);
    COleDataObject data;
    MakeData(data, Fragment(c.pszBody), "plain");
    CString strTitle, strBody;
    EXPECT_EQ(c.nResult, m_pView->GetHtmlTitleAndBody(&data, strTitle, strBody));
    EXPECT_STREQ(c.pszTitle, strTitle);
    EXPECT_STREQ(c.pszText, strBody);
  }

  // Pasted onto a label with a title placeholder (category 30) and another.
  CTextObj* pTitle = new CTextObj(RECT{100, 100, 2000, 400});
  CTextObj* pBody = new CTextObj(RECT{100, 600, 2000, 1400});
  for (CTextObj* p : {pTitle, pBody}) {
    m_pDoc->AddObject(p);
    p->m_bPlaceholder = TRUE;
  }
  pTitle->m_nKind = 30;
  COleDataObject data;
  MakeData(data, Fragment(cases[0].pszBody), "Spring sale All week long.");
  ASSERT_TRUE(m_pView->PasteData(&data, GetPasteFormats().cfHtml, NULL, FALSE));
  EXPECT_EQ("Spring sale", TextOf(pTitle));
  EXPECT_EQ("All week long.", TextOf(pBody));
  EXPECT_EQ(2, Count()) << "no objects made besides";
  EXPECT_EQ(pBody, m_pView->m_selection.GetCount() == 1 ? m_pView->m_selection.GetHeadObj() : NULL);
}

// A table placeholder of the layout style takes the pasted table in its
// place; the page's other pieces are not added.
TEST_F(HtmlPaste, TablePlaceholderTakesThePastedTable) {
  CTableObj* pHolder = new CTableObj(RECT{2000, 3000, 3600, 4200});
  m_pDoc->AddObject(pHolder);
  pHolder->SetGrid(2, 2);
  pHolder->m_bMerged = 1;
  ASSERT_EQ(4, pHolder->QueryInfo(23, 0, NULL));
  m_pDoc->AddObject(new CTextObj(RECT{100, 100, 900, 300}));
  COleDataObject data;
  MakeData(data, Fragment("<P>Intro</P><TABLE BORDER=1><TR><TD>a</TD><TD>b</TD></TR></TABLE>"), "Intro");
  ASSERT_TRUE(m_pView->PasteData(&data, GetPasteFormats().cfHtml, NULL, FALSE));
  ASSERT_EQ((std::vector<std::string>{"G:2", "T:"}), Page()) << "in the placeholder's place in the page list";
  CWxObj* pTable = m_pDoc->GetObjectList()->GetHeadObj();
  RECT rc = pTable->GetNormalizedRect();
  EXPECT_GE(rc.left, 2000);
  EXPECT_GE(rc.top, 3000);
  EXPECT_LE(rc.right, 3600 + 2);
  EXPECT_LE(rc.bottom, 4200 + 2);
  EXPECT_EQ(pTable, m_pView->m_selection.GetCount() == 1 ? m_pView->m_selection.GetHeadObj() : NULL);
  // One undo step brings the placeholder back.
  m_pDoc->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, NULL, NULL);
  ASSERT_EQ(2, Count());
  EXPECT_EQ(pHolder, m_pDoc->GetObjectList()->GetHeadObj());
}

TEST_F(HtmlPaste, FontPanelFormatComesBack) {
  CFontPanel* pPanel = GetFontPanel();
  ASSERT_NE(nullptr, pPanel);
  FONT_FORMAT before;
  pPanel->GetFontFormat(before);
  COleDataObject data;
  MakeData(data, Fragment("<H1><I>Big</I></H1><P><FONT FACE=\"Courier New\" SIZE=7>type</FONT></P>"));
  CWxObjList made;
  CString strTitle;
  EXPECT_EQ(1, m_pView->PasteHtml(&data, &made, strTitle));
  EXPECT_EQ(2, made.GetCount());
  EXPECT_STREQ("http://example.test/shop/list.html", strTitle);
  while (!made.IsEmpty()) ((CWxObj*)made.RemoveHead())->Delete();
  FONT_FORMAT after;
  pPanel->GetFontFormat(after);
  EXPECT_EQ(before.nPointSize, after.nPointSize);
  EXPECT_EQ(before.lf.lfWeight, after.lf.lfWeight);
  EXPECT_EQ(before.lf.lfItalic, after.lf.lfItalic);
  EXPECT_STREQ(before.lf.lfFaceName, after.lf.lfFaceName);
}

class Cp932HtmlPaste : public HtmlPaste {};

TEST_F(Cp932HtmlPaste, JapanesePageFromAFileAndFromTheClipboard) {
  ASSERT_EQ(932u, ::GetACP());
  const std::string euc = "\xc6\xfc\xcb\xdc\xb8\xec";  // as Python's codecs write it
  const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea";
  const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
  const std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"></head><body><p>" + euc +
      "</p></body></html>";
  std::string path = BesideProgram("html_paste_euc.htm");
  WriteFileBytes(path, page);
  EXPECT_EQ(1, m_pView->PasteHtmlFile(path.c_str(), NULL));
  EXPECT_EQ((std::vector<std::string>{"T:" + sjis}), Page()) << "the file is read as EUC-JP";
  ::DeleteFileA(path.c_str());

  // The same bytes from the clipboard are UTF-8: no text of them.
  COleDataObject euc932;
  MakeData(euc932, page);
  CWxObjList none;
  CString strNone;
  EXPECT_EQ(0, m_pView->PasteHtml(&euc932, &none, strNone));
  EXPECT_TRUE(none.IsEmpty());
  COleDataObject data;
  MakeData(data, Fragment("<p>" + utf8 + "</p>"));
  CWxObjList made;
  CString strTitle;
  EXPECT_EQ(1, m_pView->PasteHtml(&data, &made, strTitle));
  ASSERT_EQ(1, made.GetCount());
  EXPECT_EQ("T:" + sjis, Describe(made.GetHeadObj()));
  while (!made.IsEmpty()) ((CWxObj*)made.RemoveHead())->Delete();
}
