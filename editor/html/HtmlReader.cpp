/*
 * Walks a text buffer tag by tag with one cursor that the reading methods share. NextRun drives
 * it: NextTag finds the next tag, the text before it becomes the current run, and LoadTagText
 * copies what stands between the brackets for GetTagCode and the attribute readers. Comments and
 * scripts are taken out once, at construction, into a copy, and the caller's text is kept beside
 * it. The URL methods build a base address from the text's header or a BASE tag and complete
 * relative addresses with it.
 */
#include "editor/html/HtmlReader.h"

#include <stdlib.h>
#include <string.h>

#include "editor/database/OleField.h"
#include "editor/text/TextEnvironment.h"
#include "platform/framework/include/afxinet.h"

namespace {
struct TagName {
  const char* pszName;
  int nCode;
};
// Searched from the top with whole names compared, so the order does not matter. No entry may have
// code 0, which means an unknown name.
const TagName kTagNames[] = {
    {"A", HTML_A},
    {"B", HTML_B},
    {"I", HTML_I},
    {"S", HTML_S},
    {"U", HTML_U},
    {"P", HTML_P},
    {"TT", HTML_TT},
    {"H1", HTML_H1},
    {"H2", HTML_H2},
    {"H3", HTML_H3},
    {"H4", HTML_H4},
    {"H5", HTML_H5},
    {"H6", HTML_H6},
    {"EM", HTML_EM},
    {"TH", HTML_TH},
    {"LI", HTML_LI},
    {"OL", HTML_OL},
    {"UL", HTML_UL},
    {"BR", HTML_BR},
    {"DD", HTML_DD},
    {"DL", HTML_DL},
    {"DT", HTML_DT},
    {"HR", HTML_HR},
    {"TD", HTML_TD},
    {"TR", HTML_TR},
    {"SUB", HTML_SUB},
    {"SUP", HTML_SUP},
    {"DFN", HTML_DFN},
    {"BIG", HTML_BIG},
    {"VAR", HTML_VAR},
    {"KBD", HTML_KBD},
    {"PRE", HTML_PRE},
    {"DIV", HTML_DIV},
    {"IMG", HTML_IMG},
    {"DIR", HTML_DIR},
    {"CODE", HTML_CODE},
    {"FONT", HTML_FONT},
    {"CITE", HTML_CITE},
    {"BODY", HTML_BODY},
    {"SAMP", HTML_SAMP},
    {"META", HTML_META},
    {"HEAD", HTML_HEAD},
    {"HTML", HTML_HTML},
    {"SPAN", HTML_SPAN},
    {"FORM", HTML_FORM},
    {"LINK", HTML_LINK},
    {"MENU", HTML_MENU},
    {"BASE", HTML_BASE},
    {"SMALL", HTML_SMALL},
    {"BLINK", HTML_BLINK},
    {"CENTER", HTML_CENTER},
    {"STRONG", HTML_STRONG},
    {"ADDRESS", HTML_ADDRESS},
    {"BASEFONT", HTML_BASEFONT},
    {"TEXTAREA", HTML_TEXTAREA},
    {"SCRIPT", HTML_SCRIPT},
    {"TITLE", HTML_TITLE},
    {"INPUT", HTML_INPUT},
    {"TABLE", HTML_TABLE},
    {"STYLE", HTML_STYLE},
    {"CAPTION", HTML_CAPTION},
    {"MARQUEE", HTML_MARQUEE},
    {"BLOCKQUOTE", HTML_BLOCKQUOTE},
    {"SELECT", HTML_SELECT},
    {"OPTION", HTML_OPTION},
};

// Changes the letters a to z alone, so the result does not depend on the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Whether the bytes at p (bounded by pEnd) begin with psz, in any case.
BOOL StartsNoCase(const char* p, const char* pEnd, const char* psz) {
  for (; *psz; ++psz, ++p) {
    // The end is tested before the byte is read; a word cut off by the end does not match.
    if (p >= pEnd || Upper(*p) != Upper(*psz)) return FALSE;
  }
  return TRUE;
}

}  // namespace

int LookUpHtmlTagName(const CString& strName) {
  for (const TagName& t : kTagNames) {
    if (strName.CompareNoCase(t.pszName) == 0) return t.nCode;
  }
  return 0;
}

