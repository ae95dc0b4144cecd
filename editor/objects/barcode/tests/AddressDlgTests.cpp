// The postal address search over the real postcode library beside the tests
// and its small database: the search block read at its fixed byte offsets,
// the search messages, dialog 9007 driven without a person, and the text
// conversion between postcode and address. Japanese texts are code page 932
// bytes, so the suites that compare them run under that code page.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/objects/barcode/AddressDlg.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/include/framework.h"

namespace {

// Place names of the test database in code page 932.
#define TOKYO "\x93\x8C\x8B\x9E\x93\x73"
#define CHIYODA_KU "\x90\xE7\x91\xE3\x93\x63\x8B\xE6"
#define CHIYODA "\x90\xE7\x91\xE3\x93\x63"
#define SOTOKANDA "\x8A\x4F\x90\x5F\x93\x63"
#define ITCHOME "\x88\xEA\x92\x9A\x96\xDA"
#define NICHOME "\x93\xF1\x92\x9A\x96\xDA"
#define SANCHOME "\x8E\x4F\x92\x9A\x96\xDA"
#define BANCHI_NOTE "\x81\x69\x94\xD4\x92\x6E\x81\x6A"
#define KYOTO_FU "\x8B\x9E\x93\x73\x95\x7B"
#define NAKAGYO "\x8B\x9E\x93\x73\x8E\x73\x92\x86\x8B\x9E\x8B\xE6"
#define NIJODONO "\x93\xF1\x8F\xF0\x93\x61\x92\xAC"
#define KARASUMA "\x89\x47\x8A\xDB\x92\xCA\x8C\xE4\x92\x72\x8F\xE3\x82\xE9"
#define HOKKAIDO_CHUO "\x96\x6B\x8A\x43\x93\xB9\x8E\x44\x96\x79\x8E\x73\x92\x86\x89\x9B\x8B\xE6"

std::string ProgramFolder() {
  char sz[MAX_PATH];
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  *(strrchr(sz, '\\') + 1) = '\0';
  return sz;
}

WORD Word(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
// Record i of level k as the block's 32-bit array address gives it.
const BYTE* Record(const BYTE* pBlock, int k, int i) {
  DWORD dw;
  memcpy(&dw, pBlock + 381 + 8 * k, 4);
  return (const BYTE*)(ULONG_PTR)dw + 128 * i;
}
std::string Name(const BYTE* pRec) { return (const char*)pRec + 27; }

std::vector<std::string> ListLines(CWnd* pDlg, int nID) {
  HWND hList = ::GetDlgItem(pDlg->m_hWnd, nID);
  std::vector<std::string> lines;
  const int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; i++) {
    char sz[256] = "";
    ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)sz);
    lines.push_back(sz);
  }
  return lines;
}
std::string ItemText(CWnd* pDlg, int nID) {
  char sz[256] = "";
  ::GetDlgItemTextA(pDlg->m_hWnd, nID, sz, sizeof(sz));
  return sz;
}
void SelectLine(CWnd* pDlg, int nID, int nIndex) {
  HWND hList = ::GetDlgItem(pDlg->m_hWnd, nID);
  ::SendMessageA(hList, LB_SETCURSEL, nIndex, 0);
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), (LPARAM)hList);
}

std::vector<UINT> g_messages;
int RecordMessage(LPCTSTR, UINT nType, UINT nID, void*) {
  g_messages.push_back(nID);
  EXPECT_EQ((UINT)MB_ICONEXCLAMATION, nType & MB_ICONMASK);
  return IDOK;
}

void RunScript(CWnd* pWnd, void* pCtx) { (*(std::function<void(CWnd*)>*)pCtx)(pWnd); }

class AddressFixture : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_hLib = ::LoadLibraryA((ProgramFolder() + "WxZipSearch.dll").c_str());
    ASSERT_NE(nullptr, m_hLib) << "WxZipSearch.dll must be built beside the tests";
    g_messages.clear();
    m_pOldHook = AfxSetMessageBoxHook(RecordMessage, NULL, &m_pOldCtx);
    DiscardQuitMessages();
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    if (m_hLib != NULL) ::FreeLibrary(m_hLib);
    EdProfileTest::TearDown();
  }
  // Runs the dialog with the script while it is up.
  static INT_PTR RunDialog(CBcdAddressDlg& dlg, std::function<void(CWnd*)> script) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
    INT_PTR n = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  // Converts with the dialog answered by the script (or not expected at all).
  static BOOL Convert(CString& strText, std::function<void(CWnd*)> script = nullptr, bool bAddress = false) {
    bool bShown = false;
    std::function<void(CWnd*)> run = [&](CWnd* p) {
      bShown = true;
      if (script)
        script(p);
      else
        p->SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &run);
    CBcdAddressDlg dlg;
    BOOL b = bAddress ? dlg.SearchAddress(strText) : dlg.ConvertText(strText);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(script != nullptr, bShown) << "dialog shown";
    return b;
  }
  HMODULE m_hLib = NULL;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

