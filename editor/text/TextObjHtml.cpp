// Text taken from an HTML page: the elements' fonts through the font
// panel's import rules, texts and line breaks, links and pictures that float
// beside the text or stand in it.
#include <algorithm>

#include "editor/document/LayoutPage.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/HtmlElementSource.h"
#include "editor/text/TextObj.h"

namespace {

// Sizes taken from a page stay readable on a label: at most 12 points.
const int kHtmlLargestSize = 120;

BOOL IsSentinel(CHtmlElementSource* pReader) { return pReader->GetTagText().CompareNoCase("<Dummy>") == 0; }

}  // namespace

void CTextObj::TakeHtmlFont(CHtmlElementSource* pReader) {
  CFontPanel* pPanel = GetFontPanel();
  FONT_FORMAT import;
  pPanel->GetImportFont(import);
  FONT_FORMAT ff = m_fmtFont;
  const BOOL bAuto = pPanel->m_nAutoMode != 0;
  // Style.
  if (bAuto || pPanel->m_bAutoStyle) {
    ff.lf.lfItalic = pReader->IsItalic() ? 255 : 0;
    ff.lf.lfWeight = pReader->IsBold() ? FW_BOLD : FW_NORMAL;
  } else {
    ff.lf.lfItalic = import.lf.lfItalic;
    ff.lf.lfWeight = import.lf.lfWeight;
  }
  // Face.
  CString strFace = pReader->GetFaceName();
  if ((bAuto || pPanel->m_bAutoFont) && !strFace.IsEmpty())
    ff.SelectStyle(strFace, ff.GetStyleBits());
  else
    ff.AssignFace(import);
  ff.Validate();
  // Size, in tenths of a point.
  int nSize = (bAuto || pPanel->m_bAutoSize) ? (int)(pReader->GetPointSize() * 10) : import.nPointSize;
  ff.lf.lfWidth = 0;
  nSize = std::min(std::max(nSize, (int)pPanel->m_nMinimumPoint), kHtmlLargestSize);
  ff.SetSize(nSize);
  // Lines.
  ff.nUnderline = pReader->IsUnderline() ? 1 : 0;
  ff.nStrikeOut = pReader->IsStrikeOut() ? 1 : 0;
  ff.lf.lfUnderline = (BYTE)ff.nUnderline;
  ff.lf.lfStrikeOut = (BYTE)ff.nStrikeOut;
  ff.nEffect = 14610;
  // A colour that would vanish on the page's background shows in its
  // complement.
  COLORREF cr = pReader->GetColor();
  CWxDoc* pDoc = m_pDocument;
  CLayoutPage* pPage = pDoc != NULL ? pDoc->GetCurrentPage() : NULL;
  if (pPage != NULL && cr == pPage->m_background.GetFillColor()) cr = ~cr & 0xFFFFFF;
  ff.crColor = cr;
  m_fmtFont = ff;
  SetFontFormat(ff);
  SetColor(1, cr);
}

