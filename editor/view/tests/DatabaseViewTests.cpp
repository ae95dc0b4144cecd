// The label view's database pieces in a real label window (MDI child frame,
// its splitter, a label view): opening a CSV data source for the label, the
// questions and refusals before another source replaces it, command 33106,
// the paste of "RVNMerge" field sets written by the field set's own
// serialisation, and database files among dropped files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/DocExport.h"
#include "editor/document/DocServices.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/DBFieldLinkDlg.h"
#include "editor/view/DBFileDialog.h"
#include "editor/view/DBTextImport.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WxViewPrint.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxres42/resource.h"

namespace {

// Field objects through the label view itself; the field-selection dialog
// answers the sample at m_nChoose (-1 cancels) and notes the samples.
class CViewFieldServices : public CFieldObjectServices {
 public:
  CView* GetFirstLayoutView(CWxDoc*) override { return m_pView; }
  void ClearSelection(CView* pView) override { static_cast<CWxView*>(pView)->m_selection.RemoveAll(); }
  void AddToSelection(CView* pView, CWxObj* pObj) override { static_cast<CWxView*>(pView)->m_selection.AddTail(pObj); }
  void GetNewObjectRect(CView* pView, RECT* pRect) override {
    static_cast<CWxView*>(pView)->GetNewObjectRect(pRect, ID_INSERT_TEXT);
  }
  void ClientToLayout(CView* pView, POINT* pPoint) override { static_cast<CWxView*>(pView)->ClientToLayout(pPoint); }
  BOOL ChooseFieldObject(CWxDoc*, CDBFieldSet* pSet, CWxObj* const* ppSamples, int nSamples,
                         FIELD_OBJECT_CHOICE& choice) override {
    m_fields.clear();
    for (int i = 0; i < pSet->GetItemCount(); ++i) m_fields.push_back((LPCSTR)pSet->GetItem(i)->GetName());
    m_samples.clear();
    for (int i = 0; i < nSamples; ++i) m_samples.push_back(ppSamples[i]->GetRuntimeClass()->m_lpszClassName);
    choice.nSample = m_nChoose;
    choice.bCaptions = FALSE;
    return m_nChoose >= 0;
  }
  CView* m_pView = NULL;
  int m_nChoose = 0;
  std::vector<std::string> m_fields;
  std::vector<std::string> m_samples;
};

// The pop-up menu of a field paste: its entries and their names are noted
// and g_nMenuAnswer is the command chosen.
UINT g_nMenuAnswer = 0;
std::vector<UINT> g_menuItems;
std::vector<std::string> g_menuNames;
UINT AnswerMenu(CWnd*, HMENU hMenu, POINT) {
  for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
    g_menuItems.push_back(::GetMenuItemID(hMenu, i));
    char name[64] = "";
    ::GetMenuStringA(hMenu, (UINT)i, name, (int)sizeof(name), MF_BYPOSITION);
    g_menuNames.push_back(name);
  }
  return g_nMenuAnswer;
}

BOOL g_bBarcodes = FALSE;
BOOL BarcodesAvailable() { return g_bBarcodes; }

class CRecordCmdUI : public CCmdUI {
 public:
  explicit CRecordCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
  int m_nEnable = -1;
  int m_nCheck = -1;
};

// The application's add-in flag and the docks' messages.
class CRecordPrintServices : public CViewPrintServices {
 public:
  BOOL IsAddinFlagSet() override { return m_bAddin; }
  void ClearAddinFlag() override { m_bAddin = FALSE; }
  void SetAddinFlag() override { m_bAddin = TRUE; }
  void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    m_dock.push_back({nMsg, wParam, lParam});
  }
  BOOL m_bAddin = FALSE;
  struct Msg {
    UINT n;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Msg> m_dock;
};

// The data-source file dialog's answer and the text-import step's, noted.
std::string g_chosenPath;
int g_nChosenIndex = 0;
int g_nChooserCalls = 0;
int AnswerFileChoice(CString& strPath, BOOL& bFirstRowNames) {
  ++g_nChooserCalls;
  if (g_nChosenIndex <= 0) return 0;
  strPath = g_chosenPath.c_str();
  bFirstRowNames = TRUE;
  return g_nChosenIndex;
}
std::vector<std::string> g_importedSources;
std::string g_importAnswer;
BOOL AnswerTextImport(CWnd*, CString& strPath, BOOL& bFirstRowNames) {
  g_importedSources.push_back((LPCSTR)strPath);
  if (g_importAnswer.empty()) return FALSE;
  strPath = g_importAnswer.c_str();
  bFirstRowNames = TRUE;
  return TRUE;
}

