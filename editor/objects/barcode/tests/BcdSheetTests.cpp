// The barcode property sheet run headless: the settings page that protocol
// 269 removes and protocol 0 brings back, the question before a protocol
// change clears the data, the extension entries of the protocol list, the
// setup page's mappings, defaults, spin steps and length check, the data
// page's markers, typing rule and validation, and the object's side of the
// exchange.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdSheet.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/objects/barcode/tests/BcdTestSupport.h"
#include "platform/framework/include/framework.h"

namespace {

BOOL AlwaysAvailable() { return TRUE; }

// ---- A fake engine: protocols 0..12 with fixed limits ----

int WINAPI EngVersion() { return 220; }
// Accepts 13 protocols, 0 to 12. The fake extension's base of 20 is refused here while its other
// base, 4, passes; the list test builds on that difference.
int WINAPI EngCheckProtocol(int p) { return p >= 0 && p <= 12 ? 1 : 0; }
// One table serves both EngLimit and EngLength, so the limits reported and the length check agree.
// A new case here changes defaults, spin ends and validation results at once: protocol 2 allows 11
// to 12, and a protocol without a case 1 to 40.
void EngLimits(int p, int* pMin, int* pMax) {
  switch (p) {
    case 2:
      *pMin = 11, *pMax = 12;
      break;
    case 9:
      *pMin = 5, *pMax = 11;
      break;
    case 10:
      *pMin = 3, *pMax = 15;
      break;
    default:
      *pMin = 1, *pMax = 40;
  }
}
int WINAPI EngLimit(int p, int* pMin, int* pMax) {
  EngLimits(p, pMin, pMax);
  return 1;
}
// Tests the range and nothing else. For protocol 10 a length of 4 passes, since it lies in 3..15,
// although the setup page steps that length by 2.
int WINAPI EngLength(int p, int n) {
  int nMin, nMax;
  EngLimits(p, &nMin, &nMax);
  return n >= nMin && n <= nMax;
}
// Protocol 1 takes digits only; the markers pass.
int WINAPI EngData(int p, const char* pszIn, char* pszOut, int, int) {
  // Refused characters are dropped and the rest still copied, so the caller gets a filtered text
  // as well as the verdict: for protocol 1, "12x3" gives "123" and 0. The output is never longer
  // than the input, so a buffer of the input's length plus the final zero is enough.
  int n = 0, nRefused = 0;
  for (const char* s = pszIn; *s != 0; s++) {
    if (p == 1 && !(*s >= '0' && *s <= '9') && *s != '\xD5' && *s != '\xD6')
      nRefused++;
    else
      pszOut[n++] = *s;
  }
  pszOut[n] = 0;
  return nRefused == 0;
}
// Fills eleven states, so the caller's array must hold at least that many. Index 8 is hidden for
// each protocol, index 7 is shown for protocol 6 alone, and the rest are shown.
int WINAPI EngParam(int p, int* pStates) {
  for (int i = 0; i < 11; i++) pStates[i] = BCD_SHOW;
  pStates[7] = p == 6 ? BCD_SHOW : BCD_HIDE;
  pStates[8] = BCD_HIDE;
  return 1;
}
// Reports 0 and leaves the request untouched, so tests on the default engine get no symbol size
// from it. ShrinkingBarcodeRepaintsItsOldArea needs one and attaches EngBarcodeByLength instead.
int WINAPI EngBarcode(BcdRequest*) { return 0; }
// An engine whose symbols are eleven units a character wide.
int WINAPI EngBarcodeByLength(BcdRequest* pRequest) {
  // Ten characters give 11 * 10 + 35 = 145 units and two give 57, so shorter data makes a narrower
  // symbol. The cast to WORD holds up to 5954 characters.
  pRequest->width = (WORD)(11 * strlen(pRequest->data) + 35);
  return 1;
}

// ---- A fake extension library with two entries ----

int g_extCurrent = 0;
CPropertyPage* WINAPI ExtPage() { return nullptr; }
// The name, like the base protocol below, belongs to the entry chosen last through ExtSetCurrent.
// A caller must select the entry before it asks, or it reads the values of the previous one.
LPCSTR WINAPI ExtName() { return g_extCurrent == 0 ? "Ext Zero" : "Ext One"; }
int WINAPI ExtBase() { return g_extCurrent == 0 ? 20 : 4; }  // 20 is no protocol of the engine
void WINAPI ExtDefaults(BcdRequest*) {}
void WINAPI ExtSetCurrent(int n) { g_extCurrent = n; }
void WINAPI ExtSetInt(int) {}
int WINAPI ExtGetCurrent() { return g_extCurrent; }
int WINAPI ExtCount() { return 2; }
int WINAPI ExtGetInt() { return 1; }
void WINAPI ExtSetText(LPCSTR) {}
LPCSTR WINAPI ExtText() { return ""; }
void WINAPI ExtRanges(int*) {}
void WINAPI ExtVoid() {}
void WINAPI ExtSerialize(CArchive*) {}
int WINAPI ExtSize() { return 0; }

BCDEXT_ENTRIES FakeExt() {
  // The initialiser is positional, so its order must follow the fields of BCDEXT_ENTRIES. Many
  // slots share a signature, and two of them swapped would still compile. One stub fills several
  // slots where the tests don't look at the call.
  BCDEXT_ENTRIES e = {ExtPage,    ExtName,   ExtBase,   ExtDefaults, ExtSetCurrent, ExtGetCurrent, ExtCount,
                      ExtSetText, ExtText,   ExtRanges, ExtRanges,   ExtSetInt,     ExtGetInt,     ExtSetInt,
                      ExtSetInt,  ExtSetInt, ExtGetInt, ExtGetInt,   ExtVoid,       ExtVoid,       ExtSerialize,
                      ExtVoid,    nullptr,   ExtName,   ExtName,     ExtName,       nullptr,       ExtSize};
  return e;
}

// The extension's input page and what the sheet passed to the engine.
CPropertyPage* g_pExtPage = nullptr;
// The value -1 means that no call came in. The tests expect 0 or 1 for the automatic flag and 12
// or 7 for the limit, so it can't be mistaken for a value that was passed.
int g_extOk = 0, g_extLengthAuto = -1, g_extLimit = -1;
CPropertyPage* WINAPI ExtInputPage() { return g_pExtPage; }
void WINAPI ExtSetLimit(int n) { g_extLimit = n; }
void WINAPI ExtSetLengthAuto(int n) { g_extLengthAuto = n; }
int WINAPI ExtEnableOk() { return g_extOk; }
// Starts from FakeExt and replaces four entries by field name, which leaves the positional list
// alone. The entries are plain functions without a context argument, so what they answer and
// record goes through the globals above; a test sets g_pExtPage before it opens the sheet.
BCDEXT_ENTRIES RecordingExt() {
  BCDEXT_ENTRIES e = FakeExt();
  e.pfnGetInputPage = ExtInputPage;
  e.pfnSetBcdLimitText = ExtSetLimit;
  e.pfnSetBcdLengthAuto = ExtSetLengthAuto;
  e.pfnEnableOKButton = ExtEnableOk;
  return e;
}

// A control's rectangle in its parent's client coordinates.
CRect ChildRect(CWnd* pParent, HWND hWnd) {
  CRect rc;
  ::GetWindowRect(hWnd, &rc);
  // Converts both corners from screen to client coordinates. Without it the result would depend on
  // where the sheet stands on the screen and could not be compared with rectangles from
  // MapDialogRect.
  pParent->ScreenToClient(&rc);
  return rc;
}

std::vector<UINT> g_messages;
int g_answer = IDOK;
// Answers each message with g_answer, read at the time of the call, so a script can change the
// answer between two questions while the sheet is up. SetUp empties the list, which lets a test
// compare all of g_messages with the one id it expects.
int RecordMessage(LPCTSTR, UINT, UINT nID, void*) {
  g_messages.push_back(nID);
  return g_answer;
}

// The context is the address of the script held by Edit, and both casts are unchecked: the hook
// must be set with such a pointer, and the modal window must be a CBcdSheet.
void RunScript(CWnd* pWnd, void* pCtx) { (*(std::function<void(CBcdSheet*)>*)pCtx)((CBcdSheet*)pWnd); }

// Searches by item data and not by position, since the place of an entry depends on which others
// are listed. The data is a protocol number, or BCD_EXT_ITEM_BASE plus the entry number for an
// extension. An absent item gives -1.
int ListItemOf(CWnd* pPage, int nData) {
  HWND hList = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_PROTOCOL_LIST);
  const int n = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; i++)
    if ((int)::SendMessage(hList, LB_GETITEMDATA, i, 0) == nData) return i;
  return -1;
}
void SelectProtocol(CWnd* pPage, int nData) {
  HWND hList = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_PROTOCOL_LIST);
  ::SendMessage(hList, LB_SETCURSEL, ListItemOf(pPage, nData), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand;
  // otherwise the list would show the new line without the page acting on it. For an item not
  // listed, the index -1 clears the selection.
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_PROTOCOL_LIST, LBN_SELCHANGE), (LPARAM)hList);
}
// Reads the selection from the list box itself and not from a member of the page, so it shows what
// the user would see. Without a selection it returns -1.
int SelectedData(CWnd* pPage) {
  HWND hList = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_PROTOCOL_LIST);
  const int n = (int)::SendMessage(hList, LB_GETCURSEL, 0, 0);
  return n < 0 ? -1 : (int)::SendMessage(hList, LB_GETITEMDATA, n, 0);
}

}  // namespace

