// Pages and the page list: numbering, the 16-page limit, renaming, removal,
// duplication, the page menu, the stored page records and the page-order
// dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/printing/PrintSettings.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"

namespace {

// A layout object that counts live instances; some refuse to be copied.
class CPageCountObj : public CWxObj {
 public:
  // Every constructor adds one and the destructor takes one off, so a test that frees its objects
  // leaves 0 behind. The counts that later tests check rely on starting from there.
  static int s_nLive;
  explicit CPageCountObj(BOOL bClonable) : m_bClonable(bClonable) {
    s_nLive++;
    RECT rc = {0, 0, 10, 10};
    m_rect = rc;
  }
  ~CPageCountObj() override { s_nLive--; }
  // NULL stands for an object that cannot be copied. A clone is always clonable itself and is
  // counted by the constructor like an original.
  CWxObj* Clone() override { return m_bClonable ? new CPageCountObj(TRUE) : NULL; }
  BOOL m_bClonable;
};
int CPageCountObj::s_nLive = 0;

class PageTest : public EdProfileTest {
 protected:
  // The base fixture comes up first and the printer after it; TearDown undoes this in reverse
  // order.
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pPrinter = new ScopedTestPrinter(TestPrinterSpec());
    // A document's last OLE lock would otherwise post WM_QUIT, which ends
    // the next modal loop at once.
    m_bUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    // The flag only affects locks released from now on, so a quit message that is already queued
    // has to be dropped separately.
    DiscardQuitMessages();
  }
  void TearDown() override {
    // The flag outlives the test, so the saved value goes back even when a check has failed.
    AfxOleSetUserCtrl(m_bUserCtrl);
    delete m_pPrinter;
    EdProfileTest::TearDown();
  }
  BOOL m_bUserCtrl = FALSE;
  // Lists the page numbers in list order, so one comparison checks which pages are left and how
  // they are sorted: {1, 3} after page 2 is removed.
  static std::vector<int> Numbers(const CLayoutPageList& list) {
    std::vector<int> v;
    for (int i = 0; i < list.GetCount(); i++) v.push_back(list.GetPage(i)->GetNumber());
    return v;
  }
  // Owned by the fixture. It is a pointer so that the printer can be made after the base SetUp and
  // deleted before the base TearDown.
  ScopedTestPrinter* m_pPrinter = NULL;
};

// Runs pfn against a storing archive in memory and returns the bytes it wrote. p must point to the
// type that pfn casts it to.
std::vector<BYTE> Store(void (*pfn)(CArchive&, void*), void* p) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    pfn(ar, p);
    // The archive buffers its output, so it has to be closed before the file's length is taken
    // below.
    ar.Close();
  }
  std::vector<BYTE> out((size_t)file.GetLength());
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), (UINT)out.size());
  return out;
}

// Answers the archive exception's cause, or -1 when loading worked.
int Load(const std::vector<BYTE>& bytes, void (*pfn)(CArchive&, void*), void* p) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), (UINT)bytes.size());
  file.SeekToBegin();
  try {
    CArchive ar(&file, CArchive::load);
    pfn(ar, p);
    ar.Close();
  } catch (CArchiveException* e) {
    int n = e->m_cause;
    // MFC exceptions are caught by pointer and freed with Delete, so the cause is copied out
    // first.
    e->Delete();
    return n;
  }
  return -1;
}

// Serialize handles both directions, so this one adapter serves Store and Load alike.
void SerializeList(CArchive& ar, void* p) { ((CLayoutPageList*)p)->Serialize(ar); }
void SerializeHeader(CArchive& ar, void* p) { ((CLayoutPage*)p)->SerializeHeader(ar); }

}  // namespace

