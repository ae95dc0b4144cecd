/*
 * Lists the label files of one folder as a grid and paints each cell with a thumbnail made on
 * demand. LoadFolder fills and sorts the names and empties the thumbnail slots. DrawItem later
 * finds a slot empty, has MakePreview render the file into a bitmap and keeps the result for the
 * next paint. Slots are matched to items by index, so they hold only as long as the item order
 * does. Both file-drawing functions go through SetupPreviewMapping, and a static object offers the
 * grid to other code as the factory's product.
 */
#include "editor/controls/FileListWnd.h"

#include <algorithm>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/PathUtil.h"
#include "platform/framework/include/afxdlgs.h"

IMPLEMENT_DYNAMIC(CFileListWnd, CListWnd)

const HBITMAP CFileListWnd::PREVIEW_FAILED = (HBITMAP)1;

// ---------------------------------------------------------------------------
// Preview mapping and drawing of label files

void SetupPreviewMapping(CDC* pDC, const RECT& rcLabel, const RECT& rcTarget) {
  // Sides of at least 1 keep the divisions below from dividing by zero for an empty label.
  int w = std::max(1, (int)(rcLabel.right - rcLabel.left));
  int h = std::max(1, (int)(rcLabel.bottom - rcLabel.top));
  int W = rcTarget.right - rcTarget.left, H = rcTarget.bottom - rcTarget.top;
  int nUsableW = W, nUsableH = H, t = 0;
  if (W > 32 && H > 32) {
    nUsableW = W - 2;
    // Example: a 500 x 1000 label in a 100 x 120 target gives 500 * 94 < 98 * 1000, so the usable
    // height is 94 and t is 12. Then sx = 141 and sy = 67, the scale is 67, and the label becomes
    // 47 x 93 pixels at offset (25, 12).
    nUsableH = H - 2;
    // A label tall for the space leaves bands for captions.
    if ((LONGLONG)w * (H - 26) < (LONGLONG)(W - 2) * h) {
      nUsableH = H - 26;
      t = 12;
    }
  }
  HDC hdc = pDC->GetSafeHdc();
  ::SetMapMode(hdc, MM_ANISOTROPIC);
  ::SetWindowOrgEx(hdc, rcLabel.left, rcLabel.top, NULL);
  ::SetWindowExtEx(hdc, 720, 720, NULL);
  LONGLONG sx = (LONGLONG)nUsableW * 720 / w, sy = (LONGLONG)nUsableH * 720 / h;
  // The smaller scale makes both sides fit. The lower limit of 1 keeps a tiny or empty target from
  // giving a zero or negative extent.
  int s = (int)std::max<LONGLONG>(1, std::min(sx, sy));
  ::SetViewportExtEx(hdc, s, s, NULL);
  int p = ::MulDiv(w, s, 720), q = ::MulDiv(h, s, 720);
  int x = (nUsableW - p) / 2, y = t + (nUsableH - q) / 2;
  ::SetViewportOrgEx(hdc, rcTarget.left + (x < 1 ? 0 : x), rcTarget.top + (y < 1 ? 0 : y), NULL);
}

BOOL DrawLabelFilePreview(LPCSTR pszPath, CDC* pDC, const RECT& rcTarget) {
  CWxDoc* pDoc = GetCurrentDoc();
  if (pDoc == NULL || pszPath == NULL) return FALSE;
  CWxObjList list;
  BOOL bOk = pDoc->ImportObjectsFromFile(pszPath, &list, NULL);
  if (bOk) {
    RECT rcUnion;
    GetObjectsBoundingRect(&rcUnion, &list);
    int nSaved = pDC->SaveDC();
    // The label rectangle starts at 0,0, so each object is shifted by the union's top left corner
    // before it is drawn. The objects belong to this call alone, so moving them does no harm to
    // the current document.
    RECT rcLabel = {0, 0, rcUnion.right - rcUnion.left, rcUnion.bottom - rcUnion.top};
    SetupPreviewMapping(pDC, rcLabel, rcTarget);
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    UINT nFlags = (pSheet != NULL && pSheet->m_bInkPaper) ? WXDRAW_INKPAPER : 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = list.GetNextObj(pos);
      pObj->Offset(-rcUnion.left, -rcUnion.top);
      pObj->Draw(pDC, nFlags);
    }
    pDC->RestoreDC(nSaved);
  }
  // Runs after a failed import too, so objects already in the list by then are disposed of as
  // well.
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) list.GetNextObj(pos)->Delete();
  return bOk;
}