// The suites comparing Japanese texts run under code page 932.
class Cp932AddressSearch : public AddressFixture {};

}  // namespace

TEST(AddressPostcodeKind, Table) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {{"1000001", 7}, {"100-0001", 7}, {"100", 3},      {"10000", 3},    {"100-00", 3},
               {"100000", 0},  {"10-00001", 0}, {"1000-001", 0}, {"100-000", 0},  {"", 0},
               {"12", 0},      {"100-000a", 0}, {"10000001", 0}, {"1000001 ", 0}, {"abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.kind, GetPostcodeKind(c.text)) << c.text;
  EXPECT_EQ(0, GetPostcodeKind(NULL));
}

TEST_F(AddressFixture, SearchWithoutModuleOrBlock) {
  CBcdAddressDlg dlg;
  EXPECT_FALSE(dlg.IsAttached());
  EXPECT_FALSE(dlg.Search("1000001", FALSE));
  EXPECT_TRUE(g_messages.empty());
  EXPECT_FALSE(dlg.Search("1000001", TRUE));
  EXPECT_EQ(std::vector<UINT>{9527}, g_messages);

  // A module without the library's entries connects without search block:
  // nothing is searched and the answer is TRUE.
  g_messages.clear();
  dlg.Attach(::GetModuleHandleA("kernel32.dll"));
  EXPECT_TRUE(dlg.IsAttached());
  EXPECT_FALSE(dlg.HasSearchBlock());
  EXPECT_TRUE(dlg.Search("zzz", TRUE));
  EXPECT_TRUE(g_messages.empty());
  dlg.Detach();
  EXPECT_FALSE(dlg.IsAttached());
}

// What the system writes into the block and reads back, at the offsets of
// the library's interface, counted here by hand.
TEST_F(AddressFixture, BlockBytesAndMessages) {
  CBcdAddressDlg dlg;
  dlg.Attach(m_hLib);
  ASSERT_TRUE(dlg.HasSearchBlock());
  const BYTE* b = dlg.GetSearchBlock();
  const std::string db = ProgramFolder() + "WxZipSearch.dat";
  EXPECT_EQ(db.size(), (size_t)b[0]);
  EXPECT_EQ(db, std::string((const char*)b + 1));
  EXPECT_EQ(0, Word(b + 129));

  ASSERT_TRUE(dlg.Search("100-0001", TRUE));
  EXPECT_EQ(1, b[263]);
  EXPECT_EQ(2, b[264]);  // found: the list searches refine it
  EXPECT_EQ(1, b[265]);
  EXPECT_EQ(2, b[266]);
  EXPECT_EQ(8, b[267]);
  EXPECT_EQ("100-0001", std::string((const char*)b + 268));
  EXPECT_EQ(0, b[278]);
  EXPECT_EQ(TOKYO CHIYODA_KU CHIYODA, std::string((const char*)b + 279));  // echoed
  EXPECT_EQ(0, Word(b + 379));
  const int counts[4] = {1, 1, 1, 0};
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(counts[k], Word(b + 385 + 8 * k)) << k;
    EXPECT_EQ(counts[k], dlg.GetLevelCount(k)) << k;
    EXPECT_EQ(0, Word(b + 387 + 8 * k));
  }
  EXPECT_EQ(TOKYO, Name(Record(b, 0, 0)));
  EXPECT_EQ(CHIYODA_KU, Name(Record(b, 1, 0)));
  const BYTE* pTown = Record(b, 2, 0);
  EXPECT_EQ(pTown, dlg.GetLevelRecord(2, 0));
  EXPECT_EQ(1, pTown[14]);
  EXPECT_EQ("100-0001", std::string((const char*)pTown + 16));
  EXPECT_EQ(CHIYODA, Name(pTown));

  // Three digits: kind 1; every place under the one found is listed.
  ASSERT_TRUE(dlg.Search("101", TRUE));
  EXPECT_EQ(1, b[266]);
  EXPECT_EQ(3, b[267]);
  EXPECT_EQ(3, dlg.GetLevelCount(3));
  EXPECT_EQ(0, Record(b, 3, 1)[14]);  // a place without postcode

  // By address: the postcode fields are empty.
  ASSERT_TRUE(dlg.Search(TOKYO CHIYODA_KU, TRUE));
  EXPECT_EQ(0, b[267]);
  EXPECT_EQ(8 + 6, b[278]);
  EXPECT_EQ(5, dlg.GetLevelCount(2));
  EXPECT_TRUE(g_messages.empty());

  // Not found keeps the new-search mark; a postcode and an address without
  // street directions give 9528, a key the library cannot read 9529.
  EXPECT_FALSE(dlg.Search("999-9999", TRUE));
  EXPECT_EQ(1, b[264]);
  EXPECT_EQ(102, Word(b + 379));
  EXPECT_FALSE(dlg.Search("Nowhere", TRUE));
  EXPECT_FALSE(dlg.Search("a\tb", TRUE));
  EXPECT_EQ(103, Word(b + 379));
  EXPECT_FALSE(dlg.Search("a\tb", FALSE));
  EXPECT_EQ((std::vector<UINT>{9528, 9528, 9529}), g_messages);

  // An address longer than the field is cut to 99 bytes, never overrun.
  EXPECT_FALSE(dlg.Search(CString('x', 300), FALSE));
  EXPECT_EQ(99, b[278]);
  EXPECT_EQ(0, b[279 + 99]);
  dlg.Detach();
}

