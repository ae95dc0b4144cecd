// The picture a user places from a file, the clipboard or a database field:
// one packed DIB, placeable Windows metafile or enhanced metafile, shown
// cropped (optionally cut to a shape), turned in quarter turns, with a
// brightness, contrast or colour effect and optionally one colour
// transparent. A rich text run may hold one inline.
#pragma once

#include "editor/objects/image/ImageObj.h"

class CBitmapPanel;

// Picture kinds of CBitmapObj::GetImageKind.
enum { BMPOBJ_KIND_NONE = -1, BMPOBJ_KIND_DIB = 0, BMPOBJ_KIND_PLACEABLE = 1, BMPOBJ_KIND_EMF = 3 };

// Settings kept by higher layers that drawing and the crop shapes read; the
// application registers them when it starts (defaults: all 0).
struct PICTURE_DRAW_ENV {
  int nModeFlag;            // 1: two-colour screen output, crop shapes 0 and 1 only
  BOOL bMonoPrint;          // the print loop prints the current job in two colours
  DWORD dwDisplayFlags;     // 0x10: show merged pictures instead of field texts
  int nKeepFetchedAddress;  // 1: a fetched picture keeps its address even when it fails
};
PICTURE_DRAW_ENV& GetPictureDrawEnv();

// The facts of the running system that picture drawing asks: whether the
// desktop shows 256 colours (8 bits per pixel, one plane: transparency is
// then drawn opaque), whether the system is of the 9x family (high bit of
// the version number) and whether a device context has 256 colours, and the
// realisation of the screen palette as a background palette (answering the
// palette selected before). Tests replace them; null entries answer FALSE
// and realise nothing.
struct PICTURE_SYSTEM {
  BOOL (*pfnIsPaletteDesktop)();
  BOOL (*pfnIsWin9x)();
  BOOL (*pfnIsPaletteDevice)(CDC* pDC);
  CPalette* (*pfnRealizePalette)(CDC* pDC, CPalette* pPalette);
};
PICTURE_SYSTEM& GetPictureSystem();

class CBitmapObj;
// The photo-correction dialog of effect 36217 (the photo-variant dialog
// unless another handler is set; tests set their own). It answers IDOK with
// the chosen photo index in *pnIndex, or anything else when cancelled. A
// null handler restores the photo-variant dialog.
typedef int (*PFN_PHOTO_DIALOG)(CBitmapObj* pObj, int* pnIndex);
PFN_PHOTO_DIALOG SetPhotoDialogHandler(PFN_PHOTO_DIALOG pfn);

// Values of bound picture fields in the current merge record, registered by
// the database side (an OLE-object field as VT_ARRAY | VT_UI1, VT_NULL for a
// null value, VT_EMPTY for none). Without a source merging changes nothing.
class CPictureValueSource {
 public:
  virtual ~CPictureValueSource() {}
  virtual BOOL GetFieldValue(CDBMerge* pMerge, CDBFieldItem* pItem, VARIANT* pValue) = 0;
};
CPictureValueSource* SetPictureValueSource(CPictureValueSource* pSource);

// The view's fetcher of resources named in pasted HTML. Until the view
// registers its own, a local file path is read as it stands.
class CPictureFetcher {
 public:
  virtual ~CPictureFetcher() {}
  // The bytes at the address in a block from DibAlloc; null when nothing
  // could be fetched.
  virtual BYTE* Fetch(LPCSTR lpszAddress, DWORD* pcbData) = 0;
};
CPictureFetcher* SetPictureFetcher(CPictureFetcher* pFetcher);

// State of the view's cropping command: checked while the view is in crop
// mode (2) and enabled with one selected DIB picture when the first selected
// object is a bitmap picture; unchecked and disabled otherwise.
void UpdateImageCommandUI(CCmdUI* pCmdUI, CWxObj* pFirstSelected, int nSelectionCount, int nViewMode);

