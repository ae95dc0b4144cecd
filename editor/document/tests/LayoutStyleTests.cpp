// Layout styles: the style setting's keys against registry and INI
// fixtures, the object operations as tables, and the applier on style files
// the editor itself saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/UndoList.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxole.h"

// A storable text kind standing in for the text objects: class 229, a text
// placeholder while empty, its capacity one character per 100 units across
// and one line per 100 units down.
class CStyleTestText : public CWxObj {
  DECLARE_SERIAL(CStyleTestText)
 public:
  // Loading a saved label creates the object through the serial runtime class, which needs this
  // default constructor; Serialize then fills in the rectangle and text.
  CStyleTestText() {}
  explicit CStyleTestText(const RECT& rc, LPCSTR pszText = "") : CWxObj(rc), m_strText(pszText) {}
  // The base part comes first in both directions. The text has to be read at the position where it
  // was written, or all that follows it in the archive is misread.
  void Serialize(CArchive& ar) override {
    CWxObj::Serialize(ar);
    if (ar.IsStoring())
      ar << m_strText;
    else
      ar >> m_strText;
  }
  // The text goes through the constructor because CopyFrom is inherited and this class adds no
  // copying of m_strText. m_bAttributesCopied is not handed on.
  CWxObj* Clone() override {
    CStyleTestText* p = new CStyleTestText(m_rect, m_strText);
    p->CopyFrom(*this);
    return p;
  }
  // Code 23 is the placeholder state, worked out from the text on each call, so emptying the text
  // turns the object back into a free place. Codes not answered here fall through to the base
  // class.
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 22) return 229;
    if (nCode == 23) return m_strText.IsEmpty() ? 1 : 0;
    if (nCode == 4) return 1;
    return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void GetText(CString& s) override { s = m_strText; }
  void SetText(LPCTSTR psz, int) override { m_strText = psz; }
  // A null data object clears the text, which also makes QueryInfo(23) report a placeholder again.
  // Real data is ignored but still reported as accepted.
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT, int) override {
    if (pData == NULL) m_strText.Empty();
    return TRUE;
  }
  CString m_strText;
  // Set by TestTextServices::CopyAttributes so that a test can see the call happened. It is not
  // serialized, so an object read from a style file starts with FALSE.
  BOOL m_bAttributesCopied = FALSE;
};
IMPLEMENT_SERIAL(CStyleTestText, CWxObj, 1)

