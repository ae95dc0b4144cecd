/*
 * Turns postcodes into Japanese addresses and addresses into postcodes through a separately loaded
 * search library. Attach opens the database into one raw block, SearchKey writes a key there, and
 * GetLevelCount and GetLevelRecord read the library's answer back from it, level by level.
 * RunLevelRule passes the list selections down and searches again, and ComposeResult joins the
 * chosen names. Convert runs the whole path and shows the dialog only when the answer is not
 * unique or the text was not a plain key. The block has to be closed before the library is
 * unloaded.
 */
#include "editor/objects/barcode/AddressDlg.h"

#include <string.h>

#include "editor/ui/PathUtil.h"
#include "platform/common/ProcAddress.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

const char kAddrSection[] = "Objects\\Barcode\\SearchAddress";
const char kAddrPostDispKey[] = "PostDisp";
const int kAddrFirstList = IDC_ADDR_LEVEL0;

// Address words in code page 932.
const char kAddrWordKyotoPref[] = "\x8B\x9E\x93\x73\x95\x7B";  // Kyoto prefecture
const char kAddrWordKyotoCity[] = "\x8B\x9E\x93\x73\x8E\x73";  // Kyoto city
const char kAddrWordWard[] = "\x8B\xE6";                       // ward
const char kAddrOpenNote[] = "\x81\x69";                       // full-width "("
// Street-direction words: a town name written after them.
const char* const kAddrDirectionWords[] = {
    "\x8B\xB4\x93\x8C\x82\x53\x92\x9A\x96\xDA",  // east of the bridge, 4-chome
    "\x93\x8C\x93\xFC",                          // going east
    "\x90\xBC\x93\xFC",                          // going west
    "\x8F\xE3\x82\xE9",                          // going north
    "\x89\xBA\x82\xE9",                          // going south
};

BOOL AddrIsLead(char c) { return ::IsDBCSLeadByte((BYTE)c); }

// The byte offset of pszWord in strText at a character boundary, or -1.
int AddrFindWord(const CString& strText, LPCSTR pszWord) {
  const int nWord = (int)strlen(pszWord);
  // Stepping by whole characters keeps a match from starting on a trail byte, whose value can
  // equal a lead byte of the word.
  for (int i = 0; i + nWord <= strText.GetLength(); i += AddrIsLead(strText[i]) ? 2 : 1)
    if (memcmp((LPCSTR)strText + i, pszWord, nWord) == 0) return i;
  return -1;
}

BOOL AddrStartsWith(const CString& strText, LPCSTR pszWord) { return strncmp(strText, pszWord, strlen(pszWord)) == 0; }

// A text field of a record or of the block, bounded by its width.
CString AddrFieldText(const BYTE* p, int nWidth) {
  // A text that fills its field has no terminator, so the width ends the scan too.
  int n = 0;
  while (n < nWidth && p[n] != 0) n++;
  return CString((LPCSTR)p, n);
}

CString AddrRecordName(const BYTE* pRec) {
  // A record of kind 1 has no name to show and so adds nothing to a composed address.
  if (pRec[ZIPDB_REC_KIND] == 1) return CString();
  return AddrFieldText(pRec + ZIPDB_REC_NAME, ZIPDB_REC_NAME_SIZE);
}

// The name as it goes into an address: cut before a note.
CString AddrRecordAddressName(const BYTE* pRec) {
  CString s = AddrRecordName(pRec);
  const int n = AddrFindWord(s, kAddrOpenNote);
  return n >= 0 ? s.Left(n) : s;
}

CString AddrRecordPostcode(const BYTE* pRec) {
  if (pRec[ZIPDB_REC_HAS_POSTCODE] != 1) return CString();
  return AddrFieldText(pRec + ZIPDB_REC_POSTCODE, ZIPDB_REC_POSTCODE_SIZE);
}

// Words lie in the block low byte first: the bytes 34 12 read as 0x1234.
WORD AddrGetWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
void AddrPutWord(BYTE* p, WORD w) {
  p[0] = (BYTE)w;
  p[1] = (BYTE)(w >> 8);
}