class DatabaseView : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;
    ASSERT_TRUE(UseEditorResources());
    m_pPrevBox = AfxSetMessageBoxHook(RecordBox, &m_boxes, &m_pPrevBoxCtx);
    m_pPrevServices = SetFieldObjectServices(&m_services);
    m_pPrevMenu = SetMergePasteMenu(AnswerMenu);
    SetBarcodeAvailableCheck(BarcodesAvailable);
    g_bBarcodes = FALSE;
    g_nMenuAnswer = 0;
    g_menuItems.clear();

    m_dir = DBTestOutDir("dbview");
    m_csv = m_dir + "addr.csv";
    PutFile(m_csv, "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n");
    m_csv2 = m_dir + "items.csv";
    PutFile(m_csv2, "Name,Code\r\nPen,12\r\n");

    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    SetPageSize(m_pDoc, 2880, 7200);
    OpenLabelWindow(m_pProfile->App(), m_pDoc, RUNTIME_CLASS(CWeView));
    m_pView = DYNAMIC_DOWNCAST(CWeView, FirstLabelView());
    m_services.m_pView = m_pView;
    // The label's printer notices are not the database's.
    m_boxes.ids.clear();
    m_boxes.texts.clear();
  }
  void TearDown() override {
    CloseLabelWindow();
    SetBarcodeAvailableCheck(NULL);
    SetMergePasteMenu(m_pPrevMenu);
    SetFieldObjectServices(m_pPrevServices);
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    delete m_pProfile;
    ViewTestBase::TearDown();
  }

  CDBMerge* Link() { return m_pDoc->GetDatabaseLink(); }
  // The texts of the message boxes shown, for failure messages.
  std::string Boxes() {
    std::string s;
    for (const CString& t : m_boxes.texts) s += "[" + std::string((LPCSTR)t) + "]";
    return s;
  }
  int Count() { return (int)m_pDoc->GetObjectList()->GetCount(); }
  std::vector<CWxObj*> Objects() {
    std::vector<CWxObj*> out;
    CWxObjList* pList = m_pDoc->GetObjectList();
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) out.push_back(pList->GetNextObj(pos));
    return out;
  }
  // The field names the page's objects are bound to, in page order.
  std::vector<std::string> BoundNames() {
    std::vector<std::string> names;
    for (CWxObj* pObj : Objects()) {
      EXPECT_NE(0, pObj->QueryInfo(15, 0, NULL)) << "object not bound";
      names.push_back(pObj->m_pField != NULL ? (LPCSTR)pObj->m_pField->GetName() : "<none>");
    }
    return names;
  }
  int InsertFieldsEnabled() {
    CRecordCmdUI ui(ID_INSERT_FIELDS);
    m_pView->OnCmdMsg(ID_INSERT_FIELDS, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui.m_nEnable;
  }
  // "RVNMerge" data: the field set of the label's open table, serialised
  // into global memory; Layout40 and text are offered too when asked.
  COleDataSource* OfferFieldSet(BOOL bOthers) {
    CDBFieldSet set;
    set.InitFromMerge(Link());
    EXPECT_TRUE(set.FillFromColumns(0x40EFF, Link()));
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE);
    CArchive ar(&file, CArchive::store);
    set.Serialize(ar);
    ar.Close();
    COleDataSource* pSource = new COleDataSource;
    if (bOthers) {
      OfferBytes(pSource, GetPasteFormats().cfLayout40, LayoutStreamOfRect(0, 0, 10, 10, "x"));
      OfferBytes(pSource, CF_TEXT, std::string("text", 5));
    }
    pSource->CacheGlobalData(GetPasteFormats().cfMerge, file.Detach());
    return pSource;
  }

  CDialogTestProfile* m_pProfile = NULL;
  CViewFieldServices m_services;
  CFieldObjectServices* m_pPrevServices = NULL;
  PFN_MERGE_PASTE_MENU m_pPrevMenu = NULL;
  BoxLog m_boxes;
  AFX_MSGBOX_HOOK m_pPrevBox = NULL;
  void* m_pPrevBoxCtx = NULL;
  std::string m_dir, m_csv, m_csv2;
};

// A CSV file opened for the label binds its link to the file's table, the
// view's current database is the link's document, and command 33106 turns
// from disabled to enabled.
TEST_F(DatabaseView, OpenCsvLinksTheLabelAndEnablesFieldCommand) {
  EXPECT_EQ(0, InsertFieldsEnabled());
  EXPECT_EQ(NULL, m_pView->FindCurrentDatabaseDoc());

  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0)) << Boxes();
  EXPECT_TRUE(m_boxes.ids.empty()) << Boxes();
  ASSERT_TRUE(Link()->HasRecords());
  EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
  EXPECT_FALSE(Link()->HasNoFieldSets());
  EXPECT_EQ(2, Link()->GetRecordCount());
  EXPECT_EQ(Link()->GetDBDoc(), m_pView->FindCurrentDatabaseDoc());
  EXPECT_EQ(1, InsertFieldsEnabled());

  // A registered lookup (the application's) decides the current database.
  PFN_GET_CURRENT_DBDOC pOld = SetCurrentDatabaseDocProvider([]() -> CDBDoc* { return NULL; });
  EXPECT_EQ(NULL, m_pView->FindCurrentDatabaseDoc());
  EXPECT_EQ(0, InsertFieldsEnabled());
  SetCurrentDatabaseDocProvider(pOld);
}

