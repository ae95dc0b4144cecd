#include "editor/clipboard/tests/LayoutStreamSupport.h"

#include <string.h>

namespace {

// Fixed attributes of the plain objects.
const DWORD kPenStyle = PS_SOLID, kPenColor = 0x00112233, kBrushStyle = BS_HOLLOW, kBrushColor = 0x00445566;
const LONG kPenWidth = 5;
const DWORD kBack = 0x00FFFFFF;
const WORD kRop = 13;
const int kCornerW = 10, kCornerH = 20;

void SetPlain(CWxObj* p, int l, int t, int r, int b, const char* pszName) {
  RECT rc = {l, t, r, b};
  p->m_rect = rc;
  p->m_nKind = 0;
  p->m_logpen.lopnStyle = kPenStyle;
  p->m_logpen.lopnWidth.x = kPenWidth;
  p->m_logpen.lopnWidth.y = kPenWidth;
  p->m_logpen.lopnColor = kPenColor;
  p->m_logbrush.lbStyle = kBrushStyle;
  p->m_logbrush.lbColor = kBrushColor;
  p->m_logbrush.lbHatch = 0;
  p->m_crBack = kBack;
  p->m_nRop = kRop;
  p->m_nAngle = 0;
  p->m_pField = NULL;
  p->m_dwFlags = 0;
  p->m_nAnchor = 1;
  p->m_dwLink = 0;
  p->m_strName = pszName;
}

struct Bytes {
  std::string s;
  Bytes& W8(unsigned v) {
    s += (char)(v & 0xFF);
    return *this;
  }
  Bytes& W16(unsigned v) { return W8(v).W8(v >> 8); }
  Bytes& W32(unsigned long v) { return W16(v & 0xFFFF).W16((v >> 16) & 0xFFFF); }
  // A short string: its length in one byte, then the characters.
  Bytes& Str(const char* psz) {
    W8((unsigned)strlen(psz));
    s += psz;
    return *this;
  }
  // A class met for the first time: the new-class tag, schema, name.
  Bytes& NewClass(const char* pszName, unsigned nSchema) {
    W16(0xFFFF).W16(nSchema).W16((unsigned)strlen(pszName));
    s += pszName;
    return *this;
  }
  // The record every layout object writes first.
  Bytes& Common(int l, int t, int r, int b, const char* pszName) {
    W32(l).W32(t).W32(r).W32(b);
    W16(0);                                                       // kind
    W32(kPenStyle).W32(kPenWidth).W32(kPenWidth).W32(kPenColor);  // pen
    W32(kBrushStyle).W32(kBrushColor).W32(0);                     // brush
    W32(kBack | 0x80000000UL);                                    // background, extension follows
    W16(kRop).W16(0);                                             // raster operation, angle
    W32(0);                                                       // no field
    W16(6).W8(0).W8(1).W32(0);                                    // extension: flags, anchor, link
    Str(pszName).Str("");                                         // name, reserved
    return *this;
  }
  Bytes& RectFields() { return W16(0).W16(0).W32(kCornerW).W32(kCornerH); }
};

}  // namespace

CRectObj* MakePlainRect(int l, int t, int r, int b, const char* pszName) {
  RECT rc = {l, t, r, b};
  CRectObj* p = new CRectObj(rc);
  SetPlain(p, l, t, r, b, pszName);
  p->m_nShape = 0;
  p->m_nCornerWidth = kCornerW;
  p->m_nCornerHeight = kCornerH;
  return p;
}

CGrpObj* MakePlainGroup() {
  RECT rc = {100, 200, 600, 500};
  CGrpObj* pGroup = new CGrpObj(rc);
  pGroup->AddChild(MakePlainRect(100, 200, 400, 500, "R1"));
  pGroup->AddChild(MakePlainRect(500, 200, 600, 300, "R2"));
  SetPlain(pGroup, 100, 200, 600, 500, "G1");
  return pGroup;
}

std::string LayoutStreamOfRect(int l, int t, int r, int b, const char* pszName) {
  Bytes out;
  out.W16(64).Str("").W16(1);
  out.NewClass("CRectObj", 0).Common(l, t, r, b, pszName).RectFields();
  return out.s;
}

std::string LayoutStreamOfGroup() {
  // Class and object indexes count together from 1: CGrpObj 1, the group 2,
  // CRectObj 3, R1 4; R2 refers to its known class as 0x8000 + 3.
  Bytes out;
  out.W16(64).Str("").W16(1);
  out.NewClass("CGrpObj", 0).Common(100, 200, 600, 500, "G1");
  out.W16(1).Str("");  // group version, no figure file
  out.W16(2);
  out.NewClass("CRectObj", 0).Common(100, 200, 400, 500, "R1").RectFields();
  out.W16(0x8003).Common(500, 200, 600, 300, "R2").RectFields();
  return out.s;
}

std::string BareListOfRect(int l, int t, int r, int b, const char* pszName) {
  Bytes out;
  out.W16(1).NewClass("CRectObj", 0).Common(l, t, r, b, pszName).RectFields();
  return out.s;
}

COleDataSource* OfferBytes(COleDataSource* pSource, CLIPFORMAT cf, const std::string& bytes) {
  if (pSource == NULL) pSource = new COleDataSource;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  char* p = (char*)::GlobalLock(h);
  memcpy(p, bytes.data(), bytes.size());
  p[bytes.size()] = 0;
  ::GlobalUnlock(h);
  pSource->CacheGlobalData(cf, h);
  return pSource;
}
