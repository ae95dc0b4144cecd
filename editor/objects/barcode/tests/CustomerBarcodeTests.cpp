// The postal customer barcode: its 20 symbols, check symbol and 67 bars (the
// bars of every case also go to bcd_postal/bars.txt, where
// check_customer_bars.py compares them with an independent encoder), the
// data form, the kanji numerals and the number part of an address, and the
// conversion of addresses through the postcode library's test database.
// Addresses are code page 932 bytes; the suites that convert them run in both
// code page runs, since the conversion reads them as code page 932 always.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/objects/barcode/AddressDlg.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdSheet.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/framework.h"

namespace {

// Code page 932 address words.
#define TOKYO "\x93\x8C\x8B\x9E\x93\x73"
#define CHIYODA_KU "\x90\xE7\x91\xE3\x93\x63\x8B\xE6"
#define CHIYODA "\x90\xE7\x91\xE3\x93\x63"
#define KASUMIGASEKI "\x89\xE0\x82\xAA\x8A\xD6"
#define SOTOKANDA "\x8A\x4F\x90\x5F\x93\x63"
#define MARUNOUCHI "\x8A\xDB\x82\xCC\x93\xE0"
#define JP_TOWER "\x82\x69\x82\x6F\x83\x5E\x83\x8F\x81\x5B"  // full-width "JP", "tower"
#define NARAHA "\x91\x6F\x97\x74\x8C\x53\x93\xE8\x97\x74\x92\xAC"
#define POWER_STATION \
  "\x93\x8C\x8B\x9E\x93\x64\x97\xCD\x95\x9F\x93\x87\x91\xE6\x93\xF1\x8C\xB4\x8E\x71\x97\xCD\x94\xAD\x93\x64\x8F\x8A"
#define OYA "\x91\xE5\x92\x4A"
#define OKINAWA_NAHA "\x89\xAB\x93\xEA\x8C\xA7\x93\xDF\x94\x65\x8E\x73\x90\xF2\x8D\xE8"
#define FW_3_2_1 "\x82\x52\x81\x7C\x82\x51\x81\x7C\x82\x50"  // full-width 3-2-1
#define FW_1 "\x82\x50"
#define FW_2 "\x82\x51"
#define FW_5 "\x82\x54"
#define FW_HYPHEN "\x81\x7C"
#define FW_F "\x82\x65"
#define BANCHI "\x94\xD4\x92\x6E"
#define GO "\x8D\x86"
#define CHOME "\x92\x9A\x96\xDA"
#define K_1 "\x88\xEA"
#define K_2 "\x93\xF1"
#define K_3 "\x8E\x4F"
#define K_5 "\x8C\xDC"
#define K_10 "\x8F\x5C"
#define K_100 "\x95\x53"
#define K_1000 "\x90\xE7"

// Bars of "0".."9", "-", CC1..CC8, as the table gives them.
const int kBars[19][3] = {{1, 4, 4}, {1, 1, 4}, {1, 3, 2}, {3, 1, 2}, {1, 2, 3}, {1, 4, 1}, {3, 2, 1},
                          {2, 1, 3}, {2, 3, 1}, {4, 1, 1}, {4, 1, 4}, {3, 2, 4}, {3, 4, 2}, {2, 3, 4},
                          {4, 3, 2}, {2, 4, 3}, {4, 2, 3}, {4, 4, 1}, {1, 1, 1}};

std::vector<int> BarKinds(const BYTE* pBars, int nCount) {
  std::vector<int> kinds;
  for (int i = 0; i < nCount; i++) kinds.push_back(i % 2 == 0 ? pBars[i / 2] >> 4 : pBars[i / 2] & 15);
  return kinds;
}

// The 21 symbols (check symbol last) the bars carry, or an empty list when a
// triple is none of the table's or the start and stop bars are wrong.
std::vector<int> SymbolsOf(const std::vector<int>& kinds) {
  if (kinds.size() != 67 || kinds[0] != 1 || kinds[1] != 3 || kinds[65] != 3 || kinds[66] != 1) return {};
  std::vector<int> symbols;
  for (int s = 0; s < 21; s++) {
    int found = -1;
    for (int t = 0; t < 19; t++)
      if (kBars[t][0] == kinds[2 + 3 * s] && kBars[t][1] == kinds[3 + 3 * s] && kBars[t][2] == kinds[4 + 3 * s])
        found = t;
    if (found < 0) return {};
    symbols.push_back(found);
  }
  return symbols;
}

std::string ProgramFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  *(strrchr(sz, '\\') + 1) = '\0';
  return sz;
}

}  // namespace