BOOL AddrAllDigits(LPCSTR p, int n) {
  for (int i = 0; i < n; i++)
    if (p[i] < '0' || p[i] > '9') return FALSE;
  return TRUE;
}

}  // namespace

// The length picks the pattern and the digits confirm it, so "1234" gives 0. The longest text
// accepted has 8 bytes, which SearchKey relies on when it copies the key into the postcode field.
int GetPostcodeKind(LPCSTR pszText) {
  if (pszText == NULL) return 0;
  const int n = (int)strlen(pszText);
  if (!AddrAllDigits(pszText, n < 3 ? n : 3) || n < 3) return 0;
  if (n == 7 && AddrAllDigits(pszText, 7)) return 7;
  if (n == 8 && pszText[3] == '-' && AddrAllDigits(pszText + 4, 4)) return 7;
  if ((n == 3 || n == 5) && AddrAllDigits(pszText, n)) return 3;
  if (n == 6 && pszText[3] == '-' && AddrAllDigits(pszText + 4, 2)) return 3;
  return 0;
}

CString GetModuleFolderFile(LPCSTR pszName) { return GetProgramFilePath(pszName); }

BEGIN_MESSAGE_MAP(CBcdAddressDlg, CDialogHelp)
ON_CONTROL_RANGE(LBN_SELCHANGE, IDC_ADDR_LEVEL0, IDC_ADDR_LEVEL3, OnListSelChange)
ON_BN_CLICKED(IDC_ADDR_POSTDISP, OnPostDisp)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBcdAddressDlg::CBcdAddressDlg(CWnd* pParent)
    : CDialogHelp(IDD, pParent),
      m_bPostDisp(TRUE),
      m_hModule(NULL),
      m_pfnOpen(NULL),
      m_pfnSearch(NULL),
      m_pfnClose(NULL),
      m_pBlock(NULL),
      m_bRefill(FALSE) {
  if (CWinApp* pApp = AfxGetApp()) m_bPostDisp = pApp->GetProfileInt(kAddrSection, kAddrPostDispKey, 1) != 0;
}

CBcdAddressDlg::~CBcdAddressDlg() { Detach(); }

// Drops any earlier connection first. The handle is kept even when an entry or the database is
// missing, which lets Search tell a missing library (FALSE) from a missing database (TRUE).
void CBcdAddressDlg::Attach(HMODULE hModule) {
  Detach();
  m_hModule = hModule;
  if (hModule == NULL) return;
  m_pfnOpen = GetProcAs<PFN_ZIPDB>(hModule, "ZipDB_Open");
  m_pfnClose = GetProcAs<PFN_ZIPDB>(hModule, "ZipDB_Close");
  m_pfnSearch = GetProcAs<PFN_ZIPDB>(hModule, "ZipDB_Search");
  // A library without its three entries cannot be searched: the connection
  // then has no block, as when its database fails to open.
  if (m_pfnOpen == NULL || m_pfnClose == NULL || m_pfnSearch == NULL) return;
  char szName[MAX_PATH] = "";
  ::LoadStringA(AfxGetResourceHandle(), IDS_ADDRESS_SEARCH_DATABASE, szName, sizeof(szName));
  const CString strPath = GetModuleFolderFile(szName);
  // The path field holds 127 bytes and its NUL; a longer path cannot be
  // handed over, so there is no database.
  if (strPath.GetLength() >= ZIPDB_PATH_SIZE) return;
  m_pBlock = new BYTE[ZIPDB_BLOCK_SIZE];
  // Clearing the block also supplies the NUL behind the path copied below.
  memset(m_pBlock, 0, ZIPDB_BLOCK_SIZE);
  m_pBlock[ZIPDB_OFS_PATH_LENGTH] = (BYTE)strPath.GetLength();
  memcpy(m_pBlock + ZIPDB_OFS_PATH, (LPCSTR)strPath, strPath.GetLength());
  m_pfnOpen(m_pBlock);
  // Any status but 0 means the open failed. The block is then freed without m_pfnClose, so a block
  // that exists is an opened one.
  if (AddrGetWord(m_pBlock + ZIPDB_OFS_OPEN_STATUS) != 0) {
    delete[] m_pBlock;
    m_pBlock = NULL;
  }
}

