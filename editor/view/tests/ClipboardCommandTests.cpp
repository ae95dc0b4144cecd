// The label view's clipboard commands in a real view: the copied bytes
// against the hand-built stream and the layout-parts file, read back by a
// second program from the system clipboard; paste and paste again cascade;
// objects from outside the view land in its printable part; damaged and
// newer streams by paste and from a layout-parts file change nothing; cut,
// undo and redo with counted objects; the drop-effect matrix; dropped files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "editor/ui/tests/FileTestSupport.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxres42/resource.h"

namespace {

// A second program (beside the tests) writes the clipboard's data of the
// format into the file.
void ReadInSecondProgram(const char* pszFormat, const std::string& outPath) {
  ::DeleteFileA(outPath.c_str());
  std::string cmd = "\"" + BesideProgram("wx_clipboard_reader.exe") + "\" \"" + pszFormat + "\" \"" + outPath + "\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(::CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
      << "wx_clipboard_reader.exe must be built beside the tests";
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 60000));
  DWORD dwExit = 99;
  ::GetExitCodeProcess(pi.hProcess, &dwExit);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  ASSERT_EQ(0u, dwExit) << "the second program found no \"" << pszFormat << "\" data";
}

struct MessageLog {
  std::vector<std::string> texts;
  static int Hook(LPCTSTR lpszText, UINT, UINT, void* pCtx) {
    ((MessageLog*)pCtx)->texts.push_back(lpszText != NULL ? lpszText : "");
    return IDOK;
  }
};

class ClipboardCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    MakeView(600, 400, 2880, 1440, 1000);
    m_pPrevHook = AfxSetMessageBoxHook(MessageLog::Hook, &m_messages, &m_pPrevCtx);
    m_pView->m_bActive = 1;
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    AfxSetMessageBoxHook(m_pPrevHook, m_pPrevCtx);
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  void DocCommand(UINT nID) { m_pDoc->OnCmdMsg(nID, CN_COMMAND, NULL, NULL); }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  int Count() { return (int)m_pDoc->GetObjectList()->GetCount(); }
  CWxObj* Selected() { return m_pView->m_selection.GetCount() == 1 ? m_pView->m_selection.GetHeadObj() : NULL; }
  // Adds a plain object to the page and keeps its stored name.
  CWxObj* AddPlain(CWxObj* pObj) {
    CString strName = pObj->m_strName;
    m_pDoc->AddObject(pObj);
    pObj->m_strName = strName;
    return pObj;
  }

  MessageLog m_messages;
  AFX_MSGBOX_HOOK m_pPrevHook = NULL;
  void* m_pPrevCtx = NULL;
};

