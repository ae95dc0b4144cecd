// Pasted, dropped and inserted HTML made into label objects: the page's
// element tree becomes text objects, table objects for tables and for blocks
// and lists of several pieces (split again unless they draw lines), and
// pictures, stacked down from where a new text would go.
#include <stdlib.h>
#include <string.h>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/document/EditorFileTypes.h"
#include "editor/document/WxDoc.h"
#include "editor/html/HtmlDecode.h"
#include "editor/html/HtmlDocument.h"
#include "editor/html/HttpFetch.h"
#include "editor/imaging/ImageProgressDlg.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// Files larger than this are not read as pages.
const ULONGLONG kMaxHtmlFile = 16 * 1024 * 1024;

// The fetch of a page's pictures and sheets stops when the conversion's
// progress dialog was cancelled.
BOOL IsConversionCancelled() { return CImageCancelFlag::Get().IsSet(); }

// The "HTML Format" bytes of the data object in the ANSI code page (free()
// the result); null without them.
char* ReadHtmlFormat(COleDataObject* pData, int* pnLength) {
  *pnLength = 0;
  if (pData == NULL) return NULL;
  HGLOBAL hData = pData->GetGlobalData(GetPasteFormats().cfHtml);
  if (hData == NULL) return NULL;
  const SIZE_T nSize = ::GlobalSize(hData);
  const BYTE* pLocked = (const BYTE*)::GlobalLock(hData);
  char* pText = NULL;
  if (pLocked != NULL && nSize > 0 && nSize < 0x7FFFFFF0) {
    // The decoder may use its input as scratch space: it gets a copy of the
    // bytes up to the first NUL.
    const BYTE* pNul = (const BYTE*)memchr(pLocked, 0, nSize);
    const SIZE_T nBytes = pNul != NULL ? (SIZE_T)(pNul - pLocked) : nSize;
    BYTE* pCopy = (BYTE*)malloc(nBytes + 1);
    if (pCopy != NULL) {
      memcpy(pCopy, pLocked, nBytes);
      pCopy[nBytes] = 0;
      pText = DecodeHtmlText(pCopy, (int)nBytes + 1, pnLength);
      free(pCopy);
    }
  }
  if (pLocked != NULL) ::GlobalUnlock(hData);
  ::GlobalFree(hData);
  return pText;
}

BOOL IsEmptyRun(const CHtmlElement* pElement) {
  return ((const CHtmlTextRun*)pElement)->m_strText.Find(HTML_RUN_MARKER) == 0;
}

}  // namespace

// --- Paste ----------------------------------------------------------------------------------

int CWeView::PasteHtml(COleDataObject* pData, CWxObjList* pObjects, CString& strTitle) {
  int nLength = 0;
  char* pText = ReadHtmlFormat(pData, &nLength);
  if (pText == NULL) return 0;
  // The text objects change the panel's format while they take over the
  // page's formats: the user's format comes back afterwards.
  CFontPanel* pPanel = GetFontPanel();
  FONT_FORMAT saved;
  if (pPanel != NULL) pPanel->GetFontFormat(saved);
  const int nResult = ConvertHtml(pText, nLength, pObjects, strTitle);
  if (pPanel != NULL) pPanel->SetFontFormat(saved);
  return nResult;
}

