/*
 * Fills the combo boxes in which an object's link is chosen and packs a choice into one DWORD.
 * FillGroups lists the groups; FillEntries then adds one group's entries from the document's
 * captions, resource strings, system fields or database columns, limited by the types the object
 * reports through QueryInfo code 14. An entry's item data holds kind and index but no group, which
 * is set apart with SetLinkGroup. SetUserEntry and RemoveUserEntry find a caption by that index,
 * so positions in the document's list must stay stable.
 */
#include "editor/objects/base/LinkFieldHelper.h"

#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"

namespace {

// Strings of the link groups and their entries.
const UINT kGroupNames = 1460;
const UINT kNoneText = 1307;
const UINT kAddressNamesA = 1465;  // the address fields' names, continued
const UINT kAddressNamesB = 1466;  // in 1466 ("|" separated)
const UINT kAddressTypes = 1467;   // their numeric field types ("," separated)
const UINT kAddressOrder = 1468;   // the positions in display order
const UINT kGroup3Names = 1470;
const UINT kGroup3Types = 1471;
const UINT kGroup3Order = 1472;
const UINT kSystemNames = 17819;  // "," separated
const UINT kGroup0Strings = 20000;
const UINT kGroup1Strings = 20100;
// The two string blocks start 100 ids apart, so a full first block ends at 20099, just before the
// second.
const int kMaxStringEntries = 100;
const int kMaxSystemFields = 10;
const int kTypeDate = 7;
const int kTypeLongText = 203;
// One bit in common with the object's accepted types is enough for AcceptsLinks.
const DWORD kLinkTypes = 0x40AFF;

CString LoadText(UINT nId) {
  CString s;
  if (!s.LoadString(nId)) s.Empty();
  return s;
}

// The parts of a list between separators, empty parts kept.
std::vector<CString> SplitList(const CString& strList, char chSep) {
  // "a||b" gives "a", "" and "b": callers use the position of a part as its index, so empty parts
  // must count. An empty list gives no parts at all.
  std::vector<CString> parts;
  if (strList.IsEmpty()) return parts;
  int nStart = 0;
  for (;;) {
    int nSep = strList.Find(chSep, nStart);
    if (nSep < 0) {
      parts.push_back(strList.Mid(nStart));
      break;
    }
    parts.push_back(strList.Mid(nStart, nSep - nStart));
    nStart = nSep + 1;
  }
  return parts;
}

// atoi gives 0 for text that does not start with a number, so an empty part counts as 0.
int ToInt(const CString& s) {
  CString t = s;
  t.Trim();
  return atoi(t);
}

}  // namespace

// A link holds the group in its top 8 bits, the kind in the next 8 and the index in the low 16:
// 0x02010005 is group 2, kind 1, index 5.
DWORD GetLinkGroup(DWORD dwLink) { return dwLink >> 24; }
DWORD GetLinkKind(DWORD dwLink) { return (dwLink >> 16) & 0xFF; }
DWORD GetLinkIndex(DWORD dwLink) { return dwLink & 0xFFFF; }
DWORD SetLinkGroup(DWORD dwLink, DWORD dwGroup) { return (dwGroup << 24) | (dwLink & 0xFFFFFF); }
// The kind must fit in 8 bits and, in SetLinkIndex, the index in 16: the value is added, so a
// larger one carries into the field above it.
DWORD SetLinkKind(DWORD dwLink, DWORD dwKind) { return (dwLink & ~0xFF0000u) + (dwKind << 16); }
DWORD SetLinkIndex(DWORD dwLink, DWORD dwIndex) { return (dwLink & ~0xFFFFu) + dwIndex; }

namespace {
int g_nAddressBook = -1;  // -1 not asked yet
}

// Looks up the registry and the disk once and keeps the answer until ForgetAddressBookAnswer is
// called.
BOOL IsAddressBookInstalled() {
  if (g_nAddressBook >= 0) return g_nAddressBook != 0;
  // Set to "no" first, so that each failure below leaves a finished answer.
  g_nAddressBook = 0;
  HKEY hKey = NULL;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly Address Book\\1.0\\Settings", 0,
                      KEY_READ, &hKey) == ERROR_SUCCESS) {
    char szPath[MAX_PATH + 1] = "";
    // One byte less than the buffer, because registry strings may come without a terminator and
    // one is written after the data.
    DWORD cb = MAX_PATH, dwType = 0;
    if (::RegQueryValueExA(hKey, "ApplicationPath", NULL, &dwType, (BYTE*)szPath, &cb) == ERROR_SUCCESS &&
        dwType == REG_SZ) {
      szPath[cb < MAX_PATH ? cb : MAX_PATH] = 0;
      // Trailing backslashes are cut before the path is looked up; an empty path counts as not
      // found.
      int n = lstrlenA(szPath);
      while (n > 0 && szPath[n - 1] == '\\') szPath[--n] = 0;
      // The registry entry alone is not enough: the folder it names must still exist.
      DWORD dwAttr = n > 0 ? ::GetFileAttributesA(szPath) : INVALID_FILE_ATTRIBUTES;
      if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY)) g_nAddressBook = 1;
    }
    ::RegCloseKey(hKey);
  }
  return g_nAddressBook != 0;
}

