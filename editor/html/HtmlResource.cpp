// Pictures named by pasted HTML (fetched from the cache first, then the
// network), the text object's element stream over a run's document, and the
// elements as the table object reads them.
#include <stdlib.h>
#include <string.h>

#include "editor/html/HtmlDocument.h"
#include "editor/html/HttpFetch.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/ui/PathUtil.h"

// --- Resources -----------------------------------------------------------------------------

CHtmlResource::~CHtmlResource() { free(m_pData); }

// The address is kept exactly as given, since the fetches use it; only the path derived from it
// has its entities replaced.
void CHtmlResource::SetUrl(CString strUrl) {
  m_strUrl = strUrl;
  m_strLocalPath = UrlToResourcePath(strUrl);
  ReplaceHtmlEntities(m_strLocalPath);
}

// The first successful read is kept and handed out again without another fetch. The buffer belongs
// to this object and is freed with it. A failure returns NULL with a count of 0 and is not
// remembered, so the next call tries again.
const char* CHtmlResource::GetData(int* pnCount) {
  if (m_pData != NULL) {
    if (pnCount) *pnCount = m_nCount;
    return m_pData;
  }
  if (pnCount) *pnCount = 0;
  if (m_strUrl.IsEmpty()) return NULL;
  int nSize = 0;
  BYTE* pBytes = CHttpFetch(0).ReadAll(m_strUrl, &nSize);
  // The network is asked only when the cache gave no bytes and the address ends in a known picture
  // extension; other addresses depend on the cache alone.
  if ((pBytes == NULL || nSize <= 0) && GetImageKindFromExtension(m_strUrl) >= 0) {
    free(pBytes);
    nSize = 0;
    pBytes = CHttpFetch(1).ReadAll(m_strUrl, &nSize);
  }
  if (pBytes == NULL || nSize <= 0) {
    free(pBytes);
    return NULL;
  }
  m_pData = (char*)pBytes;
  m_nCount = nSize;
  if (pnCount) *pnCount = m_nCount;
  return m_pData;
}

// Returns -1 before touching any member when the current tag is not an IMG, otherwise 1, even if
// SRC is empty.
int CHtmlResource::ReadImgTag(CHtmlDocument* pDoc) {
  if (pDoc == NULL || pDoc->GetTagCode() != HTML_IMG) return -1;
  const CString strTag = pDoc->GetTagText();
  CString strSrc = GetHtmlAttribute(strTag, "SRC");
  pDoc->ResolveImageUrl(strSrc);
  SetUrl(strSrc);
  static const char* const kAligns[] = {"LEFT",   "RIGHT",   "TOP",       "MIDDLE",   "CENTER",
                                        "BOTTOM", "TEXTTOP", "ABSMIDDLE", "BASELINE", "ABSBOTTOM"};
  const CString strAlign = GetHtmlAttribute(strTag, "ALIGN");
  // The code is the list position plus one, so LEFT is 1 and RIGHT is 2, the two values
  // GetAlignment passes on. A missing or unknown ALIGN stays 0.
  m_nAlign = 0;
  for (int i = 0; i < (int)(sizeof kAligns / sizeof kAligns[0]); i++)
    if (strAlign.CompareNoCase(kAligns[i]) == 0) m_nAlign = i + 1;
  return 1;
}

BYTE* CHtmlPictureFetcher::Fetch(LPCSTR lpszAddress, DWORD* pcbData) {
  *pcbData = 0;
  if (lpszAddress == NULL || *lpszAddress == 0) return NULL;
  BYTE* pFile = NULL;
  int nSize = 0;
  CHtmlResource resource;
  const char* pBytes = NULL;
  if (FileExists(lpszAddress)) {
    DWORD cb = 0;
    pFile = ReadWholeFile(lpszAddress, &cb);
    pBytes = (const char*)pFile;
    nSize = (int)cb;
  } else {
    resource.SetUrl(lpszAddress);
    pBytes = resource.GetData(&nSize);
  }
  BYTE* pBlock = NULL;
  if (pBytes != NULL && nSize > 0) {
    // The bytes are copied because the file buffer is freed below and the resource's buffer goes
    // with the local object.
    pBlock = DibAlloc((size_t)nSize);
    if (pBlock != NULL) {
      memcpy(pBlock, pBytes, (size_t)nSize);
      *pcbData = (DWORD)nSize;
    }
  }
  free(pFile);
  return pBlock;
}

// --- The text object's element stream ------------------------------------------------------

CString CHtmlRunSource::GetText() { return m_pDoc->GetRunText(); }

int CHtmlRunSource::GetTagCode() { return m_pDoc->GetTagCode(); }

// The brackets added here are taken off again by GetAttribute, as GetHtmlAttribute is given bare
// tag text.
CString CHtmlRunSource::GetTagText() { return "<" + m_pDoc->GetTagText() + ">"; }

CString CHtmlRunSource::GetAttribute(LPCTSTR lpszTagText, LPCTSTR lpszName) {
  CString strTag = lpszTagText != NULL ? lpszTagText : "";
  if (strTag.Left(1) == "<") strTag = strTag.Mid(1);
  if (strTag.Right(1) == ">") strTag = strTag.Left(strTag.GetLength() - 1);
  return GetHtmlAttribute(strTag, lpszName);
}

int CHtmlRunSource::NextElement() {
  // Forgets the last picture's side, so that it cannot align the element that follows.
  m_nPictureAlign = -1;
  return m_pDoc->Step();
}

// The two results use different scales: after ResolvePicture 1 is left and 2 is right, while
// m_nTextAlign has 0 left, 1 right, 2 centre and 3 justified.
int CHtmlRunSource::GetAlignment() {
  // A picture read in this element floats to its ALIGN side.
  if (m_nPictureAlign >= 0) return m_nPictureAlign == 1 || m_nPictureAlign == 2 ? m_nPictureAlign : 0;
  return m_pDoc->m_style.m_nTextAlign;
}

CString CHtmlRunSource::ResolvePicture() {
  CHtmlResource resource;
  if (resource.ReadImgTag(m_pDoc) < 0) return CString();
  m_nPictureAlign = resource.m_nAlign;
  // A file URL is read from its file; other addresses through the
  // conversion's fetcher.
  if (GetUrlServiceType(resource.m_strUrl) == AFX_INET_SERVICE_FILE) {
    CString strPath = UrlToLocalPath(resource.m_strUrl);
    // Drops the slash before a drive letter: "\C:\a.gif" becomes "C:\a.gif".
    if (strPath.GetLength() > 3 && strPath[0] == '\\' && strPath[2] == ':') strPath = strPath.Mid(1);
    return strPath;
  }
  return resource.m_strUrl;
}

// --- Elements as the table object reads them -----------------------------------------------

int CHtmlElementBlock::GetColumnCount() {
  return m_pElement->m_nKind == HTML_ELEMENT_TABLE ? ((CHtmlTable*)m_pElement)->m_nColumns : 1;
}

// An element that is not a table reads as one column with a row for each child.
int CHtmlElementBlock::GetRowCount() {
  return m_pElement->m_nKind == HTML_ELEMENT_TABLE ? ((CHtmlTable*)m_pElement)->m_nRows
                                                   : (int)m_pElement->m_children.GetCount();
}

int CHtmlElementBlock::GetBorderWidth() {
  return m_pElement->m_nKind == HTML_ELEMENT_TABLE ? ((CHtmlTable*)m_pElement)->m_nBorder : 0;
}
