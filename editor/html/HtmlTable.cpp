// TABLE elements: counted before their cells are read, a grid of the cells
// that row and column spans take, and one text run per cell that knows its
// column, row and spans.
#include <stdlib.h>

#include <utility>
#include <vector>

#include "editor/html/HtmlDocument.h"

namespace {

// A missing, zero, negative or non-numeric attribute counts as 1, since atoi gives 0 for text that
// is no number.
int SpanValue(const CString& strTag, const char* pszName) {
  CString strValue = GetHtmlAttribute(strTag, pszName);
  int n = strValue.IsEmpty() ? 1 : atoi(strValue);
  return n < 1 ? 1 : n;
}

// The row width of the spans still open: the sum of their column spans;
// each pair's rows left go down by one and finished pairs leave the list.
long long TakeRowWidth(std::vector<std::pair<int, int>>& spans) {
  long long nWidth = 0;
  for (size_t i = 0; i < spans.size();) {
    nWidth += spans[i].first;
    if (--spans[i].second <= 0)
      spans.erase(spans.begin() + (std::ptrdiff_t)i);
    else
      i++;
  }
  return nWidth;
}

}  // namespace

CHtmlTable::~CHtmlTable() { delete m_pCaption; }

void CHtmlTable::GetSpan(int* pnColumnSpan, int* pnRowSpan) const {
  *pnColumnSpan = m_nCellColumnSpan;
  *pnRowSpan = m_nCellRowSpan;
}

void CHtmlTable::GetCell(int* pnColumn, int* pnRow) const {
  *pnColumn = m_nCurrentColumn;
  *pnRow = m_nCurrentRow;
}

// Leaves 0 by 0 for a table that is refused: no TABLE tag, no closing tag, or too many cells. A
// row's width is known only at the next TR or the closing TABLE, so spans gather until then. With
// a (ROWSPAN=2) and b in row 1 and c in row 2, the second TR takes width 2 and keeps a for one
// more row; the end takes a and c, again 2, which makes 2 by 2.
void CHtmlTable::CountCells(const char* pszText, int* pnColumns, int* pnRows) {
  *pnColumns = *pnRows = 0;
  if (pszText == NULL) return;
  CHtmlReader reader(pszText, (int)strlen(pszText) + 1, 0, 1);
  if (reader.FindTag("TABLE") < 0) return;
  std::vector<std::pair<int, int>> spans;
  long long nColumns = 0, nRows = 0;
  for (;;) {
    if (reader.NextContentRun() <= 0) return;  // no end of the table
    const int nCode = reader.GetTagCode();
    if (nCode == HTML_TD || nCode == HTML_TH) {
      const CString strTag = reader.GetTagText();
      int nColumnSpan = SpanValue(strTag, "COLSPAN");
      int nRowSpan = SpanValue(strTag, "ROWSPAN");
      // A span beyond the grid's cap claims no more than the cap; the sum
      // below then refuses the table.
      if (nColumnSpan > kHtmlMaxColumns) nColumnSpan = kHtmlMaxColumns + 1;
      // Row spans add no rows by themselves, as only TR tags are counted; ROWSPAN=999999999 is cut
      // to a number that still outlasts the rows the cap allows.
      if (nRowSpan > kHtmlMaxCells) nRowSpan = kHtmlMaxCells + 1;
      spans.push_back(std::make_pair(nColumnSpan, nRowSpan));
    } else if (nCode == HTML_TR) {
      nRows++;
      long long nWidth = TakeRowWidth(spans);
      if (nWidth > nColumns) nColumns = nWidth;
    } else if (nCode == HTML_TABLE) {
      // Cells and rows of an inner table belong to that table, so everything up to its matching
      // end is passed over.
      for (int nDepth = 1; nDepth > 0;) {
        if (reader.NextContentRun() <= 0) return;
        const int nInner = reader.GetTagCode();
        if (nInner == HTML_TABLE) nDepth++;
        if (nInner == (HTML_TABLE | HTML_CLOSING)) nDepth--;
      }
    } else if (nCode == (HTML_TABLE | HTML_CLOSING)) {
      long long nWidth = TakeRowWidth(spans);
      if (nWidth > nColumns) nColumns = nWidth;
      break;
    }
    if (nColumns > kHtmlMaxColumns || nRows > kHtmlMaxCells || nColumns * nRows > kHtmlMaxCells) return;
  }
  // A complete table without cells becomes 1 by 1, which leaves 0 to mean refused, as BeginTag
  // takes it.
  if (nColumns < 1) nColumns = 1;
  if (nRows < 1) nRows = 1;
  if (nColumns > kHtmlMaxColumns || nColumns * nRows > kHtmlMaxCells) return;
  *pnColumns = (int)nColumns;
  *pnRows = (int)nRows;
}