TEST_F(Cp932AddressSearch, DialogListsLevelsAndComposes) {
  CBcdAddressDlg dlg;
  dlg.Attach(m_hLib);
  ASSERT_TRUE(dlg.Search("101", FALSE));
  bool bRan = false;
  INT_PTR n = RunDialog(dlg, [&](CWnd* p) {
    bRan = true;
    EXPECT_EQ(std::vector<std::string>{TOKYO}, ListLines(p, 9206));
    EXPECT_EQ(std::vector<std::string>{CHIYODA_KU}, ListLines(p, 9207));
    EXPECT_EQ(std::vector<std::string>{"101-0021  " SOTOKANDA}, ListLines(p, 9208));
    EXPECT_EQ((std::vector<std::string>{"101-0021  " ITCHOME, "********  " NICHOME, "101-0023  " SANCHOME BANCHI_NOTE}),
              ListLines(p, 9209));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p->m_hWnd, IDOK)));
    EXPECT_EQ("101-0021", ItemText(p, 9204));
    EXPECT_EQ(TOKYO CHIYODA_KU SOTOKANDA ITCHOME, ItemText(p, 9205));
    // The note after a name stays out of the address.
    SelectLine(p, 9209, 2);
    EXPECT_EQ("101-0023", ItemText(p, 9204));
    EXPECT_EQ(TOKYO CHIYODA_KU SOTOKANDA SANCHOME, ItemText(p, 9205));
    // A place without postcode gives none.
    SelectLine(p, 9209, 1);
    EXPECT_EQ("", ItemText(p, 9204));
    // Postcodes off: names only, the selection kept.
    ::CheckDlgButton(p->m_hWnd, 9210, BST_UNCHECKED);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(9210, BN_CLICKED), (LPARAM)::GetDlgItem(p->m_hWnd, 9210));
    EXPECT_EQ(std::vector<std::string>{SOTOKANDA}, ListLines(p, 9208));
    EXPECT_EQ((std::vector<std::string>{ITCHOME, NICHOME, SANCHOME BANCHI_NOTE}), ListLines(p, 9209));
    // The user may change the texts before OK.
    ::SetDlgItemTextA(p->m_hWnd, 9204, "101-0022");
    p->SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(bRan);
  EXPECT_EQ(IDOK, n);
  EXPECT_EQ("101-0022", std::string(dlg.GetPostcodeText()));
  EXPECT_EQ(TOKYO CHIYODA_KU SOTOKANDA ITCHOME, std::string(dlg.GetAddressText()));
  EXPECT_EQ(0u, App()->GetProfileInt("Objects\\Barcode\\SearchAddress", "PostDisp", 7));
  // The next dialog object starts with postcodes off.
  EXPECT_FALSE(CBcdAddressDlg().m_bPostDisp);
}