int CWeView::ConvertHtml(char* pText, int nLength, CWxObjList* pObjects, CString& strTitle) {
  CHtmlDocument doc(pText, nLength, 1);
  doc.ParseBody();
  strTitle = doc.GetSourceUrl(1);
  if (strTitle.IsEmpty()) strTitle = "HTML";
  CWxDoc* pDoc = GetDocument();
  if (doc.m_elements.IsEmpty() || pDoc == NULL || pObjects == NULL) return 0;
  CHtmlElement* pBody = (CHtmlElement*)doc.m_elements.GetHead();

  RECT rcNew;
  GetNewObjectRect(&rcNew, ID_INSERT_TEXT);
  POINT pt = {rcNew.left, rcNew.top};
  RECT rcPage = {0, 0, 0, 0};
  pDoc->GetLayoutRect(&rcPage, NULL, FALSE);
  const int nWidth = rcPage.right - rcPage.left, nHeight = rcPage.bottom - rcPage.top;

  const int nCount = CountHtmlElements(pBody);
  CWnd* pMain = AfxGetMainWnd();
  HTTP_FETCH_CANCEL_PROC pfnOldCancel = NULL;
  if (nCount > 10) {
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->EnableWindow(FALSE);
    // A picture or sheet on its way over the network stops at Cancel too.
    pfnOldCancel = SetHttpFetchCancelProc(IsConversionCancelled);
    m_pHtmlProgress = new CImageProgressDlg(this);
    if (m_pHtmlProgress->GetSafeHwnd() == NULL) {
      // Without its window the conversion runs without progress.
      delete m_pHtmlProgress;
      m_pHtmlProgress = NULL;
    } else {
      m_pHtmlProgress->ShowWindow(SW_SHOW);
      m_pHtmlProgress->UpdateWindow();
      m_pHtmlProgress->SendDlgItemMessage(IDC_IMAGE_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, nCount));
      CString strText;
      m_pHtmlProgress->GetDlgItemText(IDC_IMAGE_PROGRESS_TEXT, strText);
      strText.Replace("%1", strTitle);
      m_pHtmlProgress->SetDlgItemText(IDC_IMAGE_PROGRESS_TEXT, strText);
    }
  }
  CHtmlPictureFetcher fetcher;
  CPictureFetcher* pOldFetcher = SetPictureFetcher(&fetcher);
  const int nPictures = ConvertHtmlElement(pObjects, pBody, &doc, pt, nWidth, nHeight, NULL);
  SetPictureFetcher(pOldFetcher);
  if (nCount > 10) {
    SetHttpFetchCancelProc(pfnOldCancel);
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->EnableWindow(TRUE);
    delete m_pHtmlProgress;
    m_pHtmlProgress = NULL;
    CImageCancelFlag::Get().Clear();
  }

  if (nPictures < 0) {
    while (!pObjects->IsEmpty()) ((CWxObj*)pObjects->RemoveHead())->Delete();
    return -1;
  }
  // Tables without lines split into the objects of their cells; what they
  // put into the list after them is offered the same, so nested blocks and
  // lists split too.
  for (POSITION pos = pObjects->GetHeadPosition(); pos != NULL;) {
    const POSITION posThis = pos;
    CWxObj* pObj = (CWxObj*)pObjects->GetAt(posThis);
    const BOOL bSplit = pObj->Ungroup(pObjects);
    pObjects->GetNext(pos);
    if (!bSplit) continue;
    pObjects->RemoveAt(posThis);
    pObj->Delete();
  }
  if (pObjects->IsEmpty()) return 0;
  return nPictures + 1 > 2 ? 2 : nPictures + 1;
}

int CWeView::CountHtmlElements(CHtmlElement* pElement) {
  int n = 0;
  switch (pElement->m_nKind) {
    case HTML_ELEMENT_RUN:
    case HTML_ELEMENT_ITEM:
      return 1;
    case HTML_ELEMENT_TABLE:
      if (((CHtmlTable*)pElement)->m_pCaption != NULL) n++;
      // fall through: the cells count as a block's children do
    case HTML_ELEMENT_BLOCK:
    case HTML_ELEMENT_LIST:
      for (POSITION pos = pElement->m_children.GetHeadPosition(); pos != NULL;)
        n += CountHtmlElements((CHtmlElement*)pElement->m_children.GetNext(pos));
      break;
    default:
      return 0;
  }
  if (!pElement->m_children.IsEmpty()) pElement->Flatten();
  return n;
}

int CWeView::StepHtmlProgress(int n) {
  if (m_pHtmlProgress == NULL) return 1;
  m_pHtmlProgress->SendDlgItemMessage(IDC_IMAGE_PROGRESS_BAR, PBM_DELTAPOS, n, 0);
  MSG msg;
  while (!CImageCancelFlag::Get().IsSet() && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return 0;
  }
  return CImageCancelFlag::Get().IsSet() ? 0 : 1;
}

void CWeView::PlaceHtmlObject(CWxObjList* pObjects, CWxObj* pObj, POINT& pt, CTableCell* pCell) {
  if (pCell != NULL) {
    pCell->PutObject(pObj);
    return;
  }
  RECT rc = pObj->GetNormalizedRect();
  pObj->Offset(pt.x - rc.left, pt.y - rc.top);
  pObjects->AddTail(pObj);
  if (m_hWnd != NULL) pObj->Invalidate(this);
  pt.y += rc.bottom - rc.top;
}