// Gives each test a panel of its own with the fake engine, an availability check that says yes and
// recorded message boxes. Most tests set up an object, pass Edit a script that works on the open
// sheet, and look at the object afterwards; some work on pages without a window. What SetUp
// replaces for the process, TearDown puts back.
class BcdSheetTest : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    // The panels that were registered have just moved to m_saved, so this one stands alone on the
    // list. After AddToPanelList the member is only a borrowed pointer: TearDown clears the list
    // and has no delete for it.
    m_pPanel = new CBcdPanel;
    BCD_ENGINE_ENTRIES e = {EngVersion, EngCheckProtocol, EngLimit, EngLength, EngData, EngParam, EngBarcode};
    m_pPanel->AttachEngine(e);
    // Set after AttachEngine, so that these values hold whatever the call puts there. The list
    // test counts on them when it expects five protocols beyond the engine's thirteen.
    m_pPanel->m_qrAvailable = m_pPanel->m_pdf417Available = m_pPanel->m_postcodeAvailable = 1;
    m_pPanel->m_dbcsOther = 0;
    m_pPanel->m_settings.m_nProtocol = 0;
    AddToPanelList(m_pPanel);
    SetBarcodeAvailableCheck(AlwaysAvailable);
    g_messages.clear();
    g_answer = IDOK;
    m_pOldHook = AfxSetMessageBoxHook(RecordMessage, NULL, &m_pOldCtx);
    DiscardQuitMessages();
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    SetBarcodeAvailableCheck(NULL);
    // Must run before the saved panels return, or they would be on the list it deletes. Taking
    // from the head and adding to the tail, both here and in SetUp, keeps their order.
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
    EdProfileTest::TearDown();
  }
  // Edits the object's properties with the script while the sheet is up;
  // the script ends the sheet itself.
  static BOOL Edit(CBcdObj& obj, std::function<void(CBcdSheet*)> script) {
    // The hook keeps the address of the by-value parameter. That holds because EditProperties runs
    // the whole modal sheet before this function returns. A script that doesn't press OK or Cancel
    // would leave the sheet running.
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
    const BOOL b = obj.EditProperties();
    AfxSetModalDialogHook(pPrev, NULL);
    return b;
  }
  CObList m_saved;
  CBcdPanel* m_pPanel = nullptr;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

// ---- Setup page values ----

TEST_F(BcdSheetTest, SetupPageMappingsDefaultsAndSteps) {
  CBcdSetupDlg page;
  CBcdSettings s;
  // Width 0 below 226 dots per inch shows the third option and saves as 1.
  s.m_nWidth = 0;
  // Ratio 7 and alignment 9 match no option. LoadFrom corrects the settings as well as the page,
  // which is why it takes them by a changeable reference: the ratio becomes 0 and is shown at
  // index 2, the alignment becomes 1 and is shown at index 0.
  s.m_nRatio = 7;
  s.m_nAlign = 9;
  page.LoadFrom(s, FALSE);
  EXPECT_EQ(2, page.m_nWidthIndex);
  EXPECT_EQ(2, page.m_nRatioIndex);
  EXPECT_EQ(0, s.m_nRatio);
  EXPECT_EQ(0, page.m_nAlignIndex);
  EXPECT_EQ(1, s.m_nAlign);
  page.m_nWidthIndex = 3;
  page.SaveTo(s, FALSE);
  EXPECT_EQ(1, s.m_nWidth);
  // Index 3 is width 0, which is kept only when the second argument is TRUE; the same index saved
  // with FALSE gave 1 above.
  page.SaveTo(s, TRUE);
  EXPECT_EQ(0, s.m_nWidth);
  // The options run against the stored values, index = 2 - ratio, so 2 is shown first and 0 last.
  // Each round loads and saves to prove that both directions agree.
  const struct { int nRatio, nIndex; } ratios[] = {{1, 1}, {2, 0}, {0, 2}};
  for (const auto& r : ratios) {
    s.m_nRatio = r.nRatio;
    page.LoadFrom(s, TRUE);
    EXPECT_EQ(r.nIndex, page.m_nRatioIndex);
    page.SaveTo(s, TRUE);
    EXPECT_EQ(r.nRatio, s.m_nRatio);
  }
  // Per-protocol defaults.
  page.SetDefaults(2);
  EXPECT_EQ(11, page.m_nLength);
  EXPECT_FALSE(page.m_bLengthAuto);
  EXPECT_TRUE(page.m_bCheckDigit);
  page.SetDefaults(BCD_PROTOCOL_CUSTOMER);
  // Stays at 99 although the fake engine's general maximum is 40, so the cut that takes protocol 1
  // from 48 to 40 doesn't apply to the customer barcode.
  EXPECT_EQ(99, page.m_nLength);
  EXPECT_FALSE(page.m_bChar);
  EXPECT_TRUE(page.m_bLengthAuto);
  page.SetDefaults(1);
  EXPECT_EQ(40, page.m_nLength);  // 48 cut to the maximum
  EXPECT_TRUE(page.m_bLengthAuto);
  // Spin steps: 5, 9, 11 for protocol 9; steps of 2 in 3..15 for 10.
  page.SetDefaults(9);
  const struct {
    int nProtocol, nFrom, nDelta, nTo;
  } steps[] = {{9, 9, 1, 11},   {9, 11, 1, 11}, {9, 9, -1, 5},  {9, 11, -1, 9}, {9, 5, -1, 5},
               {10, 15, 1, 15}, {10, 3, -1, 3}, {10, 9, 1, 11}, {1, 7, 1, 8},   {1, 40, 1, 40}};
  // SetDefaults comes before each step, as the step depends on the protocol and its limits. A step
  // past the end stays there: 15 + 2 would be 17 for protocol 10, so 15 remains. For protocol 9
  // the engine supplies just the ends 5 and 11; the 9 between them is the page's own.
  for (const auto& st : steps) {
    page.SetDefaults(st.nProtocol);
    EXPECT_EQ(st.nTo, page.StepLength(st.nFrom, st.nDelta)) << st.nProtocol << ": " << st.nFrom;
  }
  // The readability note.
  page.SetDefaults(4);
  page.m_nWidthIndex = 3;
  EXPECT_TRUE(page.NeedsReadabilityNote());
  page.m_nWidthIndex = 2;
  EXPECT_FALSE(page.NeedsReadabilityNote());
  page.SetDefaults(0);
  // Changes just the ratio after the defaults, so here the note comes from the ratio, while for
  // protocol 4 it came from the width.
  page.m_nRatioIndex = 0;
  EXPECT_TRUE(page.NeedsReadabilityNote());
  page.SetDefaults(7);
  EXPECT_FALSE(page.NeedsReadabilityNote());
}

