// The layout-object base of every picture on a label. It adds to CWxObj the
// file the picture came from, one option word, the screen palette used on
// 256-colour displays, the tiled stretch used when one large stretch fails,
// and the reader of pictures that earlier versions stored as plain picture
// records (turned into a bitmap picture or clip art right after loading).
#pragma once

#include <windows.h>

#include "editor/imaging/MonoConverter.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"

// Settings of an older plain picture record, handed to the subclass that
// replaces the record (CImageObj::TakeImageSettings).
struct IMAGE_LEGACY_SETTINGS {
  INT32 bHasData;  // 1 once an older record was read
  DWORD dwUnused1;
  DWORD dwUnused2;
  COLORREF crTransparent;
  INT32 bCropping;
  INT32 nCropShape;  // 0 rectangle, 1 ellipse, 2-7 shapes of the contents data
  RECT rcFull;       // 1/720 inch: where the whole picture lies on the label
  RECT rcUnused;
  RECT rcCrop;  // picture units: pixels, or 1/720 inch for metafiles
  BYTE* pData;  // owned (DibAlloc): packed DIB, placeable or enhanced metafile
  INT32 nKind;  // 2 clip art, anything else a bitmap picture
  DWORD dwUnused3;
  BYTE* pJpeg;  // owned (DibAlloc) or null
  DWORD cbJpeg;
  INT32 nEffect;
  INT32 nBrightness;
  INT32 nContrast;
  INT32 nPhotoIndex;
  INT32 bTransparent;
  MONO_SETTINGS mono;
};

// Picture commands (effects 36211-36217 are also the stored effect values).
enum {
  ID_PICTURE_BRIGHTER = 36200,
  ID_PICTURE_DARKER = 36201,
  ID_PICTURE_MORECONTRAST = 36202,
  ID_PICTURE_LESSCONTRAST = 36203,
  ID_PICTURE_CROPMODE = 36204,
  ID_EFFECT_NONE = 36211,
  ID_EFFECT_MONO = 36212,
  ID_EFFECT_GREY = 36213,
  ID_EFFECT_SEPIA = 36214,
  ID_EFFECT_NEGATIVE = 36215,
  ID_EFFECT_MONOCHROME = 36216,
  ID_EFFECT_PHOTO = 36217
};

// The settings panel of plain pictures: nothing beyond the base attributes;
// it saves nothing of its own.
class CImagePanel : public CWxPanel {
  DECLARE_SERIAL(CImagePanel)
 public:
  CImagePanel();
  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;
  CWxPanel* CopyFrom(CWxPanel* pSource) override;
};

class CImageObj : public CWxObj {
  DECLARE_SERIAL(CImageObj)
 public:
  CImageObj();
  explicit CImageObj(const RECT& rect);
  virtual ~CImageObj();

  void Serialize(CArchive& ar) override;
  BOOL MoveHandleTo(int nHandle, int x, int y, int nMode) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  BOOL Offset(int dx, int dy) override;
  BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor) override;
  BOOL SetRect(const RECT& rect) override;
  BOOL EditProperties() override;
  BOOL Rotate(int nAngle) override;
  BOOL Ungroup(CWxObjList* pList) override;
  // Also covers the half of a wide pen that lies outside the rectangle.
  void Invalidate(CView* pView) override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) override;
  BOOL CopyToDataSource(COleDataSource* pSource, int nOption) override;
  void MergeField(CDBMerge* pMerge, BOOL bPlaceholder) override;
  void StepNumbering(int nStep) override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // Takes the settings of an older record; this base takes nothing (0).
  virtual int TakeImageSettings(IMAGE_LEGACY_SETTINGS* pSettings);

  // Angle, source path and the common object values.
  void CopyFrom(const CImageObj& src);
  CString GetSourcePath() const { return m_strSourcePath; }
  void SetSourcePath(LPCSTR lpszPath) { m_strSourcePath = lpszPath; }
  DWORD SetOptionWord(DWORD dwOption);
  DWORD GetOptionWord() const { return m_dwOption; }
  // The side a picture floats to in a text object's flow (0 none, 1 start,
  // 2 end); answers the previous side. Not stored with the picture.
  int SetFloatSide(int nSide);
  int GetFloatSide() const { return m_nFloatSide; }
  const IMAGE_LEGACY_SETTINGS& GetLegacySettings() const { return m_legacy; }
  void FreeImageBuffers();

  // The file-dialog filter of pictures: strings 6011-6018, then "|".
  static CString BuildPictureFilter();
  // Covers the destination in tiles of at most 200 x 200 device units, each
  // a plain stretch of the proportional part of the source.
  static BOOL TiledStretchBlt(CDC* pDC, int x, int y, int cx, int cy, CDC* pSrcDC, int xSrc, int ySrc, int cxSrc,
                              int cySrc);
  // Dots per inch of the document's printer (the smaller axis); 360 without
  // a document, a printer or a positive value.
  int GetPrinterResolution() const;
  // Option flags of the document's printer (0 without one).
  DWORD GetPrinterOptionFlags() const;
  // A rectangle of the source frame mapped into the destination frame
  // (rounded); a source frame without width or height gives itself.
  static RECT MapRect(const RECT& rcFrom, const RECT& rcTo, const RECT& rc);
  // The 224-entry palette used on 256-colour displays (built on first use).
  static CPalette* GetScreenPalette();
  static void CreateScreenPalette(LOGPALETTE* pPalette);

 protected:
  void Init();
  // Reads an older plain record of schema s after the common part.
  void ReadLegacyRecord(CArchive& ar, int nSchema);
  // The bytes of a stored picture block turned into the picture: a
  // "ZLCWSF01" block expanded, others taken as they are; JPEG data decoded
  // into a DIB (the JPEG bytes kept in *ppJpeg). Takes ownership of pBlock.
  static BYTE* DecodeStoredBlock(BYTE* pBlock, DWORD cbBlock, LPCSTR lpszSourcePath, int nAngle, BYTE** ppJpeg,
                                 DWORD* pcbJpeg, int* pnKind);

  DWORD m_dwOption;
  INT32 m_nFloatSide;
  IMAGE_LEGACY_SETTINGS m_legacy;
  CString m_strSourcePath;
  // The older record this picture was converted from while loading. It is
  // kept (without its picture data) until this picture goes: the archive
  // that read it may still name it in a back-reference, which must find the
  // object marked as owned rather than freed memory.
  CImageObj* m_pConvertedFrom;

  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// Reads exactly n bytes of an archive into a new block; the bytes are always
// consumed, even when the block cannot be had (null then). Throws the
// archive's end-of-file exception when the archive holds fewer.
BYTE* ReadArchiveBlock(CArchive& ar, DWORD n);
