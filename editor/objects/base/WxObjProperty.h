// The object property sheet: the modal sheet in which the user edits one
// layout object, with its common pages (colours, position, data link). The
// object fills each page and takes its values back after OK through its
// exchange operations. This holds the sheet's page values and its run;
// the pages' controls come with the main window's property pages.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "editor/objects/shapes/DrawDlg.h"
#include "platform/wxres42/resource.h"  // the pages' templates 340-343

class CWxObj;

// Colour page: pen, brush and background colours.
class CColorDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CColorDlg)
 public:
  CColorDlg();
  COLORREF m_crBrush;
  COLORREF m_crBack;
  COLORREF m_crPen;
  // -1 keep the template's text and enable; 0 disable the group; a positive
  // string id: that text, enabled.
  int m_nBrushLabel;
  int m_nPenLabel;
  int m_nBackLabel;
  int m_bChanged;
};

// Position page: rectangle, rotation, anchor.
class CPosDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CPosDlg)
 public:
  CPosDlg();
  int m_nRotation;  // 0-3 for 0, 90, 180, 270 degrees; -1 at construction
  int m_bCanRotate;
  int m_bCanSize;
  RECT m_rect;
  BYTE m_nAnchor;     // 0-9
  DWORD m_dwChanged;  // bit 0 rectangle, bit 1 rotation, bit 2 anchor
};

// Data-link page: lock, position lock, fill-in field, name, link word.
class CWxObjExDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CWxObjExDlg)
 public:
  CWxObjExDlg();
  int m_bLock;
  int m_bPosLock;
  int m_bLinkOn;  // the object is a fill-in field (flag bit 1 clear)
  CString m_strName;
  CWxObj* m_pObject;
  int m_nKind;  // auto-format id (the object's kind word)
  DWORD m_dwLink;
  int m_bChanged;
};

class CWxObjProperty : public CWxPropertySheet {
 public:
  explicit CWxObjProperty(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  explicit CWxObjProperty(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  virtual ~CWxObjProperty();

  // Fills the pages the mask asks for (1 line and fill, 2 colours, 4
  // position, 8 data link), runs the sheet and writes back after OK.
  // Answers the dialog result (1 for OK).
  INT_PTR EditObject(CWxObj* pObj, DWORD dwMask);
  // Writes the open pages selected by the mask back to an object.
  void ApplyToObject(CWxObj* pObj, DWORD dwMask);
  // Whether the active document's current sheet is in ink/paper mode (the
  // sheet then has no colour page).
  BOOL SkipsColorPage();

  CDrawDlg m_drawPage;
  CColorDlg m_colorPage;
  CPosDlg m_posPage;
  CWxObjExDlg m_exPage;
  int m_bRememberPage;
  DWORD m_dwChangedGroups;
  int m_nSkipColorPage;
};
