// The engine that applies a layout-style file to a label: the style's
// objects come in, the label's content moves into the style's places of the
// same kind, and everything is recorded in one undo step.
#include <algorithm>
#include <vector>

#include "editor/database/DBFieldSet.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/UndoList.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"

namespace {

// SetField mode that binds (or unbinds) without touching the object's text.
const int kStyleBindQuiet = 262911;
// Printer request of the sheet after a style: width, length, margins,
// orientation and sizes, remembering the automatic-length default, without
// reading the result back.
const DWORD kStyleSheetRequest = 0xC000021E;
// Sheet value id of the orientation.
const int kStyleSheetOrientation = 32;

// Puts the smaller coordinates at left and top. IsRectEmpty reports a rectangle with swapped
// corners as empty, so without this step 4 of Apply would remove an object whose corners are
// merely reversed, and the width and height helpers would give negative sizes. A rectangle of zero
// width or height stays empty.
RECT ApplierNormalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

int StyleRectWidth(const RECT& rc) { return rc.right - rc.left; }
int StyleRectHeight(const RECT& rc) { return rc.bottom - rc.top; }

// Gives an empty string when there is no application object or no stored value, which
// ApplyInsertionPoint takes as not set. A longer value is cut to its first LAYOUT_STYLE_MAX_VALUE
// characters.
CString ReturnAddressValue(LPCSTR pszValue) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return CString();
  CString s = pApp->GetProfileString("Settings\\ReturnAddress", pszValue, "");
  return s.GetLength() > LAYOUT_STYLE_MAX_VALUE ? s.Left(LAYOUT_STYLE_MAX_VALUE) : s;
}

// A clone that is not a table is unbound and takes the style object's name
// and data-link word; two tables treat their cells' contents pairwise.
void CopyStyleBindings(CWxObj* pStyle, CWxObj* pClone) {
  CWxObjList styleCells, cloneCells;
  // Cells are paired by position and the shorter list ends the walk; a cell that is itself a table
  // is handled by the recursion. The early return keeps the table object itself from being unbound
  // or renamed.
  if (GetTableCellObjects(pStyle, styleCells) && GetTableCellObjects(pClone, cloneCells)) {
    POSITION ps = styleCells.GetHeadPosition(), pc = cloneCells.GetHeadPosition();
    while (ps != NULL && pc != NULL) CopyStyleBindings(styleCells.GetNextObj(ps), cloneCells.GetNextObj(pc));
    return;
  }
  pClone->SetField(NULL, kStyleBindQuiet);
  pClone->m_strName = pStyle->m_strName;
  pClone->m_dwLink = pStyle->m_dwLink;
}

}  // namespace

CLayoutStyleApplier::CLayoutStyleApplier()
    : m_bApplyOrientation(TRUE), m_pTarget(NULL), m_pStyleDoc(NULL), m_nUndoStep(0) {
  ::SetRectEmpty(&m_rcTarget);
  ::SetRectEmpty(&m_rcStyle);
}

// The applier owns the style document, while m_pTarget is only borrowed from the caller of Apply.
CLayoutStyleApplier::~CLayoutStyleApplier() { delete m_pStyleDoc; }

// Replaces a style loaded earlier. The old document goes first, so after a failure m_pStyleDoc is
// NULL and Apply refuses to run. On success m_rcStyle holds the style's layout rectangle, the
// source side of the mapping in MapStyleRect.
BOOL CLayoutStyleApplier::LoadStyleDocument(LPCSTR pszPath) {
  delete m_pStyleDoc;
  m_pStyleDoc = NULL;
  if (pszPath == NULL || *pszPath == 0) return FALSE;
  CWxDoc* pDoc = new CWeDoc;
  if (!pDoc->OnOpenDocument(pszPath) || pDoc->GetCurrentPage() == NULL) {
    delete pDoc;
    return FALSE;
  }
  m_pStyleDoc = pDoc;
  pDoc->GetLayoutRect(NULL, &m_rcStyle, TRUE);
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->SendMessage(WM_COMMAND, 33017, 0);
  return TRUE;
}