// The add-in modes: mode 2 merges the add-in records held in memory (no
// database document); mode 1 opens the add-in database, made where it is
// missing, whatever path is given, and takes the label out of mode 2; mode
// 2 again switches the open add-in database's label back to memory.
TEST_F(DatabaseView, AddinModesOpenTheRecordsInMemoryOrTheAddinDatabase) {
  const CString strAddin = GetAddinDataPath();
  ::DeleteFileA(strAddin);
  ASSERT_TRUE(m_pChild->OpenDatabase(NULL, 2));
  EXPECT_EQ(2, Link()->GetMergeState());
  EXPECT_EQ(NULL, Link()->GetDBDoc());
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 1)) << Boxes();
  EXPECT_EQ(1, Link()->GetMergeState());
  ASSERT_NE((CDBDoc*)NULL, Link()->GetDBDoc());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strAddin));
  // The add-in database's label switches to the records in memory.
  EXPECT_TRUE(m_pChild->OpenDatabase(NULL, 2)) << Boxes();
  EXPECT_EQ(2, Link()->GetMergeState());
  EXPECT_TRUE(m_boxes.ids.empty()) << Boxes();
}

// What OpenDatabase refuses, and what a failed open leaves: a source that
// cannot be opened leaves the label without a database and its objects as
// they were.
TEST_F(DatabaseView, OpenDatabaseRefusalsAndFailures) {
  CTextObj* pText = new CTextObj(CRect(100, 100, 900, 300));
  pText->SetText("keep", 0);
  m_pDoc->AddObject(pText, FALSE);
  m_pDoc->SetModifiedFlag(FALSE);

  // Without a path the file dialog asks; cancelled: nothing.
  EXPECT_FALSE(m_pChild->OpenDatabase(NULL, 0));
  EXPECT_TRUE(m_boxes.ids.empty());
  EXPECT_EQ(NULL, Link()->GetDBDoc());

  // Missing and garbage files on a label without a database.
  std::string garbage = m_dir + "garbage.mdb";
  PutFile(garbage, "this is no database at all");
  for (const std::string& path : {m_dir + "missing.csv", garbage}) {
    EXPECT_FALSE(m_pChild->OpenDatabase(path.c_str(), 0)) << path;
    EXPECT_EQ(NULL, Link()->GetDBDoc()) << path;
    EXPECT_TRUE(Link()->HasNoFieldSets()) << path;
  }

  // The same text source again is refused with 6301 and keeps the link.
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  CDBDoc* pDBDoc = Link()->GetDBDoc();
  m_boxes.ids.clear();
  EXPECT_FALSE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  ASSERT_EQ(1u, m_boxes.ids.size());
  EXPECT_EQ(6301u, m_boxes.ids[0]);
  EXPECT_EQ(pDBDoc, Link()->GetDBDoc());
  EXPECT_TRUE(Link()->HasRecords());

  // A garbage file in place of the open source: the link is unlinked and
  // cleared.
  m_boxes.ids.clear();
  EXPECT_FALSE(m_pChild->OpenDatabase(garbage.c_str(), 0));
  EXPECT_EQ(NULL, Link()->GetDBDoc());
  EXPECT_TRUE(Link()->HasNoFieldSets());
  EXPECT_TRUE(Link()->GetDatabasePath().IsEmpty());

  ASSERT_EQ(1, Count());
  CString strText;
  pText->GetText(strText);
  EXPECT_STREQ("keep", strText);
  EXPECT_FALSE(m_pDoc->IsModified());
}

// With bound fields another source is opened only after question 17687:
// Cancel keeps the link and its binding, OK opens the other file.
TEST_F(DatabaseView, SecondOpenWithBoundFieldsAsksFirst) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  m_services.m_nChoose = 0;  // text objects
  ASSERT_TRUE(m_pView->InsertDatabaseFields());
  ASSERT_EQ((std::vector<std::string>{"Name", "City"}), BoundNames());
  CDBDoc* pDBDoc = Link()->GetDBDoc();

  m_boxes.answer = IDCANCEL;
  EXPECT_FALSE(m_pChild->OpenDatabase(m_csv2.c_str(), 0));
  ASSERT_EQ(1u, m_boxes.texts.size()) << Boxes();
  EXPECT_NE(-1, m_boxes.texts[0].Find(m_csv.c_str())) << (LPCSTR)m_boxes.texts[0];
  EXPECT_EQ(pDBDoc, Link()->GetDBDoc());
  EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
  EXPECT_EQ(2, Link()->GetRecordCount());

  m_boxes.answer = IDOK;
  m_boxes.texts.clear();
  EXPECT_TRUE(m_pChild->OpenDatabase(m_csv2.c_str(), 0));
  EXPECT_EQ(1u, m_boxes.texts.size());
  EXPECT_STREQ(m_csv2.c_str(), Link()->GetDatabasePath());
  EXPECT_EQ(1, Link()->GetRecordCount());
  EXPECT_EQ(2, Count());

  // Agreeing to open a file that fails: the engine is cleared and the
  // objects keep no binding to its deleted field items.
  std::string garbage = m_dir + "garbage2.mdb";
  PutFile(garbage, "no database");
  EXPECT_FALSE(m_pChild->OpenDatabase(garbage.c_str(), 0));
  EXPECT_TRUE(Link()->HasNoFieldSets());
  ASSERT_EQ(2, Count());
  for (CWxObj* pObj : Objects()) {
    EXPECT_TRUE(pObj->m_pField == NULL);
    EXPECT_EQ(0, pObj->QueryInfo(15, 0, NULL));
  }
  m_pView->UpdateWindow();
}

