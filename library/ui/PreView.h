// CPreView: the preview pane below the contents list. It shows the item
// selected in the list: a picture rendered at a zoom, the first lines of a
// text file, or a short message when there is nothing to show.
#pragma once

#include "library/ui/LibAccess.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

class CPreView : public CScrollView {
  DECLARE_DYNCREATE(CPreView)

 public:
  enum { MAX_TEXT_LINES = 256 };

  CPreView();
  ~CPreView() override;

  BOOL ShowFile(const CString& strPath, const CString& strTitle);
  void SetZoom(int nPercent);
  int GetZoom() const { return m_nZoom; }
  // The side of the rendered picture in pixels.
  int GetPictureSize() const { return m_nZoom * 96 / 100; }
  void SetMessage(int nMessage);
  void ClearMessage() { m_strMessage.Empty(); }
  BOOL LoadText(const CString& strPath);
  BOOL LoadPicture(const CString& strPath);

  const CString& GetPath() const { return m_strPath; }
  const CString& GetTitle() const { return m_strTitle; }
  const CString& GetText() const { return m_strText; }
  const CString& GetMessage() const { return m_strMessage; }
  HBITMAP GetPicture() const { return m_hPicture; }
  // The menu command of a zoom: 20080-20084 for 50, 75, 100, 125, 150,
  // 20085 for any other.
  static UINT ZoomCommand(int nPercent);

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;

  // Tracks the context menu; tests put a recorder here.
  static BOOL (*s_pfnTrackMenu)(CMenu* pPopup, int x, int y, CWnd* pOwner);

  // Loads menu 156 and makes its first popup ready for the current zoom and
  // mode; the caller destroys the menu.
  BOOL PrepareContextMenu(CMenu& menu);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);
  afx_msg LRESULT OnRefreshPreview(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void DeletePicture();

  COleDropTarget m_dropTarget;
  CString m_strPath;
  int m_nZoom = 100;
  CString m_strTitle;
  CString m_strText;
  HBITMAP m_hPicture = NULL;
  CString m_strMessage;
};
