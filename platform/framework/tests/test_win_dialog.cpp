// Dialogs from templates of the resource library: data exchange both ways,
// validation messages, and property sheets driven through the modal hook.
#include <gtest/gtest.h>

#include "platform/framework/include/afxdlgs.h"
#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"

namespace {

// Each default passes the validators below and differs from what CEditScript enters, so a value
// that was loaded can be told from one that was saved.
class CNumbersDlg : public CDialog {
 public:
  CNumbersDlg() : CDialog(IDD_NUMBERS) {}
  int m_nNumber = 42;
  CString m_strName = "Label";
  double m_dReal = 2.5;
  int m_bCheck = 1;
  int m_nRadio = 1;
  int m_nCombo = 2;
  CString m_strList = "Beta";
  CComboBox m_combo;

  BOOL OnInitDialog() override {
    // The combo box is subclassed by DDX_Control in the first exchange.
    CListBox* pList = (CListBox*)GetDlgItem(IDC_LIST);
    // The strings must be in the lists before the base OnInitDialog runs, because that call does
    // the loading exchange. DDX_LBString looks up "Beta" and DDX_CBIndex selects index 2, and
    // neither can select anything in an empty list.
    pList->AddString("Alpha");
    pList->AddString("Beta");
    // Messages go to the control by its ID here because m_combo has no window until DDX_Control
    // has run.
    SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, (LPARAM) "Red");
    SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, (LPARAM) "Green");
    SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, (LPARAM) "Blue");
    return CDialog::OnInitDialog();
  }
  // The same calls serve both directions, and pDX decides whether members go to controls or
  // controls to members. Each DDV call must directly follow the DDX call for its control, since a
  // failed check puts the focus on the control exchanged last. A failure leaves the function by
  // exception, so the members further down keep their old values.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_COMBO, m_combo);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, 1, 100);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 10);
    DDX_Text(pDX, IDC_REAL, m_dReal);
    DDV_MinMaxDouble(pDX, m_dReal, 0.5, 9.5);
    DDX_Check(pDX, IDC_CHECK, m_bCheck);
    // The member is a zero-based index into the radio group that starts at IDC_RADIO1: 1 checks
    // IDC_RADIO2, and choosing IDC_RADIO3 saves 2.
    DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
    DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
    DDX_LBString(pDX, IDC_LIST, m_strList);
  }
};

CString Text(CWnd* pDlg, int nID) {
  CString s;
  pDlg->GetDlgItemText(nID, s);
  return s;
}

struct CEditScript {
  // What the hook saw when the dialog came up, and what it types.
  CString number, name, real;
  // The list and combo box messages also answer -1 when nothing is selected, so -1 means either no
  // selection or a hook that never ran.
  int check = -1, radio = -1, combo = -1, list = -1;
  const char* typedNumber = "7";
  const char* typedName = "Tape";
  const char* typedReal = "3.25";
  bool stillUpAfterOK = false;
  CWnd* pFocusAfterOK = NULL;
  // Taken while the dialog still exists, because the control can't be looked up once DoModal has
  // returned.
  HWND hNumber = NULL;
};

// Runs inside DoModal through CModalScript, with the test's CEditScript as pCtx. It must read the
// controls before it types, since the first half of the test checks what the loading exchange put
// there.
void EditAndConfirm(CWnd* pWnd, void* pCtx) {
  CEditScript* s = (CEditScript*)pCtx;
  s->number = Text(pWnd, IDC_NUMBER);
  s->name = Text(pWnd, IDC_NAME);
  s->real = Text(pWnd, IDC_REAL);
  s->check = (int)pWnd->IsDlgButtonChecked(IDC_CHECK);
  s->radio = pWnd->GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3);
  s->combo = (int)pWnd->SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL);
  s->list = (int)pWnd->SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);

  pWnd->SetDlgItemText(IDC_NUMBER, s->typedNumber);
  pWnd->SetDlgItemText(IDC_NAME, s->typedName);
  pWnd->SetDlgItemText(IDC_REAL, s->typedReal);
  pWnd->CheckDlgButton(IDC_CHECK, 0);
  pWnd->CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
  pWnd->SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
  pWnd->SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
  // SendMessage returns only after the OK command has been handled, so the exchange, its checks
  // and any message box are finished before the next line asks whether the dialog goes on.
  pWnd->SendMessage(WM_COMMAND, IDOK);
  s->stillUpAfterOK = ((CDialog*)pWnd)->ContinueModal() != FALSE;
  s->hNumber = ::GetDlgItem(pWnd->m_hWnd, IDC_NUMBER);
  s->pFocusAfterOK = CWnd::GetFocus();
  // After a rejected OK nothing else would end the modal loop and DoModal would not return. This
  // is where the IDCANCEL expected for invalid input comes from.
  if (s->stillUpAfterOK) ((CDialog*)pWnd)->EndDialog(IDCANCEL);
}

}  // namespace

