// The document that reads a page step by step: the open tags, the style of
// the current run with pushes and pops one step late, the body's element
// tree, the single picture of a fragment and the page's style sheet.
#include "editor/html/HtmlDocument.h"

#include <string.h>

// --- Tag stack -----------------------------------------------------------------------------

int CHtmlTagStack::PushOrPop(int nCode, const CString& strText, int bPushes, int nSkip) {
  // A stored position must not outlive its entry, so each call forgets the last reopen point.
  // Callers have to use it before they push or pop again.
  m_posReopen = NULL;
  if (!(nCode & HTML_CLOSING)) {
    CHtmlTagEntry* pEntry = new CHtmlTagEntry;
    pEntry->m_nCode = nCode;
    pEntry->m_strText = strText;
    pEntry->m_bPushes = bPushes;
    m_entries.AddTail(pEntry);
    return 0;
  }
  if (m_entries.IsEmpty()) return -1;
  const int nBase = nCode & ~HTML_CLOSING;
  CHtmlTagEntry* pLast = (CHtmlTagEntry*)m_entries.GetTail();
  // The innermost tag closes, so no other style lies above its own and nothing needs reopening.
  if (nSkip == 0 && pLast->m_nCode == nBase) {
    int nResult = pLast->m_bPushes ? 1 : 0;
    delete (CHtmlTagEntry*)m_entries.RemoveTail();
    return nResult;
  }
  int nCount = 0;
  POSITION pos = m_entries.GetTailPosition();
  POSITION posAfter = NULL;
  for (int i = 0; i < nSkip && pos != NULL; i++) {
    posAfter = pos;
    CHtmlTagEntry* p = (CHtmlTagEntry*)m_entries.GetPrev(pos);
    if (p->m_bPushes) nCount++;
  }
  while (pos != NULL) {
    POSITION posThis = pos;
    CHtmlTagEntry* p = (CHtmlTagEntry*)m_entries.GetPrev(pos);
    if (p->m_bPushes) nCount++;
    if (p->m_nCode == nBase) {
      if (p->m_bPushes) m_posReopen = posAfter;
      delete p;
      m_entries.RemoveAt(posThis);
      return nCount;
    }
    posAfter = posThis;
  }
  return -1;
}

void CHtmlTagStack::RemoveLast() {
  if (!m_entries.IsEmpty()) delete (CHtmlTagEntry*)m_entries.RemoveTail();
  m_posReopen = NULL;
}

void CHtmlTagStack::RemoveAll() {
  while (!m_entries.IsEmpty()) delete (CHtmlTagEntry*)m_entries.RemoveHead();
  m_posReopen = NULL;
}

// Goes from the reopen point towards the innermost tag, so the styles return in the order they
// were opened.
void CHtmlTagStack::Reapply(CHtmlStyle& style, CHtmlStyleSheet* pSheet) const {
  for (POSITION pos = m_posReopen; pos != NULL;) {
    const CHtmlTagEntry* p = (const CHtmlTagEntry*)m_entries.GetNext(pos);
    if (p->m_bPushes) style.PushStyle(p->m_nCode, p->m_strText, pSheet);
  }
}

// --- Document ------------------------------------------------------------------------------

CHtmlDocument::CHtmlDocument(const char* pText, int nLength, int bOwnsText, int bStripped)
    : CHtmlReader(pText, nLength, bOwnsText, bStripped) {}

CHtmlDocument::~CHtmlDocument() {
  while (!m_elements.IsEmpty()) delete (CHtmlElement*)m_elements.RemoveHead();
  m_tagStack.RemoveAll();
  if (m_bOwnsSheet) delete GetStyleSheet();
  // The sheet may just have been freed, so the reader part must not keep the pointer.
  SetStyleSheet(NULL);
}

void CHtmlDocument::PopWithReopen(int n) {
  m_style.PopStyles(n);
  // Closing a tag that encloses others still open applies those again.
  if (n > 1 && m_tagStack.HasReopenPoint()) m_tagStack.Reapply(m_style, GetStyleSheet());
}

