// CContMgrView: the five listings of the contents list (a library folder, a
// folder of the Transfer Manager, the filters, the search results and the
// files a printer holds), the images of their rows and their items.
#include <shellapi.h>

#include <set>
#include <string>

#include "library/data/ContMgrDoc.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderNames.h"
#include "library/ui/FolderView.h"
#include "platform/wxlibres/resource.h"
#include "platform/wxlibres/ids_views.h"

namespace {

// The program's icon of a file kind that has no picture: 0 template,
// 1 message list, 2 printer data, -1 any other.
int ProgramIconKind(const CString& strPath) {
  // The comparisons expect the extension without its dot and ignore letter case, so "PAF" and
  // "paf" both give 0.
  const CString strExt = GetDotExtension(strPath);
  if (strExt.CompareNoCase("paf") == 0) return 0;
  if (strExt.CompareNoCase("pmt") == 0) return 1;
  if (strExt.CompareNoCase("pd3") == 0) return 2;
  return -1;
}

// Indexed by the result of ProgramIconKind, in the same order as m_nSmallIcons and m_nLargeIcons;
// rule out -1 before using it as an index.
const UINT kProgramIcons[3] = {IDI_LIB_TEMPLATE, IDI_LIB_MESSAGE_LIST, IDI_LIB_PRINTER_DATA};

// A row's text column; FALSE when it cannot be read as text.
BOOL ReadText(CContentsDB& db, int nColumn, CString& strOut) {
  VARIANT v;
  ::VariantInit(&v);
  if (!db.GetFieldValue(nColumn, &v)) return FALSE;
  // The type is checked on the raw value first, so a null or numeric column answers FALSE and
  // leaves strOut untouched.
  const BOOL bText = v.vt == VT_BSTR;
  ::VariantClear(&v);
  if (!bText) return FALSE;
  strOut = db.GetFieldString(nColumn);
  return TRUE;
}

// Gives 0 when the column cannot be read or converted to a number, so callers cannot tell a stored
// 0 from a missing value.
int ReadInt(CContentsDB& db, int nColumn) {
  VARIANT v;
  ::VariantInit(&v);
  int n = 0;
  if (db.GetFieldValue(nColumn, &v) && ::VariantChangeType(&v, &v, 0, VT_I4) == S_OK) n = v.lVal;
  ::VariantClear(&v);
  return n;
}

}  // namespace

void CContMgrView::FillList() {
  // Without a window there is no list control to fill, so a call before creation does nothing.
  if (GetSafeHwnd() == NULL) return;
  GetListCtrl().DeleteAllItems();
  CContMgrDoc* pDoc = Doc();
  CFolderNode* pNode = SelectedNode();
  if (pDoc == NULL || pNode == NULL || GetFolderView() == NULL) {
    // The rows are already gone, and the records go with them because a row's data is a position
    // in m_items.
    m_items.clear();
    return;
  }
  const int kind = pDoc->GetFolderKind(pNode);
  // The order of the tests decides: the search results folder wins over a filter, and a filter
  // over the printer folder. The last test is a range check, so it depends on the folder kinds
  // from FOLDER_TRANSFER_ROOT to FOLDER_BACKUP staying contiguous.
  if (pNode == pDoc->GetFindFolder())
    FillFindResults();
  else if (GetFilterIndex() != -1)
    FillFilteredItems(GetFilterIndex());
  else if (pNode == pDoc->GetPrinterFolder())
    FillPrinterFiles(GetTransferMgr().GetSelectedPrinterName());
  else if (kind >= FOLDER_TRANSFER_ROOT && kind <= FOLDER_BACKUP)
    FillTransferItems();
  else
    FillFolderItems();
}

