// The label-file list (kinds, loading and rescanning, thumbnails made once
// per cell size, unreadable files), the preview mapping, and the label
// preview's click cycling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/controls/FileListWnd.h"
#include "editor/controls/LabelPreviewWnd.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

void WriteText(const CString& path, const char* pszText) {
  FILE* f = fopen(path, "wb");
  // The assertion leaves this helper alone, not the calling test, which is why the helper must
  // return void and a failed write shows up again in later checks.
  ASSERT_NE(nullptr, f);
  fwrite(pszText, 1, strlen(pszText), f);
  fclose(f);
}

class LabelFileFolder : public ::testing::Test {
 protected:
  void SetUp() override { m_strDir = NewTempTestFolder("wxfilelist"); }
  void TearDown() override {
    SHFILEOPSTRUCTA op = {};
    // SHFileOperation expects a list of paths ended by two null characters; the one appended here
    // and the one from c_str make up the pair.
    std::string from = std::string(m_strDir) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
  }
  CString m_strDir;
};

std::vector<std::string> Names(CFileListWnd& list) {
  std::vector<std::string> v;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    CString s;
    list.GetItemText(i, s);
    v.push_back((LPCSTR)s);
  }
  return v;
}

TEST_F(LabelFileFolder, KindsSelectPatternsAndTheStoredFolderIsNotRescanned) {
  for (LPCSTR psz : {"b.mbl", "C.lbl", "a.lbp"}) WriteText(JoinPath(m_strDir, psz), "x");
  ::CreateDirectoryA(JoinPath(m_strDir, "folder.lbl"), NULL);  // a directory is no file
  struct Case {
    int nKind;
    // The kinds behave like combined bits: 2 gives .mbl and .lbl, 4 gives .lbp, and 7 gives all
    // three. The expected order ignores case, so "C.lbl" comes after "b.mbl".
    std::vector<std::string> names;
  } cases[] = {
      {2, {"b.mbl", "C.lbl"}},
      {4, {"a.lbp"}},
      {7, {"a.lbp", "b.mbl", "C.lbl"}},
  };
  for (const Case& c : cases) {
    CFileListWnd list;
    list.m_nKind = c.nKind;
    EXPECT_EQ((int)c.names.size(), list.LoadFolder(m_strDir, 2, 2, NULL)) << c.nKind;
    EXPECT_EQ(c.names, Names(list)) << c.nKind;
  }

  CFileListWnd list;
  // The name to select is matched without regard to case: "C.LBL" finds "C.lbl", which stands at
  // index 1 after "b.mbl". The path read back below has the spelling used on disk.
  EXPECT_EQ(2, list.LoadFolder(m_strDir, 2, 2, "C.LBL"));
  EXPECT_EQ(1, list.GetCurSel());
  CString strPath;
  EXPECT_EQ(1, list.GetSelectedPath(strPath));
  EXPECT_EQ(std::string(JoinPath(m_strDir, "C.lbl")), std::string(strPath));
  WriteText(JoinPath(m_strDir, "a.lbl"), "x");
  EXPECT_EQ(2, list.LoadFolder(m_strDir, 2, 2, NULL));  // the same folder: no rescan
  EXPECT_EQ(3, list.LoadFolder(NULL, 2, 2, NULL));      // null: the stored folder again
  EXPECT_EQ((std::vector<std::string>{"a.lbl", "b.mbl", "C.lbl"}), Names(list));
  // No name was passed to the rescan, so the selection goes to the first file instead of staying
  // on "C.lbl".
  EXPECT_EQ(0, list.GetCurSel());
  EXPECT_EQ(0, list.LoadFolder(JoinPath(m_strDir, "missing"), 2, 2, NULL));
}

