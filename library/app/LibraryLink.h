// The program's answers to the contents document: the transfer layer's
// converter and printer answers, plus the editor (thumbnails, HTML data
// objects) through the main frame's link to the editor, the embedded flag
// and the views.
#pragma once

#include "library/transfer/ContentsLink.h"

class CLibraryLink : public CTransferContentsLink {
 public:
  BYTE* RenderThumbnail(LPCTSTR lpszPath, int nSize, int* pnBytes) override;
  BOOL IsSingleImageHtml(COleDataObject* pData, CString& strText) override;
  CString GetUrlFromHtml(COleDataObject* pData) override;
  BOOL SaveDataAsLabel(COleDataObject* pData, LPCTSTR lpszPath) override;
  BOOL IsEmbedded() override;
  CView* GetFolderView() override;
  CView* GetContentsView() override;
  HWND GetMainWindow() override;
};

// The one link of the process (it outlives the frame and the document).
CLibraryLink& GetLibraryLink();
