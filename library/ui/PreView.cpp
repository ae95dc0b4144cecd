/*
 * Shows one library item at a time in a scrolling pane. ShowFile chooses by extension: "txt" goes
 * through LoadText into m_strText, other kinds through LoadPicture into m_hPicture, and OnDraw
 * paints what is filled, or m_strMessage when both are empty. Each loader clears the other's
 * result before storing its own, so text and picture are not held together. SetZoom and the
 * refresh message run ShowFile again with the remembered path and title. The zoom outlives the
 * view in the application profile.
 */
#include "library/ui/PreView.h"

#include "library/data/ContMgrDoc.h"
#include "library/data/LibPathUtil.h"
#include "library/ui/FolderNames.h"
#include "platform/framework/include/afxarchive.h"
#include "platform/wxlibres/ids_views.h"

IMPLEMENT_DYNCREATE(CPreView, CScrollView)

BEGIN_MESSAGE_MAP(CPreView, CScrollView)
ON_WM_CREATE()
ON_WM_CONTEXTMENU()
ON_UPDATE_COMMAND_UI(ID_LIB_FOLDER_PROPERTIES, OnUpdateProperties)
ON_MESSAGE(WM_WX_REFRESHPREVIEW, OnRefreshPreview)
END_MESSAGE_MAP()

namespace {

const char kPreviewSection[] = "Layout Settings";

BOOL TrackPreviewMenu(CMenu* pPopup, int x, int y, CWnd* pOwner) {
  return pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, pOwner);
}

}  // namespace

BOOL (*CPreView::s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner) = TrackPreviewMenu;

CPreView::CPreView() {
  CWinApp* pApp = AfxGetApp();
  // Without an application object the zoom keeps its in-class default of 100.
  if (pApp != NULL) m_nZoom = (int)pApp->GetProfileInt(kPreviewSection, "PreviewSize", 100);
}

CPreView::~CPreView() {
  DeletePicture();
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileInt(kPreviewSection, "PreviewSize", m_nZoom);
}

int CPreView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
  // Registration needs the window handle, so it follows the base call; returning -1 makes the
  // window creation fail.
  if (!m_dropTarget.Register(this)) return -1;
  return 0;
}

void CPreView::DeletePicture() {
  if (m_hPicture != NULL) ::DeleteObject(m_hPicture);
  // The reset makes a second call harmless and tells OnDraw that there is no picture.
  m_hPicture = NULL;
}

// Messages count from 1: 2 takes kMessages[1]. A number outside 1 to 3 clears the text. Nothing is
// repainted here.
void CPreView::SetMessage(int nMessage) {
  static const UINT kMessages[] = {IDS_LIB_PREVIEW_NONE, IDS_LIB_PREVIEW_MANY, IDS_LIB_PREVIEW_NO_KIND};
  if (nMessage >= 1 && nMessage <= 3)
    m_strMessage = LibString(kMessages[nMessage - 1]);
  else
    m_strMessage.Empty();
}

BOOL CPreView::LoadText(const CString& strPath) {
  CFile file;
  CFileException error;
  // A failed open returns before the current text or picture is touched.
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error)) return FALSE;
  m_strText.Empty();
  DeletePicture();
  try {
    CArchive ar(&file, CArchive::load, 4096);
    CString strLine;
    for (int nLines = 0; ar.ReadString(strLine);) {
      // The line after the last one taken is read but not kept.
      if (nLines == MAX_TEXT_LINES) break;
      if (nLines > 0) m_strText += "\n";
      m_strText += strLine;
      nLines++;
    }
    ar.Close();
  } catch (CException* e) {
    // A read error ends the loop but keeps the lines gathered so far, and the result is still
    // TRUE.
    e->Delete();
  }
  file.Close();
  return TRUE;
}

BOOL CPreView::LoadPicture(const CString& strPath) {
  m_strText.Empty();
  DeletePicture();
  // A view that is not attached to a library document falls back to the shared one.
  CDocument* pDocument = CView::GetDocument();
  CContMgrDoc* pDoc = pDocument != NULL && pDocument->IsKindOf(RUNTIME_CLASS(CContMgrDoc))
                          ? static_cast<CContMgrDoc*>(pDocument)
                          : GetContMgrDoc();
  // The device context below needs a window. TRUE therefore does not promise a picture: callers
  // test m_hPicture.
  if (pDoc == NULL || GetSafeHwnd() == NULL) return TRUE;
  CClientDC dc(this);
  // The view owns this bitmap until DeletePicture. A zoom of 150 asks for a side of 150 * 96 / 100
  // = 144 pixels.
  m_hPicture = pDoc->MakeItemPicture(&dc, strPath, GetPictureSize());
  return TRUE;
}