// ---- The sheet ----

TEST_F(BcdSheetTest, CustomerBarcodeRemovesTheSettingsPageAndProtocolZeroBringsItBack) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 0;
  obj.m_data = "AB12";
  // EXPECT_FALSE on Edit would also pass if the sheet had never opened, and then no expectation in
  // the script would have run. The flag proves that it did.
  bool bRan = false;
  EXPECT_FALSE(Edit(obj, [&](CBcdSheet* pSheet) {
    bRan = true;
    EXPECT_EQ(3, pSheet->GetPageCount());
    EXPECT_EQ(pSheet->m_pSetupPage, pSheet->GetPage(2));
    pSheet->SetActivePage(1);
    // The settings page goes as soon as the selection changes. The question about the data waits
    // until the protocol page is left, as the Micro QR test shows.
    SelectProtocol(pSheet->m_pProtocolPage, BCD_PROTOCOL_CUSTOMER);
    EXPECT_EQ(2, pSheet->GetPageCount());
    // This count has to follow GetPageCount through each removal and return. The two are equal
    // here because the object has no document; with one, a position page is added as a fourth.
    EXPECT_EQ(2, pSheet->m_nBarcodePageCount);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pSheet->m_hWnd, IDOK)));  // another protocol selected
    SelectProtocol(pSheet->m_pProtocolPage, 0);
    EXPECT_EQ(3, pSheet->GetPageCount());
    EXPECT_EQ(pSheet->m_pSetupPage, pSheet->GetPage(2));
    EXPECT_EQ(1, pSheet->GetActiveIndex());
    // From the customer barcode to a two-dimensional kind: one settings
    // page comes back, whichever it is.
    for (int nProtocol : {BCD_PROTOCOL_PDF417, BCD_PROTOCOL_QR, BCD_PROTOCOL_MICROQR, BCD_PROTOCOL_DATAMATRIX}) {
      SCOPED_TRACE(::testing::Message() << "protocol " << nProtocol);
      // Each round passes through the customer barcode so that a page is really removed and added
      // again. Going from one kind straight to the next would test an exchange of pages instead.
      SelectProtocol(pSheet->m_pProtocolPage, BCD_PROTOCOL_CUSTOMER);
      EXPECT_EQ(2, pSheet->GetPageCount());
      SelectProtocol(pSheet->m_pProtocolPage, nProtocol);
      EXPECT_EQ(3, pSheet->GetPageCount());
      EXPECT_EQ(3, pSheet->m_nBarcodePageCount);
      // The tabs too: the page is added once.
      EXPECT_EQ(3, TabCtrl_GetItemCount((HWND)::SendMessage(pSheet->m_hWnd, PSM_GETTABCONTROL, 0, 0)));
      EXPECT_EQ(1, pSheet->GetActiveIndex());
    }
    pSheet->PressButton(PSBTN_CANCEL);
  }));
  EXPECT_TRUE(bRan);
  EXPECT_STREQ("AB12", obj.m_data);
}

TEST_F(BcdSheetTest, MicroQrWithDataAsksAndCancelRestoresQr) {
  RECT rc = {0, 0, 600, 600};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = BCD_PROTOCOL_QR;
  obj.m_qr.m_nModel = 1;
  obj.m_data = "HELLO";
  g_answer = IDCANCEL;
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(1);
    CWnd* pPage = pSheet->m_pProtocolPage;
    EXPECT_EQ(BCD_PROTOCOL_QR, SelectedData(pPage));
    SelectProtocol(pPage, BCD_PROTOCOL_MICROQR);
    // Leaving the protocol page is what raises the question. On Cancel three things go back
    // together: the sheet stays on page 1, the list selects QR again, and the QR page keeps model
    // 1 without the Micro QR flag.
    pSheet->SetActivePage(0);
    EXPECT_EQ(std::vector<UINT>{IDS_BCD_ASK_PROTOCOL_CHANGE}, g_messages);
    EXPECT_EQ(1, pSheet->GetActiveIndex());
    EXPECT_EQ(BCD_PROTOCOL_QR, SelectedData(pPage));
    EXPECT_EQ(1, pSheet->m_pQrPage->m_nModel);
    EXPECT_FALSE(pSheet->m_pQrPage->m_bMicroQr);
    // OK this time: the data goes.
    g_answer = IDOK;
    // The same change again, now with OK as the answer. This time the page can be left, the model
    // becomes 2 and the text on the data page is empty.
    SelectProtocol(pPage, BCD_PROTOCOL_MICROQR);
    pSheet->SetActivePage(0);
    EXPECT_EQ(0, pSheet->GetActiveIndex());
    EXPECT_EQ(2, pSheet->m_pQrPage->m_nModel);
    EXPECT_EQ("", std::string(pSheet->m_pInputPage->GetCurrentText()));
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

TEST_F(BcdSheetTest, UnavailableExtensionEntryIsLeftOut) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 4;
  // The entries are handed over directly and no library is loaded; the 1 merely fills the module
  // handle. Unload at the end takes the binding back before the object goes.
  obj.m_ext.BindEntries(FakeExt(), (HMODULE)1);
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(1);
    CWnd* pPage = pSheet->m_pProtocolPage;
    HWND hList = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_PROTOCOL_LIST);
    const int nCount = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    // 13 linear protocols and the five others, then the second entry only.
    ASSERT_EQ(19, nCount);
    // The item data carries the extension's own entry number, 1, and not the place among the
    // entries shown. Entry 0 has base 20, which EngCheckProtocol refuses, so the second entry
    // stands alone after the 18 others, at index 18.
    EXPECT_EQ(BCD_EXT_ITEM_BASE + 1, (int)::SendMessage(hList, LB_GETITEMDATA, 18, 0));
    EXPECT_EQ(-1, ListItemOf(pPage, BCD_EXT_ITEM_BASE));
    pSheet->PressButton(PSBTN_CANCEL);
  });
  obj.m_ext.Unload();
}

