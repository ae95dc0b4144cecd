// The label view's clipboard commands (copy, cut, clear, paste) and the
// paste of every format the view takes: its own layout objects, text,
// pictures, CSV tables, file blocks and database fields.
#include "editor/clipboard/LayoutClipboard.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/options/FormatOrder.h"
#include "editor/text/TextObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/TextTool.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

BOOL IsPictureFormat(CLIPFORMAT cf) {
  // PasteData sends these four to PasteImage, except that CF_DIB and CF_BITMAP can go into a text
  // being edited.
  return cf == CF_ENHMETAFILE || cf == CF_METAFILEPICT || cf == CF_DIB || cf == CF_BITMAP;
}

// Distance that pasting again after a copy moves the new objects from the
// previous ones (layout units, right and down).
const int kPasteCascade = 30;

}  // namespace

// --- Commands --------------------------------------------------------------------------------

void CWeView::OnUpdateEditSelection(CCmdUI* pCmdUI) {
  // An object being edited decides by its answer to query 11. CopyToClipboard and OnEditClear ask
  // the same query, so the menu state agrees with what they do.
  CWxObj* pEdit = GetEditObject();
  if (pEdit != NULL)
    pCmdUI->Enable(pEdit->QueryInfo(11, 0, NULL) != 0);
  else
    pCmdUI->Enable(!m_selection.IsEmpty());
}

void CWeView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  COleDataObject data;
  // The format is looked for only if the clipboard could be attached.
  pCmdUI->Enable(data.AttachClipboard() && GetPasteFormat(&data) != 0);
}

void CWeView::OnEditCopy() {
  if (IsCellMode()) {
    // Table cells have commands of their own. The message is posted, so it is handled after this
    // handler has returned.
    PostMessage(WM_COMMAND, ID_CELL_COPY, 0);
    return;
  }
  CopyToClipboard();
}

void CWeView::OnEditCut() {
  if (IsCellMode()) {
    PostMessage(WM_COMMAND, ID_CELL_CUT, 0);
    return;
  }
  CopyToClipboard();
  OnEditClear();
}

// Offers either the content of the object being edited or the whole selection. The data source is
// filled first and put on the clipboard at the end, so a failed copy leaves the clipboard
// untouched.
BOOL CWeView::CopyToClipboard() {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  COleDataSource* pSource = new COleDataSource;
  BOOL bCopied = FALSE;
  CWxObj* pEdit = GetEditObject();
  if (pEdit == NULL) {
    SortSelection();
    // One object that answers query 36 with a non-zero value is enough to copy the selection; if
    // none does, nothing is copied.
    BOOL bAny = FALSE;
    for (POSITION pos = m_selection.GetHeadPosition(); pos != NULL && !bAny;)
      bAny = m_selection.GetNextObj(pos)->QueryInfo(36, 0, NULL) != 0;
    if (bAny && CopySelection(pSource, &m_selection, pDoc)) {
      // The bitmap goes along with the layout objects, for programs that know nothing of the
      // layout format.
      AddSelectionBitmap(pSource);
      bCopied = TRUE;
    }
  } else if (pEdit->QueryInfo(11, 0, NULL)) {
    bCopied = pEdit->CopyToDataSource(pSource, 0);
  }
  if (!bCopied) {
    // Nothing copyable: the clipboard keeps what it had.
    pSource->ExternalRelease();
    return FALSE;
  }
  // From here on the clipboard holds the data source, which must not be deleted here.
  pSource->SetClipboard();
  return TRUE;
}

// Adds a picture of the selection to the copy. It reports no result: without bounds or a bitmap
// the copy goes ahead with the layout data alone.
void CWeView::AddSelectionBitmap(COleDataSource* pSource) {
  CWxDoc* pDoc = GetDocument();
  RECT rc;
  if (pDoc == NULL || !GetSelectionBounds(&rc) || ::IsRectEmpty(&rc)) return;
  ::InflateRect(&rc, 1, 1);
  SIZE ppi;
  GetPixelsPerInch(&ppi);
  HBITMAP hBitmap = pDoc->RenderObjectsToBitmap(&rc, &m_selection, ppi.cx, ppi.cy, 0);
  if (hBitmap == NULL) return;
  // Zeroed so that pUnkForRelease is NULL, which tells the receiver to free the bitmap itself.
  // CacheData takes over the medium, so the handle must not be deleted here.
  STGMEDIUM stg = {};
  stg.tymed = TYMED_GDI;
  stg.hBitmap = hBitmap;
  pSource->CacheData(CF_BITMAP, &stg);
}

