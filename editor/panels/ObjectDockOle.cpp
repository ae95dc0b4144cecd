// The object dock's OLE class items: the classes the user embedded before,
// named and drawn from the registry, stored as "ClassID" + n.
#include <shellapi.h>

#include "editor/panels/ObjectDockBar.h"

namespace {

// Ends in a backslash so that a class id in its braced registry form can be appended directly.
const char kClassesClsid[] = "SOFTWARE\\Classes\\CLSID\\";

// The default value of the machine key, read into a 100-byte buffer; FALSE
// when it cannot be read.
BOOL ReadDefaultValue(const CString& strKey, CString& strOut) {
  // Cleared first, so the text is empty whenever FALSE is returned.
  strOut.Empty();
  HKEY hKey = NULL;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  char szValue[100] = "";
  // One byte is held back for the terminator set below, since registry text need not be stored
  // with one. A value over 99 bytes makes the query fail and counts as unreadable.
  DWORD cb = sizeof(szValue) - 1, dwType = 0;
  LONG lResult = ::RegQueryValueExA(hKey, NULL, NULL, &dwType, (BYTE*)szValue, &cb);
  ::RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) return FALSE;
  szValue[sizeof(szValue) - 1] = 0;
  strOut = szValue;
  return TRUE;
}

// The class id of its registry form; FALSE when it is none.
BOOL ParseClassId(LPCSTR pszClassId, CLSID* pClsid) {
  WCHAR wsz[64] = L"";
  // The length -1 converts the terminator too. Text that does not fit in 64 characters gives 0 and
  // is refused; a braced class id needs 39 with its terminator.
  if (pszClassId == NULL || ::MultiByteToWideChar(CP_ACP, 0, pszClassId, -1, wsz, 64) == 0) return FALSE;
  return SUCCEEDED(::CLSIDFromString(wsz, pClsid));
}

}  // namespace

CString CObjectDockList::GetOleClassName(LPCSTR pszClassId) {
  CString strName;
  if (!ReadDefaultValue(CString(kClassesClsid) + pszClassId, strName)) strName = "None";
  return strName;
}

BOOL CObjectDockList::GetOleClassIconSource(LPCSTR pszClassId, CString& strFile, int& nIndex) {
  strFile.Empty();
  nIndex = 0;
  CString strClassKey = CString(kClassesClsid) + pszClassId;
  CString strIcon;
  // A readable DefaultIcon decides the result alone: "app.exe,2" gives app.exe and 2, a value
  // without a comma gives index 0, and an unusable one is not followed by a try of the program id.
  if (ReadDefaultValue(strClassKey + "\\DefaultIcon", strIcon)) {
    int nComma = strIcon.Find(',');
    strFile = nComma >= 0 ? strIcon.Left(nComma) : strIcon;
    nIndex = nComma >= 0 ? atoi(strIcon.Mid(nComma + 1)) : 0;
    strFile.Trim();
    // Index -1 is refused because ExtractIcon would then return the number of icons instead of a
    // handle.
    return nIndex != -1 && !strFile.IsEmpty();
  }
  CString strProgId;
  if (!ReadDefaultValue(strClassKey + "\\ProgID", strProgId) || strProgId.IsEmpty()) return FALSE;
  if (!ReadDefaultValue("SOFTWARE\\Classes\\" + strProgId + "\\protocol\\StdFileEditing\\server", strFile))
    return FALSE;
  strFile.Trim();
  return !strFile.IsEmpty();
}

HICON CObjectDockList::GetOleClassIcon(LPCSTR pszClassId, BOOL bLarge) {
  CString strFile;
  int nIndex = 0;
  if (GetOleClassIconSource(pszClassId, strFile, nIndex)) {
    HICON hIcon = ::ExtractIconA(AfxGetInstanceHandle(), strFile, (UINT)nIndex);
    // 1: the file is no icon file.
    if (hIcon != NULL && hIcon != (HICON)1) return hIcon;
  }
  // The size asked for matters only here; an icon extracted from a file is returned as it comes.
  HICON hGeneric = bLarge ? m_hOleIconLarge : m_hOleIconSmall;
  // Copied so that the callers, which destroy every icon they get, do not destroy the shared one.
  return hGeneric != NULL ? ::CopyIcon(hGeneric) : NULL;
}

