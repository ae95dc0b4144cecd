/*
 * Builds and frees the folder tree, each node owning its children, and reads printer names out of
 * folder names.
 */
#include "library/data/FolderNode.h"

CFolderNode* CFolderNode::AddChild(LPCTSTR lpszName, int nFolderId, int nAttribute) {
  CFolderNode* pChild = new CFolderNode;
  pChild->m_pParent = this;
  pChild->m_strName = lpszName;
  pChild->m_nFolderId = nFolderId;
  pChild->m_nAttribute = nAttribute;
  // The printer id is copied once; later changes to the parent do not reach the child.
  pChild->m_wPrinterId = m_wPrinterId;
  m_children.AddTail(pChild);
  return pChild;
}

void CFolderNode::DeleteChildren() {
  while (!m_children.IsEmpty()) delete static_cast<CFolderNode*>(m_children.RemoveHead());
}

CString CFolderNode::GetPrinterPart(const CFolderNode* pNode, int nKind) {
  if (!pNode) return CString();
  LPCTSTR pszPrefix = nKind == FOLDER_CONFIG ? "~ConfigFolder_" : nKind == FOLDER_BACKUP ? "~BackupFolder_" : NULL;
  if (!pszPrefix) return CString();
  int n = lstrlenA(pszPrefix);
  // The match is case-sensitive: "~ConfigFolder_ABC" gives "ABC" for FOLDER_CONFIG.
  if (pNode->m_strName.Left(n) != pszPrefix) return CString();
  return pNode->m_strName.Mid(n);
}