// Command 33106 makes one bound object per column through the
// field-selection choice; a cancelled choice makes nothing.
TEST_F(DatabaseView, InsertFieldsCommandMakesBoundObjects) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  m_services.m_nChoose = -1;
  m_pView->SendMessage(WM_COMMAND, ID_INSERT_FIELDS, 0);
  EXPECT_EQ((std::vector<std::string>{"Name", "City"}), m_services.m_fields);
  EXPECT_EQ(0, Count());

  m_services.m_nChoose = 0;
  m_pView->SendMessage(WM_COMMAND, ID_INSERT_FIELDS, 0);
  EXPECT_EQ((std::vector<std::string>{"Name", "City"}), BoundNames());
  for (CWxObj* pObj : Objects()) EXPECT_TRUE(pObj->IsKindOf(RUNTIME_CLASS(CTextObj)));
  EXPECT_EQ(2, (int)m_pView->m_selection.GetCount());
  // The link's own items carry the binding.
  for (CWxObj* pObj : Objects()) EXPECT_GE(Link()->FindFieldIndex(pObj->m_pField), 0);
}

// "RVNMerge" comes first among the offered formats.
TEST_F(DatabaseView, MergeDataIsThePreferredPasteFormat) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  COleDataSource* pSource = OfferFieldSet(TRUE);
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  EXPECT_EQ(GetPasteFormats().cfMerge, m_pView->GetPasteFormat(&data));
  data.Release();
  pSource->ExternalRelease();

  COleDataSource* pOthers = OfferBytes(NULL, GetPasteFormats().cfLayout40, LayoutStreamOfRect(0, 0, 10, 10, "x"));
  OfferBytes(pOthers, CF_TEXT, std::string("text", 5));
  COleDataObject others;
  others.Attach(pOthers->GetDataObject(), FALSE);
  EXPECT_EQ(GetPasteFormats().cfLayout40, m_pView->GetPasteFormat(&others));
  others.Release();
  pOthers->ExternalRelease();
}

// Pasting field data at a point: with barcodes available the menu offers
// a text object and a barcode; its answer decides the kind, and no answer
// makes nothing. Without barcodes each field gets an object of its type.
TEST_F(DatabaseView, PasteMergeDataMakesOneBoundObjectPerField) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  const POINT ptDrop = {40, 30};
  POINT ptLayout = ptDrop;
  m_pView->ClientToLayout(&ptLayout);
  struct {
    BOOL bBarcodes;
    UINT nAnswer;
    CRuntimeClass* pExpected;  // null: nothing made
  } cases[] = {{TRUE, ID_MERGE_AS_BARCODE, RUNTIME_CLASS(CBcdObj)},
               {TRUE, 0, NULL},
               {TRUE, ID_MERGE_AS_TEXT, RUNTIME_CLASS(CTextObj)},
               {FALSE, 0, RUNTIME_CLASS(CTextObj)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "barcodes " << c.bBarcodes << ", answer " << c.nAnswer);
    for (CWxObj* pObj : Objects()) {
      m_pDoc->RemoveObject(pObj, FALSE);
      pObj->Delete();
    }
    m_pView->m_selection.RemoveAll();
    g_bBarcodes = c.bBarcodes;
    g_nMenuAnswer = c.nAnswer;
    g_menuItems.clear();
    g_menuNames.clear();
    COleDataSource* pSource = OfferFieldSet(FALSE);
    COleDataObject data;
    data.Attach(pSource->GetDataObject(), FALSE);
    BOOL bPasted = m_pView->PasteData(&data, GetPasteFormats().cfMerge, &ptDrop, FALSE);
    data.Release();
    pSource->ExternalRelease();

    if (c.bBarcodes) {
      EXPECT_EQ((std::vector<UINT>{ID_MERGE_AS_TEXT, ID_MERGE_AS_BARCODE}), g_menuItems);
      // Each entry is named after its kind, as the user reads it.
      EXPECT_EQ((std::vector<std::string>{"Text", "Barcode"}), g_menuNames);
    } else {
      EXPECT_TRUE(g_menuItems.empty());
    }
    if (c.pExpected == NULL) {
      EXPECT_FALSE(bPasted);
      EXPECT_EQ(0, Count());
      continue;
    }
    EXPECT_TRUE(bPasted);
    ASSERT_EQ((std::vector<std::string>{"Name", "City"}), BoundNames());
    std::vector<CWxObj*> objs = Objects();
    for (CWxObj* pObj : objs) EXPECT_TRUE(pObj->IsKindOf(c.pExpected)) << pObj->GetRuntimeClass()->m_lpszClassName;
    // The first at the drop point, the next below it.
    EXPECT_EQ(CPoint(ptLayout), CPoint(objs[0]->m_rect.left, objs[0]->m_rect.top));
    EXPECT_EQ(objs[0]->m_rect.left, objs[1]->m_rect.left);
    EXPECT_GT(objs[1]->m_rect.top, objs[0]->m_rect.top);
    EXPECT_TRUE(m_pDoc->IsModified());
  }

  // Field data of another source than the label's makes nothing.
  g_bBarcodes = FALSE;
  for (CWxObj* pObj : Objects()) {
    m_pDoc->RemoveObject(pObj, FALSE);
    pObj->Delete();
  }
  COleDataSource* pSource = OfferFieldSet(FALSE);
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv2.c_str(), 0));
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  EXPECT_FALSE(m_pView->PasteMergeData(&data, &ptDrop));
  EXPECT_EQ(0, Count());
  data.Release();
  pSource->ExternalRelease();
}