TEST(WinDialog, DataExchangeLoadsControlsAndSavesThemBack) {
  TestApp();
  CNumbersDlg dlg;
  CEditScript script;
  CMsgBoxRecorder boxes;
  {
    // The hook is confined to this block, so it is gone before the results are checked.
    CModalScript hook(EditAndConfirm, &script);
    EXPECT_EQ(IDOK, dlg.DoModal());
  }
  // Members to controls
  EXPECT_EQ("42", script.number);
  EXPECT_EQ("Label", script.name);
  EXPECT_EQ("2.5", script.real);
  EXPECT_EQ(1, script.check);
  EXPECT_EQ(IDC_RADIO2, script.radio);
  EXPECT_EQ(2, script.combo);
  EXPECT_EQ(1, script.list);
  // Controls to members
  EXPECT_EQ(7, dlg.m_nNumber);
  EXPECT_EQ("Tape", dlg.m_strName);
  EXPECT_DOUBLE_EQ(3.25, dlg.m_dReal);
  EXPECT_EQ(0, dlg.m_bCheck);
  EXPECT_EQ(2, dlg.m_nRadio);
  EXPECT_EQ(0, dlg.m_nCombo);
  EXPECT_EQ("Alpha", dlg.m_strList);
  EXPECT_TRUE(boxes.m_texts.empty());
  // The dialog is gone and its control wrapper detached.
  EXPECT_EQ((HWND)NULL, dlg.m_hWnd);
  // m_combo is a member of dlg and outlives the window it was attached to, so it must have let go
  // of the handle by now.
  EXPECT_EQ((HWND)NULL, dlg.m_combo.m_hWnd);
}

// Both ends of each range are tried: 1, 100 and ten characters pass, while 0, 250 and eleven
// characters fail. "12x" and the empty string already fail in DDX_Text, which can't make an
// integer of them, so they get the message without a range.
TEST(WinDialog, InvalidInputKeepsTheDialogUpWithTheStandardMessage) {
  TestApp();
  struct Case {
    const char* number;
    const char* name;
    const char* real;
    const char* message;  // NULL: accepted
  } cases[] = {
      {"250", "Tape", "3", "Please enter an integer between 1 and 100."},
      {"0", "Tape", "3", "Please enter an integer between 1 and 100."},
      {"12x", "Tape", "3", "Please enter an integer."},
      {"", "Tape", "3", "Please enter an integer."},
      {"1", "Tape", "3", NULL},
      {"100", "Tape", "3", NULL},
      {"5", "ABCDEFGHIJK", "3", "Please enter no more than 10 characters."},
      {"5", "ABCDEFGHIJ", "3", NULL},
      {"5", "Tape", "9.75", "Please enter a number between 0.5 and 9.5."},
      {"5", "Tape", "one", "Please enter a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "/" + c.name + "/" + c.real);
    // A new dialog and script for each case bring back the defaults, as an accepted case
    // overwrites the members with what was typed.
    CNumbersDlg dlg;
    CEditScript script;
    script.typedNumber = c.number;
    script.typedName = c.name;
    script.typedReal = c.real;
    CMsgBoxRecorder boxes;
    INT_PTR nResult;
    {
      CModalScript hook(EditAndConfirm, &script);
      nResult = dlg.DoModal();
    }
    if (c.message == NULL) {
      EXPECT_EQ(IDOK, nResult);
      EXPECT_TRUE(boxes.m_texts.empty());
      EXPECT_FALSE(script.stillUpAfterOK);
    } else {
      EXPECT_EQ(IDCANCEL, nResult);
      // One box only: the first failure ends the exchange, so no later check adds its own message.
      // The assertion also guards the index on the next line.
      ASSERT_EQ(1u, boxes.m_texts.size());
      EXPECT_EQ(c.message, boxes.m_texts[0]);
      EXPECT_TRUE(script.stillUpAfterOK);
    }
  }
}

TEST(WinDialog, FailedValidationPutsTheFocusOnTheControl) {
  TestApp();
  CNumbersDlg dlg;
  CEditScript script;
  // Only the number is out of range (500 against a maximum of 100). The name and real number keep
  // their valid script values, so the focus can only be sent to IDC_NUMBER.
  script.typedNumber = "500";
  CMsgBoxRecorder boxes;
  CModalScript hook(EditAndConfirm, &script);
  dlg.DoModal();
  ASSERT_NE(script.pFocusAfterOK, (CWnd*)NULL);
  EXPECT_EQ(script.hNumber, script.pFocusAfterOK->m_hWnd);
}

TEST(WinDialog, MissingTemplateFailsWithoutAWindow) {
  TestApp();
  CDialog dlg(4999);
  // DoModal answers -1 when the dialog can't be created, which differs from both IDOK and
  // IDCANCEL.
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_EQ((HWND)NULL, dlg.m_hWnd);
}

TEST(WinDialog, ModelessDialogRoutesItsControlsThroughTheObject) {
  TestApp();
  CNumbersDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_NUMBERS, NULL));
  EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(dlg.m_hWnd));
  // Create has already run OnInitDialog when it returns, so the default 42 is in the control
  // without a message loop.
  EXPECT_EQ("42", Text(&dlg, IDC_NUMBER));
  dlg.SetDlgItemText(IDC_NUMBER, "64");
  // Saves every field without closing the dialog. All of them must pass their checks for TRUE, and
  // 64 lies within 1 to 100.
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(64, dlg.m_nNumber);
  // A modeless dialog has no modal loop to end, so it is taken down with DestroyWindow. The object
  // itself lives on the stack and stays readable afterwards.
  dlg.DestroyWindow();
  EXPECT_EQ((HWND)NULL, dlg.m_hWnd);
}