namespace {

// Gives the applier its text operations on CStyleTestText. The casts below are unchecked and rely
// on callers passing objects that IsTextObject accepts.
class TestTextServices : public CStyleTextServices {
 public:
  BOOL IsTextObject(CWxObj* p) override { return p->IsKindOf(RUNTIME_CLASS(CStyleTestText)); }
  // Integer division with a floor of 1: a 200 x 100 rectangle holds 2 characters on 1 line, and
  // one of 50 x 50 still holds 1 on 1. The normalised rectangle keeps reversed corners from giving
  // negative sizes.
  BOOL GetCapacity(CWxObj* p, int* pnChars, int* pnLines) override {
    RECT rc = p->GetNormalizedRect();
    *pnChars = std::max(1, (int)(rc.right - rc.left) / 100);
    *pnLines = std::max(1, (int)(rc.bottom - rc.top) / 100);
    return TRUE;
  }
  // A line break goes in only when the destination already has text, so the first append leaves no
  // blank line. The result counts the source characters without that break: appending "World" to
  // "Hello" gives "Hello\nWorld" and returns 5.
  int AppendChars(CWxObj* pDest, CWxObj* pSource) override {
    CStyleTestText* d = (CStyleTestText*)pDest;
    CString s = ((CStyleTestText*)pSource)->m_strText;
    if (!d->m_strText.IsEmpty()) d->m_strText += "\n";
    d->m_strText += s;
    return s.GetLength();
  }
  void CopyAttributes(CWxObj* pDest, CWxObj*) override { ((CStyleTestText*)pDest)->m_bAttributesCopied = TRUE; }
  // Does nothing, so the rectangles the tests compare come from the applier alone and not from a
  // frame fitted to its text.
  void AdjustFrame(CWxObj*) override {}
};

RECT Rc(int l, int t, int r, int b) {
  RECT rc = {l, t, r, b};
  return rc;
}

// Comparing rectangles as text makes a failed expectation print its coordinates. Four 32-bit
// values of at most 11 characters, the punctuation and the terminator need 50 bytes, within the 80
// here.
std::string RectText(const RECT& rc) {
  char sz[80];
  sprintf(sz, "(%ld,%ld,%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
  return sz;
}

// Each test gets its own temporary folder, the text services above and a current label for code
// that asks for one. Labels made by NewDoc belong to m_docs until Save closes them or TearDown
// deletes them.
class LayoutStyle : public EdProfileTest {
 protected:
  // The base fixture is set up first and torn down last, so its profile is in place for as long as
  // the labels and settings made here are in use.
  void SetUp() override {
    EdProfileTest::SetUp();
    m_strDir = NewTempTestFolder("wxstyle");
    // The previous services are kept so that TearDown can put them back; m_text is a member and
    // must not stay installed once the fixture is gone.
    m_pOldText = SetStyleTextServices(&m_text);
    // A current label without a printer: the media folder is "Label".
    s_pModelDoc = new CWxDoc;
    s_pModelDoc->OnNewDocument();
    s_pModelDoc->GetCurrentSheet()->BindPrinter(NULL);
    // The lambda captures nothing and so cannot reach a member of the fixture, which is why the
    // model label is a static.
    SetCurrentDocProvider([]() { return s_pModelDoc; });
  }
  void TearDown() override {
    SetStyleTextServices(m_pOldText);
    // The provider is withdrawn before the model label is deleted, so nothing can be handed a dead
    // label in between.
    SetCurrentDocProvider(NULL);
    delete s_pModelDoc;
    s_pModelDoc = NULL;
    for (CWxDoc* p : m_docs) delete p;
    CString strCmd;
    SHFILEOPSTRUCTA op = {};
    // The shell expects a list of paths ended by two null characters. The one appended here and
    // the one from c_str() make up that pair.
    std::string from = std::string(m_strDir) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No prompt or error window may appear, since it would hold up an unattended test run.
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
    // The theme switch is static and several tests change it. Its old value was taken when the
    // fixture was constructed, before the test body ran.
    CLayoutSheet::s_bShowTheme = m_bOldShowTheme;
    EdProfileTest::TearDown();
  }
  // A label with a landscape sheet of that printable size (no margins).
  CWxDoc* NewDoc(int nLength, int nWidth) {
    CWxDoc* p = new CWeDoc;
    m_docs.push_back(p);
    EXPECT_TRUE(p->OnNewDocument());
    CLayoutSheet* s = p->GetCurrentSheet();
    // No printer fits the sheet to its media.
    s->BindPrinter(NULL);
    // The size is set after BindPrinter, which fits the sheet to its media and would overwrite
    // these values.
    s->m_nLength = nLength;
    s->m_nWidth = nWidth;
    s->m_bPortrait = 0;
    s->m_bAutoLength = 0;
    ::SetRectEmpty(&s->m_rcMargins);
    return p;
  }
  // The name and flags are set after the object has joined the label. The flags are overwritten
  // even when the caller passes none, while a null name leaves m_strName as it is.
  CWxObj* Add(CWxDoc* pDoc, CWxObj* pObj, LPCSTR pszName = NULL, DWORD dwFlags = 0) {
    pDoc->AddObject(pObj, FALSE, NULL);
    if (pszName != NULL) pObj->m_strName = pszName;
    pObj->m_dwFlags = dwFlags;
    return pObj;
  }
  // Saves the style label and closes it (the open label keeps its file).
  std::string Save(CWxDoc* pDoc, LPCSTR pszName) {
    CString strPath = JoinPath(m_strDir, pszName);
    EXPECT_TRUE(pDoc->OnSaveDocument(strPath));
    // The label leaves m_docs before it is deleted, or TearDown would delete it a second time. The
    // caller's pointer is dead after this call, so tests keep only the returned path.
    m_docs.erase(std::find(m_docs.begin(), m_docs.end(), pDoc));
    delete pDoc;
    return std::string(strPath);
  }
  // Opening a label fits its sheet to the printer's medium: the style's
  // rectangle as the applier sees it, and a label of exactly that printable
  // area, onto which the style maps one to one.
  static RECT LoadedStyleRect(const std::string& path) {
    // The applier lives just for this call, and the rectangle is returned by value. The check on
    // left and top lets NewDocFor use right and bottom directly as length and width.
    CLayoutStyleApplier applier;
    EXPECT_TRUE(applier.LoadStyleDocument(path.c_str()));
    EXPECT_EQ(0, applier.m_rcStyle.left);
    EXPECT_EQ(0, applier.m_rcStyle.top);
    return applier.m_rcStyle;
  }
  // Use this when expected coordinates are to equal those in the style. With a label of the same
  // printable size, a place at 200 in the style lands at 200 in the label.
  CWxDoc* NewDocFor(const std::string& path) {
    RECT rc = LoadedStyleRect(path);
    return NewDoc(rc.right, rc.bottom);
  }
  // Keeps the list order from head to tail, which several tests assert. GetNextObj advances pos,
  // so the loop has no step of its own.
  static std::vector<CWxObj*> Objects(CWxDoc* pDoc) {
    std::vector<CWxObj*> v;
    CWxObjList* pList = pDoc->GetObjectList();
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) v.push_back(pList->GetNextObj(pos));
    return v;
  }
  // Compares the exact runtime class, so objects of derived classes are left out. T has to be the
  // class that pClass describes, since the cast is not checked.
  template <class T>
  static std::vector<T*> OfClass(CWxDoc* pDoc, CRuntimeClass* pClass) {
    std::vector<T*> v;
    for (CWxObj* p : Objects(pDoc))
      if (p->GetRuntimeClass() == pClass) v.push_back((T*)p);
    return v;
  }
  // Binary mode writes the INI fixtures' line ends exactly as given. The function returns void
  // because a fatal assertion can only be used in such a function.
  static void WriteFile(const CString& path, const char* pszText) {
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f);
    fwrite(pszText, 1, strlen(pszText), f);
    fclose(f);
  }

  static CWxDoc* s_pModelDoc;
  CString m_strDir;
  TestTextServices m_text;
  CStyleTextServices* m_pOldText = NULL;
  std::vector<CWxDoc*> m_docs;
  BOOL m_bOldShowTheme = CLayoutSheet::s_bShowTheme;
};
CWxDoc* LayoutStyle::s_pModelDoc = NULL;

// ---------------------------------------------------------------------------
// The setting