TEST(CustomerBarcode, SymbolsCheckSymbolAndBars) {
  const int CC1 = 11, CC2 = 12, CC3 = 13, CC4 = 14;
  const struct {
    const char* pszData;
    std::vector<int> symbols;  // the 20 data symbols
    bool bZint;                // zint takes it (it refuses more than 20 symbols)
  } cases[] = {
      {"10000013-2-1", {1, 0, 0, 0, 0, 0, 1, 3, 10, 2, 10, 1, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4}, true},
      {"1000001KZA", {1, 0, 0, 0, 0, 0, 1, CC2, 0, CC3, 5, CC1, 0, CC4, CC4, CC4, CC4, CC4, CC4, CC4}, true},
      {"1000001tu9-j", {1, 0, 0, 0, 0, 0, 1, CC2, 9, CC3, 0, 9, 10, CC1, 9, CC4, CC4, CC4, CC4, CC4}, true},
      // A control symbol in the 20th place loses its digit; more is dropped.
      {"1234567890123456789B12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, CC1}, false},
      {"12345678901234567-89", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9}, true},
      {"1000001", {1, 0, 0, 0, 0, 0, 1, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4, CC4}, true},
  };
  ::CreateDirectoryA("bcd_postal", NULL);
  FILE* pOut = fopen("bcd_postal/bars.txt", "w");
  ASSERT_NE(nullptr, pOut);
  for (const auto& c : cases) {
    BCD_CUSTOMER_DATA data;
    data.strText = c.pszData;
    data.nLength = (int)strlen(c.pszData);
    EncodeCustomerBarcode(data);
    ASSERT_EQ(67, data.nBarCount) << c.pszData;
    const std::vector<int> kinds = BarKinds(data.bars, data.nBarCount);
    std::vector<int> symbols = SymbolsOf(kinds);
    ASSERT_EQ(21u, symbols.size()) << c.pszData;
    int nSum = 0;
    for (int s : symbols) nSum += s;
    EXPECT_EQ(0, nSum % 19) << c.pszData;
    EXPECT_LT(symbols.back(), 19);
    symbols.pop_back();
    EXPECT_EQ(c.symbols, symbols) << c.pszData;
    if (!c.bZint) continue;
    fprintf(pOut, "%s\t", c.pszData);
    for (int k : kinds) fprintf(pOut, "%d", k);
    fprintf(pOut, "\n");
  }
  fclose(pOut);
  // "10000013-2-1": symbol sum 140, so the check symbol is 12 (CC2).
  BCD_CUSTOMER_DATA data;
  data.strText = "10000013-2-1";
  data.nLength = 12;
  EncodeCustomerBarcode(data);
  EXPECT_EQ(CC2, SymbolsOf(BarKinds(data.bars, data.nBarCount)).back());
}

TEST(CustomerBarcode, DataForm) {
  const struct {
    const char* psz;
    BOOL bData;
  } cases[] = {{"1000001", TRUE},   {"100-0001", TRUE},  {"10000013-2-1", TRUE}, {"100-00013-2-1A", TRUE},
               {"100000", FALSE},   {"10-00001", FALSE}, {"1000001 3-2", FALSE}, {"10000013" FW_2, FALSE},
               {"abcdefgh", FALSE}, {"1000001kz", TRUE}};
  for (const auto& c : cases) EXPECT_EQ(c.bData, CBcdAddressDlg::IsCustomerBarcodeData(c.psz)) << c.psz;
}

// ---- Address texts, in both code page runs ----