void ForgetAddressBookAnswer() { g_nAddressBook = -1; }

CWxDoc* CLinkFieldHelper::GetDocument() const { return m_pObject != NULL ? m_pObject->m_pDocument : NULL; }

// The answer to code 14 is a bit mask of types; without an object it is 0, so nothing is accepted.
DWORD CLinkFieldHelper::GetAcceptedTypes() const {
  return m_pObject != NULL ? (DWORD)m_pObject->QueryInfo(14, 0, NULL) : 0;
}

BOOL CLinkFieldHelper::AcceptsLinks() const { return (GetAcceptedTypes() & kLinkTypes) != 0; }

int CLinkFieldHelper::AddEntry(CComboBox* pCombo, LPCTSTR lpszText, DWORD dwItemData) const {
  // A sorted combo box puts the text at a place of its own, so the item data must go to the
  // returned position. A negative result means that nothing was added.
  int nItem = pCombo->AddString(lpszText);
  if (nItem >= 0) pCombo->SetItemData(nItem, dwItemData);
  return nItem;
}

void CLinkFieldHelper::FillGroups(CComboBox* pCombo) const {
  if (pCombo == NULL) return;
  pCombo->ResetContent();
  // The item data is the position in the resource string: "A||C" lists A with 0 and C with 2.
  std::vector<CString> parts = SplitList(LoadText(kGroupNames), '|');
  for (size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].IsEmpty()) AddEntry(pCombo, parts[i], (DWORD)i);
}

void CLinkFieldHelper::AddNone(CComboBox* pCombo) const { AddEntry(pCombo, LoadText(kNoneText), 0); }

void CLinkFieldHelper::AddUserEntries(CComboBox* pCombo) const {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || !AcceptsLinks()) return;
  CStringList& entries = pDoc->GetLinkCaptions();
  DWORD dwIndex = 0;
  // The index also advances over empty captions, which are not shown, so it stays the position
  // that FindIndex needs in SetUserEntry.
  for (POSITION pos = entries.GetHeadPosition(); pos != NULL; ++dwIndex) {
    const CString& s = entries.GetNext(pos);
    if (!s.IsEmpty()) AddEntry(pCombo, s, SetLinkKind(dwIndex, LINK_KIND_USER));
  }
}

void CLinkFieldHelper::AddStringEntries(CComboBox* pCombo, UINT nFirstId) const {
  if (!AcceptsLinks()) return;
  // The index stored is the resource id itself, such as 20003 for the fourth string of group 0.
  // The first missing id ends the list, so the ids must have no gaps.
  for (int i = 0; i < kMaxStringEntries; ++i) {
    CString s;
    if (!s.LoadString(nFirstId + i)) break;
    AddEntry(pCombo, s, SetLinkKind(nFirstId + i, LINK_KIND_STRING));
  }
}

void CLinkFieldHelper::AddSystemFields(CComboBox* pCombo) const {
  std::vector<CString> names = SplitList(LoadText(kSystemNames), ',');
  DWORD dwTypes = GetAcceptedTypes();
  for (size_t i = 0; i < names.size() && (int)i < kMaxSystemFields; ++i) {
    // The type comes from the place in the string: the first name is a date, those after it long
    // text.
    int nType = i == 0 ? kTypeDate : kTypeLongText;
    if (IsColumnTypeAllowed(dwTypes, nType)) AddEntry(pCombo, names[i], SetLinkKind((DWORD)i, LINK_KIND_FIELD));
  }
}