TEST_F(BcdSheetTest, SetupPageSpinsAndRefusesABadLength) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 9;
  obj.m_settings.m_nLength = 9;
  obj.m_settings.m_nLengthAuto = 0;
  obj.m_data = "123456789";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(2);
    CBcdSetupDlg* pPage = pSheet->m_pSetupPage;
    // Sends the notification an up-down control would send for one click and returns the number
    // then in the edit. The page handles the message before SendMessage returns, so the result is
    // already the new length. Text that is no number reads as 0.
    const auto spin = [&](int nDelta) {
      NMUPDOWN nm = {};
      nm.hdr.hwndFrom = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_SU_LENGTH_SPIN);
      nm.hdr.idFrom = IDC_BCD_SU_LENGTH_SPIN;
      nm.hdr.code = UDN_DELTAPOS;
      nm.iDelta = nDelta;
      pPage->SendMessage(WM_NOTIFY, IDC_BCD_SU_LENGTH_SPIN, (LPARAM)&nm);
      return (int)pPage->GetDlgItemInt(IDC_BCD_SU_LENGTH, NULL, FALSE);
    };
    // Show states: parenthesis removal hidden by the engine, the length
    // edit enabled while the length is not automatic.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pPage->m_hWnd, IDC_BCD_SU_REMOVE_PAREN)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(pPage->m_hWnd, IDC_BCD_SU_LENGTH_AUTO)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_BCD_SU_LENGTH)));
    // From the stored length 9 the clicks go 11, 11, 9, 5: the upper end holds, and the way down
    // passes through 9.
    EXPECT_EQ(11, spin(1));
    EXPECT_EQ(11, spin(1));
    EXPECT_EQ(9, spin(-1));
    EXPECT_EQ(5, spin(-1));
    // A letter: message 9522, the maximum, and the page stays.
    pPage->SetDlgItemText(IDC_BCD_SU_LENGTH, "1x");
    // The check runs when the page is left, not while the text changes. The last spin left 5, so
    // the 11 found afterwards was written by the refusal and is not a leftover.
    pSheet->SetActivePage(0);
    EXPECT_EQ(std::vector<UINT>{IDS_BCD_LENGTH_INVALID}, g_messages);
    EXPECT_EQ(2, pSheet->GetActiveIndex());
    EXPECT_EQ(11u, pPage->GetDlgItemInt(IDC_BCD_SU_LENGTH, NULL, FALSE));
    pPage->CheckDlgButton(IDC_BCD_SU_LENGTH_AUTO, BST_CHECKED);
    // CheckDlgButton changes the box without a notification, so the click is sent by hand; the
    // length edit is disabled in answer to it.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_SU_LENGTH_AUTO, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_BCD_SU_LENGTH)));
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

// ---- The data page ----

TEST_F(BcdSheetTest, MarkersRangesAndTheObjectsData) {
  CBcdInputDlg page;
  page.SetMarkers(BCD_PROTOCOL_QR);
  EXPECT_STREQ("[>", page.m_markers.strOpen);
  int nRanges = -1, nRemoved = 0;
  // A lone opening marker, an empty range and a closing marker alone go.
  EXPECT_STREQ("A12", page.RepairMarkers("A[>12", &nRanges, 5, &nRemoved));
  // The count is in bytes and not in markers: the one lone "[>" gives 2.
  EXPECT_EQ(0, nRanges);
  EXPECT_EQ(2, nRemoved);
  // "[>1<]" stays as the one range, the empty "[><]" goes and so does the final "<]". The caller
  // may pass NULL when it has no use for the removed count.
  EXPECT_STREQ("A[>1<]2B", page.RepairMarkers("A[>1<]2[><]B<]", &nRanges, 0, NULL));
  EXPECT_EQ(1, nRanges);
  EXPECT_STREQ("A1", page.RemoveMarkers("[>A<]1"));
  // Index 2 is the second byte of the marker that starts at index 1, and only the start counts. A
  // negative index gives FALSE, so callers can ask about the place before the caret without a
  // check of their own.
  EXPECT_FALSE(page.IsMarkerAt("A[>", 2, TRUE));
  EXPECT_FALSE(page.IsMarkerAt("A[>", -1, TRUE));
  // Linear protocols mark with bytes 0xD5 and 0xD6.
  EXPECT_STREQ("\xD5", GetBcdMarkers(4, FALSE).strOpen);
  EXPECT_STREQ(">", GetBcdMarkers(BCD_PROTOCOL_QR, TRUE).strOpen);

  // "AB" + numbered "123" + "C": the data and one range (2, 5), both ways.
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 4;
  CBcdInputDlg input;
  input.m_nProtocol = 4;
  input.SetMarkers(4);
  // The literal is split because a hex escape takes in all the hex digits after it: "\xD5" joined
  // to "123" would be one escape too large for a char, and the C after "\xD6" is a hex digit too.
  input.m_strData =
      "AB\xD5"
      "123\xD6"
      "C";
  // With 1 the page is read into the object, with 0 the object fills the page. Ranges count
  // positions in the text without markers and exclude the end: in "AB123C" the digits take 2, 3
  // and 4, hence (2, 5). A start of -1 closes the list.
  obj.ExchangeInputPage(&input, 1);
  EXPECT_STREQ("AB123C", obj.m_data);
  ASSERT_EQ(1, obj.m_rangeCount);
  EXPECT_EQ(2, obj.m_ranges[0][0]);
  EXPECT_EQ(5, obj.m_ranges[0][1]);
  EXPECT_EQ(-1, obj.m_ranges[1][0]);
  // Neither protocol nor markers are set on this page, so the exchange must supply them before it
  // can put the range back as marker bytes.
  CBcdInputDlg back;
  obj.ExchangeInputPage(&back, 0);
  EXPECT_STREQ(
      "AB\xD5"
      "123\xD6"
      "C",
      back.m_strData);
  EXPECT_EQ(1, back.m_nRanges);
}

TEST_F(BcdSheetTest, TypingKeepsWhatTheProtocolTakes) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 1;
  obj.m_data = "12";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdDataEdit& edit = pSheet->m_pInputPage->m_edit;
    CString s;
    // The text is set in one go, and the filtered result is read back from the edit itself. For
    // protocol 1 the engine drops the x and the a and lets both marker bytes through, so the range
    // around the 2 survives.
    edit.SetWindowText(
        "1\xD5"
        "2x\xD6"
        "a3");
    edit.GetWindowText(s);
    EXPECT_STREQ(
        "1\xD5"
        "2\xD6"
        "3",
        s);
    EXPECT_EQ(1, pSheet->m_pInputPage->m_nRanges);
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

