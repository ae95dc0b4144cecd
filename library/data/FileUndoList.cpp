/*
 * Records file operations as steps of old and new paths and takes them back through the active
 * document. BeginGroup opens a group for an action and AddEntry adds to the newest group, so the
 * group has to come first. Undo removes the newest group, runs its steps from last to first and
 * then refreshes the views once, from flags the steps have raised. Steps find folders and items by
 * path when they run, not by stored pointers.
 */
#include "library/data/FileUndoList.h"

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"

BOOL CFileUndoEntry::Set(const CString& strNewPath, const CString& strOldPath, int nKind, const CString& strExtra) {
  m_strNewPath = strNewPath;
  m_strOldPath = strOldPath;
  // The kind is kept in one byte, so it has to lie between 0 and 255.
  m_nKind = (BYTE)nKind;
  m_strExtra = strExtra;
  return TRUE;
}

namespace {

// Folder and name of an item path; both empty when the path has no "\"
// after its first character.
void SplitItemPath(const CString& strPath, CString& strFolder, CString& strName) {
  // Cleared first, because SplitFolderPath leaves both strings alone when it finds nothing to
  // split.
  strFolder.Empty();
  strName.Empty();
  SplitFolderPath(strPath, strFolder, strName);
}

CString LastComponent(const CString& strPath) {
  const int n = strPath.ReverseFind('\\');
  return n < 0 ? strPath : strPath.Mid(n + 1);
}

}  // namespace

// Reverses one step. The flags are only raised here, not cleared, so the caller can collect them
// over a whole group; pHint keeps the folder of the last folder step run.
void CFileUndoEntry::Undo(BOOL& bFolderChanged, BOOL& bContentsChanged, CFolderNode*& pHint) const {
  CContMgrDoc* pDoc = CContMgrDoc::GetActive();
  if (!pDoc) return;
  // Each step works on fresh selections of the index.
  pDoc->m_db.CloseRecordset();
  CString oldFolder, oldName, newFolder, newName;
  SplitItemPath(m_strOldPath, oldFolder, oldName);
  SplitItemPath(m_strNewPath, newFolder, newName);
  switch (m_nKind) {
    case 1:
      pDoc->DeleteItem(newName, newFolder, TRUE);
      bContentsChanged = TRUE;
      break;
    case 4:
      // If the old folder already holds that name, the item at the new path is deleted instead of
      // moved onto it.
      if (pDoc->m_db.NameExistsInFolder(newName, oldFolder)) {
        pDoc->DeleteItem(newName, newFolder, FALSE);
      } else if (CFolderNode* pOld = pDoc->FindFolderByPath(oldFolder)) {
        pDoc->GetLink()->InitConverter((WORD)pDoc->GetFolderPrinterId(pOld));
        // The move works on its own copy, so newName is unchanged for the rename below.
        CString name = newName;
        pDoc->MoveItem(name, newFolder, oldFolder, FALSE, FALSE);
      }
      // fall through: the item gets its old name back in the old folder
    case 3:
      pDoc->RenameItem(newName, oldName, oldFolder, m_strExtra);
      bContentsChanged = TRUE;
      break;
    case 5:
    case 8: {
      CFolderNode* pParent = pDoc->FindFolderByPath(GetDirectoryPart(m_strOldPath));
      CFolderNode* pNode = pDoc->FindFolderByPath(m_strNewPath);
      // GetDirectoryPart returns a path without a separator whole, so without the backslash test a
      // top-level folder would be looked up as its own parent.
      if (pParent && pNode && m_strOldPath.Find('\\') >= 0) {
        pDoc->MoveFolder(pNode, pParent, 0);
        pDoc->RegisterFolderPath(pNode);
        bFolderChanged = TRUE;
        pHint = pNode;
      }
      break;
    }
    case 6:
      if (CFolderNode* pNode = pDoc->FindFolderByPath(m_strNewPath)) {
        // Only the last component changes: with old path A\B and new path A\C, the folder C is
        // named B again.
        pDoc->RenameFolder(pNode, LastComponent(m_strOldPath), FALSE, FALSE);
        bFolderChanged = TRUE;
        pHint = pNode;
      }
      break;
    case 7:
      pDoc->DeleteFileNow(m_strNewPath);
      bFolderChanged = TRUE;
      pHint = NULL;
      break;
    default:
      break;
  }
}

