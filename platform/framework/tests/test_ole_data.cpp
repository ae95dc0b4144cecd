// Data transfer: a data source read through a data object in this process
// and, through the OLE clipboard, from a second process.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/tests/ChildProcessSupport.h"

namespace {

struct OleScope {
  OleScope() { ::OleInitialize(NULL); }
  ~OleScope() { ::OleUninitialize(); }
};

HGLOBAL GlobalText(const char* s) {
  size_t n = strlen(s) + 1;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
  memcpy(::GlobalLock(h), s, n);
  ::GlobalUnlock(h);
  return h;
}

std::string TextOf(HGLOBAL h) {
  if (h == NULL) return "<null>";
  std::string s((const char*)::GlobalLock(h));
  ::GlobalUnlock(h);
  return s;
}

// Renders its delayed formats on request and counts the requests.
class CDelayedSource : public COleDataSource {
 public:
  int m_nGlobal = 0, m_nFile = 0;
  CLIPFORMAT m_cfGlobal = 0, m_cfFile = 0;
  virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) {
    if (lpFormatEtc->cfFormat != m_cfGlobal) return FALSE;
    ++m_nGlobal;
    *phGlobal = GlobalText("rendered late");
    return TRUE;
  }
  virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) {
    if (lpFormatEtc->cfFormat != m_cfFile) return FALSE;
    ++m_nFile;
    pFile->Write("file data", 10);
    return TRUE;
  }
};

const char kChildEnv[] = "WX_OLE2_CLIPBOARD_CHILD";
const char kFormatName[] = "Wexly Ole2 Test Format";

}  // namespace

TEST(OleData, CachedAndDelayedFormatsReadThroughADataObject) {
  OleScope ole;
  CLIPFORMAT cfCached = (CLIPFORMAT)::RegisterClipboardFormatA("Ole2 Cached");
  CLIPFORMAT cfLate = (CLIPFORMAT)::RegisterClipboardFormatA("Ole2 Late");
  CLIPFORMAT cfFile = (CLIPFORMAT)::RegisterClipboardFormatA("Ole2 File");
  CDelayedSource* src = new CDelayedSource;
  src->m_cfGlobal = cfLate;
  src->m_cfFile = cfFile;
  src->CacheGlobalData(cfCached, GlobalText("cached"));
  src->CacheGlobalData(CF_TEXT, GlobalText("old text"));
  src->CacheGlobalData(CF_TEXT, GlobalText("plain text"));  // replaces the first
  src->DelayRenderData(cfLate);
  src->DelayRenderFileData(cfFile);

  COleDataObject data;
  data.Attach(src->GetDataObject(), FALSE);
  EXPECT_TRUE(data.IsDataAvailable(cfCached));
  EXPECT_TRUE(data.IsDataAvailable(cfLate));
  EXPECT_FALSE(data.IsDataAvailable(CF_DIB));
  EXPECT_EQ(src->m_nGlobal, 0);  // asking is not rendering

  // Each GetGlobalData gives the caller a block of its own.
  HGLOBAL h1 = data.GetGlobalData(cfCached);
  HGLOBAL h2 = data.GetGlobalData(cfCached);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(TextOf(h1), "cached");
  EXPECT_EQ(TextOf(h2), "cached");
  ::GlobalFree(h1);
  ::GlobalFree(h2);
  HGLOBAL hText = data.GetGlobalData(CF_TEXT);
  EXPECT_EQ(TextOf(hText), "plain text");
  ::GlobalFree(hText);
  HGLOBAL hLate = data.GetGlobalData(cfLate);
  EXPECT_EQ(TextOf(hLate), "rendered late");
  ::GlobalFree(hLate);
  EXPECT_EQ(src->m_nGlobal, 1);
  EXPECT_EQ(data.GetGlobalData(CF_DIB), (HGLOBAL)NULL);

  // File data as a stream, and the same format as global memory.
  CFile* pFile = data.GetFileData(cfFile);
  ASSERT_TRUE(pFile != NULL);
  char buf[32] = {};
  EXPECT_EQ(pFile->Read(buf, sizeof(buf)), 10u);
  EXPECT_STREQ(buf, "file data");
  delete pFile;
  HGLOBAL hFile = data.GetGlobalData(cfFile);
  EXPECT_EQ(TextOf(hFile), "file data");
  ::GlobalFree(hFile);
  CFile* pMem = data.GetFileData(cfCached);
  ASSERT_TRUE(pMem != NULL);
  EXPECT_EQ(pMem->GetLength(), 7u);
  delete pMem;
  EXPECT_EQ(data.GetFileData(CF_DIB), (CFile*)NULL);

  // Enumeration lists each format once, in the order offered.
  std::vector<CLIPFORMAT> seen;
  data.BeginEnumFormats();
  FORMATETC fmt;
  while (data.GetNextFormat(&fmt)) seen.push_back(fmt.cfFormat);
  EXPECT_EQ(seen, (std::vector<CLIPFORMAT>{cfCached, CF_TEXT, cfLate, cfFile}));
  data.Release();
  src->ExternalRelease();
}

TEST(OleData, EmptyDataObjectAnswersNothing) {
  COleDataObject data;
  EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
  EXPECT_EQ(data.GetGlobalData(CF_TEXT), (HGLOBAL)NULL);
  EXPECT_EQ(data.GetFileData(CF_TEXT), (CFile*)NULL);
  data.BeginEnumFormats();
  FORMATETC fmt;
  EXPECT_FALSE(data.GetNextFormat(&fmt));
}