// Each listing calls this before its own checks, so one that gives up early leaves an empty list
// rather than the rows of the previous folder.
void CContMgrView::BeginListing() {
  CListCtrl& list = GetListCtrl();
  list.DeleteAllItems();
  switch (m_wStyle) {
    case CONTENTS_STYLE_THUMBNAILS:
      // Create needs an object with no image list attached. Starting afresh also drops the
      // pictures of the previous listing, so thumbnail indexes begin at 0 again.
      m_thumbnails.DeleteImageList();
      m_thumbnails.Create(THUMBNAIL_SIZE, THUMBNAIL_SIZE, ILC_COLORDDB | ILC_MASK, 1, 20);
      list.SetImageList(&m_thumbnails, LVSIL_NORMAL);
      break;
    case CONTENTS_STYLE_LARGE_ICONS:
      list.SetImageList(&m_largeSystem, LVSIL_NORMAL);
      break;
    default:
      list.SetImageList(&m_smallSystem, LVSIL_SMALL);
      break;
  }
  m_strEmptyCell = LibString(IDS_LIB_EMPTY_CELL);
  m_items.clear();
}

// Looks up the directory entry without opening the file, so a file that another program holds open
// still counts as present.
BOOL CContMgrView::FileExists(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(strPath, &fd);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  ::FindClose(h);
  return TRUE;
}

// Reads the record set's current row and does not move it. A row without a readable name answers
// FALSE and is skipped by the callers. bFolderKey is needed where the folder path is later looked
// up from nFolderKey.
BOOL CContMgrView::ReadRowTexts(CContentsDB& db, CONTENTS_ITEM& item, BOOL bFolderKey) {
  if (!ReadText(db, CONTENTS_COL_VFILENAME, item.strShownName)) return FALSE;
  item.nIndexKey = ReadInt(db, CONTENTS_COL_COUNT);
  item.strFilePath = db.GetFieldString(CONTENTS_COL_FILEPATH);
  item.strTitle = db.GetFieldString(CONTENTS_COL_TITLE);
  item.strUrl = db.GetFieldString(CONTENTS_COL_URL);
  item.strKeyword = db.GetFieldString(CONTENTS_COL_KEYWORD);
  if (bFolderKey) item.nFolderKey = ReadInt(db, CONTENTS_COL_FOLDERID);
  return TRUE;
}

// Needs strFilePath from ReadRowTexts and the record set still on the item's row, since the
// printed text comes from there. The callers check FileExists first, because size, type and date
// are taken from the file itself.
void CContMgrView::FillFileTexts(CContentsDB& db, CONTENTS_ITEM& item) {
  item.strSizeText = FormatFileSizeKB(item.strFilePath);
  item.nSizeValue = GetFileLength(item.strFilePath);
  item.strTypeText = GetTransferMgr().GetFileTypeText(item.strFilePath);
  DATE date = 0;
  item.strDateText = FormatFileTime(item.strFilePath, &date);
  item.dDate = date;
  item.strPrintedText = db.GetFieldString(CONTENTS_COL_PRINTED);
}

BOOL CContMgrView::PassesPrinterFilter(const CONTENTS_ITEM& item) const {
  CTransferMgr& mgr = GetTransferMgr();
  // A model of 0 means that no printer filter is set, and every file passes.
  return mgr.m_filterModel == 0 || mgr.IsFileTransferable(mgr.m_filterModel, item.strFilePath);
}

int CContMgrView::ProgramIconFor(const CString& strPath, BOOL bLarge) const {
  const int nKind = ProgramIconKind(strPath);
  if (nKind < 0) return -1;
  return bLarge ? m_nLargeIcons[nKind] : m_nSmallIcons[nKind];
}

