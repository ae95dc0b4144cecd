// The object property sheet: the modal sheet in which the user edits one
// layout object, with its common pages (line and fill, colours, position,
// data link). The object fills each page and takes its values back after
// OK through its exchange operations; the pages check and show the values.
#pragma once

#include "editor/objects/base/LinkFieldHelper.h"
#include "editor/objects/shapes/DrawDlg.h"
#include "editor/ui/ColorButton.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/LengthUnit.h"
#include "platform/wxres42/resource.h"  // the pages' templates 340-343

class CWxObj;

// Colour page: pen, brush and background colours.
class CColorDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CColorDlg)
 public:
  CColorDlg();
  CColorButton m_penButton;    // 2044
  CColorButton m_brushButton;  // 2042
  CColorButton m_backButton;   // 2040
  COLORREF m_crBrush;
  COLORREF m_crBack;
  COLORREF m_crPen;
  // -1 keep the template's text and enable; 0 disable the group; a positive
  // string id: that text, enabled.
  int m_nBrushLabel;
  int m_nPenLabel;
  int m_nBackLabel;
  int m_bChanged;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // After the system colour dialog: every button offers the custom colours
  // (its selection stays).
  void OfferCustomColors(const COLORREF* pColors, int nCount);

 protected:
  void ApplyGroupLabel(int nLabel, UINT nLabelId, UINT nButtonId);
  afx_msg void OnColorChange();
  afx_msg void OnOtherColors();
  DECLARE_MESSAGE_MAP()
};

// Position page: rectangle, rotation, anchor.
class CPosDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CPosDlg)
 public:
  CPosDlg();

  enum { kLimit = 850393 };  // the largest position or size, 1/720 inch

  CSpinButtonCtrl m_spinWidth;   // 2185
  CSpinButtonCtrl m_spinTop;     // 2183
  CSpinButtonCtrl m_spinLeft;    // 2179
  CSpinButtonCtrl m_spinHeight;  // 2177
  int m_nRotation;               // 0-3 for 0, 90, 180, 270 degrees; -1 at construction
  int m_bCanRotate;
  int m_bCanSize;
  RECT m_rect;
  BYTE m_nAnchor;  // 0-9
  RECT m_rcInitial;
  int m_nInitialRotation;
  BYTE m_nInitialAnchor;
  DWORD m_dwChanged;  // bit 0 rectangle, bit 1 rotation, bit 2 anchor
  CLengthUnit m_unit;

  // Anchor code of a horizontal (column) and vertical (row) index, 0-2
  // each; indexes outside compose 0.
  static BYTE ComposeAnchor(int nColumn, int nRow);
  // The column and row an anchor code shows (0, 0 outside 1-9).
  static void SplitAnchor(int nAnchor, int* pnColumn, int* pnRow);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Applies a value to the rectangle through the edit it belongs to (2178
  // left, 2182 top, 2184 width, 2176 height) and shows it there; with keep
  // proportions a new size keeps the rectangle's shape.
  void ApplyValue(UINT nEditId, int nValue, BOOL bRefreshSpins);
  // The edit's text, when it differs from the shown value, parsed, clamped
  // to the limit and applied.
  void ApplyEditText(UINT nEditId);
  // Shows the rectangle in the four edits (and spins).
  void ShowValues(BOOL bSpins);

 protected:
  int ValueOf(UINT nEditId) const;
  afx_msg void OnEditKillFocus(UINT nID);
  afx_msg void OnSpinDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// The field-joining dialog that composes a user entry of the data-link page
// from field names. It belongs to the database link; the page reaches it
// through this seam. It answers IDOK with the text in strText.
typedef INT_PTR (*PFN_LINK_ENTRY_COMPOSER)(CWnd* pParent, const CStringList& fieldNames, CString& strText, CWxDoc* pDoc,
                                           BOOL bNew);
PFN_LINK_ENTRY_COMPOSER SetLinkEntryComposer(PFN_LINK_ENTRY_COMPOSER pfn);

// Data-link page: lock, bit 2, fill-in field, name, auto-format id and the
// data link.
class CWxObjExDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CWxObjExDlg)
 public:
  CWxObjExDlg();
  int m_bLock;     // check 2224, option bit 0
  int m_bPosLock;  // check 2226, option bit 2
  int m_bLinkOn;   // check 2225: the object is a fill-in field (option bit 1 clear)
  CString m_strName;
  CComboBox m_entryCombo;  // 2231
  CComboBox m_groupCombo;  // 2230
  CWxObj* m_pObject;
  int m_nKind;  // auto-format id (item data of combo 2222)
  DWORD m_dwLink;
  int m_bChanged;
  CLinkFieldHelper m_linkFields;
  BOOL m_bFilling;  // the page fills its controls: their notices are no edits

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The fixed auto-format entries of combo 2222: string id and id.
  static const UINT s_autoFormatIds[27][2];
  // Enables the link controls for lock, link on and the object's answers.
  void UpdateLinkControls();
  // Refills the entry combo for the selected group and selects the entry
  // of the data-link word (entry 0 when none).
  void FillEntries();
  // The data-link word of the two combos' selections.
  void ComputeLink();
  void SelectGroup(int nItem);
  void SelectEntry(int nItem);
  void DeleteEntry();
  void ComposeEntry();
  // The entry whose item data is the value (the last such with bLast), -1
  // when none.
  static int FindItemByData(const CComboBox& combo, DWORD dwData, BOOL bLast = FALSE);

 protected:
  void FillAutoFormat();
  void Changed();
  afx_msg void OnNameChange();
  afx_msg void OnKindChange();
  afx_msg void OnGroupChange();
  afx_msg void OnEntryChange();
  afx_msg void OnCheck();
  afx_msg void OnCompose();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()
};

