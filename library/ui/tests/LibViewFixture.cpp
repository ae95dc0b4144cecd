/*
 * Sets up and takes down the window environment in which the view tests run. SetUp installs the
 * host, OpenFrame then creates the document, the frame with its three views and the menu, and the
 * helpers select folders and turn tree and list contents into strings that are easy to compare.
 * TearDown closes the frame and resets the filter of the shared transfer manager, so that no test
 * sees the state of another. A bitmap builder supplies image files as plain bytes.
 */
#include "library/ui/tests/LibViewFixture.h"

#include "library/transfer/TransferMgr.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"

BOOL CTestLibFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_outer.CreateStatic(this, 1, 2)) return FALSE;
  if (!m_outer.CreateView(0, 0, RUNTIME_CLASS(CFolderView), CSize(220, 100), pContext)) return FALSE;
  // The inner splitter fills a cell of the outer one, so it is a child of the outer splitter and
  // takes the id of cell (0, 1). A static splitter needs a window in each of its panes.
  if (!m_inner.CreateStatic(&m_outer, 2, 1, WS_CHILD | WS_VISIBLE, m_outer.IdFromRowCol(0, 1))) return FALSE;
  if (!m_inner.CreateView(0, 0, RUNTIME_CLASS(CContMgrView), CSize(100, 300), pContext)) return FALSE;
  return m_inner.CreateView(1, 0, RUNTIME_CLASS(CPreView), CSize(100, 200), pContext);
}

void LibViewTest::SetUp() {
  ContMgrDocTest::SetUp();
  // The views register as drop targets.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  SetLibViewHost(&m_host);
}

void LibViewTest::TearDown() {
  // The frame goes first, while the host, the document and OLE are still there for its views. OLE
  // is shut down last.
  CloseFrame();
  CTransferMgr& mgr = GetTransferMgr();
  mgr.m_filterName.Empty();
  mgr.m_filterModel = 0;
  mgr.m_filterLevel = 0;
  mgr.m_filterIndex = -1;
  mgr.m_distinctModels.clear();
  SetLibViewHost(NULL);
  ContMgrDocTest::TearDown();
  ::OleUninitialize();
}

void LibViewTest::OpenFrame(const std::vector<CONTMGR_PRINTER>& printers) {
  CContMgrDoc* pDoc = NewDoc();
  if (!printers.empty()) pDoc->SetTransferPrinters(printers.data(), (int)printers.size());
  // MFC deletes a document together with its last view if this flag is set, but the tests go on
  // using the document through m_doc.
  pDoc->m_bAutoDelete = FALSE;
  // Not deleted by the fixture: a CFrameWnd deletes itself when its window is destroyed.
  m_pFrame = new CTestLibFrame;
  CCreateContext context;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = RUNTIME_CLASS(CFolderView);
  ASSERT_TRUE(m_pFrame->Create(NULL, "Library", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), NULL, NULL, 0, &context));
  CWinApp* pApp = AfxGetApp();
  // Kept so that CloseFrame can put the previous main window back.
  m_pOldMain = pApp->m_pMainWnd;
  pApp->m_pMainWnd = m_pFrame;
  // The commands the views mark or change: sort entries, styles and zooms.
  CMenu sort, view;
  sort.CreatePopupMenu();
  // The order counts: the test of the sixth column expects its entry at position 1, between these
  // neighbours.
  sort.AppendMenu(MF_STRING, ID_LIB_SORT_TOGGLE_NAME, "Name");
  sort.AppendMenu(MF_STRING, ID_LIB_SORT_SIXTH, "Folder");
  sort.AppendMenu(MF_STRING, ID_LIB_SORT_COL3, "Date");
  view.CreatePopupMenu();
  for (UINT id = ID_LIB_VIEW_THUMBNAILS; id <= ID_LIB_VIEW_DETAILS; id++) view.AppendMenu(MF_STRING, id, "Style");
  for (UINT id = ID_LIB_ZOOM_50; id <= ID_LIB_ZOOM_OTHER; id++) view.AppendMenu(MF_STRING, id, "Zoom");
  m_menu.CreateMenu();
  // Detach hands the submenu over to m_menu, which destroys it along with itself. Otherwise the
  // local CMenu would destroy it at the end of this function.
  m_menu.AppendMenu(MF_POPUP, (UINT_PTR)sort.Detach(), "Sort");
  m_menu.AppendMenu(MF_POPUP, (UINT_PTR)view.Detach(), "View");
  ::SetMenu(m_pFrame->GetSafeHwnd(), m_menu.GetSafeHmenu());
  ASSERT_NE(nullptr, Tree());
  ASSERT_NE(nullptr, List());
  ASSERT_NE(nullptr, Preview());
  m_pFrame->SetActiveView(Tree(), FALSE);
  m_pFrame->InitialUpdateFrame(pDoc, TRUE);
  ASSERT_EQ(pDoc, GetContMgrDoc());
}