// The copied group's stream is the hand-built one and the body of a
// layout-parts file of the same objects; a second program reads the same
// bytes from the system clipboard.
TEST_F(ClipboardCommands, CopiedBytesMatchFixtureFileAndSecondProcess) {
  CGrpObj* pGroup = (CGrpObj*)AddPlain(MakePlainGroup());
  m_pView->SelectObject(pGroup, FALSE);
  Command(ID_EDIT_COPY);
  COleDataSource::FlushClipboard();

  const std::string expected = LayoutStreamOfGroup();
  std::string partsPath = BesideProgram("clip_parts_check.lbp");
  ASSERT_TRUE(m_pDoc->ExportObjectsToFile(partsPath.c_str(), &m_pView->m_selection));
  EXPECT_EQ(expected, ReadFileBytes(partsPath));

  std::string outPath = BesideProgram("clip_second_process.bin");
  ASSERT_NO_FATAL_FAILURE(ReadInSecondProgram("Wexly Layout40", outPath));
  EXPECT_EQ(expected, ReadFileBytes(outPath));

  // The same bytes inserted from the file come back as a group of two.
  m_pView->SelectObject(NULL, FALSE);
  ASSERT_TRUE(m_pView->InsertLayoutFile(partsPath.c_str(), NULL));
  ASSERT_EQ(2, Count());
  CGrpObj* pCopy = DYNAMIC_DOWNCAST(CGrpObj, m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(pCopy != NULL);
  EXPECT_EQ(2, pCopy->GetChildren().GetCount());
  ::DeleteFileA(partsPath.c_str());
  ::DeleteFileA(outPath.c_str());
}

// Copy, paste, paste again: +30 and +60 in one insert step each; the pasted
// objects are selected. A rectangle stored far outside lands at the top-left
// of the visible printable area.
TEST_F(ClipboardCommands, PasteCascadesAndMovesIntoView) {
  CWxObj* pRect = AddPlain(MakePlainRect(300, 300, 600, 500, "R"));
  m_pView->SelectObject(pRect, FALSE);
  Command(ID_EDIT_COPY);
  int nSteps = Undo().GetUndoCount();
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(2, Count());
  ASSERT_TRUE(Selected() != NULL);
  EXPECT_EQ(CRect(330, 330, 630, 530), CRect(Selected()->m_rect));
  EXPECT_NE(pRect, Selected());
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(3, Count());
  ASSERT_TRUE(Selected() != NULL);
  EXPECT_EQ(CRect(360, 360, 660, 560), CRect(Selected()->m_rect));
  EXPECT_EQ(nSteps + 2, Undo().GetUndoCount());

  // A visible selection of another size: the stored position is kept.
  CWxObj* pOther = AddPlain(MakePlainRect(1000, 300, 1100, 350, "other"));
  m_pView->SelectObject(pOther, FALSE);
  Command(ID_EDIT_PASTE);
  ASSERT_TRUE(Selected() != NULL);
  EXPECT_EQ(CRect(300, 300, 600, 500), CRect(Selected()->m_rect));

  // Only the older stream offered: the paste reads it.
  m_pView->SelectObject(NULL, FALSE);
  const PASTE_FORMATS& f = GetPasteFormats();
  COleDataSource* pOld = OfferBytes(NULL, f.cfLayout3, BareListOfRect(500, 600, 700, 650, "old"));
  COleDataObject old;
  old.Attach(pOld->GetDataObject(), FALSE);
  ASSERT_EQ(f.cfLayout40, m_pView->GetPasteFormat(&old));
  ASSERT_TRUE(m_pView->PasteData(&old, f.cfLayout40, NULL, FALSE));
  ASSERT_TRUE(Selected() != NULL);
  EXPECT_EQ(CRect(500, 600, 700, 650), CRect(Selected()->m_rect));
  old.Release();
  pOld->ExternalRelease();

  CWxObj* pFar = AddPlain(MakePlainRect(40000, 40000, 40100, 40050, "far"));
  m_pView->SelectObject(pFar, FALSE);
  Command(ID_EDIT_COPY);
  m_pView->SelectObject(NULL, FALSE);
  Command(ID_EDIT_PASTE);
  ASSERT_TRUE(Selected() != NULL);
  CRect V;
  m_pView->GetClientRect(&V);
  m_pView->ClientToLayoutRect(&V);
  V.NormalizeRect();
  RECT P, visible;
  m_pDoc->GetLayoutRect(NULL, &P, FALSE);
  ASSERT_TRUE(::IntersectRect(&visible, &P, &V));
  EXPECT_EQ(CRect(visible.left, visible.top, visible.left + 100, visible.top + 50), CRect(Selected()->m_rect));
}

// A newer, truncated or foreign stream pasted or inserted from a file adds
// nothing and begins no undo step; a missing file shows 61858.
TEST_F(ClipboardCommands, BadStreamsChangeNothing) {
  const std::string good = LayoutStreamOfRect(10, 10, 50, 50, "x");
  std::string newer = good;
  newer[0] = 65;
  std::string foreign = good;
  foreign.replace(foreign.find("CRectObj"), 8, "CNoSuchX");
  const std::string bad[] = {newer, good.substr(0, good.size() - 6), foreign};
  const PASTE_FORMATS& f = GetPasteFormats();
  for (const std::string& bytes : bad) {
    int nSteps = Undo().GetUndoCount();
    COleDataSource* pSource = OfferBytes(NULL, f.cfLayout40, bytes);
    COleDataObject data;
    data.Attach(pSource->GetDataObject(), FALSE);
    bool bThrown = false;
    try {
      m_pView->PasteData(&data, f.cfLayout40, NULL, FALSE);
    } catch (CArchiveException* e) {
      bThrown = true;
      e->Delete();
    }
    data.Release();
    pSource->ExternalRelease();
    EXPECT_TRUE(bThrown);

    std::string path = BesideProgram("clip_bad.lbp");
    WriteFileBytes(path, bytes);
    EXPECT_FALSE(m_pView->InsertLayoutFile(path.c_str(), NULL));
    ::DeleteFileA(path.c_str());
    EXPECT_EQ(0, Count());
    EXPECT_EQ(nSteps, Undo().GetUndoCount());
    EXPECT_TRUE(m_messages.texts.empty()) << "a damaged parts file is refused without a message";
  }
  // The version-65 stream through the paste command: reported, nothing added.
  OleSetClipboard(NULL);
  COleDataSource* pSource = OfferBytes(NULL, f.cfLayout40, newer);
  pSource->SetClipboard();
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(0, Count());
  EXPECT_EQ(1u, m_messages.texts.size()) << "the archive error is reported";

  m_messages.texts.clear();
  EXPECT_FALSE(m_pView->InsertLayoutFile(BesideProgram("no_such_parts.lbp").c_str(), NULL));
  ASSERT_EQ(1u, m_messages.texts.size());
  EXPECT_NE(std::string::npos, m_messages.texts[0].find("no_such_parts.lbp"));
}

// Cut removes the counted objects in one step and puts them on the
// clipboard; undo and redo move them back and forth; nothing leaks and
// nothing is deleted twice when the label closes.
TEST_F(ClipboardCommands, CutUndoRedoWithCountedObjects) {
  CUndoTestObj* a = new CUndoTestObj(100, 100, 200, 200);
  CUndoTestObj* b = new CUndoTestObj(300, 100, 400, 200);
  m_pDoc->AddObject(a);
  m_pDoc->AddObject(b);
  m_pView->SelectObject(a, FALSE);
  m_pView->SelectObject(b, TRUE);
  int nSteps = Undo().GetUndoCount();
  Command(ID_EDIT_CUT);
  EXPECT_EQ(0, Count());
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(GetPasteFormats().cfLayout40));
  data.Release();
  DocCommand(ID_EDIT_UNDO);
  EXPECT_EQ(2, Count());
  EXPECT_EQ(2u, CUndoTestObj::Live().size());
  DocCommand(ID_EDIT_REDO);
  EXPECT_EQ(0, Count());
  DocCommand(ID_EDIT_UNDO);
  DocCommand(ID_EDIT_REDO);
  EXPECT_EQ(2u, CUndoTestObj::Live().size()) << "the undo history holds the cut objects";
}

