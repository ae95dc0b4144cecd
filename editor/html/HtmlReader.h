// The lowest layer of the editor's own HTML reader: it walks ANSI text
// (Shift-JIS on Japanese systems) as text runs and tags, gives every tag a
// numeric code, reads attribute values, replaces the five entities it knows
// and resolves URLs against a base URL. It builds no tree and computes no
// style, and it never reports a syntax error.
#pragma once

#include "platform/framework/include/framework.h"

class CHtmlStyleSheet;

// Tag codes: in-line formatting tags below 0x4000, structural tags above; a
// closing tag adds 0x8000. Unknown names have code 0.
enum {
  HTML_A = 1,
  HTML_B,
  HTML_I,
  HTML_S,
  HTML_U,
  HTML_TT,
  HTML_H1,
  HTML_H2,
  HTML_H3,
  HTML_H4,
  HTML_H5,
  HTML_H6,
  HTML_EM,
  HTML_TH,
  HTML_SUB,
  HTML_SUP,
  HTML_DFN,
  HTML_BIG,
  HTML_VAR,
  HTML_KBD,
  HTML_CODE,
  HTML_FONT,
  HTML_CITE,
  HTML_SMALL,
  HTML_BLINK,
  HTML_CENTER,
  HTML_STRONG,
  HTML_ADDRESS,
  HTML_BASEFONT,
  HTML_PRE,
  HTML_BODY,
  HTML_LI,
  HTML_OL,
  HTML_UL,
  HTML_SAMP,
  HTML_TEXTAREA,
  HTML_BR = 0x4001,
  HTML_META,
  HTML_HEAD,
  HTML_HTML,
  HTML_SCRIPT,
  HTML_TITLE,
  HTML_P = 0x4008,
  HTML_DD,
  HTML_DL,
  HTML_DT,
  HTML_HR,
  HTML_TD,
  HTML_TR,
  HTML_DIV,
  HTML_IMG,
  HTML_DIR,
  HTML_SPAN,
  HTML_FORM,
  HTML_LINK,
  HTML_MENU,
  HTML_INPUT,
  HTML_TABLE,
  HTML_STYLE,
  HTML_CAPTION,
  HTML_MARQUEE,
  HTML_BLOCKQUOTE = 0x401C,
  HTML_BASE,
  HTML_SELECT,
  HTML_OPTION,
  HTML_CLOSING = 0x8000,
  HTML_STRUCTURAL = 0x4000
};

class CHtmlReader {
 public:
  // nLength counts the bytes to read, a terminating NUL included where the
  // caller has one; every scan also stops at a NUL. With bOwnsText 1 the
  // reader frees pText (a block from malloc) when it goes. bStripped 1 says
  // the text is a stretch of a reader's text already without comments and
  // scripts (the element tree reads each element so).
  CHtmlReader(const char* pText, int nLength, int bOwnsText, int bStripped = 0);
  ~CHtmlReader();

  void Rewind(int bUnstripped);
  int NextTag();
  void LoadTagText();
  CString GetTagText() const { return m_strTagText; }
  int GetTagCode(CString strTagText = "");
  int NextRun();
  int NextContentRun();
  int FindTag(CString strName);
  const char* SeekTo(const char* pPosition);

  CString GetSourceUrl(int bRaw);
  void MakeBaseUrl(CString& strUrl);
  int ResolveUrl(CString& strUrl);
  void ResolveImageUrl(CString& strUrl);
  void ReadBaseHref();
  int AppendFormText(int nTagCode);

  // The current text run, entities replaced.
  CString& GetRunText() { return m_strRun; }
  const CString& GetBaseUrl() const { return m_strBaseUrl; }
  void SetBaseUrl(const CString& strUrl) { m_strBaseUrl = strUrl; }
  const char* GetTagStart() const { return m_pTagStart; }
  const char* GetTagEnd() const { return m_pTagEnd; }
  const char* GetCursor() const { return m_pCursor; }
  const char* GetRunEnd() const { return m_pRunEnd; }
  const char* GetText() const { return m_pText; }
  int GetLength() const { return m_nLength; }
  const char* GetUnstrippedText() const { return m_pUnstripped; }
  CHtmlStyleSheet* GetStyleSheet() const { return m_pStyleSheet; }
  void SetStyleSheet(CHtmlStyleSheet* pSheet) { m_pStyleSheet = pSheet; }

 private:
  void StripCommentsAndScripts();
  int Strip(char* pOut) const;
  const char* Next(const char* p) const;
  const char* BufferEnd(const char* p) const;

  CString m_strRun;
  CString m_strBaseUrl;
  CString m_strTagText;
  int m_nTagCode;
  const char* m_pText;
  int m_nLength;
  const char* m_pUnstripped;
  int m_nUnstrippedLength;
  const char* m_pTagStart;
  const char* m_pTagEnd;
  const char* m_pCursor;
  const char* m_pRunEnd;
  int m_bOwnsText;
  CHtmlStyleSheet* m_pStyleSheet;
  UINT m_nCodePage;
  const char* m_pCallerText;
};

// Text functions.
CString GetHtmlAttribute(CString strTagText, const char* pszName);
CString GetFirstWord(CString strText);
void ReplaceHtmlEntities(CString& strText);
void TrimHtmlBlanks(CString& strText);
void EmptyIfBlank(CString& strText);
void RemoveLineBreaks(CString& strText);
void BreaksToSpaces(CString& strText);
CString GetNthWord(CString strText, int n);
int ParseHtmlInteger(CString strText, int* pnValue);
void StripQuoteChar(CString& strText, char chQuote);
int RemoveCommentMarkers(CString& strText);
CString UrlToResourcePath(CString strUrl);
int IsBlockTag(int nTagCode);
int ClosesParagraph(int nTagCode);
// The code of a tag name (no '/'), 0 when unknown.
int LookUpHtmlTagName(const CString& strName);