// The code 0xFFFF means that the current tag has not been looked up yet. m_pCallerText keeps the
// pointer as it was passed, because m_pText may be replaced by a copy or by "" and the destructor
// must still free the right block.
CHtmlReader::CHtmlReader(const char* pText, int nLength, int bOwnsText, int bStripped)
    : m_nTagCode(0xFFFF),
      m_pText(pText),
      m_nLength(pText != NULL && nLength > 0 ? nLength : 0),
      m_pUnstripped(NULL),
      m_nUnstrippedLength(0),
      m_pTagStart(NULL),
      m_pTagEnd(NULL),
      m_pCursor(NULL),
      m_pRunEnd(NULL),
      m_bOwnsText(bOwnsText),
      m_pStyleSheet(NULL),
      m_nCodePage(GetAppCodePage()),
      m_pCallerText(pText) {
  if (m_pText == NULL) m_pText = "";
  // Stripping comes before Rewind, which sets the cursor into whichever buffer m_pText then names.
  if (!bStripped) StripCommentsAndScripts();
  Rewind(0);
  m_strBaseUrl = GetSourceUrl(0);
}

CHtmlReader::~CHtmlReader() {
  // m_pUnstripped is set only when stripping made a copy, so m_pText is then the reader's own
  // block.
  if (m_pUnstripped != NULL) free(const_cast<char*>(m_pText));
  if (m_bOwnsText == 1 && m_pCallerText != NULL) free(const_cast<char*>(m_pCallerText));
}

// After Rewind(1) the cursor walks the original and otherwise the copy, so the limit depends on
// the buffer that p lies in.
const char* CHtmlReader::BufferEnd(const char* p) const {
  if (m_pUnstripped != NULL && p >= m_pUnstripped && p <= m_pUnstripped + m_nUnstrippedLength)
    return m_pUnstripped + m_nUnstrippedLength;
  return m_pText + m_nLength;
}

// One character on, a double-byte character as one; never past the end.
const char* CHtmlReader::Next(const char* p) const {
  const char* pEnd = BufferEnd(p);
  if (p >= pEnd || *p == 0) return p;
  // Taking both bytes together keeps a trail byte from being read as a character of its own. A
  // lead byte with nothing after it counts as one byte, so the step cannot jump over the end.
  if (::IsDBCSLeadByteEx(m_nCodePage, static_cast<BYTE>(*p)) && p + 1 < pEnd && p[1] != 0) return p + 2;
  return p + 1;
}

// Copies the text without comments and scripts into pOut (when not null);
// returns the bytes kept.
int CHtmlReader::Strip(char* pOut) const {
  const char* p = m_pText;
  const char* pEnd = m_pText + m_nLength;
  int n = 0;
  while (p < pEnd && *p) {
    if (*p == '<' && p + 2 < pEnd && p[1] == '!' && p[2] == '-') {
      // Starts at the '!', so that even "<!->" finds its end. The comment ends at "->" or "!>",
      // and q + 2 is the first byte behind it.
      const char* q = p + 1;
      while (q + 1 < pEnd && q[1] && !((*q == '-' || *q == '!') && q[1] == '>')) q = Next(q);
      if (q + 1 >= pEnd || q[1] == 0) break;  // no end: the rest goes
      p = q + 2;
      continue;
    }
    if (*p == '<' && StartsNoCase(p + 1, pEnd, "SCR")) {
      const char* q = p + 1;
      while (q < pEnd && *q && !(*q == '/' && StartsNoCase(q + 1, pEnd, "SCRIPT>"))) q = Next(q);
      if (q >= pEnd || *q == 0) break;
      // Eight bytes are the length of "/SCRIPT>".
      p = q + 8;
      continue;
    }
    const char* q = Next(p);
    if (pOut) memcpy(pOut + n, p, q - p);
    n += static_cast<int>(q - p);
    p = q;
  }
  return n;
}

void CHtmlReader::StripCommentsAndScripts() {
  const char* pEnd = m_pText + m_nLength;
  int nKept = Strip(NULL);
  const char* pNul = static_cast<const char*>(memchr(m_pText, 0, m_nLength));
  // Counts the bytes up to the first NUL, where Strip stops too, so that equal numbers mean
  // nothing was removed and no copy is needed. For "a<!-- x -->b" nAll is 12 and nKept 2, and the
  // copy takes 3 bytes with its NUL.
  int nAll = static_cast<int>((pNul != NULL ? pNul : pEnd) - m_pText);
  if (nKept == nAll) return;
  char* pCopy = static_cast<char*>(AllocZeroed(static_cast<UINT>(nKept) + 1));
  if (pCopy == NULL) return;  // reads the text as it is
  Strip(pCopy);
  m_pUnstripped = m_pText;
  m_nUnstrippedLength = m_nLength;
  m_pText = pCopy;
  m_nLength = nKept + 1;
}