// RemoveTarget, CloneStyleObject and PlaceArranged call this before they change the page, so it
// does not matter which of them runs first. They share m_nUndoStep, which Apply resets for each
// run.
void CLayoutStyleApplier::OpenUndoStep() { m_pTarget->BeginUndoGroup(&m_nUndoStep); }

// The undo record is made while the object is still on the page. The object stays in the
// candidates list of Apply, which is why m_used must keep later style objects away from it.
void CLayoutStyleApplier::RemoveTarget(CWxObj* pObj) {
  OpenUndoStep();
  m_pTarget->RecordUndo(pObj, UNDO_REMOVED, 0);
  m_pTarget->RemoveObject(pObj, FALSE);
}

// Works on the style held in m_pStyleDoc; the path argument is unused. The order of the steps
// matters: the removals decide what the label's rectangle and NeedsRepeat see, the repeat must
// come before the style's objects are listed, and the candidates must be collected before the
// first clone is added. FALSE is returned only before the label is changed.
BOOL CLayoutStyleApplier::Apply(CWxDoc* pTarget, LPCSTR /*pszPath*/, BOOL bCopySheet, BOOL bReplaceAll) {
  if (pTarget == NULL || m_pStyleDoc == NULL) return FALSE;
  CLayoutPage* pPage = pTarget->GetCurrentPage();
  CLayoutPage* pStylePage = m_pStyleDoc->GetCurrentPage();
  if (pPage == NULL || pStylePage == NULL) return FALSE;
  CLayoutSheet* pSheet = &pPage->m_sheet;
  CLayoutSheet* pStyleSheet = &pStylePage->m_sheet;

  // 1. The selection tool.
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->SendMessage(WM_COMMAND, 34002, 0);
  // 2.
  if (bCopySheet) pSheet->SetValue(-1, (LONG_PTR)pStyleSheet, FALSE, NULL);
  // 3. One undo step, opened with the first change.
  m_used.RemoveAll();
  // The helpers reach the page through m_pTarget, so it must be set before the first RemoveTarget.
  m_pTarget = pTarget;
  m_nUndoStep = LAYOUT_STYLE_UNDO_STEP;

  // 4. Content placed by an earlier style, placeholders and empty objects go
  // (everything with bReplaceAll).
  {
    // Objects are gathered first and removed in a second pass, because RemoveTarget changes the
    // list being walked here.
    CWxObjList remove;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pPage->m_objects.GetNextObj(pos);
      RECT rc = ApplierNormalized(pObj->m_rect);
      if (bReplaceAll || pObj->QueryInfo(23, 0, NULL) != 0 || ::IsRectEmpty(&rc) || pObj->m_bFromStyle)
        remove.AddTail(pObj);
    }
    for (POSITION pos = remove.GetHeadPosition(); pos != NULL;) RemoveTarget(remove.GetNextObj(pos));
  }

  // 5.
  if (m_bApplyOrientation && (pSheet->m_bPortrait != 0) != (pStyleSheet->m_bPortrait != 0))
    pSheet->SetValue(kStyleSheetOrientation, pStyleSheet->m_bPortrait, FALSE, NULL);

  // 6. The style's proportions inside the printable area; a label that
  // follows its objects takes that rectangle when it has nothing yet or is
  // smaller.
  {
    // Example: with rcFit 1000 by 500 and rcAuto 800 by 600, the smaller width alone makes an
    // automatic-length label take rcFit, while a label of fixed length keeps rcAuto.
    RECT rcFixed, rcFit;
    pTarget->GetLayoutRect(NULL, &rcFixed, FALSE);
    FitRectAspect(&rcFixed, &m_rcStyle, &rcFit, FALSE);
    rcFit = ApplierNormalized(rcFit);
    RECT rcAuto;
    int nAnswer = pTarget->GetLayoutRect(NULL, &rcAuto, TRUE);
    rcAuto = ApplierNormalized(rcAuto);
    if (nAnswer == 0 || (pSheet->m_bAutoLength && (StyleRectWidth(rcAuto) < StyleRectWidth(rcFit) ||
                                                   StyleRectHeight(rcAuto) < StyleRectHeight(rcFit))))
      m_rcTarget = rcFit;
    else
      m_rcTarget = rcAuto;
  }

  // 7.
  if (pStyleSheet->m_bAutoLength && NeedsRepeat()) RepeatStyle();

  // 8.
  CWxObjList candidates;
  // Collected once, after the removals and before any placing, so a clone added below can never be
  // taken for content of the label.
  CollectObjectsByClass(&pPage->m_objects, candidates, TRUE, NULL, TRUE);

  // 9. The style's objects in drawing order.
  std::vector<CWxObj*> style;
  // Copied after RepeatStyle has run, so the repeated objects are places too. The position in this
  // vector also decides which object is the last of its class.
  for (POSITION pos = pStylePage->m_objects.GetHeadPosition(); pos != NULL;)
    style.push_back(pStylePage->m_objects.GetNextObj(pos));
  for (size_t i = 0; i < style.size(); ++i) {
    CWxObj* S = style[i];
    if (S->IsKindOf(RUNTIME_CLASS(CWxOleObj))) continue;
    BOOL bFirst = i == 0;
    if (S->IsInsertionPoint()) {
      ApplyInsertionPoint(S);
      continue;
    }
    // The last place of a class takes all the content that is left, earlier ones take one object
    // each. With two texts and a picture in the style, the first text gets bLast FALSE and the
    // second TRUE. Pictures are compared by class number, so different picture types count as one
    // class; other objects are compared by runtime class.
    int nClass = S->QueryInfo(22, 0, NULL);
    BOOL bLast = TRUE;
    for (size_t j = i + 1; j < style.size() && bLast; ++j) {
      if (nClass == STYLE_CLASS_PICTURE)
        bLast = style[j]->QueryInfo(22, 0, NULL) != STYLE_CLASS_PICTURE;
      else
        bLast = style[j]->GetRuntimeClass() != S->GetRuntimeClass();
    }
    CWxObjList targets;
    switch (FindMatchingTargets(S, bLast, candidates, targets)) {
      case STYLE_CLASS_TABLE:
      case STYLE_CLASS_PICTURE:
        PlaceArranged(S, targets, bFirst);
        break;
      case STYLE_CLASS_FRAME:
        ReplaceFrame(S, targets);
        break;
      case STYLE_CLASS_BARCODE:
        ReplaceContent(S, targets);
        break;
      case STYLE_CLASS_TEXT:
        PlaceTexts(S, targets);
        break;
      default:
        // Reached when FindMatchingTargets answers 0: the style object is locked or fixed, has no
        // class, or no free content suits it. It is then copied as part of the style and marked as
        // such.
        CloneStyleObject(S, bFirst ? (CWxObj*)-1 : NULL, TRUE);
        break;
    }
    // Marks the found objects as used even where the helper left some in place, so that a later
    // style object does not pick them again. IsUsed is asked before a candidate is looked at,
    // which matters for those already removed from the page.
    m_used.AddTail(&targets);
  }

  // 10. The style's background, bound to the target.
  pPage->m_background.CopyFrom(pStylePage->m_background);
  // The background must not stay bound to the style document, which is deleted together with the
  // applier.
  pPage->m_background.SetDocument(pTarget);
  // 11.
  MergeStringList(m_pStyleDoc, pTarget);
  // 12.
  pTarget->OnRefreshViews();
  pSheet->GetPrintArea(kStyleSheetRequest);
  return TRUE;
}

