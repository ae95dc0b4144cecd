// CContMgrDoc: item thumbnails (made, cached in the index and loaded),
// bitmaps to and from BMP file images, image-list helpers and the checks of
// pasted and dropped data.
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "library/data/ContMgrDoc.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/ContentsText.h"
#include "library/data/LibPathUtil.h"
#include "platform/wxlibres/resource.h"

namespace {

// Produces the 96 pixel pictures shown for items and decides which pasted or dropped data is
// accepted. LoadThumbnail works on the current row of m_db: it uses the stored picture while that
// is fresh, otherwise has MakeItemPicture draw a new one, centres it with FitBitmapToSquare and
// stores it with the file's date. BitmapToPackedDib and BitmapFromImage are the two directions of
// the stored format, a complete BMP file image, so a change to one must be matched in the other.
// The data object checks at the end are independent of the thumbnails.
const int kThumbnailSide = 96;
// A file newer than its thumbnail by more than this (in days, 43.2 s) gets
// a new one.
const double kThumbnailSlack = 0.0005;
// Byte sizes of the BMP file header and of the BITMAPINFOHEADER after it, so the info header
// starts at offset 14 of an image.
const int kFileHeader = 14;
const int kInfoHeader = 40;

// Written byte by byte, low byte first, because the fields of a BMP file do not fall on aligned
// addresses: 0x1234 is stored as 34 12.
void PutWord(BYTE* p, WORD w) {
  p[0] = (BYTE)w;
  p[1] = (BYTE)(w >> 8);
}

void PutDword(BYTE* p, DWORD d) {
  PutWord(p, (WORD)d);
  PutWord(p + 2, (WORD)(d >> 16));
}

// The top byte is widened to DWORD before the shift; as an int, a value of 0x80 or more would be
// shifted into the sign bit.
DWORD GetDword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

// A device-dependent bitmap for hDC from a BMP file image; NULL when the
// image is not one or its parts lie outside the block.
HBITMAP BitmapFromImage(HDC hDC, const BYTE* pImage, size_t cb) {
  if (!pImage || cb < (size_t)(kFileHeader + kInfoHeader) || pImage[0] != 'B' || pImage[1] != 'M') return NULL;
  BITMAPINFOHEADER bih;
  // Copied out rather than read in place, since offset 14 is not aligned for the header's 32-bit
  // fields.
  memcpy(&bih, pImage + kFileHeader, sizeof bih);
  if (bih.biSize < (DWORD)kInfoHeader || bih.biWidth <= 0 || bih.biHeight == 0 || bih.biPlanes != 1) return NULL;
  if (bih.biCompression != BI_RGB) return NULL;
  if (bih.biBitCount != 1 && bih.biBitCount != 4 && bih.biBitCount != 8 && bih.biBitCount != 24 && bih.biBitCount != 32)
    return NULL;
  const DWORD offBits = GetDword(pImage + 10);
  // A negative height marks an image stored top row first. It is widened before the sign is
  // changed, as the smallest LONG has no positive counterpart in 32 bits.
  const unsigned long long height = bih.biHeight < 0 ? -(long long)bih.biHeight : bih.biHeight;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
  // = 4 units, so 16 bytes instead of 15.
  const unsigned long long row = ((unsigned long long)bih.biWidth * bih.biBitCount + 31) / 32 * 4;
  // A biClrUsed of 0 stands for the full table, so an 8-bit image then needs 256 entries of 4
  // bytes.
  const unsigned long long colours =
      bih.biBitCount <= 8 ? (bih.biClrUsed ? bih.biClrUsed : (1ull << bih.biBitCount)) : 0;
  if (kFileHeader + (unsigned long long)bih.biSize + colours * 4 > cb) return NULL;
  // offBits is compared with cb first; otherwise the unsigned subtraction could wrap to a huge
  // value and let the row test pass.
  if (offBits > cb || row * height > cb - offBits) return NULL;
  return ::CreateDIBitmap(hDC, reinterpret_cast<const BITMAPINFOHEADER*>(pImage + kFileHeader), CBM_INIT,
                          pImage + offBits, reinterpret_cast<const BITMAPINFO*>(pImage + kFileHeader), DIB_RGB_COLORS);
}

HICON ShellIcon(const CString& strPath) {
  // The icon belongs to the caller, who has to release it with DestroyIcon. The structure starts
  // zeroed, so a failed query yields NULL.
  SHFILEINFOA info = {};
  ::SHGetFileInfoA(strPath, 0, &info, sizeof info, SHGFI_ICON);
  return info.hIcon;
}

BOOL FileWriteDate(const CString& strPath, double& dDate) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data)) return FALSE;
  // The date is in local time. LoadThumbnail stores this same value as the stamp, so both sides of
  // its comparison use one clock.
  FILETIME local;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st)) return FALSE;
  // VariantTime drops the milliseconds; the comparison works in days.
  double d = 0;
  if (!::SystemTimeToVariantTime(&st, &d)) return FALSE;
  dDate = d + st.wMilliseconds / 86400000.0;
  return TRUE;
}