// Drop effects by keys, data and place; the outline takes the size of the
// descriptor's bytes (HIMETRIC to pixels).
TEST_F(ClipboardCommands, DropEffectMatrix) {
  const PASTE_FORMATS& f = GetPasteFormats();
  // One inch square, grabbed at its top-left.
  std::string desc(52, '\0');
  LONG values[4] = {2540, 2540, 0, 0};
  memcpy(&desc[24], values, sizeof values);
  desc[0] = 52;
  COleDataSource* pGood = OfferBytes(NULL, f.cfLayout40, LayoutStreamOfRect(0, 0, 10, 10, "d"));
  OfferBytes(pGood, f.cfObjectDescriptor, desc);
  COleDataSource* pBad = OfferBytes(NULL, (CLIPFORMAT)::RegisterClipboardFormatA("Nobody's Format"), "x");
  COleDataObject good, bad;
  good.Attach(pGood->GetDataObject(), FALSE);
  bad.Attach(pBad->GetDataObject(), FALSE);

  const CPoint inside(50, 50), outside(-500, -500);
  struct Case {
    bool bGood;
    DWORD dwKeys;
    CPoint pt;
    DROPEFFECT expected;
  };
  const Case cases[] = {
      {true, 0, inside, DROPEFFECT_COPY},        {true, MK_CONTROL, inside, DROPEFFECT_COPY},
      {true, MK_SHIFT, inside, DROPEFFECT_COPY}, {true, MK_CONTROL | MK_SHIFT, inside, DROPEFFECT_NONE},
      {true, MK_ALT, inside, DROPEFFECT_MOVE},   {true, MK_ALT | MK_CONTROL, inside, DROPEFFECT_COPY},
      {true, 0, outside, DROPEFFECT_NONE},       {true, MK_CONTROL, outside, DROPEFFECT_NONE},
      {false, 0, inside, DROPEFFECT_NONE},       {false, MK_CONTROL | MK_SHIFT, outside, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    COleDataObject* pData = c.bGood ? &good : &bad;
    EXPECT_EQ(c.expected, m_pView->OnDragEnter(pData, c.dwKeys, c.pt)) << c.dwKeys << " " << c.pt.x;
    EXPECT_EQ(c.expected, m_pView->OnDragOver(pData, c.dwKeys, c.pt + CSize(3, 3))) << c.dwKeys << " " << c.pt.x;
    EXPECT_EQ(c.expected != DROPEFFECT_NONE, m_pView->m_prevDropEffect != DROPEFFECT_NONE)
        << "focus rectangle drawn only for an effect";
    m_pView->OnDragLeave();
  }
  CClientDC dc(m_pView);
  EXPECT_EQ(CSize(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY)), m_pView->m_dragSize);

  // Dropping pastes at the point.
  EXPECT_EQ(DROPEFFECT_COPY, m_pView->OnDragEnter(&good, 0, inside));
  ASSERT_TRUE(m_pView->OnDrop(&good, DROPEFFECT_MOVE, inside));
  EXPECT_EQ(1, Count());
  good.Release();
  bad.Release();
  pGood->ExternalRelease();
  pBad->ExternalRelease();
}

