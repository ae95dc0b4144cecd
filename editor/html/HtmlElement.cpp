// Elements of the tree: reading an element from its start tag with a
// document of its own, blocks, lists and their items, text runs, and the
// flattening that joins runs of one format.
#include <string.h>

#include "editor/html/HtmlDocument.h"

IMPLEMENT_DYNAMIC(CHtmlElement, CObject)

namespace {

// Matches opening codes alone, since a closing code carries HTML_CLOSING and equals none of these;
// CHtmlList::HandleTag masks that bit off before it asks.
BOOL IsListTag(int nCode) { return nCode == HTML_UL || nCode == HTML_OL || nCode == HTML_DL || nCode == HTML_SELECT; }

}  // namespace

CHtmlElement::CHtmlElement(int nKind) : m_nKind(nKind) {}

CHtmlElement::~CHtmlElement() { DeleteChildren(); }

// Children are owned by their parent: deleting one runs its destructor, which empties its own list
// in turn, so the whole subtree goes.
void CHtmlElement::DeleteChildren() {
  while (!m_children.IsEmpty()) delete (CHtmlElement*)m_children.RemoveHead();
}

int CHtmlElement::GetDepth() const {
  int n = 0;
  for (const CHtmlElement* p = m_pParent; p != NULL; p = p->m_pParent) n++;
  return n;
}

int CHtmlElement::BeginTag(int, const CString&, const char*) { return 1; }
// The answer steers Parse: negative fails the reading, 0 says this tag ends the element, 1 reads
// on, and 2 ends the element before the tag and leaves the tag to the parent.
int CHtmlElement::HandleTag(int, CHtmlDocument*) { return 1; }
int CHtmlElement::AddTextRun(CHtmlDocument*) { return 0; }

void CHtmlElement::GetSpan(int* pnColumnSpan, int* pnRowSpan) const {
  *pnColumnSpan = 1;
  *pnRowSpan = 1;
}

void CHtmlElement::GetCell(int* pnColumn, int* pnRow) const {
  *pnColumn = -1;
  *pnRow = -1;
}

// Reads one element whose start tag is at pszText and returns where the parent goes on, or NULL on
// failure. The pointer lies in the parent's own text, which the parent hands to SeekTo. The style
// comes by value, so changes made here stay out of the caller's.
const char* CHtmlElement::Parse(const char* pszText, CHtmlStyleSheet* pSheet, CHtmlStyle style) {
  if (pszText == NULL) return NULL;
  // Deeper nesting than any page needs is refused with the whole text.
  if (GetDepth() >= kHtmlMaxDepth) return NULL;
  // The element's text is a stretch of its document's, which is read
  // without comments and scripts already.
  CHtmlDocument doc(pszText, (int)strlen(pszText) + 1, 0, 1);
  // A table starts with alignment 0 instead of taking over that of the text around it.
  if (m_nKind == HTML_ELEMENT_TABLE) style.m_nTextAlign = 0;
  doc.m_style.CopyFrom(style);
  doc.SetStyleSheet(pSheet);
  int nResult = doc.Step();
  if (nResult < 0 || doc.GetTagStart() == NULL) return NULL;
  int nCode = doc.GetTagCode();
  const CString strStartTag = doc.GetTagText();
  style.PushStyle(nCode, strStartTag, pSheet);
  m_style.CopyFrom(style);
  m_pSheet = pSheet;
  if (BeginTag(nCode, strStartTag, pszText) < 0) return NULL;
  // From here on m_pTextStart marks the first byte not yet turned into a run. In-line tags do not
  // move it, so their source stays in the run's text: "a<B>b</B>" up to a </P> is one stretch.
  m_pTextStart = doc.GetTagEnd() + 1;
  BOOL bSkipStep = FALSE;
  do {
    const BOOL bSkipped = bSkipStep;
    if (bSkipStep)
      bSkipStep = FALSE;
    else
      nResult = doc.Step();
    if (nResult < 0) break;
    nCode = doc.GetTagCode();
    const int nHandled = HandleTag(nCode, &doc);
    const BOOL bOpensChild =
        nCode == HTML_UL || nCode == HTML_OL || nCode == HTML_DL || nCode == HTML_TABLE || IsBlockTag(nCode);
    // Text in front of the tag becomes a run before the element ends or a child opens, which keeps
    // runs and children in reading order. A tag met again after a paragraph is left out:
    // m_pTextStart is already behind it.
    if ((nHandled == 0 || nHandled == 2 || bOpensChild) && nCode != (HTML_TABLE | HTML_CLOSING) && !bSkipped) {
      if (AddTextRun(&doc) < 0) return NULL;
      m_pTextStart = doc.GetTagEnd() + 1;
    }
    if (nHandled < 0) return NULL;
    // The start of the tag, not its end, goes back, so that the parent's SeekTo stops on this same
    // tag and handles it.
    if (nHandled == 2) return doc.GetTagStart();
    CHtmlElement* pChild = NULL;
    if (IsListTag(nCode))
      pChild = new CHtmlList;
    else if (nCode == HTML_TABLE)
      pChild = new CHtmlTable;
    else if (IsBlockTag(nCode))
      pChild = new CHtmlBlock;
    if (pChild != NULL) {
      // The parent must be set before Parse, whose depth check climbs this chain.
      pChild->m_pParent = this;
      GetSpan(&pChild->m_nColumnSpan, &pChild->m_nRowSpan);
      GetCell(&pChild->m_nColumn, &pChild->m_nRow);
      const char* pNext = pChild->Parse(doc.GetTagStart(), pSheet, doc.m_style);
      // A failed child fails its parent too, so NULL climbs to the outermost call. The child is
      // not in the list yet and has to be deleted here.
      if (pNext == NULL) {
        delete pChild;
        return NULL;
      }
      // Worked out before the list test below, which may delete the child.
      const BOOL bParagraph = pChild->m_nKind == HTML_ELEMENT_BLOCK && ((CHtmlBlock*)pChild)->m_nTag == HTML_P;
      if (pChild->m_nKind == HTML_ELEMENT_LIST && pChild->m_children.IsEmpty())
        delete pChild;
      else
        m_children.AddTail(pChild);
      // The text the child read changes neither the style nor the open tags.
      if (doc.SeekTo(pNext) == NULL) return doc.GetCursor();
      m_pTextStart = doc.GetTagEnd() + 1;
      doc.ClearPendingPush();
      // A paragraph may have ended at a tag that belongs to this element. SeekTo has made that tag
      // current, so the next round handles it without a Step, which would pass over it.
      if (bParagraph) bSkipStep = TRUE;
    }
    if (nHandled == 0) break;
  } while (nResult >= 1 || bSkipStep);
  return doc.GetCursor();
}