int CWeView::ConvertHtmlRun(CWxObjList* pObjects, CHtmlElement* pElement, CHtmlDocument* pDoc, POINT& pt, int nWidth,
                            int nHeight, CTableCell* pCell) {
  CHtmlTextRun* pRun = (CHtmlTextRun*)pElement;
  if (IsEmptyRun(pRun)) return 0;
  // The run is read again with its own style and the page's base URL.
  CHtmlDocument run(pRun->m_strText, pRun->m_strText.GetLength() + 1, 0);
  run.SetContext(pRun->m_style, pRun->m_pSheet, pDoc->GetSourceUrl(0));
  run.Step();
  RECT rc = {pt.x, pt.y, pt.x + nWidth, pt.y + nHeight};
  CTextObj* pText = new CTextObj(rc);
  pText->SetDocument(GetDocument());
  CHtmlRunSource source(&run);
  int nPictures = 0;
  if (pText->InsertHtml(&source, &nPictures)) {
    PlaceHtmlObject(pObjects, pText, pt, pCell);
  } else {
    CObList pictures;
    if (pText->TakePictures(&pictures) > 0) PlaceHtmlObject(pObjects, (CWxObj*)pictures.RemoveHead(), pt, pCell);
    while (!pictures.IsEmpty()) ((CWxObj*)pictures.RemoveHead())->Delete();
    pText->Delete();
  }
  if (!StepHtmlProgress(pRun->m_nRunCount)) return -2;
  return nPictures;
}

int CWeView::ConvertHtmlElement(CWxObjList* pObjects, CHtmlElement* pElement, CHtmlDocument* pDoc, POINT& pt,
                                int nWidth, int nHeight, CTableCell* pCell) {
  const int nKind = pElement->m_nKind;
  if (nKind == HTML_ELEMENT_RUN || nKind == HTML_ELEMENT_ITEM)
    return ConvertHtmlRun(pObjects, pElement, pDoc, pt, nWidth, nHeight, pCell);
  if (nKind != HTML_ELEMENT_TABLE && nKind != HTML_ELEMENT_BLOCK && nKind != HTML_ELEMENT_LIST) return 0;
  int nPictures = 0;
  if (nKind == HTML_ELEMENT_TABLE && ((CHtmlTable*)pElement)->m_pCaption != NULL) {
    int n = ConvertHtmlRun(pObjects, ((CHtmlTable*)pElement)->m_pCaption, pDoc, pt, nWidth, nHeight, pCell);
    if (n < 0) return n;
    nPictures += n;
  }
  if (pElement->m_children.IsEmpty()) return nPictures;
  RECT rc = {pt.x, pt.y, pt.x + nWidth, pt.y + nHeight};
  CTableObj* pTable = new CTableObj(rc);
  pTable->SetDocument(GetDocument());
  CHtmlElementBlock block(pElement);
  pTable->InitFromHtmlTable(&block);
  CTableCell* pTarget = NULL;
  int nPrevColumn = 0, nPrevRow = 0, nItem = 0;
  for (POSITION pos = pElement->m_children.GetHeadPosition(); pos != NULL;) {
    CHtmlElement* pChild = (CHtmlElement*)pElement->m_children.GetNext(pos);
    if (nKind != HTML_ELEMENT_TABLE) {
      // A block or list: one row per piece.
      pChild->m_nColumn = 1;
      pChild->m_nRow = ++nItem;
      pChild->m_nColumnSpan = pChild->m_nRowSpan = 1;
    }
    if (pTarget == NULL || pChild->m_nColumn != nPrevColumn || pChild->m_nRow != nPrevRow)
      pTarget = pTable->AddCell(pChild->m_nColumn, pChild->m_nRow, pChild->m_nColumnSpan, pChild->m_nRowSpan);
    nPrevColumn = pChild->m_nColumn;
    nPrevRow = pChild->m_nRow;
    // A cell outside the table object's grid gets nothing.
    if (pTarget == NULL) continue;
    POINT ptCell = pt;
    int n = ConvertHtmlElement(pObjects, pChild, pDoc, ptCell, nWidth, nHeight, pTarget);
    if (n < 0) {
      pTable->Delete();
      return n;
    }
    nPictures += n;
  }
  if (pTable->GetCellCount() == 0) {
    pTable->Delete();
    return nPictures;
  }
  pTable->FinishHtmlImport(&block, nWidth, nHeight);
  PlaceHtmlObject(pObjects, pTable, pt, pCell);
  return nPictures;
}

// --- Files ----------------------------------------------------------------------------------