// A bitmap compatible with pDC, filled with the window colour.
BOOL MakeFilledBitmap(CDC* pDC, CBitmap& out, int cx, int cy, CDC& memDC) {
  out.DeleteObject();
  // The sides are raised to at least 1 because CreateCompatibleBitmap answers a zero side with a
  // monochrome bitmap. It is made from pDC, as a fresh memory DC is itself monochrome.
  if (!out.Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), std::max(cx, 1), std::max(cy, 1)))) return FALSE;
  if (!memDC.CreateCompatibleDC(pDC)) return FALSE;
  // Selected just for the fill and put back afterwards: a bitmap can be in one DC at a time, and
  // StretchInto selects it again.
  HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), out.GetSafeHandle());
  RECT r = {0, 0, cx, cy};
  ::FillRect(memDC.GetSafeHdc(), &r, ::GetSysColorBrush(COLOR_WINDOW));
  ::SelectObject(memDC.GetSafeHdc(), hOld);
  return TRUE;
}

// Stretches the source over (x, y, cx, cy) of the out bitmap.
void StretchInto(CDC& memDC, CBitmap& out, CBitmap& source, int x, int y, int cx, int cy, int w, int h) {
  CDC srcDC;
  srcDC.CreateCompatibleDC(&memDC);
  // Both bitmaps leave their DCs again at the end, because GetDIBits, which BitmapToPackedDib
  // calls on the result, requires a bitmap that is not selected.
  HGDIOBJ hOldDst = ::SelectObject(memDC.GetSafeHdc(), out.GetSafeHandle());
  HGDIOBJ hOldSrc = ::SelectObject(srcDC.GetSafeHdc(), source.GetSafeHandle());
  // COLORONCOLOR drops surplus rows and columns when shrinking, instead of combining their bits as
  // the default mode does.
  const int nOldMode = ::SetStretchBltMode(memDC.GetSafeHdc(), COLORONCOLOR);
  ::StretchBlt(memDC.GetSafeHdc(), x, y, cx, cy, srcDC.GetSafeHdc(), 0, 0, w, h, SRCCOPY);
  ::SetStretchBltMode(memDC.GetSafeHdc(), nOldMode);
  ::SelectObject(srcDC.GetSafeHdc(), hOldSrc);
  ::SelectObject(memDC.GetSafeHdc(), hOldDst);
}

BOOL SourceSize(CBitmap& source, int& w, int& h) {
  BITMAP bm = {};
  // On failure w and h keep their values. The callers set them to 0 beforehand and test for that
  // instead of the result.
  if (!source.GetSafeHandle() || !::GetObject(source.GetSafeHandle(), sizeof bm, &bm)) return FALSE;
  w = bm.bmWidth;
  h = bm.bmHeight;
  return TRUE;
}

}  // namespace

// Thumbnails