void CLinkFieldHelper::AddOrderedFields(CComboBox* pCombo, const UINT* pNameIds, int nNameIds, UINT nTypesId,
                                        UINT nOrderId) const {
  CString strNames;
  // The strings are joined as they stand, so the "|" between the last name of one and the first of
  // the next must be in the resource.
  for (int i = 0; i < nNameIds; ++i) strNames += LoadText(pNameIds[i]);
  std::vector<CString> names = SplitList(strNames, '|');
  std::vector<CString> types = SplitList(LoadText(nTypesId), ',');
  std::vector<CString> order = SplitList(LoadText(nOrderId), ',');
  DWORD dwTypes = GetAcceptedTypes();
  // With names "A|B|C" and order "2,0", C is added first with index 2, then A with index 0: a link
  // keeps the position in the names, whatever the display order.
  for (const CString& strPos : order) {
    int nPos = ToInt(strPos);
    // A position without a name is a fault of the resource strings.
    if (nPos < 0 || nPos >= (int)names.size()) AfxThrowInvalidArgException();
    // A name without a type in the list counts as type 0.
    int nType = nPos < (int)types.size() ? ToInt(types[nPos]) : 0;
    if (IsColumnTypeAllowed(dwTypes, nType)) AddEntry(pCombo, names[nPos], SetLinkKind((DWORD)nPos, LINK_KIND_FIELD));
  }
}

void CLinkFieldHelper::AddDatabaseFields(CComboBox* pCombo) const {
  CWxDoc* pDoc = GetDocument();
  CDBMerge* pLink = pDoc != NULL ? pDoc->GetDatabaseLink() : NULL;
  // Columns are offered only while the link has records and its merge state is 0.
  if (pLink == NULL || !pLink->HasRecords() || pLink->GetMergeState() != 0) return;
  DWORD dwTypes = GetAcceptedTypes();
  int nCount = pLink->GetColumnCount();
  // The index has 16 bits. Column 0x10000 would lose its top bit in SetLinkKind and look like
  // column 0.
  for (int i = 0; i < nCount && i <= 0xFFFF; ++i) {
    CString strName = pLink->GetColumnName(i);
    if (IsColumnTypeAllowed(dwTypes, pLink->GetColumnType(strName)))
      AddEntry(pCombo, strName, SetLinkKind((DWORD)i, LINK_KIND_FIELD));
  }
}

// Adds to what the combo box holds, so the caller clears it first. An unknown group adds nothing.
void CLinkFieldHelper::FillEntries(CComboBox* pCombo, int nGroup) const {
  if (pCombo == NULL) return;
  static const UINT kAddressNames[] = {kAddressNamesA, kAddressNamesB};
  static const UINT kGroup3NameIds[] = {kGroup3Names};
  switch (nGroup) {
    case 0:
      AddNone(pCombo);
      AddUserEntries(pCombo);
      AddSystemFields(pCombo);
      AddStringEntries(pCombo, kGroup0Strings);
      break;
    case 1:
      AddNone(pCombo);
      AddUserEntries(pCombo);
      AddStringEntries(pCombo, kGroup1Strings);
      AddOrderedFields(pCombo, kAddressNames, 2, kAddressTypes, kAddressOrder);
      break;
    case 2:
      AddNone(pCombo);
      AddUserEntries(pCombo);
      AddDatabaseFields(pCombo);
      break;
    case 3:
      AddNone(pCombo);
      AddOrderedFields(pCombo, kGroup3NameIds, 1, kGroup3Types, kGroup3Order);
      break;
    default:
      break;
  }
}

void CLinkFieldHelper::SetUserEntry(LPCTSTR lpszText, DWORD dwItemData) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  CStringList& entries = pDoc->GetLinkCaptions();
  // Item data of the user kind replaces that caption; data of another kind appends a new one. A
  // user index beyond the list throws.
  if (GetLinkKind(dwItemData) == LINK_KIND_USER) {
    POSITION pos = entries.FindIndex((INT_PTR)GetLinkIndex(dwItemData));
    if (pos == NULL) AfxThrowInvalidArgException();
    entries.SetAt(pos, lpszText);
  } else {
    entries.AddTail(lpszText);
  }
  pDoc->SetModifiedFlag(TRUE);
}

// From "A", "B", "C", removing B leaves "A", "", "C"; removing C then leaves just "A", since both
// empty entries are at the end. Item data of another kind is ignored.
void CLinkFieldHelper::RemoveUserEntry(DWORD dwItemData) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || GetLinkKind(dwItemData) != LINK_KIND_USER) return;
  CStringList& entries = pDoc->GetLinkCaptions();
  POSITION pos = entries.FindIndex((INT_PTR)GetLinkIndex(dwItemData));
  if (pos == NULL) AfxThrowInvalidArgException();
  // Other objects link to entries by position: an entry inside the list is
  // emptied (empty entries are not listed), so that the entries after it
  // keep their positions; empty entries at the end are dropped.
  entries.SetAt(pos, CString());
  while (!entries.IsEmpty() && entries.GetTail().IsEmpty()) entries.RemoveTail();
  pDoc->SetModifiedFlag(TRUE);
}