// A second call returns at once because the handle is already cleared. The module is not unloaded
// here, and it must still be loaded, since m_pfnClose runs inside it.
void CBcdAddressDlg::Detach() {
  if (m_hModule == NULL) return;
  m_hModule = NULL;
  if (m_pBlock != NULL) {
    m_pfnClose(m_pBlock);
    delete[] m_pBlock;
    m_pBlock = NULL;
  }
  m_pfnOpen = m_pfnSearch = m_pfnClose = NULL;
}

// Needs m_pBlock, which callers must test first. Both key lengths are zeroed before one is filled,
// so an earlier postcode cannot mix with a new address. A key that GetPostcodeKind refuses goes
// into the address field: "100-0001" is sent as a postcode, "1234" as an address.
int CBcdAddressDlg::SearchKey(const CString& strKey, BOOL* pbPostcode) {
  BYTE* b = m_pBlock;
  b[ZIPDB_OFS_FLAG_A] = b[ZIPDB_OFS_SEARCH_MODE] = b[ZIPDB_OFS_FLAG_B] = 1;
  b[ZIPDB_OFS_POSTCODE_KIND] = 2;
  b[ZIPDB_OFS_POSTCODE_LENGTH] = b[ZIPDB_OFS_POSTCODE] = 0;
  b[ZIPDB_OFS_ADDRESS_LENGTH] = b[ZIPDB_OFS_ADDRESS] = 0;
  const int nKind = strKey.IsEmpty() ? 0 : GetPostcodeKind(strKey);
  if (pbPostcode != NULL) *pbPostcode = nKind != 0;
  if (nKind != 0) {
    if (nKind == 3) b[ZIPDB_OFS_POSTCODE_KIND] = 1;
    memset(b + ZIPDB_OFS_POSTCODE, 0, ZIPDB_POSTCODE_SIZE);
    memcpy(b + ZIPDB_OFS_POSTCODE, (LPCSTR)strKey, strKey.GetLength());  // at most 8 bytes
    b[ZIPDB_OFS_POSTCODE_LENGTH] = (BYTE)strKey.GetLength();
  } else {
    // The address field holds 99 bytes and its NUL.
    const CString strAddress = strKey.Left(WholeCharBytes(strKey, ZIPDB_ADDRESS_SIZE - 1));
    memset(b + ZIPDB_OFS_ADDRESS, 0, ZIPDB_ADDRESS_SIZE);
    memcpy(b + ZIPDB_OFS_ADDRESS, (LPCSTR)strAddress, strAddress.GetLength());
    b[ZIPDB_OFS_ADDRESS_LENGTH] = (BYTE)strAddress.GetLength();
  }
  m_pfnSearch(b);
  return AddrGetWord(b + ZIPDB_OFS_SEARCH_STATUS);
}