TEST(PreviewMapping, TallLabelsGetCaptionBandsWideOnesAreCentred) {
  struct Case {
    RECT label, target;
    // The expected extent is the number of pixels for 720 label units. In the tall case 74 pixels
    // for 1440 units give 37, less than the 98 available across, and the left origin is (98 - 37)
    // / 2 = 30 in whole numbers. In the small case the height limits the scale to 20, and (30 -
    // 20) / 2 = 5.
    SIZE ext;
    POINT org;
  } cases[] = {
      // Tall: usable 98 x 74 below a 12-pixel band; scale min(98, 37).
      {{0, 0, 720, 1440}, {0, 0, 100, 100}, {37, 37}, {30, 12}},
      // Wide: usable 98 x 98; scale min(49, 98); centred down.
      {{0, 0, 1440, 720}, {0, 0, 100, 100}, {49, 49}, {0, 24}},
      // Small targets use their whole size.
      {{0, 0, 720, 720}, {0, 0, 30, 20}, {20, 20}, {5, 0}},
  };
  // The test reads back mapping values and draws nothing, so the memory context needs no bitmap of
  // its own.
  HDC hdc = ::CreateCompatibleDC(NULL);
  for (const Case& c : cases) {
    ::SaveDC(hdc);
    SetupPreviewMapping(CDC::FromHandle(hdc), c.label, c.target);
    SIZE ext;
    POINT org;
    ::GetViewportExtEx(hdc, &ext);
    ::GetViewportOrgEx(hdc, &org);
    EXPECT_EQ(MM_ANISOTROPIC, ::GetMapMode(hdc));
    EXPECT_EQ(c.ext.cx, ext.cx);
    EXPECT_EQ(c.ext.cy, ext.cy);
    EXPECT_EQ(c.org.x, org.x);
    EXPECT_EQ(c.org.y, org.y);
    ::RestoreDC(hdc, -1);
  }
  ::DeleteDC(hdc);
}

// A list whose thumbnails are plain bitmaps of the cell size, counting how
// often one is made; files named "bad..." cannot be drawn.
class CCountingFileList : public CFileListWnd {
 public:
  HBITMAP MakePreview(LPDRAWITEMSTRUCT lpDIS) override {
    // Counted before the name is checked, so failed attempts count too; the test relies on this to
    // see that a failure isn't repeated.
    ++m_nMade;
    CString s;
    GetItemText((int)lpDIS->itemID, s);
    if (s.Left(3) == "bad") return NULL;
    return ::CreateCompatibleBitmap(lpDIS->hDC, lpDIS->rcItem.right - lpDIS->rcItem.left,
                                    lpDIS->rcItem.bottom - lpDIS->rcItem.top);
  }
  int m_nMade = 0;
};

// Draws item n of the list into a memory picture at a cell of cx x cy and
// answers the colour at the cell's centre.
COLORREF DrawCell(CFileListWnd& list, HDC hMem, int n, int cx, int cy) {
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_LISTBOX;
  dis.itemID = (UINT)n;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hDC = hMem;
  ::SetRect(&dis.rcItem, 0, 0, cx, cy);
  // Black is painted first, so a button-face colour read at the centre must come from DrawItem and
  // not from an earlier cell.
  RECT rcAll = {0, 0, 200, 200};
  ::FillRect(hMem, &rcAll, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  list.DrawItem(&dis);
  return ::GetPixel(hMem, cx / 2, cy / 2);
}

TEST_F(LabelFileFolder, ThumbnailsAreMadeOncePerCellSizeAndFailuresKeepAPlainCell) {
  for (LPCSTR psz : {"bad.lbl", "good.lbl"}) WriteText(JoinPath(m_strDir, psz), "x");
  CCountingFileList list;
  ASSERT_EQ(2, list.LoadFolder(m_strDir, 2, 1, NULL));
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  // Made from the screen context, because a new memory context holds a monochrome bitmap and a
  // bitmap compatible with it would lose the colours compared below.
  HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 200, 200);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ hOld = ::SelectObject(hMem, hCanvas);

  // Item 1 is "good.lbl", since "bad.lbl" sorts first. The count goes 1, 1 for the two draws at 50
  // x 40, 2 after the change to 60 x 40, and 3 for the single attempt at the bad file.
  DrawCell(list, hMem, 1, 50, 40);
  DrawCell(list, hMem, 1, 50, 40);
  EXPECT_EQ(1, list.m_nMade);
  EXPECT_TRUE(list.HasPreview(1));
  DrawCell(list, hMem, 1, 60, 40);  // the list was resized
  EXPECT_EQ(2, list.m_nMade);

  COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(crFace, DrawCell(list, hMem, 0, 50, 40));
  EXPECT_EQ(crFace, DrawCell(list, hMem, 0, 50, 40));
  EXPECT_EQ(3, list.m_nMade);  // a failed thumbnail is not tried again
  EXPECT_FALSE(list.HasPreview(0));

  // The list's own thumbnail of a file that is no label fails the same way.
  CFileListWnd plain;
  // This list uses the real MakePreview, and the file's single letter "x" is no label it could
  // draw.
  ASSERT_EQ(2, plain.LoadFolder(m_strDir, 2, 1, NULL));
  EXPECT_EQ(crFace, DrawCell(plain, hMem, 0, 50, 40));
  EXPECT_FALSE(plain.HasPreview(0));

  ::SelectObject(hMem, hOld);
  ::DeleteObject(hCanvas);
  ::DeleteDC(hMem);
}