void CWeView::OnEditClear() {
  // While the mouse is captured a drag may be using the selected objects, so the command does
  // nothing.
  if (::GetCapture() != NULL) return;
  if (IsCellMode()) {
    PostMessage(WM_COMMAND, ID_CELL_CLEAR, 0);
    return;
  }
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  CWxObj* pEdit = GetEditObject();
  if (pEdit != NULL) {
    // While an object is edited, the command works on the text marked in it and leaves the object
    // itself in place, even if there is nothing to delete.
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pEdit);
    if (pText != NULL && pEdit->QueryInfo(11, 0, NULL)) {
      pText->DeleteSelection();
      pDoc->SetModifiedFlag();
    }
    return;
  }
  if (m_selection.IsEmpty()) return;
  // A copy of the selection, since the views are told to deselect these objects before the loop
  // removes them, and m_selection cannot be relied on after that.
  CWxObjList removed;
  removed.AddTail(&m_selection);
  pDoc->UpdateAllViews(NULL, VIEWHINT_DESELECT, &removed);
  OnUpdate(NULL, VIEWHINT_LIST, NULL);
  int nStep = UNDO_STEP_DELETE;
  for (POSITION pos = removed.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = removed.GetNextObj(pos);
    // Objects that are not in the page list are passed over without an undo record.
    if (pDoc->GetObjectList()->Find(pObj) == NULL) continue;
    pDoc->RecordUndoInStep(pObj, UNDO_REMOVED, &nStep);
    pDoc->RemoveObject(pObj, FALSE);
  }
  m_selection.RemoveAll();
  pDoc->SetModifiedFlag();
  // A polygon being drawn is gone with the selection.
  CEditTool::s_rec.pPolyline = NULL;
}

// Chooses a format and hands the data to the table being edited if that accepts it, otherwise to
// PasteData. Exceptions from reading the data end here.
void CWeView::OnEditPaste() {
  COleDataObject data;
  if (!data.AttachClipboard()) return;
  CLIPFORMAT cf = GetPasteFormat(&data);
  // The table is asked with the format and the data object that offers it.
  if (IsCellMode() && m_selection.GetHeadObj()->QueryInfo(2, cf, &data)) {
    PostMessage(WM_COMMAND, ID_CELL_PASTE, 0);
    return;
  }
  // Tested after the table has been asked, so the table gets its say even when no format was
  // chosen.
  if (cf == 0) return;
  try {
    // A paste by command has no drop position and files nothing in the contents library.
    PasteData(&data, cf, NULL, FALSE);
  } catch (CException* e) {
    // A damaged or newer stream: reported, nothing added.
    e->ReportError();
    e->Delete();
  }
}

// --- Paste ----------------------------------------------------------------------------------

CLIPFORMAT CWeView::GetPasteFormat(COleDataObject* pData) {
  return ChoosePasteFormat(pData, GetEditObject(), GetCurrentFormatOrder());
}

