// Shared set-up of the view tests: OLE (the view registers a drop target),
// application settings pinned for the test and restored afterwards, and a
// label document with one page of a chosen size shown by a label view in a
// hidden frame of fixed client size.
#pragma once

#include <gtest/gtest.h>

#include "editor/document/WxDoc.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/framework.h"

class ViewTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new label whose page is nWidth x nLength layout units (portrait, no
  // automatic length) and a view of cx x cy client pixels at nZoom.
  void MakeView(int cx, int cy, int nWidth, int nLength, int nZoom);
  // Gives the current page the size (portrait, no automatic length).
  static void SetPageSize(CWxDoc* pDoc, int nWidth, int nLength);
  // Client pixels of layout point (x, y) in the view.
  CPoint ToClient(int x, int y);
  static int ScreenDpiX();
  static int ScreenDpiY();

  CAppSettings m_settings;  // the application settings while the test runs
  CAppSettings* m_pOldSettings = NULL;
  CWxDoc* m_pDoc = NULL;
  CFrameWnd* m_pFrame = NULL;
  CWeView* m_pView = NULL;
};

// 32-bit pixels of a DIB section of the given size, selected into a memory
// DC; the pixel rows run top-down.
class CPixelCanvas {
 public:
  CPixelCanvas(int cx, int cy);
  ~CPixelCanvas();
  CDC* DC() { return &m_dc; }
  COLORREF Pixel(int x, int y) const;
  const DWORD* Bits() const { return m_pBits; }
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }

 private:
  CDC m_dc;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
  DWORD* m_pBits;
  int m_cx, m_cy;
};
