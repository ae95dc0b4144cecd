// The reader's text functions: attribute values, entities, blanks, words.
#include <stdlib.h>
#include <string.h>

#include "editor/html/HtmlReader.h"
#include "editor/text/TextEnvironment.h"
#include "platform/framework/include/afxinet.h"

namespace {
BOOL IsBlankChar(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// The name is searched in an upper-case copy, so pszName must be upper case, while the value is
// cut from the original text and keeps its case. nOffset ties the two together once the copy has
// been shortened. For SRC in the text IMG ALT="SRC" SRC="a.gif" the first match is inside quotes,
// so the copy restarts at 13, after the closing quote; the value begins at 6 in it, and 13 + 6 =
// 19 is where a.gif starts.
CString GetHtmlAttribute(CString strTagText, const char* pszName) {
  strTagText.Replace("\r\n", " ");
  CString strCopy = strTagText;
  strCopy.MakeUpper();
  const int nName = static_cast<int>(strlen(pszName));
  int nOffset = 0;  // of the copy's first character in the tag text
  int nPos;
  for (;;) {
    nPos = strCopy.Find(pszName);
    if (nPos < 0) return CString();
    if (nPos == 0) break;
    int nQuotes = 0;
    for (int i = 0; i < nPos; i++)
      if (strCopy[i] == '"') nQuotes++;
    if (nQuotes % 2 == 1) {
      // Inside a quoted value: go on after its closing quote.
      int nQuote = strCopy.Find('"', nPos);
      if (nQuote < 0) return CString();
      nOffset += nQuote + 1;
      strCopy = strCopy.Mid(nQuote + 1);
      continue;
    }
    int k = nPos - 1;
    while (k >= 0 && IsBlankChar(strCopy[k])) k--;
    if (k >= 0 && strCopy[k] == '=') {
      // Part of an unquoted value.
      nOffset += nPos + 1;
      strCopy = strCopy.Mid(nPos + 1);
      continue;
    }
    break;
  }
  const int nLen = strCopy.GetLength();
  int i = nPos + nName;
  while (i < nLen && IsBlankChar(strCopy[i])) i++;
  // A bare name, or one that only begins a longer name such as BORDER in BORDERCOLOR, gives the
  // same empty string as a missing one.
  if (i >= nLen || strCopy[i] != '=') return CString();
  i++;
  while (i < nLen && IsBlankChar(strCopy[i])) i++;
  CString strValue;
  if (i < nLen && strCopy[i] == '"') {
    int j = strCopy.Find('"', i + 1);
    if (j < 0) return CString();
    strValue = strTagText.Mid(nOffset + i + 1, j - i - 1);
  } else {
    int j = strCopy.Find(' ', i);
    if (j < 0) j = nLen;
    strValue = strTagText.Mid(nOffset + i, j - i);
  }
  strValue.Trim();
  return strValue;
}

CString GetFirstWord(CString strText) {
  int nBlank = strText.Find(' ');
  if (nBlank > 0) strText = strText.Left(nBlank);
  strText.TrimLeft();
  return strText;
}

// Replacing &lt; and &gt; before &amp; keeps &amp;lt; as the text &lt; instead of turning it into
// a bracket.
void ReplaceHtmlEntities(CString& strText) {
  strText.Replace("&lt;", "<");
  strText.Replace("&gt;", ">");
  strText.Replace("&amp;", "&");
  strText.Replace("&quot;", "\"");
  strText.Replace("&nbsp;", " ");
}

// A pass takes at most one of each kind from each end, so passes repeat until nothing changes. A
// line break, space and tab before abc take two passes, and a third finds nothing left. A lone CR
// or LF stays.
void TrimHtmlBlanks(CString& strText) {
  for (;;) {
    CString strBefore = strText;
    if (strText.Left(1) == " ") strText = strText.Mid(1);
    if (strText.Right(1) == " ") strText = strText.Left(strText.GetLength() - 1);
    if (strText.Left(1) == "\t") strText = strText.Mid(1);
    if (strText.Right(1) == "\t") strText = strText.Left(strText.GetLength() - 1);
    if (strText.Left(2) == "\r\n") strText = strText.Mid(2);
    if (strText.Right(2) == "\r\n") strText = strText.Left(strText.GetLength() - 2);
    if (strText == strBefore) break;
  }
}

// Empties the text only when it is all spaces or, where 0x81 is a lead byte of the code page,
// pairs of 0x81 0x40. A tab or other text leaves it as it was.
void EmptyIfBlank(CString& strText) {
  UINT nCodePage = GetAppCodePage();
  const int n = strText.GetLength();
  for (int i = 0; i < n; i++) {
    BYTE b = static_cast<BYTE>(strText[i]);
    if (b == ' ') continue;
    if (b == 0x81) {
      if (!::IsDBCSLeadByteEx(nCodePage, b)) continue;
      if (i + 1 < n && static_cast<BYTE>(strText[i + 1]) == 0x40) {
        i++;
        continue;
      }
    }
    return;
  }
  strText.Empty();
}

// Words on both sides of a line break are joined, while BreaksToSpaces keeps them apart.
void RemoveLineBreaks(CString& strText) {
  strText.Replace("\r\n", "");
  strText.Remove('\t');
}

void BreaksToSpaces(CString& strText) {
  strText.Replace('\t', ' ');
  strText.Replace("\r\n", " ");
}

// Words count from 1, and too few words give an empty string. With n = 2, "12 solid red" loses its
// first word and the blank, then is cut at the next blank to "solid".
CString GetNthWord(CString strText, int n) {
  strText.Replace('\t', ' ');
  strText.Replace("\r\n", " ");
  for (int i = 1; i < n; i++) {
    int nBlank = strText.Find(' ');
    if (nBlank < 0) return CString();
    strText = strText.Mid(nBlank + 1);
  }
  strText.Trim(" \t\r\n");
  int nBlank = strText.Find(' ');
  if (nBlank >= 0) strText = strText.Left(nBlank);
  return strText;
}

// Only blank text gives -1, and then *pnValue keeps its value; text that is no number gives 0 with
// result 1. Base 0 lets strtol read 0x10 as 16 and 010 as 8, and reading stops at the first
// character that does not fit, so 50% gives 50.
int ParseHtmlInteger(CString strText, int* pnValue) {
  strText.Trim();
  if (strText.IsEmpty()) return -1;
  if (pnValue) *pnValue = static_cast<int>(strtol(strText, NULL, 0));
  return 1;
}

void StripQuoteChar(CString& strText, char chQuote) {
  if (!strText.IsEmpty() && strText[0] == chQuote) strText = strText.Mid(1);
  if (!strText.IsEmpty() && strText[strText.GetLength() - 1] == chQuote)
    strText = strText.Left(strText.GetLength() - 1);
}

int RemoveCommentMarkers(CString& strText) {
  strText.Replace("<!--", "");
  strText.Replace("-->", "");
  return strText.GetLength();
}

CString UrlToResourcePath(CString strUrl) {
  DWORD dwService = 0;
  CString strServer, strObject;
  INTERNET_PORT nPort = 0;
  if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort)) return CString();
  if (dwService == AFX_INET_SERVICE_FILE) {
    strObject.Replace('\\', '/');
    return strObject;
  }
  return strUrl;
}