// Common entry for pasting and dropping. It sets the old selection aside, empties m_selection, and
// lets the branch for the format put its new or filled objects there; the end of the method then
// works on that list. pDropPoint is in client coordinates, or NULL for a paste without a position.
BOOL CWeView::PasteData(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, BOOL bRegister) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || pData == NULL) return FALSE;
  const PASTE_FORMATS& f = GetPasteFormats();
  // The bounds and the list of the old selection are taken before it is cleared.
  // PasteLayoutObjects places its objects by the bounds, and the other paste methods look in the
  // list first for placeholders to fill.
  RECT rcOld;
  if (!GetSelectionBounds(&rcOld)) ::SetRectEmpty(&rcOld);
  CWxObjList oldSelection;
  oldSelection.AddTail(&m_selection);
  OnUpdate(NULL, VIEWHINT_LIST, NULL);
  m_selection.RemoveAll();

  BOOL bPasted = FALSE;
  if (cf == CF_TEXT || cf == CF_UNICODETEXT || cf == f.cfNativeText) {
    bPasted = PasteText(pData, cf, pDropPoint, &oldSelection);
  } else if (cf == f.cfLayout40 || cf == f.cfLayout3) {
    bPasted = PasteLayoutObjects(pData, rcOld);
  } else if (IsPictureFormat(cf)) {
    // A picture pasted while a text is edited goes into that text at the
    // caret; otherwise onto the page.
    CTextObj* pEdited = DYNAMIC_DOWNCAST(CTextObj, GetEditObject());
    if (pEdited != NULL && pDropPoint == NULL && (cf == CF_DIB || cf == CF_BITMAP)) {
      pDoc->RecordUndo(pEdited, UNDO_CHANGED_STYLE, UNDO_STEP_TEXT_EDIT);
      bPasted = pEdited->SetContentFromData(pData, cf, 0);
      // A text can sit inside another object. Its outermost owner is then sent query 6 after the
      // change, as in PasteText.
      CWxObj* pOuter = CWxObj::GetOutermostOwner(pEdited);
      if (pOuter != NULL && pOuter != pEdited) pOuter->QueryInfo(6, 0, NULL);
      if (bPasted) CTextTool::UpdateCaret(this);
    } else {
      bPasted = PasteImage(pData, cf, pDropPoint, &oldSelection);
      if (bPasted) ChooseSelectTool();
    }
  } else if (cf == f.cfCsv) {
    bPasted = PasteCsvAsTable(pData, cf);
    // Without a table to take the cells the same data is pasted as text.
    if (!bPasted && pData->IsDataAvailable(CF_TEXT)) bPasted = PasteText(pData, CF_TEXT, pDropPoint, &oldSelection);
    if (bPasted) ChooseSelectTool();
  } else if (cf == CF_HDROP || cf == f.cfContentsExport) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->SetActiveView(this);
    ChooseSelectTool();
    // GetGlobalData gives the caller a handle to free, which is done below whether or not the
    // block could be locked.
    HGLOBAL hBlock = pData->GetGlobalData(cf);
    if (hBlock == NULL) return FALSE;
    BOOL bUsed = FALSE;
    const DROPFILES* pBlock = (const DROPFILES*)::GlobalLock(hBlock);
    if (pBlock != NULL) {
      // The size goes along because the block itself does not state its length.
      bUsed = DropFiles(pBlock, ::GlobalSize(hBlock), pDropPoint, bRegister && cf == CF_HDROP);
      ::GlobalUnlock(hBlock);
    }
    ::GlobalFree(hBlock);
    // Leaves before the common ending, so the modified flag, the view update and the library call
    // below are not reached for file blocks. The register wish is passed to DropFiles instead, for
    // CF_HDROP alone.
    return bUsed;
  } else if (cf == f.cfHtml) {
    bPasted = PasteHtmlData(pData, pDropPoint, &oldSelection);
  } else if (cf == f.cfMerge) {
    bPasted = PasteMergeData(pData, pDropPoint);
  } else if (cf == CF_PASTE_OLE_OBJECT || ::OleQueryCreateFromData(pData->GetIDataObject(FALSE)) == S_OK) {
    // Tried last, so data that also offers an embeddable object is first taken in one of the
    // formats above. GetIDataObject(FALSE) adds no reference, so there is nothing to release.
    bPasted = PasteOleObject(pData, pDropPoint);
  }
  if (bPasted) {
    pDoc->SetModifiedFlag();
    // m_selection holds the pasted objects by now. NULL as sender means that this view is notified
    // too.
    pDoc->UpdateAllViews(NULL, VIEWHINT_LIST, &m_selection);
    // The automation import files what it pasted in the contents library.
    if (bRegister) pDoc->RegisterInLibrary(&m_selection, FALSE);
  }
  return bPasted;
}

