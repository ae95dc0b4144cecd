// The image loader: every picture the editor takes from a file goes through
// it. It decides the file's kind from its extension, reads metafiles itself,
// hands every other kind to the image-import library, and returns one owned
// block from DibAlloc: a packed DIB of 1, 4, 8 or 24 bits (kinds 0-5, 8, 9)
// or the whole metafile (kinds 6 and 7).
#pragma once

#include <windows.h>

#include "editor/imaging/ImageProgressDlg.h"
#include "editor/imaging/WmfFileReader.h"

// Makes a packed DIB one the DIB layer can draw, taking ownership: bit-field
// and run-length pictures are expanded, 16-bit pictures become 24 bits, and
// 32-bit pictures are refused (NULL). The block it replaces is freed; so is a
// block whose header does not fit it (NULL).
BYTE* NormalizeDib(BYTE* pDib);

class CImageLoader : public CImageReadProgress {
 public:
  // lpszPath is not copied and must outlive the loader. With bShowMessages
  // the metafile readers' failures are shown in a message box.
  CImageLoader(LPCSTR lpszPath, BOOL bShowMessages);
  ~CImageLoader();
  CImageLoader(const CImageLoader&) = delete;
  CImageLoader& operator=(const CImageLoader&) = delete;

  // Loads the file by the kind of its extension; a JPEG file (kinds 4 and 8)
  // shows the load progress window while it loads when bShowProgress is set.
  // NULL when the kind is not listed or the file cannot be loaded.
  BYTE* Load(BOOL bShowProgress);
  BYTE* ImportKind(int nKind, BOOL bShowProgress);

  int GetKind() const { return m_nKind; }

  // Moves the load progress window's bar (kinds 4 and 8 only).
  void SetProgress(int nPercent) override;
  // A warning box with the string when messages are to be shown.
  void ShowMessage(UINT nStringId) override;

 private:
  // The progress callback handed to the image-import library; pHolder is the
  // loader, or null when no progress is shown.
  static BOOL __cdecl ProgressProc(void* pHolder, int nPercent);
  BYTE* ImportThroughLibrary(int nKind, BOOL bShowProgress);

  LPCSTR m_lpszPath;
  int m_nKind;
  CLoadProgressDlg m_dlgProgress;
  BOOL m_bShowMessages;
};