void LibViewTest::CloseFrame() {
  // TearDown calls this for each test, including those that never opened a frame or have closed it
  // already.
  if (m_pFrame == NULL) return;
  ::SetMenu(m_pFrame->GetSafeHwnd(), NULL);
  // No longer the main window, the frame's end does not quit the thread.
  AfxGetApp()->m_pMainWnd = m_pOldMain;
  m_pFrame->DestroyWindow();
  m_pFrame = NULL;
  // The menu was taken off the window above, so DestroyWindow left it alone and it is destroyed
  // here once.
  m_menu.DestroyMenu();
  MSG msg;
  // A leftover WM_QUIT would end the first message loop of the next test, so it is taken out of
  // the queue.
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void LibViewTest::SelectFolder(const char* path) {
  const CTreeItemRef item = Tree()->FindItemByPath(path);
  ASSERT_FALSE(item.IsEmpty()) << path;
  // Selecting the selected item again changes nothing: refill as the
  // selection would.
  if (TreeCtrl().GetSelectedItem() == item.GetHandle())
    List()->RefreshList(0, TRUE, TRUE);
  else
    TreeCtrl().SelectItem(item.GetHandle());
}

std::string LibViewTest::ChildTexts(HTREEITEM hItem) const {
  CTreeCtrl& tree = TreeCtrl();
  std::string s;
  // TVI_ROOT stands for the level above the items, so that walk starts at the first top-level
  // item.
  HTREEITEM h = hItem == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(hItem);
  for (; h != NULL; h = tree.GetNextSiblingItem(h)) {
    if (!s.empty()) s += "|";
    s += (LPCTSTR)tree.GetItemText(h);
  }
  return s;
}

std::string LibViewTest::ListTexts(int nSubItem) const {
  CListCtrl& list = ListCtrl();
  std::string s;
  for (int i = 0; i < list.GetItemCount(); i++) {
    if (i > 0) s += "|";
    // A negative column asks for the item's name as the view gives it, and other values read the
    // list control's own text.
    s += nSubItem < 0 ? (LPCTSTR)List()->GetItemName(i) : (LPCTSTR)list.GetItemText(i, nSubItem);
  }
  return s;
}

std::string LibViewTest::AddItem(const char* folder, const std::string& name, const std::string& bytes) {
  const std::string path = NewFile(Work() + "\\files", name, bytes);
  // EXPECT and not ASSERT, which can only be used in functions that return void.
  EXPECT_TRUE(m_doc->AddNewFile(path.c_str(), folder)) << path << " in " << folder;
  return path;
}

// A 24-bit bitmap file of w x h pixels with a coloured frame and stripes.
std::string MakeStripedBmp(int w, int h, COLORREF a, COLORREF b) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and gets 32.
  const int stride = (w * 3 + 3) & ~3;
  // The 14-byte file header and the 40-byte info header make up the 54 bytes before the pixels.
  // The padding bytes stay zero.
  std::string bytes(54 + stride * h, '\0');
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfSize = (DWORD)bytes.size();
  fh.bfOffBits = 54;
  BITMAPINFOHEADER ih = {};
  ih.biSize = 40;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  memcpy(&bytes[0], &fh, 14);
  memcpy(&bytes[14], &ih, 40);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      // The frame is 4 pixels wide and the stripes 12: x from 12 to 23 gives colour a, x from 24
      // to 35 gives b.
      const COLORREF c = (x < 4 || y < 4 || x >= w - 4 || y >= h - 4 || (x / 12) % 2) ? a : b;
      char* p = &bytes[54 + y * stride + x * 3];
      // A 24-bit bitmap stores blue first, then green, then red.
      p[0] = (char)GetBValue(c);
      p[1] = (char)GetGValue(c);
      p[2] = (char)GetRValue(c);
    }
  }
  return bytes;
}