class CustomerData : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_hLib = ::LoadLibraryA((ProgramFolder() + "WxZipSearch.dll").c_str());
    ASSERT_NE(nullptr, m_hLib) << "WxZipSearch.dll must be built beside the tests";
  }
  void TearDown() override {
    if (m_hLib != NULL) ::FreeLibrary(m_hLib);
    EdProfileTest::TearDown();
  }
  HMODULE m_hLib = NULL;

  void KanjiAndNumberParts() {
    const struct {
      const char* pszIn;
      const char* pszOut;
    } kanji[] = {
        {K_10 K_2 BANCHI, "12" BANCHI},
        {K_2 K_10 K_3 GO, "23" GO},
        {K_100 K_5 CHOME, "105" CHOME},
        {K_1000 K_2 K_100 K_1 "\x90\xFC", "1201\x90\xFC"},  // before "sen"
        {K_10 K_2, K_10 K_2},                               // no number word after it
        {CHIYODA K_1 CHOME, CHIYODA "1" CHOME},
    };
    for (const auto& c : kanji) EXPECT_EQ(std::string(c.pszOut), (LPCSTR)ReplaceKanjiNumerals(c.pszIn)) << c.pszIn;
    const struct {
      const char* pszIn;
      const char* pszOut;
    } numbers[] = {
        {"3-2-1", "3-2-1"},
        {FW_3_2_1, "3-2-1"},              // full-width digits and hyphen
        {"3-2-1 5F", "3-2-1-5"},          // a floor
        {"3-2-1 " FW_5 FW_F, "3-2-1-5"},  // a full-width floor
        {"3-2-1ABC", "3-2-1"},            // three trailing letters
        {"10-A", "10A"},                  // a hyphen beside a letter goes
        {"a.1/2&3", "A123"},
        {K_10 K_2 BANCHI K_3 GO, "12-3"},  // kanji numerals with number words
        {CHIYODA FW_1 CHOME FW_2 FW_HYPHEN "3", "1-2-3"},
    };
    for (const auto& c : numbers)
      EXPECT_EQ(std::string(c.pszOut), (LPCSTR)CBcdAddressDlg::NormalizeAddressNumber(c.pszIn)) << c.pszIn;
  }

  void EditAddressThroughTheSheet();

  void AddressesThroughTheDatabase() {
    CBcdAddressDlg dlg;
    dlg.Attach(m_hLib);
    ASSERT_TRUE(dlg.HasSearchBlock());
    const struct {
      const char* pszAddress;
      const char* pszPostcode;
      const char* pszPlace;
      const char* pszData;
    } cases[] = {
        {TOKYO CHIYODA_KU CHIYODA FW_3_2_1, "100-0001", TOKYO CHIYODA_KU CHIYODA, "10000013-2-1"},
        // Number-range note: 2-banchi lies in 1..2, 5-1 falls to "(other)".
        {TOKYO CHIYODA_KU KASUMIGASEKI FW_2 BANCHI, "100-8901", TOKYO CHIYODA_KU KASUMIGASEKI, "10089012"},
        {TOKYO CHIYODA_KU KASUMIGASEKI "5-1", "100-8902", TOKYO CHIYODA_KU KASUMIGASEKI, "10089025-1"},
        // A town whose areas are plain names: the area's numeral is cut off
        // the place and carried as a number.
        {TOKYO CHIYODA_KU SOTOKANDA K_1 CHOME "2-3", "101-0021", TOKYO CHIYODA_KU, "10100211-2-3"},
        // "(except the following buildings)": a building named in the address
        // has a postcode of its own.
        {TOKYO CHIYODA_KU MARUNOUCHI "2-7-2" MARUNOUCHI JP_TOWER, "100-6390", TOKYO CHIYODA_KU MARUNOUCHI,
         "10063902-7-2"},
        {TOKYO CHIYODA_KU MARUNOUCHI "1-1", "100-0005", TOKYO CHIYODA_KU MARUNOUCHI, "10000051-1"},
        // A town without a usable name: the premises of the power station
        // are told by their words in the address.
        {TOKYO NARAHA POWER_STATION, "979-0513", TOKYO NARAHA, "9790513"},
        {TOKYO NARAHA OYA "12", "979-0500", TOKYO NARAHA, "979050012"},
    };
    for (const auto& c : cases) {
      CString strAddress = c.pszAddress, strPostcode;
      EXPECT_EQ(0, dlg.ConvertAddress(strAddress, strPostcode)) << c.pszAddress;
      EXPECT_EQ(std::string(c.pszPostcode), (LPCSTR)strPostcode) << c.pszAddress;
      EXPECT_EQ(std::string(c.pszPlace), (LPCSTR)strAddress) << c.pszAddress;
      BCD_CUSTOMER_DATA data;
      data.strText = c.pszAddress;
      CString strFound;
      int nPlace = 0;
      ASSERT_TRUE(dlg.ComposeCustomerData(data, strFound, nPlace)) << c.pszAddress;
      EXPECT_EQ(std::string(c.pszData), (LPCSTR)data.strText);
      EXPECT_EQ(strAddress.GetLength(), nPlace);
    }
    // A known postcode and place length: no conversion again.
    BCD_CUSTOMER_DATA data;
    data.strText = "XXXXXXXX" FW_3_2_1;
    CString strPostcode = "100-0001";
    int nPlace = 8;
    ASSERT_TRUE(dlg.ComposeCustomerData(data, strPostcode, nPlace));
    EXPECT_STREQ("10000013-2-1", data.strText);
    // An address the database never resolves: cut to nothing, 9525.
    CString strAddress = OKINAWA_NAHA FW_1 FW_HYPHEN FW_1, strFound;
    EXPECT_EQ(9525, dlg.ConvertAddress(strAddress, strFound));
    data.strText = OKINAWA_NAHA FW_1;
    strPostcode.Empty();
    EXPECT_FALSE(dlg.ComposeCustomerData(data, strPostcode, nPlace));
  }
};