// Damaged field data is an error for the caller and adds nothing.
TEST_F(DatabaseView, DamagedMergeDataAddsNothing) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  COleDataSource* pSource = OfferBytes(NULL, GetPasteFormats().cfMerge, std::string("\x05\x00\x00", 3));
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), FALSE);
  BOOL bThrown = FALSE;
  try {
    m_pView->PasteMergeData(&data, NULL);
  } catch (CException* e) {
    bThrown = TRUE;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  EXPECT_EQ(0, Count());
  EXPECT_TRUE(Link()->HasRecords());
  data.Release();
  pSource->ExternalRelease();
}

// A database file among dropped files is opened for the label and ends the
// list: the picture before it is inserted, the one after it is not.
TEST_F(DatabaseView, DroppedDatabaseFileOpensAndEndsTheList) {
  std::string pic1 = m_dir + "drop1.bmp", pic2 = m_dir + "drop2.bmp";
  PutFile(pic1, TinyBmp());
  PutFile(pic2, TinyBmp());
  std::string block = FileBlock({pic1, m_csv, pic2});
  EXPECT_TRUE(m_pView->DropFiles((const DROPFILES*)block.data(), block.size(), NULL, FALSE));
  EXPECT_TRUE(Link()->HasRecords());
  EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
  ASSERT_EQ(1, Count());
  EXPECT_TRUE(Objects()[0]->IsKindOf(RUNTIME_CLASS(CBitmapObj)));
  EXPECT_TRUE(m_boxes.ids.empty());

  // A database that cannot be opened does not end the list.
  std::string missing = m_dir + "gone.csv";
  m_boxes.answer = IDOK;
  std::string again = FileBlock({missing, pic2});
  EXPECT_TRUE(m_pView->DropFiles((const DROPFILES*)again.data(), again.size(), NULL, FALSE));
  EXPECT_EQ(2, Count());
}

}  // namespace

namespace {

class FrameDatabaseCommands : public DatabaseView {
 protected:
  void SetUp() override {
    DatabaseView::SetUp();
    m_pPrevPrint = SetViewPrintServices(&m_print);
    m_pPrevChooser = SetDatabaseFileChooser(AnswerFileChoice);
    m_pPrevImport = SetTextImportProc(AnswerTextImport);
    g_nChosenIndex = 0;
    g_nChooserCalls = 0;
    g_importedSources.clear();
    g_importAnswer.clear();
  }
  void TearDown() override {
    SetTextImportProc(m_pPrevImport);
    SetDatabaseFileChooser(m_pPrevChooser);
    SetViewPrintServices(m_pPrevPrint);
    DatabaseView::TearDown();
  }
  // Binds the label's fields by inserting one text object per column.
  void BindFields() {
    m_services.m_nChoose = 0;
    ASSERT_TRUE(m_pView->InsertDatabaseFields());
  }
  CRecordCmdUI Update(UINT nID) {
    CRecordCmdUI ui(nID);
    m_pChild->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui;
  }
  void Command(UINT nID) { m_pChild->SendMessage(WM_COMMAND, nID, 0); }

  CRecordPrintServices m_print;
  CViewPrintServices* m_pPrevPrint = NULL;
  PFN_CHOOSE_DATABASE_FILE m_pPrevChooser = NULL;
  PFN_TEXT_IMPORT m_pPrevImport = NULL;
};

// Command 40002 asks for the file, passes a text file through the import
// step and opens the path that step answers; a cancelled step opens
// nothing.
TEST_F(FrameDatabaseCommands, OpenCommandRunsFileDialogAndTextImport) {
  EXPECT_EQ(1, Update(ID_DB_OPEN).m_nEnable);
  EXPECT_EQ(0, Update(ID_DB_CLOSE).m_nEnable);
  g_chosenPath = m_csv;
  g_nChosenIndex = 6;  // all files (under the text-file filter the step is skipped)
  Command(ID_DB_OPEN);
  EXPECT_EQ(1, g_nChooserCalls);
  EXPECT_EQ((std::vector<std::string>{m_csv}), g_importedSources);
  EXPECT_EQ(NULL, Link()->GetDBDoc());

  g_importAnswer = m_csv2;
  Command(ID_DB_OPEN);
  ASSERT_TRUE(Link()->HasRecords()) << Boxes();
  EXPECT_STREQ(m_csv2.c_str(), Link()->GetDatabasePath());
  EXPECT_EQ(1, Update(ID_DB_CLOSE).m_nEnable);
  EXPECT_EQ(1, Update(ID_DB_OPEN_AGAIN).m_nEnable);
  EXPECT_EQ(0, Update(ID_DB_OPEN).m_nEnable);
  EXPECT_EQ(0, Update(ID_DB_ADDIN).m_nCheck);
  EXPECT_FALSE(m_print.m_dock.empty());
  EXPECT_EQ(1151u, m_print.m_dock.back().n);
  EXPECT_EQ((WPARAM)0x8000, m_print.m_dock.back().w);
  EXPECT_EQ((LPARAM)1, m_print.m_dock.back().l);

  // A text file found under the label-database or all-files filter passes
  // through the import step and the copy it answers is opened; under the
  // text-file filter (4) it is opened as it is, without the step.
  for (int nIndex : {1, 4, 6}) {
    SCOPED_TRACE(nIndex);
    Command(ID_DB_CLOSE);
    ASSERT_EQ(NULL, Link()->GetDBDoc());
    g_importedSources.clear();
    g_chosenPath = m_csv;
    g_importAnswer = m_csv2;
    g_nChosenIndex = nIndex;
    EXPECT_TRUE(m_pChild->OpenDatabase(NULL, 0)) << Boxes();
    if (nIndex == 4) {
      EXPECT_TRUE(g_importedSources.empty());
      EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
    } else {
      EXPECT_EQ((std::vector<std::string>{m_csv}), g_importedSources);
      EXPECT_STREQ(m_csv2.c_str(), Link()->GetDatabasePath());
    }
  }
}

// A dock stand-in under the main window: notes the messages 0x470..0x472.
class CObjectDockRecorder : public CWnd {
 public:
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    if (nMsg >= 0x470 && nMsg <= 0x472) m_msgs.push_back({nMsg, wParam, lParam});
    return CWnd::WindowProc(nMsg, wParam, lParam);
  }
  std::vector<CRecordPrintServices::Msg> m_msgs;
};