// Three pictures of a file block land 30 units apart in one undo step; a
// file of unknown type shows 6030 with its name and the rest is inserted.
TEST_F(ClipboardCommands, DroppedFilesInsertPicturesAndReportUnknown) {
  std::vector<std::string> paths;
  for (const char* psz : {"drop_a.bmp", "drop_unknown.xyz", "drop_b.bmp", "drop_c.bmp"}) {
    paths.push_back(BesideProgram(psz));
    WriteFileBytes(paths.back(), TinyBmp());
  }
  std::string block = FileBlock(paths);
  int nSteps = Undo().GetUndoCount();
  EXPECT_TRUE(m_pView->DropFiles((const DROPFILES*)block.data(), block.size(), NULL, FALSE));
  ASSERT_EQ(3, Count());
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  POSITION pos = m_pDoc->GetObjectList()->GetHeadPosition();
  CWxObj* p0 = m_pDoc->GetObjectList()->GetNextObj(pos);
  CWxObj* p1 = m_pDoc->GetObjectList()->GetNextObj(pos);
  CWxObj* p2 = m_pDoc->GetObjectList()->GetNextObj(pos);
  EXPECT_TRUE(p0->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  EXPECT_EQ(CPoint(30, 30), CPoint(p1->m_rect.left - p0->m_rect.left, p1->m_rect.top - p0->m_rect.top));
  EXPECT_EQ(CPoint(30, 30), CPoint(p2->m_rect.left - p1->m_rect.left, p2->m_rect.top - p1->m_rect.top));
  ASSERT_EQ(1u, m_messages.texts.size()) << m_messages.texts[0] << "|" << m_messages.texts.back();
  EXPECT_NE(std::string::npos, m_messages.texts[0].find("drop_unknown.xyz"));
  for (const std::string& p : paths) ::DeleteFileA(p.c_str());

  // A block whose name runs past its end inserts nothing and reads no further.
  std::string cut = block.substr(0, sizeof(DROPFILES) + 5);
  EXPECT_FALSE(m_pView->DropFiles((const DROPFILES*)cut.data(), cut.size(), NULL, FALSE));
}

// A table whose cells are selected: it takes the clipboard commands as
// 36020-36023 (paste only for a format it accepts), and align and rotate
// are not offered.
class CCellTable : public CUndoTestObj {
 public:
  CCellTable() : CUndoTestObj(100, 100, 600, 400) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 20) return LOWORD(lParam) == 2 ? 1 : 0;
    if (nCode == 2) return m_bAcceptsPaste;
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nID >= ID_CELL_CUT && nID <= ID_CELL_CLEAR && nCode == (int)CN_COMMAND) {
      m_commands.push_back(nID);
      return TRUE;
    }
    if (nID >= ID_CELL_CUT && nID <= ID_CELL_CLEAR && nCode == (int)CN_UPDATE_COMMAND_UI) {
      ((CCmdUI*)pExtra)->Enable(TRUE);
      return TRUE;
    }
    return CUndoTestObj::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  BOOL m_bAcceptsPaste = TRUE;
  std::vector<UINT> m_commands;
};

