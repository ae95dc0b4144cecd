// The document's statistics for the print dialogs, and the names a label is
// offered under for exports.
#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/ui/PathUtil.h"

// The counts cover the whole object list; the areas take a second pass and stay 0 unless
// bWithAreas is set.
void CWxDoc::GetStatistics(DOC_STATISTICS* pStats, BOOL bWithAreas) {
  if (pStats == NULL) return;
  memset(pStats, 0, sizeof(*pStats));
  CWxObjList* pList = GetObjectList();
  if (pList != NULL) {
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pList->GetNextObj(pos);
      if (pObj->QueryInfo(15, 0, NULL)) ++pStats->nBoundCount;
      if (pObj->QueryInfo(12, 0, NULL)) ++pStats->nNumberingCount;
    }
  }
  if (!bWithAreas) return;
  RECT rcPrintable;
  GetLayoutRect(NULL, &rcPrintable, TRUE);
  // Each side is widened before multiplying: 70000 x 70000 is 4.9 billion, too large for a 32-bit
  // product.
  pStats->nLabelArea = (INT64)(rcPrintable.right - rcPrintable.left) * (INT64)(rcPrintable.bottom - rcPrintable.top);
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    RECT rc = pObj->GetNormalizedRect(), rcClip;
    // An object outside the printable rectangle, or one without width or height, adds to no area
    // and not to nSolidCount.
    if (!::IntersectRect(&rcClip, &rc, &rcPrintable)) continue;
    INT64 nArea = (INT64)(rcClip.right - rcClip.left) * (INT64)(rcClip.bottom - rcClip.top);
    int nCover = pObj->QueryInfo(18, 1, NULL);
    // Any nonzero answer counts as covered, and 2 also as solid. Overlapping objects are each
    // added in full, so the sums can exceed nLabelArea.
    if (nCover != 0) {
      pStats->nCoveredArea += nArea;
      if (nCover == 2) ++pStats->nSolidCount;
    } else {
      pStats->nOpenArea += nArea;
    }
  }
}

// A document without a path is named after its label text, made valid as a file name; if that is
// empty, or a path exists, the document title serves.
CString CWxDoc::GetExportTitle() {
  CString strTitle;
  if (m_strPathName.IsEmpty()) strTitle = MakeValidFileName(GetLabelText(NULL), '\0');
  if (strTitle.IsEmpty() || !m_strPathName.IsEmpty()) strTitle = GetFileTitlePart(GetTitle());
  return strTitle;
}

void CWxDoc::EnsureSummaryTitle() {
  if (m_pSummaryInfo == NULL || !m_pSummaryInfo->GetTitle().IsEmpty()) return;
  m_pSummaryInfo->SetTitle(GetLabelText(NULL));
}
