#include "editor/objects/image/ClipShape.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "platform/common/ProcAddress.h"

namespace {

struct CONTENTS_DATA_BINDING {
  BOOL bTried;
  HMODULE hModule;
  PFN_KLT_HASFEATURE pfnHasFeature;
  PFN_KLT_GETSHAPE pfnGetShape;
  PFN_KLT_FREESHAPE pfnFreeShape;
  PFN_KLT_SHAPEFLAGS pfnShapeFlags;
};
CONTENTS_DATA_BINDING g_klt = {FALSE, NULL, NULL, NULL, NULL, NULL};
PFN_CONTENTS_DATA_FAILURE g_pfnKltFailure = NULL;

// The library beside the program.
CString ContentsDataPath() {
  char sz[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return CString(KLTDATA_FILE_NAME);
  char* p = strrchr(sz, '\\');
  if (p != NULL) p[1] = '\0';
  return CString(sz) + KLTDATA_FILE_NAME;
}

const double kClipEnd = 5.0 / 11.0;

}  // namespace

PFN_CONTENTS_DATA_FAILURE SetContentsDataFailureHook(PFN_CONTENTS_DATA_FAILURE pfn) {
  PFN_CONTENTS_DATA_FAILURE pfnOld = g_pfnKltFailure;
  g_pfnKltFailure = pfn;
  return pfnOld;
}

BOOL BindContentsData() {
  if (!g_klt.bTried) {
    g_klt.bTried = TRUE;
    CString strPath = ContentsDataPath();
    g_klt.hModule = ::LoadLibraryA(strPath);
    if (g_klt.hModule != NULL) {
      g_klt.pfnHasFeature = GetProcAs<PFN_KLT_HASFEATURE>(g_klt.hModule, (WORD)KLT_ORD_HASFEATURE);
      g_klt.pfnGetShape = GetProcAs<PFN_KLT_GETSHAPE>(g_klt.hModule, (WORD)KLT_ORD_GETSHAPE);
      g_klt.pfnFreeShape = GetProcAs<PFN_KLT_FREESHAPE>(g_klt.hModule, (WORD)KLT_ORD_FREESHAPE);
      g_klt.pfnShapeFlags = GetProcAs<PFN_KLT_SHAPEFLAGS>(g_klt.hModule, (WORD)KLT_ORD_SHAPEFLAGS);
    }
    if (g_klt.pfnHasFeature == NULL || g_klt.pfnGetShape == NULL || g_klt.pfnFreeShape == NULL ||
        g_klt.pfnShapeFlags == NULL) {
      if (g_klt.hModule != NULL) ::FreeLibrary(g_klt.hModule);
      memset(&g_klt, 0, sizeof(g_klt));
      g_klt.bTried = TRUE;
      if (g_pfnKltFailure != NULL) g_pfnKltFailure(strPath);
    }
  }
  return g_klt.hModule != NULL;
}

int ContentsDataHasFeature(int nFeature) { return BindContentsData() ? g_klt.pfnHasFeature(nFeature) : 0; }

// ---------------------------------------------------------------------------
// CClipPolygon

CClipPolygon::CClipPolygon(const KLT_POLYGON_DESC& desc)
    : m_nPolygons(0), m_pCounts(NULL), m_pPoints(NULL), m_dwColor(desc.dwColor) {
  if (desc.nPolygons <= 0 || desc.pCounts == NULL || desc.pPoints == NULL) return;
  int nTotal = 0;
  for (int i = 0; i < desc.nPolygons; ++i) nTotal += desc.pCounts[i] > 0 ? desc.pCounts[i] : 0;
  m_pCounts = new INT32[desc.nPolygons];
  m_pPoints = new POINT[nTotal > 0 ? nTotal : 1];
  memcpy(m_pCounts, desc.pCounts, sizeof(INT32) * desc.nPolygons);
  memcpy(m_pPoints, desc.pPoints, sizeof(POINT) * nTotal);
  m_nPolygons = desc.nPolygons;
}

CClipPolygon::~CClipPolygon() {
  delete[] m_pCounts;
  delete[] m_pPoints;
}

int CClipPolygon::GetPointCount() const {
  int n = 0;
  for (int i = 0; i < m_nPolygons; ++i) n += m_pCounts[i] > 0 ? m_pCounts[i] : 0;
  return n;
}

void CClipPolygon::Draw(CDC* pDC) const {
  if (m_nPolygons <= 0) return;
  if (m_nPolygons == 1) {
    ::Polygon(pDC->m_hDC, m_pPoints, m_pCounts[0]);
    return;
  }
  std::vector<INT> counts(m_pCounts, m_pCounts + m_nPolygons);
  ::PolyPolygon(pDC->m_hDC, m_pPoints, counts.data(), m_nPolygons);
}

void CClipPolygon::Offset(int dx, int dy) {
  int n = GetPointCount();
  for (int i = 0; i < n; ++i) {
    m_pPoints[i].x += dx;
    m_pPoints[i].y += dy;
  }
}

// ---------------------------------------------------------------------------
// CClipShape

CClipShape::CClipShape(int nFeature) : m_bValid(1), m_nReserved(0), m_nFeature(nFeature) {
  ::SetRectEmpty(&m_rcTarget);
  m_dGrey[0] = 0.3;
  m_dGrey[1] = 0.59;
  m_dGrey[2] = 0.11;
}

CClipShape::~CClipShape() { FreeRecords(); }

void CClipShape::FreeRecords() {
  while (!m_records.IsEmpty()) delete (CClipPolygon*)m_records.RemoveHead();
}

int CClipShape::LoadShape(int nIndex, const RECT& rc, int nAngle) {
  if (::IsRectEmpty(&rc)) {
    m_bValid = 0;
    return 0;
  }
  m_bValid = 1;
  m_rcTarget = rc;
  FreeRecords();
  if (!BindContentsData()) return 0;
  KLT_SHAPE_DESC* pShape = g_klt.pfnGetShape(m_nFeature, nIndex, &rc, nAngle);
  if (pShape == NULL) return 0;
  for (int i = 0; i < pShape->nCount; ++i)
    if (pShape->ppRecords[i] != NULL) m_records.AddTail(new CClipPolygon(*pShape->ppRecords[i]));
  g_klt.pfnFreeShape(pShape);
  return 1;
}

CClipPolygon* CClipShape::GetPolygon(int nIndex) const {
  if (!m_bValid || nIndex < 0 || nIndex >= m_records.GetCount()) return NULL;
  POSITION pos = m_records.FindIndex(nIndex);
  return pos != NULL ? (CClipPolygon*)m_records.GetAt(pos) : NULL;
}

RECT CClipShape::GetBounds(const CClipPolygon* p) {
  RECT rc = {0, 0, 0, 0};
  int n = p != NULL ? p->GetPointCount() : 0;
  for (int i = 0; i < n; ++i) {
    const POINT& pt = p->m_pPoints[i];
    if (i == 0) {
      ::SetRect(&rc, pt.x, pt.y, pt.x, pt.y);
      continue;
    }
    if (pt.x < rc.left) rc.left = pt.x;
    if (pt.x > rc.right) rc.right = pt.x;
    if (pt.y < rc.top) rc.top = pt.y;
    if (pt.y > rc.bottom) rc.bottom = pt.y;
  }
  return rc;
}

int CClipShape::FitToRect() {
  RECT u = {0, 0, 0, 0};
  BOOL bFirst = TRUE;
  for (POSITION pos = m_records.GetHeadPosition(); pos != NULL;) {
    RECT b = GetBounds((CClipPolygon*)m_records.GetNext(pos));
    if (bFirst) {
      u = b;
      bFirst = FALSE;
    } else {
      ::UnionRect(&u, &u, &b);
    }
  }
  double w = u.right - u.left, h = u.bottom - u.top;
  if (w <= 0 || h <= 0) return 0;
  double sx = (m_rcTarget.right - m_rcTarget.left) / w, sy = (m_rcTarget.bottom - m_rcTarget.top) / h;
  for (POSITION pos = m_records.GetHeadPosition(); pos != NULL;) {
    CClipPolygon* p = (CClipPolygon*)m_records.GetNext(pos);
    int n = p->GetPointCount();
    for (int i = 0; i < n; ++i) {
      p->m_pPoints[i].x = (LONG)((p->m_pPoints[i].x - u.left) * sx) + m_rcTarget.left;
      p->m_pPoints[i].y = (LONG)((p->m_pPoints[i].y - u.top) * sy) + m_rcTarget.top;
    }
  }
  return 1;
}

RECT CClipShape::BeginDeviceDraw(CDC* pDC, const RECT& rc, int* pnSaved) {
  RECT r = rc;
  pDC->LPtoDP(&r);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  *pnSaved = pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
  ::SetViewportOrgEx(pDC->m_hDC, 0, 0, NULL);
  return r;
}

int CClipShape::DrawCentered(CDC* pDC, int nIndex, const RECT& rc, int nAngle) {
  int nSaved;
  RECT r = BeginDeviceDraw(pDC, rc, &nSaved);
  int nDone = LoadShape(nIndex, r, nAngle);
  for (POSITION pos = m_records.GetHeadPosition(); nDone && pos != NULL;) {
    CClipPolygon* p = (CClipPolygon*)m_records.GetNext(pos);
    RECT b = GetBounds(p);
    p->Offset((r.left + r.right) / 2 - (b.left + b.right) / 2, (r.top + r.bottom) / 2 - (b.top + b.bottom) / 2);
    p->Draw(pDC);
  }
  pDC->RestoreDC(nSaved);
  FreeRecords();
  return nDone;
}

int CClipShape::DrawColoured(CDC* pDC, int nIndex, const RECT& rc, int nMode, int nAngle, COLORREF crFirst,
                             COLORREF crSecond) {
  int nSaved;
  RECT r = BeginDeviceDraw(pDC, rc, &nSaved);
  int nDone = LoadShape(nIndex, r, nAngle);
  if (nDone) {
    RECT u = {0, 0, 0, 0};
    int i = 0;
    for (POSITION pos = m_records.GetHeadPosition(); pos != NULL; ++i) {
      RECT b = GetBounds((CClipPolygon*)m_records.GetNext(pos));
      if (i == 0)
        u = b;
      else
        ::UnionRect(&u, &u, &b);
    }
    int dx = (r.left + r.right) / 2 - (u.left + u.right) / 2, dy = (r.top + r.bottom) / 2 - (u.top + u.bottom) / 2;
    pDC->SetPolyFillMode(WINDING);
    COLORREF crText = pDC->GetTextColor(), crBack = pDC->GetBkColor();
    int nFlags = g_klt.pfnShapeFlags != NULL ? g_klt.pfnShapeFlags(m_nFeature, nIndex) : 0;
    i = 0;
    for (POSITION pos = m_records.GetHeadPosition(); pos != NULL; ++i) {
      CClipPolygon* p = (CClipPolygon*)m_records.GetNext(pos);
      p->Offset(dx, dy);
      DWORD c = p->m_dwColor;
      COLORREF crFill, crPen;
      int nPenWidth = 0;
      if (nMode == 1) {
        int nSum = (int)(c & 0xFF) + (int)((c >> 8) & 0xFF) + (int)((c >> 16) & 0xFF);
        if (nSum >= 384) {
          crFill = crPen = crBack;
          if (i > 0 && (nFlags & 7) != 0) {
            crPen = crText;
            nPenWidth = 1;
          }
        } else {
          crFill = crPen = crText;
        }
      } else {
        crFill = crPen = c != 0 ? crSecond : crFirst;
      }
      CBrush brush(crFill);
      CPen pen(PS_SOLID, nPenWidth, crPen);
      CBrush* pOldBrush = pDC->SelectObject(&brush);
      CPen* pOldPen = pDC->SelectObject(&pen);
      p->Draw(pDC);
      pDC->SelectObject(pOldPen);
      pDC->SelectObject(pOldBrush);
    }
  }
  pDC->RestoreDC(nSaved);
  FreeRecords();
  return nDone;
}

int CClipShape::DrawPair(CDC* pDC, int nFirst, int nSecond, const RECT& rc, int nAngle) {
  int nSaved;
  RECT r = BeginDeviceDraw(pDC, rc, &nSaved);
  int w = r.right - r.left, h = r.bottom - r.top;
  int nSide = w > h ? w : h;
  double ox = 0, oy = 0;
  switch (((nAngle % 360) + 360) % 360) {
    case 0:
      ox = r.left, oy = r.top;
      break;
    case 90:
      ox = r.left + 0.12 * w, oy = r.bottom;
      break;
    case 270:
      ox = r.left - 0.12 * w, oy = r.bottom;
      break;
    case 180:
      ox = r.left, oy = 2.0 * r.bottom - r.top;
      break;
  }
  int nDrawn = 0;
  for (int nIndex : {nFirst, nSecond}) {
    if (nIndex <= 0 || nSide <= 0) continue;
    RECT rcSquare = {0, 0, nSide, nSide};
    if (!LoadShape(nIndex, rcSquare, nAngle)) continue;
    CClipPolygon* p = GetPolygon(0);
    if (p == NULL) continue;
    int n = p->GetPointCount();
    for (int i = 0; i < n; ++i) {
      p->m_pPoints[i].x = (LONG)(ox + (double)p->m_pPoints[i].x * w / nSide);
      p->m_pPoints[i].y = (LONG)(oy + (double)p->m_pPoints[i].y * h / nSide);
    }
    p->Draw(pDC);
    ++nDrawn;
    FreeRecords();
  }
  pDC->RestoreDC(nSaved);
  return nDrawn > 0;
}

int CClipShape::DrawShape(CDC* pDC, int nIndex, const RECT& rc, int nAngle, BOOL bKeepEnds) {
  // The device aspect: device units of 1440 x 1440 logical units.
  SIZE aspect = {1440, 1440};
  pDC->LPtoDP(&aspect);
  int nSaved;
  RECT dest = BeginDeviceDraw(pDC, rc, &nSaved);
  BOOL bTall = ((nAngle % 180) + 180) % 180 > 44;
  RECT sq = dest;
  if (bTall)
    sq.bottom = sq.top + (sq.right - sq.left);
  else
    sq.right = sq.left + (sq.bottom - sq.top);
  int nDone = LoadShape(nIndex, sq, nAngle);
  CClipPolygon* p = nDone ? GetPolygon(0) : NULL;
  if (p != NULL) {
    RECT b = GetBounds(p);
    double w = b.right - b.left, h = b.bottom - b.top;
    double dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    double ax = aspect.cx != 0 ? fabs((double)aspect.cy / aspect.cx) : 1.0;
    BOOL bKeepY = FALSE, bKeepX = FALSE;
    if (bKeepEnds && w > 0 && h > 0) {
      if (bTall && dw * h / w < dh)
        bKeepY = TRUE;
      else if (dh * w / h < dw)
        bKeepX = TRUE;
    }
    double endX = w * kClipEnd, endY = h * kClipEnd;
    int n = p->GetPointCount();
    for (int i = 0; i < n && w > 0 && h > 0; ++i) {
      double x = p->m_pPoints[i].x - b.left, y = p->m_pPoints[i].y - b.top;
      double nx, ny;
      if (bKeepX && x < endX)
        nx = dest.left + x * (dh / h) / ax;
      else if (bKeepX && x > w - endX)
        nx = dest.right - 1 - (w - x) * (dh / h) / ax;
      else
        nx = dest.left + x * dw / w;
      if (bKeepY && y < endY)
        ny = dest.top + y * (dw / w) * ax;
      else if (bKeepY && y > h - endY)
        ny = dest.bottom - 1 - (h - y) * (dw / w) * ax;
      else
        ny = dest.top + y * dh / h;
      p->m_pPoints[i].x = (LONG)nx;
      p->m_pPoints[i].y = (LONG)ny;
    }
    p->Draw(pDC);
  }
  pDC->RestoreDC(nSaved);
  FreeRecords();
  return p != NULL;
}

BOOL LoadContentsBitmap(CBitmap& bitmap, UINT nId) {
  HMODULE h = ::LoadLibraryExA(ContentsDataPath(), NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (h == NULL) return FALSE;
  HBITMAP hbm = (HBITMAP)::LoadImageA(h, MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0,
                                      nId < 560 ? LR_CREATEDIBSECTION : LR_MONOCHROME);
  ::FreeLibrary(h);
  if (hbm == NULL) return FALSE;
  bitmap.DeleteObject();
  return bitmap.Attach(hbm);
}