// Makes a run from the bytes between m_pTextStart and the current tag, or gives NULL when there
// are none to keep. The caller owns the result until it puts it in a list.
CHtmlTextRun* CHtmlElement::MakeRun(CHtmlDocument* pDoc, int nKind, BOOL bAlwaysBlank, BOOL bKeepEmpty) {
  const char* pTag = pDoc->GetTagStart();
  if (pTag == NULL || m_pTextStart == NULL || pTag < m_pTextStart) return NULL;
  CString strText;
  if (pTag > m_pTextStart) {
    strText = CString(m_pTextStart, (int)(pTag - m_pTextStart));
    // Blank text in a preformatted style survives this step unless the caller asks for
    // bAlwaysBlank.
    if (bAlwaysBlank || !pDoc->m_style.m_bPreformatted) EmptyIfBlank(strText);
    TrimHtmlBlanks(strText);
  }
  if (strText.IsEmpty() && !bKeepEmpty) return NULL;
  CHtmlTextRun* pRun = nKind == HTML_ELEMENT_ITEM ? new CHtmlListItem : new CHtmlTextRun;
  // Each run gets its end marker here, even an empty one kept by bKeepEmpty; MergeWith looks for
  // it when it joins two runs.
  pRun->m_strText = strText + HTML_RUN_MARKER;
  pRun->m_style.CopyFrom(pDoc->m_style);
  pRun->m_pSheet = pDoc->GetStyleSheet();
  pRun->m_pParent = this;
  // The run takes over the cell of its element, and MergeWith compares it so that text of two
  // table cells is not joined.
  pRun->m_nColumn = m_nColumn;
  pRun->m_nRow = m_nRow;
  pRun->m_nColumnSpan = m_nColumnSpan;
  pRun->m_nRowSpan = m_nRowSpan;
  return pRun;
}

// Gives 1 when a run was added and 0 when there was no text, which callers do not treat as a
// failure.
int CHtmlElement::AppendRun(CHtmlDocument* pDoc, int nKind, BOOL bAlwaysBlank) {
  CHtmlTextRun* pRun = MakeRun(pDoc, nKind, bAlwaysBlank, FALSE);
  if (pRun == NULL) return 0;
  m_children.AddTail(pRun);
  return 1;
}

// --- Blocks and lists ----------------------------------------------------------------------

int CHtmlBlock::BeginTag(int nCode, const CString&, const char*) {
  if (!IsBlockTag(nCode)) return -1;
  m_nTag = nCode;
  return 1;
}

int CHtmlBlock::HandleTag(int nCode, CHtmlDocument*) {
  if (nCode == (m_nTag | HTML_CLOSING)) return 0;
  // A paragraph may end without its own closing tag. The 2 leaves the tag to the parent, where it
  // can open the next block.
  if (m_nTag == HTML_P && ClosesParagraph(nCode)) return 2;
  return 1;
}

int CHtmlBlock::AddTextRun(CHtmlDocument* pDoc) {
  // A stretch of no bytes between two tags gives no run: joined to its
  // neighbours it would add an empty line above and below every text.
  return AppendRun(pDoc, HTML_ELEMENT_RUN, FALSE);
}

int CHtmlList::BeginTag(int nCode, const CString&, const char*) { return IsListTag(nCode) ? 1 : -1; }

