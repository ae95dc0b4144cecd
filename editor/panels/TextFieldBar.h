// The text field bar (control-bar id 59505, dialog template 305): a small
// floating bar that edits the current text object of the active label
// without its property sheet: the text in an edit box, the auto-format id
// in a choice list, and two buttons that step to the next or previous text
// of the page and select it in the view. The main window sends it 0x47C
// whenever the selection or the document may have changed.
#pragma once

#include "editor/panels/DockBarBase.h"
#include "editor/ui/AutoFontEdit.h"

class CWxDoc;
class CWxObj;
class CWxView;

class CTextFieldBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CTextFieldBar)
 public:
  CTextFieldBar();
  virtual ~CTextFieldBar();

  static UINT GetTemplateId();
  // Right after creation: caption string 1443, the two controls bound, the
  // id list filled and the edit box's font.
  BOOL Init();

  // The current label's text object: the one its view edits, else the
  // first text (walk order) of the selected table cells or of the
  // selection. Stores the document looked up.
  CWxObj* GetCurrentTextObject();
  void UpdateFromObject(CWxObj* pObj);
  // The edit box's text into the object (one undo step 1205 per change).
  void ApplyText();
  void OnAutoFormatIdChange();
  // Steps to the next (2032) or previous (2034) text of the page.
  void Step(BOOL bNext);
  // The active label view of the stored document, or null.
  CWxView* GetActiveView() const;

  CAutoFontEdit m_edit;
  CComboBox m_combo;
  CWxDoc* m_pDocument;  // not owned; the document of the last lookup

  // Buttons 2032 and 2034 are on while a text follows or precedes.
  afx_msg void OnUpdateStep(CCmdUI* pCmdUI);

 protected:
  virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