TEST_F(LabelFileFolder, ThumbnailOfASavedLabel) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  // The label gets a rectangle and is saved and closed first, so the list has to read it from disk
  // to make the thumbnail.
  pDoc->AddObject(new CRectObj(CRect(100, 100, 600, 400)), FALSE, NULL);
  ASSERT_TRUE(pDoc->OnSaveDocument(JoinPath(m_strDir, "label.lbl")));
  delete pDoc;
  CFileListWnd list;
  ASSERT_EQ(1, list.LoadFolder(m_strDir, 1, 1, NULL));
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 200, 200);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ hOld = ::SelectObject(hMem, hCanvas);
  DrawCell(list, hMem, 0, 120, 100);
  EXPECT_TRUE(list.HasPreview(0));
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hCanvas);
  ::DeleteDC(hMem);
}

// A hidden parent recording the preview's notifications.
class CPreviewTestParent : public CWnd {
 public:
  BOOL CreateHidden() {
    return CreateEx(0, AfxRegisterWndClass(0), "preview parent", WS_POPUP, CRect(0, 0, 300, 300), NULL, 0);
  }
  std::vector<std::pair<int, CWxObj*>> m_notes;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    NMLABELPREVIEW* p = (NMLABELPREVIEW*)lParam;
    // Keeps the object together with the code, so the test can compare both the order of the
    // notices and the object each click chose.
    m_notes.push_back(std::make_pair((int)p->hdr.code, p->pObject));
    *pResult = 0;
    return TRUE;
  }
};

TEST(LabelPreview, RepeatedClicksCycleThroughStackedObjects) {
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CWxObj* pBottom = new CRectObj(CRect(100, 100, 600, 400));
  CWxObj* pTop = new CRectObj(CRect(200, 200, 500, 300));
  pDoc->AddObject(pBottom, FALSE, NULL);
  // Added last, this object lies on top, and the first click is expected to find it.
  pDoc->AddObject(pTop, FALSE, NULL);
  CPreviewTestParent parent;
  ASSERT_TRUE(parent.CreateHidden());
  CLabelPreviewWnd preview;
  ASSERT_TRUE(preview.Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 77));
  preview.m_pDocument = pDoc;
  // The point is in label units and lies inside both rectangles. Mouse messages carry client
  // pixels, so it is converted below with the preview's own mapping.
  CPoint pt(300, 250);
  {
    CClientDC dc(&preview);
    preview.PrepareDC(&dc, NULL);
    ::LPtoDP(dc.GetSafeHdc(), &pt, 1);
  }
  for (int i = 0; i < 3; ++i) preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  preview.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  // Three clicks at one point go top, bottom and top again. The double click reports the object
  // chosen by the third click and doesn't move on to the next.
  std::vector<std::pair<int, CWxObj*>> expected = {{LABELPREVIEW_CLICK, pTop},
                                                   {LABELPREVIEW_CLICK, pBottom},
                                                   {LABELPREVIEW_CLICK, pTop},
                                                   {LABELPREVIEW_DBLCLK, pTop}};
  EXPECT_EQ(expected, parent.m_notes);
  // A click beside every object clears the choice.
  preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  EXPECT_EQ(nullptr, preview.m_pClicked);
  preview.DestroyWindow();
  parent.DestroyWindow();
  // The preview holds a plain pointer to the document, so its window is destroyed before the
  // document is deleted.
  delete pDoc;
}

}  // namespace