BOOL DrawLabelFileSummary(LPCSTR pszPath, CDC* pDC, const RECT& rcTarget, CString& strMedia, int nKind) {
  strMedia.Empty();
  if (pszPath == NULL) return FALSE;
  // The file is opened in a document of its own, so the current document is not involved. It is
  // deleted after the try block, on success, on failure to open and after a caught exception
  // alike.
  CWxDoc* pDoc = new CWeDoc;
  BOOL bOk = FALSE;
  try {
    if (pDoc->OnOpenDocument(pszPath) && pDoc->GetCurrentPage() != NULL) {
      if (nKind == LABELFILE_KIND_STYLE) PrepareStylePreview(pDoc);
      pDoc->ReselectFonts();
      int nSaved = pDC->SaveDC();
      RECT rcPage, rcPrintable;
      pDoc->GetLayoutRect(&rcPage, &rcPrintable, TRUE);
      SetupPreviewMapping(pDC, rcPage, rcTarget);
      pDoc->DrawPageForOutput(pDC, &rcPrintable, nKind == LABELFILE_KIND_STYLE ? 1 : 0);
      pDC->RestoreDC(nSaved);
      pDoc->GetCurrentSheet()->GetMediaDescription(strMedia);
      // Set only after the last step, so an exception while the media name is fetched also answers
      // FALSE.
      bOk = TRUE;
    }
  } catch (CException* e) {
    e->Delete();
    bOk = FALSE;
  }
  delete pDoc;
  return bOk;
}

// ---------------------------------------------------------------------------
// CFileListWnd

// The grid of the lower layers' pages is a label-file list of their kind.
static CFileGrid* CreateFileListGrid(int nKindMask) {
  CFileListWnd* pList = new CFileListWnd;
  pList->m_nKind = nKindMask;
  return pList;
}

namespace {
// Sets the factory during static initialization and clears it when the statics are destroyed, so
// no pointer to the function outlives this object.
struct CFileGridRegistration {
  CFileGridRegistration() { SetFileGridFactory(CreateFileListGrid); }
  ~CFileGridRegistration() { SetFileGridFactory(NULL); }
} s_fileGridRegistration;
}  // namespace

BOOL CFileListWnd::CreateOnPlaceholder(CWnd* pParent, UINT nID) {
  return CreateListFromPlaceholder(this, pParent, nID);
}

CFileListWnd::CFileListWnd() : m_nKind(LABELFILE_KIND_STYLE) { m_nFrameMode = 1; }

CFileListWnd::~CFileListWnd() { FreePreviews(); }

void CFileListWnd::FreePreviews() {
  for (INT_PTR i = 0; i < m_previews.GetSize(); ++i)
    if (m_previews[i] != NULL && m_previews[i] != PREVIEW_FAILED) ::DeleteObject(m_previews[i]);
  m_previews.RemoveAll();
}

int CFileListWnd::LoadFolder(LPCSTR pszFolder, int nColumns, int nRows, LPCSTR pszSelect) {
  CString strFolder;
  if (pszFolder == NULL) {
    strFolder = m_strFolder;  // a rescan of the stored folder
  } else {
    // The comparison is case-sensitive, and a match ignores pszSelect as well as the column and
    // row numbers. After a change of m_nKind or of the folder's contents, pass null to force a
    // rescan.
    if (strcmp(pszFolder, m_strFolder) == 0) return m_nCount;
    strFolder = pszFolder;
  }
  FreePreviews();
  int n = CountLabelFiles(strFolder, m_nKind);
  SetItemCount(n, nColumns, nRows, TRUE);
  m_strFolder = strFolder;
  if (n <= 0) {
    SetCurSel(0);
    return n;
  }
  // The folder may change between the count and the listing: the cells
  // counted stay, names beyond them are not shown.
  CStringArray names;
  ListLabelFiles(strFolder, m_nKind, names);
  // With 5 files counted and 4 listed, 4 names are set; with 4 counted and 6 listed, the first 4
  // are taken and then sorted.
  int nAdded = std::min(n, (int)names.GetSize());
  for (int i = 0; i < nAdded; ++i) SetItemText(i, names[i]);
  SortByText(nAdded);
  if (pszSelect != NULL && *pszSelect != 0)
    FindItemText(0, pszSelect);
  else
    SetCurSel(0);
  // The slots are made only after sorting, because they are matched by item index. Until then the
  // array is empty, and DrawItem's bounds check keeps it from storing a thumbnail under an index
  // that sorting would change.
  m_previews.SetSize(nAdded);
  for (int i = 0; i < nAdded; ++i) m_previews[i] = NULL;
  return nAdded;
}

int CFileListWnd::GetSelectedFile(CString& strName) const {
  strName.Empty();
  if (m_nSel < 0 || m_nSel >= m_nCount) return -1;
  GetItemText(m_nSel, strName);
  return m_nSel;
}

int CFileListWnd::GetSelectedPath(CString& strPath) const {
  CString strName;
  int n = GetSelectedFile(strName);
  strPath = n >= 0 ? JoinPath(m_strFolder, strName) : CString();
  return n;
}

BOOL CFileListWnd::HasPreview(int nIndex) const {
  return nIndex >= 0 && nIndex < m_previews.GetSize() && m_previews[nIndex] != NULL &&
         m_previews[nIndex] != PREVIEW_FAILED;
}

