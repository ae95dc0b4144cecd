// The decorative frame object: a border drawn along the edges of its
// rectangle. This form keeps its rectangle and draws a plain outline; the
// frame styles come with the frame's own settings.
#pragma once

#include "editor/objects/base/WxObj.h"

class CFrameObj : public CWxObj {
  DECLARE_SERIAL(CFrameObj)
 public:
  CFrameObj();
  // A frame at the position rectangle with the default frame settings.
  explicit CFrameObj(const RECT& rect);
  virtual ~CFrameObj();

  virtual void Serialize(CArchive& ar);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);

 private:
  CFrameObj(const CFrameObj&) = delete;
  void operator=(const CFrameObj&) = delete;
};
