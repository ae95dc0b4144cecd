#include "editor/objects/image/BitmapObj.h"

IMPLEMENT_SERIAL(CBitmapObj, CWxObj, 0)

CBitmapObj::CBitmapObj() {}

CBitmapObj::CBitmapObj(const RECT& rect) : CWxObj(rect) {}

CBitmapObj::~CBitmapObj() {}

void CBitmapObj::Serialize(CArchive& ar) { CWxObj::Serialize(ar); }

CWxObj* CBitmapObj::Clone() {
  CBitmapObj* p = (CBitmapObj*)GetRuntimeClass()->CreateObject();
  if (p) p->CopyPicture(*this);
  return p;
}