// The second process of the clipboard test: reads the format the first one
// placed and compares it with the text passed in the environment.
TEST(OleDataChild, ReadsClipboardOfOtherProcess) {
  const char* expected = getenv(kChildEnv);
  ASSERT_TRUE(expected != NULL) << "run only by OleData.ClipboardReadInSecondProcess";
  OleScope ole;
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  CLIPFORMAT cf = (CLIPFORMAT)::RegisterClipboardFormatA(kFormatName);
  ASSERT_TRUE(data.IsDataAvailable(cf));
  HGLOBAL h = data.GetGlobalData(cf);
  EXPECT_EQ(TextOf(h), expected);
  ::GlobalFree(h);
  HGLOBAL hText = data.GetGlobalData(CF_TEXT);
  EXPECT_EQ(TextOf(hText), "file data");
  ::GlobalFree(hText);
}

TEST(OleData, ClipboardReadInSecondProcess) {
  OleScope ole;
  CLIPFORMAT cf = (CLIPFORMAT)::RegisterClipboardFormatA(kFormatName);
  CDelayedSource* src = new CDelayedSource;
  src->CacheGlobalData(cf, GlobalText("label 42 from the first process"));
  // CF_TEXT rendered only when the other process asks.
  src->m_cfFile = CF_TEXT;
  src->DelayRenderFileData(CF_TEXT);
  src->SetClipboard();  // the clipboard owns the source now
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), src);

  ::SetEnvironmentVariableA(kChildEnv, "label 42 from the first process");
  // The clipboard owner renders on the other process's request: the helper
  // keeps the messages flowing while it runs.
  const int code = RunChildPumping("\"" + ThisProgramPath() + "\" --gtest_filter=OleDataChild.*", 60000);
  ::SetEnvironmentVariableA(kChildEnv, NULL);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(src->m_nFile, 1);
  ::OleSetClipboard(NULL);
}

namespace {

// A view that accepts "Ole2 Drop" data: copy normally, move with Shift.
class CDropView : public CView {
 public:
  std::vector<std::string> m_log;
  CLIPFORMAT m_cf = (CLIPFORMAT)::RegisterClipboardFormatA("Ole2 Drop");
  void OnDraw(CDC*) override {}
  DROPEFFECT Decide(COleDataObject* pData, DWORD dwKeyState) {
    if (!pData->IsDataAvailable(m_cf)) return DROPEFFECT_NONE;
    return (dwKeyState & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }
  DROPEFFECT OnDragEnter(COleDataObject* pData, DWORD dwKeyState, CPoint point) override {
    m_log.push_back("enter " + std::to_string(point.x) + "," + std::to_string(point.y));
    return Decide(pData, dwKeyState);
  }
  DROPEFFECT OnDragOver(COleDataObject* pData, DWORD dwKeyState, CPoint) override { return Decide(pData, dwKeyState); }
  void OnDragLeave() override { m_log.push_back("leave"); }
  BOOL OnDrop(COleDataObject* pData, DROPEFFECT effect, CPoint point) override {
    HGLOBAL h = pData->GetGlobalData(m_cf);
    m_log.push_back("drop " + std::to_string(effect) + " " + std::to_string(point.x) + "," + std::to_string(point.y) +
                    " " + TextOf(h));
    ::GlobalFree(h);
    return TRUE;
  }
};

}  // namespace

// The drop target passes the system's calls on to the view's overridables,
// in client coordinates, keeping only effects the source allows.
TEST(OleData, DropTargetCallsTheViewsOverridables) {
  OleScope ole;
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(NULL, "drop test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  CDropView* view = new CDropView;
  ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 120), frame, AFX_IDW_PANE_FIRST));
  COleDropTarget target;
  ASSERT_TRUE(target.Register(view));
  EXPECT_FALSE(target.Register(view));  // once per target

  COleDataSource* src = new COleDataSource;
  src->CacheGlobalData(view->m_cf, GlobalText("payload"));
  IDropTarget* pDT = target.GetDropTarget();
  POINT scr = {5, 7};
  ::ClientToScreen(view->GetSafeHwnd(), &scr);
  POINTL pt = {scr.x, scr.y};

  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_HRESULT_SUCCEEDED(pDT->DragEnter(src->GetDataObject(), 0, pt, &effect));
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  effect = DROPEFFECT_COPY;  // the source forbids moving
  pDT->DragOver(MK_SHIFT, pt, &effect);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  pDT->DragLeave();

  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  pDT->DragEnter(src->GetDataObject(), MK_SHIFT, pt, &effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_HRESULT_SUCCEEDED(pDT->Drop(src->GetDataObject(), MK_SHIFT, pt, &effect));
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_MOVE);
  EXPECT_EQ(view->m_log, (std::vector<std::string>{"enter 5,7", "leave", "enter 5,7", "drop 2 5,7 payload"}));

  // Data the view does not take is refused.
  COleDataSource* other = new COleDataSource;
  other->CacheGlobalData(CF_TEXT, GlobalText("text"));
  effect = DROPEFFECT_COPY;
  pDT->DragEnter(other->GetDataObject(), 0, pt, &effect);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  pDT->Drop(other->GetDataObject(), 0, pt, &effect);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  EXPECT_EQ(view->m_log.size(), 5u);  // only the enter was seen

  target.Revoke();
  src->ExternalRelease();
  other->ExternalRelease();
  frame->DestroyWindow();
}
