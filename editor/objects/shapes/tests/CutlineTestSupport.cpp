/*
 * Sets the current page's sheet and cut set field by field, so a test starts from known geometry
 * whatever defaults the document came with.
 */
#include "editor/objects/shapes/tests/CutlineTestSupport.h"

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/Cutline.h"

void MakeCutTape(CWxDoc* pDoc, const std::vector<int>& userCuts) {
  CLayoutSheet& s = pDoc->GetCurrentPage()->m_sheet;
  s.m_wKind = 0;
  s.m_nWidth = 680;
  s.m_nLength = 2834;
  s.m_bPortrait = 0;
  s.m_bAutoLength = 0;
  ::SetRectEmpty(&s.m_rcMargins);
  ::SetRectEmpty(&s.m_rcInset1);
  s.m_dwMediaAttributes = 0;
  s.m_nMinLength = 0;
  CCutline& cuts = pDoc->GetCurrentPage()->m_cutlines;
  cuts.SetDocument(pDoc);
  cuts.m_nInterval = 0;
  cuts.m_user.RemoveAll();
  for (int n : userCuts) cuts.m_user.Add(n);
  // An empty list skips this, so the effective cuts are then not rebuilt here.
  if (!userCuts.empty()) cuts.Recalculate();
}