// Counts pictures and texts on both pages after step 4 has removed the earlier style's content.
// With 3 texts and 1 picture on the label and 2 texts and 1 picture in the style, one text would
// have no place of its own, so the answer is TRUE. A surplus of places needs no repeat.
BOOL CLayoutStyleApplier::NeedsRepeat() {
  CLayoutPage* pPage = m_pTarget != NULL ? m_pTarget->GetCurrentPage() : NULL;
  CLayoutPage* pStylePage = m_pStyleDoc != NULL ? m_pStyleDoc->GetCurrentPage() : NULL;
  if (pPage == NULL || pStylePage == NULL) return FALSE;
  auto count = [](CWxObjList& list, int& nPictures, int& nTexts) {
    nPictures = nTexts = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
      int nClass = list.GetNextObj(pos)->QueryInfo(22, 0, NULL);
      if (nClass == STYLE_CLASS_PICTURE) ++nPictures;
      if (nClass == STYLE_CLASS_TEXT) ++nTexts;
    }
  };
  int nPictures, nTexts;
  count(pPage->m_objects, nPictures, nTexts);
  // A label with neither texts nor pictures has nothing to count against, so the style is repeated
  // to fill the label's rectangle.
  if (nPictures == 0 && nTexts == 0) return TRUE;
  int nStylePictures, nStyleTexts;
  count(pStylePage->m_objects, nStylePictures, nStyleTexts);
  return !(nStyleTexts >= nTexts && nStylePictures >= nPictures);
}