BOOL CBcdAddressDlg::Search(LPCSTR pszText, BOOL bMessages) {
  UINT nMessage = 0;
  if (m_hModule == NULL) {
    nMessage = IDS_ADDR_NO_LIBRARY;
  } else if (m_pBlock == NULL) {
    // BuildPostal depends on this TRUE: it still encodes a well-formed postcode text when the
    // database could not be opened.
    return TRUE;
  } else {
    BOOL bPostcode = FALSE;
    const int nStatus = SearchKey(pszText != NULL ? pszText : "", &bPostcode);
    if (nStatus == ZIPDB_FOUND) {
      // Mode 2 stays in the block for the searches RunLevelRule makes with stored selections;
      // SearchKey sets it back to 1 for a new key.
      m_pBlock[ZIPDB_OFS_SEARCH_MODE] = 2;
      return TRUE;
    }
    if (nStatus == ZIPDB_NOT_FOUND) {
      if (!bPostcode && RetryReversedAddress()) {
        m_pBlock[ZIPDB_OFS_SEARCH_MODE] = 2;
        return TRUE;
      }
      nMessage = IDS_ADDR_NOT_FOUND;
    } else {
      nMessage = nStatus == ZIPDB_BAD_KEY ? IDS_ADDR_BAD_KEY : IDS_ADDR_SEARCH_FAILED;
    }
  }
  if (bMessages) AfxMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// Works on the address SearchKey left in the block. Behind the ward the text is split after each
// character in turn: for a rest "ABC" it tries "A" and then "BCA", next "AB" and then "CAB". Every
// try overwrites the block, so on TRUE it holds the answer for the swapped key, and on FALSE
// possibly that of a failed try.
BOOL CBcdAddressDlg::RetryReversedAddress() {
  if (m_pBlock == NULL) return FALSE;
  CString strText = AddrFieldText(m_pBlock + ZIPDB_OFS_ADDRESS, ZIPDB_ADDRESS_SIZE);
  BOOL bDirection = FALSE;
  for (LPCSTR pszWord : kAddrDirectionWords)
    if (AddrFindWord(strText, pszWord) >= 0) bDirection = TRUE;
  if (!bDirection) return FALSE;
  if (AddrStartsWith(strText, kAddrWordKyotoPref)) strText = strText.Mid((int)strlen(kAddrWordKyotoPref));
  if (!AddrStartsWith(strText, kAddrWordKyotoCity)) return FALSE;
  strText = strText.Mid((int)strlen(kAddrWordKyotoCity));
  const int nWard = AddrFindWord(strText, kAddrWordWard);
  if (nWard < 0) return FALSE;
  const int nCityEnd = nWard + (int)strlen(kAddrWordWard);
  // The city and ward are left out of the keys, so they are kept here to test the place found
  // against them.
  const CString strCity = CString(kAddrWordKyotoCity) + strText.Left(nCityEnd);
  CString strRest = strText.Mid(nCityEnd), strHead;
  while (!strRest.IsEmpty()) {
    const int nStep = AddrIsLead(strRest[0]) && strRest.GetLength() > 1 ? 2 : 1;
    strHead += strRest.Left(nStep);
    strRest = strRest.Mid(nStep);
    // The swapped key is tried only when the head alone is found, which saves the second search
    // for most splits that cannot work.
    if (SearchKey(strHead, NULL) != ZIPDB_FOUND) continue;
    if (SearchKey(strRest + strHead, NULL) != ZIPDB_FOUND) continue;
    BOOL bOne = TRUE;
    for (int k = 0; k < ZIPDB_LEVELS; k++)
      if (GetLevelCount(k) != 1) bOne = FALSE;
    // bOne has to come first: GetLevelRecord answers NULL for an empty level. The name test
    // rejects a like-named place in another ward.
    if (bOne && GetLevelRecord(3, 0)[ZIPDB_REC_REVERSED] == 1 && AddrRecordAddressName(GetLevelRecord(1, 0)) == strCity)
      return TRUE;
  }
  return FALSE;
}

// A level field holds a 4-byte array address, the count word at offset 4 and the selection word at
// offset 6. A zero address counts as an empty level whatever the count word says.
int CBcdAddressDlg::GetLevelCount(int nLevel) const {
  if (m_pBlock == NULL || nLevel < 0 || nLevel >= ZIPDB_LEVELS) return 0;
  const BYTE* pField = m_pBlock + ZIPDB_OFS_LEVEL + nLevel * ZIPDB_LEVEL_STRIDE;
  DWORD dwArray = 0;
  memcpy(&dwArray, pField, 4);
  return dwArray != 0 ? AddrGetWord(pField + 4) : 0;
}

const BYTE* CBcdAddressDlg::GetLevelRecord(int nLevel, int nIndex) const {
  // This test also covers a missing block and a bad level, for which the count is 0.
  if (nIndex < 0 || nIndex >= GetLevelCount(nLevel)) return NULL;
  DWORD dwArray = 0;
  memcpy(&dwArray, m_pBlock + ZIPDB_OFS_LEVEL + nLevel * ZIPDB_LEVEL_STRIDE, 4);
  // The library keeps its arrays below 4 GB (see ZipSearch.h).
  return (const BYTE*)(ULONG_PTR)dwArray + (size_t)nIndex * ZIPDB_RECORD_SIZE;
}

int CBcdAddressDlg::GetLevelSelection(int nLevel) const {
  return AddrGetWord(m_pBlock + ZIPDB_OFS_LEVEL + nLevel * ZIPDB_LEVEL_STRIDE + 6);
}

void CBcdAddressDlg::FillList(int nLevel) {
  CListBox* pList = (CListBox*)GetDlgItem(kAddrFirstList + nLevel);
  if (pList == NULL) return;
  pList->ResetContent();
  const int nCount = GetLevelCount(nLevel);
  for (int i = 0; i < nCount; i++) {
    const BYTE* pRec = GetLevelRecord(nLevel, i);
    CString strLine;
    if (nLevel >= 2 && m_bPostDisp) {
      const CString strPost = AddrRecordPostcode(pRec);
      strLine = strPost.IsEmpty() ? CString("********") : strPost;
      strLine += "  ";
    }
    // List position and record index must stay equal, because RunLevelRule and ComposeResult use
    // GetCurSel as a record index.
    pList->AddString(strLine + AddrRecordName(pRec));
  }
  // A stored selection beyond the new count falls back to the first line.
  if (nCount > 0) pList->SetCurSel(GetLevelSelection(nLevel) < nCount ? GetLevelSelection(nLevel) : 0);
}

void CBcdAddressDlg::ComposeResult(BOOL bFromLists) {
  int sel[ZIPDB_LEVELS];
  for (int k = 0; k < ZIPDB_LEVELS; k++) {
    sel[k] = 0;
    CListBox* pList = bFromLists && m_hWnd != NULL ? (CListBox*)GetDlgItem(kAddrFirstList + k) : NULL;
    if (pList != NULL && pList->GetCurSel() >= 0) sel[k] = pList->GetCurSel();
    // A list without selection leaves 0, and an index past the level's end returns to 0, so
    // GetLevelRecord below gets a valid index for every level that has records.
    if (sel[k] >= GetLevelCount(k)) sel[k] = 0;
  }
  CString strAddress, strPostcode;
  for (int k = 0; k < ZIPDB_LEVELS && GetLevelCount(k) > 0; k++) {
    const BYTE* pRec = GetLevelRecord(k, sel[k]);
    const BYTE* pArea = k == 2 ? GetLevelRecord(3, sel[3]) : NULL;
    if (k == 2 && pArea != NULL && (pRec[ZIPDB_REC_REVERSED] == 1 || pArea[ZIPDB_REC_REVERSED] == 1)) {
      // Street directions: the area is written before its town.
      strAddress += AddrRecordAddressName(pArea) + AddrRecordAddressName(pRec);
      strPostcode = AddrRecordPostcode(pArea);
      break;
    }
    strAddress += AddrRecordAddressName(pRec);
    // The postcode comes from the deepest level in use: with a prefecture, city and town but no
    // area, it is the town's.
    if (k == ZIPDB_LEVELS - 1 || GetLevelCount(k + 1) == 0) {
      strPostcode = AddrRecordPostcode(pRec);
      break;
    }
  }
  m_strAddress = strAddress;
  m_strPostcode = strPostcode;
  // Convert composes a unique answer without ever creating the window.
  if (m_hWnd != NULL) {
    SetDlgItemText(IDC_ADDR_POSTCODE, strPostcode);
    SetDlgItemText(IDC_ADDR_ADDRESS, strAddress);
  }
}

// Needs the block and the window. A search runs only where the selection differs from the stored
// one or m_bRefill is set, but each list below nLevel is filled again in any case.
void CBcdAddressDlg::RunLevelRule(int nLevel) {
  for (int k = nLevel; k < ZIPDB_LEVELS - 1; k++) {
    CListBox* pList = (CListBox*)GetDlgItem(kAddrFirstList + k);
    const int nSel = pList != NULL ? pList->GetCurSel() : -1;
    if (nSel >= 0 && (nSel != GetLevelSelection(k) || m_bRefill)) {
      // The library is handed nothing but the block, so the selection has to be stored before the
      // call.
      AddrPutWord(m_pBlock + ZIPDB_OFS_LEVEL + k * ZIPDB_LEVEL_STRIDE + 6, (WORD)nSel);
      m_pfnSearch(m_pBlock);
    }
    FillList(k + 1);
  }
  m_bRefill = FALSE;
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(TRUE);
  ComposeResult(TRUE);
}

BOOL CBcdAddressDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  CheckDlgButton(IDC_ADDR_POSTDISP, m_bPostDisp ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(FALSE);
  if (m_pBlock != NULL) {
    // RunLevelRule fills only the lists below its start, so the first list is filled here.
    FillList(0);
    RunLevelRule(0);
  }
  return TRUE;
}

void CBcdAddressDlg::OnListSelChange(UINT nID) {
  if (m_pBlock == NULL) return;
  if (nID == IDC_ADDR_LEVEL3)
    ComposeResult(TRUE);
  else
    RunLevelRule(nID - kAddrFirstList);
}

void CBcdAddressDlg::OnPostDisp() {
  m_bPostDisp = IsDlgButtonChecked(IDC_ADDR_POSTDISP) == BST_CHECKED;
  // The flag forces new searches although no selection changed. Starting at level 1 refills lists
  // 2 and 3, the two that show postcodes.
  m_bRefill = TRUE;
  if (m_pBlock != NULL) RunLevelRule(1);
}

void CBcdAddressDlg::OnOK() {
  // The edits are read back, so the result is what they show when OK is pressed.
  GetDlgItemText(IDC_ADDR_POSTCODE, m_strPostcode);
  GetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
  CDialogHelp::OnOK();
}

void CBcdAddressDlg::OnDestroy() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt(kAddrSection, kAddrPostDispKey, m_bPostDisp ? 1 : 0);
  CDialogHelp::OnDestroy();
}

