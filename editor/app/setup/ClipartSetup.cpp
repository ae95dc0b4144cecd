/*
 * Draws the stock clip-art pictures into enhanced metafiles and writes an XML index for each
 * category. WriteClipartCollection walks the kCategories table; for a picture, WritePicture opens
 * a CMetafileRecorder, lays a CCanvas over its device context, calls the table's draw function and
 * closes the recorder to complete the file. The draw functions work in a square of 100 units, and
 * the canvas turns these into pixels. Pictures are drawn again on each run, while an index that
 * already exists is kept. The clip-art folder setting is looked at last, after the files have been
 * written.
 */
#include "editor/app/setup/ClipartSetup.h"

#include <math.h>

#include "editor/objects/image/ClipartCategory.h"
#include "editor/objects/image/ClipartXml.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// A picture is drawn in design units, kDesign across, on a square of
// kFrame01mm hundredths of a millimetre.
const int kDesign = 100;
// 3000 hundredths make a frame of 30 mm, so one design unit is 0.3 mm.
const int kFrame01mm = 3000;

// The drawing surface of one picture: design units scaled to the reference
// device's pixels, with one pen and one brush at a time selected (both
// owned here and restored before they go).
class CCanvas {
 public:
  CCanvas(HDC hdc, int nPixels) : m_hdc(hdc), m_nPixels(nPixels) {
    // Stock null objects go in first, so nothing is outlined or filled until Pen or Fill is
    // called. The objects they replace are kept for the destructor.
    m_hOldPen = (HPEN)::SelectObject(m_hdc, ::GetStockObject(NULL_PEN));
    m_hOldBrush = (HBRUSH)::SelectObject(m_hdc, ::GetStockObject(NULL_BRUSH));
  }
  // The old objects must go back here, because m_pen and m_brush delete their handles right after
  // this body and a selected object must not be deleted.
  ~CCanvas() {
    ::SelectObject(m_hdc, m_hOldPen);
    ::SelectObject(m_hdc, m_hOldBrush);
  }
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  // MulDiv rounds to the nearest pixel: with 120 pixels, 50 units become 60 and 3 units become 4
  // (3.6).
  int S(int v) const { return MulDiv(v, m_nPixels, kDesign); }
  POINT P(int x, int y) const { return POINT{S(x), S(y)}; }
  HDC Dc() const { return m_hdc; }

  // Outline colour and width in design units; width 0 draws no outline.
  void Pen(COLORREF cr, int nWidth) {
    // The pen in use is put down before it is deleted.
    ::SelectObject(m_hdc, ::GetStockObject(NULL_PEN));
    m_pen.DeleteObject();
    if (nWidth > 0) {
      LOGBRUSH lb = {BS_SOLID, cr, 0};
      // A geometric pen takes its width in drawing units and honours the round ends and joins. A
      // width that scales to 0 is raised to 1.
      m_pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, S(nWidth) > 0 ? S(nWidth) : 1, &lb);
      ::SelectObject(m_hdc, m_pen.GetSafeHandle());
    }
  }
  void Fill(COLORREF cr) {
    ::SelectObject(m_hdc, ::GetStockObject(NULL_BRUSH));
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(cr);
    ::SelectObject(m_hdc, m_brush.GetSafeHandle());
  }
  void NoFill() {
    ::SelectObject(m_hdc, ::GetStockObject(NULL_BRUSH));
    m_brush.DeleteObject();
  }

  void Ellipse(int l, int t, int r, int b) { ::Ellipse(m_hdc, S(l), S(t), S(r), S(b)); }
  void Rect(int l, int t, int r, int b) { ::Rectangle(m_hdc, S(l), S(t), S(r), S(b)); }
  void Line(int x1, int y1, int x2, int y2) {
    ::MoveToEx(m_hdc, S(x1), S(y1), NULL);
    ::LineTo(m_hdc, S(x2), S(y2));
  }
  // A polygon or an open line through n points given as x, y pairs.
  void Polygon(const int* xy, int n) {
    POINT pts[16];
    // Points past the 16th are dropped to stay within pts. The largest shape here, the star, has
    // 10.
    n = n < 16 ? n : 16;
    for (int i = 0; i < n; i++) pts[i] = P(xy[2 * i], xy[2 * i + 1]);
    ::Polygon(m_hdc, pts, n);
  }
  void Polyline(const int* xy, int n) {
    POINT pts[16];
    n = n < 16 ? n : 16;
    for (int i = 0; i < n; i++) pts[i] = P(xy[2 * i], xy[2 * i + 1]);
    ::Polyline(m_hdc, pts, n);
  }

 private:
  HDC m_hdc;
  int m_nPixels;
  HPEN m_hOldPen;
  HBRUSH m_hOldBrush;
  CPen m_pen;
  CBrush m_brush;
};

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A regular star or polygon around (50, 50): nPoints outer corners at radius
// nOuter, with inner corners at nInner between them when nInner > 0.
void StarPoints(int nPoints, int nOuter, int nInner, double dStart, int* xy, int* pn) {
  // The caller's array needs two ints per corner: the star's 5 outer and 5 inner corners take 20,
  // the stop sign's 8 take 16.
  int n = 0;
  const double pi = 3.14159265358979;
  for (int i = 0; i < nPoints; i++) {
    double a = dStart + 2 * pi * i / nPoints;
    // Adding 0.5 before floor rounds negative offsets to the nearest unit too, where a plain cast
    // would pull them towards the centre. For the star's first corner, floor(-46 + 0.5) is -46,
    // which puts it at (50, 4).
    xy[2 * n] = 50 + (int)floor(nOuter * cos(a) + 0.5);
    xy[2 * n + 1] = 50 + (int)floor(nOuter * sin(a) + 0.5);
    n++;
    if (nInner > 0) {
      // The inner corner lies half a step further round, midway between two outer ones.
      double b = a + pi / nPoints;
      xy[2 * n] = 50 + (int)floor(nInner * cos(b) + 0.5);
      xy[2 * n + 1] = 50 + (int)floor(nInner * sin(b) + 0.5);
      n++;
    }
  }
  *pn = n;
}

