// One clip-art category in memory: the header values of its index file
// (ClipartXml.h), its entries and one 64 x 64 thumbnail per file entry. An
// entry is the full path of a picture file, or a contents entry naming a
// picture of the contents-data library ("KLT...,set,item,label"). Contents
// entries stand before the file entries; the thumbnail of the file entry at
// position p is image p - (number of contents entries). The thumbnails are
// cached beside the index in a ".pti" file, the common controls' image-list
// stream. A modified category writes itself back when it is destroyed.
#pragma once

#include <windows.h>

#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/afxtempl.h"
#include "platform/framework/include/framework.h"

// Category types.
enum {
  CLIPART_TYPE_USER = 0,       // made by the user; saved when modified
  CLIPART_TYPE_DISC = 1,       // of the clip-art disc; never saved, no additions
  CLIPART_TYPE_FIXED = 2,      // never saved; no selection remembered
  CLIPART_TYPE_INSTALLED = 3,  // installed picture folders; saved when modified
};

// Transfers of a category through its index.
enum {
  CLIPART_READ_HEADER = 0,
  CLIPART_LOAD_ENTRIES = 1,
  CLIPART_LOAD_FOR_LOOKUP = 2,
  CLIPART_SAVE = 3,
  CLIPART_LOAD_CONTENTS_ONLY = 4
};

const int CLIPART_THUMB_SIZE = 64;

// Profile places of the clip-art gallery.
#define CLIPART_SECTION "ClipartSection"
#define CLIPART_SELECTION_SECTION "ClipartSection\\SelectedDataNo"

class CClipartCategory : public CObject {
 public:
  CClipartCategory();
  virtual ~CClipartCategory();

  void Open(LPCSTR lpszIndexPath);
  int EnsureLoaded(BOOL bContentsOnly);
  void Transfer(int nMode);
  BOOL AddFiles(CStringList& paths);
  void RemoveEntry(int nPosition);
  CString GetEntry(int nPosition) const;
  static CString GetDisplayName(LPCSTR lpszEntry);
  int CountContentsEntries() const;
  int CountFileEntries() const;
  int GetImageIndex(int nPosition) const { return nPosition - CountContentsEntries(); }
  BOOL IsIndexWritable() const;

  BOOL LoadThumbnails();
  BOOL RebuildImageList(int nGrowth);
  static BOOL TryAddThumbnail(CImageList& list);
  BOOL AddThumbnailFromFile(LPCSTR lpszPath);
  BOOL ReadThumbnailFile();

  int m_nOrder;
  CString m_strIndexPath;
  int m_nSelected;
  int m_nSelectedAtOpen;
  int m_nCount;
  CString m_strTitle;
  CString m_strThumbnailPath;
  CImageList m_images;
  CStringArray m_entries;
  int m_bLoaded;
  int m_bModified;
  int m_nType;

 private:
  CClipartCategory(const CClipartCategory&) = delete;
  void operator=(const CClipartCategory&) = delete;
  BOOL CreateImageList(CImageList& list, int nGrowth) const;
  void LoadEntryList(int nMode);
  void Save();
  BOOL WriteThumbnailFile();
};

typedef CTypedPtrList<CObList, CClipartCategory*> CClipartCategoryList;

// Entries.
CString GetEntryField(LPCSTR lpszEntry, int n);
BOOL IsContentsEntry(LPCSTR lpszEntry);
CString GetContentsSetName(LPCSTR lpszEntry);
int GetContentsItemNumber(LPCSTR lpszEntry);
CString GetContentsLabel(LPCSTR lpszEntry);
BOOL IsSameContentsItem(LPCSTR lpszFirst, LPCSTR lpszSecond);

// Every ".xml" file of the folder opened as a category and appended.
void ScanClipartFolder(LPCSTR lpszFolder, CClipartCategoryList& list);
// Orders 0 to 9998 first, smallest first and in list order on equal orders;
// the others after them in their order.
void SortClipartCategories(CClipartCategoryList& list);
// Deletes every category of the list and empties it.
void DeleteClipartCategories(CClipartCategoryList& list);
