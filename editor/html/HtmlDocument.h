// The HTML element tree the label conversion walks: a document reads a page
// step by step, keeping the open tags and the style of the current text run,
// and builds blocks, lists, list items, tables and text runs. A text run keeps
// the raw HTML of its stretch (in-line tags included) closed by "<Dummy>",
// with the style in effect at its start; a text object reads it again through
// a document of its own (CHtmlRunSource).
#pragma once

#include "editor/html/HtmlReader.h"
#include "editor/html/HtmlStyle.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/HtmlElementSource.h"
#include "platform/framework/include/framework.h"

class CHtmlDocument;
class CHtmlTextRun;

// The marker that closes every text run.
#define HTML_RUN_MARKER "<Dummy>"

// Elements nest at most this deep; deeper text is refused as a whole.
const int kHtmlMaxDepth = 64;
// A table's counted grid may claim at most this many columns and cells.
const int kHtmlMaxColumns = 1000;
const int kHtmlMaxCells = 100000;

class CHtmlTagEntry : public CObject {
 public:
  int m_nCode = 0;
  CString m_strText;
  int m_bPushes = 0;
};

// The open tags, innermost last.
class CHtmlTagStack {
 public:
  ~CHtmlTagStack() { RemoveAll(); }
  // An opening tag is appended (0). A closing tag removes its entry: the
  // result counts the removed and walked-over entries that pushed a style
  // (the skip entries at the end are walked over first); -1 when there is
  // no such entry.
  int PushOrPop(int nCode, const CString& strText, int bPushes, int nSkip);
  void RemoveLast();
  void RemoveAll();
  int GetCount() const { return (int)m_entries.GetCount(); }
  // Styles of the entries from the reopen point to the last one.
  void Reapply(CHtmlStyle& style, CHtmlStyleSheet* pSheet) const;
  BOOL HasReopenPoint() const { return m_posReopen != NULL; }

 private:
  CObList m_entries;  // of CHtmlTagEntry, owned
  POSITION m_posReopen = NULL;
};

enum {
  HTML_ELEMENT_PLAIN = 0,
  HTML_ELEMENT_RUN = 1,
  HTML_ELEMENT_TABLE = 2,
  HTML_ELEMENT_LIST = 3,
  HTML_ELEMENT_ITEM = 4,
  HTML_ELEMENT_BLOCK = 5
};

class CHtmlElement : public CObject {
  DECLARE_DYNAMIC(CHtmlElement)
 public:
  explicit CHtmlElement(int nKind = HTML_ELEMENT_PLAIN);
  ~CHtmlElement() override;

  // Reads this element from its start tag at pszText; the position where
  // the parent goes on, null on failure.
  virtual const char* Parse(const char* pszText, CHtmlStyleSheet* pSheet, CHtmlStyle style);
  // -1 refuses the start tag.
  virtual int BeginTag(int nCode, const CString& strTagText, const char* pszText);
  // 1 continue, 0 ends after this tag, 2 ends before it, -1 failure.
  virtual int HandleTag(int nCode, CHtmlDocument* pDoc);
  // 1 added, 0 nothing to add, -1 failure.
  virtual int AddTextRun(CHtmlDocument* pDoc);
  virtual void GetSpan(int* pnColumnSpan, int* pnRowSpan) const;
  virtual void GetCell(int* pnColumn, int* pnRow) const;

  // Merges runs and replaces blocks of one child by that child.
  void Flatten();
  void DeleteChildren();
  int GetDepth() const;

  int m_nKind;
  CHtmlElement* m_pParent = NULL;
  CObList m_children;  // of CHtmlElement, owned
  CHtmlStyle m_style;
  CHtmlStyleSheet* m_pSheet = NULL;
  int m_nColumn = -1, m_nRow = -1;
  int m_nColumnSpan = 1, m_nRowSpan = 1;
  const char* m_pTextStart = NULL;
  int m_bCellOpen = 0;

