// The postal address search: one connection to the postcode search library
// (its search block and three entries) and the dialog that lets the user pick
// a place level by level, from the prefecture down to the area.
#pragma once

#include <windows.h>

#include "editor/ui/DialogHelp.h"
#include "platform/zipsearch/ZipSearch.h"

// 7 for a seven-digit postcode ("1000001", "100-0001"), 3 for three or five
// digits ("100", "10000", "100-00"), 0 for anything else.
int GetPostcodeKind(LPCSTR pszText);

// The program's own path with its file name replaced by pszName.
CString GetModuleFolderFile(LPCSTR pszName);

// The data record of the customer barcode: the data text in, the bars out
// (kinds 1 long, 2 upper half, 3 lower half, 4 short; two bars a byte, the
// first in the high half).
enum { BCD_CUSTOMER_BAR_BYTES = 100, BCD_CUSTOMER_BAR_COUNT = 67 };
struct BCD_CUSTOMER_DATA {
  CString strText;
  int nLength = 0;
  BYTE bars[BCD_CUSTOMER_BAR_BYTES] = {};
  int nBarCount = 0;
};

// Turns the data (digits, "-" and letters) into the 67 bars: start, 20
// symbols, the check symbol and stop.
void EncodeCustomerBarcode(BCD_CUSTOMER_DATA& data);
// Replaces every run of kanji numerals directly followed by a number word
// (chome, ban, go, sen, no, chiwari) by its decimal value. Code page 932.
CString ReplaceKanjiNumerals(const CString& strText);

class CBcdAddressDlg : public CDialogHelp {
 public:
  enum { IDD = 9007 };

  explicit CBcdAddressDlg(CWnd* pParent = NULL);
  ~CBcdAddressDlg() override;

  // Connects to the library module (not owned); a database that fails to open
  // leaves the connection without search block.
  void Attach(HMODULE hModule);
  void Detach();
  BOOL IsAttached() const { return m_hModule != NULL; }
  BOOL HasSearchBlock() const { return m_pBlock != NULL; }

  // A new search by postcode (a text of postcode kind 7 or 3) or by address;
  // TRUE when found. Messages 9527-9530 are shown only when bMessages is set.
  // Without a search block nothing is searched and the answer is TRUE.
  BOOL Search(LPCSTR pszText, BOOL bMessages);
  // For an address whose street directions put the town after the street:
  // searches the town and street parts of the echoed address in the other
  // order; TRUE when that names exactly one place whose area carries the
  // reversed-order mark.
  BOOL RetryReversedAddress();
  // Fills list 9206 + nLevel from the block's level and selects the stored
  // selection.
  void FillList(int nLevel);
  // Composes the address and postcode from the lists' selections (bFromLists)
  // or from the first record of each level, into the two texts and, when the
  // dialog is up, into edits 9205 and 9204.
  void ComposeResult(BOOL bFromLists);

  const CString& GetAddressText() const { return m_strAddress; }
  const CString& GetPostcodeText() const { return m_strPostcode; }

  // The text conversion of the view: a postcode becomes its address and an
  // address its postcode. Loads the library for this conversion only; FALSE,
  // with the text unchanged, when nothing was found or the dialog cancelled.
  BOOL ConvertText(CString& strText);
  // The same, but the text always becomes the found address.
  BOOL SearchAddress(CString& strText);

  // ---- Customer barcode data (code page 932 texts) ----
  // A 7-digit postcode (with or without its hyphen) followed only by letters,
  // digits and hyphens.
  static BOOL IsCustomerBarcodeData(LPCSTR pszText);
  // Finds the postcode of an address and shortens the address to the part
  // that names the place: 0, or 9525 when nothing was found.
  int ConvertAddress(CString& strAddress, CString& strPostcode);
  // The note of a database record accepts the address.
  static BOOL MatchNote(const CString& strAddress, const CString& strNote);
  // The address number before pszWord (at the end for an empty word) lies in
  // the range the note's first two numbers give.
  static BOOL MatchNumberRange(const CString& strAddress, LPCSTR pszWord, const CString& strNote);
  // "12", "12-3", full-width digits and hyphen alike, as (major, minor).
  static void ParseNumberPair(const CString& strNumber, int& nMajor, int& nMinor);
  // Cuts the text at the start of the run of numerals that ends at nPos.
  static void CutBeforeNumber(CString& strText, int nPos);
  // The number part of an address as the customer barcode carries it.
  static CString NormalizeAddressNumber(const CString& strText);
  // Turns the address in data.strText into customer barcode data; with an
  // empty postcode the address is converted first, filling the postcode and
  // the length of the place part. FALSE when it cannot be converted.
  BOOL ComposeCustomerData(BCD_CUSTOMER_DATA& data, CString& strPostcode, int& nPlaceLength);

  // The connection's search block (ZIPDB_BLOCK_SIZE bytes) or NULL.
  const BYTE* GetSearchBlock() const { return m_pBlock; }
  int GetLevelCount(int nLevel) const;
  // Record nIndex of a level (ZIPDB_RECORD_SIZE bytes) or NULL.
  const BYTE* GetLevelRecord(int nLevel, int nIndex) const;

  BOOL m_bPostDisp;  // postcodes shown in the level-2 and level-3 lists

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnListSelChange(UINT nID);
  afx_msg void OnPostDisp();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Writes the key into the block and searches; answers the search status.
  int SearchKey(const CString& strKey, BOOL* pbPostcode);
  // The selection rule from list nLevel down: stores each list's selection,
  // searches again when it changed, fills the next list; then composes.
  void RunLevelRule(int nLevel);
  int GetLevelSelection(int nLevel) const;
  // Selects record nIndex of a level and refines the search.
  void SelectLevelRecord(int nLevel, int nIndex);
  // Step 1 of the address conversion; answers N, or -1 when the working
  // text ran empty.
  int FindPlaceLevels(const CString& strAddress, CString& strWork);
  BOOL Convert(CString& strText, BOOL bAlwaysAddress);

  HMODULE m_hModule;
  PFN_ZIPDB m_pfnOpen;
  PFN_ZIPDB m_pfnSearch;
  PFN_ZIPDB m_pfnClose;
  BYTE* m_pBlock;
  BOOL m_bRefill;
  CString m_strAddress;
  CString m_strPostcode;
};