int CContMgrDoc::LoadThumbnail(CDC* pDC, CBitmap& bitmap, HICON* phIcon) {
  // The result tells the caller what to use: 0 for nothing, 1 for the picture in bitmap, 2 for the
  // icon in *phIcon.
  if (!m_db.IsRecordsetOpen()) return 0;
  CString path;
  {
    CContentsVar v;
    // A row without a text path has no file to draw, so it gets the stock picture from the
    // resources.
    if (!m_db.GetFieldValue(CONTENTS_COL_FILEPATH, &v.v) || v.v.vt != VT_BSTR) {
      CBitmap picture;
      picture.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_LIB_NO_FILE)));
      FitBitmapToSquare(pDC, bitmap, picture, kThumbnailSide);
      return 1;
    }
    path = ContentsNarrow(v.v.bstrVal);
  }
  CContentsVar stamp;
  if (m_db.GetFieldValueByName("THUMBNAILTIME", &stamp.v)) {
    // A row that was never stamped counts as date 0, so any file with an ordinary date is newer
    // and gets its first thumbnail.
    const double stored = stamp.v.vt == VT_DATE ? stamp.v.date : 0;
    if (!FileExists(path)) {
      *phIcon = ShellIcon(path);
      return 2;
    }
    double modified = 0;
    if (FileWriteDate(path, modified) && modified > stored + kThumbnailSlack) {
      // When no new picture can be made, control falls through to the stored one, and the stamp
      // stays old so the next load tries again.
      if (HBITMAP hPicture = MakeItemPicture(pDC, path, kThumbnailSide)) {
        CBitmap picture;
        picture.Attach(hPicture);
        FitBitmapToSquare(pDC, bitmap, picture, kThumbnailSide);
        BYTE* pBlock = NULL;
        const int n = BitmapToPackedDib(bitmap, &pBlock);
        if (n > 0) m_db.SetBinaryField(CONTENTS_COL_BITMAP, pBlock, (unsigned)n);
        // BitmapToPackedDib leaves the pointer NULL when it fails, so the block can be freed
        // without a test.
        free(pBlock);
        VARIANT v;
        v.vt = VT_DATE;
        // Stamped with the file's own date, not the current time: the next load finds both equal
        // and uses the stored picture.
        v.date = modified;
        m_db.SetFieldValue(CONTENTS_COL_THUMBNAILTIME, v);
        m_db.Update();
        return 1;
      }
    }
  }
  BYTE* pData = NULL;
  unsigned n = 0;
  if (m_db.GetBinaryField(CONTENTS_COL_BITMAP, &pData, &n) && n > 0) {
    HBITMAP hBitmap = BitmapFromImage(pDC->GetSafeHdc(), pData, n);
    // The block can go at once, since the bitmap holds its own copy of the pixels. If the block
    // was not a usable image, the icon below is the answer.
    free(pData);
    if (hBitmap) {
      bitmap.DeleteObject();
      bitmap.Attach(hBitmap);
      return 1;
    }
  } else {
    free(pData);
  }
  *phIcon = ShellIcon(path);
  return 2;
}

HBITMAP CContMgrDoc::MakeItemPicture(CDC* pDC, const CString& strPath, int nSize) {
  if (HBITMAP hPicture = m_db.ImportPicture(pDC->GetSafeHdc(), strPath)) {
    if (nSize == kThumbnailSide) return hPicture;
    CBitmap source, scaled;
    source.Attach(hPicture);
    // An imported picture is taken to be made for 96 pixels, and nSize is turned into a percentage
    // of that: 48 gives 48 * 100 / 96 = 50.
    ScaleBitmap(pDC, scaled, source, nSize * 100 / kThumbnailSide);
    // Detach hands the bitmap to the caller; without it the destructor of scaled would delete it.
    // The unscaled original goes with source.
    return (HBITMAP)scaled.Detach();
  }
  int nBytes = 0;
  BYTE* pImage = m_pLink->RenderThumbnail(strPath, nSize, &nBytes);
  HBITMAP hBitmap = nBytes > 0 ? PackedDibToBitmap(pImage, nBytes) : NULL;
  free(pImage);
  return hBitmap;
}