TEST_F(PageTest, NumbersOnlyGrowAndTheLimitIsSixteen) {
  CLayoutPageList list(NULL);
  ASSERT_EQ(1, list.GetCount());
  EXPECT_EQ(1, list.GetCurrentPage()->GetNumber());
  EXPECT_STREQ("Page 1", list.GetCurrentPage()->GetName());
  CLayoutPage* p2 = list.AddPage(NULL);
  CLayoutPage* p3 = list.AddPage(NULL);
  EXPECT_EQ(p3, list.GetCurrentPage());
  list.RemovePage(p2);
  // The gap stays: the remaining pages are not renumbered, and the next page gets 4 although only
  // two pages are left.
  EXPECT_EQ((std::vector<int>{1, 3}), Numbers(list));
  CLayoutPage* p4 = list.AddPage(NULL);
  EXPECT_EQ(4, p4->GetNumber());
  EXPECT_STREQ("4", p4->GetNumberText());
  while (list.GetCount() < MAX_LAYOUT_PAGES) ASSERT_NE(nullptr, list.AddPage(NULL));
  // Taken at the full list, to show that a refused AddPage changes neither the count nor the
  // current page.
  CLayoutPage* pCurrent = list.GetCurrentPage();
  EXPECT_EQ(nullptr, list.AddPage(NULL));
  EXPECT_EQ(MAX_LAYOUT_PAGES, list.GetCount());
  EXPECT_EQ(pCurrent, list.GetCurrentPage());
}

TEST_F(PageTest, RemovingPagesKeepsOneAndMovesTheCurrentPage) {
  CLayoutPageList list(NULL);
  CLayoutPage* p1 = list.GetCurrentPage();
  list.RemovePage(p1);  // the only page stays
  EXPECT_EQ(1, list.GetCount());
  CLayoutPage* p2 = list.AddPage(NULL);
  CLayoutPage* p3 = list.AddPage(NULL);
  list.RemovePage(p3);  // current and last: the page before becomes current
  EXPECT_EQ(p2, list.GetCurrentPage());
  list.SetCurrentPage(p1);
  list.RemovePage(p1);  // current, not last: the page after it
  EXPECT_EQ(p2, list.GetCurrentPage());
  // This page lives on the stack. A removal that deleted it without first finding it in the list
  // would free memory that never came from new.
  CLayoutPage stranger;
  list.RemovePage(&stranger);  // not in the list
  list.SetCurrentPage(&stranger);
  EXPECT_EQ(p2, list.GetCurrentPage());
  EXPECT_EQ(1, list.GetCount());
}

// RenameCurrentPage answers 0 for success and otherwise the id of the message to show; a refused
// name leaves the old one in place.
TEST_F(PageTest, RenameAnswersMessageIds) {
  CLayoutPageList list(NULL);
  list.AddPage(NULL);  // "Page 2", current
  struct {
    const char* name;
    UINT nExpected;
    const char* after;
  } cases[] = {
      {"Front.", IDP_PAGE_NAME_INVALID, "Page 2"},
      {"a\\b", IDP_PAGE_NAME_INVALID, "Page 2"},
      {"a/b", IDP_PAGE_NAME_INVALID, "Page 2"},
      {"a:b", IDP_PAGE_NAME_INVALID, "Page 2"},
      {"Hi!", IDP_PAGE_NAME_INVALID, "Page 2"},
      {"Page 1", IDP_PAGE_NAME_IN_USE, "Page 2"},
      {"Page 2", 0, "Page 2"},
      {"Back", 0, "Back"},
      {"page 1", 0, "page 1"},  // names compare case-sensitively
  };
  // The rows share one list and build on each other. The "Page 2" row needs the page to still have
  // that name, and shows that a page's own name does not count as in use.
  for (const auto& c : cases) {
    EXPECT_EQ(c.nExpected, list.RenameCurrentPage(c.name)) << c.name;
    EXPECT_STREQ(c.after, list.GetCurrentPage()->GetName()) << c.name;
  }
  EXPECT_EQ(list.GetCurrentPage(), list.FindPageByName("page 1"));
  EXPECT_EQ(nullptr, list.FindPageByName("PAGE 1"));
}

TEST_F(PageTest, SelectByNameFallsBackToTheFirstPage) {
  CLayoutPageList list(NULL);
  CLayoutPage* p1 = list.GetCurrentPage();
  CLayoutPage* p2 = list.AddPage(NULL);
  list.SetCurrentPage(p1);
  EXPECT_EQ(p2, list.SelectPageByName("Page 2"));
  EXPECT_EQ(p1, list.SelectPageByName("missing"));
  // With no page to fall back on, SelectPageByName makes one. Its number is 1 although 2 had been
  // given out before, so numbering starts over once the list is emptied.
  list.RemoveAll();
  CLayoutPage* pFresh = list.SelectPageByName("missing");
  ASSERT_NE(nullptr, pFresh);
  EXPECT_EQ(1, list.GetCount());
  EXPECT_EQ(1, pFresh->GetNumber());
}

