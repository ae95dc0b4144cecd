/*
 * Hides the lower row of a splitter by resizing the rows, and ignores bar dragging until it is
 * shown again.
 */
#include "library/ui/PreviewSplitterWnd.h"

IMPLEMENT_DYNAMIC(CPreviewSplitterWnd, CSplitterWnd)

void CPreviewSplitterWnd::HideLowerPane() {
  SetRowInfo(0, 65535, 0);
  SetRowInfo(1, 0, 0);
  RecalcLayout();
  m_bHidden = TRUE;
}

// nHeight is the ideal height of the upper row; the lower one takes the rest.
void CPreviewSplitterWnd::ShowLowerPane(int nHeight) {
  SetRowInfo(0, nHeight, 0);
  RecalcLayout();
  m_bHidden = FALSE;
}

void CPreviewSplitterWnd::StartTracking(int ht) {
  // The bar of a hidden preview stays where it is.
  if (m_bHidden) return;
  CSplitterWnd::StartTracking(ht);
}

BOOL CPreviewSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CSplitterWnd::OnNotify(wParam, lParam, pResult);
}