// Adds shifted copies to the loaded style itself and enlarges m_rcStyle to match. Both changes
// stay in m_pStyleDoc and m_rcStyle, so the same loaded style would start out already repeated in
// a second Apply.
void CLayoutStyleApplier::RepeatStyle() {
  CLayoutPage* pStylePage = m_pStyleDoc != NULL ? m_pStyleDoc->GetCurrentPage() : NULL;
  CLayoutPage* pPage = m_pTarget != NULL ? m_pTarget->GetCurrentPage() : NULL;
  if (pStylePage == NULL || pPage == NULL) return;
  RECT R;
  FitRectAspect(&m_rcTarget, &m_rcStyle, &R, FALSE);
  R = ApplierNormalized(R);
  // Also protects the division below from a zero width or height.
  if (::IsRectEmpty(&R)) return;
  BOOL bDown = pPage->m_sheet.m_bPortrait != 0;
  // Rounds the number of repeats to the nearest whole. For a target of 1000 and a fitted style of
  // 300, (1000 - 150) / 300 + 1 gives 3; for 1100 it gives 4. A target of 400 gives 1, and nothing
  // is repeated.
  int n = bDown ? (StyleRectHeight(m_rcTarget) - StyleRectHeight(R) / 2) / StyleRectHeight(R) + 1
                : (StyleRectWidth(m_rcTarget) - StyleRectWidth(R) / 2) / StyleRectWidth(R) + 1;
  if (n <= 1) return;
  // The step is in the style's own units, not those of the fitted rectangle R, because the copies
  // are placed on the style page and mapped to the label later.
  int nStep = (bDown ? StyleRectHeight(m_rcStyle) : StyleRectWidth(m_rcStyle)) + LAYOUT_STYLE_REPEAT_GAP;
  // A separate vector is needed because the copies go to the tail of the same list; walking the
  // list itself would reach them and never end.
  std::vector<CWxObj*> originals;
  for (POSITION pos = pStylePage->m_objects.GetHeadPosition(); pos != NULL;)
    originals.push_back(pStylePage->m_objects.GetNextObj(pos));
  // All copies of one object are added before those of the next. With objects A and B and n = 3
  // the page becomes A, B, A1, A2, B1, B2, so the originals are offered content first.
  for (CWxObj* pObj : originals) {
    for (int k = 1; k < n; ++k) {
      CWxObj* pCopy = pObj->Clone();
      if (pCopy == NULL) continue;
      pCopy->Offset(bDown ? 0 : k * nStep, bDown ? k * nStep : 0);
      pStylePage->m_objects.AddTail(pCopy);
      pCopy->SetDocument(m_pStyleDoc);
    }
  }
  // n steps contain one gap too many, so it is taken off: with a height of 300, a gap of 10 and n
  // = 3, the result is 3 * 310 - 10 = 920, that is three heights and two gaps.
  if (bDown)
    m_rcStyle.bottom = m_rcStyle.top + n * nStep - LAYOUT_STYLE_REPEAT_GAP;
  else
    m_rcStyle.right = m_rcStyle.left + n * nStep - LAYOUT_STYLE_REPEAT_GAP;
}