TEST_F(BcdSheetTest, KeypadCodesAndTexts) {
  // Base 0 (bracket protocols): "[NUL]" for code 0; base 176 with escapes.
  EXPECT_STREQ("[NUL]", CBcdKeypadDlg::InsertionText(0, 0, FALSE));
  // A code such as 5 goes in as its own byte. Code 0 can't, because it would end the string, and
  // so it is spelled out as "[NUL]".
  EXPECT_STREQ("\x05", CBcdKeypadDlg::InsertionText(5, 0, FALSE));
  EXPECT_STREQ("\xB0", CBcdKeypadDlg::InsertionText(176, 176, FALSE));
  const struct {
    int nCode;
    const char* psz;
  } escapes[] = {{176, "\\0"}, {185, "\\9"}, {186, "\\A"}, {207, "\\V"},
                 {208, ""},    {209, "\\a"}, {212, "\\d"}, {127, "\\W"}};
  // The escape follows the distance from the base: 0 to 9 become digits, 10 to 31 the letters A to
  // V, so 186 - 176 = 10 gives "\A" and 207 gives "\V". 208 has no escape, 209 to 212 become a to
  // d, and the delete code 127 becomes "\W".
  for (const auto& e : escapes) EXPECT_STREQ(e.psz, CBcdKeypadDlg::InsertionText(e.nCode, 176, TRUE)) << e.nCode;
  EXPECT_EQ(176 + 31, CBcdKeypadDlg::ButtonCode(IDC_BCD_KEY_FIRST + 31, 176));
  EXPECT_EQ(127, CBcdKeypadDlg::ButtonCode(IDC_BCD_KEY_DEL, 0));
  // The FNC buttons start at 209, so the fourth gives 212. With base 0 they have no code and
  // return -1, which matches the hidden FNC1 button on the QR keypad below.
  EXPECT_EQ(212, CBcdKeypadDlg::ButtonCode(IDC_BCD_KEY_FNC1 + 3, 176));
  EXPECT_EQ(-1, CBcdKeypadDlg::ButtonCode(IDC_BCD_KEY_FNC1, 0));
  // The keypad of a QR Code inserts "[NUL]" at the caret and names it.
  RECT rc = {0, 0, 600, 600};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = BCD_PROTOCOL_QR;
  obj.m_data = "AB";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    ASSERT_NE(nullptr, pPage->m_keypad.m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pPage->m_keypad.m_hWnd, IDC_BCD_KEY_FNC1)));
    pPage->m_edit.SetSel(1, 1);
    // The first button has code 0. The caret was set between A and B, so the five characters of
    // "[NUL]" land there and the page then names that character.
    pPage->m_keypad.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_KEY_FIRST, BN_CLICKED), 0);
    CString s;
    pPage->m_edit.GetWindowText(s);
    EXPECT_STREQ("A[NUL]B", s);
    pPage->GetDlgItemText(IDC_BCD_IN_CHAR, s);
    EXPECT_STREQ("Character: NUL", s);
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

TEST_F(BcdSheetTest, CodabarStartStopCheck) {
  // A missing start or stop character at either end gives 9523, also for empty data and for
  // "A1B2", which ends in a digit. One found between the ends gives 9524. The marker bytes are
  // passed over, so the fifth case is judged as "A12B".
  const struct {
    const char* psz;
    int nResult;
  } cases[] = {{"A123B", 0},
               {"123", 9523},
               {"A12A3B", 9524},
               {"", 9523},
               {"\xD5"
                "A1\xD6"
                "2B",
                0},
               {"A1B2", 9523}};
  for (const auto& c : cases) EXPECT_EQ(c.nResult, CheckCodabarStartStop(c.psz, FALSE)) << c.psz;
}

TEST_F(BcdSheetTest, DataPageValidation) {
  RegisterBcdEncoderControl();
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  CBcdSheet sheet("Barcode");
  CBcdInputDlg input;
  CBcdProtocolDlg protocol;
  CBcdSetupDlg setup;
  CBcdPdf417Dlg pdf;
  CBcdQrcodeDlg qr;
  CBcdDataMatrixDlg dm;
  // Ties the pages together without creating a window. Validate works on the members and reaches
  // the setup, PDF417 and QR pages through the sheet, so each case below just sets members and
  // calls it.
  sheet.AttachPages(&obj, &input, &protocol, &setup, &pdf, &qr, &dm);
  // Codabar with start/stop choice 1 (A): digits pass, an A inside fails;
  // choice 0: digits alone lack their start/stop characters.
  input.m_nProtocol = setup.m_nProtocol = 6;
  input.SetMarkers(6);
  setup.m_bLengthAuto = TRUE;
  setup.SetLimits(6);
  const struct {
    int nStartStop;
    const char* psz;
    UINT nResult;
  } codabar[] = {
      {1, "123", 0}, {1, "1A3", IDS_BCD_STARTSTOP_INSIDE}, {0, "123", IDS_BCD_STARTSTOP_MISSING}, {0, "A123B", 0}};
  for (const auto& c : codabar) {
    input.m_nStartStop = c.nStartStop;
    input.m_strData = c.psz;
    EXPECT_EQ(c.nResult, input.Validate()) << c.nStartStop << " " << c.psz;
  }
  // Three characters with a start/stop character need a fixed length of 5.
  input.m_nStartStop = 2;
  input.m_strData = "123";
  setup.m_bLengthAuto = FALSE;
  setup.m_nLength = 3;
  // Choice 2 puts a B at each end, so "123" counts as 5 characters and a fixed length of 3 is
  // refused. The same m_strData serves the next call, so a refusal must not leave it wrapped.
  EXPECT_EQ((UINT)IDS_BCD_DATA_MISFIT, input.Validate());
  setup.m_nLength = 5;
  EXPECT_EQ(0u, input.Validate());
  EXPECT_STREQ("B123B", input.m_strData);  // what the object takes over
  // The fixed length must match.
  input.m_nProtocol = setup.m_nProtocol = 4;
  input.SetMarkers(4);
  setup.m_bLengthAuto = FALSE;
  setup.m_nLength = 12;
  input.m_strData = "12345678901";
  EXPECT_EQ((UINT)IDS_BCD_DATA_MISFIT, input.Validate());
  // Twelve digits and two marker bytes make 14 bytes, yet the text fits the fixed length of 12:
  // markers are not counted.
  input.m_strData =
      "1234\xD5"
      "5678\xD6"
      "9012";
  EXPECT_EQ(0u, input.Validate());
  // QR data of separators only.
  input.m_nProtocol = BCD_PROTOCOL_QR;
  input.SetMarkers(BCD_PROTOCOL_QR);
  qr.m_nSeparateFlag = 1;
  qr.m_nSeparateKind = BCD_SEPARATE_COMMA | BCD_SEPARATE_SPACE;
  // Both characters in the text are chosen as separators, so nothing is left to encode between
  // them. Empty data gets the same answer.
  input.m_strData = ", ,";
  EXPECT_EQ((UINT)IDS_ADDR_NOT_CONVERTIBLE, input.Validate());
  input.m_strData = "";
  EXPECT_EQ((UINT)IDS_ADDR_NOT_CONVERTIBLE, input.Validate());
  // PDF417: empty, and data that three rows of one column cannot hold.
  input.m_nProtocol = BCD_PROTOCOL_PDF417;
  input.m_strData = "";
  EXPECT_EQ((UINT)IDS_BCD_DATA_MISFIT, input.Validate());
  pdf.m_nRowAuto = pdf.m_nColAuto = 0;
  pdf.m_nRow = 3;
  pdf.m_nCol = 1;
  input.m_strData = CString('7', 300);
  EXPECT_EQ((UINT)IDS_BCD_DATA_MISFIT, input.Validate());
  pdf.m_nRowAuto = pdf.m_nColAuto = 1;
  input.m_strData = "12";
  EXPECT_EQ(0u, input.Validate());
  // A bound object is accepted whatever the data.
  sheet.m_bBound = TRUE;
  input.m_strData = CString('7', 300);
  EXPECT_EQ(0u, input.Validate());
}

