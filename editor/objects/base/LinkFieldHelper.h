// Data links of layout objects. A data-link word names where an object's
// content comes from: bits 24-31 the link group (its position in the group
// list), 16-23 the kind (1 user entry, 2 string entry, 3 field of the group)
// and 0-15 the index (position in the document's user entries, string id,
// or position in the group's field list). CLinkFieldHelper lists groups and
// entries into combo boxes and edits the document's user entries.
#pragma once

#include "platform/framework/include/framework.h"

class CWxObj;
class CWxDoc;

enum { LINK_KIND_NONE = 0, LINK_KIND_USER = 1, LINK_KIND_STRING = 2, LINK_KIND_FIELD = 3 };

DWORD GetLinkGroup(DWORD dwLink);
DWORD GetLinkKind(DWORD dwLink);
DWORD GetLinkIndex(DWORD dwLink);
DWORD SetLinkGroup(DWORD dwLink, DWORD dwGroup);
DWORD SetLinkKind(DWORD dwLink, DWORD dwKind);
DWORD SetLinkIndex(DWORD dwLink, DWORD dwIndex);

// Whether the outside address-book program is installed: its settings key's
// "ApplicationPath" names an existing folder. Asked once per run.
BOOL IsAddressBookInstalled();
// Lets the next call ask the registry again (tests).
void ForgetAddressBookAnswer();

class CLinkFieldHelper {
 public:
  CLinkFieldHelper() : m_pObject(NULL) {}
  virtual ~CLinkFieldHelper() {}

  void SetObject(CWxObj* pObject) { m_pObject = pObject; }
  // The object's query 14 (the field types it accepts) has a bit of
  // 0x40AFF: user and string entries are offered.
  BOOL AcceptsLinks() const;
  // The link groups of string 1460 ("|" separated), item data the part's
  // position; empty parts are left out but keep their number.
  void FillGroups(CComboBox* pCombo) const;
  // Adds the entries of a group (0-3; any other adds nothing). Item data is
  // the low 24 bits of the data-link word. The caller empties the combo.
  void FillEntries(CComboBox* pCombo, int nGroup) const;
  // Kind 1 item data replaces that user entry (an index outside the list
  // throws CInvalidArgException); any other kind appends the text.
  void SetUserEntry(LPCTSTR lpszText, DWORD dwItemData);
  // Kind 1 item data removes that user entry; other kinds do nothing. The
  // entries after it keep their positions (other objects' links name them
  // by position): an entry inside the list is left empty, which is not
  // listed.
  void RemoveUserEntry(DWORD dwItemData);

  CWxObj* m_pObject;

 protected:
  CWxDoc* GetDocument() const;
  DWORD GetAcceptedTypes() const;
  int AddEntry(CComboBox* pCombo, LPCTSTR lpszText, DWORD dwItemData) const;
  void AddNone(CComboBox* pCombo) const;
  void AddUserEntries(CComboBox* pCombo) const;
  void AddStringEntries(CComboBox* pCombo, UINT nFirstId) const;
  void AddSystemFields(CComboBox* pCombo) const;
  // Names from the "|" list of the name strings, numeric types from the ","
  // list of nTypesId, shown in the order of the positions of nOrderId.
  void AddOrderedFields(CComboBox* pCombo, const UINT* pNameIds, int nNameIds, UINT nTypesId, UINT nOrderId) const;
  void AddDatabaseFields(CComboBox* pCombo) const;
};