// Reads the objects and decides where they go: beside the old selection, at their stored place if
// that is in view, or else in the corner of the visible area.
BOOL CWeView::PasteLayoutObjects(COleDataObject* pData, const RECT& rcOld) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList loaded;
  // A read error passes to the caller; nothing has been added then.
  if (!ReadLayoutData(pData, &loaded, pDoc) || loaded.IsEmpty()) return FALSE;
  RECT B1;
  GetObjectsBoundingRect(&B1, &loaded);
  CRect V;
  GetClientRect(&V);
  ClientToLayoutRect(&V);
  // IntersectRect finds no overlap for a rectangle with swapped edges, so the converted window
  // area is put in order first.
  V.NormalizeRect();
  RECT rcMeet;
  int dx = 0, dy = 0;
  // Equal width and height are taken as the sign that the selected objects are the ones that were
  // copied.
  const BOOL bSameSize =
      rcOld.right - rcOld.left == B1.right - B1.left && rcOld.bottom - rcOld.top == B1.bottom - B1.top;
  // The shift is measured from the selection, not from the stored place. For objects copied at 100
  // the first paste lands at 130; these are then selected, so the next one gets 130 + 30 - 100 =
  // 60 and lands at 160.
  if (::IntersectRect(&rcMeet, &rcOld, &V) && bSameSize) {
    // Pasting again after a copy cascades from the previous objects.
    dx = rcOld.left + kPasteCascade - B1.left;
    dy = rcOld.top + kPasteCascade - B1.top;
  } else if (!::IntersectRect(&rcMeet, &B1, &V)) {
    RECT rcPrintable, rcVisible;
    pDoc->GetLayoutRect(NULL, &rcPrintable, FALSE);
    // The corner of the visible printable area is preferred; if no part of that area is in view,
    // the corner of the window serves.
    if (!::IntersectRect(&rcVisible, &rcPrintable, &V)) rcVisible = V;
    dx = rcVisible.left - B1.left;
    dy = rcVisible.top - B1.top;
  }
  AddLoadedObjects(loaded, dx, dy);
  return TRUE;
}

// Finds a placeholder of the given kind. With a drop point just the objects under it count and
// pList is ignored; without one pList is searched first and then the page. A NULL pList is
// allowed.
CWxObj* CWeView::FindPlaceholder(int nKind, const POINT* pDropPoint, CWxObjList* pList) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pPage = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pPage == NULL) return NULL;
  if (pDropPoint != NULL) {
    POINT pt = *pDropPoint;
    ClientToLayout(&pt);
    // From the tail, so the frontmost object is met first. Ordinary objects over a placeholder are
    // passed by, but the first placeholder under the point decides: one of another kind gives
    // NULL, even if a matching one lies beneath it.
    for (POSITION pos = pPage->GetTailPosition(); pos != NULL;) {
      CWxObj* pObj = pPage->GetPrevObj(pos);
      RECT rc = pObj->GetNormalizedRect();
      if (!::PtInRect(&rc, pt)) continue;
      int nFound = pObj->QueryInfo(23, 0, NULL);
      if (nFound == 0) continue;
      return nFound == nKind ? pObj : NULL;
    }
    return NULL;
  }
  CWxObjList* lists[] = {pList, pPage};
  for (CWxObjList* pSearch : lists) {
    if (pSearch == NULL) continue;
    for (POSITION pos = pSearch->GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pSearch->GetNextObj(pos);
      if (pObj->QueryInfo(23, 0, NULL) == nKind) return pObj;
    }
  }
  return NULL;
}