// Fills out with the label objects that go into one style place and returns the style object's
// class number, or 0 with an empty list when nothing suits. An earlier place of a class first
// looks for an object with a matching caption and otherwise takes the first suitable one. The last
// place takes each suitable object still free, sorted by position.
int CLayoutStyleApplier::FindMatchingTargets(CWxObj* pStyle, BOOL bLastOfClass, CWxObjList& candidates,
                                             CWxObjList& out) {
  out.RemoveAll();
  // A locked or fixed style object is copied as it is.
  if (pStyle->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) return 0;
  int K = pStyle->QueryInfo(22, 0, NULL);
  if (K == STYLE_CLASS_NONE) return 0;
  if (!bLastOfClass) {
    for (POSITION pos = candidates.GetHeadPosition(); pos != NULL;) {
      CWxObj* c = candidates.GetNextObj(pos);
      if (IsUsed(c)) continue;
      // A caption match wins over the order of the candidates and skips the text capacity test
      // below.
      if (pStyle->MatchesCaption(c->m_nKind, c->m_strName) && pStyle->IsKindOf(c->GetRuntimeClass())) {
        out.AddTail(c);
        return K;
      }
    }
  }
  int nStyleChars = 0, nStyleLines = 0;
  if (K == STYLE_CLASS_TEXT) GetStyleTextCapacity(pStyle, &nStyleChars, &nStyleLines);
  for (POSITION pos = candidates.GetHeadPosition(); pos != NULL;) {
    CWxObj* c = candidates.GetNextObj(pos);
    if (IsUsed(c) || c->QueryInfo(22, 0, NULL) != K) continue;
    // An object with a nonzero m_nKind is left for a place whose caption matches, or for the last
    // place of its class.
    if (!bLastOfClass && c->m_nKind != 0) continue;
    BOOL bTakes = TRUE;
    switch (K) {
      case STYLE_CLASS_TABLE:
      case STYLE_CLASS_FRAME:
      case STYLE_CLASS_BARCODE:
        // The style object must be of the candidate's class or derived from it; the test does not
        // work the other way round.
        bTakes = pStyle->IsKindOf(c->GetRuntimeClass());
        break;
      case STYLE_CLASS_PICTURE:
        break;
      case STYLE_CLASS_TEXT:
        bTakes = pStyle->IsKindOf(c->GetRuntimeClass());
        if (bTakes && !bLastOfClass && c->m_pField == NULL) {
          int nChars = 0, nLines = 0;
          GetStyleTextCapacity(c, &nChars, &nLines);
          // An unbound text may need up to twice the room the place has. A place of 20 characters
          // by 3 lines gives 2 * 60 = 120, so a text of 30 by 4 is taken and one of 30 by 5 is
          // passed over. Bound texts and the last place skip this test.
          bTakes = 2 * nStyleChars * nStyleLines >= nChars * nLines;
        }
        break;
      default:
        bTakes = FALSE;
        break;
    }
    if (!bTakes) continue;
    InsertSortedByPosition(out, c, TRUE);
    if (!bLastOfClass) break;
  }
  return out.IsEmpty() ? 0 : K;
}