// The first open of a source tells the object dock about the label (the
// current insert command, then whether records are there); opening again in
// the same pane does not.
TEST_F(FrameDatabaseCommands, FirstOpenNotifiesTheObjectDock) {
  CObjectDockRecorder dock;
  ASSERT_TRUE(dock.Create(NULL, "dock", WS_CHILD, CRect(0, 0, 10, 10), m_pMain, ID_OBJECT_DOCK));
  SetCurrentCommandId(ID_INSERT_DATETIME);
  g_importAnswer = m_csv;
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0)) << Boxes();
  PumpDialogMessages();
  ASSERT_EQ(2u, dock.m_msgs.size());
  EXPECT_EQ(0x470u, dock.m_msgs[0].n);
  EXPECT_EQ((WPARAM)ID_INSERT_DATETIME, dock.m_msgs[0].w);
  EXPECT_EQ((LPARAM)TRUE, dock.m_msgs[0].l);
  EXPECT_EQ(0x472u, dock.m_msgs[1].n);
  EXPECT_EQ((WPARAM)1, dock.m_msgs[1].w);

  dock.m_msgs.clear();
  g_importAnswer = m_csv2;
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv2.c_str(), 0)) << Boxes();
  PumpDialogMessages();
  EXPECT_TRUE(dock.m_msgs.empty());
  SetCurrentCommandId(0);
  dock.DestroyWindow();
}

// Closing with bound fields asks 17688: Cancel keeps link and pane, OK
// closes, unbinds and tells the property dock.
TEST_F(FrameDatabaseCommands, CloseAsksWhenFieldsAreBound) {
  g_importAnswer = m_csv;
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  BindFields();
  m_boxes.ids.clear();
  m_boxes.answer = IDCANCEL;
  Command(ID_DB_CLOSE);
  ASSERT_EQ((std::vector<UINT>{IDS_DB_CONFIRM_CLOSE}), m_boxes.ids);
  EXPECT_TRUE(Link()->HasRecords());
  EXPECT_EQ((std::vector<std::string>{"Name", "City"}), BoundNames());

  m_boxes.answer = IDOK;
  m_print.m_dock.clear();
  Command(ID_DB_CLOSE);
  EXPECT_EQ(NULL, Link()->GetDBDoc());
  EXPECT_TRUE(Link()->HasNoFieldSets());
  for (CWxObj* pObj : Objects()) EXPECT_EQ(0, pObj->QueryInfo(15, 0, NULL));
  ASSERT_FALSE(m_print.m_dock.empty());
  EXPECT_EQ((LPARAM)-1, m_print.m_dock.back().l);
  EXPECT_EQ(0, Update(ID_DB_CLOSE).m_nEnable);
}

// The add-in database command: from a data-source file it asks 17823 with
// the file's name (Cancel keeps the link); OK opens the add-in database in
// its place, checks the command and sets the add-in flag; the command again
// closes it and clears the flag.
TEST_F(FrameDatabaseCommands, AddinDatabaseToggleAsksAndKeepsTheFlag) {
  ::DeleteFileA(GetAddinDataPath());
  g_importAnswer = m_csv;
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  m_boxes.texts.clear();
  m_boxes.answer = IDCANCEL;
  Command(ID_DB_ADDIN);
  ASSERT_EQ(1u, m_boxes.texts.size());
  EXPECT_NE(-1, m_boxes.texts[0].Find("addr.csv")) << (LPCSTR)m_boxes.texts[0];
  EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
  EXPECT_EQ(0, Link()->GetMergeState());

  m_boxes.answer = IDOK;
  Command(ID_DB_ADDIN);
  EXPECT_EQ(1, Link()->GetMergeState()) << Boxes();
  EXPECT_TRUE(m_print.m_bAddin);
  EXPECT_EQ(1, Update(ID_DB_ADDIN).m_nCheck);
  EXPECT_EQ(1, Update(ID_DB_CLOSE_ADDIN).m_nEnable);
  EXPECT_EQ(0, Update(ID_DB_OPEN_AGAIN).m_nEnable);

  Command(ID_DB_ADDIN);
  EXPECT_EQ(NULL, Link()->GetDBDoc());
  EXPECT_FALSE(m_print.m_bAddin);
}