CFileUndoGroup::~CFileUndoGroup() {
  while (!m_entries.IsEmpty()) delete static_cast<CFileUndoEntry*>(m_entries.RemoveHead());
}

BOOL CFileUndoGroup::AddEntry(const CString& strNewPath, const CString& strOldPath, int nKind,
                              const CString& strExtra) {
  CFileUndoEntry* pEntry = new CFileUndoEntry;
  pEntry->Set(strNewPath, strOldPath, nKind, strExtra);
  m_entries.AddTail(pEntry);
  return TRUE;
}

// Steps run newest first, since each one expects the paths its successor started from. After x to
// y and y to z, z goes back to y before y goes back to x.
void CFileUndoGroup::Undo() {
  BOOL bFolderChanged = FALSE, bContentsChanged = FALSE;
  CFolderNode* pHint = NULL;
  for (POSITION pos = m_entries.GetTailPosition(); pos;)
    static_cast<CFileUndoEntry*>(m_entries.GetPrev(pos))->Undo(bFolderChanged, bContentsChanged, pHint);
  CContMgrDoc* pDoc = CContMgrDoc::GetActive();
  if (!pDoc) return;
  // The sender is left out of the update: the contents list as sender
  // updates the folder tree, the folder tree as sender the contents list.
  if (bFolderChanged) pDoc->UpdateAllViews(pDoc->GetLink()->GetContentsView(), (LPARAM)pHint);
  if (bContentsChanged) pDoc->UpdateAllViews(pDoc->GetLink()->GetFolderView(), 1);
}

POSITION CFileUndoList::BeginGroup(int nKind) {
  // With ten groups held, the oldest is deleted before the eleventh is added.
  if (m_groups.GetCount() >= MAX_GROUPS) delete static_cast<CFileUndoGroup*>(m_groups.RemoveHead());
  return m_groups.AddTail(new CFileUndoGroup(nKind));
}

void CFileUndoList::AddEntry(const CString& strNewPath, const CString& strOldPath, int nKind, const CString& strExtra) {
  // Without a group the step is silently not recorded.
  if (CFileUndoGroup* pGroup = GetNewestGroup()) pGroup->AddEntry(strNewPath, strOldPath, nKind, strExtra);
}

void CFileUndoList::Undo() {
  if (m_groups.IsEmpty()) return;
  // The group leaves the list first: undoing may remove entries of the
  // paths it touches.
  CFileUndoGroup* pGroup = static_cast<CFileUndoGroup*>(m_groups.RemoveTail());
  pGroup->Undo();
  delete pGroup;
}

void CFileUndoList::RemoveAll() {
  while (!m_groups.IsEmpty()) delete static_cast<CFileUndoGroup*>(m_groups.RemoveHead());
}

// Forgets the history of one path, following it back through earlier names. For x renamed to y, a
// call with y removes that step, goes on with x and removes older steps that led to x. Groups
// emptied this way stay in the list.
void CFileUndoList::RemoveEntriesFor(const CString& strPath) {
  // A copy, because the path changes on the way and strPath may refer to a string inside an entry
  // deleted here.
  CString path = strPath;
  for (POSITION gpos = m_groups.GetTailPosition(); gpos;) {
    CFileUndoGroup* pGroup = static_cast<CFileUndoGroup*>(m_groups.GetPrev(gpos));
    for (POSITION epos = pGroup->m_entries.GetTailPosition(); epos;) {
      // GetPrev moves epos on before the entry is removed, so the walk does not depend on the
      // deleted position.
      POSITION cur = epos;
      CFileUndoEntry* pEntry = static_cast<CFileUndoEntry*>(pGroup->m_entries.GetPrev(epos));
      if (pEntry->GetNewPath().CompareNoCase(path) != 0) continue;
      // Older steps of the same item or folder carry its older path.
      if (pEntry->GetKind() != 5) path = pEntry->GetOldPath();
      pGroup->m_entries.RemoveAt(cur);
      delete pEntry;
    }
  }
}

// Drops groups without steps; left in place, one would use up an Undo call without effect.
void CFileUndoList::RemoveEmptyGroups() {
  for (POSITION pos = m_groups.GetHeadPosition(); pos;) {
    POSITION cur = pos;
    CFileUndoGroup* pGroup = static_cast<CFileUndoGroup*>(m_groups.GetNext(pos));
    if (pGroup->m_entries.IsEmpty()) {
      m_groups.RemoveAt(cur);
      delete pGroup;
    }
  }
}