int CHtmlTable::BeginTag(int nCode, const CString& strTagText, const char* pszText) {
  if (nCode != HTML_TABLE) return -1;
  CountCells(pszText, &m_nColumns, &m_nRows);
  if (m_nColumns == 0 || m_nRows == 0) return -1;
  m_grid.SetSize(m_nColumns * m_nRows);
  // 0 is a free cell; MarkSpan writes 1 where a cell starts and 2 where its spans reach.
  for (int i = 0; i < m_grid.GetSize(); i++) m_grid[i] = 0;
  CString strBorder = GetHtmlAttribute(strTagText, "BORDER");
  m_nBorder = 0;
  if (!strBorder.IsEmpty()) {
    ParseHtmlInteger(strBorder, &m_nBorder);
  } else {
    // GetHtmlAttribute gives an empty string for a bare name as well as for a missing one, so the
    // tag text itself has to be searched.
    CString strUpper = strTagText;
    strUpper.MakeUpper();
    // A bare BORDER, but also BORDERCOLOR, draws lines.
    if (strUpper.Find("BORDER") >= 0) m_nBorder = 1;
  }
  m_nCurrentRow = m_nCurrentColumn = 0;
  m_nCellRowSpan = m_nCellColumnSpan = 1;
  return 1;
}

BOOL CHtmlTable::CloseCell(CHtmlDocument* pDoc) {
  if (AddTextRun(pDoc) < 0) return FALSE;
  pDoc->m_style.CopyFrom(m_cellStyle);
  return TRUE;
}

// A result of 1 lets the table go on; the closing TABLE gives 0. A new TD or TH, or either form of
// TR, first closes a cell whose end tag is missing. The closing TABLE does not, so a cell still
// open there gets no run.
int CHtmlTable::HandleTag(int nCode, CHtmlDocument* pDoc) {
  const int nBase = nCode & ~HTML_CLOSING;
  const BOOL bClosing = (nCode & HTML_CLOSING) != 0;
  switch (nBase) {
    case HTML_TD:
    case HTML_TH:
      if (!bClosing) {
        if (m_bCellOpen && !CloseCell(pDoc)) return 0;
        m_cellStyle.CopyFrom(pDoc->m_style);
        m_bCellOpen = 1;
        m_nCurrentColumn++;
        m_bHeaderCell = nBase == HTML_TH ? 1 : 0;
        m_pTextStart = pDoc->GetTagEnd() + 1;
        const CString strTag = pDoc->GetTagText();
        // ParseHtmlInteger leaves its target alone when the attribute is missing, so without the
        // reset the last cell's span would carry over.
        if (ParseHtmlInteger(GetHtmlAttribute(strTag, "ROWSPAN"), &m_nCellRowSpan) < 0) m_nCellRowSpan = 1;
        if (ParseHtmlInteger(GetHtmlAttribute(strTag, "COLSPAN"), &m_nCellColumnSpan) < 0) m_nCellColumnSpan = 1;
        if (m_nCellRowSpan < 1) m_nCellRowSpan = 1;
        if (m_nCellColumnSpan < 1) m_nCellColumnSpan = 1;
        return 1;
      }
      m_bCellOpen = 0;
      return CloseCell(pDoc) ? 1 : 0;
    case HTML_TR:
      if (m_bCellOpen && !CloseCell(pDoc)) return 0;
      m_bCellOpen = 0;
      if (!bClosing) {
        m_nCurrentRow++;
        m_nCurrentColumn = 0;
      }
      return 1;
    case HTML_CAPTION:
      // On the opening tag the text start now lies after the tag's start, so AddCaption makes
      // nothing; the closing tag finds the text between them.
      if (!bClosing) m_pTextStart = pDoc->GetTagEnd() + 1;
      m_bCellOpen = 0;
      return AddCaption(pDoc) < 0 ? 0 : 1;
    case HTML_FORM:
      if (m_nCurrentColumn == 0) m_nCurrentColumn = 1;
      return 1;
    case HTML_TABLE:
      return bClosing ? 0 : 1;
    default:
      return 1;
  }
}

