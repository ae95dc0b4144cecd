// CContMgrDoc: construction, the folder and recycle settings, the default
// folders, the folder model queries and lookups, folder ids and name rules.
#include "library/data/ContMgrDoc.h"

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

#include "library/data/ContMgrDocUtil.h"
#include "library/data/LibPathUtil.h"
#include "library/data/ContentsText.h"
#include "platform/wxlibres/resource.h"

// Answers questions about the folder tree held in memory: which kind a node is, what its path is,
// which node a path or id names, and which names and ids may be used. Nodes are recognised by
// address, by walking parent pointers up to the document's fixed and per-printer nodes, while
// paths are resolved downwards by comparing names. The constructor loads the settings from the
// application profile and hands the document to both index objects, which can ask back through
// FindFolder. An id leads to its node only through its registered path, so the path map must
// follow each change to the tree.
IMPLEMENT_DYNCREATE(CContMgrDoc, CDocument)

using namespace contmgr;

namespace {

const char kFolder[] = "Folder";
const char kRecycle[] = "Recycle";
const char kAutoBackup[] = "AutoBackup";
const char kSettings[] = "Settings";

// The four profile helpers also work without an application object: reads then give the empty
// string or the default, and writes report FALSE.
CString ProfileString(LPCTSTR lpszSection, LPCTSTR lpszValue) {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetProfileString(lpszSection, lpszValue, "") : CString();
}

int ProfileInt(LPCTSTR lpszSection, LPCTSTR lpszValue, int nDefault) {
  CWinApp* pApp = AfxGetApp();
  return pApp ? (int)pApp->GetProfileInt(lpszSection, lpszValue, nDefault) : nDefault;
}

BOOL WriteInt(LPCTSTR lpszSection, LPCTSTR lpszValue, int nValue) {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->WriteProfileInt(lpszSection, lpszValue, nValue);
}

BOOL WriteString(LPCTSTR lpszSection, LPCTSTR lpszValue, LPCTSTR lpszText) {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->WriteProfileString(lpszSection, lpszValue, lpszText);
}

// A special folder of the shell, or the current directory when the shell
// cannot give it.
CString SpecialFolder(int nCsidl) {
  char sz[MAX_PATH] = "";
  // FALSE tells the shell not to create a missing folder, and an empty result counts as failure
  // too.
  if (::SHGetSpecialFolderPathA(NULL, sz, nCsidl, FALSE) && sz[0]) return sz;
  ::GetCurrentDirectoryA(MAX_PATH, sz);
  return sz;
}

CString DocumentsFolder() { return SpecialFolder(CSIDL_PERSONAL) + "\\" + ResString(IDS_LIB_DOCUMENTS_FOLDER); }

// The path is taken by value, so trimming the trailing backslashes leaves the caller's string as
// it was.
void MakeSurePathExists(CString strPath) {
  // Failure is left to the first file operation that needs the folder.
  strPath.TrimRight('\\');
  CreateDirectoryPath(strPath);
}

}  // namespace

// The latest constructor sets this, and a destructor clears it only when it still names that
// document, so destroying an older document does not unset a newer one.
CContMgrDoc* CContMgrDoc::s_pActive = NULL;

CContMgrDoc::CContMgrDoc()
    : m_pLink(&m_defaultLink),
      m_printerFolders(new PRINTER_FOLDERS[MAX_PRINTER_SLOTS]),
      m_restoreIdMap(new int[FOLDERID_TABLE_SIZE]()),
      m_folderIdUsed(new BYTE[FOLDERID_TABLE_SIZE]()) {
  HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
  // The filter nodes are members, not heap children: the filter root is
  // given its three nodes by BuildLibraryTree and lets go of them before
  // it is destroyed.
  m_labelFilter.m_pParent = m_csvFilter.m_pParent = m_pictureFilter.m_pParent = &m_filterRoot;
  // The bucket count has to be set while the map is still empty, before any path is registered.
  m_folderPaths.InitHashTable(17);

  LoadFolderSettings();
  m_cfFile = ::RegisterClipboardFormatA("DvContentsFile");
  m_cfFolder = ::RegisterClipboardFormatA("DvContentsFolder");
  m_cfExport = ::RegisterClipboardFormatA("DvContentsExport");
  GetHtmlFormat();
  m_bLibraryOpen = FALSE;
  // Ids below FOLDERID_FIRST_USER belong to the fixed nodes. Marking them here keeps
  // AllocateFolderId, which scans from 0, from ever handing them out.
  for (int i = 0; i < FOLDERID_FIRST_USER; i++) m_folderIdUsed[i] = 1;
  m_db.SetFolders(this);
  m_folderDb.SetFolders(this);
  s_pActive = this;
  ::SetCursor(hOld);
}

