// The cut-line dialog: the user's cut positions of a page in a list, an
// optional repeat interval, and a position field with add, delete and clear.
// On OK the cut-line set takes the interval and the listed positions; the
// caller recalculates it, marks the document modified and updates views.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "editor/ui/LengthUnit.h"
#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"

class CCutline;
class CWxDoc;

class CCutlineDlg : public CDialogHelp {
 public:
  explicit CCutlineDlg(CWnd* pParent = NULL);
  CCutlineDlg(CCutline* pCutline, CWxDoc* pDoc, CWnd* pParent = NULL);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Takes the position field (a changed text is parsed and clamped to the
  // span) and adds it to the list; FALSE with message 1314 when refused.
  BOOL AddPosition();
  void DeleteSelected();
  void ClearList();
  // Updates the buttons and the position field after a selection change.
  void UpdateSelection();
  // A changed interval or position text is parsed and applied.
  void ApplyIntervalText();
  void ApplyPositionText();

  CCutline* m_pCutline;
  CWxDoc* m_pDoc;
  CLengthUnit m_unit;
  BOOL m_bRepeat;
  int m_nInterval;
  int m_nLo;
  int m_nHi;
  int m_nSuggested;
  int m_nPosition;

 protected:
  afx_msg void OnRepeat();
  afx_msg void OnListSelChange();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnClear();
  afx_msg void OnIntervalKillFocus();
  afx_msg void OnPositionKillFocus();
  afx_msg void OnIntervalSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnPositionSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowInterval();
  void ShowPosition();
  void EnableIntervalControls();
  int MinDistance() const;
  HWND Item(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
  CString m_strIntervalShown;  // texts as last shown, to notice edits
  CString m_strPositionShown;
};