int CContMgrView::ImageOf(CONTENTS_ITEM& item, CDC* pDC) {
  const int nKind = ProgramIconKind(item.strFilePath);
  if (m_wStyle != CONTENTS_STYLE_THUMBNAILS) {
    if (nKind >= 0) return ProgramIconFor(item.strFilePath, m_wStyle != CONTENTS_STYLE_DETAILS);
    SHFILEINFOA sfi = {};
    // The shell uses one index for a file type in both its small and large image lists, so asking
    // for the small icon serves either. A failed query falls back to image 0, and the file is
    // still listed.
    if (!::SHGetFileInfoA(item.strFilePath, 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return 0;
    return sfi.iIcon;
  }
  CContMgrDoc* pDoc = Doc();
  if (pDoc == NULL) return -1;
  CBitmap bitmap;
  HICON hIcon = NULL;
  // The item is not passed along: the document works from its own state, so this has to run while
  // the record set stands on the item's row.
  const int nResult = pDoc->LoadThumbnail(pDC, bitmap, &hIcon);
  BOOL bOwnIcon = hIcon != NULL;
  // The program's own icon replaces whatever the document supplied, even a bitmap, because hIcon
  // is tested first below. The document's icon must be destroyed here, while one from LoadIcon is
  // shared and must not be, hence bOwnIcon.
  if (nKind >= 0) {
    if (hIcon != NULL) ::DestroyIcon(hIcon);
    hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kProgramIcons[nKind]));
    bOwnIcon = FALSE;
  }
  int nImage = -1;
  if (hIcon != NULL) {
    nImage = CContMgrDoc::AddIconToImageList(&m_thumbnails, hIcon);
    if (bOwnIcon) ::DestroyIcon(hIcon);
  } else if (nResult == 1 && bitmap.GetSafeHandle() != NULL) {
    nImage = CContMgrDoc::AddThumbnailToImageList(&m_thumbnails, &bitmap);
  }
  return nImage;
}

void CContMgrView::ListFileItem(CONTENTS_ITEM& item, const CString& strText, CDC* pDC, BOOL bTransferLayout) {
  const int nImage = ImageOf(item, pDC);
  // The thumbnail view lists only the files that have a picture.
  if (m_wStyle == CONTENTS_STYLE_THUMBNAILS && nImage < 0) return;
  InsertRecord(item, strText, nImage, bTransferLayout);
}

void CContMgrView::InsertRecord(const CONTENTS_ITEM& item, const CString& strText, int nImage, BOOL bTransferLayout) {
  // The record is added before the row so that its position is known. The third record gets 2 as
  // its row's data, and sorting the rows does not change that link.
  m_items.push_back(item);
  CListCtrl& list = GetListCtrl();
  LVITEMA lvi = {};
  lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  lvi.iItem = list.GetItemCount();
  // Thumbnails are shown without a caption. The string is a local because lvi.pszText points into
  // it until InsertItem returns.
  CString strShown = m_wStyle == CONTENTS_STYLE_THUMBNAILS ? CString() : strText;
  lvi.pszText = const_cast<LPSTR>((LPCTSTR)strShown);
  lvi.iImage = nImage;
  lvi.lParam = (LPARAM)(m_items.size() - 1);
  const int nItem = list.InsertItem(&lvi);
  if (nItem < 0 || m_wStyle != CONTENTS_STYLE_DETAILS) return;
  // The order of both arrays is the order of the columns after the first, which InsertItem has
  // filled. In the transfer layout i = 3 writes the key text to column 4.
  const CString library[] = {item.strSizeText, item.strDateText, item.strFilePath};
  const CString transfer[] = {item.strSizeText, item.strTypeText, item.strDateText, item.strKeyText, item.strShownName};
  const CString* pTexts = bTransferLayout ? transfer : library;
  const int n = bTransferLayout ? 5 : 3;
  for (int i = 0; i < n; i++) list.SetItemText(nItem, i + 1, pTexts[i].IsEmpty() ? m_strEmptyCell : pTexts[i]);
}

void CContMgrView::FillFolderItems() { FillFolderRows(FALSE); }

void CContMgrView::FillTransferItems() {
  // The printer's converter answers the key names while the rows are read.
  CConverterDll converter;
  if (CContMgrDoc* pDoc = Doc()) InitConverter((WORD)pDoc->GetFolderPrinterId(SelectedNode()));
  FillFolderRows(TRUE);
}

