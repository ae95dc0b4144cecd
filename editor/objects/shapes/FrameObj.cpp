// The frame object: rectangle, outline drawing and archive.
#include "editor/objects/shapes/FrameObj.h"

#include "editor/objects/base/ObjDrawContext.h"

IMPLEMENT_SERIAL(CFrameObj, CWxObj, 0)

CFrameObj::CFrameObj() {}

CFrameObj::CFrameObj(const RECT& rect) : CWxObj(rect) {}

CFrameObj::~CFrameObj() {}

void CFrameObj::Serialize(CArchive& ar) { CWxObj::Serialize(ar); }

CWxObj* CFrameObj::Clone() {
  CFrameObj* pNew = new CFrameObj;
  pNew->CopyFrom(*this);
  return pNew;
}

void CFrameObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, TRUE);
  RECT rc = GetNormalizedRect();
  HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(pDC->m_hDC, rc.left, rc.top, rc.right, rc.bottom);
  ::SelectObject(pDC->m_hDC, hOldBrush);
  ctx.Restore(pDC);
  CWxObj::Draw(pDC, nFlags);
}