void DrawStar(CCanvas& c) {
  int xy[32], n = 0;
  StarPoints(5, 46, 19, -3.14159265358979 / 2, xy, &n);
  c.Pen(kBlack, 3);
  c.Fill(RGB(250, 200, 20));
  c.Polygon(xy, n);
}

void DrawHeart(CCanvas& c) {
  // No outline: the heart is two ellipses and a triangle that overlap, and outlines would show as
  // seams inside it.
  c.Pen(kBlack, 0);
  c.Fill(RGB(215, 30, 60));
  c.Ellipse(8, 14, 54, 58);
  c.Ellipse(46, 14, 92, 58);
  const int tip[] = {11, 46, 89, 46, 50, 92};
  c.Polygon(tip, 3);
}

void DrawArrow(CCanvas& c) {
  const int xy[] = {6, 38, 56, 38, 56, 16, 94, 50, 56, 84, 56, 62, 6, 62};
  c.Pen(kBlack, 2);
  c.Fill(RGB(30, 100, 210));
  c.Polygon(xy, 7);
}

void DrawRing(CCanvas& c) {
  // The pen is centred on the ellipse, so 7 of its 14 units lie outside: the ring reaches from 5
  // to 95 and stays within the frame.
  c.Pen(RGB(30, 150, 70), 14);
  c.NoFill();
  c.Ellipse(12, 12, 88, 88);
}

void DrawCaution(CCanvas& c) {
  const int xy[] = {50, 6, 95, 90, 5, 90};
  c.Pen(kBlack, 5);
  c.Fill(RGB(255, 220, 0));
  c.Polygon(xy, 3);
  // The outline is switched off so that the bar and dot of the exclamation mark keep their size.
  c.Pen(kBlack, 0);
  c.Fill(kBlack);
  c.Rect(45, 32, 56, 68);
  c.Ellipse(44, 73, 57, 86);
}

void DrawStop(CCanvas& c) {
  int xy[16], n = 0;
  // Starting at an eighth of pi puts the first corner at (93, 68), which gives the octagon flat
  // sides at the top, bottom, left and right.
  StarPoints(8, 47, 0, 3.14159265358979 / 8, xy, &n);
  c.Pen(kWhite, 3);
  c.Fill(RGB(200, 20, 30));
  c.Polygon(xy, n);
  c.Pen(kWhite, 0);
  c.Fill(kWhite);
  c.Rect(20, 42, 81, 59);
}

void DrawCheck(CCanvas& c) {
  const int xy[] = {12, 52, 38, 80, 88, 18};
  c.Pen(RGB(20, 160, 60), 14);
  c.NoFill();
  c.Polyline(xy, 3);
}