TEST_F(BcdSheetTest, DataEditDeletesMarkersWholeAndLimitsRanges) {
  RECT rc = {0, 0, 600, 600};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = BCD_PROTOCOL_QR;
  obj.m_data = "AB";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    CBcdDataEdit& edit = pPage->m_edit;
    ASSERT_NE(nullptr, edit.m_hWnd);
    CString s;
    // Backspace right after "<]" takes the whole marker (and the opening
    // one, now alone, goes too).
    edit.SetWindowText("A[>BC<]");
    edit.SetSel(7, 7);
    // A key-down sent this way passes no TranslateMessage, so no WM_CHAR follows and the edit's
    // default deletion of one character doesn't happen. The whole change comes from the key-down
    // handler.
    edit.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    edit.GetWindowText(s);
    EXPECT_STREQ("ABC", s);
    // The caret never rests inside a marker.
    edit.SetWindowText("A[>BC<]D");
    edit.SetSel(2, 2);
    // Offset 2 lies between the two bytes of "[>", and without a key the caret falls back to the
    // marker's start, 1. With VK_RIGHT it moves on instead: from 6, inside "<]", to 7, so that the
    // arrow key can get past a marker.
    edit.FixSelection(0);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    EXPECT_EQ(1, a);
    EXPECT_EQ(1, b);
    edit.SetSel(6, 6);
    edit.FixSelection(VK_RIGHT);
    edit.GetSel(a, b);
    EXPECT_EQ(7, a);
    // Checking numbering around "BC" and unchecking it again.
    edit.SetWindowText("ABCD");
    edit.SetSel(1, 3);
    // SetSel tells the page nothing, so FixSelection is called by hand; it also brings the
    // numbering box up to date with the new selection.
    edit.FixSelection(0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_NUMBERING)));
    pPage->CheckDlgButton(IDC_BCD_IN_NUMBERING, BST_CHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_IN_NUMBERING, BN_CLICKED), 0);
    edit.GetWindowText(s);
    EXPECT_STREQ("A[>BC<]D", s);
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_BCD_IN_NUMBERING));
    pPage->CheckDlgButton(IDC_BCD_IN_NUMBERING, BST_UNCHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_IN_NUMBERING, BN_CLICKED), 0);
    edit.GetWindowText(s);
    EXPECT_STREQ("ABCD", s);
    // Taking the markers out moves "BC" back from 3..5 to 1..3, and the selection must follow so
    // that the box can be checked again for the same text.
    edit.GetSel(a, b);
    EXPECT_EQ(1, a);
    EXPECT_EQ(3, b);
    // 250 ranges: no new one, but an existing one still shows.
    CString strMany;
    for (int i = 0; i < BCD_MAX_RANGES; i++) strMany += "[>1<]";
    strMany += "XY";
    // Zero asks for the largest limit the edit control allows, as the text of marked ranges is far
    // longer than ordinary data: five bytes for each range and the two letters.
    edit.SetLimitText(0);
    edit.SetWindowText(strMany);
    edit.OnUpdate();  // a multi-line edit tells no change for WM_SETTEXT
    EXPECT_EQ(BCD_MAX_RANGES, pPage->m_nRanges);
    edit.SetSel(strMany.GetLength() - 2, strMany.GetLength());
    edit.FixSelection(0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_NUMBERING)));
    // Selects the 1 inside the first range. At the maximum the box has to stay enabled here, or
    // the user could no longer remove a range to make room.
    edit.SetSel(2, 3);
    edit.FixSelection(0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_NUMBERING)));
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_BCD_IN_NUMBERING));
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

// ---- The data edit's shapes, the keypad, the extension's messages ----

TEST_F(BcdSheetTest, DataEditTakesTheShapeOfTheProtocol) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 0;
  obj.m_data = "1234";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    ASSERT_NE(nullptr, pPage->m_edit.m_hWnd);
    // The template's rectangles in dialog units, and one line of ten.
    CRect rcEdit(7, 31, 253, 45), rcButton(203, 48, 253, 62), rcUnits(0, 0, 4, 8);
    pPage->MapDialogRect(&rcEdit);
    pPage->MapDialogRect(&rcButton);
    pPage->MapDialogRect(&rcUnits);
    // The rectangle of 4 by 8 dialog units is mapped with the page's own font, so the expected
    // heights hold for whatever font is in use. If 8 units are 16 pixels, a line of ten units is
    // 20 and the tall edit is 100 pixels higher than the template's.
    const int nLine = rcUnits.Height() * 10 / 8;
    HWND hButton = ::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_ADDRESS);
    const struct {
      int nProtocol;
      BOOL bBound;
      int nHeight;  // of the edit
      BOOL bMulti;
    } cases[] = {
        {0, FALSE, rcEdit.Height(), FALSE},
        {BCD_PROTOCOL_QR, FALSE, rcEdit.Height() + 5 * nLine, TRUE},
        {BCD_PROTOCOL_CUSTOMER, FALSE, nLine, FALSE},
        {BCD_PROTOCOL_CUSTOMER, TRUE, rcEdit.Height(), FALSE},
        {BCD_PROTOCOL_PDF417, FALSE, rcEdit.Height() + 5 * nLine, TRUE},
        {7, FALSE, rcEdit.Height(), FALSE},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.nProtocol);
      // The address button moved away comes back for the one-line edit.
      ::MoveWindow(hButton, 0, 0, 10, 10, FALSE);
      pSheet->m_bBound = c.bBound;
      pPage->m_nProtocol = c.nProtocol;
      // ES_MULTILINE can't be changed on an existing edit control, so a change of shape means a
      // new window. The handle must be read again after each call, and the text, the control id
      // and the place in the tab order have to be carried over.
      pPage->RecreateDataEdit();
      HWND hEdit = pPage->m_edit.m_hWnd;
      ASSERT_NE(nullptr, hEdit);
      EXPECT_EQ(IDC_BCD_IN_DATA, ::GetDlgCtrlID(hEdit));
      const CRect r = ChildRect(pPage, hEdit);
      EXPECT_EQ(rcEdit.left, r.left);
      EXPECT_EQ(rcEdit.top, r.top);
      EXPECT_EQ(rcEdit.right, r.right);
      EXPECT_EQ(c.nHeight, r.Height());
      const DWORD dwStyle = (DWORD)::GetWindowLong(hEdit, GWL_STYLE);
      EXPECT_EQ(c.bMulti, (dwStyle & ES_MULTILINE) != 0);
      EXPECT_EQ(c.bMulti, (dwStyle & WS_VSCROLL) != 0);
      EXPECT_EQ(c.bMulti, (dwStyle & ES_WANTRETURN) != 0);
      EXPECT_TRUE(dwStyle & ES_AUTOHSCROLL);
      // Text kept, place in the tab order right after the label.
      CString s;
      pPage->m_edit.GetWindowText(s);
      EXPECT_STREQ("1234", s);
      // The tab order follows the order of the sibling windows, and a new control doesn't take the
      // old one's place by itself. Directly after the label, it also stays the control that the
      // label's access key reaches.
      EXPECT_EQ(::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_DATA_LABEL), ::GetWindow(hEdit, GW_HWNDPREV));
      const CRect rb = ChildRect(pPage, hButton);
      // The button was moved to (0, 0, 10, 10) before each round. Finding it still there shows
      // that the other shapes leave it alone, not that they happen to put it in the same place.
      if (c.nProtocol == BCD_PROTOCOL_CUSTOMER && !c.bBound)
        EXPECT_EQ(rcButton, rb);
      else
        EXPECT_EQ(CRect(0, 0, 10, 10), rb);
    }
    pSheet->m_bBound = FALSE;
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