// Forgets the current tag and run and goes back to the start; the base URL stays. With bUnstripped
// 1 the original is read, if there is a copy to tell it from.
void CHtmlReader::Rewind(int bUnstripped) {
  m_pTagStart = m_pTagEnd = m_pRunEnd = NULL;
  m_strTagText.Empty();
  m_strRun.Empty();
  m_nTagCode = 0xFFFF;
  m_pCursor = (bUnstripped == 1 && m_pUnstripped != NULL) ? m_pUnstripped : m_pText;
}

// Finds the next whole tag from the cursor on, and gives 1, or -1 at the end of the text. On -1
// the tag pointers still show the previous tag, while m_pRunEnd shows where the last text stops.
int CHtmlReader::NextTag() {
  const char* pEnd = BufferEnd(m_pCursor);
  const char* p = m_pCursor;
  while (p < pEnd && *p && *p != '<') p = Next(p);
  m_pRunEnd = p;
  if (p >= pEnd || *p == 0) {
    m_pCursor = p;
    return -1;
  }
  const char* pStart = p;
  int nDepth = 0;
  for (p = Next(p); p < pEnd && *p; p = Next(p)) {
    if (*p == '<') {
      // A '<' inside the tag needs a '>' of its own: "<A <B> C>" is read as one tag.
      nDepth++;
    } else if (*p == '>') {
      if (nDepth == 0) break;
      nDepth--;
    }
  }
  if (p >= pEnd || *p == 0) {
    // A tag without its '>' ends the reading.
    m_pCursor = p;
    return -1;
  }
  m_pTagStart = pStart;
  m_pTagEnd = p;
  // The cursor rests on the '>' and not behind it; NextRun therefore starts the text at m_pTagEnd
  // + 1.
  m_pCursor = p;
  return 1;
}

void CHtmlReader::LoadTagText() {
  if (m_pTagStart == NULL || m_pTagEnd == NULL || m_pTagEnd <= m_pTagStart) {
    m_strTagText.Empty();
    return;
  }
  m_strTagText = CString(m_pTagStart + 1, static_cast<int>(m_pTagEnd - m_pTagStart - 1));
  m_strTagText.Trim();
}

// An empty argument asks for the current tag, whose code is kept until NextRun or Rewind. Other
// text is looked up afresh and leaves the kept code alone.
int CHtmlReader::GetTagCode(CString strTagText) {
  BOOL bCurrent = strTagText.IsEmpty();
  if (bCurrent) {
    if (m_nTagCode != 0xFFFF) return m_nTagCode;
    strTagText = m_strTagText;
  }
  int nClosing = 0;
  if (!strTagText.IsEmpty() && strTagText[0] == '/') {
    nClosing = HTML_CLOSING;
    strTagText = strTagText.Mid(1);
  }
  int nCode = LookUpHtmlTagName(GetFirstWord(strTagText));
  // Only a known name gets the closing bit: "/P" gives 0x4008 + 0x8000 = 0xC008, an unknown name
  // stays 0 with or without the slash.
  if (nCode != 0) nCode += nClosing;
  if (bCurrent) m_nTagCode = nCode;
  return nCode;
}

int CHtmlReader::NextRun() {
  m_nTagCode = 0xFFFF;
  const char* pBegin;
  // At the start of either buffer no tag has been read, so the text begins at the cursor itself.
  if (m_pCursor == m_pText || m_pCursor == m_pUnstripped || m_pTagEnd == NULL)
    pBegin = m_pCursor;
  else
    pBegin = m_pTagEnd + 1;
  if (pBegin > BufferEnd(m_pCursor)) pBegin = BufferEnd(m_pCursor);
  int nResult = NextTag();
  // The text after the last tag is stored even though the call returns -1. For "a<B>b" the first
  // call gives "a" and 1, the second "b" and -1, so callers must look at the run after a -1 as
  // well.
  const char* pRunStop = nResult > 0 ? m_pTagStart : m_pRunEnd;
  if (pRunStop > pBegin) {
    m_strRun = CString(pBegin, static_cast<int>(pRunStop - pBegin));
    ReplaceHtmlEntities(m_strRun);
  } else {
    m_strRun.Empty();
  }
  if (nResult < 0) return -1;
  LoadTagText();
  return 1;
}