// A closing tag matches nothing here because HTML_CLOSING is left in the code; ClosesParagraph
// clears it, so there both forms count.
int IsBlockTag(int nTagCode) {
  static const int kBlock[] = {HTML_P,  HTML_DIV,        HTML_H1,  HTML_H2,      HTML_H3,     HTML_H4,   HTML_H5,
                               HTML_H6, HTML_BLOCKQUOTE, HTML_PRE, HTML_MARQUEE, HTML_CENTER, HTML_BODY, HTML_FORM};
  for (int c : kBlock)
    if (c == nTagCode) return 1;
  return 0;
}

int ClosesParagraph(int nTagCode) {
  static const int kClosing[] = {HTML_P,    HTML_TABLE, HTML_DIV, HTML_H1,         HTML_H2,    HTML_H3,
                                 HTML_UL,   HTML_OL,    HTML_H4,  HTML_H5,         HTML_H6,    HTML_HR,
                                 HTML_DL,   HTML_TR,    HTML_TD,  HTML_BLOCKQUOTE, HTML_MENU,  HTML_DIR,
                                 HTML_BODY, HTML_DT,    HTML_DD,  HTML_HTML,       HTML_CENTER};
  nTagCode &= ~HTML_CLOSING;
  for (int c : kClosing)
    if (c == nTagCode) return 1;
  return 0;
}