// Tries targets in turn: the object being edited, then a text placeholder, and last a new text
// object. A target that refuses the format also leads to a new object.
BOOL CWeView::PasteText(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, CWxObjList* pOldSelection) {
  CWxDoc* pDoc = GetDocument();
  CWxObj* pTarget = GetEditObject();
  BOOL bPlaceholder = FALSE;
  if (pTarget != NULL) {
    bPlaceholder = pTarget->QueryInfo(23, 0, NULL) != 0;
    // A placeholder gets plain text where the data offers it, even if a richer format was chosen.
    if (bPlaceholder && pData->IsDataAvailable(CF_TEXT)) cf = CF_TEXT;
  } else if (FindPlaceholder(1, NULL, NULL) != NULL) {
    // The old selection counts only when it holds a text placeholder.
    CWxObjList* pFrom = pOldSelection;
    BOOL bHasText = FALSE;
    for (POSITION pos = pFrom != NULL ? pFrom->GetHeadPosition() : NULL; pos != NULL && !bHasText;)
      bHasText = pFrom->GetNextObj(pos)->QueryInfo(23, 0, NULL) == 1;
    // Without a text placeholder in the old selection the candidates come from the whole page.
    if (!bHasText) pFrom = pDoc->GetObjectList();
    CWxObjList chosen;
    // With a drop point the list stays empty, as FindPlaceholder then goes by the point alone.
    if (pDropPoint == NULL) ChooseTextTargets(pData, pFrom, chosen);
    pTarget = FindPlaceholder(1, pDropPoint, &chosen);
    bPlaceholder = pTarget != NULL;
  }
  if (pTarget != NULL && pTarget->QueryInfo(2, cf, NULL)) {
    // The area is noted before the content is set, because the new text can change the object's
    // size and a placeholder is fitted back into its former area.
    RECT rcArea;
    GetObjectArea(&rcArea, pTarget);
    pDoc->RecordUndo(pTarget, bPlaceholder ? UNDO_CHANGED : UNDO_CHANGED_STYLE, UNDO_STEP_TEXT_EDIT);
    pTarget->Invalidate(this);
    BOOL bRead = pTarget->SetContentFromData(pData, cf, 0);
    if (bPlaceholder) {
      FitObjectIntoArea(pTarget, &rcArea);
      m_selection.AddTail(pTarget);
    }
    CWxObj* pOuter = CWxObj::GetOutermostOwner(pTarget);
    if (pOuter != NULL && pOuter != pTarget) pOuter->QueryInfo(6, 0, NULL);
    pTarget->Invalidate(this);
    return bRead;
  }
  // A new text object as the insert command without dialog makes it; one
  // that cannot take the data is not left behind.
  RECT rc;
  GetNewObjectRect(&rc, ID_INSERT_TEXT);
  CTextObj* pText = new CTextObj(rc);
  pText->SetDocument(pDoc);
  if (!pText->SetContentFromData(pData, cf, 0)) {
    // The text was not yet added to the document, so no list owns it and it must be deleted here.
    // AddObject follows only after a successful read.
    pText->Delete();
    return FALSE;
  }
  pDoc->AddObject(pText, TRUE);
  FitObjectIntoArea(pText, NULL);
  m_selection.AddTail(pText);
  return TRUE;
}

// Offers the picture to existing objects first, those of the old selection before the rest of the
// page, and creates a new picture object if none took it.
BOOL CWeView::PasteImage(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, CWxObjList* pOldSelection,
                         LPCSTR pszImageUrl) {
  CWxDoc* pDoc = GetDocument();
  // Tells the objects where the picture comes from: 1 for a drop, otherwise the address of the URL
  // string, or 0 if there is none.
  const LPARAM lExtra = pDropPoint != NULL ? 1 : (LPARAM)pszImageUrl;
  POINT ptDrop = {0, 0};
  if (pDropPoint != NULL) {
    ptDrop = *pDropPoint;
    ClientToLayout(&ptDrop);
  }
  int nStep = UNDO_STEP_PLACEHOLDER;
  BOOL bTaken = FALSE;
  CWxObjList* passes[] = {pOldSelection, pDoc->GetObjectList()};
  for (CWxObjList* pList : passes) {
    if (pList == NULL) continue;
    CWxObjList objects;
    // Walks a copy, so the loop does not depend on the list staying the same while objects take
    // the content.
    objects.AddTail(pList);
    for (POSITION pos = objects.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = objects.GetNextObj(pos);
      // Objects of the old selection turn up again in the page pass; one that has already taken
      // the picture must not be filled twice.
      if (m_selection.Find(pObj) != NULL) continue;
      RECT rc = pObj->GetNormalizedRect();
      if (pDropPoint != NULL && !::PtInRect(&rc, ptDrop)) continue;
      // 0 refuses the picture, 1 takes it and ends the search, and any other answer takes it and
      // lets further objects have it too.
      const int nAnswer = pObj->QueryInfo(27, lExtra, pData);
      if (nAnswer == 0) continue;
      RECT rcArea;
      GetObjectArea(&rcArea, pObj);
      pDoc->RecordUndoInStep(pObj, UNDO_CHANGED, &nStep);
      pObj->Invalidate(this);
      if (pObj->SetContentFromData(pData, cf, (int)lExtra)) {
        if (pObj->IsKindOf(RUNTIME_CLASS(CBitmapObj))) FitObjectIntoArea(pObj, &rcArea);
        m_selection.AddTail(pObj);
        bTaken = TRUE;
      }
      pObj->Invalidate(this);
      // Ends the search even if reading failed. The result is then what was taken so far, and no
      // new picture is created.
      if (nAnswer == 1) return bTaken;
    }
  }
  if (bTaken) return TRUE;
  RECT rc;
  GetNewObjectRect(&rc, ID_INSERT_PICTURE);
  // Only the corner of the rectangle is kept: the object starts without a size and is fitted after
  // its content has been read.
  rc.right = rc.left;
  rc.bottom = rc.top;
  CBitmapObj* pPicture = new CBitmapObj(rc);
  pPicture->SetDocument(pDoc);
  if (!pPicture->SetContentFromData(pData, cf, 0)) {
    pPicture->Delete();
    return FALSE;
  }
  pDoc->AddObject(pPicture, TRUE);
  FitObjectIntoArea(pPicture, NULL);
  m_selection.AddTail(pPicture);
  return TRUE;
}