int CWeView::PasteHtmlFile(LPCTSTR lpszPath, const POINT* pAt) {
  const BOOL bText = FindEditorFileTypeOfPath(lpszPath) == FILETYPE_TXT;
  const CLIPFORMAT cf = bText ? (CLIPFORMAT)CF_TEXT : GetPasteFormats().cfHtml;
  const int nMarker = (int)strlen(HTML_CHARSET_MARKER);
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return 0;
  const ULONGLONG nLength = file.GetLength();
  if (nLength > kMaxHtmlFile) return 0;
  HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)nLength + nMarker);
  if (hData == NULL) return 0;
  char* p = (char*)::GlobalLock(hData);
  UINT nRead = 0;
  BOOL bFailed = FALSE;
  try {
    nRead = file.Read(bText ? p : p + nMarker, (UINT)nLength);
  } catch (CException* e) {
    e->Delete();
    bFailed = TRUE;
  }
  // The marker in front lets the reader tell the file's character set.
  if (!bText) memcpy(p, HTML_CHARSET_MARKER, nMarker);
  ::GlobalUnlock(hData);
  if (bFailed || nRead != (UINT)nLength) {
    ::GlobalFree(hData);
    return 0;
  }
  COleDataSource* pSource = new COleDataSource;
  pSource->CacheGlobalData(cf, hData);
  COleDataObject data;
  data.Attach(pSource->GetDataObject(), TRUE);
  PasteData(&data, cf, pAt, FALSE);
  return 1;
}

// --- Questions about clipboard HTML ---------------------------------------------------------

int CWeView::GetSingleImageUrl(COleDataObject* pData, CString& strUrl) {
  m_pHtmlProgress = NULL;
  strUrl.Empty();
  if (pData == NULL || !pData->IsDataAvailable(CF_DIB)) return 0;
  int nLength = 0;
  char* pText = ReadHtmlFormat(pData, &nLength);
  if (pText == NULL) return 0;
  CHtmlDocument doc(pText, nLength, 1);
  return doc.FindSingleImage(strUrl);
}

int CWeView::GetHtmlTitleAndBody(COleDataObject* pData, CString& strTitle, CString& strBody) {
  int nLength = 0;
  char* pText = ReadHtmlFormat(pData, &nLength);
  if (pText == NULL) return 0;
  CHtmlDocument doc(pText, nLength, 1);
  if (doc.ParseBody() < 0 || doc.m_elements.IsEmpty()) return 0;
  HTML_TITLE_STATE state;
  SplitTitleAndBody((CHtmlElement*)doc.m_elements.GetHead(), strTitle, strBody, state);
  return !strTitle.IsEmpty() && !strBody.IsEmpty() ? 1 : 0;
}

void CWeView::SplitTitleAndBody(CHtmlElement* pElement, CString& strTitle, CString& strBody, HTML_TITLE_STATE& state) {
  const int nKind = pElement->m_nKind;
  if (nKind == HTML_ELEMENT_TABLE && ((CHtmlTable*)pElement)->m_pCaption != NULL)
    SplitTitleAndBody(((CHtmlTable*)pElement)->m_pCaption, strTitle, strBody, state);
  if (nKind == HTML_ELEMENT_TABLE || nKind == HTML_ELEMENT_BLOCK || nKind == HTML_ELEMENT_LIST) {
    for (POSITION pos = pElement->m_children.GetHeadPosition(); pos != NULL;)
      SplitTitleAndBody((CHtmlElement*)pElement->m_children.GetNext(pos), strTitle, strBody, state);
    return;
  }
  if (nKind != HTML_ELEMENT_RUN && nKind != HTML_ELEMENT_ITEM) return;
  const CHtmlTextRun* pRun = (const CHtmlTextRun*)pElement;
  CHtmlDocument run(pRun->m_strText, pRun->m_strText.GetLength() + 1, 0);
  run.SetContext(pRun->m_style, pRun->m_pSheet, CString());
  while (run.Step() >= 0) {
    const CString strRun = run.GetRunText();
    if (!strRun.IsEmpty()) {
      if (strTitle.IsEmpty() && strBody.IsEmpty()) {
        if (strRun.GetLength() > 80) {
          strBody += strRun;
        } else {
          BOOL bVisible = FALSE;
          for (int i = 0; i < strRun.GetLength() && !bVisible; i++) bVisible = (BYTE)strRun[i] > '0';
          if (bVisible) {
            strTitle = strRun;
            state.nSize = (int)(run.m_style.GetFontSize(NULL) * 10);
            state.bBold = run.m_style.IsBold();
          }
        }
      } else if (strBody.IsEmpty()) {
        if (state.bBold || (int)(run.m_style.GetFontSize(NULL) * 10) < state.nSize) {
          strBody += strRun;
        } else {
          strBody = strTitle + strRun;
          strTitle.Empty();
        }
      } else {
        strBody += strRun;
      }
    }
    if (run.GetTagText().CompareNoCase("Dummy") == 0) break;
  }
}