// Past the right or bottom edge gives -1, and positions below 1 read as taken (2). In a table 3
// wide, column 2 of row 2 is index (2 - 1) * 3 + 1 = 4.
int CHtmlTable::GetCellState(int nColumn, int nRow) const {
  if (nColumn > m_nColumns || nRow > m_nRows) return -1;
  const int nIndex = (nRow - 1) * m_nColumns + (nColumn - 1);
  if (nColumn < 1 || nRow < 1 || nIndex < 0 || nIndex >= m_grid.GetSize()) return 2;
  return m_grid[nIndex];
}

void CHtmlTable::MarkSpan(int nColumn, int nRow, int nColumnSpan, int nRowSpan) {
  auto mark = [&](int c, int r, int nState) {
    if (c < 1 || r < 1 || c > m_nColumns || r > m_nRows) return;
    m_grid[(r - 1) * m_nColumns + (c - 1)] = nState;
  };
  // Cutting the spans to the table's size bounds the loops, and mark drops what still falls
  // outside: a 5 by 5 span at (2, 2) of a 2 by 2 grid touches one cell.
  const int nLastRow = nRowSpan < m_nRows ? nRowSpan : m_nRows;
  const int nLastColumn = nColumnSpan < m_nColumns ? nColumnSpan : m_nColumns;
  for (int i = 1; i <= nLastRow; i++)
    for (int j = 1; j <= nLastColumn; j++) mark(nColumn + j - 1, nRow + i - 1, 2);
  // Written last because the loop has put 2 on the starting cell too.
  mark(nColumn, nRow, 1);
}

// A cell's column is settled here, when its text is complete. Below a ROWSPAN=2 cell in column 1,
// the next row's first cell comes in as column 1, finds state 2 and moves to 2; the following TD
// counts on from there.
int CHtmlTable::AddTextRun(CHtmlDocument* pDoc) {
  if (pDoc->GetTagStart() == NULL || m_pTextStart == NULL || m_nCurrentColumn < 1 || m_nCurrentRow < 1) return 0;
  while (m_nCurrentColumn < m_nColumns && GetCellState(m_nCurrentColumn, m_nCurrentRow) == 2) m_nCurrentColumn++;
  // Blank cell text still gives the cell its (empty) run.
  CHtmlTextRun* pRun = MakeRun(pDoc, HTML_ELEMENT_RUN, FALSE, TRUE);
  if (pRun == NULL) return 0;
  pRun->m_nColumn = m_nCurrentColumn;
  pRun->m_nRow = m_nCurrentRow;
  pRun->m_nColumnSpan = m_nCellColumnSpan;
  pRun->m_nRowSpan = m_nCellRowSpan;
  if (m_bHeaderCell) pRun->m_strText = "<B>" + pRun->m_strText + "</B>";
  m_children.AddTail(pRun);
  MarkSpan(m_nCurrentColumn, m_nCurrentRow, m_nCellColumnSpan, m_nCellRowSpan);
  m_bHeaderCell = 0;
  return m_nCurrentColumn;
}

int CHtmlTable::AddCaption(CHtmlDocument* pDoc) {
  if (m_pCaption != NULL) return 0;
  const char* pTag = pDoc->GetTagStart();
  if (pTag == NULL || m_pTextStart == NULL || pTag <= m_pTextStart) return 0;
  CHtmlTextRun* pRun = MakeRun(pDoc, HTML_ELEMENT_RUN, FALSE, FALSE);
  if (pRun == NULL) return 0;
  m_pCaption = pRun;
  return m_nCurrentColumn;
}
