// The font page of the property sheets (template 14100), shared by every
// font-bearing object and by the default-font settings: a single-byte and a
// multi-byte face, a style of the face, a size in points, an effect,
// underline and strike-out kinds and a colour, with a sample. The page is
// filled from a FONT_FORMAT and gives one back; its values are texts and
// indexes, so the getters work whether or not the page was shown. In
// import mode face, style and size may be left automatic (string 1306).
#pragma once

#include "editor/ui/ColorButton.h"
#include "editor/ui/DialogHelp.h"
#include "editor/text/FontFormat.h"
#include "editor/text/FontList.h"

class CColorDlg;
class CFontPanel;

// Which parts the import mode leaves automatic (GetMixedFlags).
enum { FONTDLG_MIXED_FACE = 0x01, FONTDLG_MIXED_STYLE = 0x02, FONTDLG_MIXED_SIZE = 0x04 };

class CFontDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CFontDlg)
 public:
  CFontDlg();
  virtual ~CFontDlg();

  // Takes the face name of a format as the single-byte or multi-byte face
  // and lists that face's style variants.
  void SetSingleByteFace(const FONT_FORMAT& ff);
  void SetMultiByteFace(const FONT_FORMAT& ff);
  // Fills style, size, effect, lines and colour from a format; its face
  // becomes the face of its kind and the face kind follows it.
  void SetFontFormat(const FONT_FORMAT& ff);
  // The page's choices as a format (see the fallbacks in the source).
  void GetFontFormat(FONT_FORMAT& ff);
  // The format of one face kind from its style list.
  void BuildFontFormat(FONT_FORMAT& ff, BOOL bSingleByteStyles);
  void GetSingleByteFontFormat(FONT_FORMAT& ff) { BuildFontFormat(ff, TRUE); }
  void GetMultiByteFontFormat(FONT_FORMAT& ff) { BuildFontFormat(ff, !g_bMultiByteMode); }
  // Import mode: the parts an owner leaves automatic (FONTDLG_MIXED_*)
  // show the automatic text.
  void SetMixedFlags(int nFlags);
  // Which of face (either face text), style and size are the automatic text.
  int GetMixedFlags() const;
  BOOL IsAutomaticText(const CString& s) const { return !m_strAuto.IsEmpty() && s == m_strAuto; }

  CColorDlg* m_pColorPage;  // the sheet's colour page: its background colours the sample
  CString m_strAuto;        // string 1306
  CString m_strStyle;       // style list 14201
  CString m_strSBFace;      // face list 14200
  CString m_strSize;        // size box 14208, in points
  CString m_strMBFace;      // face list 14202
  int m_nUnderline;         // 0 none, 1 single, 2 double (list 14205)
  int m_nStrikeOut;         // 0..2 (list 14206)
  int m_nEffect;            // effect id 14610..14617
  BOOL m_bSingleByteFace;   // face kind: 1 the single-byte face is in use
  BOOL m_bChanged;          // set by any command
  BOOL m_bImportMode;
  BOOL m_bSizeApplied;
  BOOL m_bUnderlineApplied;
  BOOL m_bStrikeOutApplied;
  int m_nMixedFlags;  // what the owner left automatic when the page opened
  CFontFormatArray m_SBStyles;
  CFontFormatArray m_MBStyles;
  COLORREF m_crColor;
  CColorButton m_btnColor;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnFaceChange();
  static void DrawLineItem(LPDRAWITEMSTRUCT lpDIS);

 protected:
  // The style variant named m_strStyle (the first when none is) of a list;
  // FALSE for an empty list.
  BOOL AssignStyle(FONT_FORMAT& ff, const CFontFormatArray& list) const;
  void FillStyleList(const CFontFormatArray& list);
  void SelectSizeText();
  int ReadEffectSelection();
  afx_msg void OnPaint();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};
