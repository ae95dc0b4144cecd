// The background of a label page: a layout object without handles that
// covers the label's area with a tiled pattern (or a contents picture) in
// its brush and background colours. Every page owns one; the document
// template keeps one more as the default for new pages, kept in the
// profile under "Objects\BackGround".
#pragma once

#include <windows.h>

#include "editor/objects/base/WxObj.h"

class CBkgrObj : public CWxObj {
  DECLARE_SERIAL(CBkgrObj)
 public:
  CBkgrObj();
  virtual ~CBkgrObj();

  // The common object record, then a WORD 0 (read and ignored on loading).
  // A record that cannot be read leaves the object as it was.
  void Serialize(CArchive& ar) override;

  void GetTypeName(CString& strName) override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;

  // Brush style, brush colour and background colour, as an older label's
  // page takes them from its ink and paper colours (the style passed is 1).
  void SetBrushColors(int nStyle, COLORREF crBrush, COLORREF crBack);

  // "Objects\BackGround" in the application profile.
  void LoadSettings();
  void SaveSettings();

  // A pattern is set (pattern number not 0).
  BOOL HasFill() const { return m_logbrush.lbHatch != 0; }
  // The brush colour when a pattern is drawn with a brush style other than
  // 1, else white.
  COLORREF GetFillColor() const;

 private:
  CBkgrObj(const CBkgrObj&) = delete;
  CBkgrObj& operator=(const CBkgrObj&) = delete;
};

// Profile section of the default background.
extern const char kBkgrSection[];
