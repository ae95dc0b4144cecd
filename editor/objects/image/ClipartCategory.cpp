/*
 * Keeps a gallery category in memory and moves it between its XML index, a cached thumbnail stream
 * and a live image list. Open reads just the header values; EnsureLoaded later brings in entries
 * and thumbnails, and both go through Transfer, which also saves. EnsureLoaded has to run before
 * AddFiles, because saving an unloaded category first rereads the entries from the index and
 * replaces those in memory. Destroying a category writes its changes and remembers its selection,
 * so lists must be deleted while the application object still exists. The free functions at the
 * end fill, order and delete such lists.
 */
#include "editor/objects/image/ClipartCategory.h"

#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/ImageLoader.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/image/ClipartXml.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// A bitmap compatible with the screen, filled with the window colour.
BOOL MakeWindowBitmap(CBitmap& bitmap, int cx, int cy) {
  // The screen context is the model because a new memory context holds a monochrome bitmap, and a
  // bitmap compatible with it would have no colours.
  HDC hScreen = ::GetDC(NULL);
  HBITMAP h = ::CreateCompatibleBitmap(hScreen, cx, cy);
  // After a successful Attach the CBitmap owns the handle; if it fails, the handle is deleted
  // below.
  BOOL bOk = h != NULL && bitmap.Attach(h);
  if (bOk) {
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, h);
    RECT rc = {0, 0, cx, cy};
    ::FillRect(hMem, &rc, ::GetSysColorBrush(COLOR_WINDOW));
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  } else if (h != NULL) {
    ::DeleteObject(h);
  }
  ::ReleaseDC(NULL, hScreen);
  return bOk;
}

