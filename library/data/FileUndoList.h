// The library program's history of file operations: one group per user
// action, each holding the single steps of the action by paths. Undo calls
// back into the active contents document.
#pragma once

#include "platform/framework/include/framework.h"

struct CFolderNode;

class CFileUndoEntry : public CObject {
 public:
  CFileUndoEntry() {}
  ~CFileUndoEntry() override {}
  BOOL Set(const CString& strNewPath, const CString& strOldPath, int nKind, const CString& strExtra);
  const CString& GetNewPath() const { return m_strNewPath; }
  const CString& GetOldPath() const { return m_strOldPath; }
  const CString& GetExtra() const { return m_strExtra; }
  int GetKind() const { return m_nKind; }
  void Undo(BOOL& bFolderChanged, BOOL& bContentsChanged, CFolderNode*& pHint) const;

 private:
  CString m_strOldPath;
  CString m_strNewPath;
  CString m_strExtra;
  BYTE m_nKind = 0;
};

class CFileUndoGroup : public CObject {
 public:
  explicit CFileUndoGroup(int nKind) : m_nKind(nKind) {}
  ~CFileUndoGroup() override;
  BOOL AddEntry(const CString& strNewPath, const CString& strOldPath, int nKind, const CString& strExtra);
  void Undo();
  int GetKind() const { return m_nKind; }
  CObList m_entries{10};  // CFileUndoEntry*, oldest first, owned

 private:
  int m_nKind;
};

class CFileUndoList : public CObject {
 public:
  enum { MAX_GROUPS = 10 };
  CFileUndoList() {}
  ~CFileUndoList() override { RemoveAll(); }
  CFileUndoList(const CFileUndoList&) = delete;
  CFileUndoList& operator=(const CFileUndoList&) = delete;

  POSITION BeginGroup(int nKind);
  void AddEntry(const CString& strNewPath, const CString& strOldPath, int nKind, const CString& strExtra);
  void Undo();
  void RemoveAll();
  void RemoveEntriesFor(const CString& strPath);
  void RemoveEmptyGroups();
  int GetCount() const { return (int)m_groups.GetCount(); }
  CFileUndoGroup* GetNewestGroup() const {
    return m_groups.IsEmpty() ? NULL : static_cast<CFileUndoGroup*>(m_groups.GetTail());
  }

 private:
  CObList m_groups{10};  // CFileUndoGroup*, oldest first, owned
};