// ---------------------------------------------------------------------------
// Property sheets

namespace {

// Counts the notifications and passes them on to the base class, whose answers still decide
// whether the page may be shown or applied.
class CTextPage : public CPropertyPage {
 public:
  explicit CTextPage(UINT nID) : CPropertyPage(nID) {}
  CString m_strText;
  int m_nSetActive = 0;
  int m_nApply = 0;
  BOOL OnSetActive() override {
    m_nSetActive++;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnApply() override {
    m_nApply++;
    return CPropertyPage::OnApply();
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_PAGE_EDIT, m_strText); }
};

struct CSheetScript {
  // The two page pointers have no default and must be set before the hook runs, since DriveSheet
  // uses them unchecked.
  CTextPage* pPage2;
  CTextPage* pPage3;
  int indexAtStart = -1, indexAfterSwitch = -1;
  bool page2Active = false;
  int pagesAfterAdd = 0, tabsAfterAdd = 0, pagesAfterRemove = 0;
  CString page2Loaded;
  int applyBeforeOK = 0;
};

void DriveSheet(CWnd* pWnd, void* pCtx) {
  CSheetScript* s = (CSheetScript*)pCtx;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  s->indexAtStart = pSheet->GetActiveIndex();
  // Page 2 has to be activated before its text is read, because a property page gets its window
  // when it is first shown.
  pSheet->SetActivePage(1);
  s->indexAfterSwitch = pSheet->GetActiveIndex();
  s->page2Active = pSheet->GetActivePage() == s->pPage2;
  s->page2Loaded = Text(s->pPage2, IDC_PAGE_EDIT);
  s->pPage2->SetDlgItemText(IDC_PAGE_EDIT, "changed");
  // Marks the page as changed, which is what enables the sheet's Apply button.
  s->pPage2->SetModified();

  pSheet->AddPage(s->pPage3);
  s->pagesAfterAdd = pSheet->GetPageCount();
  s->tabsAfterAdd = (int)pSheet->GetTabControl()->SendMessage(TCM_GETITEMCOUNT);
  // The extra page is taken out again while the sheet is up, so the count goes 2, 3, 2 and Apply
  // and OK deal with the first two pages only.
  pSheet->RemovePage(s->pPage3);
  s->pagesAfterRemove = pSheet->GetPageCount();

  pSheet->PressButton(PSBTN_APPLYNOW);
  // Read between Apply and OK. OK applies the pages as well, so a count taken after DoModal
  // couldn't show that Apply alone had reached the page.
  s->applyBeforeOK = s->pPage2->m_nApply;
  pSheet->PressButton(PSBTN_OK);
}

}  // namespace

