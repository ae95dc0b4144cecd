// Combined fields: the expression check, the join list driven through the
// database window's command 40108 with its editor (the join set changes
// only at OK), and the data-link page's field-joining dialog.
#include <deque>

#include "editor/database/DBJoint.h"
#include "editor/dbviews/DBJointDlg.h"
#include "editor/dbviews/tests/DBPaneFixture.h"

namespace {

// Selects exactly the entries given (the list's own notification follows),
// the caret on the last of them.
void SelectEntries(HWND hDlg, int nListId, std::initializer_list<int> entries) {
  HWND hList = ::GetDlgItem(hDlg, nListId);
  ::SendMessage(hList, LB_SETSEL, FALSE, -1);
  int nLast = -1;
  for (int i : entries) {
    ::SendMessage(hList, LB_SETSEL, TRUE, i);
    nLast = i;
  }
  if (nLast >= 0) ::SendMessage(hList, LB_SETCARETINDEX, (WPARAM)nLast, 0);
  ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nListId, LBN_SELCHANGE), (LPARAM)hList);
}

void SetText(HWND hDlg, int nID, const char* psz) { ::SetDlgItemTextA(hDlg, nID, psz); }

// The buttons of the join list as "down up delete edit", 1 enabled.
std::string JoinButtons(HWND hDlg) {
  std::string s;
  for (int id : {IDC_DB_JOINT_DOWN, IDC_DB_JOINT_UP, IDC_DB_JOINT_DELETE, IDC_DB_JOINT_EDIT})
    s += IsOn(hDlg, id) ? '1' : '0';
  return s;
}

// The columns of a join item as "kind:index:name" lines.
std::string Columns(const CDBJointItem* pItem) {
  if (pItem == NULL) return "<no item>";
  std::string s;
  for (POSITION pos = pItem->m_columns.GetHeadPosition(); pos != NULL;) {
    const CDBJointColumn* p = (const CDBJointColumn*)pItem->m_columns.GetNext(pos);
    s += std::to_string(p->m_wKind) + ":" + std::to_string(p->m_nIndex) + ":" + (LPCSTR)p->m_strName + "\n";
  }
  return s;
}

class DBJoints : public DBPane {
 protected:
  void SetUp() override {
    DBPane::SetUp();
    m_mdb = m_dir + "joins.mdb";
    MakePeopleDatabase(m_mdb, 3, false);
    // The join list, then each combined-field editor it opens, take the
    // next step of their queues.
    m_script.other = [this](HWND hDlg) {
      std::deque<std::function<void(HWND)>>& steps =
          ::GetDlgItem(hDlg, IDC_DB_JOINT_LIST) != NULL ? m_listSteps : m_editorSteps;
      if (steps.empty() ||
          (::GetDlgItem(hDlg, IDC_DB_JOINT_LIST) == NULL && !::GetDlgItem(hDlg, IDC_DB_COMBINED_TEXT))) {
        ADD_FAILURE() << "a dialog nobody expected";
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      auto step = steps.front();
      steps.pop_front();
      step(hDlg);
    };
  }
  CDBMerge* Merge() { return m_pDoc->GetDatabaseLink(); }
  CDBJointItem* Item() { return Merge()->m_joint.FindJointItem(DBDoc()->m_strPath, DBDoc()->GetTableNameA()); }
  // Command 40108 through the label window, as the menu sends it.
  void RunJoinCommand() {
    m_pChild->OnCmdMsg(ID_DB_JOINS, CN_COMMAND, NULL, NULL);
    EXPECT_TRUE(m_listSteps.empty() && m_editorSteps.empty()) << "the dialogs did not all come up";
  }
  // An editor step: the text typed, then OK; bStays: refused, then Cancel.
  void TypeAndOK(const char* pszText, bool bStays = false) {
    m_editorSteps.push_back([=](HWND h) {
      SetText(h, IDC_DB_COMBINED_TEXT, pszText);
      Click(h, IDOK);
      if (bStays) {
        EXPECT_TRUE(::IsWindow(h));
        Click(h, IDCANCEL);
      }
    });
  }

  std::string m_mdb;
  std::deque<std::function<void(HWND)>> m_listSteps, m_editorSteps;
};

}  // namespace