BOOL CWeView::PasteCsvAsTable(COleDataObject* pData, CLIPFORMAT /*cf*/) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || pData == NULL) return FALSE;
  RECT rc;
  GetNewObjectRect(&rc, ID_INSERT_TABLE);
  // The table has no document while it reads the block: it takes the
  // block's size and becomes the new default.
  CTableObj* pTable = new CTableObj(rc);
  if (!pTable->PasteCsv(pData)) {
    // Nothing was added to the document yet, so the table is deleted here. On FALSE, PasteData
    // goes on to try the same data as plain text.
    pTable->Delete();
    return FALSE;
  }
  pDoc->AddObject(pTable, TRUE);
  FitObjectIntoArea(pTable, NULL);
  m_selection.AddTail(pTable);
  if (m_hWnd != NULL) pTable->Invalidate(this);
  return TRUE;
}

// --- HTML -----------------------------------------------------------------------------------

BOOL CWeView::PasteHtmlData(COleDataObject* pData, const POINT* pDropPoint, CWxObjList* pOldSelection) {
  CWaitCursor wait;
  CWxDoc* pDoc = GetDocument();
  // A copied picture comes with its bitmap: that is pasted, with its URL.
  CString strUrl;
  if (pData->IsDataAvailable(CF_DIB) && GetSingleImageUrl(pData, strUrl))
    return PasteImage(pData, CF_DIB, pDropPoint, pOldSelection, strUrl);
  const BOOL bText = pData->IsDataAvailable(CF_TEXT);
  if (bText && FindPlaceholder(1, pDropPoint, pOldSelection) != NULL) {
    // Text placeholders take the page's title and body.
    return PasteTextIntoPlaceholders(pData) || PasteText(pData, CF_TEXT, pDropPoint, pOldSelection);
  }
  CWxObjList made;
  CString strTitle;
  // A negative result gives up without trying plain text, while 0 falls back to it. The value 2
  // makes a notice appear at the end.
  const int nMade = PasteHtml(pData, &made, strTitle);
  if (nMade < 0) return FALSE;
  if (nMade == 0 || made.IsEmpty()) return bText && PasteText(pData, CF_TEXT, pDropPoint, pOldSelection);
  CSummaryInfo* pInfo = pDoc->GetSummaryInfo();
  if (pInfo != NULL) pInfo->SetSubject(strTitle);
  // On FALSE the list is still complete, because the method returns before it deletes or moves
  // anything, so the objects can be added to the page below.
  if (FillPlaceholderWithObjects(FindPlaceholder(4, pDropPoint, pOldSelection), made)) return TRUE;
  int nStep = UNDO_STEP_INSERT;
  BOOL bFirst = TRUE;
  for (POSITION pos = made.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = made.GetNextObj(pos);
    // Called before each insertion with the same variable, so that the objects are undone
    // together.
    pDoc->BeginUndoGroup(&nStep);
    pDoc->AddObject(pObj, FALSE);
    m_selection.AddTail(pObj);
    // The view scrolls to the first object alone; doing so for each would leave the last one in
    // sight.
    if (bFirst && m_hWnd != NULL) {
      RECT rc = pObj->GetNormalizedRect();
      EnsureVisible(&rc);
    }
    bFirst = FALSE;
  }
  if (nMade == 2 && m_hWnd != NULL) PostMessage(WM_COMMAND, ID_SHOW_VIEW_NOTICE, 0);
  return TRUE;
}