// Maps the style object's rectangle from m_rcStyle to m_rcTarget. Without targets, or on a label
// of fixed length, that is the result; on an automatic-length label a place at the style's right
// or bottom edge may grow to hold larger content.
RECT CLayoutStyleApplier::MapStyleRect(CWxObj* pStyle, CWxObjList* pTargets) {
  RECT rcStyleObj = ApplierNormalized(pStyle->m_rect);
  RECT rc = rcStyleObj;
  MapRectBetween(&m_rcTarget, &m_rcStyle, &rc);
  CLayoutSheet* pSheet = m_pTarget != NULL ? m_pTarget->GetCurrentSheet() : NULL;
  if (pTargets == NULL || pTargets->IsEmpty() || pSheet == NULL || !pSheet->m_bAutoLength) return rc;
  RECT rcBound;
  GetObjectsBoundingRect(&rcBound, pTargets);
  RECT rcLayout;
  m_pTarget->GetLayoutRect(&rcLayout, NULL, TRUE);
  rcLayout = ApplierNormalized(rcLayout);
  // The growth stops at the content's width or at the layout's right edge, whichever comes first,
  // and never shrinks the place. With rc from 100 to 300, content 500 wide and a layout edge at
  // 450, right becomes min(600, 450) = 450.
  if (rcStyleObj.right >= m_rcStyle.right && StyleRectWidth(rc) < StyleRectWidth(rcBound))
    rc.right = std::min((LONG)(rc.left + StyleRectWidth(rcBound)), std::max(rc.right, rcLayout.right));
  if (rcStyleObj.bottom >= m_rcStyle.bottom && StyleRectHeight(rc) < StyleRectHeight(rcBound))
    rc.bottom = std::min((LONG)(rc.top + StyleRectHeight(rcBound)), std::max(rc.bottom, rcLayout.bottom));
  return rc;
}

// Puts a copy of the style object on the label, in its mapped rectangle, and returns it, or NULL
// with the label unchanged when cloning fails. Callers that replace content must therefore check
// the result before they remove the original.
CWxObj* CLayoutStyleApplier::CloneStyleObject(CWxObj* pStyle, CWxObj* pWhere, BOOL bMark) {
  RECT rc = MapStyleRect(pStyle, NULL);
  CWxObj* pClone = pStyle->Clone();
  if (pClone == NULL) return NULL;
  // A locked or fixed object skips this and keeps the content it has in the style.
  if ((pClone->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) == 0) pClone->SetContentFromData(NULL, 0, 0);
  pClone->SetLayoutStyleFlag(bMark);
  OpenUndoStep();
  m_pTarget->AddObject(pClone, FALSE, pWhere);
  m_used.AddTail(pClone);
  CopyStyleBindings(pStyle, pClone);
  // The size is set after the content and the binding have been dealt with, so the mapped
  // rectangle has the last word.
  pClone->ResizeTo(rc, 3, 0);
  CBitmapObj* pBitmap = DYNAMIC_DOWNCAST(CBitmapObj, pClone);
  if (pBitmap != NULL) pBitmap->ResetImageRect();
  return pClone;
}

// Fills the clone from the user's return-address settings instead of from the label's content, so
// no candidate is used up here.
void CLayoutStyleApplier::ApplyInsertionPoint(CWxObj* pStyle) {
  CWxObj* pClone = CloneStyleObject(pStyle, NULL, TRUE);
  if (pClone == NULL) return;
  CBitmapObj* pBitmap = DYNAMIC_DOWNCAST(CBitmapObj, pClone);
  if (pBitmap != NULL) {
    CString strPath = ReturnAddressValue("ImgPath");
    // Keeps the frame the clone received from the style, to put it back once the new image is in.
    RECT rcBefore = pBitmap->m_rect;
    // A missing setting, a missing file and an image that cannot be loaded all end the same way,
    // with the picture's content reset.
    if (strPath.IsEmpty() || !FileExists(strPath) || !pBitmap->ReplaceImageFile(strPath, 3))
      pBitmap->SetContentFromData(NULL, 0, 0);
    else
      pBitmap->ResizeTo(rcBefore, 1, pBitmap->m_nAnchor);
    return;
  }
  if (pClone->QueryInfo(4, 0, NULL) != 0) {
    CString strText = ReturnAddressValue("TextData");
    if (!strText.IsEmpty()) pClone->SetText(strText, 0);
  }
}