 protected:
  // A run of the stretch from the text start to the current tag, "<Dummy>"
  // appended: blank-only text emptied (preformatted text too with
  // bAlwaysBlank) and trimmed; null when the run is empty, unless
  // bKeepEmpty.
  CHtmlTextRun* MakeRun(CHtmlDocument* pDoc, int nKind, BOOL bAlwaysBlank, BOOL bKeepEmpty);
  // MakeRun's run (empty ones dropped) appended to the children: 1, or 0.
  int AppendRun(CHtmlDocument* pDoc, int nKind, BOOL bAlwaysBlank);
};

class CHtmlTextRun : public CHtmlElement {
 public:
  explicit CHtmlTextRun(int nKind = HTML_ELEMENT_RUN) : CHtmlElement(nKind) {}
  // 1 when the next run was appended to this one (same cell and format).
  int MergeWith(CHtmlTextRun* pNext);

  CString m_strText;
  int m_nRunCount = 1;
};

class CHtmlListItem : public CHtmlTextRun {
 public:
  CHtmlListItem() : CHtmlTextRun(HTML_ELEMENT_ITEM) {}
};

class CHtmlList : public CHtmlElement {
 public:
  CHtmlList() : CHtmlElement(HTML_ELEMENT_LIST) {}
  int BeginTag(int nCode, const CString& strTagText, const char* pszText) override;
  int HandleTag(int nCode, CHtmlDocument* pDoc) override;
  int AddTextRun(CHtmlDocument* pDoc) override;
};

class CHtmlBlock : public CHtmlElement {
 public:
  CHtmlBlock() : CHtmlElement(HTML_ELEMENT_BLOCK) {}
  int BeginTag(int nCode, const CString& strTagText, const char* pszText) override;
  int HandleTag(int nCode, CHtmlDocument* pDoc) override;
  int AddTextRun(CHtmlDocument* pDoc) override;

  int m_nTag = 0;
};

class CHtmlTable : public CHtmlElement {
 public:
  CHtmlTable() : CHtmlElement(HTML_ELEMENT_TABLE) {}
  ~CHtmlTable() override;
  int BeginTag(int nCode, const CString& strTagText, const char* pszText) override;
  int HandleTag(int nCode, CHtmlDocument* pDoc) override;
  // The column of the run, 0 without a cell for it, -1 on failure.
  int AddTextRun(CHtmlDocument* pDoc) override;
  void GetSpan(int* pnColumnSpan, int* pnRowSpan) const override;
  void GetCell(int* pnColumn, int* pnRow) const override;

  // Columns and rows of the table at pszText; (0, 0) when it has no end or
  // its grid would claim more than the caps allow.
  static void CountCells(const char* pszText, int* pnColumns, int* pnRows);
  // 0 free, 1 a cell starts here, 2 taken by a span; -1 outside the table;
  // 2 without a grid entry.
  int GetCellState(int nColumn, int nRow) const;
  void MarkSpan(int nColumn, int nRow, int nColumnSpan, int nRowSpan);
  // 0 or the current column; -1 on failure.
  int AddCaption(CHtmlDocument* pDoc);

  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nBorder = 0;
  CHtmlTextRun* m_pCaption = NULL;  // owned
  CArray<int, int> m_grid;          // rows x columns, row order
  int m_nCurrentRow = 0;
  int m_nCurrentColumn = 0;
  int m_nCellRowSpan = 1, m_nCellColumnSpan = 1;
  int m_bHeaderCell = 0;
  CHtmlStyle m_cellStyle;  // in effect when the current cell opened

 private:
  // Closes the open cell: its text, the style back. FALSE on failure.
  BOOL CloseCell(CHtmlDocument* pDoc);
};

class CHtmlDocument : public CHtmlReader {
 public:
  CHtmlDocument(const char* pText, int nLength, int bOwnsText, int bStripped = 0);
  ~CHtmlDocument();

