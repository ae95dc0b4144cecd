// Label files shown as pictures: CFileListWnd lists the label files of one
// folder as a grid of thumbnails with their names; the free functions draw a
// label document or a layout-parts file into a rectangle of a DC through one
// preview mapping (also used by the label preview window).
#pragma once

#include "editor/ui/FileGrid.h"
#include "editor/ui/ListWnd.h"
#include "platform/framework/include/framework.h"

// Posted to the property sheet of the page the list lies on when the
// selected item's thumbnail cannot be made (wParam 0, lParam 1).
const UINT WM_WX_FILELIST_NOPREVIEW = 0x470;

// Maps a label rectangle (layout units) into a target rectangle (pixels):
// anisotropic, 720 x 720 window extent, one scale for both axes, centred;
// a label tall for the space keeps 12-pixel bands above and below for
// captions.
void SetupPreviewMapping(CDC* pDC, const RECT& rcLabel, const RECT& rcTarget);
// Draws a layout-parts file (an object list) fitted into the target; needs a
// current label document as the reading context. FALSE on any error.
BOOL DrawLabelFilePreview(LPCSTR pszPath, CDC* pDC, const RECT& rcTarget);
// Draws the first page of a label file fitted into the target (kind 2: as a
// style sample); strMedia gets the page's media name. FALSE on any error.
BOOL DrawLabelFileSummary(LPCSTR pszPath, CDC* pDC, const RECT& rcTarget, CString& strMedia, int nKind);

// Also the preview grid that pages of the lower layers get through
// CreateFileGrid: this layer registers it as the factory.
class CFileListWnd : public CListWnd, public CFileGrid {
  DECLARE_DYNAMIC(CFileListWnd)
 public:
  CFileListWnd();
  virtual ~CFileListWnd();

  // The thumbnail of an item at the cell size of the record (owned by the
  // caller), or null when the file cannot be drawn.
  virtual HBITMAP MakePreview(LPDRAWITEMSTRUCT lpDIS);

  // Lists the folder's label files of the list's kind sorted by name and
  // selects pszSelect (else item 0). A null folder rescans the stored one;
  // the stored folder again answers the current count without a rescan.
  int LoadFolder(LPCSTR pszFolder, int nColumns, int nRows, LPCSTR pszSelect) override;
  int GetSelectedFile(CString& strName) const override;
  int GetSelectedPath(CString& strPath) const;
  BOOL HasPreview(int nIndex) const override;
  // Draws an item (the parent hands its WM_DRAWITEM back to the list).
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  CWnd* GetGridWnd() override { return this; }
  BOOL CreateOnPlaceholder(CWnd* pParent, UINT nID) override;

  int m_nKind;          // kind mask and drawing kind (1, 2, 4)
  CString m_strFolder;  // folder listed last
  // Per item: null not made yet, PREVIEW_FAILED, else an owned bitmap.
  CArray<HBITMAP, HBITMAP> m_previews;
  static const HBITMAP PREVIEW_FAILED;

 protected:
  void FreePreviews();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