BOOL CBcdAddressDlg::Convert(CString& strText, BOOL bAlwaysAddress) {
  CWaitCursor wait;
  // Counts the leading digits and hyphens. strchr also finds the NUL that ends its set, hence the
  // separate test for 0.
  int nRun = 0;
  while (nRun < strText.GetLength() && strchr("0123456789-", strText[nRun]) != NULL && strText[nRun] != 0) nRun++;
  const BOOL bAddress = nRun == 0 && !strText.IsEmpty();
  CString strKey = strText;
  BOOL bNeedDialog = FALSE;
  if (!bAddress) {
    CString strDigits;
    for (int i = 0; i < nRun; i++)
      if (strText[i] != '-') strDigits += strText[i];
    // Digits past the seventh are dropped and the user confirms the place: "100-00012" searches
    // "1000001" with the dialog.
    if (strDigits.GetLength() >= 8) {
      strDigits = strDigits.Left(7);
      bNeedDialog = TRUE;
    }
    if (strText.GetLength() > nRun) bNeedDialog = TRUE;
    // A text of hyphens alone leaves no digits and is searched as it stands.
    if (!strDigits.IsEmpty()) strKey = strDigits;
  }
  char szName[MAX_PATH] = "";
  ::LoadStringA(AfxGetResourceHandle(), IDS_ADDRESS_SEARCH_LIBRARY, szName, sizeof(szName));
  HMODULE hLib = szName[0] != 0 ? ::LoadLibraryA(GetModuleFolderFile(szName)) : NULL;
  if (hLib == NULL) return FALSE;
  Attach(hLib);
  BOOL bDone = FALSE;
  // The block is tested first because Search answers TRUE without one.
  if (HasSearchBlock() && Search(strKey, FALSE)) {
    // Empty levels are accepted here, unlike in RetryReversedAddress: a place may end above the
    // last level.
    BOOL bOneEach = TRUE;
    for (int k = 0; k < ZIPDB_LEVELS; k++)
      if (GetLevelCount(k) > 1) bOneEach = FALSE;
    BOOL bChosen;
    if (bOneEach && !bNeedDialog) {
      ComposeResult(FALSE);
      bChosen = TRUE;
    } else {
      bChosen = DoModal() == IDOK;
    }
    const CString strResult = bAddress && !bAlwaysAddress ? m_strPostcode : m_strAddress;
    if (bChosen && !strResult.IsEmpty()) {
      strText = strResult;
      bDone = TRUE;
    }
  }
  // Detach calls the library's close entry, so it has to run before FreeLibrary.
  Detach();
  ::FreeLibrary(hLib);
  return bDone;
}

BOOL CBcdAddressDlg::ConvertText(CString& strText) { return Convert(strText, FALSE); }

BOOL CBcdAddressDlg::SearchAddress(CString& strText) { return Convert(strText, TRUE); }
