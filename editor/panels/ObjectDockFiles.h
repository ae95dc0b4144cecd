// The object dock's two file tabs apart from any window: the layout-parts
// files (".lbp") of the favourites and history folders, the favourites'
// stored order ("favorite.ini"), the history's order by file time, trimming
// the history to its limit and the check of a favourite's new name.
#pragma once

#include "platform/framework/include/framework.h"

#include <vector>

typedef std::vector<CString> DOCK_FILE_LIST;

// The sort table's size: files beyond it are left out of a sorted listing.
enum { DOCK_SORT_TABLE_SIZE = 1000 };

// The file group whose default folder a file tab shows (1 -> 3, 2 -> 7).
int DockFileGroupOfTab(int nTab);

// Every "*.lbp" file directly in the folder, by name without folder, in the
// order the directory search returns them (repeated once when the first
// search finds nothing). Answers the number found.
int DockListLabelFiles(LPCSTR pszFolder, DOCK_FILE_LIST& files);

// "favorite.ini": section "0" FavAllCount, sections "1".."n" FavName.
// ReadFavouriteOrder replaces the list by the stored order only when the
// stored count equals the list's size and every stored name is in the list
// (case-sensitively); answers whether it did.
BOOL DockReadFavouriteOrder(LPCSTR pszFolder, DOCK_FILE_LIST& files);
BOOL DockWriteFavouriteOrder(LPCSTR pszFolder, const DOCK_FILE_LIST& files);

// The local modification time of folder + name as (yyyymmdd, hhmmss); FALSE
// when the file cannot be read.
BOOL DockFileTime(LPCSTR pszFolder, LPCSTR pszName, int* pnDate, int* pnTime);
// Sorts by modification time, newest first or oldest first. At most
// DOCK_SORT_TABLE_SIZE files are sorted; the rest are left out.
void DockSortByFileTime(LPCSTR pszFolder, DOCK_FILE_LIST& files, BOOL bNewestFirst);

// Deletes every history file (bAll) or the oldest ones until no more than
// nLimit remain; answers how many were deleted.
int DockTrimHistory(LPCSTR pszFolder, int nLimit, BOOL bAll);

// What SyncFileList changes in a tab's list: the files found that the list
// lacks are added (favourites at the tail in the order found, history at the
// head, newest first) and the entries whose file has gone are dropped.
// added: the new names in the order they were added; dropped: the indices
// (in the list before the additions) of the removed entries, highest first.
void DockSyncList(int nTab, LPCSTR pszFolder, DOCK_FILE_LIST& list, DOCK_FILE_LIST& added, std::vector<int>& dropped);

// The characters a favourite's name may not contain.
extern const char g_szDockBadNameChars[];
enum { DOCK_NAME_OK = 0, DOCK_NAME_EMPTY, DOCK_NAME_BAD_CHAR, DOCK_NAME_DUPLICATE };
// Checks a favourite's new name (without extension) against the list;
// strNewFile takes name + ".lbp". A name equal, ignoring case, to any entry
// of the list (its own included) is a duplicate.
int DockCheckNewName(LPCSTR pszText, const DOCK_FILE_LIST& list, CString& strNewFile);