// The add-in database missing, the add-in command makes it again and
// offers the previous version's work file once: Yes copies its records into
// the work table, joining the two texts the previous version kept apart and
// marking them temporary. The made database is copied for a reading by
// Python's sqlite3 (check_addin_database.py).
TEST_F(FrameDatabaseCommands, MadeAddinDatabaseTakesThePreviousVersionsRecords) {
  CWinApp* pApp = AfxGetApp();
  const CString strPrevious = PreviousVersionFile();
  ::DeleteFileA(strPrevious);
  ::SHCreateDirectoryExA(NULL, strPrevious.Left(strPrevious.ReverseFind('\\')), NULL);
  {
    // The previous version's work table: the add-in columns and the record
    // number, without the temporary mark.
    CStringArray aNames;
    GetAddinColumnNames(aNames);
    const std::string path = (LPCSTR)strPrevious;
    const std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::wstring(path.begin(), path.end());
    const std::wstring table = GetAddinTableNameW();
    auto wide = [](const CString& c) { return std::wstring(c.GetString(), c.GetString() + c.GetLength()); };
    CWxCatalog cat;
    ASSERT_EQ(S_OK, cat.CreateInstance());
    cat.Create(conn);
    CWxTable t;
    ASSERT_EQ(S_OK, t.CreateInstance());
    t.SetName(table);
    for (int i = 0; i < aNames.GetSize(); ++i) {
      t.AppendColumn(wide(aNames[i]), GetAddinColumnType(i));
      t.SetColumnAttributes(wide(aNames[i]), adColNullable);
    }
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    t.AppendColumn(L"INDEX", adInteger);
    t.SetColumnProperty(L"INDEX", L"AutoIncrement", yes);
    t.AppendKey(L"PrimaryKey", adKeyPrimary, L"INDEX");
    cat.AppendTable(t.Get());
    CWxConnection c;
    ASSERT_EQ(S_OK, c.CreateInstance());
    c.SetMode(adModeReadWrite);
    c.Open(conn);
    for (const wchar_t* pszText : {L"older one", L"older two"})
      c.Execute(L"INSERT INTO [" + table + L"] ([" + wide(aNames[1]) + L"], [" + wide(aNames[2]) + L"]) VALUES ('" +
                pszText + L"', 'second')");
    c.Close();
  }
  const CString strAddin = GetAddinDataPath();
  ::DeleteFileA(strAddin);
  pApp->WriteProfileInt("Settings", "NoMsg18002", 0);
  m_boxes.ids.clear();
  m_boxes.answer = IDYES;
  Command(ID_DB_ADDIN);
  EXPECT_EQ((std::vector<UINT>{IDS_DB_PREVIOUS_OFFER}), m_boxes.ids) << Boxes();
  EXPECT_EQ(1, Link()->GetMergeState());
  EXPECT_EQ(2, Link()->GetRecordCount()) << Boxes();
  EXPECT_EQ(1, (int)pApp->GetProfileInt("Settings", "NoMsg18002", 0));
  EXPECT_TRUE(::CopyFileA(strAddin, (m_dir + "addin_made.mdb").c_str(), FALSE));
  Command(ID_DB_ADDIN);
  EXPECT_EQ(NULL, Link()->GetDBDoc());
  pApp->WriteProfileInt("Settings", "NoMsg18002", 0);
  ::DeleteFileA(strPrevious);
}

// Message 3093 opens the atom's path without the file dialog and deletes
// the atom; a path too long for an atom name is refused. Message 3094
// switches to the records in memory, and does nothing more in that state.
TEST_F(FrameDatabaseCommands, AtomAndAddinRecordMessages) {
  ATOM atom = ::GlobalAddAtomA(m_csv.c_str());
  ASSERT_NE(0, atom);
  g_importAnswer = m_csv;
  EXPECT_EQ(0, m_pChild->SendMessage(WM_WX_OPEN_DATABASE_ATOM, atom, 0));
  EXPECT_EQ(0, g_nChooserCalls);
  EXPECT_STREQ(m_csv.c_str(), Link()->GetDatabasePath());
  EXPECT_EQ(0, ::GlobalFindAtomA(m_csv.c_str()));

  m_pChild->SendMessage(WM_COMMAND, ID_DB_CLOSE, 0);
  ASSERT_EQ(NULL, Link()->GetDBDoc());
  EXPECT_EQ(0, m_pChild->SendMessage(WM_WX_USE_ADDIN_RECORDS, 0, 0));
  EXPECT_EQ(2, Link()->GetMergeState());
  m_boxes.ids.clear();
  m_boxes.texts.clear();
  EXPECT_EQ(0, m_pChild->SendMessage(WM_WX_USE_ADDIN_RECORDS, 0, 0));
  EXPECT_EQ(2, Link()->GetMergeState());
  EXPECT_TRUE(m_boxes.texts.empty());
}