TEST(DBCombinedExpression, PlaceholdersAndDuplicates) {
  CStringArray fields, entries;
  for (const char* f : {"Name", "City", "Fee"}) fields.Add(f);
  for (const char* e : {"[Name] [City]", "[City]\\n[Name]"}) entries.Add(e);
  const struct {
    const char* text;
    int nOwn;
    int expected;
  } cases[] = {
      {"", -1, 0},                     // empty
      {"[Name] [City] [Zip]", -1, 0},  // a third placeholder names no field
      {"[Zip] [Name] [City]", -1, 0},  // whatever its place
      {"[name]", -1, 0},               // letter case counts
      {"[Name] [City]", -1, 2},        // the first entry exists
      {"[Name] [City]", 0, 1},         // its own entry is no duplicate
      {"[Name] [City]", 1, 2},         // editing another entry
      {"[City]\r\n[Name]", -1, 2},     // two lines compare in the stored form
      {"[Fee] EUR", -1, 1},            // fixed text beside a field
      {"[Fee] [unclosed", -1, 1},      // "[" without "]" ends the search
      {"no fields at all", -1, 1},     //
      {"a]b [Fee]", -1, 1},            // a "]" before any "[" is text
      {"[Fee][]", -1, 0},              // an empty name is no field
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, CDBCombinedFieldDlg::CheckCombinedExpression(c.text, fields, entries, c.nOwn)) << c.text;
  EXPECT_STREQ("[A]\\n[B]\\n", (LPCSTR)CombinedTextToStored("[A]\r\n[B]\r\n"));
  EXPECT_STREQ("[A]\r\n[B]", (LPCSTR)CombinedTextToShown("[A]\\n[B]"));
}