TEST_F(PageTest, DuplicateCopiesSheetAndClonableObjectsInOneUndoStep) {
  CWxDoc* pDoc = new CWxDoc;
  CLayoutPageList* pList = pDoc->GetPageList();
  ASSERT_NE(nullptr, pList);
  CLayoutPage* pSource = pList->GetCurrentPage();
  pSource->m_sheet.m_nWidth = 1234;
  pSource->m_sheet.m_bPortrait = 1;
  SetRect(&pSource->m_sheet.m_rcInset3, 1, 2, 3, 4);
  pSource->m_objects.AddTail(new CPageCountObj(TRUE));
  // The object that refuses to be copied sits in the middle, so the copy has to go on past it to
  // reach the third.
  pSource->m_objects.AddTail(new CPageCountObj(FALSE));
  pSource->m_objects.AddTail(new CPageCountObj(TRUE));
  EXPECT_EQ(3, CPageCountObj::s_nLive);

  CLayoutPage* pCopy = pList->AddPage(pSource);
  ASSERT_NE(nullptr, pCopy);
  EXPECT_EQ(pCopy, pList->GetCurrentPage());
  EXPECT_EQ(2, pCopy->m_objects.GetCount());  // the one that cannot be copied is skipped
  // Three originals and two clones.
  EXPECT_EQ(5, CPageCountObj::s_nLive);
  EXPECT_EQ(1234, pCopy->m_sheet.m_nWidth);
  EXPECT_EQ(1, pCopy->m_sheet.m_bPortrait);
  EXPECT_EQ(3, pCopy->m_sheet.m_rcInset3.right);
  // Both clones together make a single step in the new page's own undo list; the source page's
  // list stays empty.
  EXPECT_EQ(1, pCopy->m_undo.GetStepCount());
  EXPECT_EQ(1200, pCopy->m_undo.GetUndoStepId());
  EXPECT_EQ(0, pSource->m_undo.GetStepCount());
  // The count runs over both pages: three objects on the source and two on the copy.
  EXPECT_EQ(5, pList->CountAnswering(1, 0, NULL));

  delete pDoc;  // pages delete their objects
  EXPECT_EQ(0, CPageCountObj::s_nLive);
}