// The field-binding grid lists the page's objects that take fields but
// neither locked ones nor ones whose content still comes from a layout
// style; a bound object shows its field, a text its first line. OK unbinds
// and binds in one undo step, which the label's undo takes back.
bool g_bLinkIcon = false;
}  // namespace

// The pixels of an icon's colour bitmap (empty without an icon).
std::string IconBits(HICON hIcon) {
  ICONINFO info = {};
  if (hIcon == NULL || !::GetIconInfo(hIcon, &info)) return std::string();
  BITMAP bm = {};
  ::GetObject(info.hbmColor, sizeof(bm), &bm);
  std::string bits((size_t)bm.bmWidthBytes * bm.bmHeight, '\0');
  ::GetBitmapBits(info.hbmColor, (LONG)bits.size(), &bits[0]);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return bits;
}

// The static shows that icon of the resource library.
bool IsResourceIcon(CWnd* pDlg, int nCtrl, UINT nIcon) {
  HICON hShown = (HICON)pDlg->SendDlgItemMessage(nCtrl, STM_GETICON);
  std::string shown = IconBits(hShown);
  return !shown.empty() && shown == IconBits(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon)));
}

namespace {

void ChooseFieldsScript(CWnd* pWnd, void* pCtx) {
  CDBFieldLinkDlg* pDlg = dynamic_cast<CDBFieldLinkDlg*>(pWnd);
  if (pDlg == NULL || pDlg->m_grid == NULL) return;
  // The picture is icon 17151 of the resource library.
  g_bLinkIcon = IsResourceIcon(pDlg, IDC_DBLINK_ICON, 17151);
  std::vector<std::string>* pRows = (std::vector<std::string>*)pCtx;
  for (long r = 0; r < pDlg->m_grid->GetRows(); ++r) {
    BSTR b0 = pDlg->m_grid->GetTextMatrix(r, 0), b1 = pDlg->m_grid->GetTextMatrix(r, 1);
    pRows->push_back(std::string(CString((LPCWSTR)b0)) + "|" + std::string(CString((LPCWSTR)b1)));
    ::SysFreeString(b0);
    ::SysFreeString(b1);
  }
  // Row 1 (Name) to no field, row 3 (the plain text) to City (entry 2).
  pDlg->ChooseField(1, 0);
  pDlg->ChooseField(3, 2);
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(FrameDatabaseCommands, FieldBindingGridRowsAndRebinding) {
  g_importAnswer = m_csv;
  ASSERT_TRUE(m_pChild->OpenDatabase(m_csv.c_str(), 0));
  BindFields();
  CTextObj* pPlain = new CTextObj(CRect(100, 900, 900, 1100));
  pPlain->SetText("first\nsecond", 0);
  m_pDoc->AddObject(pPlain, FALSE);
  CTextObj* pLocked = new CTextObj(CRect(100, 1200, 900, 1400));
  pLocked->SetText("locked", 0);
  pLocked->m_dwFlags |= WXOBJ_LOCKED;
  m_pDoc->AddObject(pLocked, FALSE);
  CTextObj* pStyled = new CTextObj(CRect(100, 1500, 900, 1700));
  pStyled->SetText("styled", 0);
  pStyled->m_dwFlags |= WXOBJ_FIXED;
  pStyled->SetLayoutStyleFlag(TRUE);
  m_pDoc->AddObject(pStyled, FALSE);

  std::vector<std::string> rows;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ChooseFieldsScript, &rows);
  m_print.m_dock.clear();
  EXPECT_EQ(1, Update(ID_DB_EDIT_BINDINGS).m_nEnable);
  Command(ID_DB_EDIT_BINDINGS);
  AfxSetModalDialogHook(pPrev, NULL);
  CString strNone;
  strNone.LoadString(IDS_KIND_NONE);
  ASSERT_EQ(4u, rows.size()) << Boxes();
  EXPECT_TRUE(g_bLinkIcon);
  EXPECT_EQ("[Name]|Name", rows[1]);
  EXPECT_EQ("[City]|City", rows[2]);
  EXPECT_EQ("\"first\"|" + std::string(strNone), rows[3]);
  std::vector<CWxObj*> objs = Objects();
  ASSERT_EQ(5u, objs.size());
  EXPECT_EQ(0, objs[0]->QueryInfo(15, 0, NULL));
  ASSERT_NE(0, objs[2]->QueryInfo(15, 0, NULL));
  EXPECT_STREQ("City", objs[2]->m_pField->GetName());
  EXPECT_STREQ("City", objs[1]->m_pField->GetName());
  ASSERT_FALSE(m_print.m_dock.empty());
  EXPECT_EQ((WPARAM)1, m_print.m_dock.back().w);
  EXPECT_EQ((LPARAM)0, m_print.m_dock.back().l);

  // One undo step takes both changes back.
  m_pDoc->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, NULL, NULL);
  objs = Objects();
  ASSERT_EQ(5u, objs.size());
  ASSERT_NE(0, objs[0]->QueryInfo(15, 0, NULL));
  EXPECT_STREQ("Name", objs[0]->m_pField->GetName());
  EXPECT_EQ(0, objs[2]->QueryInfo(15, 0, NULL));
}

}  // namespace