TEST_F(DBJoints, JoinListChangesTheJoinSetOnlyAtOK) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_mdb.c_str(), 0)) << Boxes();
  ASSERT_EQ(nullptr, Item());
  // The command is enabled in the label window's menu.
  EXPECT_EQ(TRUE, MenuEnabled(ID_DB_JOINS));

  // Run 1: a field list without the binary column; inserting Name and Fee;
  // a placeholder naming no field refused with 17682; a two-line entry
  // added; then Cancel leaves the join set as it was.
  std::vector<std::string> offered;
  m_listSteps.push_back([&](HWND h) {
    EXPECT_EQ(0u, EntryTexts(::GetDlgItem(h, IDC_DB_JOINT_LIST)).size());
    EXPECT_EQ("0000", JoinButtons(h));
    Click(h, IDC_DB_JOINT_ADD);
    EXPECT_EQ(std::vector<std::string>({"[Name]\\n[Fee]"}), EntryTexts(::GetDlgItem(h, IDC_DB_JOINT_LIST)));
    Click(h, IDCANCEL);
  });
  m_editorSteps.push_back([&](HWND h) {
    HWND hFields = ::GetDlgItem(h, IDC_DB_COMBINED_FIELDS);
    offered = EntryTexts(hFields);
    EXPECT_FALSE(IsOn(h, IDOK));
    EXPECT_FALSE(IsOn(h, IDC_DB_COMBINED_INSERT));
    const int nName = (int)::SendMessageA(hFields, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Name");
    const int nFee = (int)::SendMessageA(hFields, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Fee");
    SelectEntries(h, IDC_DB_COMBINED_FIELDS, {nName, nFee});
    EXPECT_TRUE(IsOn(h, IDC_DB_COMBINED_INSERT));
    Click(h, IDC_DB_COMBINED_INSERT);
    EXPECT_EQ(nName < nFee ? "[Name][Fee]" : "[Fee][Name]", DlgText(h, IDC_DB_COMBINED_TEXT));
    EXPECT_TRUE(IsOn(h, IDOK));
    Click(h, IDC_DB_COMBINED_CLEAR);
    EXPECT_EQ("", DlgText(h, IDC_DB_COMBINED_TEXT));
    EXPECT_FALSE(IsOn(h, IDOK));
    SetText(h, IDC_DB_COMBINED_TEXT, "[Name] [Nope]");
    Click(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    SetText(h, IDC_DB_COMBINED_TEXT, "[Name]\r\n[Fee]");
    Click(h, IDOK);
  });
  RunJoinCommand();
  EXPECT_EQ(std::vector<std::string>({"Name", "Notes", "Fee"}), offered);
  ASSERT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_EQ((UINT)IDS_DB_COMBINED_INVALID, m_boxes.ids[0]);
  EXPECT_EQ(nullptr, Item());
  EXPECT_EQ(1u, Merge()->m_joint.m_bEmpty);

  // Run 2: two entries added, a duplicate refused with 17681, the second
  // moved up (moving it up again does nothing), the first edited without
  // a change, the two-line entry shown on two lines; OK.
  m_boxes.ids.clear();
  m_listSteps.push_back([&](HWND h) {
    Click(h, IDC_DB_JOINT_ADD);
    Click(h, IDC_DB_JOINT_ADD);
    Click(h, IDC_DB_JOINT_ADD);
    HWND hList = ::GetDlgItem(h, IDC_DB_JOINT_LIST);
    EXPECT_EQ(std::vector<std::string>({"[Name] [Fee]", "[Fee]\\n[Name]"}), EntryTexts(hList));
    EXPECT_EQ("0111", JoinButtons(h));  // the last added is current
    Click(h, IDC_DB_JOINT_UP);
    EXPECT_EQ(std::vector<std::string>({"[Fee]\\n[Name]", "[Name] [Fee]"}), EntryTexts(hList));
    EXPECT_EQ(0, (int)::SendMessage(hList, LB_GETCARETINDEX, 0, 0));
    EXPECT_EQ("1011", JoinButtons(h));
    Click(h, IDC_DB_JOINT_UP);
    EXPECT_EQ("[Fee]\\n[Name]", EntryTexts(hList)[0]);
    Click(h, IDC_DB_JOINT_EDIT);
    Click(h, IDOK);
  });
  TypeAndOK("[Name] [Fee]");
  TypeAndOK("[Fee]\r\n[Name]");
  TypeAndOK("[Name] [Fee]", true);
  std::string edited;
  m_editorSteps.push_back([&](HWND h) {
    char sz[100] = {};
    ::GetWindowTextA(h, sz, sizeof sz);
    CString strTitle;
    strTitle.LoadString(IDS_DB_COMBINED_EDIT_TITLE);
    EXPECT_STREQ((LPCSTR)strTitle, sz);
    edited = DlgText(h, IDC_DB_COMBINED_TEXT);
    EXPECT_EQ(2, (int)::SendDlgItemMessage(h, IDC_DB_COMBINED_TEXT, EM_GETLINECOUNT, 0, 0));
    EXPECT_TRUE(IsOn(h, IDOK));
    Click(h, IDOK);  // accepted: no second message
  });
  RunJoinCommand();
  EXPECT_EQ("[Fee]\r\n[Name]", edited);
  ASSERT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_EQ((UINT)IDS_DB_COMBINED_EXISTS, m_boxes.ids[0]);
  EXPECT_EQ(
      "0:0:Name\n0:1:Photo\n0:2:Notes\n0:3:Fee\n"
      "1:0:[Fee]\\n[Name]\n1:1:[Name] [Fee]\n",
      Columns(Item()));
  EXPECT_EQ(0u, Merge()->m_joint.m_bEmpty);
  std::vector<const CDBJointColumn*> before;
  for (POSITION pos = Item()->m_columns.GetHeadPosition(); pos != NULL;)
    before.push_back((const CDBJointColumn*)Item()->m_columns.GetNext(pos));

  // Run 3: both entries deleted, then Cancel: the same columns stay.
  m_listSteps.push_back([&](HWND h) {
    EXPECT_EQ(2u, EntryTexts(::GetDlgItem(h, IDC_DB_JOINT_LIST)).size());
    SelectEntries(h, IDC_DB_JOINT_LIST, {0, 1});
    Click(h, IDC_DB_JOINT_DELETE);
    EXPECT_EQ(0u, EntryTexts(::GetDlgItem(h, IDC_DB_JOINT_LIST)).size());
    Click(h, IDCANCEL);
  });
  RunJoinCommand();
  std::vector<const CDBJointColumn*> after;
  for (POSITION pos = Item()->m_columns.GetHeadPosition(); pos != NULL;)
    after.push_back((const CDBJointColumn*)Item()->m_columns.GetNext(pos));
  EXPECT_EQ(before, after);

  // Run 4: an entry added and deleted again leaves nothing behind; moving
  // the last entry down does nothing; the existing entries keep their
  // column objects.
  m_listSteps.push_back([&](HWND h) {
    Click(h, IDC_DB_JOINT_ADD);
    HWND hList = ::GetDlgItem(h, IDC_DB_JOINT_LIST);
    ASSERT_EQ(3u, EntryTexts(hList).size());
    SelectEntries(h, IDC_DB_JOINT_LIST, {2});
    Click(h, IDC_DB_JOINT_DOWN);
    EXPECT_EQ("[Notes]", EntryTexts(hList)[2]);
    Click(h, IDC_DB_JOINT_DELETE);
    Click(h, IDOK);
  });
  TypeAndOK("[Notes]");
  RunJoinCommand();
  EXPECT_EQ(
      "0:0:Name\n0:1:Photo\n0:2:Notes\n0:3:Fee\n"
      "1:0:[Fee]\\n[Name]\n1:1:[Name] [Fee]\n",
      Columns(Item()));
  EXPECT_EQ(before[4], (const CDBJointColumn*)Item()->m_columns.GetAt(Item()->m_columns.FindIndex(4)));

  // Run 5: everything deleted with OK; run 6 then shows an empty list
  // over the four hidden table columns with every button disabled.
  m_listSteps.push_back([&](HWND h) {
    SelectEntries(h, IDC_DB_JOINT_LIST, {0, 1});
    Click(h, IDC_DB_JOINT_DELETE);
    Click(h, IDOK);
  });
  RunJoinCommand();
  EXPECT_EQ("0:0:Name\n0:1:Photo\n0:2:Notes\n0:3:Fee\n", Columns(Item()));
  int nHidden = -1;
  m_listSteps.push_back([&](HWND h) {
    CDBJointListDlg* pDlg = (CDBJointListDlg*)CWnd::FromHandlePermanent(h);
    nHidden = pDlg != NULL ? pDlg->m_nHiddenCount : -2;
    EXPECT_EQ(0u, EntryTexts(::GetDlgItem(h, IDC_DB_JOINT_LIST)).size());
    EXPECT_EQ("0000", JoinButtons(h));
    Click(h, IDCANCEL);
  });
  RunJoinCommand();
  EXPECT_EQ(4, nHidden);
}

TEST_F(DBJoints, LabelFieldsFollowAnEditedOrDeletedCombinedField) {
  ASSERT_TRUE(m_pChild->OpenDatabase(m_mdb.c_str(), 0)) << Boxes();
  m_listSteps.push_back([&](HWND h) {
    Click(h, IDC_DB_JOINT_ADD);
    Click(h, IDOK);
  });
  TypeAndOK("[Name] [Fee]");
  RunJoinCommand();
  ASSERT_NE(nullptr, Item());
  CDBJointColumn* pColumn = (CDBJointColumn*)Item()->m_columns.GetTail();
  // The label binds the table with a plain and a combined item.
  CDBFieldSet set;
  set.m_strDatabasePath = DBDoc()->m_strPath;
  set.m_strTable = DBDoc()->GetTableNameA();
  for (const char* name : {"Name", "[Name] [Fee]"}) {
    CDBFieldItem* pItem = new CDBFieldItem;
    pItem->m_strName = name;
    pItem->m_nKind = name[0] == '[' ? DBFIELD_COMBINED : DBFIELD_COLUMN;
    set.m_items.AddTail(pItem);
  }
  Merge()->ReplaceFieldSets(set);
  Merge()->m_strTable = set.m_strTable;
  Merge()->m_strDatabasePath = set.m_strDatabasePath;
  Merge()->ResolveJoinFields();
  ASSERT_NE(nullptr, Merge()->GetCurrentFieldSet());
  CDBFieldItem* pCombined = Merge()->GetCurrentFieldSet()->GetItem(1);
  ASSERT_NE(nullptr, pCombined);
  ASSERT_EQ(pColumn, pCombined->m_pLink);
  // Edited: the label's item takes the new expression.
  m_listSteps.push_back([&](HWND h) {
    Click(h, IDC_DB_JOINT_EDIT);
    Click(h, IDOK);
  });
  TypeAndOK("[Fee] [Name]");
  RunJoinCommand();
  pCombined = Merge()->GetCurrentFieldSet()->GetItem(1);
  EXPECT_STREQ("[Fee] [Name]", (LPCSTR)pCombined->m_strName);
  EXPECT_EQ(pColumn, pCombined->m_pLink);
  EXPECT_EQ(DBFIELD_COMBINED, pCombined->m_nKind);
  // Deleted: the item is plain, unnamed and unlinked.
  m_listSteps.push_back([&](HWND h) {
    Click(h, IDC_DB_JOINT_DELETE);
    Click(h, IDOK);
  });
  RunJoinCommand();
  pCombined = Merge()->GetCurrentFieldSet()->GetItem(1);
  EXPECT_EQ(DBFIELD_COLUMN, pCombined->m_nKind);
  EXPECT_TRUE(pCombined->m_strName.IsEmpty());
  EXPECT_EQ(nullptr, pCombined->m_pLink);
  EXPECT_STREQ("Name", (LPCSTR)Merge()->GetCurrentFieldSet()->GetItem(0)->m_strName);
}

TEST_F(DBJoints, FieldJoiningDialogOfTheDataLinkPage) {
  CStringList& captions = m_pDoc->GetLinkCaptions();
  captions.AddTail("[City], [Name]");
  captions.AddTail("A");
  CStringList names;
  names.AddTail("Name");
  names.AddTail("[City]");
  std::deque<std::function<void(HWND)>> steps;
  m_script.other = [&](HWND h) {
    ASSERT_FALSE(steps.empty());
    auto step = steps.front();
    steps.pop_front();
    step(h);
  };
  // A new entry: both names inserted with their brackets; an existing
  // expression refused with 17681; a two-line text comes back stored.
  steps.push_back([&](HWND h) {
    EXPECT_EQ(std::vector<std::string>({"Name", "[City]"}), EntryTexts(::GetDlgItem(h, IDC_DB_COMBINED_FIELDS)));
    EXPECT_FALSE(IsOn(h, IDOK));
    SelectEntries(h, IDC_DB_COMBINED_FIELDS, {0, 1});
    Click(h, IDC_DB_COMBINED_INSERT);
    EXPECT_EQ("[Name][City]", DlgText(h, IDC_DB_COMBINED_TEXT));
    SetText(h, IDC_DB_COMBINED_TEXT, "[City], [Name]");
    Click(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    SetText(h, IDC_DB_COMBINED_TEXT, "[Name]\r\n[City]");
    Click(h, IDOK);
  });
  CString strText;
  EXPECT_EQ(IDOK, ComposeLinkEntry(NULL, names, strText, m_pDoc, TRUE));
  EXPECT_STREQ("[Name]\\n[City]", (LPCSTR)strText);
  ASSERT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_EQ((UINT)IDS_DB_COMBINED_EXISTS, m_boxes.ids[0]);
  // Editing an entry: shown on two lines, the edit title, an unchanged
  // text accepted (the entry itself is no duplicate).
  captions.AddTail(strText);
  steps.push_back([&](HWND h) {
    EXPECT_EQ("[Name]\r\n[City]", DlgText(h, IDC_DB_COMBINED_TEXT));
    CString strTitle;
    strTitle.LoadString(IDS_DB_COMBINED_EDIT_TITLE);
    char sz[100] = {};
    ::GetWindowTextA(h, sz, sizeof sz);
    EXPECT_STREQ((LPCSTR)strTitle, sz);
    Click(h, IDOK);
  });
  EXPECT_EQ(IDOK, ComposeLinkEntry(NULL, names, strText, m_pDoc, FALSE));
  EXPECT_STREQ("[Name]\\n[City]", (LPCSTR)strText);
  EXPECT_EQ(1u, m_boxes.ids.size()) << Boxes();
  EXPECT_TRUE(steps.empty());
}