TEST_F(LayoutStyle, SettingKeysAreTriedInOrderThenTheCatalogue) {
  CString strSrc = JoinPath(m_strDir, "src");
  ::CreateDirectoryA(strSrc, NULL);
  // Points the catalogue folder at the temporary one. The two assertions that follow make sure the
  // folder and the media name resolve as the table assumes before any case runs.
  App()->WriteProfileString("Path", "LayoutStyleSrc", strSrc);
  ASSERT_EQ(std::string(strSrc), std::string(GetDefaultFolder(NF_LAYOUTSTYLESRC)));
  ASSERT_EQ("Label", std::string(GetMediaFolderName()));
  const std::string section = "Settings\\LayoutStyle\\Label";

  CLayoutSheet sheet;
  sheet.m_wKind = 0;  // tape: themes may show
  sheet.m_nTheme = 7;
  sheet.m_nMediaId = 263;
  // Keys are tried in the order "#theme", media id, "default", and each key is looked up in the
  // profile and then in the catalogue before the next key is tried. In the fourth case "#7" is in
  // neither, and 263 is missing from the profile but present in the catalogue, so it beats the
  // profile's "default".
  struct Case {
    const char* pszName;
    BOOL bThemes;
    std::vector<std::pair<const char*, const char*>> profile;  // key, value
    const char* pszIni;                                        // catalogue text or null
    const char* pszExpected;
  } cases[] = {
      {"theme key first",
       TRUE,
       {{"#7", "a\\theme.lbl"}, {"263", "a\\media.lbl"}, {"default", "a\\def.lbl"}},
       NULL,
       "a\\theme.lbl"},
      {"themes hidden skip the theme key",
       FALSE,
       {{"#7", "a\\theme.lbl"}, {"263", "a\\media.lbl"}},
       NULL,
       "a\\media.lbl"},
      {"default last", TRUE, {{"default", "a\\def.lbl"}}, NULL, "a\\def.lbl"},
      {"catalogue for a key the profile lacks",
       TRUE,
       {{"default", "a\\def.lbl"}},
       "[Label]\r\n263=b\\ini.lbl\r\n",
       "b\\ini.lbl"},
      {"catalogue section named by the media folder",
       TRUE,
       {},
       "[Roll]\r\n#7=c\\roll.lbl\r\n[Label]\r\n#7=c\\label.lbl\r\n",
       "c\\label.lbl"},
      {"nothing", TRUE, {}, NULL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, UserKey("Settings\\LayoutStyle").c_str());
    // The registry branch and the catalogue are both removed before each case, so no value from an
    // earlier case can answer. Where pszIni is null the lookup runs without a catalogue file.
    CString strIni = JoinPath(strSrc, "LayoutStyle.ini");
    ::DeleteFileA(strIni);
    if (c.pszIni != NULL) WriteFile(strIni, c.pszIni);
    CLayoutSheet::s_bShowTheme = c.bThemes;
    // Values are written straight to the registry and not through SetLayoutStyleSetting, so this
    // test covers the reading side on its own.
    for (auto& kv : c.profile) PutString(HKEY_CURRENT_USER, UserKey(section.c_str()), kv.first, kv.second);
    EXPECT_EQ(std::string(c.pszExpected), std::string(GetLayoutStyleName(&sheet)));
  }
}

TEST_F(LayoutStyle, SettingIsStoredUnderTheFirstKeyAndValuesAreBounded) {
  const std::string key = UserKey("Settings\\LayoutStyle\\Label");
  CLayoutSheet sheet;
  sheet.m_wKind = 4;
  sheet.m_nTheme = 7;
  sheet.m_nMediaId = 12;
  CLayoutSheet::s_bShowTheme = TRUE;
  // Storing uses the first key that reading would try: "#7" while themes show, the media id 12
  // once they are hidden. The "default" entry stays missing after both calls.
  SetLayoutStyleSetting(&sheet, "sub\\file.lbl");
  EXPECT_EQ("sub\\file.lbl", GetString(HKEY_CURRENT_USER, key, "#7"));
  CLayoutSheet::s_bShowTheme = FALSE;
  SetLayoutStyleSetting(&sheet, "sub\\other.lbl");
  EXPECT_EQ("sub\\other.lbl", GetString(HKEY_CURRENT_USER, key, "12"));
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, key, "default"));

  // Themes are still hidden, so key "12" is the one read back. Its 400 characters are cut to the
  // limit when read, not rejected.
  std::string longValue(400, 'x');
  PutString(HKEY_CURRENT_USER, key, "12", longValue.c_str());
  EXPECT_EQ(LAYOUT_STYLE_MAX_VALUE, GetLayoutStyleName(&sheet).GetLength());
}

