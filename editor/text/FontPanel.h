// The default-font panel: the fonts new text-bearing objects take, the text
// colour, the separate single-byte and multi-byte default faces of
// multi-byte mode, the font of imported text with its automatic options and
// the style variants of the current default face. Kept in the profile
// sections "Font", "Font\SingleByte", "Font\MultiByte" and "Font\Import".
// CFontStatus carries one requested font change to objects.
#pragma once

#include "editor/objects/base/WxPanel.h"
#include "editor/text/FontFormat.h"
#include "editor/text/FontList.h"

class CFontDlg;
class CWxPropertySheet;

// Change bits of a CFontStatus (the low byte of the value handed with it).
enum {
  FONTCHANGE_FACE = 0x01,
  FONTCHANGE_SIZE = 0x02,
  FONTCHANGE_STYLE = 0x04,
  FONTCHANGE_EFFECT = 0x08,
  FONTCHANGE_STRIKEOUT = 0x10,
  FONTCHANGE_UNDERLINE = 0x20,
  FONTCHANGE_COLOR = 0x40
};

class CFontStatus : public CObject {
  DECLARE_DYNCREATE(CFontStatus)
 public:
  CFontStatus();
  // Face, style bits, effect, lines and size of the format (not the colour).
  void SetFromFormat(const FONT_FORMAT& ff);

  CString m_strFace;
  int m_nStyle;  // 1 italic, 2 bold
  int m_nSize;   // tenths of a point; -1 grow, -2 shrink
  int m_nEffect;
  int m_nStrikeOut;
  int m_nUnderline;
  COLORREF m_crColor;
};

// A status handed through the panel argument of SetAttributes.
inline CWxPanel* FontStatusArg(CFontStatus* pStatus) {
  return reinterpret_cast<CWxPanel*>(static_cast<CObject*>(pStatus));
}

class CFontPanel : public CWxPanel {
  DECLARE_DYNCREATE(CFontPanel)
 public:
  CFontPanel();
  virtual ~CFontPanel();

  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;
  CWxPanel* CopyFrom(CWxPanel* pSource) override;
  // CopyFrom and the style list.
  void Assign(CFontPanel* pSource);

  // Rebuilds the installed-font catalogue.
  void EnumInstalledFonts();
  // The default face with the text colour.
  void GetFontFormat(FONT_FORMAT& ff);
  // The multi-byte face (the single-byte one outside multi-byte mode) with
  // the single-byte format's effect, size and lines.
  void GetMultiByteFormat(FONT_FORMAT& ff);
  void GetSingleByteFormat(FONT_FORMAT& ff) { ff = m_fmtSingleByte; }
  // Takes a format as the new default face and its attributes.
  void SetDefaultFormat(const FONT_FORMAT& ff);
  void SetFontFormat(const FONT_FORMAT& ff) { SetDefaultFormat(ff); }
  int GetPointSize() const { return m_fmtSingleByte.nPointSize; }
  void GetImportFont(FONT_FORMAT& ff) const { ff = m_fmtImport; }
  // Kind 3 the background colour, any other the text colour.
  COLORREF GetColorByKind(int nKind) const;
  // The import font's property sheet (menu command 3363).
  INT_PTR EditImportFont();
  // The system's fonts changed.
  void OnFontChange();

  // Runs the import font's sheet; tests replace it (no modal dialog).
  typedef INT_PTR (*PFN_RUN_FONT_SHEET)(CWxPropertySheet& sheet, CFontDlg& page);
  static PFN_RUN_FONT_SHEET SetFontSheetRunner(PFN_RUN_FONT_SHEET pfn);

  INT32 m_nAutoMode;
  INT32 m_nMinimumPoint;
  FONT_FORMAT m_fmtImport;
  BOOL m_bAutoSize;
  BOOL m_bAutoStyle;
  BOOL m_bAutoFont;
  CFontFormatArray m_StyleList;
  FONT_FORMAT m_fmtMultiByte;
  FONT_FORMAT m_fmtSingleByte;
  BOOL m_bIsSBFont;
  CFontStatus m_Status;
  BYTE m_nDefaultCharSet;
  COLORREF m_crTextColor;

 protected:
  // One section's nine keys into ff; bMultiByte picks the multi-byte
  // defaults.
  void ReadFontSection(LPCTSTR lpszSection, FONT_FORMAT& ff, BOOL bMultiByte);
  void WriteFontSection(LPCTSTR lpszSection, const FONT_FORMAT& ff, BOOL bEffectAsIndex);
  void RebuildStyleList();
};

// The one font panel: the registered one, else created, loaded and added to
// the panel list on first use.
CFontPanel* GetFontPanel();
// Makes the application's registered font panel the one returned.
CFontPanel* AdoptRegisteredFontPanel();
