// The object dock's Favourites and History tabs: their lists read from the
// folders, kept in step with them, drawn as thumbnails, renamed, deleted and
// trimmed.
#include <commctrl.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/WxDoc.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/ui/PathUtil.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// Both the background of a thumbnail and the mask colour of the image lists, so whatever the
// drawing leaves uncovered becomes transparent. The two uses must keep the same value.
const COLORREF kThumbnailGrey = RGB(0x80, 0x80, 0x80);

CString FileTimeText(LPCSTR pszFolder, LPCSTR pszName) {
  int nDate = 0, nTime = 0;
  CString str;
  // The date is packed as yyyymmdd and the time as hhmmss: 20240307 and 153045 give "2024/03/07
  // 15:30". Without a file time the text stays empty.
  if (DockFileTime(pszFolder, pszName, &nDate, &nTime))
    str.Format("%04d/%02d/%02d %02d:%02d", nDate / 10000, nDate / 100 % 100, nDate % 100, nTime / 10000,
               nTime / 100 % 100);
  return str;
}

}  // namespace

CString CObjectDockBar::FolderOfTab(int nTab) const {
  return nTab == DOCK_TAB_FAVOURITES ? m_strFavouritesFolder : nTab == DOCK_TAB_HISTORY ? m_strHistoryFolder : "";
}

CImageList* CObjectDockBar::LargeImagesOf(int nTab) {
  return nTab == DOCK_TAB_FAVOURITES ? &m_favouritesLarge
         : nTab == DOCK_TAB_HISTORY  ? &m_historyLarge
                                     : &m_objectsLarge;
}

CImageList* CObjectDockBar::SmallImagesOf(int nTab) {
  return nTab == DOCK_TAB_FAVOURITES ? &m_favouritesSmall
         : nTab == DOCK_TAB_HISTORY  ? &m_historySmall
                                     : &m_objectsSmall;
}

// Draws the label file on grey at 32 or 16 pixels, with the tab's icon standing in when no preview
// can be drawn. The caller owns the returned bitmap, which can be NULL.
HBITMAP CObjectDockBar::MakeThumbnail(int nTab, LPCSTR pszFolder, LPCSTR pszName, BOOL bLarge) {
  const int n = bLarge ? 32 : 16;
  HDC hScreen = ::GetDC(m_hWnd);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome thumbnail.
  HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, n, n);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  ::ReleaseDC(m_hWnd, hScreen);
  if (hbm == NULL || hMem == NULL) {
    if (hMem != NULL) ::DeleteDC(hMem);
    return hbm;
  }
  HGDIOBJ hOld = ::SelectObject(hMem, hbm);
  RECT rc = {0, 0, n, n};
  HBRUSH hGrey = ::CreateSolidBrush(kThumbnailGrey);
  ::FillRect(hMem, &rc, hGrey);
  ::DeleteObject(hGrey);
  if (!CWeView::DrawLayoutFilePreview(GetCurrentDoc(), JoinPath(pszFolder, pszName), hMem, rc)) {
    HICON hIcon = nTab == DOCK_TAB_FAVOURITES ? (bLarge ? m_hFavouriteLarge : m_hFavouriteSmall)
                                              : (bLarge ? m_hHistoryLarge : m_hHistorySmall);
    if (hIcon != NULL) ::DrawIconEx(hMem, 0, 0, hIcon, n, n, 0, NULL, DI_NORMAL);
  }
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  // The bitmap is out of the DC by now, as it must be before an image list can take it.
  return hbm;
}

// Appends one image to the end of the large and of the small list, so the same index fits both.
// The index rules of both tabs build on this appending.
void CObjectDockBar::AddThumbnails(int nTab, LPCSTR pszName) {
  CString strFolder = FolderOfTab(nTab);
  for (BOOL bLarge : {TRUE, FALSE}) {
    HBITMAP hbm = MakeThumbnail(nTab, strFolder, pszName, bLarge);
    CImageList* pList = bLarge ? LargeImagesOf(nTab) : SmallImagesOf(nTab);
    if (hbm != NULL) {
      // The image list copies the pixels, so the bitmap is deleted right after.
      ImageList_AddMasked(pList->m_hImageList, hbm, kThumbnailGrey);
      ::DeleteObject(hbm);
    }
  }
}

void CObjectDockBar::RebuildFavouriteImages() {
  ImageList_RemoveAll(m_favouritesLarge.m_hImageList);
  ImageList_RemoveAll(m_favouritesSmall.m_hImageList);
  // Added in list order after emptying, so favourite i has image i.
  for (const CString& str : m_favourites) AddThumbnails(DOCK_TAB_FAVOURITES, str);
}