BOOL CContMgrDoc::ScaleBitmap(CDC* pDC, CBitmap& out, CBitmap& source, int nPercent) {
  int w = 0, h = 0;
  SourceSize(source, w, h);
  // The division cuts off fractions: 33 pixels at 50 percent become 16.
  const int cx = w * nPercent / 100, cy = h * nPercent / 100;
  CDC memDC;
  if (!MakeFilledBitmap(pDC, out, cx, cy, memDC)) return FALSE;
  if (w == 0 || h == 0) return FALSE;
  StretchInto(memDC, out, source, 0, 0, cx, cy, w, h);
  return TRUE;
}

BOOL CContMgrDoc::FitBitmapToSquare(CDC* pDC, CBitmap& out, CBitmap& source, int nSide) {
  int w = 0, h = 0;
  SourceSize(source, w, h);
  CDC memDC;
  if (!MakeFilledBitmap(pDC, out, nSide, nSide, memDC)) return FALSE;
  // Tested after the bitmap is made, so a source without a size returns FALSE but still leaves out
  // as a blank square.
  if (w == 0 || h == 0) return FALSE;
  if (h < w) {
    // The longer side fills the square and the other is centred: 200 x 100 into 96 gives cy = 100
    // * 96 / 200 = 48 and a top margin of (96 - 48) / 2 = 24. A square source takes the other
    // branch with no margin.
    const int cy = (int)((double)h * nSide / w);
    StretchInto(memDC, out, source, 0, (nSide - cy) / 2, nSide, cy, w, h);
  } else {
    const int cx = (int)((double)nSide * w / h);
    StretchInto(memDC, out, source, (nSide - cx) / 2, 0, cx, nSide, w, h);
  }
  return TRUE;
}

HBITMAP CContMgrDoc::PackedDibToBitmap(const BYTE* pImage, int nSize) {
  // Despite the name, the block must begin with the BMP file header, as BitmapFromImage checks its
  // first two bytes.
  if (!pImage || nSize <= 0) return NULL;
  HDC hScreen = ::GetDC(NULL);
  HBITMAP hBitmap = BitmapFromImage(hScreen, pImage, (size_t)nSize);
  ::ReleaseDC(NULL, hScreen);
  return hBitmap;
}

