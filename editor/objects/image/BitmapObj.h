// The picture object that a rich text run may hold inline. This is its least
// form: the common object part, copying and its stored class; importing and
// drawing pictures come with the picture objects.
#pragma once

#include "editor/objects/base/WxObj.h"

class CBitmapObj : public CWxObj {
  DECLARE_SERIAL(CBitmapObj)
 public:
  CBitmapObj();
  explicit CBitmapObj(const RECT& rect);
  virtual ~CBitmapObj();

  void Serialize(CArchive& ar) override;
  // A new picture object of this class that took this one's settings.
  CWxObj* Clone() override;
  // Every field of another picture object.
  void CopyPicture(const CBitmapObj& other) { CopyFrom(other); }
};