void DrawCross(CCanvas& c) {
  c.Pen(RGB(210, 30, 30), 14);
  c.Line(16, 16, 84, 84);
  c.Line(84, 16, 16, 84);
}

void DrawBalloon(CCanvas& c) {
  c.Pen(kBlack, 1);
  // The string comes first so that the knot, drawn last, covers its upper end.
  c.Line(50, 70, 46, 98);
  c.Pen(kBlack, 2);
  c.Fill(RGB(240, 120, 40));
  c.Ellipse(22, 4, 78, 70);
  const int knot[] = {50, 68, 44, 76, 56, 76};
  c.Polygon(knot, 3);
}

void DrawGift(CCanvas& c) {
  c.Pen(kBlack, 2);
  c.Fill(RGB(130, 60, 170));
  c.Rect(10, 34, 90, 94);
  // Without an outline the two ribbons, of one colour, merge where they cross.
  c.Pen(kBlack, 0);
  c.Fill(RGB(255, 210, 60));
  c.Rect(44, 34, 57, 94);
  c.Rect(10, 50, 90, 61);
  c.Pen(RGB(255, 210, 60), 6);
  c.NoFill();
  c.Ellipse(26, 12, 50, 34);
  c.Ellipse(50, 12, 74, 34);
}

void DrawSun(CCanvas& c) {
  const double pi = 3.14159265358979;
  c.Pen(RGB(245, 150, 0), 6);
  for (int i = 0; i < 8; i++) {
    double a = 2 * pi * i / 8;
    // The rays run from radius 32 to 46. Their round ends add 3 units, so a gap of about 3 stays
    // between them and the disc of radius 26.
    c.Line(50 + (int)(32 * cos(a)), 50 + (int)(32 * sin(a)), 50 + (int)(46 * cos(a)), 50 + (int)(46 * sin(a)));
  }
  c.Pen(kBlack, 0);
  c.Fill(RGB(255, 190, 0));
  c.Ellipse(24, 24, 76, 76);
}

void DrawFlower(CCanvas& c) {
  const double pi = 3.14159265358979;
  c.Pen(RGB(40, 130, 50), 5);
  c.Line(50, 60, 50, 98);
  c.Pen(kBlack, 1);
  c.Fill(RGB(240, 110, 180));
  for (int i = 0; i < 5; i++) {
    // Starting at -pi / 2 puts the first petal at the top, centred on (50, 18). The petals are
    // drawn over the stem, and the centre disc then covers their inner parts.
    double a = -pi / 2 + 2 * pi * i / 5;
    int x = 50 + (int)(24 * cos(a)), y = 42 + (int)(24 * sin(a));
    c.Ellipse(x - 16, y - 16, x + 16, y + 16);
  }
  c.Fill(RGB(255, 220, 40));
  c.Ellipse(38, 30, 62, 54);
}

struct CLIPART_PICTURE {
  const char* pszName;  // file name without extension, also its display name
  void (*pfnDraw)(CCanvas&);
};

struct CLIPART_CATEGORY {
  const char* pszTitle;  // title, index file name and picture folder name
  int nOrder;
  // A category must fill all four places, since the writing loop visits each and calls its
  // pfnDraw.
  CLIPART_PICTURE pictures[4];
};

const CLIPART_CATEGORY kCategories[] = {
    {"Shapes", 0, {{"Star", DrawStar}, {"Heart", DrawHeart}, {"Arrow", DrawArrow}, {"Ring", DrawRing}}},
    {"Signs", 1, {{"Caution", DrawCaution}, {"Stop", DrawStop}, {"Check", DrawCheck}, {"Cross", DrawCross}}},
    {"Celebrations", 2, {{"Balloon", DrawBalloon}, {"Gift", DrawGift}, {"Sun", DrawSun}, {"Flower", DrawFlower}}},
};

// Installed categories (type 3): the user may add pictures to them, and the
// gallery writes them back when they change.
const int kInstalledType = 3;