TEST_F(LayoutStyle, StyleFilePathFallsBackToTheFirstLabelFile) {
  CString strBase = JoinPath(m_strDir, "styles");
  ::CreateDirectoryA(strBase, NULL);
  // The base folder that relative settings start from, and the last fallback when a setting leads
  // nowhere.
  App()->WriteProfileString("Path\\LayoutStyle", "Default", strBase);
  CLayoutSheet sheet;
  sheet.m_nMediaId = 5;
  // An empty folder: no style at all.
  EXPECT_EQ("", std::string(GetLayoutStyleFilePath(&sheet)));

  CString strSub = JoinPath(strBase, "Sub");
  ::CreateDirectoryA(strSub, NULL);
  // By name 0.lbp would come first, but it is a parts file. The fallback has to pass over it and
  // arrive at a.mbl, although b.lbl was created earlier.
  for (LPCSTR psz : {"b.lbl", "a.mbl", "0.lbp"}) WriteFile(JoinPath(strSub, psz), "x");
  WriteFile(JoinPath(strBase, "top.lbl"), "x");
  // The fallback stays as near to the setting as it can: a missing file in an existing folder
  // takes that folder's first style file, and only a missing folder leads back to the base folder
  // and top.lbl.
  struct Case {
    const char* pszSetting;
    CString expected;
  } cases[] = {
      {NULL, JoinPath(strBase, "top.lbl")},
      {"Sub\\b.lbl", JoinPath(strSub, "b.lbl")},
      {"Sub\\gone.lbl", JoinPath(strSub, "a.mbl")},  // first label file of its folder, not the .lbp
      {"Sub", JoinPath(strSub, "a.mbl")},            // a folder: its first label file
      {"Missing\\x.lbl", JoinPath(strBase, "top.lbl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszSetting ? c.pszSetting : "(none)");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, UserKey("Settings\\LayoutStyle").c_str());
    // With no setting the lookup starts from the base folder. The branch was deleted just before,
    // so the previous case's setting is gone too.
    if (c.pszSetting) SetLayoutStyleSetting(&sheet, c.pszSetting);
    EXPECT_EQ(std::string(c.expected), std::string(GetLayoutStyleFilePath(&sheet)));
  }
  // The style kind counts b.lbl and a.mbl, the parts kind counts 0.lbp, and 7 takes in both: 2 + 1
  // = 3.
  EXPECT_EQ(2, CountLabelFiles(strSub, LABELFILE_KIND_STYLE));
  EXPECT_EQ(1, CountLabelFiles(strSub, LABELFILE_KIND_PARTS));
  EXPECT_EQ(3, CountLabelFiles(strSub, 7));
}

// ---------------------------------------------------------------------------
// Object operations

TEST_F(LayoutStyle, InsertSortedByPositionInReadingOrder) {
  // Rows first compares top, then left; otherwise left comes before top. The same three rectangles
  // give 1, 0, 2 by tops 10, 10, 50 with lefts 10 and 50 breaking the tie, and 2, 1, 0 by lefts 0,
  // 10, 50. In the last case (20,20,5,5) counts as starting at (5,5) and so goes first.
  struct Case {
    BOOL bRowsFirst;
    std::vector<RECT> rects;
    std::vector<int> order;  // indexes of rects in the sorted list
  } cases[] = {
      {TRUE, {Rc(50, 10, 60, 20), Rc(10, 10, 20, 20), Rc(0, 50, 10, 60)}, {1, 0, 2}},
      {FALSE, {Rc(50, 10, 60, 20), Rc(10, 10, 20, 20), Rc(0, 50, 10, 60)}, {2, 1, 0}},
      // Equal positions keep insertion order; reversed rectangles count
      // by their normalised corners.
      {TRUE, {Rc(10, 10, 20, 20), Rc(10, 10, 30, 30), Rc(20, 20, 5, 5)}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    // The vector gets its full size up front because the list holds addresses of its elements,
    // which a later growth would invalidate. The pointer difference below turns each address back
    // into an index.
    std::vector<CWxObj> objs(c.rects.size());
    CWxObjList list;
    for (size_t i = 0; i < c.rects.size(); ++i) {
      objs[i].m_rect = c.rects[i];
      InsertSortedByPosition(list, &objs[i], c.bRowsFirst);
    }
    std::vector<int> got;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) got.push_back((int)(list.GetNextObj(pos) - &objs[0]));
    EXPECT_EQ(c.order, got);
  }
}

TEST_F(LayoutStyle, CollectObjectsByClassFiltersKindAndPlaceholders) {
  // The tops are 100, 0 and 50, so the sorted result starts with filled2 at 50 when placeholders
  // are left out, and with the empty text at 0 when they are let in.
  CStyleTestText filled(Rc(0, 100, 10, 110), "x"), empty(Rc(0, 0, 10, 10)), filled2(Rc(0, 50, 10, 60), "y");
  CRectObj shape(Rc(0, 0, 5, 5));
  CWxObjList list, out;
  for (CWxObj* p : std::vector<CWxObj*>{&filled, &shape, &empty, &filled2}) list.AddTail(p);
  EXPECT_EQ(2, CollectObjectsByClass(&list, out, TRUE, &filled, FALSE));
  EXPECT_EQ(&filled2, out.GetHeadObj());
  EXPECT_EQ(3, CollectObjectsByClass(&list, out, TRUE, &filled, TRUE));
  EXPECT_EQ(&empty, out.GetHeadObj());
  // A null sample object lifts the class filter, so the rectangle shape is counted along with the
  // three texts.
  EXPECT_EQ(4, CollectObjectsByClass(&list, out, TRUE, NULL, TRUE));
}

TEST_F(LayoutStyle, ArrangeObjectsInRectFlowsAndMaps) {
  // Scaling follows from the target's size. In the first case U is 200 wide and the target 400, so
  // x doubles and the second object starts at 1000 + 100 x 2 = 1200. In the second, the third row
  // starts at 30, below the taller neighbour, and 30 x 5 = 150.
  struct Case {
    const char* pszName;
    std::vector<RECT> rects;
    RECT target;
    BOOL bFit;
    int nAnchor;  // 0: no alignment object
    std::vector<RECT> expected;
  } cases[] = {
      // Wide target: columns. Largest size 100 x 100; the second object
      // would pass the height and starts a column; U = (0,0,200,100)
      // mapped onto (1000,0,1400,100).
      {"columns stretched",
       {Rc(5, 5, 105, 105), Rc(0, 0, 100, 100)},
       Rc(1000, 0, 1400, 100),
       FALSE,
       0,
       {Rc(1000, 0, 1200, 100), Rc(1200, 0, 1400, 100)}},
      // High target: rows, in an area as wide as the widest object (50):
      // the first two share a row, the third starts below the taller of
      // them; U = (0,0,50,40) maps x 2 across and x 5 down.
      {"rows",
       {Rc(0, 0, 20, 10), Rc(0, 0, 20, 30), Rc(0, 0, 50, 10)},
       Rc(0, 0, 100, 200),
       FALSE,
       0,
       {Rc(0, 0, 40, 50), Rc(40, 0, 80, 150), Rc(0, 150, 100, 200)}},
      // Fit: the area grows to the target's aspect (100 x 100 -> 400 x 100)
      // so both fit one column each; U (0,0,200,100) is fitted inside R
      // (200 x 100 at the left) and aligned at the anchor; U grows to
      // 400 x 100 and maps one to one.
      {"fit centred",
       {Rc(0, 0, 100, 100), Rc(0, 0, 100, 100)},
       Rc(0, 0, 400, 100),
       TRUE,
       9,
       {Rc(100, 0, 200, 100), Rc(200, 0, 300, 100)}},
      {"fit right",
       {Rc(0, 0, 100, 100), Rc(0, 0, 100, 100)},
       Rc(0, 0, 400, 100),
       TRUE,
       5,
       {Rc(200, 0, 300, 100), Rc(300, 0, 400, 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<CWxObj> objs(c.rects.size());
    CWxObjList list;
    for (size_t i = 0; i < c.rects.size(); ++i) {
      objs[i].m_rect = c.rects[i];
      list.AddTail(&objs[i]);
    }
    // The alignment object supplies nothing but its anchor. In the fit cases the pair is 200 wide
    // in a target of 400: anchor 9 centres it, starting at (400 - 200) / 2 = 100, and anchor 5
    // moves it to the right edge, starting at 200.
    CWxObj align;
    align.m_nAnchor = (BYTE)c.nAnchor;
    CObjRectMap map;
    // The new rectangles are delivered in the map, keyed by object. Each object must have exactly
    // one entry, so the count is checked before the single lookups.
    ArrangeObjectsInRect(&list, c.target, map, c.bFit, c.nAnchor ? &align : NULL);
    ASSERT_EQ((INT_PTR)c.rects.size(), map.GetCount());
    for (size_t i = 0; i < objs.size(); ++i) {
      RECT rc;
      ASSERT_TRUE(map.Lookup(&objs[i], rc));
      EXPECT_EQ(RectText(c.expected[i]), RectText(rc)) << i;
    }
  }
}

TEST_F(LayoutStyle, ChooseTextTargetsByCapacity) {
  // Capacities Q = 2 x chars x lines: 2 x 2 x 1 = 4, 2 x 10 x 2 = 40,
  // 2 x 40 x 10 = 800.
  CStyleTestText small(Rc(0, 0, 200, 100)), mid(Rc(0, 0, 1000, 200)), big(Rc(0, 0, 4000, 1000));
  // As large as mid, so it would compete for the ten-character text if objects that already hold
  // content were not left out.
  CStyleTestText filled(Rc(0, 0, 1000, 200), "taken");  // no placeholder
  CWxObjList list;
  for (CWxObj* p : std::vector<CWxObj*>{&small, &mid, &big, &filled}) list.AddTail(p);
  const std::string strLong(1000, 'x');
  // A place fits when N <= Q and is too large when N < Q/8. For N = 10, small holds 4, mid passes
  // with 40/8 = 5, and big is out at 800/8 = 100. The four-line text would suit mid by its 7
  // characters, but mid has two lines, so big is taken in spite of its size.
  struct Case {
    const char* pszText;
    BOOL bResult;
    std::vector<CWxObj*> chosen;
  } cases[] = {
      {"", FALSE, {}},
      {"abcdefghij", TRUE, {&mid}},     // N 10: mid fits and is not too large (10 >= 40/8)
      {"abc", TRUE, {&small}},          // N 3: small fits (3 >= 4/8), mid and big too large
      {"a\nb\nc\nd", TRUE, {&big}},     // three breaks: only big has the lines
      {strLong.c_str(), TRUE, {&big}},  // counted up to 513: none fits, the largest
  };
  // The data source and data object below are OLE objects, so OLE has to be started on this thread
  // first.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText);
    COleDataSource* pSource = new COleDataSource;
    // CF_TEXT data ends with a null character, so the terminator is counted and copied as well.
    size_t n = strlen(c.pszText) + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), c.pszText, n);
    ::GlobalUnlock(h);
    // The memory handle now belongs to the data source, which frees it; the test must not free it
    // itself.
    pSource->CacheGlobalData(CF_TEXT, h);
    COleDataObject data;
    // Attached without automatic release, so Release below merely detaches. ExternalRelease then
    // gives up the source's one reference and destroys it, which is why it comes last.
    data.Attach(pSource->GetDataObject(), FALSE);
    CWxObjList out;
    EXPECT_EQ(c.bResult, ChooseTextTargets(&data, &list, out));
    data.Release();
    pSource->ExternalRelease();
    std::vector<CWxObj*> got;
    for (POSITION pos = out.GetHeadPosition(); pos != NULL;) got.push_back(out.GetNextObj(pos));
    EXPECT_EQ(c.chosen, got);
  }
}

TEST_F(LayoutStyle, PreviewShowsCaptionsAndPlaceholders) {
  CWxDoc* pDoc = NewDoc(2000, 1000);
  CStyleTestText* pFill = (CStyleTestText*)Add(pDoc, new CStyleTestText(Rc(0, 0, 500, 100), "old"), "Street");
  // Fixed text is part of the design and keeps its content, whereas pFill shows its own name as
  // the caption to be filled in.
  CStyleTestText* pFixed =
      (CStyleTestText*)Add(pDoc, new CStyleTestText(Rc(0, 200, 500, 300), "keep"), "F", WXOBJ_FIXED);
  // The caption holds a backslash and an "n" as two characters; the preview turns them into a real
  // CR LF line break.
  pDoc->GetLinkCaptions().AddTail("Line one\\nLine two");
  CStyleTestText* pLinked = (CStyleTestText*)Add(pDoc, new CStyleTestText(Rc(0, 400, 500, 500), "x"), "L");
  // A link takes precedence over the name: the preview shows the caption from the list and not
  // "L".
  pLinked->m_dwLink = 0x00010000;  // kind 1, index 0
  EXPECT_TRUE(PrepareStylePreview(pDoc));
  EXPECT_EQ("Street", std::string(pFill->m_strText));
  EXPECT_EQ("keep", std::string(pFixed->m_strText));
  EXPECT_EQ("Line one\r\nLine two", std::string(pLinked->m_strText));
}

// ---------------------------------------------------------------------------
// Applying a style

TEST_F(LayoutStyle, TwoTextsMergeIntoTheOneStyleTextInReadingOrder) {
  CWxDoc* pStyle = NewDoc(2000, 1000);
  Add(pStyle, new CStyleTestText(Rc(100, 100, 1900, 900)));
  std::string path = Save(pStyle, "one_text.lbl");

  CWxDoc* pDoc = NewDoc(2000, 1000);
  // Added first but placed lower, at top 600 against 100. The expected "Hello\nWorld" therefore
  // shows that position decides the merge order, not the order of insertion.
  Add(pDoc, new CStyleTestText(Rc(100, 600, 900, 700), "World"));
  Add(pDoc, new CStyleTestText(Rc(100, 100, 900, 200), "Hello"));
  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  std::vector<CStyleTestText*> texts = OfClass<CStyleTestText>(pDoc, RUNTIME_CLASS(CStyleTestText));
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ("Hello\nWorld", std::string(texts[0]->m_strText));
  EXPECT_TRUE(texts[0]->m_bAttributesCopied);
  EXPECT_FALSE(texts[0]->m_bFromStyle);  // the user's content is not marked
}

// A theme chosen from the add-in's theme menu also applies the sheet's
// layout style while the editor runs for an add-in; otherwise the theme
// alone changes.
TEST_F(LayoutStyle, AddinThemeCommandAppliesTheSheetsStyle) {
  // Stands in for the editor's add-in state. The chooser reports a cancel, so no style can come
  // from a dialog and the sheet's own setting is what counts.
  struct CAddinStyles : CLayoutStyleServices {
    INT_PTR ChooseLayoutStyle(LPCSTR, CString&) override { return IDCANCEL; }
    int GetAddinMode() override { return m_nMode; }
    int m_nMode = 0;
  } styles;
  CLayoutStyleServices* pOld = SetLayoutStyleServices(&styles);
  App()->WriteProfileString("Path\\LayoutStyle", "Default", m_strDir);
  CWxDoc* pStyle = NewDoc(2000, 1000);
  Add(pStyle, new CStyleTestText(Rc(100, 100, 1900, 900)));
  std::string path = Save(pStyle, "theme_style.lbl");
  for (int nMode : {0, 1}) {
    SCOPED_TRACE(nMode);
    styles.m_nMode = nMode;
    CWxDoc* pDoc = NewDocFor(path);
    SetLayoutStyleSetting(pDoc->GetCurrentSheet(), "theme_style.lbl");
    // Makes sure the relative setting resolves to the saved file, so a wrong count below points to
    // the theme command and not to the lookup.
    ASSERT_EQ(path, std::string(GetLayoutStyleFilePath(pDoc->GetCurrentSheet())));
    Add(pDoc, new CStyleTestText(Rc(100, 600, 900, 700), "World"));
    Add(pDoc, new CStyleTestText(Rc(100, 100, 900, 200), "Hello"));
    pDoc->OnThemeCommandEx(34300);
    // The style has one text place, so applying it merges both texts into 1 object; in mode 0 the
    // 2 texts stay separate.
    EXPECT_EQ(nMode != 0 ? 1u : 2u, OfClass<CStyleTestText>(pDoc, RUNTIME_CLASS(CStyleTestText)).size());
    pDoc->SetModifiedFlag(FALSE);
  }
  // styles is local to this test, so the old services have to be back before it goes out of scope.
  SetLayoutStyleServices(pOld);
}

TEST_F(LayoutStyle, FillInCaptionMatchWinsAndLockedStyleObjectIsCopied) {
  CWxDoc* pStyle = NewDoc(2000, 1000);
  Add(pStyle, new CStyleTestText(Rc(100, 100, 1900, 300)), "Address");
  Add(pStyle, new CStyleTestText(Rc(100, 500, 1900, 700)));
  // Locked and fixed, so this object is not a place to fill but goes into the label as it is,
  // marked as coming from the style.
  Add(pStyle, new CStyleTestText(Rc(100, 800, 500, 900), "Logo"), "Logo", WXOBJ_LOCKED | WXOBJ_FIXED);
  std::string path = Save(pStyle, "caption.lbl");

  CWxDoc* pDoc = NewDocFor(path);
  Add(pDoc, new CStyleTestText(Rc(100, 100, 1900, 300), "Ms Smith"), "Name");
  Add(pDoc, new CStyleTestText(Rc(100, 500, 1900, 700), "1 High St"), "Address");
  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  std::vector<CStyleTestText*> texts = OfClass<CStyleTestText>(pDoc, RUNTIME_CLASS(CStyleTestText));
  ASSERT_EQ(3u, texts.size());
  // Looking objects up by text keeps the test independent of their list order. The size check
  // confirms the three texts differ, so no entry has replaced another.
  std::map<std::string, CStyleTestText*> byText;
  for (CStyleTestText* p : texts) byText[(LPCSTR)p->m_strText] = p;
  ASSERT_EQ(3u, byText.size());
  // "Address" took its namesake although "Name" comes first in reading
  // order; the next place took the rest.
  EXPECT_EQ(100, byText["1 High St"]->m_rect.top);
  EXPECT_EQ(500, byText["Ms Smith"]->m_rect.top);
  // Checked before the lookup because operator[] would insert a null pointer for a missing key,
  // which the next line would dereference.
  ASSERT_EQ(1u, byText.count("Logo"));
  EXPECT_TRUE(byText["Logo"]->m_bFromStyle);
  EXPECT_FALSE(byText["Ms Smith"]->m_bFromStyle);
}

TEST_F(LayoutStyle, AutomaticLengthStyleRepeatsWithFourUnitGaps) {
  // A style of length L with one text place and a shape; a label of
  // 3 x (L + 4) - 4 with two texts: (3L + 8 - L / 2) / L + 1 = 3 copies fit,
  // and the grown style rectangle maps one to one.
  CWxDoc* pStyle = NewDoc(1000, 500);
  pStyle->GetCurrentSheet()->m_bAutoLength = 1;
  Add(pStyle, new CRectObj(Rc(0, 0, 1000, 500)));
  Add(pStyle, new CStyleTestText(Rc(100, 100, 900, 400)));
  std::string path = Save(pStyle, "repeat.lbl");
  RECT rcStyle = LoadedStyleRect(path);
  // Taken from the loaded style and not from the 1000 asked for, since opening may have fitted the
  // sheet to another medium.
  int L = rcStyle.right;

  // With L = 1000 the label is 3 x 1004 - 4 = 3008 long. The copy count is then (3008 - 500) /
  // 1000 + 1 = 2 + 1 = 3 in integer division.
  CWxDoc* pDoc = NewDoc(3 * (L + 4) - 4, rcStyle.bottom);
  pDoc->GetCurrentSheet()->m_bAutoLength = 1;
  Add(pDoc, new CStyleTestText(Rc(0, 0, 800, 300), "one"), "A");
  Add(pDoc, new CStyleTestText(Rc(900, 0, 1700, 300), "two"), "B");
  // Loading and applying are done by hand here, because the automatic length has to be set on the
  // style between the two steps.
  CLayoutStyleApplier applier;
  ASSERT_TRUE(applier.LoadStyleDocument(path.c_str()));
  // The test prefix's printer has no rolls: opening dropped the automatic
  // length, which a roll medium keeps.
  applier.GetStyleDocument()->GetCurrentSheet()->m_bAutoLength = 1;
  ASSERT_TRUE(applier.Apply(pDoc, path.c_str(), FALSE, FALSE));
  std::vector<CRectObj*> shapes = OfClass<CRectObj>(pDoc, RUNTIME_CLASS(CRectObj));
  ASSERT_EQ(3u, shapes.size());
  std::vector<std::string> got;
  for (CRectObj* p : shapes) got.push_back(RectText(p->m_rect));
  // Each copy is shifted by L + 4 from the one before, while the shape keeps its own width of
  // 1000: the copies start at 0, L + 4 and 2L + 8.
  EXPECT_EQ((std::vector<std::string>{RectText(Rc(0, 0, 1000, 500)), RectText(Rc(L + 4, 0, L + 1004, 500)),
                                      RectText(Rc(2 * L + 8, 0, 2 * L + 1008, 500))}),
            got);
  std::vector<CStyleTestText*> texts = OfClass<CStyleTestText>(pDoc, RUNTIME_CLASS(CStyleTestText));
  ASSERT_EQ(3u, texts.size());
  EXPECT_EQ("one", std::string(texts[0]->m_strText));
  EXPECT_EQ("two", std::string(texts[1]->m_strText));
  // The place is at 100 within the style and the second copy starts at L + 4, which gives L + 104.
  EXPECT_EQ(L + 104, texts[1]->m_rect.left);
  EXPECT_EQ("", std::string(texts[2]->m_strText));  // an empty place from the style
}

TEST_F(LayoutStyle, ApplyingTwiceLeavesOneSetAndOneUndoRestores) {
  CWxDoc* pStyle = NewDoc(2000, 1000);
  Add(pStyle, new CRectObj(Rc(0, 0, 2000, 1000)));
  Add(pStyle, new CStyleTestText(Rc(200, 200, 1800, 800)));
  std::string path = Save(pStyle, "twice.lbl");

  CWxDoc* pDoc = NewDocFor(path);
  CWxObj* pText = Add(pDoc, new CStyleTestText(Rc(0, 0, 500, 100), "Hello"));
  CWxObj* pShape = Add(pDoc, new CRectObj(Rc(10, 10, 20, 20)));
  CUndoList& undo = pDoc->GetCurrentPage()->m_undo;
  // Discards whatever building the label recorded, so the counts below include the style
  // applications alone.
  undo.RemoveAll();

  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  EXPECT_EQ(1, undo.GetUndoCount());
  EXPECT_EQ(LAYOUT_STYLE_UNDO_STEP, undo.GetUndoStepId());
  // The second run has to remove what the first one marked with m_bFromStyle before adding its own
  // objects. Otherwise there would be three shapes here and not two.
  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  EXPECT_EQ(2, undo.GetUndoCount());
  std::vector<CRectObj*> shapes = OfClass<CRectObj>(pDoc, RUNTIME_CLASS(CRectObj));
  ASSERT_EQ(2u, shapes.size());  // the user's shape and one from the style
  // The user's shape is still the same object and now stands after the one from the style in the
  // list.
  EXPECT_EQ(pShape, shapes[1]);
  EXPECT_TRUE(shapes[0]->m_bFromStyle);
  std::vector<CStyleTestText*> texts = OfClass<CStyleTestText>(pDoc, RUNTIME_CLASS(CStyleTestText));
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ("Hello", std::string(texts[0]->m_strText));
  EXPECT_EQ(200, texts[0]->m_rect.left);

  EXPECT_EQ(2, undo.Undo(2));
  // Comparing pointers shows that undo brings back the original objects in their original order,
  // not copies. They must therefore stay alive while undo steps refer to them.
  EXPECT_EQ((std::vector<CWxObj*>{pText, pShape}), Objects(pDoc));
  EXPECT_EQ(RectText(Rc(0, 0, 500, 100)), RectText(pText->m_rect));
}

TEST_F(LayoutStyle, PicturesAreArrangedInTheStylePlaceAndUndoneInOneStep) {
  CWxDoc* pStyle = NewDoc(2000, 1000);
  Add(pStyle, new CBitmapObj(Rc(1000, 0, 2000, 500)));  // an empty picture place
  std::string path = Save(pStyle, "picture.lbl");

  CWxDoc* pDoc = NewDocFor(path);
  std::vector<CBitmapObj*> pics;
  for (int i = 0; i < 2; ++i) {
    RECT rc = Rc(0, 300 * i, 100, 300 * i + 100);
    CBitmapObj* p = new CBitmapObj(rc);
    HDC hdc = ::GetDC(NULL);
    p->SetImageFromBitmap(::CreateCompatibleBitmap(hdc, 8, 8), rc, FALSE);
    ::ReleaseDC(NULL, hdc);
    // State 0 means the object holds a picture. Were it still a placeholder, it would not count as
    // content to be arranged.
    ASSERT_EQ(0, p->QueryInfo(23, 0, NULL));
    Add(pDoc, p);
    // Sets the rectangle again after the image is in and the object has joined the label, so the
    // positions expected after undo are known exactly.
    p->SetRect(Rc(0, 300 * i, 100, 300 * i + 100));
    pics.push_back(p);
  }
  pDoc->GetCurrentPage()->m_undo.RemoveAll();
  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  std::vector<CWxObj*> objs = Objects(pDoc);
  ASSERT_EQ(2u, objs.size());  // the pictures themselves, no clone
  RECT place = Rc(1000, 0, 2000, 500);
  for (CWxObj* p : objs) {
    RECT in;
    // A rectangle lies inside the place exactly when its intersection with the place is the
    // rectangle itself. An empty one fails too, since IntersectRect then returns FALSE.
    EXPECT_TRUE(::IntersectRect(&in, &p->m_rect, &place) && ::EqualRect(&in, &p->m_rect)) << RectText(p->m_rect);
  }
  // A single step has to take both pictures back, so the applier must record all its moves
  // together.
  EXPECT_EQ(1, pDoc->GetCurrentPage()->m_undo.Undo(1));
  objs = Objects(pDoc);
  ASSERT_EQ(2u, objs.size());
  EXPECT_EQ(RectText(Rc(0, 0, 100, 100)), RectText(objs[0]->m_rect));
  EXPECT_EQ(RectText(Rc(0, 300, 100, 400)), RectText(objs[1]->m_rect));
}

TEST_F(LayoutStyle, InsertionPointWithoutStoredPictureShowsThePlaceholder) {
  CWxDoc* pStyle = NewDoc(2000, 1000);
  CBitmapObj* pPoint = new CBitmapObj(Rc(100, 100, 600, 600));
  Add(pStyle, pPoint, "[@INS_1]");
  std::string path = Save(pStyle, "insert.lbl");

  // Names a picture file that was never created, so the insertion point finds no picture to load.
  App()->WriteProfileString("Settings\\ReturnAddress", "ImgPath", JoinPath(m_strDir, "missing.bmp"));
  CWxDoc* pDoc = NewDocFor(path);
  ASSERT_TRUE(pDoc->ApplyLayoutStyleFile(path.c_str(), FALSE, TRUE));
  std::vector<CBitmapObj*> pics = OfClass<CBitmapObj>(pDoc, RUNTIME_CLASS(CBitmapObj));
  ASSERT_EQ(1u, pics.size());
  // State 2 differs from the 0 of an object with a picture, so the insertion point is kept as a
  // visible placeholder and not dropped.
  EXPECT_EQ(2, pics[0]->QueryInfo(23, 0, NULL));
  EXPECT_TRUE(pics[0]->m_bFromStyle);
  EXPECT_EQ(RectText(Rc(100, 100, 600, 600)), RectText(pics[0]->m_rect));
}

TEST_F(LayoutStyle, MissingOrUnreadableStyleLeavesTheLabelUntouched) {
  CString strBad = JoinPath(m_strDir, "bad.lbl");
  WriteFile(strBad, "not a label at all");
  CWxDoc* pDoc = NewDoc(2000, 1000);
  CWxObj* pText = Add(pDoc, new CStyleTestText(Rc(0, 0, 500, 100), "Hello"));
  pDoc->GetCurrentPage()->m_undo.RemoveAll();
  // Four ways to fail: an empty path, a file that does not exist, a file that is no label, and a
  // folder. Each must return FALSE before the label is changed, leaving the same object in place
  // and no undo step behind.
  for (CString path : {CString(), JoinPath(m_strDir, "none.lbl"), strBad, m_strDir}) {
    SCOPED_TRACE((LPCSTR)path);
    EXPECT_FALSE(pDoc->ApplyLayoutStyleFile(path, FALSE, TRUE));
    EXPECT_EQ(std::vector<CWxObj*>{pText}, Objects(pDoc));
    EXPECT_EQ(0, pDoc->GetCurrentPage()->m_undo.GetUndoCount());
  }
}

TEST_F(LayoutStyle, StringListMergeRemapsLinkIndexes) {
  CWxDoc* pStyle = NewDoc(1000, 1000);
  CWxDoc* pDoc = NewDoc(1000, 1000);
  // The style lists "Zip" as 0 and "City" as 1, while the label has "City" as 0. The links set
  // below still use the style's numbering, as those of objects just taken from a style do.
  for (LPCSTR s : {"Zip", "City"}) pStyle->GetLinkCaptions().AddTail(s);
  pDoc->GetLinkCaptions().AddTail("City");
  CWxObj* pCity = Add(pDoc, new CRectObj(Rc(0, 0, 10, 10)));
  // The low word is the index and the byte above it the kind. The top byte, 0x12, has to survive
  // the change of index.
  pCity->m_dwLink = 0x12010001;  // kind 1, style index 1 ("City")
  CWxObj* pZip = Add(pDoc, new CRectObj(Rc(0, 0, 10, 10)));
  pZip->m_dwLink = 0x00010000;  // kind 1, style index 0 ("Zip")
  CWxObj* pOther = Add(pDoc, new CRectObj(Rc(0, 0, 10, 10)));
  pOther->m_dwLink = 0x00020000;  // kind 2: untouched
  // A caption the label already has is reused and a missing one is appended, so "City" goes from 1
  // to 0 and "Zip" from 0 to 1. Each link must be translated once from its old value, since the
  // two indexes swap here.
  CLayoutStyleApplier::MergeStringList(pStyle, pDoc);
  std::vector<std::string> captions;
  for (POSITION pos = pDoc->GetLinkCaptions().GetHeadPosition(); pos != NULL;)
    captions.push_back((LPCSTR)pDoc->GetLinkCaptions().GetNext(pos));
  EXPECT_EQ((std::vector<std::string>{"City", "Zip"}), captions);
  EXPECT_EQ(0x12010000u, (unsigned)pCity->m_dwLink);  // "City" is entry 0 of the target
  EXPECT_EQ(0x00010001u, (unsigned)pZip->m_dwLink);   // "Zip" appended as entry 1
  EXPECT_EQ(0x00020000u, (unsigned)pOther->m_dwLink);
}

}  // namespace
