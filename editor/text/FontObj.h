// The base of every text-bearing layout object (text, date and time,
// arranged text, art text): the object's effective character format and its
// single-byte and multi-byte faces, their exchange with the default-font
// panel, a requested font change and the font page, face re-validation and
// code-page substitution, the database field binding for merging, the
// stored form and the escaping of texts for the template profile.
#pragma once

#include "editor/objects/base/WxObj.h"
#include "editor/text/FontFormat.h"

class CFontDlg;
class CFontPanel;
class CFontStatus;

// The font block of an object record of the older flat label format.
const UINT LEGACY_FONT_BLOCK_SIZE = 154;

class CFontObj : public CWxObj {
  DECLARE_SERIAL(CFontObj)
 public:
  CFontObj();
  explicit CFontObj(const RECT& rect);
  virtual ~CFontObj();

  // Takes the default-font panel's fonts.
  void InitFromPanel();
  // Position, binding, attributes and the field flag of another object.
  void AssignFrom(const CFontObj& other);

  // ---- Overridden operations of CWxObj ----
  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  // With bit 0x100: from a CFontPanel (the given one or the object's) or,
  // by the change bits in the low byte of lValue, from a CFontStatus handed
  // as the panel argument (FontStatusArg).
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  // Kind 3: the bound field's text with its "\n" markers outside square
  // brackets as line ends.
  CString GetCaption(int nMode) override;
  BOOL SetField(CDBFieldItem* pItem, int nMode) override;
  // The bound field's display text (bPlaceholder) or its value in the
  // current record.
  void MergeField(CDBMerge* pMerge, BOOL bPlaceholder) override;

  // ---- Own operations ----
  // bToObject FALSE fills the page and answers its face choice (TRUE: the
  // single-byte face); TRUE takes the page's formats back.
  virtual int ExchangeFontDlg(CFontDlg* pPage, BOOL bToObject);
  virtual POINT GetTopLeft();
  virtual void GetFontFormat(FONT_FORMAT& ff);
  // Face substitution for the system's ANSI code page; TRUE when changed.
  virtual BOOL SelectFallbackFont();
  virtual BOOL IsFontBearing() { return TRUE; }
  // Re-resolves the effective format; TRUE when any byte changed.
  virtual BOOL ValidateFont();

  // Takes a format (effects below 7 as indexes); answers the colour.
  COLORREF SetFontFormat(const FONT_FORMAT& ff);
  // The multi-byte face in the effective style, size, effect and lines.
  void GetMultiByteFormat(FONT_FORMAT& ff);
  // Reads the older format's 154-byte font block; FALSE when cb is short.
  BOOL ImportLegacyFont(const BYTE* pBlock, UINT cb);
  // Prepares a text for a template-profile value.
  static void EscapeFieldText(CString& strText);

  FONT_FORMAT m_fmtFont;
  FONT_FORMAT m_fmtSingleByte;
  FONT_FORMAT m_fmtMultiByte;
  BOOL m_bFieldChanged;

 protected:
  BOOL ApplyFontStatus(const CFontStatus& status, int nBits);
};