// Searches forward from the current tag and does not go back on failure. A closing tag is asked
// for with its slash, as "/TITLE".
int CHtmlReader::FindTag(CString strName) {
  while (NextRun() > 0) {
    if (GetFirstWord(m_strTagText).CompareNoCase(strName) == 0) return 1;
  }
  return -1;
}

int CHtmlReader::NextContentRun() {
  int nResult = NextRun();
  if (nResult < 0) return nResult;
  static const char* const kSkipped[] = {"TITLE", "SCRIPT", "HEAD", "OBJECT"};
  for (const char* pszName : kSkipped) {
    if (GetFirstWord(m_strTagText).CompareNoCase(pszName) != 0) continue;
    // Reads to the closing tag and then one run further, so the skipped content is replaced by
    // what follows it. The loop goes on with the new tag: a SCRIPT right after a TITLE is passed
    // in the same call.
    if (FindTag(CString("/") + pszName) < 0) return -1;
    nResult = NextRun();
    if (nResult < 0) return nResult;
  }
  if (m_strTagText.CompareNoCase("/HTML") == 0) return 0;
  return nResult;
}

// Makes current the first tag whose '>' is at or after pPosition, so a position inside a tag gives
// that tag. Having no way to step back, it reads again from the start when the cursor is already
// there or further.
const char* CHtmlReader::SeekTo(const char* pPosition) {
  if (pPosition == NULL || pPosition < m_pText) return NULL;
  if (m_pCursor >= pPosition) {
    Rewind(0);
    if (m_pCursor >= pPosition) return m_pCursor;
  }
  while (NextRun() > 0) {
    if (m_pCursor >= pPosition) return m_pCursor;
  }
  return NULL;
}

CString CHtmlReader::GetSourceUrl(int bRaw) {
  if (bRaw == 0 && !m_strBaseUrl.IsEmpty()) return m_strBaseUrl;
  const char* pBuf = m_pUnstripped != NULL ? m_pUnstripped : m_pText;
  int nLen = m_pUnstripped != NULL ? m_nUnstrippedLength : m_nLength;
  const char* pEnd = pBuf + nLen;
  // The header is looked for in the first 300 bytes alone, though its value may run beyond them.
  // It has to end in a CR LF, otherwise the result is empty.
  int nLimit = nLen < 300 ? nLen : 300;
  for (int i = 0; i + 10 <= nLimit && pBuf[i]; i++) {
    if (!StartsNoCase(pBuf + i, pEnd, "SourceURL:")) continue;
    const char* pValue = pBuf + i + 10;
    for (const char* p = pValue; p + 1 < pEnd && *p && p[1]; p++) {
      if (p[0] == '\r' && p[1] == '\n') {
        CString strUrl(pValue, static_cast<int>(p - pValue));
        if (bRaw == 0) MakeBaseUrl(strUrl);
        return strUrl;
      }
    }
    return CString();
  }
  return CString();
}

void CHtmlReader::MakeBaseUrl(CString& strUrl) {
  DWORD dwService = 0;
  CString strServer, strObject;
  INTERNET_PORT nPort = 0;
  if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort)) return;
  if (dwService == AFX_INET_SERVICE_FILE) {
    strObject.Replace('\\', '/');
    // A local path ("C:/dir/x") keeps its own slash after the empty server.
    if (strServer.IsEmpty() && (strObject.IsEmpty() || strObject[0] != '/')) strObject = "/" + strObject;
  }
  // A dot is taken as the sign of a file name, which is cut off: "/a/b.htm" becomes "/a/", while
  // "/a/b" counts as a folder and becomes "/a/b/".
  int nDot = strObject.ReverseFind('.');
  if (nDot > 0) strObject = strObject.Left(strObject.ReverseFind('/') + 1);
  if (strObject.IsEmpty() || strObject[strObject.GetLength() - 1] != '/') strObject += "/";
  // A server on another port than the default keeps it: the page's pictures
  // and sheets come from the same server.
  CString strPort;
  if (dwService == AFX_INET_SERVICE_HTTP && nPort != INTERNET_DEFAULT_HTTP_PORT) strPort.Format(":%u", (unsigned)nPort);
  strUrl = (dwService == AFX_INET_SERVICE_HTTP ? "http://" : "file://") + strServer + strPort + strObject;
}