int CTextObj::InsertHtml(CHtmlElementSource* pReader, int* pnCount) {
  if (pnCount != NULL) *pnCount = 0;
  if (pReader == NULL) return 0;
  static const int kAlign[4] = {0, 2, 1, 4};  // reader's left, right, centre, justify
  const int nAlign = pReader->GetAlignment();
  m_nHAlign = (nAlign >= 0 && nAlign < 4) ? kAlign[nAlign] : 3;
  m_nFrameKind = 1;
  m_Options.m_bTextShrink = 0;
  m_Options.m_bAutoLF = 1;
  m_Options.m_bAvoidImages = 0;
  m_bVertical = FALSE;
  m_nVAlign = 0;
  m_nAngle = 0;
  const RECT rcOld = m_rect;
  TakeHtmlFont(pReader);
  int nAnswer = 0, nPictures = 0;
  CString strLink;
  CObList attached;
  for (BOOL bMore = TRUE; bMore; bMore = pReader->NextElement() >= 0) {
    CString strText = pReader->GetText();
    if (!strText.IsEmpty()) {
      TakeHtmlFont(pReader);
      InsertString(strText);
      nAnswer = 1;
    }
    // The sentinel's element still brings the text in front of it.
    if (IsSentinel(pReader)) break;
    switch (pReader->GetTagCode()) {
      case HTML_TAG_LINK:
        strLink = pReader->GetAttribute(pReader->GetTagText(), "HREF");
        pReader->SetLink(strLink);
        break;
      case HTML_TAG_BREAK:
        TakeHtmlFont(pReader);
        m_nSelStart = m_nSelEnd = m_nCount;
        InsertChar('\r');
        nAnswer = 1;
        break;
      case HTML_TAG_PICTURE: {
        CString strPath = pReader->ResolvePicture();
        CBitmapObj* pPicture = new CBitmapObj(m_rect);
        pPicture->SetDocument(m_pDocument);
        SIZE size = {0, 0};
        if (strPath.IsEmpty() || pPicture->ImportFile(strPath, &size) != 1) {
          pPicture->Delete();
          break;
        }
        if (pnCount != NULL && pPicture->QueryInfo(23, 0, NULL) != 0) ++*pnCount;
        const int nSide = pReader->GetAlignment();
        pPicture->SetFloatSide(nSide == 1 || nSide == 2 ? nSide : 0);
        pPicture->m_pOwner = this;
        ++nPictures;
        if ((nSide == 1 || nSide == 2) && nPictures == 1) {
          // The first picture floating to a side stands beside the text.
          attached.AddTail(pPicture);
          m_Attached.AddTail(pPicture);
          m_Options.m_bAvoidImages = 1;
          break;
        }
        // Other pictures (and from the second on, those attached so far)
        // stand in the text at its end.
        CObList inline_;
        if (nPictures > 1) {
          for (POSITION pos = attached.GetHeadPosition(); pos != NULL;) {
            CObject* p = attached.GetNext(pos);
            POSITION at = m_Attached.Find(p);
            if (at != NULL) m_Attached.RemoveAt(at);
            inline_.AddTail(p);
          }
          attached.RemoveAll();
          if (m_Attached.IsEmpty()) m_Options.m_bAvoidImages = 0;
        }
        inline_.AddTail(pPicture);
        for (POSITION pos = inline_.GetHeadPosition(); pos != NULL;) {
          m_nSelStart = m_nSelEnd = m_nCount;
          InsertChar(0, (CWxObj*)inline_.GetNext(pos));
        }
        Layout(TRUE, 0, TRUE);
        if (nPictures > 1) nAnswer = 1;
        break;
      }
      default:
        break;
    }
  }
  Layout(FALSE, 0, TRUE);
  // The frame takes in the attached and inline pictures.
  RECT rcNew = rcOld;
  rcNew.right = std::min(rcNew.right, m_rect.right);
  rcNew.bottom = std::min(rcNew.bottom, m_rect.bottom);
  for (POSITION pos = m_Attached.GetHeadPosition(); pos != NULL;) {
    CWxObj* p = (CWxObj*)m_Attached.GetNext(pos);
    ::UnionRect(&rcNew, &rcNew, &p->m_rect);
  }
  for (int i = 0; i < GetPieceCount(); ++i) {
    CWxString* pPiece = GetPiece(i);
    if (pPiece != NULL && pPiece->m_pObject != NULL) ::UnionRect(&rcNew, &rcNew, &pPiece->m_pObject->m_rect);
  }
  m_bFrameFollowsText = FALSE;
  m_bNotified = TRUE;
  SetRect(rcNew);
  return m_Attached.GetCount() > 1 ? 1 : nAnswer;
}

int CTextObj::TakePictures(CObList* pList) {
  if (pList == NULL) return 0;
  int n = 0;
  while (!m_Attached.IsEmpty()) {
    CWxObj* p = (CWxObj*)m_Attached.RemoveHead();
    p->m_pOwner = NULL;
    pList->AddTail(p);
    n++;
  }
  m_Options.m_bAvoidImages = 0;
  for (int i = 0; i < GetPieceCount(); ++i) {
    CWxString* pPiece = GetPiece(i);
    if (pPiece == NULL || pPiece->m_pObject == NULL) continue;
    CWxObj* p = pPiece->m_pObject;
    // The piece stays as an empty place holder; the text goes with it.
    pPiece->m_pObject = NULL;
    p->m_pOwner = NULL;
    pList->AddTail(p);
    n++;
  }
  return n;
}