CContMgrDoc::~CContMgrDoc() {
  SaveFolderSettings();
  m_filterRoot.m_children.RemoveAll();
  // Dropped before s_pActive is cleared, because the undo entries work on the document it names.
  m_undo.RemoveAll();
  if (s_pActive == this) s_pActive = NULL;
}

// Sets only the link up to the parent. The node is not added to the parent's child list, so walks
// downwards do not find it until that is done separately.
void CContMgrDoc::InitFixedNode(CFolderNode& node, LPCTSTR lpszName, int nFolderId, CFolderNode* pParent) {
  node.m_pParent = pParent;
  node.m_strName = lpszName;
  node.m_nFolderId = nFolderId;
}

UINT CContMgrDoc::GetHtmlFormat() {
  // Registered once per process; later calls return the stored id. The constructor calls this and
  // drops the result just to have the format registered early.
  static UINT s_cf = ::RegisterClipboardFormatA("HTML Format");
  return s_cf;
}

// Settings

void CContMgrDoc::LoadFolderSettings() {
  // Mode -1 prefers the stored path and otherwise lets the shell version choose the default.
  // Unlike the contents and transfer folders below, the base folder is not created here.
  m_strBaseFolder = GetBaseFolder(-1);
  m_strContentsFolder = GetContentsFolder();
  MakeSurePathExists(m_strContentsFolder);
  m_strTransferFolder = GetTransferFolder();
  MakeSurePathExists(m_strTransferFolder);
  m_bDeleteFiles = ProfileInt(kFolder, "DeleteFiles", 1);
  m_nRecyclePer = ProfileInt(kRecycle, "RecyclePer", 50);
  m_nRecycleMode = ProfileInt(kRecycle, "Mode", 0);
  m_nRecycleDay = ProfileInt(kRecycle, "Day", 10);
  m_nRecycleSize = ProfileInt(kRecycle, "Size", 100);
  m_nRecycleDelete = ProfileInt(kRecycle, "Delete", 0);
  m_bPd3TitlesEditable = ProfileInt(kSettings, "EditablePd3", 0);
  // With no BackupTime stored, ParseBackupTime returns the current time, so the last daily copy
  // then counts as made just now.
  m_db.m_dLastDailyCopy = ParseBackupTime(ProfileString(kAutoBackup, "BackupTime"));
}

// The three folder paths are not written here because their setters store them at once.
void CContMgrDoc::SaveFolderSettings() {
  WriteInt(kFolder, "DeleteFiles", m_bDeleteFiles);
  WriteInt(kRecycle, "Mode", m_nRecycleMode);
  WriteInt(kRecycle, "Day", m_nRecycleDay);
  WriteInt(kRecycle, "Size", m_nRecycleSize);
  WriteInt(kRecycle, "RecyclePer", m_nRecyclePer);
  WriteInt(kRecycle, "Delete", m_nRecycleDelete);
  WriteString(kAutoBackup, "BackupTime", FormatBackupTime(m_db.m_dLastDailyCopy));
}

// The new path takes effect in memory even when the profile cannot be written; the result tells
// only whether it was stored. The next two setters work the same way.
BOOL CContMgrDoc::SetBaseFolder(const CString& strPath) {
  m_strBaseFolder = strPath;
  return WriteString(kFolder, "BaseFolder", strPath);
}

