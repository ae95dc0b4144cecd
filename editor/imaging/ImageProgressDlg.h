// Progress windows of picture work: the load progress window the image
// loader shows while a JPEG file loads, and the progress dialog of print and
// export jobs whose Cancel sets a process-wide flag.
#pragma once

#include "platform/framework/include/framework.h"

// Load progress window (template 5105, modeless, no parent): two texts and a
// bar of 0-100.
class CLoadProgressDlg : public CDialog {
 public:
  CLoadProgressDlg();

  BOOL Create(CWnd* pParentWnd = NULL);
  // Text 5502 above the file name 5503.
  void SetTexts(LPCSTR lpszText, LPCSTR lpszFile);
  // Moves bar 5501 and repaints the window.
  void SetProgress(int nPercent);

  BOOL OnInitDialog() override;
  // Neither key nor close button ends the window: its loader does.
  void OnOK() override {}
  void OnCancel() override {}
};

// The process-wide cancel flag of CImageProgressDlg, created on first use.
// The view's abort procedure reads it while it prints or exports.
class CImageCancelFlag {
 public:
  static CImageCancelFlag& Get();
  BOOL IsSet() const { return m_nFlag != 0; }
  void Set() { m_nFlag = 1; }
  void Clear() { m_nFlag = 0; }

 private:
  CImageCancelFlag() : m_nFlag(0) {}
  volatile LONG m_nFlag;
};

// Progress dialog of print and export jobs (template 372: text 3490, bar
// 3491, Cancel). Created with its window; constructing one clears the cancel
// flag, Cancel sets it and closes the window.
class CImageProgressDlg : public CDialog {
 public:
  explicit CImageProgressDlg(CWnd* pParentWnd = NULL);
  ~CImageProgressDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
};