int CHtmlList::HandleTag(int nCode, CHtmlDocument* pDoc) {
  const int nBase = nCode & ~HTML_CLOSING;
  // Opening and closing item tags both end the text before them. In "<LI>a</LI><LI>b" the </LI>
  // makes the item "a", and the second <LI> finds no text and adds nothing.
  if (nBase == HTML_LI || nBase == HTML_DT || nBase == HTML_DD) {
    if (AddTextRun(pDoc) < 0) return -1;
    m_pTextStart = pDoc->GetTagEnd() + 1;
    return 1;
  }
  // Moves the text start behind the tag without making an item of what stood before it.
  if (nBase == HTML_OPTION) {
    m_pTextStart = pDoc->GetTagEnd() + 1;
    return 1;
  }
  // Any list's closing tag ends this list, so </OL> also closes a UL. Nested lists are read by
  // children of their own and do not bring their closing tags here.
  if ((nCode & HTML_CLOSING) && IsListTag(nBase)) return 0;
  return 1;
}

int CHtmlList::AddTextRun(CHtmlDocument* pDoc) { return AppendRun(pDoc, HTML_ELEMENT_ITEM, TRUE); }

// --- Runs and flattening -------------------------------------------------------------------

int CHtmlTextRun::MergeWith(CHtmlTextRun* pNext) {
  if (pNext == NULL || pNext->m_nColumn != m_nColumn || pNext->m_nRow != m_nRow) return 0;
  const CHtmlStyle& a = m_style;
  const CHtmlStyle& b = pNext->m_style;
  int nUnitA = 0, nUnitB = 0;
  const double dSizeA = a.GetFontSize(&nUnitA), dSizeB = b.GetFontSize(&nUnitB);
  if (a.m_nTextAlign != b.m_nTextAlign || a.m_bPreformatted != b.m_bPreformatted || dSizeA != dSizeB ||
      nUnitA != nUnitB || a.m_color != b.m_color || a.GetFontFamily(1) != b.GetFontFamily(1) ||
      !a.IsBold() != !b.IsBold() || !a.IsItalic() != !b.IsItalic() || !a.IsUnderline() != !b.IsUnderline() ||
      !a.IsStrike() != !b.IsStrike())
    return 0;
  // A run holds one marker, near its end: it is searched from there, and the
  // text grows in place, so joining many runs stays linear.
  const int nMarkerLength = (int)strlen(HTML_RUN_MARKER);
  int nMarker = m_strText.GetLength() - nMarkerLength;
  while (nMarker >= 0 && memcmp((LPCSTR)m_strText + nMarker, HTML_RUN_MARKER, nMarkerLength) != 0) nMarker--;
  // The old marker goes and pNext brings its own, so one is left at the end: "one" and "two"
  // become "one", a line break, "two" and the marker.
  if (nMarker >= 0) m_strText.Delete(nMarker, m_strText.GetLength() - nMarker);
  m_strText += "\n\r";
  m_strText += pNext->m_strText;
  m_nRunCount += pNext->m_nRunCount;
  return 1;
}

// Moves the children one by one into a new list, joining neighbouring runs and replacing a block
// that holds a single child by that child. Lists and tables are kept as they are and end the
// joining.
void CHtmlElement::Flatten() {
  CObList kept;
  CHtmlTextRun* pCurrent = NULL;
  while (!m_children.IsEmpty()) {
    CHtmlElement* pChild = (CHtmlElement*)m_children.RemoveHead();
    if (pChild->m_nKind == HTML_ELEMENT_BLOCK) {
      if (pChild->m_children.IsEmpty()) {
        delete pChild;
        continue;
      }
      pChild->Flatten();
      // Counted after the block's own Flatten, since several runs may have become one there.
      if (pChild->m_children.GetCount() == 1) {
        // Taken out of the list first, or deleting the block would delete it too. It then stands
        // in the block's place and needs the block's alignment, cell and parent.
        CHtmlElement* pOnly = (CHtmlElement*)pChild->m_children.RemoveHead();
        pOnly->m_style.m_nTextAlign = pChild->m_style.m_nTextAlign;
        pOnly->m_nColumn = pChild->m_nColumn;
        pOnly->m_nRow = pChild->m_nRow;
        pOnly->m_nColumnSpan = pChild->m_nColumnSpan;
        pOnly->m_nRowSpan = pChild->m_nRowSpan;
        pOnly->m_pParent = pChild->m_pParent;
        delete pChild;
        pChild = pOnly;
      }
    }
    if (pChild->m_nKind == HTML_ELEMENT_RUN) {
      if (pCurrent == NULL) {
        kept.AddTail(pChild);
        pCurrent = (CHtmlTextRun*)pChild;
      } else if (pCurrent->MergeWith((CHtmlTextRun*)pChild)) {
        delete pChild;
      } else {
        kept.AddTail(pChild);
        pCurrent = NULL;
      }
      continue;
    }
    kept.AddTail(pChild);
    pCurrent = NULL;
  }
  // Copies the pointers back; the local list then goes without deleting the elements.
  m_children.AddTail(&kept);
}