BOOL CContMgrDoc::SetContentsFolder(const CString& strPath) {
  m_strContentsFolder = strPath;
  return WriteString(kFolder, "ContentsFolder", strPath);
}

BOOL CContMgrDoc::SetTransferFolder(const CString& strPath) {
  m_strTransferFolder = strPath;
  return WriteString(kFolder, "TransferFolder", strPath);
}

double CContMgrDoc::ParseBackupTime(const CString& strText) {
  if (strText.IsEmpty()) return CurrentDate();
  // Only the leading decimal number counts: sign, digits, a fraction and an
  // exponent. strtod alone would also take hexadecimal and "inf".
  LPCTSTR p = strText;
  LPCTSTR q = p;
  if (*q == '+' || *q == '-') q++;
  // Counts digits on both sides of the point, so ".5" is a number but "." or "-" alone is not and
  // gives 0.
  int nDigits = 0;
  while (*q >= '0' && *q <= '9') q++, nDigits++;
  if (*q == '.') {
    q++;
    while (*q >= '0' && *q <= '9') q++, nDigits++;
  }
  if (nDigits == 0) return 0;
  if (*q == 'e' || *q == 'E') {
    // The exponent is taken only if a digit follows it: "45.5e+" is cut to "45.5", while "4e2" is
    // kept whole and gives 400. For "0x1F" the scan stops at the x, leaving "0".
    LPCTSTR e = q + 1;
    if (*e == '+' || *e == '-') e++;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') e++;
      q = e;
    }
  }
  CString number(p, (int)(q - p));
  return strtod(number, NULL);
}

CString CContMgrDoc::FormatBackupTime(double dTime) {
  char sz[64];
  // A present-day date has five digits before the point, which leaves five decimals, or steps of
  // just under a second: 45123.123456 is stored as 45123.12346.
  snprintf(sz, sizeof sz, "%.10g", dTime);
  return sz;
}

// Default folders

CString CContMgrDoc::GetBaseFolder(int nMode) {
  // Mode 1 ignores the stored path and gives the documents folder. Mode 0 gives the stored path or
  // else the application data folder. Other modes also prefer the stored path, then choose between
  // the two by shell version.
  CString strPath = ProfileString(kFolder, "BaseFolder");
  if (!strPath.IsEmpty() && nMode != 1) return strPath;
  // The version is compared as major in the high word and minor in the low one, so 4.71 is 4 *
  // 65536 + 71 = 262215. Older shells get the documents folder.
  BOOL bDocuments = nMode == 1 || (nMode != 0 && GetShellVersion() < (4u << 16) + 71);
  if (bDocuments) return DocumentsFolder();
  return SpecialFolder(CSIDL_APPDATA) + "\\" + ResString(IDS_LIB_APPDATA_FOLDER);
}

CString CContMgrDoc::GetContentsFolder() {
  CString strPath = ProfileString(kFolder, "ContentsFolder");
  return strPath.IsEmpty() ? DocumentsFolder() + "\\" + ResString(IDS_LIB_CONTENTS_FOLDER) : strPath;
}

CString CContMgrDoc::GetTransferFolder() {
  CString strPath = ProfileString(kFolder, "TransferFolder");
  return strPath.IsEmpty() ? DocumentsFolder() + "\\" + ResString(IDS_LIB_TRANSFER_FOLDER) : strPath;
}

// Name rules

namespace {
// Both sets bar the backslash, which separates path components, and "|", which separates the file
// path in an item entry. Folder names also bar "%" and "_", while item names bar "/" and ":"
// instead.
const char kFolderForbidden[] = "%?*_\\|<>\"\n";
const char kItemForbidden[] = "?*\\|/:<>\"\n";

BOOL HasNone(const CString& s, const char* pszSet) {
  // Forbidden characters are all single-byte: step by character so a trail
  // byte of a double-byte character is never taken for one.
  for (LPCTSTR p = s; *p; p = ::CharNextA(p))
    if (strchr(pszSet, *p)) return FALSE;
  return TRUE;
}
}  // namespace