// Owns an enhanced metafile being recorded and closes it into its file.
class CMetafileRecorder {
 public:
  explicit CMetafileRecorder(LPCSTR pszPath) {
    RECT rcFrame = {0, 0, kFrame01mm, kFrame01mm};
    // The NULL device makes the screen the reference, the same device FramePixels measures. If the
    // two differed, the drawing would no longer fit the frame.
    m_hdc = ::CreateEnhMetaFileA(NULL, pszPath, &rcFrame, "Wexly clip art\0\0");
  }
  ~CMetafileRecorder() { Close(); }
  CMetafileRecorder(const CMetafileRecorder&) = delete;
  CMetafileRecorder& operator=(const CMetafileRecorder&) = delete;
  HDC Dc() const { return m_hdc; }
  BOOL Close() {
    // A second call, such as the destructor's after an explicit Close, finds no context and does
    // nothing.
    if (m_hdc == NULL) return FALSE;
    HENHMETAFILE hEmf = ::CloseEnhMetaFile(m_hdc);
    m_hdc = NULL;
    // Deleting the metafile handle below frees only the handle; the file on disk stays.
    if (hEmf == NULL) return FALSE;
    ::DeleteEnhMetaFile(hEmf);
    return TRUE;
  }

 private:
  HDC m_hdc;
};

// The frame's side in pixels of the reference device (the screen), where
// the metafile's records are in that device's units.
int FramePixels() {
  HDC hScreen = ::GetDC(NULL);
  int nPixels = 0;
  if (hScreen != NULL) {
    int nMm = ::GetDeviceCaps(hScreen, HORZSIZE), nPx = ::GetDeviceCaps(hScreen, HORZRES);
    // The factor 100 brings the screen width to hundredths of a millimetre: 1600 pixels over 400
    // mm give 3000 * 1600 / 40000 = 120. The horizontal resolution serves both axes.
    if (nMm > 0) nPixels = MulDiv(kFrame01mm, nPx, nMm * 100);
    ::ReleaseDC(NULL, hScreen);
  }
  // Used when there is no screen context or it reports no usable size.
  return nPixels > 0 ? nPixels : 113;
}

BOOL WritePicture(const CLIPART_PICTURE& picture, const CString& strPath) {
  ::DeleteFileA(strPath);
  CMetafileRecorder recorder(strPath);
  if (recorder.Dc() == NULL) return FALSE;
  {
    // The inner block ends the canvas before Close, because its destructor still selects objects
    // into the context that Close gives up.
    CCanvas canvas(recorder.Dc(), FramePixels());
    picture.pfnDraw(canvas);
  }
  return recorder.Close() && FileExists(strPath);
}

BOOL WriteIndex(const CLIPART_CATEGORY& category, const CString& strIndex, const CStringArray& pictures) {
  CClipartXml xml;
  if (!xml.CreateCategoryFile(strIndex, category.pszTitle, kInstalledType, category.nOrder, "", CLIPART_XML_UTF8))
    return FALSE;
  for (INT_PTR i = 0; i < pictures.GetSize(); i++)
    if (!xml.AddFilePath(pictures[i])) return FALSE;
  return xml.SaveCurrent();
}

}  // namespace

BOOL WriteClipartCollection(const CString& strFolder, CString& strProblem) {
  MakeFolderPath(strFolder);
  // The result of MakeFolderPath is not looked at; whether the folder now exists is what decides.
  if (!FolderExists(strFolder)) {
    strProblem = "making the folder " + strFolder;
    return FALSE;
  }
  for (const CLIPART_CATEGORY& category : kCategories) {
    CString strPictures = JoinPath(strFolder, category.pszTitle);
    // A failure here shows up when the first picture of the category cannot be written.
    MakeFolderPath(strPictures);
    CStringArray pictures;
    for (const CLIPART_PICTURE& picture : category.pictures) {
      CString strPath = JoinPath(strPictures, picture.pszName, "emf", TRUE);
      if (!WritePicture(picture, strPath)) {
        strProblem = "writing the picture " + strPath;
        return FALSE;
      }
      pictures.Add(strPath);
    }
    CString strIndex = JoinPath(strFolder, category.pszTitle, "xml", TRUE);
    // An existing index is kept because it may list pictures the user added. A failed one is
    // deleted, or the next run would find it and skip it.
    if (!FileExists(strIndex) && !WriteIndex(category, strIndex, pictures)) {
      ::DeleteFileA(strIndex);
      strProblem = "writing the category index " + strIndex;
      return FALSE;
    }
  }
  CString strCurrent = GetPrivateProfileText(CLIPART_SECTION, "ClipArtFolderPath", "");
  // A setting that names an existing folder is left alone; only an empty one, or one whose folder
  // is gone, is replaced.
  if ((strCurrent.IsEmpty() || !FolderExists(strCurrent)) &&
      !WritePrivateProfileText(CLIPART_SECTION, "ClipArtFolderPath", strFolder)) {
    strProblem = "writing the machine-wide clip-art folder";
    return FALSE;
  }
  return TRUE;
}