int CHtmlDocument::Step() {
  int nResult = NextContentRun();
  if (nResult < 0) return nResult;
  // The reader returns a run together with the tag after it, so that tag's effect waits until the
  // next step and m_style describes the run just read. In "<B>x</B>y" the push happens when x is
  // read and the pop when y is read. The pop must precede the paragraph check below, whose
  // PushOrPop clears the reopen point.
  if (m_nPopCount > 0) PopWithReopen(m_nPopCount);
  if (m_bPendingPush) m_style.PushStyle(m_nPendingCode, m_strPendingText, GetStyleSheet());
  if (!m_style.m_bPreformatted) RemoveLineBreaks(GetRunText());
  if (m_nPendingCode != 0 && ClosesParagraph(m_nPendingCode)) {
    // A paragraph still open ends here (the tag itself is the last entry).
    int nPops = m_tagStack.PushOrPop(HTML_P | HTML_CLOSING, CString(), 0, 1);
    if (nPops > 0) PopWithReopen(nPops);
  }
  const int nCode = GetTagCode();
  m_nPendingCode = nCode;
  m_strPendingText = GetTagText();
  m_bPendingPush = CarriesStyle(GetStyleSheet(), m_strPendingText, nCode);
  m_nPopCount = m_tagStack.PushOrPop(nCode, m_strPendingText, m_bPendingPush, 0);
  AppendFormText(nCode);
  const BOOL bOwnElement = nCode == HTML_UL || nCode == HTML_OL || nCode == HTML_TABLE || IsBlockTag(nCode);
  // An only entry stays on the stack and keeps its pending push.
  if (bOwnElement && m_tagStack.GetCount() >= 2) {
    // The tag becomes an element of its own, which applies its style itself.
    m_tagStack.RemoveLast();
    m_bPendingPush = 0;
  }
  return nResult;
}

void CHtmlDocument::BuildStyleSheet() {
  if (m_bOwnsSheet) delete GetStyleSheet();
  CHtmlStyleSheet* pSheet = new CHtmlStyleSheet;
  SetStyleSheet(pSheet);
  m_bOwnsSheet = 1;
  pSheet->AddBuiltInRules();
  pSheet->ReadLinkedSheets(*this);
  pSheet->ReadStyleBlocks(*this);
  // The linked sheets and style blocks are read through this same document, so reading has to
  // start over afterwards.
  Rewind(0);
}

void CHtmlDocument::SetContext(const CHtmlStyle& style, CHtmlStyleSheet* pSheet, CString strBaseUrl) {
  m_style.CopyFrom(style);
  // Only a sheet built here is freed. The new one is borrowed: the cleared flag keeps the
  // destructor from deleting it, and it must outlive the reading.
  if (m_bOwnsSheet) delete GetStyleSheet();
  m_bOwnsSheet = 0;
  SetStyleSheet(pSheet);
  SetBaseUrl(strBaseUrl);
}

int CHtmlDocument::ParseBody() {
  BuildStyleSheet();
  ReadBaseHref();
  Rewind(0);
  if (FindTag("BODY") < 0) return -1;
  CHtmlBlock* pBody = new CHtmlBlock;
  // The style is passed by value, so the block's changes to it do not reach m_style. Until it
  // joins m_elements, the block has no other owner and is deleted here on failure.
  if (pBody->Parse(GetTagStart(), GetStyleSheet(), m_style) == NULL) {
    delete pBody;
    return -1;
  }
  m_elements.AddTail(pBody);
  return 0;
}

int CHtmlDocument::FindSingleImage(CString& strUrl) {
  BuildStyleSheet();
  ReadBaseHref();
  Rewind(0);
  // An IMG is preferred; without one, the first INPUT counts if its TYPE is IMAGE.
  if (FindTag("IMG") < 0) {
    Rewind(0);
    if (FindTag("INPUT") < 0 || GetHtmlAttribute(GetTagText(), "TYPE").CompareNoCase("IMAGE") != 0) return 0;
  }
  strUrl = GetHtmlAttribute(GetTagText(), "SRC");
  ResolveImageUrl(strUrl);
  // The search goes on behind the picture found, and a second IMG makes the result 0. strUrl is
  // already filled by then, so callers must go by the result.
  return FindTag("IMG") < 0 ? 1 : 0;
}
