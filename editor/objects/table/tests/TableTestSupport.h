// Fixture of the table tests: the test profile with a fresh table panel and
// font panel, counted contents (every content a test makes must be deleted
// exactly once), and tables built with given edges.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TablePanel.h"
#include "editor/text/tests/FontTestFixture.h"

// A counted content that will not be narrower than its minimum width, as a
// text will not be narrower than its text.
class CWideTestObj : public CUndoTestObj {
 public:
  CWideTestObj(int nWidth, int nHeight, int nTag = 0)
      : CUndoTestObj(0, 0, nWidth, nHeight, nTag), m_nMinWidth(nWidth) {}
  BOOL SetRect(const RECT& rect) override {
    RECT rc = rect;
    if (rc.right - rc.left < m_nMinWidth) rc.right = rc.left + m_nMinWidth;
    return CUndoTestObj::SetRect(rc);
  }
  CWxObj* Clone() override {
    CWideTestObj* p = new CWideTestObj(0, 0, m_nTag);
    p->CopyFrom(*this);
    p->m_nMinWidth = m_nMinWidth;
    return p;
  }
  int m_nMinWidth;
};

class TableTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    MakePanel();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    CUndoTestObj::FailClones() = 0;
  }
  void TearDown() override {
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes()) << "a content was deleted twice";
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "contents leaked";
    FontTest::TearDown();
  }

  // A table at (x, y) with the given edges (entry 0 is 0), one cell per
  // position and a line of width nLine (0: no line).
  static CTableObj* MakeTable(std::initializer_list<int> columns, std::initializer_list<int> rows, int nLine = 0,
                              int x = 0, int y = 0) {
    CTableObj* p = new CTableObj(RECT{x, y, x, y});
    p->m_logpen.lopnWidth.x = p->m_logpen.lopnWidth.y = nLine;
    p->m_logpen.lopnStyle = nLine == 0 ? PS_NULL : PS_INSIDEFRAME;
    p->SetGrid((int)columns.size() - 1, (int)rows.size() - 1);
    SetEdges(p, columns, rows);
    p->FitRectToGrid();
    p->RebuildCells();
    return p;
  }
  static void SetEdges(CTableObj* p, std::initializer_list<int> columns, std::initializer_list<int> rows) {
    int i = 0;
    for (int e : columns) p->m_columnEdges[i++] = e;
    i = 0;
    for (int e : rows) p->m_rowEdges[i++] = e;
  }
  static std::vector<int> Edges(const CArray<int, int>& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
    return v;
  }
  static RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
  static void ExpectRect(const RECT& expected, const RECT& actual, const char* pszWhat = "") {
    EXPECT_EQ(expected.left, actual.left) << pszWhat;
    EXPECT_EQ(expected.top, actual.top) << pszWhat;
    EXPECT_EQ(expected.right, actual.right) << pszWhat;
    EXPECT_EQ(expected.bottom, actual.bottom) << pszWhat;
  }
  // How many cells cover each position, row by row ("1" everywhere when the
  // coverage is whole).
  static std::string Coverage(const CTableObj* p) {
    std::string s;
    for (int r = 1; r <= p->m_nRows; ++r) {
      for (int c = 1; c <= p->m_nColumns; ++c) {
        int n = 0;
        for (POSITION pos = p->GetFirstCellPosition(); pos != NULL;) n += p->GetNextCell(pos)->Covers(c, r) ? 1 : 0;
        s += (char)('0' + n);
      }
      if (r < p->m_nRows) s += '/';
    }
    return s;
  }
  // The directory beside the test program where files for the outside
  // readers are left.
  static std::string OutFolder() {
    char szExe[MAX_PATH];
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string dir(szExe);
    dir = dir.substr(0, dir.rfind('\\')) + "\\table_out";
    ::CreateDirectoryA(dir.c_str(), NULL);
    return dir;
  }
};