class CWxObjProperty;

// Runs an object's sheet of one page of its own (which edits copy, a
// working object of the same class) with the common pages of mask 6; after
// OK the object takes the copy's own values (0x80000000), and an object not
// yet on a label gets a size and the panel's other values.
template <class TObj, class TPage>
BOOL EditWithOwnPage(TObj* pObj, TPage& page, TObj& copy);

class CWxObjProperty : public CWxPropertySheet {
  DECLARE_DYNAMIC(CWxObjProperty)
 public:
  explicit CWxObjProperty(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  explicit CWxObjProperty(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  virtual ~CWxObjProperty();

  // Fills the pages the mask asks for (1 line and fill, 2 colours, 4
  // position, 8 data link; the position page brings the data-link page),
  // runs the sheet and writes back after OK. Answers the dialog result (1
  // for OK).
  INT_PTR EditObject(CWxObj* pObj, DWORD dwMask);
  // Writes the open pages selected by the mask back to an object.
  void ApplyToObject(CWxObj* pObj, DWORD dwMask);
  // Whether the active document's current sheet is in ink/paper mode (the
  // sheet then has no colour page).
  BOOL SkipsColorPage();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The run-time class name of the page used last (kept for the program's
  // run); an object not placed in a document clears it.
  static CString& LastPageClass();
  // The ink/paper answer of the last sheet that edited an object: the line
  // and fill page's texture list then shows the alternative texture
  // pictures.
  static BOOL s_bInkPaperTextures;

  CDrawDlg m_drawPage;
  CColorDlg m_colorPage;
  CPosDlg m_posPage;
  CWxObjExDlg m_exPage;
  int m_bRememberPage;
  DWORD m_dwChangedGroups;
  int m_nSkipColorPage;
  // The answer to query 33 (whether the object draws a shape) that pages
  // with a preview object of their own report for it.
  int m_nQuery33;
};

template <class TObj, class TPage>
BOOL EditWithOwnPage(TObj* pObj, TPage& page, TObj& copy) {
  CString strCaption;
  pObj->GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  copy.CopyAttributes(pObj, (DWORD)-1);
  sheet.AddPage(&page);
  if (sheet.EditObject(pObj, 6) != IDOK) return FALSE;
  pObj->Invalidate(NULL);
  pObj->CopyAttributes(&copy, 0x80000000);
  if (pObj->m_pDocument == NULL) {
    if (::IsRectEmpty(&pObj->m_rect)) ::InflateRect(&pObj->m_rect, 720, 720);
    pObj->GetAttributes((DWORD)-1);
  }
  pObj->Invalidate(NULL);
  return TRUE;
}
