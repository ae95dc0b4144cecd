// The clip-art object: a picture of the contents-data library taken from
// the clip-art gallery, kept as its contents entry ("KLT...,set,item,label")
// in the picture base's source path and drawn as the library's vector shape
// in the object's brush and background colours at its angle. It remembers
// the feature id of its set once looked up and the gallery category it came
// from. CClipartPanel is the settings panel class registered for it.
#pragma once

#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/ImageObj.h"

class CClipartPanel : public CWxPanel {
  DECLARE_DYNCREATE(CClipartPanel)
 public:
  CClipartPanel();
  void SaveSettings() override;
  void LoadSettings() override;
};

// The feature id of the entry's contents set (field 2, compared exactly
// with the set names); -1 for a set the library does not hold.
int LookupContentsSetId(LPCSTR lpszEntry);

class CClipartObj : public CImageObj {
  DECLARE_SERIAL(CClipartObj)
 public:
  CClipartObj();
  explicit CClipartObj(const RECT& rect);
  virtual ~CClipartObj();

  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption) override;
  BOOL CopyToDataSource(COleDataSource* pSource, int nOption) override;
  int TakeImageSettings(IMAGE_LEGACY_SETTINGS* pSettings) override;

  void CopyFrom(const CClipartObj& src);
  void ResetContents();
  void DrawContents(CDC* pDC, const RECT& rc, UINT nFlags);
  // Draws the entry's shape into the rectangle, on the background colour
  // when one is given (crBack not CLR_NONE).
  void DrawShape(CDC* pDC, const RECT& rc, UINT nFlags, COLORREF crBack);

  int m_nContentsSet;
  CString m_strCategory;
};