void CContMgrView::FillFolderRows(BOOL bTransfer) {
  CContMgrDoc* pDoc = Doc();
  CFolderView* pTree = GetFolderView();
  BeginListing();
  if (pDoc == NULL || pTree == NULL) return;
  CContentsDB& db = pDoc->m_db;
  const CString strFolder = pTree->GetCurrentFolderPath(FALSE);
  if (!db.SelectFolderContents(strFolder)) return;
  CClientDC dc(this);
  db.MoveFirst();
  const int n = db.GetRecordCount();
  // MoveNext stands in the loop header so that each continue below still advances to the next row.
  for (int i = 0; i < n; i++, db.MoveNext()) {
    CONTENTS_ITEM item;
    if (!ReadRowTexts(db, item, !bTransfer)) continue;
    item.strFolderPath = strFolder;
    if (bTransfer) {
      const int nKey = ReadInt(db, CONTENTS_COL_TRANSATR);
      // Key 0 means that none is assigned, so the key text stays empty and the details style shows
      // the empty-cell text.
      if (nKey != 0) {
        item.strKeyText = ::GetKeyName(nKey, 0);
        item.nKeyNumber = (UINT)nKey;
      }
    }
    if (!FileExists(item.strFilePath)) continue;
    FillFileTexts(db, item);
    if (!PassesPrinterFilter(item)) continue;
    // A transfer listing leads with the title; the shown name then goes into the last column.
    ListFileItem(item, bTransfer ? item.strTitle : item.strShownName, &dc, bTransfer);
  }
  db.CloseRecordset();
}

void CContMgrView::FillFilteredItems(int nFilter) {
  CContMgrDoc* pDoc = Doc();
  BeginListing();
  if (pDoc == NULL || GetFolderView() == NULL) return;
  CContentsDB& db = pDoc->m_db;
  if (!db.SelectTable("ContentsLibrary", FALSE)) return;
  CClientDC dc(this);
  std::set<std::string> listed;
  for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) {
    CONTENTS_ITEM item;
    if (!ReadRowTexts(db, item, TRUE)) continue;
    item.strFolderPath = pDoc->LookupFolderPath(item.nFolderKey);
    if (!FileExists(item.strFilePath)) continue;
    FillFileTexts(db, item);
    if (!PassesPrinterFilter(item)) continue;
    const CString strExt = GetDotExtension(item.strFilePath);
    BOOL bKind = TRUE;
    // Filters other than 1, 3 and 4 accept files of every kind.
    if (nFilter == 1)
      bKind = strExt.CompareNoCase("lbl") == 0 || strExt.CompareNoCase("paf") == 0;
    else if (nFilter == 3)
      bKind = strExt.CompareNoCase("csv") == 0;
    else if (nFilter == 4)
      bKind = strExt.CompareNoCase("bmp") == 0;
    if (!bKind) continue;
    if (folder_names::StartsWith(item.strFolderPath, "~DeletedContents") ||
        folder_names::StartsWith(item.strFolderPath, "~ConfigFolder_") ||
        folder_names::StartsWith(item.strFolderPath, "~BackupFolder_"))
      continue;
    // Each file once, with the first of its rows that passes.
    if (!listed.insert(std::string(item.strFilePath)).second) continue;
    ListFileItem(item, item.strShownName, &dc, FALSE);
  }
  db.CloseRecordset();
}