// The picture of a loaded block (a bitmap file image or a metafile) as a
// screen-compatible bitmap; its size goes to *pSize. A metafile is fitted
// to 64 pixels on its longer side.
BOOL MakeSourceBitmap(BYTE* pData, CBitmap& bitmap, SIZE* pSize) {
  size_t cb = DibBlockSize(pData);
  if (cb >= 2 && pData[0] == 'B' && pData[1] == 'M') {
    // The header fields and pixel address are used only after the block has passed this check
    // against its own size.
    if (!CheckPackedDib(pData, cb)) return FALSE;
    BITMAPINFOHEADER* pbi = GetInfoHeader(pData);
    HDC hScreen = ::GetDC(NULL);
    HBITMAP h = ::CreateDIBitmap(hScreen, pbi, CBM_INIT, GetBits(pData), (const BITMAPINFO*)pbi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    if (h == NULL || !bitmap.Attach(h)) return FALSE;
    pSize->cx = pbi->biWidth;
    // A negative height marks a DIB stored top row first, so the magnitude is the picture's
    // height.
    pSize->cy = pbi->biHeight < 0 ? -pbi->biHeight : pbi->biHeight;
    return TRUE;
  }
  HENHMETAFILE hEmf = NULL;
  RECT rcBounds = {0, 0, 0, 0};
  // Placeable metafiles are converted to enhanced ones, so that both kinds are played by the same
  // call below. The size test in the other branch comes before the header is read.
  if (IsPlaceableMetafile(pData, (DWORD)cb)) {
    GetPlaceableBounds(pData, (DWORD)cb, &rcBounds);
    hEmf = PlaceableToEnhMetafile(pData, (DWORD)cb);
  } else if (cb >= sizeof(ENHMETAHEADER) && ((const ENHMETAHEADER*)pData)->iType == EMR_HEADER) {
    const ENHMETAHEADER* pHeader = (const ENHMETAHEADER*)pData;
    rcBounds.left = pHeader->rclFrame.left;
    rcBounds.top = pHeader->rclFrame.top;
    rcBounds.right = pHeader->rclFrame.right;
    rcBounds.bottom = pHeader->rclFrame.bottom;
    hEmf = ::SetEnhMetaFileBits((UINT)cb, pData);
  }
  if (hEmf == NULL) return FALSE;
  int w = rcBounds.right - rcBounds.left, h = rcBounds.bottom - rcBounds.top;
  // Bounds without width or height are treated as square, which gives 64 x 64 and avoids a
  // division by zero.
  if (w <= 0 || h <= 0) w = h = 1;
  // Only the ratio of the bounds matters, not their unit. Bounds of 300 x 200 give cx = 64 and cy
  // = 200 * 64 / 300 = 42.
  if (h < w) {
    pSize->cx = CLIPART_THUMB_SIZE;
    pSize->cy = h * CLIPART_THUMB_SIZE / w;
  } else {
    pSize->cy = CLIPART_THUMB_SIZE;
    pSize->cx = w * CLIPART_THUMB_SIZE / h;
  }
  // Integer division can bring the shorter side to 0: bounds of 6500 x 100 give 100 * 64 / 6500 =
  // 0. Such a picture is refused here.
  BOOL bOk = pSize->cx > 0 && pSize->cy > 0 && MakeWindowBitmap(bitmap, pSize->cx, pSize->cy);
  if (bOk) {
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, bitmap.GetSafeHandle());
    RECT rc = {0, 0, pSize->cx, pSize->cy};
    ::PlayEnhMetaFile(hMem, hEmf, &rc);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
  }
  ::DeleteEnhMetaFile(hEmf);
  return bOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries

CString GetEntryField(LPCSTR lpszEntry, int n) {
  // Fields count from 1. In "KLT1,Animals,12,Cat", field 3 skips two commas and ends at the third,
  // giving "12". When there are too few commas the search stops early and the last field is
  // returned, so field 4 of "a,b" is "b". Null acts as an empty string.
  CString s(lpszEntry != NULL ? lpszEntry : "");
  int nStart = 0;
  for (int k = 1; k < n; ++k) {
    int nComma = s.Find(',', nStart);
    if (nComma < 0) break;
    nStart = nComma + 1;
  }
  int nEnd = s.Find(',', nStart);
  return nEnd < 0 ? s.Mid(nStart) : s.Mid(nStart, nEnd - nStart);
}

// The test is case-sensitive and looks at the prefix alone; the remaining fields are not checked.
BOOL IsContentsEntry(LPCSTR lpszEntry) { return lpszEntry != NULL && strncmp(lpszEntry, "KLT", 3) == 0; }

CString GetContentsSetName(LPCSTR lpszEntry) { return GetEntryField(lpszEntry, 2); }

int GetContentsItemNumber(LPCSTR lpszEntry) {
  CString s = GetEntryField(lpszEntry, 3);
  int n = 0;
  // Reading stops at the first character that is not a digit, so "12a" gives 12, and an empty
  // field gives 0.
  for (int i = 0; i < s.GetLength() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

CString GetContentsLabel(LPCSTR lpszEntry) { return GetEntryField(lpszEntry, 4); }

// Compares everything before the last comma, so the label does not count: "KLT1,Animals,12,Cat"
// and "KLT1,Animals,12,Katze" are the same item. File paths never match here, not even with
// themselves.
BOOL IsSameContentsItem(LPCSTR lpszFirst, LPCSTR lpszSecond) {
  if (!IsContentsEntry(lpszFirst) || !IsContentsEntry(lpszSecond)) return FALSE;
  CString a(lpszFirst), b(lpszSecond);
  int na = a.ReverseFind(','), nb = b.ReverseFind(',');
  return (na < 0 ? a : a.Left(na)) == (nb < 0 ? b : b.Left(nb));
}

// ---------------------------------------------------------------------------
// The category

CClipartCategory::CClipartCategory()
    : m_nOrder(-1),
      m_nSelected(-1),
      m_nSelectedAtOpen(-1),
      m_nCount(0),
      m_bLoaded(0),
      m_bModified(0),
      m_nType(CLIPART_TYPE_USER) {
  // The array starts empty and grows ten elements at a time.
  m_entries.SetSize(0, 10);
}

CClipartCategory::~CClipartCategory() {
  // Disc and fixed categories are left out even when flagged as modified.
  if (m_bModified && (m_nType == CLIPART_TYPE_USER || m_nType == CLIPART_TYPE_INSTALLED)) {
    CWaitCursor wait;
    Transfer(CLIPART_SAVE);
  }
  CWinApp* pApp = AfxGetApp();
  // The title is the profile key that Open reads back, so an untitled category stores no
  // selection.
  if (m_nType != CLIPART_TYPE_FIXED && pApp != NULL && !m_strTitle.IsEmpty())
    pApp->WriteProfileInt(CLIPART_SELECTION_SECTION, m_strTitle, m_nSelected);
}

void CClipartCategory::Open(LPCSTR lpszIndexPath) {
  m_strIndexPath = lpszIndexPath;
  // The header must come first: its title is the key of the stored selection, and its count limits
  // that selection.
  Transfer(CLIPART_READ_HEADER);
  CWinApp* pApp = AfxGetApp();
  m_nSelected = pApp != NULL ? (int)pApp->GetProfileInt(CLIPART_SELECTION_SECTION, m_strTitle, 0) : 0;
  // A remembered position can lie past the end if the category has shrunk. With a count of 0 even
  // the default of 0 becomes -1, meaning nothing selected.
  if (m_nSelected >= m_nCount) m_nSelected = -1;
  m_nSelectedAtOpen = m_nSelected;
  // An installed disc category changes type here, which makes the destructor save its
  // modifications.
  if (m_nType == CLIPART_TYPE_DISC && GetPrivateProfileText(CLIPART_SECTION, "InstallFlag", "") == "YES")
    m_nType = CLIPART_TYPE_INSTALLED;
}

// Answers 1 on every path. The first call decides which entries are kept; later calls return at
// once, whatever they pass.
int CClipartCategory::EnsureLoaded(BOOL bContentsOnly) {
  if (m_bLoaded) return 1;
  if (GetFileLength(m_strIndexPath) > 0) {
    Transfer(bContentsOnly ? CLIPART_LOAD_CONTENTS_ONLY : CLIPART_LOAD_ENTRIES);
    if (m_nCount > 0) {
      m_bLoaded = 1;
      return 1;
    }
  }
  // With no usable index or no entry kept, the category becomes an empty one with a valid image
  // list, and the loaded flag stops further attempts.
  m_nCount = 0;
  m_nSelected = 0;
  m_images.DeleteImageList();
  CreateImageList(m_images, 1);
  m_bLoaded = 1;
  return 1;
}

void CClipartCategory::Transfer(int nMode) {
  switch (nMode) {
    case CLIPART_READ_HEADER: {
      CClipartXml xml;
      // When the index does not open, the members keep the values they had.
      if (!xml.Open(m_strIndexPath)) return;
      m_strTitle = xml.GetTitle();
      m_nCount = xml.GetFileCount();
      m_nType = xml.GetType();
      m_nOrder = xml.GetOrder();
      m_strThumbnailPath = xml.GetThumbnailList();
      return;
    }
    case CLIPART_LOAD_ENTRIES:
    case CLIPART_LOAD_FOR_LOOKUP:
    case CLIPART_LOAD_CONTENTS_ONLY:
      LoadEntryList(nMode);
      return;
    case CLIPART_SAVE:
      Save();
      return;
  }
}

void CClipartCategory::LoadEntryList(int nMode) {
  CClipartXml xml;
  if (!xml.Open(m_strIndexPath)) return;
  // A category is loaded from its index as a whole: a second load replaces
  // what an earlier one kept.
  m_entries.RemoveAll();
  // The header count covers every listed path, whereas fewer entries may be kept. If 2 of 5 files
  // are gone, 3 entries remain and LoadThumbnails lowers m_nCount to 3.
  int nHeaderCount = m_nCount;
  for (int i = 0; i < nHeaderCount; ++i) {
    CString s;
    if (!xml.GetFilePath(i, s)) continue;
    BOOL bKeep = nMode == CLIPART_LOAD_CONTENTS_ONLY ? IsContentsEntry(s)
                                                     : IsContentsEntry(s) || (!s.IsEmpty() && FileExists(s));
    if (bKeep) m_entries.Add(s);
  }
  // A lookup needs no pictures, so it skips the images and leaves m_nCount at the header value.
  if (nHeaderCount > 0 && nMode != CLIPART_LOAD_FOR_LOOKUP) LoadThumbnails();
}

BOOL CClipartCategory::CreateImageList(CImageList& list, int nGrowth) const {
  // The list starts with no images and makes room for nGrowth more whenever it is full.
  return list.Create(CLIPART_THUMB_SIZE, CLIPART_THUMB_SIZE, ILC_COLORDDB, 0, nGrowth);
}

BOOL CClipartCategory::LoadThumbnails() {
  int nEntries = (int)m_entries.GetSize();
  if (nEntries != m_nCount) m_nCount = nEntries;
  if (m_nCount <= 0) return FALSE;
  m_images.DeleteImageList();
  if (!CreateImageList(m_images, CountFileEntries())) return FALSE;
  CWaitCursor wait;
  if (m_strThumbnailPath.IsEmpty()) {
    // Contents entries get no image, so the loop starts behind them. With 2 contents entries,
    // entry 2 supplies image 0, matching GetImageIndex.
    for (int i = CountContentsEntries(); i < nEntries; ++i) AddThumbnailFromFile(m_entries[i]);
  } else {
    ReadThumbnailFile();
  }
  return TRUE;
}

BOOL CClipartCategory::AddThumbnailFromFile(LPCSTR lpszPath) {
  CImageLoader loader(lpszPath, FALSE);
  BYTE* pData = loader.Load(FALSE);
  if (pData == NULL) return FALSE;
  CBitmap source;
  SIZE size = {0, 0};
  BOOL bSource = MakeSourceBitmap(pData, source, &size);
  DibFree(pData);
  if (!bSource || size.cx <= 0 || size.cy <= 0) return FALSE;
  CBitmap thumb;
  if (!MakeWindowBitmap(thumb, CLIPART_THUMB_SIZE, CLIPART_THUMB_SIZE)) return FALSE;
  int x = 0, y = 0, cx, cy;
  // The longer side fills the square and the shorter one is centred. A 200 x 100 picture becomes
  // 64 x 32 at y = 16, with the window colour showing above and below.
  if (size.cy < size.cx) {
    cx = CLIPART_THUMB_SIZE;
    cy = size.cy * CLIPART_THUMB_SIZE / size.cx;
    y = (CLIPART_THUMB_SIZE - cy) / 2;
  } else {
    cy = CLIPART_THUMB_SIZE;
    cx = size.cx * CLIPART_THUMB_SIZE / size.cy;
    x = (CLIPART_THUMB_SIZE - cx) / 2;
  }
  HDC hScreen = ::GetDC(NULL);
  // The destination's mode governs the stretch: HALFTONE averages source pixels when shrinking,
  // and GDI requires the brush origin to be set after choosing it.
  HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
  HGDIOBJ hOldSrc = ::SelectObject(hSrc, source.GetSafeHandle());
  HGDIOBJ hOldDst = ::SelectObject(hDst, thumb.GetSafeHandle());
  ::SetStretchBltMode(hSrc, COLORONCOLOR);
  ::SetStretchBltMode(hDst, HALFTONE);
  ::SetBrushOrgEx(hDst, 0, 0, NULL);
  ::StretchBlt(hDst, x, y, cx, cy, hSrc, 0, 0, size.cx, size.cy, SRCCOPY);
  ::SelectObject(hSrc, hOldSrc);
  ::SelectObject(hDst, hOldDst);
  ::DeleteDC(hSrc);
  ::DeleteDC(hDst);
  ::ReleaseDC(NULL, hScreen);
  return m_images.Add(&thumb, (COLORREF)0) != -1;
}

BOOL CClipartCategory::ReadThumbnailFile() {
  if (m_strThumbnailPath.IsEmpty()) return FALSE;
  CFile file;
  if (!file.Open(m_strThumbnailPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  // The stream goes into a separate list, so a failed read leaves m_images untouched. The caller
  // must have created m_images already.
  CImageList read;
  BOOL bRead = FALSE;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    bRead = read.Read(&ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    bRead = FALSE;
  }
  if (!bRead || read.GetSafeHandle() == NULL) return FALSE;
  for (int i = 0; i < read.GetImageCount(); ++i) {
    // Each call creates a new icon, which must be destroyed once the list has copied it.
    HICON hIcon = ImageList_GetIcon(read.GetSafeHandle(), i, ILD_NORMAL);
    if (hIcon == NULL) continue;
    m_images.Add(hIcon);
    ::DestroyIcon(hIcon);
  }
  return TRUE;
}

// Adds a blank image and removes it again, which proves that the list can take images before
// anything depends on it.
BOOL CClipartCategory::TryAddThumbnail(CImageList& list) {
  CBitmap bitmap;
  if (!MakeWindowBitmap(bitmap, CLIPART_THUMB_SIZE, CLIPART_THUMB_SIZE)) return FALSE;
  int n = list.Add(&bitmap, (COLORREF)0);
  return n >= 0 && list.Remove(n);
}

// The new list is created and tried out before the old one is touched, so a failure leaves the
// current thumbnails in place.
BOOL CClipartCategory::RebuildImageList(int nGrowth) {
  CImageList fresh;
  if (!CreateImageList(fresh, nGrowth) || !TryAddThumbnail(fresh)) return FALSE;
  // Copies no more images than the old list holds. Adding 3 files to 5 existing ones passes 8, and
  // min(8, 5) = 5 images are carried over.
  int n = nGrowth < CountFileEntries() ? nGrowth : CountFileEntries();
  if (m_images.GetSafeHandle() != NULL && n > m_images.GetImageCount()) n = m_images.GetImageCount();
  if (m_images.GetSafeHandle() == NULL) n = 0;
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  for (int i = 0; i < n; ++i) {
    CBitmap bitmap;
    if (!MakeWindowBitmap(bitmap, CLIPART_THUMB_SIZE, CLIPART_THUMB_SIZE)) continue;
    HGDIOBJ hOld = ::SelectObject(hMem, bitmap.GetSafeHandle());
    ImageList_Draw(m_images.GetSafeHandle(), i, hMem, 0, 0, ILD_NORMAL);
    ::SelectObject(hMem, hOld);
    fresh.Add(&bitmap, (COLORREF)0);
  }
  ::DeleteDC(hMem);
  ::ReleaseDC(NULL, hScreen);
  m_images.DeleteImageList();
  // Detach hands over the handle; otherwise the destructor of fresh would destroy the list now in
  // use.
  m_images.Attach(fresh.Detach());
  return TRUE;
}

// Takes paths already listed out of the caller's list, ignoring case, then adds the rest. Files
// without a thumbnail are reported but do not make the result FALSE; only a failed rebuild of the
// image list does.
BOOL CClipartCategory::AddFiles(CStringList& paths) {
  CString strDuplicates, strFailures;
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    POSITION pos = paths.GetHeadPosition();
    while (pos != NULL) {
      POSITION posThis = pos;
      const CString& s = paths.GetNext(pos);
      if (m_entries[i].CompareNoCase(s) == 0) {
        // The text is copied before RemoveAt because s refers to the string inside the list node.
        // pos has already moved on, so the walk survives the removal.
        strDuplicates += "\n" + s;
        paths.RemoveAt(posThis);
      }
    }
  }
  if (!paths.IsEmpty()) {
    if (!RebuildImageList((int)paths.GetCount() + CountFileEntries())) return FALSE;
    CWaitCursor wait;
    for (POSITION pos = paths.GetHeadPosition(); pos != NULL;) {
      const CString& s = paths.GetNext(pos);
      // The entry is added only once its image is in, so a failed file leaves no entry without a
      // thumbnail.
      if (AddThumbnailFromFile(s)) {
        m_entries.Add(s);
        ++m_nCount;
        m_bModified = 1;
      } else if (!s.IsEmpty()) {
        strFailures += "\n" + s;
      }
    }
  }
  if (!strDuplicates.IsEmpty()) {
    CString s;
    s.LoadString(IDS_CLIPART_ALREADY_LISTED);
    AfxMessageBox(s + strDuplicates, MB_OK);
  }
  if (!strFailures.IsEmpty()) {
    CString s;
    s.LoadString(IDS_CLIPART_NO_THUMBNAIL);
    AfxMessageBox(s + strFailures, MB_OK);
  }
  return TRUE;
}

void CClipartCategory::RemoveEntry(int nPosition) {
  if (nPosition < 0 || nPosition >= m_entries.GetSize()) return;
  CClipartXml xml;
  if (!xml.Open(m_strIndexPath)) return;
  // The index is changed and saved at once, without waiting for the destructor. The path is taken
  // from m_entries, so the array element goes last.
  xml.RemoveFilePath(m_entries[nPosition]);
  xml.SaveCurrent();
  m_entries.RemoveAt(nPosition);
}

CString CClipartCategory::GetEntry(int nPosition) const {
  return nPosition >= 0 && nPosition < m_entries.GetSize() ? m_entries[nPosition] : CString();
}

CString CClipartCategory::GetDisplayName(LPCSTR lpszEntry) {
  if (IsContentsEntry(lpszEntry)) return GetContentsLabel(lpszEntry);
  CString s(GetFileNamePart(lpszEntry != NULL ? lpszEntry : ""));
  // Only the last extension is cut: "cat.v2.bmp" shows as "cat.v2".
  int nDot = s.ReverseFind('.');
  return nDot < 0 ? s : s.Left(nDot);
}

int CClipartCategory::CountContentsEntries() const {
  int n = 0;
  for (int i = 0; i < m_entries.GetSize(); ++i)
    if (IsContentsEntry(m_entries[i])) ++n;
  return n;
}

int CClipartCategory::CountFileEntries() const { return (int)m_entries.GetSize() - CountContentsEntries(); }

BOOL CClipartCategory::IsIndexWritable() const {
  if (m_strIndexPath.IsEmpty() || !FileExists(m_strIndexPath)) return FALSE;
  // Opening an existing file for writing changes nothing in it, but fails for a read-only file or
  // one that another process has locked against writing.
  HANDLE h = ::CreateFileA(m_strIndexPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  ::CloseHandle(h);
  return TRUE;
}

BOOL CClipartCategory::WriteThumbnailFile() {
  CFile file;
  if (!file.Open(m_strThumbnailPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
  BOOL bOk = FALSE;
  try {
    CArchive ar(&file, CArchive::store, 4096);
    bOk = m_images.Write(&ar);
    // Close flushes the buffer and can throw, so it stays inside the try block.
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    bOk = FALSE;
  }
  return bOk;
}

void CClipartCategory::Save() {
  if (!m_bLoaded) Transfer(CLIPART_LOAD_ENTRIES);
  // Entries without an image list mean the thumbnails were never loaded. Going on would reach the
  // branch below that deletes the thumbnail file.
  if (m_images.GetSafeHandle() == NULL && m_nCount > 0) return;
  CClipartXml xml;
  if (!xml.Open(m_strIndexPath) &&
      !xml.CreateCategoryFile(m_strIndexPath, m_strTitle, m_nType, m_nOrder, m_strThumbnailPath, CLIPART_XML_UTF8))
    return;
  if (!IsIndexWritable()) return;
  if (m_strThumbnailPath.IsEmpty()) {
    // The cache takes its name from the index: "animals.xml" gives "animals.pti".
    m_strThumbnailPath = m_strIndexPath;
    m_strThumbnailPath.Replace(".xml", ".pti");
  }
  xml.SetTitle(m_strTitle);
  xml.SetType(m_nType);
  xml.SetOrder(m_nOrder);
  xml.SetThumbnailList(m_strThumbnailPath);
  for (int i = 0; i < m_entries.GetSize(); ++i) xml.AddFilePath(m_entries[i]);
  if (m_images.GetSafeHandle() != NULL && m_images.GetImageCount() > 0) {
    WriteThumbnailFile();
  } else {
    // With no images left, the cache file goes and its path is cleared in both object and index,
    // so a later load builds thumbnails from the files.
    if (PathExists(m_strThumbnailPath)) ::DeleteFileA(m_strThumbnailPath);
    m_strThumbnailPath.Empty();
    xml.SetThumbnailList("");
  }
  ::SetFileAttributesA(m_strIndexPath, FILE_ATTRIBUTE_NORMAL);
  xml.SaveCurrent();
}

// ---------------------------------------------------------------------------
// Lists of categories

void ScanClipartFolder(LPCSTR lpszFolder, CClipartCategoryList& list) {
  int n = CountMatchingFiles("*.xml", lpszFolder);
  if (n <= 0) return;
  char szOld[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, szOld);
  // The current directory belongs to the whole process, so it is put back at the end.
  if (!::SetCurrentDirectoryA(lpszFolder)) return;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA("*.xml", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    int k = 0;
    do {
      // In a do loop, continue jumps to the condition, so the search still advances past a
      // directory without counting it.
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      CClipartCategory* pCategory = new CClipartCategory;
      // The full path is stored, since the category uses it long after the current directory has
      // been restored.
      pCategory->Open(JoinPath(lpszFolder, fd.cFileName));
      list.AddTail(pCategory);
      ++k;
    } while (k < n && ::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::SetCurrentDirectoryA(szOld);
}

void SortClipartCategories(CClipartCategoryList& list) {
  CClipartCategoryList sorted;
  for (;;) {
    POSITION posBest = NULL;
    int nBest = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
      POSITION posThis = pos;
      CClipartCategory* p = list.GetNext(pos);
      // The strict comparison lets the earlier of two equal orders win. Orders 5, -1, 2, 2 come
      // out as 2, 2, 5, -1, with the two 2s in their old sequence.
      if (p->m_nOrder >= 0 && p->m_nOrder < 9999 && (posBest == NULL || p->m_nOrder < nBest)) {
        posBest = posThis;
        nBest = p->m_nOrder;
      }
    }
    if (posBest == NULL) break;
    sorted.AddTail(list.GetAt(posBest));
    list.RemoveAt(posBest);
  }
  while (!list.IsEmpty()) sorted.AddTail(list.RemoveHead());
  while (!sorted.IsEmpty()) list.AddTail(sorted.RemoveHead());
}

void DeleteClipartCategories(CClipartCategoryList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}