// Choosing level by level from every prefecture: a town whose area is
// written before it (street directions), and a town that is only a note.
TEST_F(Cp932AddressSearch, LevelRuleAndReversedOrder) {
  CBcdAddressDlg dlg;
  dlg.Attach(m_hLib);
  ASSERT_TRUE(dlg.Search("", FALSE));
  RunDialog(dlg, [&](CWnd* p) {
    EXPECT_EQ(3u, ListLines(p, 9206).size());
    SelectLine(p, 9206, 1);
    EXPECT_EQ(2u, ListLines(p, 9207).size());
    ASSERT_EQ(3u, ListLines(p, 9208).size());
    EXPECT_TRUE(ListLines(p, 9209).empty());
    EXPECT_EQ(KYOTO_FU NAKAGYO, ItemText(p, 9205));
    EXPECT_EQ("604-0000", ItemText(p, 9204));
    SelectLine(p, 9208, 1);
    EXPECT_EQ(std::vector<std::string>{"604-0925  " KARASUMA}, ListLines(p, 9209));
    EXPECT_EQ(KYOTO_FU NAKAGYO KARASUMA NIJODONO, ItemText(p, 9205));
    EXPECT_EQ("604-0925", ItemText(p, 9204));
    p->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
}

TEST_F(Cp932AddressSearch, ConvertText) {
  // A postcode with one place on each level becomes its address directly.
  CString s = "100-0001";
  EXPECT_TRUE(Convert(s));
  EXPECT_EQ(TOKYO CHIYODA_KU CHIYODA, std::string(s));
  // A place without usable name adds nothing to the address.
  s = "0640000";
  EXPECT_TRUE(Convert(s));
  EXPECT_EQ(HOKKAIDO_CHUO, std::string(s));
  // An address becomes its postcode.
  s = TOKYO CHIYODA_KU CHIYODA;
  EXPECT_TRUE(Convert(s));
  EXPECT_EQ("100-0001", std::string(s));
  // Street directions before the town: found by the reversed retry.
  s = KYOTO_FU NAKAGYO KARASUMA NIJODONO;
  EXPECT_TRUE(Convert(s));
  EXPECT_EQ("604-0925", std::string(s));
  // Nothing found: no dialog, no message, the text unchanged.
  s = "999-9999";
  EXPECT_FALSE(Convert(s));
  EXPECT_EQ("999-9999", std::string(s));
  EXPECT_TRUE(g_messages.empty());
  // More than the postcode, or more than seven digits: the dialog decides.
  s = "100-0001 2F";
  EXPECT_FALSE(Convert(s, [](CWnd* p) { p->SendMessage(WM_COMMAND, IDCANCEL, 0); }));
  EXPECT_EQ("100-0001 2F", std::string(s));
  s = "10000019";
  EXPECT_TRUE(Convert(s, [](CWnd* p) { p->SendMessage(WM_COMMAND, IDOK, 0); }));
  EXPECT_EQ(TOKYO CHIYODA_KU CHIYODA, std::string(s));
  // The search for the view always answers the address.
  s = TOKYO CHIYODA_KU CHIYODA;
  EXPECT_TRUE(Convert(s, nullptr, true));
  EXPECT_EQ(TOKYO CHIYODA_KU CHIYODA, std::string(s));
}

// The library itself, called by hand: a database it cannot read leaves the
// open status nonzero, and a search without an open database fails.
TEST_F(AddressFixture, LibraryRefusesMissingOrDamagedDatabase) {
  typedef void(WINAPI * PFN)(BYTE*);
  PFN pfnOpen = GetProcAs<PFN>(m_hLib, "ZipDB_Open");
  PFN pfnSearch = GetProcAs<PFN>(m_hLib, "ZipDB_Search");
  PFN pfnClose = GetProcAs<PFN>(m_hLib, "ZipDB_Close");
  ASSERT_TRUE(pfnOpen && pfnSearch && pfnClose);
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  const std::string damaged = std::string(szTemp) + "zip_damaged.dat";
  FILE* f = fopen(damaged.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("0|0|0||A\n7|x\n", f);
  fclose(f);
  for (const std::string& path : {std::string(szTemp) + "zip_missing.dat", damaged}) {
    BYTE block[549] = {};
    block[0] = (BYTE)path.size();
    memcpy(block + 1, path.c_str(), path.size());
    pfnOpen(block);
    EXPECT_NE(0, Word(block + 129)) << path;
    pfnSearch(block);
    EXPECT_NE(0, Word(block + 379)) << path;
    pfnClose(block);
  }
  ::DeleteFileA(damaged.c_str());
}