BOOL CContMgrDoc::IsValidFolderName(const CString& strName) {
  return !strName.IsEmpty() && HasNone(strName, kFolderForbidden);
}

// Drops the forbidden characters and keeps the rest in order: "a?b_c" becomes "abc". A name made
// up only of forbidden characters becomes empty, which IsValidFolderName rejects.
CString CContMgrDoc::StripFolderName(const CString& strName) {
  CString out;
  for (LPCTSTR p = strName; *p;) {
    LPCTSTR next = ::CharNextA(p);
    // A double-byte character is copied whole without looking at its bytes, since its trail byte
    // may equal a forbidden character.
    if (next - p != 1 || !strchr(kFolderForbidden, *p)) out += CString(p, (int)(next - p));
    p = next;
  }
  return out;
}

BOOL CContMgrDoc::IsValidItemName(const CString& strName) {
  return !strName.IsEmpty() && HasNone(strName, kItemForbidden);
}

// Transfer printers

void CContMgrDoc::SetTransferPrinters(const CONTMGR_PRINTER* pPrinters, int nCount) {
  // Replaces the whole list but leaves the current printer index and the folder slots alone. The
  // index then refers to the new list, which is why its users check it against the list size.
  m_printers.RemoveAll();
  for (int i = 0; i < nCount; i++) m_printers.Add(pPrinters[i]);
}

PRINTER_FOLDERS* CContMgrDoc::GetPrinterFolders(int nSlot) {
  // Only slots below m_nPrinterSlots are given out, not the whole allocated array. The document
  // keeps ownership of the nodes.
  return IsValidSlot(nSlot) ? &m_printerFolders[nSlot] : NULL;
}

CString CContMgrDoc::GetPrinterNameById(DWORD dwModelCode) const {
  for (INT_PTR i = 0; i < m_printers.GetSize(); i++)
    if (m_printers[i].dwModelCode == dwModelCode) return m_printers[i].strDriverName.Left(256);
  return CString();
}

// Folder model queries

CString CContMgrDoc::GetFolderPath(const CFolderNode* pNode) {
  CString path;
  // Builds the path from the node upwards, putting each parent's name in front: B below A below R
  // gives "B", then "A\B", then "R\A\B". NULL gives an empty path.
  for (const CFolderNode* p = pNode; p; p = p->m_pParent) path = p == pNode ? p->m_strName : p->m_strName + "\\" + path;
  return path;
}

CFolderNode* CContMgrDoc::GetTopFolder(CFolderNode* pNode) {
  while (pNode && pNode->m_pParent) pNode = pNode->m_pParent;
  return pNode;
}

// Finds the nearest known root above the node; the node itself is never the answer. Ancestors that
// are pc nodes or the transfer root are passed over, so GetFolderKind reports those two kinds only
// for the nodes themselves.
CFolderNode* CContMgrDoc::GetRootFolder(CFolderNode* pNode) {
  if (!pNode) return NULL;
  for (CFolderNode* p = pNode->m_pParent; p; p = p->m_pParent) {
    if (p == &m_unclassified || p == &m_filterRoot || p == &m_deletedFolder || p == &m_findFolder ||
        p == &m_printerFolder)
      return p;
    for (int i = 0; i < m_nPrinterSlots; i++)
      if (p == &m_printerFolders[i].config || p == &m_printerFolders[i].backup) return p;
  }
  return NULL;
}

CFolderNode* CContMgrDoc::GetRootFolderOrSelf(CFolderNode* pNode) {
  CFolderNode* pRoot = GetRootFolder(pNode);
  return pRoot ? pRoot : pNode;
}