TEST_F(ClipboardCommands, CellModePassesClipboardCommandsToTheTable) {
  CCellTable* pTable = new CCellTable;
  m_pDoc->AddObject(pTable);
  m_pView->SelectObject(pTable, FALSE);
  m_pView->m_nHandleMode = 2;
  m_pView->m_nSelCell = 1;
  ASSERT_TRUE(m_pView->IsCellMode());
  EXPECT_FALSE(m_pView->SelectionCanRotate());
  COleDataSource* pSource = OfferBytes(NULL, GetPasteFormats().cfLayout40, LayoutStreamOfRect(0, 0, 9, 9, "c"));
  pSource->SetClipboard();
  for (UINT nID : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}) Command(nID);
  // The commands are posted to the view, which routes them to the table.
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  EXPECT_EQ((std::vector<UINT>{ID_CELL_CUT, ID_CELL_COPY, ID_CELL_PASTE, ID_CELL_CLEAR}), pTable->m_commands);
  EXPECT_EQ(1, Count());
  pTable->m_bAcceptsPaste = FALSE;
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(2, Count()) << "a format the table refuses is pasted into the label";
}

// A placeholder as the paste readers see it: its kind (query 23), the
// formats it takes (query 2), its answer for pictures (query 27), and the
// data it was given.
class CHolder : public CUndoTestObj {
 public:
  CHolder(int l, int t, int r, int b, int nKind, int nPictureAnswer)
      : CUndoTestObj(l, t, r, b), m_nKind23(nKind), m_nPictureAnswer(nPictureAnswer) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 23) return m_nKind23;
    if (nCode == 2) return m_nKind23 == 1 && (lParam == CF_TEXT || lParam == CF_UNICODETEXT);
    if (nCode == 27) return m_nPictureAnswer;
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL SetContentFromData(COleDataObject*, CLIPFORMAT cf, int nOption) override {
    m_taken.push_back(std::make_pair((int)cf, nOption));
    return TRUE;
  }
  int m_nKind23;
  int m_nPictureAnswer;
  std::vector<std::pair<int, int>> m_taken;
};