class CBitmapObj : public CImageObj {
  DECLARE_SERIAL(CBitmapObj)
 public:
  CBitmapObj();
  explicit CBitmapObj(const RECT& rect);
  virtual ~CBitmapObj();

  void Serialize(CArchive& ar) override;
  void DrawHandles(CDC* pDC, int nMode) override;
  // In crop mode (view mode 2) a DIB's handles show the crop cursor. The
  // view asks for the cursor right after hit-testing the handles in its
  // mode, which the object notes.
  HCURSOR GetHandleCursor(int nHandle) override;
  int HitTest(POINT pt, CView* pView, int nMode) override;
  BOOL MoveHandleTo(int nHandle, int x, int y, int nMode) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL Offset(int dx, int dy) override;
  BOOL SetRect(const RECT& rect) override;
  BOOL Rotate(int nAngle) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) override;
  BOOL CopyToDataSource(COleDataSource* pSource, int nOption) override;
  int TakeImageSettings(IMAGE_LEGACY_SETTINGS* pSettings) override;
  BOOL SetField(CDBFieldItem* pItem, int nMode) override;
  void MergeField(CDBMerge* pMerge, BOOL bPlaceholder) override;
  // Two values, the common older header, one value, a length n and n bytes:
  // two values, the crop origin, the pixel count m, a one-bit info header,
  // two colours and m pixel bytes. Answers the bytes consumed, 0 when the
  // record is cut short.
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;
  BOOL EditProperties() override;
  // Writes the picture as "~<profile name>.bmp" (another name when that
  // exists) beside the profile and names it in "ImageFile".
  BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) override;

  // Every field of another picture object (picture, JPEG bytes, rectangles,
  // attributes and the picture-base part).
  void CopyFrom(const CBitmapObj& other);
  void CopyPicture(const CBitmapObj& other) { CopyFrom(other); }

  // ---- Picture data ----
  // 0 DIB, 1 placeable metafile, 3 enhanced metafile, -1 none or other.
  int GetImageKind() const { return GetImageKind(m_pData); }
  static int GetImageKind(const BYTE* pData);
  // Bytes the picture occupies (never more than its block).
  DWORD GetImageDataSize() const { return GetImageDataSize(m_pData); }
  static DWORD GetImageDataSize(const BYTE* pData);
  const BYTE* GetImageData() const { return m_pData; }
  const BYTE* GetEffectPicture() const { return m_pEffect; }
  const BYTE* GetJpegBytes() const { return m_pJpeg; }
  DWORD GetJpegLength() const { return m_cbJpeg; }
  // Takes ownership of a block from DibAlloc as the new picture (the JPEG
  // bytes stay); drops the effect and display pictures.
  void ReplaceImageData(BYTE* pData);
  void FreeBuffers();
  void DropEffectPicture();
  void DropDisplayPicture();
  BOOL IsOneBitDib() const;
  BOOL IsNotDib();

  // ---- Geometry ----
  SIZE GetNaturalSize() const;
  // Dots per inch that size a DIB, by the picture-size setting.
  POINT GetResolution() const;
  void ResetSize();
  void ResetImageRect() { m_rcImage = m_rect; }
  void SetImageRect(const RECT& rc, int nMode);
  RECT GetCropOnLabel() const;
  RECT GetDisplayRect() const;
  RECT GetSourceRect() const;

  // ---- Loading ----
  BOOL LoadImageFile(LPCSTR lpszPath, BOOL bReportFailure);
  BOOL ReplaceImageFile(LPCSTR lpszPath, int nFlags);
  // The open dialog for a picture file, starting in and remembering the
  // pictures' folder (file group 2); FALSE when cancelled.
  static BOOL AskImageFile(CString& strPath);
  // Asks for a picture file and replaces the image with it; bKeepEffect
  // keeps the effect values for a colour picture.
  BOOL ReplaceImageByDialog(BOOL bKeepEffect);
  BOOL AfterImageLoaded(BOOL bResetSize, LPCSTR lpszPath);
  // A picture fetched from an address or path through a temporary file.
  // 1 with a picture (and, with no size asked, when nothing was fetched:
  // the picture is then cleared); 0 when the temporary file cannot be
  // written or nothing usable came and a size is asked (it gets the
  // picture's size from the library for ".gif" names, else 48 x 48).
  int ImportFile(LPCSTR lpszAddress, SIZE* pSize);
  void SetImageFromBitmap(HBITMAP hBitmap, const RECT& rc, BOOL bTwoColour);
  BOOL PasteData(COleDataObject* pData, CLIPFORMAT cf);
  // Reads one clipboard format into a new picture block (null when none).
  static BYTE* ReadClipboardFormat(COleDataObject* pData, CLIPFORMAT cf);
  BOOL SaveAsBitmapFile(LPCSTR lpszPath) const;

  // ---- Effects ----
  // Makes the effect picture of a DIB whose effect values are not neutral.
  void PrepareEffectPicture();
  // Applies the object's effect to a DIB; answers the replacement (the
  // input is freed) or null.
  BYTE* ApplyEffect(BYTE* pDib);
  // The photo-corrected picture of the source rectangle on a button-face
  // ground of the full picture size.
  BYTE* PhotoCorrectDib(const BYTE* pDib);
  afx_msg void OnUpdateAdjust(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEffect(CCmdUI* pCmdUI);
  afx_msg void OnAdjust(UINT nId);
  afx_msg void OnEffect(UINT nId);

  // ---- Drawing ----
  void DrawImage(CDC* pDC, const RECT& rc, UINT nFlags);
  BOOL DrawMetafile(CDC* pDC, const RECT& rc);
  BOOL DrawDib(CDC* pDC, const RECT& rcDest, UINT nFlags, const RECT& rcSource, BOOL bBanded);
  BOOL DrawDibInBands(CDC* pDC, const RECT& rcDest, UINT nFlags, const RECT& rcSource);
  // Draw flag 0x10000: the picture stretched to device size, turned to two
  // colours with fixed settings and sent with a DIB stretch.
  BOOL DrawQuickTwoColour(CDC* pDC, const RECT& rcDest, const RECT& rcSource);
  void DrawEmpty(CDC* pDC, const RECT& rc);
  void DrawFrame(CDC* pDC, const RECT& rc, UINT nFlags);
  // Region of the crop shape for a rectangle in device units; null for
  // shapes that cannot be had.
  HRGN MakeClipRegion(const RECT& rcDevice) const;
  static void SetTwoColourPalette(CDC* pDC, BYTE* pOneBit, const BYTE* pSource);
  // Whether a picture of cxPicture x cyPicture pixels drawn into a device
  // rectangle of cx x cy counts as scaled (more than 1 unit off either way).
  static BOOL IsScaled(int cx, int cy, int cxPicture, int cyPicture);

  // ---- Fields ----
  RECT m_rcImage;
  RECT m_rcFull;
  RECT m_rcCrop;
  int m_nEffect;
  int m_nBrightness;
  int m_nContrast;
  int m_nPhotoIndex;
  int m_bCropping;
  int m_nCropShape;
  int m_bTransparent;
  COLORREF m_crTransparent;
  MONO_SETTINGS m_mono;
  int m_bFitWhole;
  int m_nHandleMode;  // view mode of the last handle hit test

 protected:
  void InitDefaults();
  BOOL DrawTransparent(CDC* pDC, const RECT& rcDevice, CDC* pMemDC, const RECT& rcSource, int cxPicture, int cyPicture);

  DECLARE_MESSAGE_MAP()

  BYTE* m_pData;
  BYTE* m_pEffect;
  BYTE* m_pDisplay;
  BYTE* m_pJpeg;
  DWORD m_cbJpeg;
};