// Compares addresses, not names, so a user folder that shares a fixed node's name is not mistaken
// for it. A subfolder takes the kind of its root. The library root is not among the nodes tested.
FOLDER_KIND CContMgrDoc::GetFolderKind(CFolderNode* pNode) {
  if (!pNode) return FOLDER_NONE;
  CFolderNode* r = GetRootFolderOrSelf(pNode);
  if (r == &m_unclassified) return FOLDER_UNCLASSIFIED;
  if (r == &m_filterRoot) return FOLDER_FILTER;
  if (r == &m_deletedFolder) return FOLDER_DELETED;
  if (r == &m_findFolder) return FOLDER_FIND;
  if (r == &m_transferRoot) return FOLDER_TRANSFER_ROOT;
  if (r == &m_printerFolder) return FOLDER_PRINTER;
  for (int i = 0; i < m_nPrinterSlots; i++) {
    if (r == &m_printerFolders[i].pc) return FOLDER_PC;
    if (r == &m_printerFolders[i].config) return FOLDER_CONFIG;
    if (r == &m_printerFolders[i].backup) return FOLDER_BACKUP;
  }
  return FOLDER_NONE;
}

// Gives 0 for the library side, 1 for the transfer side and -1 for neither, so the result must not
// be used as a plain truth value. The range tests depend on the order of the FOLDER_KIND values; a
// new kind has to be placed with its side.
int CContMgrDoc::IsTransferFolder(CFolderNode* pNode) {
  const int kind = GetFolderKind(pNode);
  if (kind >= FOLDER_UNCLASSIFIED && kind <= FOLDER_FIND) return 0;
  if (kind >= FOLDER_TRANSFER_ROOT && kind <= FOLDER_PRINTER) return 1;
  return -1;
}

// True only for the pc node itself, not for folders below it, unlike GetFolderKind. The config and
// backup tests that follow work the same way.
BOOL CContMgrDoc::IsPcFolder(const CFolderNode* pNode) const {
  for (int i = 0; pNode && i < m_nPrinterSlots; i++)
    if (pNode == &m_printerFolders[i].pc) return TRUE;
  return FALSE;
}

BOOL CContMgrDoc::IsConfigFolder(const CFolderNode* pNode) const {
  for (int i = 0; pNode && i < m_nPrinterSlots; i++)
    if (pNode == &m_printerFolders[i].config) return TRUE;
  return FALSE;
}

BOOL CContMgrDoc::IsBackupFolder(const CFolderNode* pNode) const {
  for (int i = 0; pNode && i < m_nPrinterSlots; i++)
    if (pNode == &m_printerFolders[i].backup) return TRUE;
  return FALSE;
}

BOOL CContMgrDoc::IsWritableFolder(CFolderNode* pNode) {
  if (IsPcFolder(pNode) || IsBackupFolder(pNode)) return FALSE;
  // The deleted folder is tested through the top node, so everything below it is refused as well;
  // this needs the deleted folder to have no parent. The other nodes are refused only themselves,
  // and their subfolders can still be writable.
  if (pNode == &m_libraryRoot || GetTopFolder(pNode) == &m_deletedFolder || pNode == &m_findFolder ||
      pNode == &m_filterRoot || pNode == &m_labelFilter || pNode == &m_csvFilter || pNode == &m_pictureFilter ||
      pNode == &m_transferRoot || pNode == &m_printerFolder)
    return FALSE;
  return TRUE;
}

int CContMgrDoc::GetFolderPrinterId(CFolderNode* pNode) {
  if (!pNode) return 0;
  switch (GetFolderKind(pNode)) {
    case FOLDER_PC:
      return pNode->m_wPrinterId;
    case FOLDER_CONFIG:
    case FOLDER_BACKUP:
      // Folders below a config or backup node take the id from that root node, not from their own
      // field.
      return GetRootFolderOrSelf(pNode)->m_wPrinterId;
    case FOLDER_PRINTER:
      return m_nCurrentPrinter >= 0 && m_nCurrentPrinter < m_printers.GetSize()
                 ? (int)m_printers[m_nCurrentPrinter].dwModelCode
                 : 0;
    default:
      return 0;
  }
}

// The three name lookups compare case-sensitively, search only the slots in use and return the
// first match.
CFolderNode* CContMgrDoc::FindPcFolder(const CString& strName) {
  for (int i = 0; i < m_nPrinterSlots; i++)
    if (m_printerFolders[i].pc.m_strName == strName) return &m_printerFolders[i].pc;
  return NULL;
}

