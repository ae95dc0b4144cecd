// A grid of file previews for pages of the lower layers: the layer that can
// read and draw the files (the label-file list) registers a factory, and a
// page asks it for a grid of one kind of file. Without a registered factory
// the page has no grid and shows only its folder choice.
#pragma once

#include "platform/framework/include/framework.h"

class CFileGrid {
 public:
  virtual ~CFileGrid() {}
  // The grid's window (not yet created after the factory made it).
  virtual CWnd* GetGridWnd() = 0;
  // Creates the grid in place of a dialog's placeholder control.
  virtual BOOL CreateOnPlaceholder(CWnd* pParent, UINT nID) = 0;
  // Lists the folder's files of the grid's kind and selects pszSelect (else
  // item 0); the number of files.
  virtual int LoadFolder(LPCSTR pszFolder, int nColumns, int nRows, LPCSTR pszSelect) = 0;
  // The selected item's index and file name; -1 and empty without one.
  virtual int GetSelectedFile(CString& strName) const = 0;
  // Whether the item's preview has been made (drawn at least once).
  virtual BOOL HasPreview(int nIndex) const = 0;
  // Draws an item of the grid's owner-drawn cells.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) = 0;
};

// Makes a grid of the file kind mask (owned by the caller), or null when no
// factory is registered.
typedef CFileGrid* (*PFN_CREATE_FILE_GRID)(int nKindMask);
void SetFileGridFactory(PFN_CREATE_FILE_GRID pfnCreate);
CFileGrid* CreateFileGrid(int nKindMask);