BOOL CObjectDockList::LoadOleItem(LPCSTR pszClassId, int n) {
  CObjectDockBar* pBar = Bar();
  CLSID clsid;
  if (pBar == NULL || !ParseClassId(pszClassId, &clsid)) return FALSE;
  // Both lists get the icon in the same step, because one image index serves the large and the
  // small view. The image list keeps its own copy, so the icon is destroyed at once.
  for (BOOL bLarge : {TRUE, FALSE}) {
    HICON hIcon = GetOleClassIcon(pszClassId, bLarge);
    CImageList& list = bLarge ? pBar->m_objectsLarge : pBar->m_objectsSmall;
    ImageList_AddIcon(list.m_hImageList, hIcon);
    if (hIcon != NULL) ::DestroyIcon(hIcon);
  }
  // Loaded classes are numbered after the built-in items: the third one, n = 2, gets 17.
  pBar->AddItem(clsid, FALSE, DOCK_BUILTIN_COUNT + n);
  return TRUE;
}

int CObjectDockList::AddOleItem(LPCSTR pszClassId) {
  CObjectDockBar* pBar = Bar();
  // 0 here means that nothing was added; text that is no class id gives -1.
  if (pBar == NULL || !pBar->m_bOleRecording) return 0;
  CLSID clsid;
  if (!ParseClassId(pszClassId, &clsid)) return -1;
  for (BOOL bLarge : {TRUE, FALSE}) {
    HICON hIcon = GetOleClassIcon(pszClassId, bLarge);
    CImageList& list = bLarge ? pBar->m_objectsLarge : pBar->m_objectsSmall;
    ImageList_AddIcon(list.m_hImageList, hIcon);
    if (hIcon != NULL) ::DestroyIcon(hIcon);
  }
  int nItem = pBar->AddItem(clsid, TRUE, pBar->GetItemCount());
  // Counts the list's rows, not the dock's items; the two differ when items are hidden or another
  // tab is shown.
  int nRow = GetItemCount();
  CString strName = pBar->GetDisplayName(nItem);
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = nRow;
  item.pszText = (LPSTR)(LPCSTR)strName;
  item.iImage = nItem;
  item.lParam = nItem;
  // A row is inserted only while the Objects tab is shown. On another tab the item still joins the
  // dock, and the returned number is just the current row count.
  if (pBar->m_nCurrentTab == DOCK_TAB_OBJECTS) nRow = (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)&item);
  return nRow;
}

void CObjectDockBar::LoadOleItems(int nStoredCount) {
  CWinApp* pApp = AfxGetApp();
  int nLoaded = 0;
  // The stored count includes the 15 built-in items, so a count of 17 reads ClassID0 and ClassID1.
  for (int n = 0; n <= nStoredCount - DOCK_BUILTIN_COUNT - 1; n++) {
    CString strName;
    strName.Format("ClassID%d", n);
    CString strClassId = pApp->GetProfileString("ObjectDock", strName, "");
    // A gap in the stored entries uses up no number: with ClassID0 empty, ClassID1 is loaded with
    // n = 0.
    if (strClassId.IsEmpty()) continue;
    // The image index follows the items actually loaded.
    if (m_list.LoadOleItem(strClassId, nLoaded)) nLoaded++;
  }
}

int CObjectDockBar::AddOleClass(const CLSID& clsid) {
  if (!m_bOleRecording) return 0;
  // The search starts after the built-in items, which have no class id. A class already in the
  // dock is refused with -1.
  for (int i = DOCK_BUILTIN_COUNT; i < GetItemCount(); i++)
    if (::IsEqualCLSID(m_items[i]->clsid, clsid)) return -1;
  LPOLESTR pszClsid = NULL;
  if (FAILED(::StringFromCLSID(clsid, &pszClsid))) return -1;
  CString strClassId(pszClsid);
  ::CoTaskMemFree(pszClsid);
  int nRow = m_list.AddOleItem(strClassId);
  // Refreshes the tab once the item is in.
  if (nRow >= 0) RefreshCurrentTab();
  return nRow;
}

int AddOleClassToDock(const CLSID& clsid) {
  CObjectDockBar* pDock = GetObjectDockBar();
  // An absent or not yet initialized dock gives -1, the same result as a duplicate class.
  return pDock != NULL && pDock->m_bInitialized ? pDock->AddOleClass(clsid) : -1;
}