int CHtmlReader::ResolveUrl(CString& strUrl) {
  if (strUrl.Find("http://") >= 0) return 1;
  int nLevel = 0;
  BOOL bRoot = FALSE;
  for (;;) {
    if (strUrl.Left(3) == "../") {
      nLevel++;
      strUrl = strUrl.Mid(3);
    } else if (strUrl.Left(2) == "./") {
      strUrl = strUrl.Mid(2);
    } else {
      break;
    }
  }
  if (strUrl.Left(1) == "/") {
    strUrl = strUrl.Mid(1);
    bRoot = TRUE;
  }
  CString strBase = m_strBaseUrl;
  if (!strBase.IsEmpty()) {
    int nScheme = strBase.Find("//", strBase.Find(':') >= 0 ? strBase.Find(':') : 0);
    // nMin is the second slash of "//", and slashes up to it are not cut, which protects the
    // scheme.
    int nMin = nScheme >= 0 ? nScheme + 1 : 0;  // a '/' must lie beyond the "//"
    if (bRoot) {
      int nSlash = strBase.Find('/', nMin + 1);
      if (nSlash >= 0) strBase = strBase.Left(nSlash);
    } else {
      // The first round takes off the base's closing slash and each further one a folder. With a
      // base path "/a/b/" and "../x.gif", nLevel is 1, two rounds leave "/a", and the result ends
      // in "/a/x.gif".
      for (int i = 0; i <= nLevel; i++) {
        int nSlash = strBase.ReverseFind('/');
        if (nSlash > nMin) strBase = strBase.Left(nSlash);
      }
    }
    strUrl = strBase + "/" + strUrl;
  }
  ReplaceHtmlEntities(strUrl);
  return 1;
}

void CHtmlReader::ResolveImageUrl(CString& strUrl) {
  if (strUrl.Find(' ') >= 0) {
    static const char* const kExtensions[] = {".GIF", ".JPG", ".JPEG", ".BMP", ".DIB", ".TIF", ".TIFF", ".WMF"};
    for (const char* pszExt : kExtensions) {
      CString strUpper = strUrl;
      strUpper.MakeUpper();
      int nPos = strUpper.Find(pszExt);
      int nAfter = nPos + static_cast<int>(strlen(pszExt));
      // Cuts off what follows the file name, as in "a.gif alt". The space or quote is required, so
      // ".TIF" does not cut "a.tiff x" short and the later ".TIFF" matches.
      if (nPos >= 0 && nAfter < strUrl.GetLength() && (strUrl[nAfter] == ' ' || strUrl[nAfter] == '"'))
        strUrl = strUrl.Left(nAfter);
    }
  }
  DWORD dwService = 0;
  CString strServer, strObject;
  INTERNET_PORT nPort = 0;
  // An address that parses and names a server is complete and stays as it is.
  if (!AfxParseURL(strUrl, dwService, strServer, strObject, nPort) || strServer.IsEmpty()) ResolveUrl(strUrl);
}

// Reads forward to the end of the head, or of the text when there is none, and leaves the cursor
// there. Of several BASE tags with an HREF the last one counts.
void CHtmlReader::ReadBaseHref() {
  while (NextRun() > 0) {
    int nCode = GetTagCode();
    if (nCode == (HTML_HEAD | HTML_CLOSING)) break;
    if (nCode != HTML_BASE) continue;
    CString strHref = GetHtmlAttribute(m_strTagText, "HREF");
    if (strHref.IsEmpty()) continue;
    MakeBaseUrl(strHref);
    m_strBaseUrl = strHref;
  }
}

// Adds to the current run what a BR or a form field shows as text. It must be called before the
// next NextRun, which replaces that run.
int CHtmlReader::AppendFormText(int nTagCode) {
  if (nTagCode == HTML_BR) {
    m_strRun += "\r\n";
  } else if (nTagCode == HTML_INPUT) {
    CString strType = GetHtmlAttribute(m_strTagText, "TYPE");
    CString strValue = GetHtmlAttribute(m_strTagText, "VALUE");
    // A field without a TYPE counts as a text field. Types not named here, such as HIDDEN or
    // PASSWORD, add nothing.
    if (!strValue.IsEmpty() &&
        (strType.IsEmpty() || strType.CompareNoCase("TEXT") == 0 || strType.CompareNoCase("RESET") == 0 ||
         strType.CompareNoCase("SUBMIT") == 0 || strType.CompareNoCase("FILE") == 0))
      m_strRun += "\r\n" + strValue;
  }
  return 1;
}