TEST(WinPropertySheet, SwitchesPagesAddsAndRemovesPagesAndApplies) {
  TestApp();
  // The sheet works with pointers to these objects, so they are declared before it and outlive it.
  // page3 uses the template of page1 a second time, with its own object.
  CTextPage page1(IDD_PAGE1), page2(IDD_PAGE2), page3(IDD_PAGE1);
  page2.m_strText = "initial";
  CPropertySheet sheet("Settings");
  sheet.AddPage(&page1);
  sheet.AddPage(&page2);
  CSheetScript script;
  script.pPage2 = &page2;
  script.pPage3 = &page3;
  INT_PTR nResult;
  {
    CModalScript hook(DriveSheet, &script);
    nResult = sheet.DoModal();
  }
  EXPECT_EQ(IDOK, nResult);
  EXPECT_EQ(0, script.indexAtStart);
  EXPECT_EQ(1, script.indexAfterSwitch);
  EXPECT_TRUE(script.page2Active);
  EXPECT_EQ("initial", script.page2Loaded);
  EXPECT_EQ(3, script.pagesAfterAdd);
  EXPECT_EQ(3, script.tabsAfterAdd);
  EXPECT_EQ(2, script.pagesAfterRemove);
  EXPECT_GE(script.applyBeforeOK, 1);
  EXPECT_EQ("changed", page2.m_strText);
  EXPECT_GE(page2.m_nSetActive, 1);
  EXPECT_EQ((HWND)NULL, sheet.m_hWnd);
}

TEST(WinPropertySheet, CancelLeavesThePagesData) {
  TestApp();
  CTextPage page1(IDD_PAGE1);
  page1.m_strText = "kept";
  CPropertySheet sheet("Settings");
  sheet.AddPage(&page1);
  // The hook takes a plain function pointer, which a static member of a local struct provides. The
  // page travels as the context.
  struct Ctx {
    static void Run(CWnd* pWnd, void* p) {
      CTextPage* pg = (CTextPage*)p;
      pg->SetDlgItemText(IDC_PAGE_EDIT, "typed");
      ((CPropertySheet*)pWnd)->PressButton(PSBTN_CANCEL);
    }
  };
  CModalScript hook(Ctx::Run, &page1);
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  // The typed text stayed in the control: Cancel runs no saving exchange and no OnApply, so the
  // member keeps its value.
  EXPECT_EQ("kept", page1.m_strText);
  EXPECT_EQ(0, page1.m_nApply);
}

// ---------------------------------------------------------------------------
// Common file dialog

namespace {

struct CFileScript {
  bool bSawDialog = false;
  bool bAttached = false;
};

void CancelFileDialog(CWnd* pWnd, void* pCtx) {
  CFileScript* s = (CFileScript*)pCtx;
  CFileDialog* pDlg = DYNAMIC_DOWNCAST(CFileDialog, pWnd);
  // A window of another class is left alone, and both flags then stay false.
  if (pDlg == NULL) return;
  s->bSawDialog = true;
  s->bAttached = ::IsWindow(pDlg->m_hWnd) != FALSE;
  // Posted rather than sent, so the cancel is handled by the dialog's own message loop after this
  // hook has returned.
  pDlg->PostMessage(WM_COMMAND, IDCANCEL);
}

}  // namespace

TEST(WinFileDialog, ModalHookReachesTheSystemDialog) {
  TestApp();
  CFileDialog dlg(FALSE, "lbl", NULL, OFN_HIDEREADONLY, "Labels (*.lbl)|*.lbl|All Files (*.*)|*.*||");
  EXPECT_STREQ("Labels (*.lbl)", dlg.m_ofn.lpstrFilter);
  // Each bar in the filter becomes a terminating zero. "Labels (*.lbl)" has 14 characters, so its
  // pattern begins at offset 15.
  EXPECT_STREQ("*.lbl", dlg.m_ofn.lpstrFilter + strlen("Labels (*.lbl)") + 1);
  CFileScript script;
  INT_PTR nResult;
  {
    CModalScript hook(CancelFileDialog, &script);
    nResult = dlg.DoModal();
  }
  EXPECT_TRUE(script.bSawDialog);
  EXPECT_TRUE(script.bAttached);
  EXPECT_EQ(IDCANCEL, nResult);
  EXPECT_EQ((HWND)NULL, dlg.m_hWnd);
}
