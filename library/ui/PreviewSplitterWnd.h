// CPreviewSplitterWnd: the splitter between the contents list and the
// preview pane; it can hide the lower pane, and its bar cannot be dragged
// meanwhile.
#pragma once

#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

class CPreviewSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(CPreviewSplitterWnd)

 public:
  CPreviewSplitterWnd() {}

  void HideLowerPane();
  void ShowLowerPane(int nHeight);
  BOOL IsLowerPaneHidden() const { return m_bHidden; }

  void StartTracking(int ht) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  BOOL m_bHidden = FALSE;
};