// The style object gives only its rectangle and arrangement here and is not cloned; the label's
// own objects are moved into its place. The new rectangles are worked out into map first, then the
// drawing order is changed, then the rectangles are applied.
void CLayoutStyleApplier::PlaceArranged(CWxObj* pStyle, CWxObjList& targets, BOOL bBack) {
  RECT rc = MapStyleRect(pStyle, &targets);
  CObjRectMap map;
  ArrangeObjectsInRect(&targets, rc, map, pStyle->QueryInfo(26, 0, NULL) != 0, pStyle);

  // The targets keep their order and go to the back (first style object) or
  // the front of the drawing order; they stay on the page throughout, so
  // the undo records do not own them.
  CLayoutPage* pPage = m_pTarget->GetCurrentPage();
  CWxObjList& list = pPage->m_objects;
  OpenUndoStep();
  for (POSITION pos = targets.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = targets.GetNextObj(pos);
    POSITION p = list.Find(pObj);
    if (p == NULL) continue;
    m_pTarget->RecordUndo(pObj, UNDO_REMOVED_SHARED, 0);
    list.RemoveAt(p);
  }
  // Remembering the last inserted position keeps the order at the back: targets A, B on a page
  // with X, Y give A, B, X, Y. Adding each one at the head would give B, A.
  POSITION posAfter = NULL;
  for (POSITION pos = targets.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = targets.GetNextObj(pos);
    if (bBack)
      posAfter = posAfter == NULL ? list.AddHead(pObj) : list.InsertAfter(posAfter, pObj);
    else
      list.AddTail(pObj);
    m_pTarget->RecordUndo(pObj, UNDO_INSERTED_SHARED, 0);
  }
  for (POSITION pos = targets.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = targets.GetNextObj(pos);
    RECT rcNew;
    if (!map.Lookup(pObj, rcNew)) continue;
    // Recorded before SetRect, while the object still has its old rectangle. An object without an
    // entry in map keeps its rectangle.
    m_pTarget->RecordUndo(pObj, UNDO_CHANGED, 0);
    pObj->SetRect(rcNew);
  }
  m_pTarget->SetModifiedFlag(TRUE);
}

// Only the first target gives way to the new frame; it is passed on as the clone's place and is
// removed only once the clone exists.
void CLayoutStyleApplier::ReplaceFrame(CWxObj* pStyle, CWxObjList& targets) {
  if (targets.IsEmpty()) return;
  CWxObj* pFirst = targets.GetHeadObj();
  if (CloneStyleObject(pStyle, pFirst, FALSE) != NULL) RemoveTarget(pFirst);
}

void CLayoutStyleApplier::ReplaceContent(CWxObj* pStyle, CWxObjList& targets) {
  if (targets.IsEmpty()) return;
  CWxObj* pTarget = targets.GetHeadObj();
  CString strText;
  pTarget->GetText(strText);
  CWxObj* pClone = CloneStyleObject(pStyle, pTarget, FALSE);
  // Without a clone the target keeps the content.
  if (pClone == NULL) return;
  // A bound target hands over its field and its style mark, and the text read above is not used;
  // an unbound one hands over that text.
  if (pTarget->m_pField != NULL) {
    pClone->SetField(pTarget->m_pField, kStyleBindQuiet);
    pClone->m_bFromStyle = pTarget->m_bFromStyle;
  } else {
    pClone->SetText(strText, 0);
  }
  // Comes last because the target's field and mark are read just above.
  RemoveTarget(pTarget);
}