TEST_F(BcdSheetTest, HiddenKeypadLosingTheFocusClearsItsCheck) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 7;
  obj.m_data = "AB";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    CBcdKeypadDlg& keypad = pPage->m_keypad;
    ASSERT_NE(nullptr, keypad.m_hWnd);
    pPage->CheckDlgButton(IDC_BCD_IN_KEYPAD, BST_CHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_IN_KEYPAD, BN_CLICKED), 0);
    ASSERT_TRUE(keypad.IsWindowVisible());
    // Its top-left corner at the edit's bottom-left one.
    CRect rcEdit, rcKeypad;
    pPage->m_edit.GetWindowRect(&rcEdit);
    keypad.GetWindowRect(&rcKeypad);
    EXPECT_EQ(rcEdit.left, rcKeypad.left);
    EXPECT_EQ(rcEdit.bottom, rcKeypad.top);
    // Shown, it keeps the check when it loses the focus.
    ::SetFocus(::GetDlgItem(pPage->m_hWnd, IDC_BCD_IN_NUMBERING));
    // The focus was first put on the numbering box, so the check after this message can tell
    // whether the page moved it.
    keypad.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_BCD_IN_KEYPAD));
    EXPECT_NE(pPage->m_edit.m_hWnd, ::GetFocus());
    // Hidden, the check goes and the data edit takes the focus.
    keypad.ShowWindow(SW_HIDE);
    keypad.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(BST_UNCHECKED, pPage->IsDlgButtonChecked(IDC_BCD_IN_KEYPAD));
    EXPECT_EQ(pPage->m_edit.m_hWnd, ::GetFocus());
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

TEST_F(BcdSheetTest, ExtensionPageMessagesReachTheSheet) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 4;
  obj.m_settings.m_nExtBarcode = 1;
  obj.m_ext.BindEntries(RecordingExt(), (HMODULE)1);
  // The sheet holds a pointer to this page, so it has to outlive Edit, and g_pExtPage is cleared
  // before the page goes out of scope. The template is just an available dialog; the test doesn't
  // look at its controls.
  CPropertyPage extPage(IDD_BCD_PROTOCOL_PAGE);
  g_pExtPage = &extPage;
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    // The extension's page takes the place of the sheet's own data page at index 0.
    ASSERT_EQ(&extPage, pSheet->GetPage(0));
    ASSERT_EQ(1, pSheet->GetCurrentEntry());
    HWND hOk = ::GetDlgItem(pSheet->m_hWnd, IDOK);
    // 0x2400: OK follows the engine's answer.
    for (int nOk : {1, 0, 1}) {
      g_extOk = nOk;
      pSheet->SendMessage(WM_BCD_EXT_UPDATE_OK, 0, 0);
      EXPECT_EQ(nOk != 0, ::IsWindowEnabled(hOk) != FALSE);
    }
    // 0x2401: the setup page's length options go to the engine.
    const struct {
      BOOL bAuto;
      int nLength;
    } options[] = {{TRUE, 12}, {FALSE, 7}};
    for (const auto& o : options) {
      pSheet->m_pSetupPage->m_bLengthAuto = o.bAuto;
      pSheet->m_pSetupPage->m_nLength = o.nLength;
      // Reset in each round, so that the values checked below were passed by this message and not
      // by an earlier one.
      g_extLengthAuto = g_extLimit = -1;
      pSheet->SendMessage(WM_BCD_EXT_LENGTH_OPTIONS, 0, 0);
      EXPECT_EQ(o.bAuto ? 1 : 0, g_extLengthAuto);
      EXPECT_EQ(o.nLength, g_extLimit);
    }
    // Without an entry in use the engine hears nothing.
    pSheet->m_pProtocolPage->m_nEntry = -1;
    g_extLengthAuto = g_extLimit = -1;
    pSheet->SendMessage(WM_BCD_EXT_LENGTH_OPTIONS, 0, 0);
    EXPECT_EQ(-1, g_extLengthAuto);
    EXPECT_EQ(-1, g_extLimit);
    pSheet->m_pProtocolPage->m_nEntry = 1;
    pSheet->PressButton(PSBTN_CANCEL);
  });
  g_pExtPage = nullptr;
  obj.m_ext.Unload();
}

TEST_F(BcdSheetTest, OtherDoubleByteSystemUsesEscapesAndSingleMarkers) {
  // Set before the sheet is built, because the keypad's base, its escapes and the markers are
  // looked at as soon as the data page is up.
  m_pPanel->m_dbcsOther = 1;
  RECT rc = {0, 0, 1000, 300};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = 7;
  obj.m_data = "AB";
  Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    CBcdDataEdit& edit = pPage->m_edit;
    CBcdKeypadDlg& keypad = pPage->m_keypad;
    ASSERT_NE(nullptr, edit.m_hWnd);
    EXPECT_EQ(176, keypad.m_nBase);
    EXPECT_TRUE(keypad.m_bEscape);
    EXPECT_STREQ(">", pPage->m_markers.strOpen);
    EXPECT_STREQ("<", pPage->m_markers.strClose);
    // A keypad code goes in as its escape; the current character names it.
    edit.SetSel(1, 1);
    // Button 11 has code 176 + 11 = 187, whose escape is "\B". Inserted after the A, it gives the
    // four characters A, \, B, B.
    keypad.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_KEY_FIRST + 11, BN_CLICKED), 0);
    CString s;
    edit.GetWindowText(s);
    EXPECT_STREQ("A\\BB", s);
    const auto currentChar = [&] {
      CString t;
      pPage->GetDlgItemText(IDC_BCD_IN_CHAR, t);
      return std::string(t);
    };
    // Builds the expected text from the same string resource and button caption that the user
    // sees, so a changed caption doesn't break the test. An id of 0 stands for no known character.
    const auto named = [&](UINT nID) {
      CString t;
      t.Format(IDS_BCD_CHAR_TEXT, nID != 0 ? (LPCTSTR)keypad.GetButtonCaption(nID) : "");
      return std::string(t);
    };
    EXPECT_EQ(named(IDC_BCD_KEY_FIRST + 11), currentChar());
    // The escape ending at the caret: after an even number of backslashes
    // only; "\W" is the delete key.
    const struct {
      const char* pszText;
      UINT nID;
    } escapes[] = {
        {"x\\0", IDC_BCD_KEY_FIRST},
        {"x\\\\0", 0},
        {"\\\\\\0", IDC_BCD_KEY_FIRST},
        {"x\\W", IDC_BCD_KEY_DEL},
        {"x\\V", IDC_BCD_KEY_FIRST + 31},
        {"x\\a", IDC_BCD_KEY_FNC1},
        {"x\\d", IDC_BCD_KEY_FNC1 + 3},
        {"x\\e", 0},
        {"x0", 0},
    };
    // In "x\0" the backslash is preceded by none and starts an escape. In "x\\0" the two form a
    // pair and the 0 is plain data. In "\\\0" a pair is followed by a real escape. "\e" lies past
    // the four FNC letters a to d and names nothing.
    for (const auto& e : escapes) {
      SCOPED_TRACE(e.pszText);
      edit.m_bSettingText = TRUE;
      edit.SetWindowText(e.pszText);
      edit.m_bSettingText = FALSE;
      const int n = (int)strlen(e.pszText);
      edit.SetSel(n, n);
      edit.FixSelection(0);
      EXPECT_EQ(named(e.nID), currentChar());
    }
    // Single-character markers: numbering around "BC" and its range.
    edit.SetWindowText("ABCD");
    edit.SetSel(1, 3);
    edit.FixSelection(0);
    pPage->CheckDlgButton(IDC_BCD_IN_NUMBERING, BST_CHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BCD_IN_NUMBERING, BN_CLICKED), 0);
    edit.GetWindowText(s);
    EXPECT_STREQ("A>BC<D", s);
    CString strData;
    int ranges[BCD_MAX_RANGES][2];
    // The positions refer to "ABCD" without markers and exclude the end, so the B and C at 1 and 2
    // give (1, 3).
    ASSERT_EQ(1, pPage->GetDataWithRanges(strData, ranges, BCD_MAX_RANGES));
    EXPECT_STREQ("ABCD", strData);
    EXPECT_EQ(1, ranges[0][0]);
    EXPECT_EQ(3, ranges[0][1]);
    // A lone marker typed goes; the OK rule counts no marker bytes.
    edit.SetWindowText("A>BC<D>");
    edit.GetWindowText(s);
    EXPECT_STREQ("A>BC<D", s);
    pSheet->UpdateOkButton(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pSheet->m_hWnd, IDOK)));
    pSheet->PressButton(PSBTN_CANCEL);
  });
}