TEST_F(PageTest, PageMenuNumbersModuloTenAndDoublesAmpersands) {
  CLayoutPageList list(NULL);
  for (int i = 0; i < 10; i++) list.AddPage(NULL);  // 11 pages
  list.SetCurrentPage(list.GetPage(9));
  // Set directly rather than through RenameCurrentPage, which would rename the current page
  // instead of this one.
  list.GetPage(10)->m_strName = "A&B";
  HMENU hMenu = ::CreatePopupMenu();
  ::AppendMenuA(hMenu, MF_STRING, 100, "&New Page");
  ::AppendMenuA(hMenu, MF_STRING, ID_PAGE_SELECT_FIRST, "(pages)");
  CMenu menu;
  menu.Attach(hMenu);
  // Filled in by hand as MFC does when it updates a menu: m_nIndex is the position of the
  // placeholder item and m_nIndexMax the number of items.
  CCmdUI state;
  state.m_pMenu = &menu;
  state.m_nID = ID_PAGE_SELECT_FIRST;
  state.m_nIndex = 1;
  state.m_nIndexMax = 2;
  list.UpdatePageMenu(&state);
  EXPECT_STREQ("(pages)", list.m_strMenuText);
  // The "New Page" item and 11 page items; the placeholder itself is gone.
  ASSERT_EQ(12, ::GetMenuItemCount(hMenu));
  auto Text = [&](int nPos) {
    char sz[64] = "";
    ::GetMenuStringA(hMenu, nPos, sz, sizeof(sz), MF_BYPOSITION);
    return std::string(sz);
  };
  EXPECT_EQ("&New Page", Text(0));
  EXPECT_EQ("&1 Page 1", Text(1));
  // The mnemonic is the position modulo 10, so the tenth page gets 0 and the eleventh gets 1
  // again. The doubled ampersand in the next name shows as a plain one instead of marking a
  // mnemonic.
  EXPECT_EQ("&0 Page 10", Text(10));
  EXPECT_EQ("&1 A&&B", Text(11));
  EXPECT_EQ(ID_PAGE_SELECT_FIRST + 9, ::GetMenuItemID(hMenu, 10));
  EXPECT_TRUE(::GetMenuState(hMenu, ID_PAGE_SELECT_FIRST + 9, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(::GetMenuState(hMenu, ID_PAGE_SELECT_FIRST, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(11u, state.m_nIndex);  // the loop goes on after the last page item
  // Two items before, plus the ten that were added.
  EXPECT_EQ(12u, state.m_nIndexMax);

  // A second pass replaces the items instead of adding more.
  list.RemovePage(list.GetPage(0));
  // The first pass left the index on the last page item, so it is put back to where the page items
  // begin.
  state.m_nIndex = 1;
  list.UpdatePageMenu(&state);
  EXPECT_EQ(11, ::GetMenuItemCount(hMenu));
  // The digit follows the position in the list, not the page number: page 2 is now the first.
  EXPECT_EQ("&1 Page 2", Text(1));
  // CMenu destroys a handle it still holds, so without Detach the menu would be destroyed twice.
  menu.Detach();
  ::DestroyMenu(hMenu);
}

TEST_F(PageTest, PageHeaderBytes) {
  CLayoutPage page(7);
  page.m_strName = "Front";
  // Two magic bytes, the version from byte 2, then the name with its length of 5 in front. The
  // page number 7 is not in here; the list stores it as text ahead of the page.
  std::vector<BYTE> expected = {0x57, 0x58, 0x01, 0x00, 0x00, 0x05, 'F', 'r', 'o', 'n', 't'};
  EXPECT_EQ(expected, Store(SerializeHeader, &page));
  CLayoutPage loaded;
  EXPECT_EQ(-1, Load(expected, SerializeHeader, &loaded));
  EXPECT_STREQ("Front", loaded.GetName());
  std::vector<BYTE> badMagic = expected;
  badMagic[0] = 0x56;
  EXPECT_EQ(5, Load(badMagic, SerializeHeader, &loaded));
  std::vector<BYTE> badVersion = expected;
  badVersion[2] = 2;
  EXPECT_EQ(5, Load(badVersion, SerializeHeader, &loaded));
}

TEST_F(PageTest, PageListRoundTripAndBadCounts) {
  CLayoutPageList list(NULL);
  list.AddPage(NULL);
  list.AddPage(NULL);
  // The gap matters: a loader that numbered pages by position would give 1 and 2 instead of 1 and
  // 3.
  list.RemovePage(list.GetPage(1));  // pages 1 and 3
  list.GetPage(1)->m_strName = "Back";
  list.GetPage(1)->m_sheet.m_nLength = 3000;
  std::vector<BYTE> bytes = Store(SerializeList, &list);
  // Count, four reserved words, then the first page's number text.
  ASSERT_GT(bytes.size(), 22u);
  // The count takes four bytes and the reserved words sixteen, so the number text starts at byte
  // 20 with its length and has its digit at byte 21.
  EXPECT_EQ(2, bytes[0]);
  EXPECT_EQ(std::vector<BYTE>(16, 0), std::vector<BYTE>(bytes.begin() + 4, bytes.begin() + 20));
  EXPECT_EQ(1, bytes[20]);
  EXPECT_EQ('1', bytes[21]);

  CLayoutPageList loaded(NULL);
  ASSERT_EQ(-1, Load(bytes, SerializeList, &loaded));
  // A new list already holds a page of its own; loading replaces it rather than adding to it.
  EXPECT_EQ((std::vector<int>{1, 3}), Numbers(loaded));
  EXPECT_STREQ("Back", loaded.GetPage(1)->GetName());
  EXPECT_EQ(3000, loaded.GetPage(1)->m_sheet.m_nLength);
  EXPECT_EQ(loaded.GetPage(1), loaded.GetCurrentPage());  // the last page read
  // One past the highest number loaded, not one past the count, which would give 3 a second time.
  EXPECT_EQ(4, loaded.AddPage(NULL)->GetNumber());
  // Storing does not alter the list, so a second store gives the same bytes.
  EXPECT_EQ(bytes, Store(SerializeList, &list));

  // The current page alone: count 1.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.SerializeCurrentPage(ar);
    ar.Close();
  }
  file.SeekToBegin();
  BYTE b0 = 0;
  file.Read(&b0, 1);
  EXPECT_EQ(1, b0);

  // A number text that is no number loads as 0; more than 16 pages and a
  // cut stream are refused and leave no half-read page behind.
  std::vector<BYTE> renamed = bytes;
  renamed[21] = 'x';
  CLayoutPageList odd(NULL);
  ASSERT_EQ(-1, Load(renamed, SerializeList, &odd));
  EXPECT_EQ(0, odd.GetPage(0)->GetNumber());
  std::vector<BYTE> tooMany = bytes;
  // One over the limit. The data holds only two pages, and the cause is the same 5 as for a bad
  // header, so the count itself is refused.
  tooMany[0] = 17;
  EXPECT_EQ(5, Load(tooMany, SerializeList, &odd));
  std::vector<BYTE> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
  CLayoutPageList partial(NULL);
  // Where the cut falls depends on the record lengths, so only a failure is expected, not a
  // particular cause. The list may be left with or without complete pages.
  EXPECT_NE(-1, Load(cut, SerializeList, &partial));
  EXPECT_EQ(partial.GetCount() ? partial.GetPage(partial.GetCount() - 1) : NULL, partial.GetCurrentPage());
}

namespace {

// Carries data both ways: moves, nSelect and bCancel tell DriveOrder what to do, and the other
// fields bring back what it saw. The two button flags start at the opposite of what the test
// expects, so a hook that never ran is noticed.
struct OrderScript {
  std::vector<std::string> seen;
  bool bUpEnabledAtTop = true;
  bool bDownEnabledAtTop = false;
  std::vector<int> moves;  // 1 up, -1 down, applied in order
  int nSelect = 0;
  bool bCancel = false;
};

// Runs as the modal dialog hook in place of a user. It has to end with OK or Cancel, or DoModal
// would not return.
void DriveOrder(CWnd* pWnd, void* pContext) {
  OrderScript* s = (OrderScript*)pContext;
  CPageOrderDlg* pDlg = (CPageOrderDlg*)pWnd;
  HWND hList = ::GetDlgItem(pWnd->m_hWnd, IDC_PAGE_ORDER_LIST);
  int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; i++) {
    char sz[64] = "";
    ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)sz);
    s->seen.push_back(sz);
  }
  ::SendMessageA(hList, LB_SETCURSEL, 0, 0);
  // A list box sends no selection notification when LB_SETCURSEL changes the selection, so the
  // buttons are updated by hand.
  pDlg->UpdateButtons();
  s->bUpEnabledAtTop = ::IsWindowEnabled(::GetDlgItem(pWnd->m_hWnd, IDC_PAGE_ORDER_UP)) != FALSE;
  s->bDownEnabledAtTop = ::IsWindowEnabled(::GetDlgItem(pWnd->m_hWnd, IDC_PAGE_ORDER_DOWN)) != FALSE;
  ::SendMessageA(hList, LB_SETCURSEL, s->nSelect, 0);
  // Calls the dialog directly rather than through the buttons, so the wrap from the top can be
  // tested although Up is disabled there.
  for (int m : s->moves) pDlg->MoveSelection(m > 0);
  pWnd->SendMessage(WM_COMMAND, s->bCancel ? IDCANCEL : IDOK, 0);
}

}  // namespace