// Puts the title and body of an HTML page into two text placeholders. Both must exist and the data
// must yield both texts, otherwise it returns FALSE with the page unchanged and the caller pastes
// plain text.
BOOL CWeView::PasteTextIntoPlaceholders(COleDataObject* pData) {
  CWxDoc* pDoc = GetDocument();
  CWxObjList* pPage = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pPage == NULL) return FALSE;
  CTextObj* pTitleHolder = NULL;
  CTextObj* pBodyHolder = NULL;
  for (POSITION pos = pPage->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pPage->GetNextObj(pos);
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, pObj);
    if (pText == NULL || pObj->QueryInfo(23, 0, NULL) != 1) continue;
    // Kind 30 marks the placeholder for the title. Of the other text placeholders the first one in
    // drawing order takes the body.
    if (pObj->m_nKind == 30)
      pTitleHolder = pText;
    else if (pBodyHolder == NULL)
      pBodyHolder = pText;
  }
  if (pTitleHolder == NULL || pBodyHolder == NULL) return FALSE;
  CString strTitle, strBody;
  if (!GetHtmlTitleAndBody(pData, strTitle, strBody)) return FALSE;
  int nStep = UNDO_STEP_TEXT_EDIT;
  struct {
    CTextObj* pHolder;
    CString strText;
  } fills[] = {{pTitleHolder, strTitle}, {pBodyHolder, strBody}};
  for (auto& fill : fills) {
    fill.strText.Trim(' ');
    // An empty part leaves its placeholder as it was, without an undo record.
    if (fill.strText.IsEmpty()) continue;
    RECT rcArea;
    GetObjectArea(&rcArea, fill.pHolder);
    pDoc->RecordUndoInStep(fill.pHolder, UNDO_CHANGED, &nStep);
    fill.pHolder->Invalidate(this);
    fill.pHolder->SetText(fill.strText, 0);
    FitObjectIntoArea(fill.pHolder, &rcArea);
    fill.pHolder->Invalidate(this);
    // Cleared on each pass, so the placeholder filled last is the one left selected.
    m_selection.RemoveAll();
    m_selection.AddTail(fill.pHolder);
  }
  return TRUE;
}

// Replaces the placeholder by those objects that are of its class and deletes the others. It takes
// over the list only when at least one fits; with FALSE the objects still belong to the caller.
BOOL CWeView::FillPlaceholderWithObjects(CWxObj* pHolder, CWxObjList& objects) {
  CWxDoc* pDoc = GetDocument();
  if (pHolder == NULL || pDoc == NULL) return FALSE;
  CWxObjList own;
  for (POSITION pos = objects.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = objects.GetNextObj(pos);
    if (pObj->IsKindOf(pHolder->GetRuntimeClass())) own.AddTail(pObj);
  }
  if (own.IsEmpty()) return FALSE;
  // The placeholder takes the objects of its class; the rest go.
  for (POSITION pos = objects.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = objects.GetNextObj(pos);
    if (own.Find(pObj) == NULL) pObj->Delete();
  }
  // Some of these objects are deleted by now, so the caller's list must not keep pointers to them.
  objects.RemoveAll();
  CObjRectMap places;
  ArrangeObjectsInRect(&own, pHolder->GetNormalizedRect(), places, pHolder->QueryInfo(26, 0, NULL) != 0, pHolder);
  CWxObjList* pPage = pDoc->GetObjectList();
  POSITION posHolder = pPage->Find(pHolder);
  if (posHolder != NULL) pPage->GetNext(posHolder);
  // The object that follows the placeholder is the reference for the new ones, which keeps them at
  // its level in the drawing order. It is NULL if the placeholder is the last on the page.
  CWxObj* pAfterHolder = posHolder != NULL ? (CWxObj*)pPage->GetAt(posHolder) : NULL;
  int nStep = UNDO_STEP_PLACEHOLDER;
  for (POSITION pos = own.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = own.GetNextObj(pos);
    RECT rcPlace;
    // An object for which no place was worked out keeps its own rectangle.
    if (places.Lookup(pObj, rcPlace)) pObj->SetRect(rcPlace);
    pDoc->BeginUndoGroup(&nStep);
    pDoc->AddObject(pObj, FALSE, pAfterHolder);
    m_selection.AddTail(pObj);
  }
  if (m_hWnd != NULL) pHolder->Invalidate(this);
  // Recorded in the same step as the insertions, so one undo brings the placeholder back and takes
  // the new objects out. It is removed last, after its rectangle and its place in the list have
  // been used.
  pDoc->RecordUndoInStep(pHolder, UNDO_REMOVED, &nStep);
  pDoc->RemoveObject(pHolder, FALSE);
  return TRUE;
}