void CObjectDockBar::LoadFavourites() {
  m_strFavouritesFolder = GetDefaultFolder(DockFileGroupOfTab(DOCK_TAB_FAVOURITES));
  DockListLabelFiles(m_strFavouritesFolder, m_favourites);
  // The stored order must be applied before the images are built, since each image index equals
  // the place in the list.
  DockReadFavouriteOrder(m_strFavouritesFolder, m_favourites);
  RebuildFavouriteImages();
  // Cleared so that SyncFileList does not load the whole list again.
  m_bFavouritesToLoad = 0;
}

void CObjectDockBar::LoadHistory() {
  m_strHistoryFolder = GetDefaultFolder(DockFileGroupOfTab(DOCK_TAB_HISTORY));
  DockListLabelFiles(m_strHistoryFolder, m_history);
  DockSortByFileTime(m_strHistoryFolder, m_history, TRUE);
  ImageList_RemoveAll(m_historyLarge.m_hImageList);
  ImageList_RemoveAll(m_historySmall.m_hImageList);
  // Row k (head first) shows image count - 1 - k.
  for (int i = (int)m_history.size() - 1; i >= 0; i--) AddThumbnails(DOCK_TAB_HISTORY, m_history[i]);
  m_bHistoryToLoad = 0;
}

void CObjectDockBar::SyncFileList(int nTab) {
  // The first use of a tab loads its list in full; later calls only apply the differences to the
  // folder.
  if (nTab == DOCK_TAB_FAVOURITES && m_bFavouritesToLoad) LoadFavourites();
  if (nTab == DOCK_TAB_HISTORY && m_bHistoryToLoad) LoadHistory();
  if (nTab != DOCK_TAB_FAVOURITES && nTab != DOCK_TAB_HISTORY) return;
  // The folder is asked for again at each call, so that paths built from the member follow a
  // changed setting.
  CString strFolder = GetDefaultFolder(DockFileGroupOfTab(nTab));
  (nTab == DOCK_TAB_FAVOURITES ? m_strFavouritesFolder : m_strHistoryFolder) = strFolder;
  DOCK_FILE_LIST& list = nTab == DOCK_TAB_FAVOURITES ? m_favourites : m_history;
  // Taken before the list is synchronized, because the history image numbers below are worked out
  // from the old length.
  const int nBefore = (int)list.size();
  DOCK_FILE_LIST added;
  std::vector<int> dropped;
  DockSyncList(nTab, strFolder, list, added, dropped);
  CImageList* pLarge = LargeImagesOf(nTab);
  CImageList* pSmall = SmallImagesOf(nTab);
  if (nTab == DOCK_TAB_FAVOURITES) {
    // Highest index first: the lower images keep their places.
    for (int i : dropped) {
      pLarge->Remove(i);
      pSmall->Remove(i);
    }
  } else {
    // History images run the other way: the lowest index has the highest
    // image.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
      // With five files and 3 and 1 dropped, the reversed walk removes image 3 for index 1, then
      // image 1 for index 3, so here too the higher image goes first.
      pLarge->Remove(nBefore - 1 - *it);
      pSmall->Remove(nBefore - 1 - *it);
    }
  }
  // Comes after the removals, which count on the old image numbers.
  for (const CString& str : added) AddThumbnails(nTab, str);
}

void CObjectDockBar::ReloadFileList(int nTab) {
  // The list and its images are brought up to date even when the tab is not shown; only the rows
  // wait until it is.
  SyncFileList(nTab);
  if (nTab == DOCK_TAB_FAVOURITES && m_nCurrentTab == DOCK_TAB_FAVOURITES) FillFavouritesTab();
  if (nTab == DOCK_TAB_HISTORY && m_nCurrentTab == DOCK_TAB_HISTORY) FillHistoryTab();
}

int CObjectDockBar::ShownHistoryCount() const {
  int n = (int)m_history.size();
  // A negative limit counts as 0. Files beyond the limit stay in m_history with their images and
  // just get no row.
  int nLimit = m_nHistoryLimit < 0 ? 0 : m_nHistoryLimit;
  return n < nLimit ? n : nLimit;
}

void CObjectDockBar::FillFavouritesTab() {
  if (m_list.m_hWnd == NULL) return;
  BeginFill(DOCK_TAB_FAVOURITES);
  for (int i = 0; i < (int)m_favourites.size(); i++) {
    CString strTitle = GetFileTitlePart(m_favourites[i]);
    int n = m_list.InsertItem(i, strTitle, i);
    if (n < 0) continue;
    // The row carries its list index, which is how PathOfRow and OnEndLabelEdit find the file
    // again.
    m_list.SetItemData(n, i);
    m_list.SetItemText(n, 1, FileTimeText(m_strFavouritesFolder, m_favourites[i]));
  }
  EndFill(FALSE);
}