// ---- The object's side ----

TEST_F(BcdSheetTest, Pdf417ObjectChangedToEan8KeepsItsPdf417Block) {
  RECT rc = {0, 0, 1000, 600};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = BCD_PROTOCOL_PDF417;
  obj.m_pdf417.m_nEccl = 4;
  obj.m_pdf417.m_nCol = 7;
  obj.m_data = "PDF";
  bool bRan = false;
  EXPECT_TRUE(Edit(obj, [&](CBcdSheet* pSheet) {
    bRan = true;
    EXPECT_EQ(pSheet->m_pPdf417Page, pSheet->GetPage(2));
    pSheet->SetActivePage(1);
    SelectProtocol(pSheet->m_pProtocolPage, 5);
    pSheet->SetActivePage(0);  // the question is answered with OK
    EXPECT_EQ(pSheet->m_pSetupPage, pSheet->GetPage(2));
    // The fake engine allows 1 to 40 here, so the 7 is the page's own default for this protocol.
    EXPECT_EQ(7, pSheet->m_pSetupPage->m_nLength);
    // The confirmed change cleared the data. Seven digits are needed to match the fixed length of
    // 7, or OK would not go through.
    pSheet->m_pInputPage->m_edit.SetWindowText("1234567");
    pSheet->PressButton(PSBTN_OK);
  }));
  EXPECT_TRUE(bRan);
  EXPECT_EQ(5, obj.m_settings.m_nProtocol);
  EXPECT_EQ(7, obj.m_settings.m_nLength);
  EXPECT_EQ(0, obj.m_settings.m_nLengthAuto);
  EXPECT_STREQ("1234567", obj.m_data);
  // OK writes back the block of the barcode kind in use and leaves the others, so a later return
  // to PDF417 still finds level 4 and 7 columns.
  EXPECT_EQ(4, obj.m_pdf417.m_nEccl);
  EXPECT_EQ(7, obj.m_pdf417.m_nCol);
}

TEST_F(BcdSheetTest, ResizedObjectGivesItsHeightToLaterBarcodes) {
  CWxDoc* pDoc = new CWxDoc;
  RECT rc = {100, 200, 1100, 500};
  CBcdObj obj(rc);
  obj.m_pDocument = pDoc;
  obj.m_settings.m_nProtocol = 0;
  obj.m_settings.m_nLengthAuto = 1;
  obj.m_data = "AB12";
  EXPECT_TRUE(Edit(obj, [&](CBcdSheet* pSheet) {
    ASSERT_EQ(4, pSheet->GetPageCount());  // with the position page
    const RECT rcNew = {100, 200, 1100, 640};
    pSheet->m_posPage.m_rect = rcNew;
    // The rectangle is set on the page directly and not typed in, so the page has to be marked as
    // changed by hand as well. The new height is 640 - 200 = 440, and it must reach both the
    // object and the panel's defaults.
    pSheet->m_posPage.m_dwChanged = 1;
    pSheet->PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(440, obj.m_settings.m_nHeight);
  EXPECT_EQ(440, m_pPanel->m_settings.m_nHeight);
  EXPECT_EQ(100, obj.m_rect.left);
  EXPECT_EQ(200, obj.m_rect.top);
  // The object is a local and outlives the document, so its pointer is cleared before the delete.
  obj.m_pDocument = NULL;
  delete pDoc;
}

// A view that notes the rectangle an object has when the document asks the
// views to repaint it (hint 1, the object's own area).
class CBcdRepaintView : public CView {
 public:
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override {
    // Copies the rectangle at the moment of the call. The object changes size later in the same
    // edit, so a stored pointer would show the new area and hide a repaint asked for too late.
    if (lHint == 1 && pHint != NULL) m_rects.push_back(((CWxObj*)pHint)->GetNormalizedRect());
  }
  // The base version deletes the view, but this one is a local of the test.
  void PostNcDestroy() override {}
  std::vector<RECT> m_rects;
};

// A barcode that shrinks after OK has its old area repainted: the views are
// asked for it before the pages are read back into the object.
TEST_F(BcdSheetTest, ShrinkingBarcodeRepaintsItsOldArea) {
  BCD_ENGINE_ENTRIES e = {EngVersion, EngCheckProtocol, EngLimit, EngLength, EngData, EngParam, EngBarcodeByLength};
  m_pPanel->AttachEngine(e);
  CWxDoc* pDoc = new CWxDoc;
  // A document normally deletes itself when its last view is removed. Here RemoveView comes first
  // and the test deletes the document afterwards, which would otherwise happen twice.
  pDoc->m_bAutoDelete = FALSE;
  CBcdRepaintView view;
  pDoc->AddView(&view);
  RECT rc = {100, 200, 1100, 500};
  CBcdObj obj(rc);
  obj.m_pDocument = pDoc;
  obj.m_settings.m_nProtocol = 0;
  obj.m_settings.m_nLengthAuto = 1;
  obj.SetText("AB12345678", 0);
  // The old rectangle is worth comparing only if the symbol was built without an error, so the
  // test stops here otherwise.
  ASSERT_EQ(0, obj.GetStatus());
  const RECT rcBefore = obj.GetNormalizedRect();
  EXPECT_TRUE(Edit(obj, [&](CBcdSheet* pSheet) {
    pSheet->m_pInputPage->m_edit.SetWindowText("AB");
    pSheet->PressButton(PSBTN_OK);
  }));
  EXPECT_STREQ("AB", obj.m_data);
  const RECT rcAfter = obj.GetNormalizedRect();
  EXPECT_LT(rcAfter.right - rcAfter.left, rcBefore.right - rcBefore.left);
  ASSERT_FALSE(view.m_rects.empty());
  // The first request is the one that matters, as it has to carry the old rectangle; requests
  // after the change may carry the new one.
  EXPECT_TRUE(::EqualRect(&rcBefore, &view.m_rects.front()));
  pDoc->RemoveView(&view);
  obj.m_pDocument = NULL;
  delete pDoc;
}

TEST_F(BcdSheetTest, PanelSampleStoresItsSettingsAsDefaults) {
  RECT rc = {0, 0, 1000, 300};
  CBcdObj sample(rc);
  sample.m_settings.m_nProtocol = 0;
  sample.m_settings.m_nCheckDigit = 0;
  sample.m_settings.m_nLengthAuto = 1;
  // Both the sample and the panel start at 0, so a 1 in either at the end can only come from the
  // box checked in the sheet.
  m_pPanel->m_settings.m_nCheckDigit = 0;
  sample.m_data = "AB12";
  EXPECT_TRUE(Edit(sample, [&](CBcdSheet* pSheet) {
    pSheet->SetActivePage(2);
    pSheet->m_pSetupPage->CheckDlgButton(IDC_BCD_SU_CHECK_DIGIT, BST_CHECKED);
    pSheet->PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(1, sample.m_settings.m_nCheckDigit);
  EXPECT_EQ(1, m_pPanel->m_settings.m_nCheckDigit);
}