CFolderNode* CContMgrDoc::FindConfigFolder(const CString& strName) {
  for (int i = 0; i < m_nPrinterSlots; i++)
    if (m_printerFolders[i].config.m_strName == strName) return &m_printerFolders[i].config;
  return NULL;
}

CFolderNode* CContMgrDoc::FindBackupFolderByName(const CString& strName) {
  for (int i = 0; i < m_nPrinterSlots; i++)
    if (m_printerFolders[i].backup.m_strName == strName) return &m_printerFolders[i].backup;
  return NULL;
}

CFolderNode* CContMgrDoc::FindBackupFolder() {
  if (m_nCurrentPrinter < 0 || m_nCurrentPrinter >= m_printers.GetSize()) return NULL;
  // For a driver named X this looks for "~BackupFolder_X", so backup nodes must be named in
  // exactly this form. A printer in the list without a matching slot gives NULL.
  return FindBackupFolderByName("~BackupFolder_" + m_printers[m_nCurrentPrinter].strDriverName);
}

POSITION CContMgrDoc::FolderNameExists(const CFolderNode* pNode, const CString& strName) {
  if (!pNode) return NULL;
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
    // GetNext moves pos on to the following child, so the position of the child being compared is
    // kept for the return value.
    POSITION cur = pos;
    if (pNode->GetChild(cur)->m_strName == strName) return cur;
    pNode->m_children.GetNext(pos);
  }
  return NULL;
}

namespace {

// Component nIndex of a "\"-separated path (numbered from 0); empty past the
// end.
CString PathComponent(const CString& strPath, int nIndex) {
  CString part;
  AfxExtractSubString(part, strPath, nIndex, '\\');
  return part;
}

CFolderNode* ChildNamed(CFolderNode* pNode, const CString& strName) {
  POSITION pos = CContMgrDoc::FolderNameExists(pNode, strName);
  return pos ? pNode->GetChild(pos) : NULL;
}

}  // namespace

// Each call matches one component and passes the child on with the next index. For "R\A\B", index
// 2 at node A finds B, and index 3 is empty, so B is returned. A missing child gives NULL rather
// than the deepest match.
CFolderNode* CContMgrDoc::FindFolderByPathFrom(const CString& strPath, int nIndex, CFolderNode* pNode) {
  const CString part = PathComponent(strPath, nIndex);
  if (part.IsEmpty()) return pNode;
  CFolderNode* pChild = ChildNamed(pNode, part);
  return pChild ? FindFolderByPathFrom(strPath, nIndex + 1, pChild) : NULL;
}

// The first component chooses a top node, and the rest is matched downwards by name.
// "~DeletedContents\Old" starts at the deleted folder, finds its child Old, and stops there
// because component 2 is empty.
CFolderNode* CContMgrDoc::FindFolderByPath(const CString& strPath) {
  const CString part0 = PathComponent(strPath, 0);
  const CString part1 = PathComponent(strPath, 1);
  // Below a top node: empty part1 gives the node, otherwise its child.
  auto below = [&](CFolderNode* pTop) -> CFolderNode* {
    if (part1.IsEmpty()) return pTop;
    CFolderNode* pChild = ChildNamed(pTop, part1);
    return pChild ? FindFolderByPathFrom(strPath, 2, pChild) : NULL;
  };
  if (part0 == ResString(IDS_LIB_ROOT_NAME)) {
    if (part1 == "~UnclassifiedFolder") return &m_unclassified;
    return below(&m_libraryRoot);
  }
  if (part0 == "~UnclassifiedFolder") {
    if (part1 == "~UnclassifiedFolder") return &m_unclassified;
    return below(&m_unclassified);
  }
  // For these four nodes the components after the first are not looked at, so a path to something
  // below them gives the fixed node itself.
  if (part0 == "~FilterFolder") return &m_filterRoot;
  if (part0 == "Transfer Manager") return &m_transferRoot;
  if (part0 == "PrtFolder") return &m_printerFolder;
  if (part0 == "~FindFolder") return &m_findFolder;
  CFolderNode* pTop = FindPcFolder(part0);
  if (!pTop) pTop = FindConfigFolder(part0);
  if (!pTop) pTop = FindBackupFolderByName(part0);
  if (pTop) return below(pTop);
  if (part0 == "~DeletedContents") return below(&m_deletedFolder);
  return NULL;
}