  // Reads the next text run and tag; the reader's result.
  int Step();
  // 0 with the body's block in the elements, -1 without BODY or on failure.
  int ParseBody();
  // 1 and the URL when the text holds exactly one picture.
  int FindSingleImage(CString& strUrl);
  // The document's own sheet: built-in rules, LINK and STYLE sheets.
  void BuildStyleSheet();
  // For reading one text run: its style, sheet (not owned) and base URL.
  void SetContext(const CHtmlStyle& style, CHtmlStyleSheet* pSheet, CString strBaseUrl);
  void ClearPendingPush() { m_bPendingPush = 0; }

  CHtmlStyle m_style;
  CHtmlTagStack m_tagStack;
  int m_nPopCount = 0;
  int m_nPendingCode = 0;
  CString m_strPendingText;
  int m_bPendingPush = 0;
  int m_bOwnsSheet = 0;
  CObList m_elements;  // of CHtmlElement, owned

 private:
  void PopWithReopen(int n);
};

// A picture or file named by a URL, and its bytes once fetched.
class CHtmlResource {
 public:
  CHtmlResource() {}
  ~CHtmlResource();
  void SetUrl(CString strUrl);
  // The bytes: fetched ones again, else from the cache, else (for a picture
  // extension) from the network. Null and 0 without any.
  const char* GetData(int* pnCount);
  // 1 for an IMG tag (its SRC and ALIGN), -1 otherwise.
  int ReadImgTag(CHtmlDocument* pDoc);

  CString m_strUrl;
  char* m_pData = NULL;
  int m_nCount = 0;
  CString m_strLocalPath;
  int m_nAlign = 0;  // 0 none, 1 LEFT, 2 RIGHT, 3 TOP ... 10 ABSBOTTOM
};

// What picture objects fetch the pictures of pasted HTML through while a
// conversion runs: a local file as it stands, else the URL's bytes from the
// cache or the network.
class CHtmlPictureFetcher : public CPictureFetcher {
 public:
  BYTE* Fetch(LPCSTR lpszAddress, DWORD* pcbData) override;
};

// The text object's element stream over a document prepared with
// SetContext: each element is a text run and the tag after it.
class CHtmlRunSource : public CHtmlElementSource {
 public:
  explicit CHtmlRunSource(CHtmlDocument* pDoc) : m_pDoc(pDoc) {}
  CString GetText() override;
  int GetTagCode() override;
  CString GetTagText() override;
  CString GetAttribute(LPCTSTR lpszTagText, LPCTSTR lpszName) override;
  void SetLink(LPCTSTR lpszLink) override { m_strLink = lpszLink; }
  int NextElement() override;
  BOOL IsBold() override { return m_pDoc->m_style.IsBold(); }
  BOOL IsItalic() override { return m_pDoc->m_style.IsItalic(); }
  BOOL IsUnderline() override { return m_pDoc->m_style.IsUnderline(); }
  BOOL IsStrikeOut() override { return m_pDoc->m_style.IsStrike(); }
  CString GetFaceName() override { return m_pDoc->m_style.GetFontFamily(1); }
  double GetPointSize() override { return m_pDoc->m_style.GetFontSize(NULL); }
  int GetAlignment() override;
  COLORREF GetColor() override { return m_pDoc->m_style.m_color; }
  CString ResolvePicture() override;

 private:
  CHtmlDocument* m_pDoc;
  CString m_strLink;
  int m_nPictureAlign = -1;  // of the picture read in this element, -1 none
};

// A table, block or list element as the table object reads it.
class CHtmlElementBlock : public CHtmlTableBlock {
 public:
  explicit CHtmlElementBlock(CHtmlElement* pElement) : m_pElement(pElement) {}
  int GetKind() override { return m_pElement->m_nKind; }
  int GetColumnCount() override;
  int GetRowCount() override;
  int GetBorderWidth() override;
  int GetItemCount() override { return (int)m_pElement->m_children.GetCount(); }

 private:
  CHtmlElement* m_pElement;
};