TEST_F(PageTest, OrderDialogMovesPagesAndWraps) {
  // The selection travels with the moved page. In "middle down twice" page 2 first goes to the
  // bottom (1, 3, 2), and the second move wraps it to the top (2, 1, 3).
  struct {
    const char* name;
    int nSelect;
    std::vector<int> moves;
    bool bCancel;
    std::vector<int> expected;
  } cases[] = {
      {"unchanged OK", 0, {}, false, {1, 2, 3}},
      {"first up wraps to the bottom", 0, {1}, false, {2, 3, 1}},
      {"last down wraps to the top", 2, {-1}, false, {3, 1, 2}},
      {"middle down twice", 1, {-1, -1}, false, {2, 1, 3}},
      {"cancel keeps the order", 0, {1}, true, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    CLayoutPageList list(NULL);
    list.AddPage(NULL);
    list.AddPage(NULL);
    CPageOrderDlg dlg;
    dlg.m_pPageList = &list;
    OrderScript script;
    script.nSelect = c.nSelect;
    script.moves = c.moves;
    script.bCancel = c.bCancel;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveOrder, &script);
    INT_PTR nResult = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(c.bCancel ? IDCANCEL : IDOK, nResult) << c.name;
    EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 2", "Page 3"}), script.seen) << c.name;
    EXPECT_FALSE(script.bUpEnabledAtTop) << c.name;
    EXPECT_TRUE(script.bDownEnabledAtTop) << c.name;
    // The list takes the new order on OK only; the move made before Cancel leaves it untouched.
    EXPECT_EQ(c.expected, Numbers(list)) << c.name;
  }
}

