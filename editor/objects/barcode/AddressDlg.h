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