void CContMgrView::FillFindResults() {
  CContMgrDoc* pDoc = Doc();
  BeginListing();
  if (pDoc == NULL || GetFolderView() == NULL) return;
  CContentsDB& db = pDoc->m_db;
  if (!db.SelectTable("ContentsLibrary", FALSE)) return;
  CClientDC dc(this);
  std::set<std::string> listed;
  for (POSITION pos = pDoc->m_findResults.GetHeadPosition(); pos;) {
    const DWORD dwIndex = pDoc->m_findResults.GetNext(pos);
    // Every search restarts at the first row, so the results may come in any order. A result whose
    // row no longer exists is passed over.
    db.MoveFirst();
    if (!db.FindNumber("INDEX", (int)dwIndex)) continue;
    CONTENTS_ITEM item;
    if (!ReadRowTexts(db, item, TRUE)) continue;
    item.nIndexKey = (int)dwIndex;
    item.strFolderPath = pDoc->LookupFolderPath(item.nFolderKey);
    if (!PassesPrinterFilter(item)) continue;
    if (!FileExists(item.strFilePath)) continue;
    // The duplicate test comes before FillFileTexts here, which spares a repeated file the queries
    // for its size, type and date.
    if (!listed.insert(std::string(item.strFilePath)).second) continue;
    FillFileTexts(db, item);
    ListFileItem(item, item.strShownName, &dc, FALSE);
  }
  // The record set stays open: the document's next selection replaces it.
}

void CContMgrView::FillPrinterFiles(const CString& strPrinter) {
  BeginListing();
  CFolderView* pTree = GetFolderView();
  if (pTree == NULL) return;
  CTransferMgr& mgr = GetTransferMgr();
  mgr.PrepareTransferPrinter(strPrinter);
  // With a filter set for another model than the selected printer, the list stays empty unless
  // CheckOtherPrinterId accepts the printer.
  if (mgr.m_filterModel != 0 && mgr.m_filterModel != mgr.GetSelectedPrinterId() && !mgr.CheckOtherPrinterId(strPrinter))
    return;
  std::vector<PD3_HEADER> headers;
  mgr.GetPrinterFileList(headers);
  const CString strFolder = pTree->GetCurrentFolderPath(FALSE);
  CConverterDll converter;
  InitConverter(mgr.GetSelectedPrinterId());
  for (const PD3_HEADER& header : headers) {
    CONTENTS_ITEM item;
    item.header = header;
    char szTitle[16] = "";
    // Only 15 of the 16 bytes are copied, so the last stays zero and ends the text even when the
    // header's title fills its field.
    memcpy(szTitle, header.szTitle, 15);
    item.strTitle = szTitle;
    // Whole kilobytes, rounded down but never below 1: 2560 bytes give 2, and 500 bytes give 0 and
    // then 1.
    item.nSizeValue = header.dwLength >> 10;
    if (item.nSizeValue == 0) item.nSizeValue = 1;
    item.strSizeText.Format("%dKB", (int)item.nSizeValue);
    // The high byte of wKind picks the text, so 0x0200 loads IDS_TRN_KIND_0 + 2; the string ids
    // must stay consecutive.
    item.strTypeText = LibString(IDS_TRN_KIND_0 + (header.wKind >> 8));
    FILETIME local;
    SYSTEMTIME st;
    // A time that cannot be converted leaves the date text empty and dDate at its reset value.
    if (::FileTimeToLocalFileTime(&header.ftTime, &local) && ::FileTimeToSystemTime(&local, &st)) {
      COleDateTime time(st);
      item.strDateText = time.Format("%x %H:%M");
      DATE date = 0;
      if (::SystemTimeToVariantTime(&st, &date)) item.dDate = date;
    }
    item.strKeyText = ::GetKeyName(header.wKey, 0);
    item.nKeyNumber = header.wKey;
    item.strShownName = "-";
    item.strFilePath = strPrinter;
    item.strFolderPath = strFolder;
    int nImage = -1;
    if (m_wStyle == CONTENTS_STYLE_THUMBNAILS) {
      HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_LIB_PRINTER_DATA));
      nImage = hIcon != NULL ? CContMgrDoc::AddIconToImageList(&m_thumbnails, hIcon) : -1;
      if (nImage < 0) continue;
    } else {
      nImage = m_wStyle == CONTENTS_STYLE_LARGE_ICONS ? m_nLargeIcons[2] : m_nSmallIcons[2];
    }
    // Inserted directly rather than through ListFileItem, because strFilePath holds the printer's
    // name here and ImageOf would look for a file of that name.
    InsertRecord(item, item.strTitle, nImage, TRUE);
  }
}