// Gathers the texts into a single clone of the style object. Unbound texts are appended one after
// another, but a bound text is taken only if nothing was appended before it, and then ends the
// loop. For free T1, bound F, free T2, the clone gets T1 and T2 and F stays; for F, T1 it is bound
// to F and T1 stays.
void CLayoutStyleApplier::PlaceTexts(CWxObj* pStyle, CWxObjList& targets) {
  CStyleTextServices* pText = GetStyleTextServices();
  if (targets.IsEmpty() || pText == NULL || !pText->IsTextObject(pStyle)) return;
  // Must be worked out before the loop, which removes the targets whose bounds it depends on.
  RECT rc = MapStyleRect(pStyle, &targets);
  CWxObj* pClone = CloneStyleObject(pStyle, targets.GetHeadObj(), FALSE);
  if (pClone == NULL) return;
  BOOL bAppended = FALSE;
  for (POSITION pos = targets.GetHeadPosition(); pos != NULL;) {
    CWxObj* pTarget = targets.GetNextObj(pos);
    if (pTarget->m_dwFlags & WXOBJ_LOCKED) continue;
    if (pTarget->m_pField == NULL) {
      pText->AppendChars(pClone, pTarget);
      RemoveTarget(pTarget);
      bAppended = TRUE;
    } else if (!bAppended) {
      // The field name is set as text first; the quiet binding that follows leaves that text
      // alone.
      pClone->SetText(pTarget->m_pField->GetName(), 0);
      pClone->SetField(pTarget->m_pField, kStyleBindQuiet);
      pClone->m_bFromStyle = pTarget->m_bFromStyle;
      RemoveTarget(pTarget);
      break;
    }
  }
  if (!bAppended) return;
  pText->CopyAttributes(pClone, pStyle);
  RECT rcClone = ApplierNormalized(pClone->m_rect);
  // If the joined text has made the frame wider or higher than the place, the place wins;
  // otherwise the text services adjust the frame.
  if (StyleRectWidth(rc) < StyleRectWidth(rcClone) || StyleRectHeight(rc) < StyleRectHeight(rcClone))
    pClone->ResizeTo(rc, 3, 0);
  else
    pText->AdjustFrame(pClone);
}

// Links of kind 1 hold an index into the style document's caption list. Captions the target lacks
// are appended to its list, and the objects' indexes are changed to the positions there.
void CLayoutStyleApplier::MergeStringList(CWxDoc* pStyleDoc, CWxDoc* pTarget) {
  if (pStyleDoc == NULL || pTarget == NULL) return;
  CWxObjList* pList = pTarget->GetObjectList();
  if (pList == NULL) return;
  std::vector<CString> styleList;
  CStringList& source = pStyleDoc->GetLinkCaptions();
  for (POSITION pos = source.GetHeadPosition(); pos != NULL;) styleList.push_back(source.GetNext(pos));
  CStringList& target = pTarget->GetLinkCaptions();

  std::vector<CWxObj*> objects;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) objects.push_back(pList->GetNextObj(pos));
  // Keeps a renumbered object from being matched again. With style captions A, B and a target list
  // holding only B, A is appended at 1 and its object goes from 0 to 1. When B is handled next,
  // that object would look like one of B's and be set to 0.
  std::vector<bool> remapped(objects.size(), false);
  auto linkKind = [](CWxObj* p) { return (int)((p->m_dwLink >> 16) & 0xFF); };
  auto linkIndex = [](CWxObj* p) { return (int)(p->m_dwLink & 0xFFFF); };
  auto setIndex = [](CWxObj* p, int n) { p->m_dwLink = (p->m_dwLink & 0xFFFF0000) | ((DWORD)n & 0xFFFF); };

  for (size_t j = 0; j < styleList.size(); ++j) {
    const CString& s = styleList[j];
    int t = -1, i = 0;
    for (POSITION pos = target.GetHeadPosition(); pos != NULL; ++i) {
      if (target.GetNext(pos) == s) {
        t = i;
        break;
      }
    }
    if (t >= 0) {
      for (size_t k = 0; k < objects.size(); ++k) {
        if (remapped[k] || linkKind(objects[k]) != 1) continue;
        int c = linkIndex(objects[k]);
        // An index beyond the style's list has no caption to compare, so it must be caught before
        // styleList[c] is read; it becomes 0.
        BOOL bNoEntry = c >= (int)styleList.size();
        if (!bNoEntry && styleList[c] != s) continue;
        setIndex(objects[k], bNoEntry ? 0 : t);
        remapped[k] = true;
      }
    } else {
      t = (int)target.GetCount();
      target.AddTail(s);
      for (size_t k = 0; k < objects.size(); ++k) {
        if (remapped[k] || linkKind(objects[k]) != 1 || linkIndex(objects[k]) != (int)j) continue;
        setIndex(objects[k], t);
        remapped[k] = true;
      }
    }
  }
}