int CContMgrDoc::BitmapToPackedDib(HBITMAP hBitmap, BYTE** ppBlock) {
  *ppBlock = NULL;
  BITMAP bm = {};
  if (!hBitmap || !::GetObject(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
  // Monochrome bitmaps stay at 1 bit with a table of two colours; the others are stored as 24 bits
  // without a table.
  const int bits = bm.bmPlanes == 1 && bm.bmBitsPixel == 1 ? 1 : 24;
  const int colours = bits == 1 ? 2 : 0;
  const DWORD row = ((DWORD)bm.bmWidth * bits + 31) / 32 * 4;
  const DWORD offBits = kFileHeader + kInfoHeader + colours * 4;
  // Summed in 64 bits so that the limit below can catch sizes the int result could not hold. For
  // 96 x 96 at 24 bits: 54 + 288 * 96 = 27702.
  const unsigned long long total = offBits + (unsigned long long)row * bm.bmHeight;
  if (total > 0x7FFFFFFF) return 0;
  // Zeroed memory supplies the header fields not written below, such as no compression and a
  // colour count of 0. On success the caller owns the block and releases it with free.
  BYTE* p = static_cast<BYTE*>(calloc(1, (size_t)total));
  if (!p) return 0;
  SIZE dim = {};
  ::GetBitmapDimensionEx(hBitmap, &dim);
  p[0] = 'B';
  p[1] = 'M';
  PutDword(p + 2, (DWORD)total);
  PutDword(p + 10, offBits);
  BYTE* h = p + kFileHeader;
  PutDword(h, kInfoHeader);
  PutDword(h + 4, (DWORD)bm.bmWidth);
  PutDword(h + 8, (DWORD)bm.bmHeight);
  PutWord(h + 12, 1);
  PutWord(h + 14, (WORD)bits);
  // Pixels per metre from the bitmap's dimension in 0.1 mm.
  PutDword(h + 24, dim.cx ? (DWORD)(bm.bmWidth * 10000LL / dim.cx) : 0);
  // 96 pixels over 254 tenths of a millimetre give 960000 / 254 = 3779. A bitmap without a set
  // dimension gets 0.
  PutDword(h + 28, dim.cy ? (DWORD)(bm.bmHeight * 10000LL / dim.cy) : 0);
  // GetDIBits fills the colour table and the rows; it reads the header from
  // a copy so the stored one keeps the values written above.
  std::vector<BYTE> info(kInfoHeader + 2 * 4 + 16);
  memcpy(info.data(), h, kInfoHeader);
  HDC hScreen = ::GetDC(NULL);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  const int lines = ::GetDIBits(hMem, hBitmap, 0, (UINT)bm.bmHeight, p + offBits,
                                reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ::DeleteDC(hMem);
  ::ReleaseDC(NULL, hScreen);
  // Fewer rows than asked for counts as failure: the block is freed and the caller's pointer is
  // still NULL.
  if (lines != bm.bmHeight) {
    free(p);
    return 0;
  }
  // For 1-bit images the two entries GetDIBits put in the copy go to offset 54, just ahead of the
  // pixels at offset 62.
  if (colours) memcpy(p + kFileHeader + kInfoHeader, info.data() + kInfoHeader, colours * 4);
  *ppBlock = p;
  return (int)total;
}

int CContMgrDoc::AddThumbnailToImageList(CImageList* pList, CBitmap* pBitmap) {
  // The mask is all 0: the whole image is opaque.
  std::vector<BYTE> zeros(kThumbnailSide * kThumbnailSide / 8);
  // CreateBitmap expects rows of whole 16-bit words. 96 pixels are 12 bytes, so the buffer needs
  // no padding; a side of 72 would give 9 bytes and need some.
  HBITMAP hMask = ::CreateBitmap(kThumbnailSide, kThumbnailSide, 1, 1, zeros.data());
  // The list copies both bitmaps, so the mask can be deleted and pBitmap stays with the caller. A
  // result of -1 means nothing was added.
  const int n = ImageList_Add(pList->GetSafeHandle(), (HBITMAP)pBitmap->GetSafeHandle(), hMask);
  ::DeleteObject(hMask);
  return n;
}

int CContMgrDoc::AddIconToImageList(CImageList* pList, HICON hIcon) {
  // Index -1 appends a new image. The list keeps a copy, so the icon still has to be released by
  // its owner.
  return ImageList_ReplaceIcon(pList->GetSafeHandle(), -1, hIcon);
}

// Data objects

BOOL CContMgrDoc::IsPictureAvailable(COleDataObject* pData, int nFormat) {
  // nFormat merely has to be one of the four picture formats; the answer then tells whether the
  // data carries any of them, not that one in particular.
  if (!pData || (nFormat != CF_BITMAP && nFormat != CF_METAFILEPICT && nFormat != CF_DIB && nFormat != CF_ENHMETAFILE))
    return FALSE;
  return pData->IsDataAvailable(CF_BITMAP) || pData->IsDataAvailable(CF_METAFILEPICT) ||
         pData->IsDataAvailable(CF_DIB) || pData->IsDataAvailable(CF_ENHMETAFILE);
}

CLIPFORMAT CContMgrDoc::GetPreferredDataFormat(COleDataObject* pData, CString& strUrl, BOOL bHtmlAsPicture) {
  if (!pData) return 0;
  const CLIPFORMAT cfLayout35 = (CLIPFORMAT)::RegisterClipboardFormatA("Wexly Layout35");
  const CLIPFORMAT cfLayout3 = (CLIPFORMAT)::RegisterClipboardFormatA("Wexly Layout3");
  const CLIPFORMAT cfHtml = (CLIPFORMAT)GetHtmlFormat();
  // Tested before all other formats, so an own layout wins over the pictures or text offered with
  // it. Both layout formats are answered with cfLayout35.
  if (pData->IsDataAvailable(cfLayout35) || pData->IsDataAvailable(cfLayout3)) return cfLayout35;
  if (pData->IsDataAvailable(cfHtml)) {
    // A page that shows one picture is taken as that picture when the data
    // carries it; otherwise (also without the picture formats) it is taken
    // as HTML with its source address, not as the text or metafile the
    // browser put beside it.
    CString text;
    if (bHtmlAsPicture && IsSingleImageHtml(pData, text)) {
      if (pData->IsDataAvailable(CF_DIB)) return CF_DIB;
      if (pData->IsDataAvailable(CF_BITMAP)) return CF_BITMAP;
    }
    // strUrl is filled on this path alone; for the other results it keeps what the caller put in.
    strUrl = GetUrlFromHtml(pData);
    return cfHtml;
  }
  // The order is the preference and the first match wins: data offering both CF_DIB and CF_TEXT is
  // taken as CF_DIB.
  for (CLIPFORMAT cf : {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP, CF_TEXT, CF_HDROP})
    if (pData->IsDataAvailable(cf)) return cf;
  return 0;
}

BOOL CContMgrDoc::IsSingleImageHtml(COleDataObject* pData, CString& strText) {
  return m_pLink->IsSingleImageHtml(pData, strText);
}

CString CContMgrDoc::GetUrlFromHtml(COleDataObject* pData) { return m_pLink->GetUrlFromHtml(pData); }

void CContMgrDoc::ClearOwnClipboard(COleDataObject* pData) {
  // Leaves the clipboard alone when the data carries neither of the program's own two formats.
  // With a NULL pData there is nothing to check and the clipboard is emptied.
  if (pData && !pData->IsDataAvailable((CLIPFORMAT)m_cfFile) && !pData->IsDataAvailable((CLIPFORMAT)m_cfFolder)) return;
  if (::OpenClipboard(m_pLink->GetMainWindow())) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

BOOL CContMgrDoc::IsSupportedFileType(const CString& strPath, int nSide) {
  if (strPath.GetLength() >= 256) return FALSE;
  CString list, more;
  if (nSide == 0) {
    list.LoadString(IDS_LIB_LIBRARY_TYPES);
    more.LoadString(IDS_LIB_LIBRARY_TYPES_MORE);
    // The two lists are joined as they are, so the comma between the last entry of one and the
    // first of the other must come from the resource strings.
    list += more;
  } else if (nSide == 1) {
    list.LoadString(IDS_LIB_TRANSFER_TYPES);
  } else {
    return FALSE;
  }
  const int dot = strPath.ReverseFind('.');
  // Without a dot the whole string is compared, so a bare extension can be passed too.
  const CString ext = dot < 0 ? strPath : strPath.Mid(dot + 1);
  CString entry;
  for (int i = 0; AfxExtractSubString(entry, list, i, ','); i++)
    if (ext.CompareNoCase(entry) == 0) return TRUE;
  return FALSE;
}

BOOL CContMgrDoc::CanDropFiles(COleDataObject* pData, int nSide, CFolderNode* pTarget) {
  if (!pData || !pData->IsDataAvailable(CF_HDROP)) return FALSE;
  STGMEDIUM medium = {};
  FORMATETC fe = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  if (!pData->GetData(CF_HDROP, &medium, &fe)) return FALSE;
  BOOL ok = medium.tymed == TYMED_HGLOBAL && medium.hGlobal;
  if (ok) {
    HDROP hDrop = (HDROP)medium.hGlobal;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT n = ::DragQueryFileA(hDrop, 0xFFFFFFFF, NULL, 0);
    // One refused file refuses the whole drop. The loop ends through ok rather than a return, so
    // that the medium is still released below.
    for (UINT i = 0; i < n && ok; i++) {
      char sz[MAX_PATH] = "";
      // Some shells count the terminator of an empty list as one empty
      // name: an empty name is no file.
      if (!::DragQueryFileA(hDrop, i, sz, MAX_PATH) || !sz[0]) continue;
      // On side 1 the file type is not enough: the link must also accept the file for the printer
      // of the target folder. That question comes last, after the cheaper tests have passed.
      ok = IsSupportedFileType(sz, nSide) && IsWritableFolder(pTarget) && GetFolderKind(pTarget) != FOLDER_BACKUP &&
           (nSide != 1 || m_pLink->IsFileTransferable((WORD)GetFolderPrinterId(pTarget), sz));
    }
  }
  ::ReleaseStgMedium(&medium);
  return ok;
}