// Text dropped on a text placeholder goes into it in one step and selects
// it; a picture goes to the old selection, then to the page, until an
// object answers 1; a dropped picture only to the objects under the point.
TEST_F(ClipboardCommands, PlaceholdersTakePastedTextAndPictures) {
  CHolder* pText = new CHolder(1000, 100, 1500, 300, 1, 0);
  CHolder* pPic1 = new CHolder(100, 100, 400, 300, 2, 2);
  CHolder* pPic2 = new CHolder(100, 500, 400, 700, 2, 1);
  CHolder* pPic3 = new CHolder(500, 500, 800, 700, 2, 1);
  for (CWxObj* p : {(CWxObj*)pText, (CWxObj*)pPic1, (CWxObj*)pPic2, (CWxObj*)pPic3}) m_pDoc->AddObject(p);
  typedef std::vector<std::pair<int, int>> Taken;

  COleDataSource* pSource = OfferBytes(NULL, CF_TEXT, "typed");
  OfferBytes(pSource, CF_DIB, TinyBmp().substr(sizeof(BITMAPFILEHEADER)));
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  int nSteps = Undo().GetUndoCount();
  CPoint ptText = ToClient(1200, 200);
  ASSERT_TRUE(m_pView->PasteData(&data, CF_TEXT, &ptText, FALSE));
  EXPECT_EQ((Taken{{CF_TEXT, 0}}), pText->m_taken);
  EXPECT_EQ(pText, Selected());
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());

  m_pView->SelectObject(pPic1, FALSE);
  ASSERT_TRUE(m_pView->PasteData(&data, CF_DIB, NULL, FALSE));
  EXPECT_EQ((Taken{{CF_DIB, 0}}), pPic1->m_taken);
  EXPECT_EQ((Taken{{CF_DIB, 0}}), pPic2->m_taken);
  EXPECT_TRUE(pPic3->m_taken.empty()) << "the search ends at an answer of 1";
  EXPECT_EQ(2, m_pView->m_selection.GetCount());
  EXPECT_EQ(nSteps + 2, Undo().GetUndoCount());
  EXPECT_EQ(4, Count());

  CPoint ptPic3 = ToClient(650, 600);
  ASSERT_TRUE(m_pView->PasteData(&data, CF_DIB, &ptPic3, FALSE));
  EXPECT_EQ((Taken{{CF_DIB, 1}}), pPic3->m_taken);
  EXPECT_EQ(1u, pPic1->m_taken.size());
  data.Release();
  pSource->ExternalRelease();
}

