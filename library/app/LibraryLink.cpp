/*
 * Answers the contents document by passing each question on to the main frame's editor link, the
 * application object or the view lookups, finding the frame anew on each call so that a missing
 * one gives NULL, FALSE or an empty string.
 */
#include "library/app/LibraryLink.h"

#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"

namespace {

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

}  // namespace

CLibraryLink& GetLibraryLink() {
  static CLibraryLink s_link;
  return s_link;
}

// The byte count is zeroed first and set only once the editor has given both a buffer and a
// positive size, so NULL always comes with 0.
BYTE* CLibraryLink::RenderThumbnail(LPCTSTR lpszPath, int nSize, int* pnBytes) {
  *pnBytes = 0;
  CMainFrame* pFrame = MainFrame();
  if (pFrame == NULL) return NULL;
  BYTE* pOut = NULL;
  const int nBytes = pFrame->GetEditorLink().RenderThumbnail(lpszPath, nSize, &pOut);
  if (nBytes <= 0 || pOut == NULL) return NULL;
  *pnBytes = nBytes;
  return pOut;
}

BOOL CLibraryLink::IsSingleImageHtml(COleDataObject* pData, CString& strText) {
  CMainFrame* pFrame = MainFrame();
  return pFrame ? pFrame->GetEditorLink().IsSingleImageHtml(pData, strText) : FALSE;
}

CString CLibraryLink::GetUrlFromHtml(COleDataObject* pData) {
  CMainFrame* pFrame = MainFrame();
  return pFrame ? pFrame->GetEditorLink().GetUrlFromHtml(pData) : CString();
}

BOOL CLibraryLink::SaveDataAsLabel(COleDataObject* pData, LPCTSTR lpszPath) {
  CMainFrame* pFrame = MainFrame();
  return pFrame ? pFrame->GetEditorLink().SaveDataObjectAsLabel(pData, lpszPath, EDITOR_EXPORT_LAYOUT_PARTS, 0) : FALSE;
}

BOOL CLibraryLink::IsEmbedded() {
  CContMgrApp* pApp = GetContMgrApp();
  return pApp ? pApp->m_bEmbedded : FALSE;
}

// The leading :: reaches the global lookup; without it the member would call itself without end.
CView* CLibraryLink::GetFolderView() { return ::GetFolderView(); }

CView* CLibraryLink::GetContentsView() { return ::GetContMgrView(); }

HWND CLibraryLink::GetMainWindow() {
  CWnd* pWnd = AfxGetMainWnd();
  return pWnd ? pWnd->GetSafeHwnd() : NULL;
}