// Handles a WM_DRAWITEM that the parent reflects back; a parent may also call DrawItem directly
// from its own handler.
BOOL CFileListWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL) *pResult = TRUE;
    return TRUE;
  }
  return CListWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CFileListWnd::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS == NULL) return;
  CWnd* pParent = GetParent();
  // Completes the parent's pending painting before a thumbnail is made, which means opening and
  // drawing a file.
  if (pParent != NULL) pParent->UpdateWindow();
  int nIndex = (int)lpDIS->itemID;
  const RECT& rc = lpDIS->rcItem;
  int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  HBITMAP hPreview = NULL;
  CString strName;
  GetItemText(nIndex, strName);
  // A PREVIEW_FAILED slot is not tried again, even at another cell size, until LoadFolder resets
  // the slots.
  if (nIndex >= 0 && nIndex < m_previews.GetSize() && !strName.IsEmpty()) {
    hPreview = m_previews[nIndex];
    if (hPreview != NULL && hPreview != PREVIEW_FAILED) {
      // A thumbnail of another cell size is made again.
      BITMAP bm;
      if (::GetObjectA(hPreview, sizeof(bm), &bm) == 0 || bm.bmWidth != cx || bm.bmHeight != cy) {
        ::DeleteObject(hPreview);
        hPreview = NULL;
      }
    }
    if (hPreview == NULL) {
      hPreview = MakePreview(lpDIS);
      if (hPreview == NULL) {
        CPropertyPage* pPage = DYNAMIC_DOWNCAST(CPropertyPage, pParent);
        // Posted only on the draw that fails, and only if the item is selected then; later draws
        // find the marker and stay quiet.
        if ((lpDIS->itemState & ODS_SELECTED) && pPage != NULL && pPage->GetParent() != NULL)
          pPage->GetParent()->PostMessage(WM_WX_FILELIST_NOPREVIEW, 0, 1);
        hPreview = PREVIEW_FAILED;
      }
      m_previews[nIndex] = hPreview;
    }
  }
  if (hPreview != NULL && hPreview != PREVIEW_FAILED) {
    HDC hMem = ::CreateCompatibleDC(lpDIS->hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, hPreview);
    ::BitBlt(lpDIS->hDC, rc.left, rc.top, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
  } else {
    ::FillRect(lpDIS->hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  DrawItemBackground(lpDIS);
}

HBITMAP CFileListWnd::MakePreview(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS == NULL) return NULL;
  CWaitCursor wait;
  CString strName;
  GetItemText((int)lpDIS->itemID, strName);
  CString strPath = JoinPath(m_strFolder, strName);
  RECT rcCell = {0, 0, lpDIS->rcItem.right - lpDIS->rcItem.left, lpDIS->rcItem.bottom - lpDIS->rcItem.top};
  if (rcCell.right <= 0 || rcCell.bottom <= 0) return NULL;
  // Made compatible with the item's DC, since a new memory DC holds a monochrome bitmap and would
  // yield a monochrome one.
  HBITMAP hBitmap = ::CreateCompatibleBitmap(lpDIS->hDC, rcCell.right, rcCell.bottom);
  HDC hMem = ::CreateCompatibleDC(lpDIS->hDC);
  if (hBitmap == NULL || hMem == NULL) {
    if (hBitmap != NULL) ::DeleteObject(hBitmap);
    if (hMem != NULL) ::DeleteDC(hMem);
    return NULL;
  }
  HGDIOBJ hOldBitmap = ::SelectObject(hMem, hBitmap);
  BOOL bParts = m_nKind == LABELFILE_KIND_PARTS;
  ::FillRect(hMem, &rcCell, ::GetSysColorBrush(bParts ? COLOR_WINDOW : COLOR_APPWORKSPACE));
  CDC* pDC = CDC::FromHandle(hMem);
  CString strMedia;
  BOOL bDrawn = bParts ? DrawLabelFilePreview(strPath, pDC, rcCell)
                       : DrawLabelFileSummary(strPath, pDC, rcCell, strMedia, m_nKind);
  // The drawing functions have restored the DC by now, so the captions are placed in pixels.
  if (bDrawn) {
    RECT rcText = rcCell;
    ::InflateRect(&rcText, -2, -3);
    HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL) hFont = ::GetStockObject(ANSI_VAR_FONT);
    HGDIOBJ hOldFont = ::SelectObject(hMem, hFont);
    ::SetBkMode(hMem, TRANSPARENT);
    ::SetTextColor(hMem, ::GetSysColor(bParts ? COLOR_WINDOWTEXT : COLOR_HIGHLIGHTTEXT));
    CString strTitle = GetFileTitlePart(strName);
    ::DrawTextA(hMem, strTitle, -1, &rcText, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (m_nKind == LABELFILE_KIND_LABEL) {
      ::SetTextColor(hMem, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
      ::DrawTextA(hMem, strMedia, -1, &rcText, DT_SINGLELINE | DT_RIGHT | DT_TOP | DT_NOPREFIX);
    }
    ::SelectObject(hMem, hOldFont);
  }
  ::SelectObject(hMem, hOldBitmap);
  ::DeleteDC(hMem);
  // The bitmap is already deselected here, which DeleteObject needs, and so does DrawItem when it
  // selects the returned bitmap into another DC.
  if (!bDrawn) {
    ::DeleteObject(hBitmap);
    return NULL;
  }
  return hBitmap;
}