class Cp932CustomerData : public CustomerData {};

TEST_F(CustomerData, KanjiNumeralsAndNumberParts) { KanjiAndNumberParts(); }
TEST_F(Cp932CustomerData, KanjiNumeralsAndNumberParts) { KanjiAndNumberParts(); }
TEST_F(CustomerData, AddressesThroughTheDatabase) { AddressesThroughTheDatabase(); }
TEST_F(Cp932CustomerData, AddressesThroughTheDatabase) { AddressesThroughTheDatabase(); }

TEST_F(CustomerData, NoteMatchingAndRanges) {
  const char* const kNoteRange = "\x81\x69\x82\x50\x81\x60\x82\x51\x94\xD4\x92\x6E\x81\x6A";  // (1~2 banchi)
  EXPECT_TRUE(CBcdAddressDlg::MatchNote(CHIYODA "2" BANCHI, kNoteRange));
  EXPECT_FALSE(CBcdAddressDlg::MatchNote(CHIYODA "3" BANCHI, kNoteRange));
  EXPECT_TRUE(CBcdAddressDlg::MatchNote(CHIYODA K_1 CHOME, "\x81\x69" CHOME "\x81\x6A"));
  // A range at the end of the address, with minor numbers.
  EXPECT_TRUE(CBcdAddressDlg::MatchNumberRange(CHIYODA "12-5", "",
                                               "\x81\x69"
                                               "12-3\x81\x60"
                                               "12-9\x81\x6A"));
  EXPECT_FALSE(CBcdAddressDlg::MatchNumberRange(CHIYODA "12-10", "",
                                                "\x81\x69"
                                                "12-3\x81\x60"
                                                "12-9\x81\x6A"));
  EXPECT_FALSE(CBcdAddressDlg::MatchNumberRange(CHIYODA, "",
                                                "\x81\x69"
                                                "1\x81\x60"
                                                "9\x81\x6A"));
  int nMajor = 0, nMinor = 0;
  CBcdAddressDlg::ParseNumberPair("\x82\x50\x82\x52" FW_HYPHEN "\x82\x51", nMajor, nMinor);
  EXPECT_EQ(13, nMajor);
  EXPECT_EQ(2, nMinor);
  // Cut before a run of numerals that follows a name; a run at the start
  // stays.
  CString s = CHIYODA K_2 K_10 CHOME;
  CBcdAddressDlg::CutBeforeNumber(s, (int)strlen(CHIYODA K_2 K_10));
  EXPECT_STREQ(CHIYODA, s);
  s = K_2 K_10 CHOME;
  CBcdAddressDlg::CutBeforeNumber(s, 4);
  EXPECT_STREQ(K_2 K_10 CHOME, s);
  // Without a search block only a leading postcode is taken.
  CBcdAddressDlg dlg;
  CString strAddress = "100-00013-2-1", strPostcode;
  EXPECT_EQ(0, dlg.ConvertAddress(strAddress, strPostcode));
  EXPECT_STREQ("100-0001", strPostcode);
  strAddress = TOKYO CHIYODA_KU;
  EXPECT_EQ(9525, dlg.ConvertAddress(strAddress, strPostcode));
}