void CObjectDockBar::FillHistoryTab() {
  if (m_list.m_hWnd == NULL) return;
  BeginFill(DOCK_TAB_HISTORY);
  // Counts the images of all history files, not just the shown ones: with eight files and a limit
  // of five, rows 0 to 4 use images 7 to 3.
  const int nImages = m_historyLarge.GetImageCount();
  for (int k = 0; k < ShownHistoryCount(); k++) {
    int n = m_list.InsertItem(k, GetFileTitlePart(m_history[k]), nImages - 1 - k);
    if (n < 0) continue;
    m_list.SetItemData(n, k);
    m_list.SetItemText(n, 1, FileTimeText(m_strHistoryFolder, m_history[k]));
  }
  EndFill(FALSE);
}

CString CObjectDockBar::PathOfRow(int nRow) const {
  if (m_list.m_hWnd == NULL || nRow < 0 || nRow >= m_list.GetItemCount() || m_nCurrentTab == DOCK_TAB_OBJECTS)
    return CString();
  const DOCK_FILE_LIST& list = m_nCurrentTab == DOCK_TAB_FAVOURITES ? m_favourites : m_history;
  // The file is found through the row's stored index, not the row number, and an index beyond the
  // list gives an empty path.
  int nIndex = (int)m_list.GetItemData(nRow);
  if (nIndex < 0 || nIndex >= (int)list.size()) return CString();
  return JoinPath(FolderOfTab(m_nCurrentTab), list[nIndex]);
}

void CObjectDockBar::TrimHistory(BOOL bAll) {
  // The folder member is empty until the history has been loaded or synchronized, so trimming asks
  // for the folder itself in that case.
  CString strFolder =
      m_strHistoryFolder.IsEmpty() ? GetDefaultFolder(DockFileGroupOfTab(DOCK_TAB_HISTORY)) : m_strHistoryFolder;
  DockTrimHistory(strFolder, m_nHistoryLimit, bAll);
}

void CObjectDockBar::DeleteSelectedFiles() {
  if (m_nCurrentTab == DOCK_TAB_OBJECTS || m_list.m_hWnd == NULL) return;
  m_list.SetRedraw(FALSE);
  int nLast = -1;
  // Only files are deleted in this loop. The rows stay until the reload below, so the search for
  // the next selected row and the stored indices remain valid.
  for (int nRow = m_list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = m_list.GetNextItem(nRow, LVNI_SELECTED)) {
    CString strPath = PathOfRow(nRow);
    // A file that cannot be deleted does not stop the others.
    if (!strPath.IsEmpty()) ::DeleteFileA(strPath);
    nLast = nRow;
  }
  ReloadFileList(m_nCurrentTab);
  // Keeps the view near the deleted rows: when rows 3 and 4 of five go, 4 becomes 2. An emptied
  // list gives -1 and nothing is scrolled to.
  if (nLast >= m_list.GetItemCount()) nLast = m_list.GetItemCount() - 1;
  if (nLast >= 0) m_list.EnsureVisible(nLast, FALSE);
  m_list.SetRedraw(TRUE);
  // Turning redraw back on does not repaint what changed meanwhile.
  m_list.Invalidate();
}

void CObjectDockBar::BeginRename() {
  if (m_nCurrentTab != DOCK_TAB_FAVOURITES || m_list.m_hWnd == NULL) return;
  int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0) return;
  // Stays off during the edit; OnEndLabelEdit turns it on again.
  m_bKeysActive = 0;
  // The list view needs the focus before it can start a label edit.
  m_list.SetFocus();
  m_list.EditLabel(nRow);
}

BOOL CObjectDockBar::OnEndLabelEdit(int nRow, LPCSTR pszText) {
  // Set ahead of every return, so a cancelled or refused edit restores it too.
  m_bKeysActive = 1;
  // The list view passes a null text when the edit was cancelled.
  if (pszText == NULL || m_nCurrentTab != DOCK_TAB_FAVOURITES || nRow < 0) return FALSE;
  int nIndex = (int)m_list.GetItemData(nRow);
  if (nIndex < 0 || nIndex >= (int)m_favourites.size()) return FALSE;
  CString strNew;
  int nCheck = DockCheckNewName(pszText, m_favourites, strNew);
  if (nCheck == DOCK_NAME_BAD_CHAR) {
    CString strKind, strMsg;
    strKind.LoadString(IDS_WXOBJ_TYPENAME);
    AfxFormatString2(strMsg, IDP_OBJECT_DOCK_BAD_NAME, strKind, g_szDockBadNameChars);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
  }
  // Only a bad character brings a message; other refused names just leave the old label.
  if (nCheck != DOCK_NAME_OK) return FALSE;
  CString strOld = m_favourites[nIndex];
  if (strNew == strOld) return FALSE;
  // The move fails when the new name already exists, so no other label is overwritten. The list is
  // changed only after the file has its new name.
  if (!::MoveFileA(JoinPath(m_strFavouritesFolder, strOld), JoinPath(m_strFavouritesFolder, strNew))) return FALSE;
  // Replaced in place, so the row's stored index and its image still belong to this file.
  m_favourites[nIndex] = strNew;
  m_list.SetItemText(nRow, 0, GetFileTitlePart(strNew));
  return TRUE;
}