// An id that was never registered gives an empty path.
CString CContMgrDoc::LookupFolderPath(int nFolderId) const {
  CString path;
  m_folderPaths.Lookup((DWORD)nFolderId, path);
  return path;
}

BOOL CContMgrDoc::IsDeletedFolderId(int nFolderId) const {
  // The prefix is 16 characters long, so the test covers the deleted folder and the folders below
  // it. It reads the registered path, not the tree, so a folder moved to or from the recycle bin
  // must have its path registered again.
  return LookupFolderPath(nFolderId).Left(16) == "~DeletedContents";
}

int CContMgrDoc::CountSubfolders(const CFolderNode* pNode) {
  if (!pNode) return 0;
  // Counts the direct children first, then adds what each of them holds: two children, one of them
  // with three of its own, make 5. The node itself is not counted.
  int n = (int)pNode->m_children.GetCount();
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;)
    n += CountSubfolders(static_cast<const CFolderNode*>(pNode->m_children.GetNext(pos)));
  return n;
}

// Appends the ids of all folders below the node, each parent before its children. The node's own
// id is left out, and what the list already holds is kept.
void CContMgrDoc::CollectFolderIds(const CFolderNode* pNode, CList<DWORD, DWORD>& ids) {
  if (!pNode) return;
  for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;) {
    const CFolderNode* pChild = static_cast<const CFolderNode*>(pNode->m_children.GetNext(pos));
    ids.AddTail((DWORD)pChild->m_nFolderId);
    CollectFolderIds(pChild, ids);
  }
}

BOOL CContMgrDoc::IsFileInFolder(const CString& strFolderPath, const CString& strFilePath) {
  // The index object takes the file path first, the reverse of this method. Both are strings, so a
  // mix-up would still compile.
  return m_db.FileExistsInFolder(strFilePath, strFolderPath);
}

// When the path names no folder, pInfo is left untouched, so the caller must check the result
// before reading it.
BOOL CContMgrDoc::FindFolder(LPCTSTR lpszFolderPath, CONTENTS_FOLDER_INFO* pInfo) {
  CFolderNode* pNode = FindFolderByPath(lpszFolderPath);
  if (!pNode) return FALSE;
  pInfo->nFolderId = pNode->m_nFolderId;
  pInfo->nKind = GetFolderKind(pNode);
  // Only the low 16 bits are passed on, so a model code of 0x12345 arrives as 0x2345.
  pInfo->wPrinterId = (WORD)GetFolderPrinterId(pNode);
  return TRUE;
}

// Folder ids

BOOL CContMgrDoc::IsFolderIdUsed(int nFolderId) const {
  return IsFolderIdInTable(nFolderId) && m_folderIdUsed[nFolderId] != 0;
}

BOOL CContMgrDoc::MarkFolderIdUsed(int nFolderId) {
  if (!IsFolderIdInTable(nFolderId)) return FALSE;
  m_folderIdUsed[nFolderId] = 1;
  return TRUE;
}

// Marks the id before returning it, so the next call gives a different one. Ids read from stored
// folder tables must be marked with MarkFolderIdUsed first, or one of them could be handed out a
// second time.
int CContMgrDoc::AllocateFolderId() {
  for (int i = 0; i < FOLDERID_USER_END; i++) {
    if (!m_folderIdUsed[i]) {
      m_folderIdUsed[i] = 1;
      return i;
    }
  }
  return -1;
}

// Registering an id again replaces its earlier path, which is how a renamed or moved folder stays
// reachable by id.
void CContMgrDoc::RegisterPath(int nFolderId, const CString& strPath) { m_folderPaths[(DWORD)nFolderId] = strPath; }

// The sending view is skipped; with NULL all views are updated.
void CContMgrDoc::UpdateViews(CView* pSender, LPARAM lHint) { UpdateAllViews(pSender, lHint); }