namespace {

// A barcode panel of its own with the postcode library, the test's panels
// put aside meanwhile.
class PostalPanelScope {
 public:
  PostalPanelScope() {
    while (!GetPanelList().IsEmpty()) m_saved.AddTail(GetPanelList().RemoveHead());
    CBcdPanel* pPanel = new CBcdPanel;
    if (pPanel->m_postcodeModule == NULL)
      pPanel->m_postcodeModule = ::LoadLibraryA((ProgramFolder() + "WxZipSearch.dll").c_str());
    pPanel->m_postcodeAvailable = 1;
    pPanel->m_settings.m_nProtocol = BCD_PROTOCOL_CUSTOMER;
    AddToPanelList(pPanel);
  }
  ~PostalPanelScope() {
    DeleteAllPanels();
    while (!m_saved.IsEmpty()) GetPanelList().AddTail(m_saved.RemoveHead());
  }

 private:
  CObList m_saved;
};

std::vector<UINT> g_messages;
int RecordMessage(LPCTSTR, UINT, UINT nID, void*) {
  g_messages.push_back(nID);
  return IDOK;
}
void RunSheetScript(CWnd* pWnd, void* pCtx) { (*(std::function<void(CBcdSheet*)>*)pCtx)((CBcdSheet*)pWnd); }

}  // namespace

// The data page of a customer barcode converts the typed address at OK and
// hands the postcode and the place's length to the object.
void CustomerData::EditAddressThroughTheSheet() {
  PostalPanelScope panel;
  g_messages.clear();
  void* pOldCtx = NULL;
  AFX_MSGBOX_HOOK pOldHook = AfxSetMessageBoxHook(RecordMessage, NULL, &pOldCtx);
  RECT rc = {100, 100, 600, 400};
  CBcdObj obj(rc);
  obj.m_settings.m_nProtocol = BCD_PROTOCOL_CUSTOMER;
  obj.m_data = "1000001";
  bool bRan = false;
  std::function<void(CBcdSheet*)> script = [&](CBcdSheet* pSheet) {
    bRan = true;
    EXPECT_EQ(2, pSheet->GetPageCount());  // no settings page
    pSheet->SetActivePage(0);
    CBcdInputDlg* pPage = pSheet->m_pInputPage;
    // An address nothing names: 9525 and the sheet stays.
    pPage->m_edit.SetWindowText(OKINAWA_NAHA FW_1);
    pSheet->PressButton(PSBTN_OK);
    EXPECT_EQ(std::vector<UINT>{9525}, g_messages);
    ASSERT_NE(0, pSheet->SendMessage(PSM_GETCURRENTPAGEHWND));
    pPage->m_edit.SetWindowText(TOKYO CHIYODA_KU CHIYODA FW_3_2_1);
    pSheet->PressButton(PSBTN_OK);
  };
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunSheetScript, &script);
  EXPECT_TRUE(obj.EditProperties());
  AfxSetModalDialogHook(pPrev, NULL);
  AfxSetMessageBoxHook(pOldHook, pOldCtx);
  EXPECT_TRUE(bRan);
  EXPECT_STREQ(TOKYO CHIYODA_KU CHIYODA FW_3_2_1, obj.m_data);
  EXPECT_STREQ("100-0001", obj.m_postcode);
  EXPECT_EQ((int)strlen(TOKYO CHIYODA_KU CHIYODA), obj.m_placeLength);
  EXPECT_EQ(BCD_PROTOCOL_CUSTOMER, obj.GetStatus());
  EXPECT_EQ(67, obj.m_postalBarCount);
}