// Comma-separated data offered with its plain text (as spreadsheets do)
// pastes as a new table of its cells while no table takes them.
TEST_F(ClipboardCommands, CsvWithoutATablePastesANewTable) {
  const PASTE_FORMATS& f = GetPasteFormats();
  COleDataSource* pSource = OfferBytes(NULL, f.cfCsv, "a,b\r\n");
  OfferBytes(pSource, CF_TEXT, "a\tb\r\n");
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  EXPECT_EQ(f.cfCsv, m_pView->GetPasteFormat(&data));
  EXPECT_TRUE(m_pView->PasteData(&data, f.cfCsv, NULL, FALSE));
  EXPECT_EQ(1, Count());
  CTableObj* pTable = DYNAMIC_DOWNCAST(CTableObj, m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(pTable != NULL);
  EXPECT_EQ(2, pTable->m_nColumns);
  EXPECT_EQ(1, pTable->m_nRows);
  data.Release();
  pSource->ExternalRelease();
}

// Formatted characters copied from a text reach another program: its
// "WX_NativeText" data holds the two selected characters, the second an
// inline box with its object.
TEST_F(ClipboardCommands, NativeTextReachesASecondProgram) {
  CDialogTestProfile profile;
  CTextObj* pText = new CTextObj(RECT{1000, 1000, 4000, 2000});
  m_pDoc->AddObject(pText);
  CTextObj& text = *pText;
  text.SetText("ab", 0);
  text.SetCaret(NULL, 2);
  text.InsertChar(0, new CTextObj(RECT{0, 0, 300, 200}));
  ASSERT_EQ(3, text.GetCharCount());
  text.SelectRange(NULL, 1, 3);
  COleDataSource* pSource = new COleDataSource;
  ASSERT_TRUE(text.CopyToDataSource(pSource, 0));
  pSource->SetClipboard();
  COleDataSource::FlushClipboard();
  std::string outPath = BesideProgram("clip_native_text.bin");
  ASSERT_NO_FATAL_FAILURE(ReadInSecondProgram("WX_NativeText", outPath));
  std::string bytes = ReadFileBytes(outPath);
  // The count, then per character the 192-byte format, three colours, the
  // code and the object flag (then the object).
  const size_t kRecord = 192 + 12 + 2 + 4;
  ASSERT_GT(bytes.size(), 4 + 2 * kRecord);
  DWORD dw;
  memcpy(&dw, &bytes[0], 4);
  EXPECT_EQ(2u, dw);
  WORD code;
  memcpy(&code, &bytes[4 + 192 + 12], 2);
  EXPECT_EQ('b', code);
  memcpy(&dw, &bytes[4 + kRecord - 4], 4);
  EXPECT_EQ(0u, dw);
  memcpy(&dw, &bytes[4 + 2 * kRecord - 4], 4);
  EXPECT_EQ(1u, dw) << "the inline box is flagged and follows";
  ::DeleteFileA(outPath.c_str());
}

// The resource library carries the messages, names and cursors of these
// paths.
TEST_F(ClipboardCommands, ResourcesOfTheClipboardPaths) {
  HINSTANCE hRes = AfxGetResourceHandle();
  for (UINT nCursor : {IDC_WX_COPYOBJ, IDC_WX_CELLDROP})
    EXPECT_TRUE(::LoadCursorA(hRes, MAKEINTRESOURCEA(nCursor)) != NULL) << nCursor;
  for (UINT nString : {IDP_OLE_INSERT_FAILED, IDP_PARTS_FILE_MISSING, IDS_PASTE_HTML, IDS_PASTE_LAYOUT, IDS_PASTE_CSV,
                       IDS_PASTE_NATIVE_TEXT, IDS_PASTE_FILES, IDS_PASTE_PICTURE, IDS_PASTE_TEXT}) {
    CString str;
    EXPECT_TRUE(str.LoadString(nString)) << nString;
  }
}

// An OLE object made from picture data is embedded (as a static object);
// an object of the refused class pastes nothing; data that no object can be
// made from shows message 102 and leaves nothing behind.
TEST_F(ClipboardCommands, PastedOleObjects) {
  COleDataSource* pPicture = OfferBytes(NULL, CF_DIB, TinyBmp().substr(sizeof(BITMAPFILEHEADER)));
  COleDataObject picture;
  picture.Attach(pPicture->GetDataObject(), FALSE);
  int nSteps = Undo().GetUndoCount();
  ASSERT_TRUE(m_pView->PasteData(&picture, CF_PASTE_OLE_OBJECT, NULL, FALSE)) << m_messages.texts.size();
  ASSERT_EQ(1, Count());
  CWxOleObj* pObj = DYNAMIC_DOWNCAST(CWxOleObj, m_pDoc->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pObj != NULL && pObj->m_pItem != NULL);
  EXPECT_EQ(pObj, Selected());
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());

  CLSID clsid = CLSID_NULL;
  pObj->m_pItem->GetClassID(&clsid);
  CWeView::s_clsidRefusedPaste = clsid;
  EXPECT_FALSE(m_pView->PasteData(&picture, CF_PASTE_OLE_OBJECT, NULL, FALSE));
  CWeView::s_clsidRefusedPaste = CLSID_NULL;
  EXPECT_EQ(1, Count());
  EXPECT_TRUE(m_messages.texts.empty());

  COleDataSource* pText = OfferBytes(NULL, CF_TEXT, "no object");
  COleDataObject text;
  text.Attach(pText->GetDataObject(), FALSE);
  EXPECT_FALSE(m_pView->PasteOleObject(&text, NULL));
  EXPECT_EQ(1, Count());
  EXPECT_EQ(1u, m_messages.texts.size());
  picture.Release();
  text.Release();
  pPicture->ExternalRelease();
  pText->ExternalRelease();
}

}  // namespace