BOOL CPreView::ShowFile(const CString& strPath, const CString& strTitle) {
  CWaitCursor wait;
  m_strPath = strPath;
  m_strTitle = strTitle;
  // An empty path clears the pane before the extension test, which may return early.
  if (strPath.IsEmpty()) {
    m_strText.Empty();
    DeletePicture();
  }
  const CString strExt = GetDotExtension(strPath);
  if (folder_names::IsNoPreviewExtension(strExt)) {
    if (GetSafeHwnd() != NULL) Invalidate();
    return FALSE;
  }
  if (strExt.CompareNoCase("txt") == 0)
    LoadText(strPath);
  else
    LoadPicture(strPath);
  if (GetSafeHwnd() != NULL) {
    if (!m_strText.IsEmpty()) {
      CRect rect;
      GetClientRect(&rect);
      // Text is wrapped to the client width, so the scroll area is just the client area, with
      // sides of at least 1 when the pane has no size.
      SetScrollSizes(MM_TEXT, CSize(rect.Width() > 0 ? rect.Width() : 1, rect.Height() > 0 ? rect.Height() : 1));
    } else if (m_hPicture != NULL) {
      // A picture scrolls over its real bitmap size, so one larger than the pane can be reached in
      // full.
      BITMAP bm = {};
      if (::GetObject(m_hPicture, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0)
        SetScrollSizes(MM_TEXT, CSize(bm.bmWidth, bm.bmHeight));
    }
    Invalidate();
  }
  return TRUE;
}

// The commands must stay consecutive, because the radio checks use ID_LIB_ZOOM_50 to
// ID_LIB_ZOOM_OTHER as a range. 125 gives ID_LIB_ZOOM_50 + 3.
UINT CPreView::ZoomCommand(int nPercent) {
  switch (nPercent) {
    case 50:
      return ID_LIB_ZOOM_50;
    case 75:
      return ID_LIB_ZOOM_50 + 1;
    case 100:
      return ID_LIB_ZOOM_50 + 2;
    case 125:
      return ID_LIB_ZOOM_50 + 3;
    case 150:
      return ID_LIB_ZOOM_50 + 4;
  }
  return ID_LIB_ZOOM_OTHER;
}

void CPreView::SetZoom(int nPercent) {
  // Stored before ShowFile, since LoadPicture takes the picture size from it.
  m_nZoom = nPercent;
  ShowFile(m_strPath, m_strTitle);
  CheckMainMenuRadio(ID_LIB_ZOOM_50, ID_LIB_ZOOM_OTHER, ZoomCommand(nPercent));
}

LRESULT CPreView::OnRefreshPreview(WPARAM, LPARAM) {
  ShowFile(m_strPath, m_strTitle);
  return 0;
}

void CPreView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // A scroll view needs a mapping mode and sizes before it is drawn; these hold until ShowFile
  // sets real ones.
  SetScrollSizes(MM_TEXT, CSize(100, 100));
  SetZoom(m_nZoom);
  SetMessage(1);
}

void CPreView::OnDraw(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  if (m_strText.IsEmpty() && m_hPicture == NULL && !m_strMessage.IsEmpty()) {
    CRect measured = rect;
    // The first call only measures and grows the rectangle to the wrapped text; the second draws
    // into it.
    pDC->DrawText(m_strMessage, &measured, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    pDC->DrawText(m_strMessage, &measured, DT_EXPANDTABS | DT_WORDBREAK);
  }
  if (!m_strText.IsEmpty()) {
    CRect measured = rect;
    pDC->DrawText(m_strText, &measured, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    pDC->DrawText(m_strText, &measured, DT_EXPANDTABS | DT_WORDBREAK);
  }
  if (m_hPicture != NULL) {
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC)) return;
    // The old bitmap is selected back afterwards, because a bitmap still selected into a device
    // context cannot be deleted by DeletePicture.
    HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), m_hPicture);
    BITMAP bm = {};
    if (::GetObject(m_hPicture, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0)
      pDC->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    ::SelectObject(memDC.GetSafeHdc(), hOld);
  }
}

BOOL CPreView::PrepareContextMenu(CMenu& menu) {
  if (!menu.LoadMenu(IDR_LIB_PREVIEW_MENU)) return FALSE;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (pPopup == NULL) return FALSE;
  // Found by position 4, so this must run before the deletions below shift the entries.
  if (CMenu* pZoom = pPopup->GetSubMenu(4))
    pZoom->CheckMenuRadioItem(ID_LIB_ZOOM_50, ID_LIB_ZOOM_OTHER, ZoomCommand(m_nZoom), MF_BYCOMMAND);
  if (IsTransferSideShown()) {
    // The higher position goes first; deleting 1 first would move entry 2 down to 1.
    pPopup->DeleteMenu(2, MF_BYPOSITION);
    pPopup->DeleteMenu(1, MF_BYPOSITION);
  }
  return TRUE;
}

void CPreView::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  // The main window owns the menu, so the chosen command goes to it.
  if (PrepareContextMenu(menu)) s_pfnTrackMenu(menu.GetSubMenu(0), point.x, point.y, AfxGetMainWnd());
  menu.DestroyMenu();
}

void CPreView::OnUpdateProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(m_hPicture != NULL || !m_strText.IsEmpty()); }

DROPEFFECT CPreView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  // Relative to the desktop window, drag image coordinates are screen coordinates, hence the
  // conversion.
  CImageList::DragEnter(GetDesktopWindow(), screen);
  return CScrollView::OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CPreView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  CImageList::DragMove(screen);
  return CScrollView::OnDragOver(pDataObject, dwKeyState, point);
}

void CPreView::OnDragLeave() {
  // Must name the same window as DragEnter to release its lock.
  CImageList::DragLeave(GetDesktopWindow());
  CScrollView::OnDragLeave();
}