TEST_F(CustomerData, ObjectEditsItsAddressThroughTheSheet) { EditAddressThroughTheSheet(); }
TEST_F(Cp932CustomerData, ObjectEditsItsAddressThroughTheSheet) { EditAddressThroughTheSheet(); }

// The object builds its bars from an address or from data.
TEST_F(CustomerData, ObjectBuildsPostalBars) {
  PostalPanelScope panel;
  {
    RECT rc = {100, 100, 600, 400};
    CBcdObj obj(rc);
    obj.m_settings.m_nProtocol = BCD_PROTOCOL_CUSTOMER;
    obj.m_data = TOKYO CHIYODA_KU CHIYODA FW_3_2_1;
    obj.RebuildSymbol();
    EXPECT_EQ(BCD_PROTOCOL_CUSTOMER, obj.GetStatus());
    ASSERT_EQ(67, obj.m_postalBarCount);
    EXPECT_STREQ("100-0001", obj.m_postcode);
    EXPECT_EQ((int)strlen(TOKYO CHIYODA_KU CHIYODA), obj.m_placeLength);
    const RECT r = obj.GetNormalizedRect();
    EXPECT_EQ(32 * 67 + 112, r.right - r.left);
    EXPECT_EQ(228, r.bottom - r.top);
    BCD_CUSTOMER_DATA data;
    data.strText = "10000013-2-1";
    data.nLength = 12;
    EncodeCustomerBarcode(data);
    EXPECT_EQ(0, memcmp(data.bars, obj.m_postalBars, 34));
    // The bars of objects built from the test database's addresses, for
    // the comparison with zint.
    const struct {
      const char* pszAddress;
      const char* pszData;
    } addresses[] = {{TOKYO CHIYODA_KU CHIYODA FW_3_2_1, "10000013-2-1"},
                     {TOKYO CHIYODA_KU KASUMIGASEKI "5-1 12F", "10089025-1-12"},
                     {TOKYO CHIYODA_KU SOTOKANDA K_1 CHOME "2-3 K", "10100211-2-3K"}};
    ::CreateDirectoryA("bcd_postal", NULL);
    FILE* pOut = fopen("bcd_postal/objects.txt", "w");
    ASSERT_NE(nullptr, pOut);
    for (const auto& a : addresses) {
      CBcdObj o(rc);
      o.m_settings.m_nProtocol = BCD_PROTOCOL_CUSTOMER;
      o.m_data = a.pszAddress;
      o.RebuildSymbol();
      ASSERT_EQ(67, o.m_postalBarCount) << a.pszAddress;
      fprintf(pOut, "%s\t", a.pszData);
      for (int k : BarKinds(o.m_postalBars, o.m_postalBarCount)) fprintf(pOut, "%d", k);
      fprintf(pOut, "\n");
    }
    fclose(pOut);
    // Data already in the customer form, with the postcode's hyphen.
    obj.m_data = "100-00013-2-1";
    obj.RebuildSymbol();
    EXPECT_EQ(BCD_PROTOCOL_CUSTOMER, obj.GetStatus());
    EXPECT_EQ(0, memcmp(data.bars, obj.m_postalBars, 34));
    // An address nothing names, and data whose postcode is not in the database.
    obj.m_postcode.Empty();
    obj.m_placeLength = 0;
    obj.m_data = OKINAWA_NAHA FW_1;
    obj.RebuildSymbol();
    EXPECT_EQ(BCD_STATUS_INVALID, obj.GetStatus());
    obj.m_data = "9990000";
    obj.RebuildSymbol();
    EXPECT_EQ(BCD_STATUS_INVALID, obj.GetStatus());
  }
}