// Double-byte page names whose trail byte is a backslash are valid names.
class Cp932PageRename : public PageTest {};

TEST_F(Cp932PageRename, TrailByteBackslashIsNotASeparator) {
  CLayoutPageList list(NULL);
  // The answer depends on the code page in use: read byte by byte, the 0x5C would be a backslash,
  // which a page name may not contain.
  const char szName[] = "\x95\x5C\x96\xCA";  // two characters, the first ending in 0x5C
  EXPECT_EQ(0u, list.RenameCurrentPage(szName));
  EXPECT_STREQ(szName, list.GetCurrentPage()->GetName());
  // Here a real backslash follows the complete character, so the name is refused.
  EXPECT_EQ(IDP_PAGE_NAME_INVALID, list.RenameCurrentPage("\x95\x5C\\"));
  list.GetCurrentPage()->m_strName = "\x95\x5C&";
  HMENU hMenu = ::CreatePopupMenu();
  ::AppendMenuA(hMenu, MF_STRING, ID_PAGE_SELECT_FIRST, "(pages)");
  CMenu menu;
  menu.Attach(hMenu);
  CCmdUI state;
  state.m_pMenu = &menu;
  state.m_nIndex = 0;
  state.m_nIndexMax = 1;
  list.UpdatePageMenu(&state);
  char sz[32] = "";
  ::GetMenuStringA(hMenu, 0, sz, sizeof(sz), MF_BYPOSITION);
  // Only the ampersand is doubled; the two-byte character before it comes through whole.
  EXPECT_STREQ("&1 \x95\x5C&&", sz);
  menu.Detach();
  ::DestroyMenu(hMenu);
}

TEST_F(PageTest, PrintSettingsTakeTheCurrentSheetsResolutionOption) {
  m_pPrinter->Get()->m_model.dwFeatures = 0x10004;
  // A static shared by all sheets, so the old value is put back at the end for later tests.
  DWORD dwOld = CLayoutSheet::s_dwDirectPrint;
  CLayoutSheet::s_dwDirectPrint = 0x10000000;  // set by the user, off
  CWxDoc* pDoc = new CWxDoc;
  PRINT_SETTINGS s;
  // A fill pattern, so that a field InitPrintSettings leaves unset does not pass for 0 or -1.
  memset(&s, 0x5A, sizeof(s));
  InitPrintSettings(&s, pDoc);
  EXPECT_EQ(0, s.nDirectPrint);
  EXPECT_EQ(-1, s.nRepeats);
  EXPECT_EQ(0u, s.bMerge);
  // Without bit 0x10000 in the features the option no longer applies and the setting becomes -1.
  // The model changes after the document was made, so the features have to be read on each call.
  m_pPrinter->Get()->m_model.dwFeatures = 0x4;
  InitPrintSettings(&s, pDoc);
  EXPECT_EQ(-1, s.nDirectPrint);
  delete pDoc;
  CLayoutSheet::s_dwDirectPrint = dwOld;
}

TEST(PrinterSettingsBlock, InitWithoutDocument) {
  PRINT_SETTINGS s;
  memset(&s, 0x5A, sizeof(s));
  // No document means no sheet or merge to take values from, so the fields get fixed defaults and
  // pMerge is null.
  InitPrintSettings(&s, NULL);
  EXPECT_EQ(-1, s.nRepeats);
  EXPECT_EQ(-1, s.nDirectPrint);
  EXPECT_EQ(0u, s.nCopies);
  EXPECT_EQ(nullptr, s.pMerge);
}
