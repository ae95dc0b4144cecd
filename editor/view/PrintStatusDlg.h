// The modeless status dialog of a print job (template 12850): document
// title, medium, port line, the repeat, copy and record counters and a
// progress bar. Creating it clears the framework's user-abort flag; its
// Cancel button sets it, which the job's abort procedure sees.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxprint.h"

class CPrintStatusDlg : public CDialog {
 public:
  enum {
    IDD = 12850,
    IDC_TITLE = 201,
    IDC_MEDIA = 202,
    IDC_PORT = 203,
    IDC_REPEAT = 12851,
    IDC_COPY = 12852,
    IDC_RECORD = 12853,
    IDC_PROGRESS = 12854
  };
  explicit CPrintStatusDlg(CWnd* pParent);
  virtual ~CPrintStatusDlg();
  // Creates the window (FALSE when the template cannot be loaded).
  BOOL Create();
  void SetItemText(UINT nID, LPCTSTR lpszText);
  CString GetItemText(UINT nID) const;
  // The progress bar (range 0-100).
  void SetProgress(int nPos);
  void AdvanceProgress(int nDelta);
  int GetProgress() const;

  virtual void OnCancel();
  virtual void PostNcDestroy() {}

 protected:
  virtual BOOL OnInitDialog();
  CWnd* m_pParent;
};

// The dialog of the running print job, null when none runs.
CPrintStatusDlg* GetPrintStatusDialog();
void SetPrintStatusDialog(CPrintStatusDlg* pDlg);
