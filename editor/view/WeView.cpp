#include "editor/view/WeView.h"

#include <shlwapi.h>

#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/AddressSearch.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ImageGallery.h"
#include "editor/objects/shapes/FrameObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/tables/TableSupport.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/CaptureWnd.h"
#include "editor/view/EditTool.h"
#include "editor/view/TextTool.h"
#include "editor/view/ViewServices.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CWeView, CWxView)

BEGIN_MESSAGE_MAP(CWeView, CWxView)
ON_COMMAND(ID_INSERT_FIELDS, OnInsertFields)
ON_UPDATE_COMMAND_UI(ID_INSERT_FIELDS, OnUpdateInsertFields)
ON_COMMAND_RANGE(ID_INSERT_FIRST, ID_INSERT_LAST, OnInsert)
ON_COMMAND_RANGE(ID_INSERT_TEXT_DIRECT, ID_NEW_TEXT_OBJECT, OnInsert)
ON_UPDATE_COMMAND_UI_RANGE(ID_INSERT_FIRST, ID_INSERT_LAST, OnUpdateInsert)
ON_COMMAND(ID_OLE_INSERT_NEW, OnInsertOleObject)
ON_MESSAGE(WM_WX_INSERT_OLE_OBJECT, OnInsertOleObjectMessage)
ON_COMMAND(ID_SELECTION_ITEM, OnMakeDefault)
ON_UPDATE_COMMAND_UI(ID_SELECTION_ITEM, OnUpdateMakeDefault)
ON_MESSAGE(WM_WX_INSERT_OBJECT, OnInsertObjectMessage)
ON_COMMAND(ID_LABEL_PREVIEW, OnLabelPreview)
ON_COMMAND(ID_TEXT_NUMBER_RANGE, OnNumberRange)
ON_UPDATE_COMMAND_UI(ID_TEXT_NUMBER_RANGE, OnUpdateNumberRange)
ON_COMMAND(ID_TEXT_INLINE_BOX, OnInlineBox)
ON_UPDATE_COMMAND_UI(ID_TEXT_INLINE_BOX, OnUpdateInlineBox)
// Arranging.
ON_COMMAND(ID_GROUP, OnGroup)
ON_UPDATE_COMMAND_UI(ID_GROUP, OnUpdateGroup)
ON_COMMAND(ID_UNGROUP, OnUngroup)
ON_UPDATE_COMMAND_UI(ID_UNGROUP, OnUpdateUngroup)
ON_COMMAND_RANGE(ID_ORDER_BACKWARD, ID_ORDER_TO_FRONT, OnOrder)
ON_UPDATE_COMMAND_UI_RANGE(ID_ORDER_BACKWARD, ID_ORDER_TO_FRONT, OnUpdateOrder)
ON_COMMAND_RANGE(ID_ANGLE_0, ID_ANGLE_0, OnSetAngle)
ON_COMMAND_RANGE(ID_ANGLE_180, ID_ANGLE_90, OnSetAngle)
ON_UPDATE_COMMAND_UI(ID_ANGLE_0, OnUpdateSetAngle)
ON_UPDATE_COMMAND_UI_RANGE(ID_ANGLE_180, ID_ANGLE_90, OnUpdateSetAngle)
ON_COMMAND_RANGE(ID_ROTATE_LEFT, ID_ROTATE_RIGHT, OnRotateStep)
ON_UPDATE_COMMAND_UI_RANGE(ID_ROTATE_LEFT, ID_ROTATE_RIGHT, OnUpdateRotateStep)
ON_COMMAND(ID_ALIGN_MODE, OnToggleAlignMode)
ON_UPDATE_COMMAND_UI(ID_ALIGN_MODE, OnUpdateToggleAlignMode)
ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BOTTOM, OnAlign)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BOTTOM, OnUpdateAlign)
ON_COMMAND_RANGE(ID_DISTRIBUTE_HORZ, ID_DISTRIBUTE_VERT, OnDistribute)
ON_UPDATE_COMMAND_UI_RANGE(ID_DISTRIBUTE_HORZ, ID_DISTRIBUTE_VERT, OnUpdateDistribute)
ON_COMMAND_RANGE(ID_SIZE_ENLARGE, ID_SIZE_REDUCE, OnSizeStep)
// Clipboard.
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnEditPasteSpecial)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, OnUpdateEditPaste)
END_MESSAGE_MAP()

CWeView::CWeView() {}

CWeView::~CWeView() {}

BOOL CWeView::IsCellMode() { return IsCellSelected() != 0; }

void CWeView::ChooseSelectTool() {
  if (m_hWnd != NULL) SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
}

// --- Insertion ---------------------------------------------------------------------

void CWeView::OnInsert(UINT nID) { InsertCommand(nID); }

// Only the kinds whose objects this view can build are offered; the others
// stay disabled until their object classes come. Barcodes need a printer
// whose media take them.
void CWeView::OnUpdateInsert(CCmdUI* pCmdUI) {
  switch (pCmdUI->m_nID) {
    case ID_INSERT_ARRANGED:
    case ID_INSERT_FRAME:
    case ID_INSERT_TEXT:
    case ID_INSERT_PICTURE:
    case ID_INSERT_TABLE:
    case ID_INSERT_CALENDAR:
    case ID_INSERT_DATETIME:
    case ID_INSERT_CLIPART:
    case ID_INSERT_FIGURE:
    case ID_INSERT_MONTAGE:
    case ID_INSERT_MAKEPICTURE:
    case ID_INSERT_SYMBOL:
    case ID_INSERT_CAPTURE:
      pCmdUI->Enable(TRUE);
      break;
    case ID_INSERT_ADDRESS:
      pCmdUI->Enable(IsAddressSearchAvailable());
      break;
    case ID_INSERT_BARCODE: {
      CWxDoc* pDoc = GetDocument();
      CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
      pCmdUI->Enable(pSheet != NULL && (pSheet->GetMediaFlags() & 0x1) != 0);
      break;
    }
    default:
      pCmdUI->Enable(FALSE);
      break;
  }
}

BOOL CWeView::InsertCommand(UINT nID) {
  RECT rc;
  UINT nRectID = (nID == ID_INSERT_TEXT_DIRECT || nID == ID_NEW_TEXT_OBJECT) ? ID_INSERT_TEXT : nID;
  GetNewObjectRect(&rc, nRectID);
  if (nID == ID_INSERT_TABLE || nID == ID_INSERT_FRAME) {
    // A frame and a table take the printable area (of automatic length),
    // except when the sheet of automatic length has nothing in that area
    // yet, and a table on any sheet of automatic length: those keep the
    // new-object rectangle.
    CWxDoc* pDoc = GetDocument();
    CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
    RECT rcArea;
    const BOOL bKeepNew = pSheet == NULL || (nID == ID_INSERT_TABLE && pSheet->m_bAutoLength);
    if (!bKeepNew && pDoc->GetLayoutRect(NULL, &rcArea, TRUE) != 0) rc = rcArea;
  }
  BOOL bNoDialog = nID == ID_INSERT_TEXT || nID == ID_INSERT_TEXT_DIRECT || nID == ID_NEW_TEXT_OBJECT;
  if (nID == ID_INSERT_TEXT) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->SetActiveView(this);
  }
  InsertObjectById(nID, rc, bNoDialog);
  return TRUE;
}

BOOL CWeView::InsertObjectById(UINT nID, const RECT& rect, BOOL bNoDialog) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  CWxObj* pObj = NULL;
  BOOL bKeepTool = FALSE;
  switch (nID) {
    case ID_INSERT_CLIPART:
    case ID_INSERT_FIGURE:
    case ID_INSERT_MONTAGE:
    case ID_INSERT_MAKEPICTURE:
    case ID_INSERT_SYMBOL: {
      // The gallery builds the object; it needs no further dialog. A symbol
      // keeps the current tool.
      CImageGallery gallery(IDS_IMAGE_GALLERY, this);
      CWxObj* pChosen = NULL;
      if (gallery.ChooseObject(nID, rect, &pChosen) != IDOK || pChosen == NULL) return FALSE;
      pObj = pChosen;
      bNoDialog = TRUE;
      bKeepTool = pObj->IsKindOf(RUNTIME_CLASS(CSymbolObj));
      break;
    }
    case ID_INSERT_CAPTURE:
      return InsertScreenCapture();
    case ID_INSERT_TEXT:
    case ID_INSERT_TEXT_DIRECT:
    case ID_NEW_TEXT_OBJECT:
      pObj = new CTextObj(rect);
      break;
    case ID_INSERT_PICTURE:
      pObj = new CBitmapObj(rect);
      break;
    case ID_INSERT_ARRANGED:
      pObj = new CArrangeObj(rect);
      break;
    case ID_INSERT_BARCODE:
      pObj = new CBcdObj(rect);
      break;
    case ID_INSERT_FRAME: {
      // A frame runs along a portrait sheet turned by 90 degrees.
      pObj = new CFrameObj(rect);
      CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
      if (pSheet != NULL && pSheet->m_bPortrait) pObj->m_nAngle = 90;
      break;
    }
    case ID_INSERT_TABLE:
      pObj = new CTableObj(rect);
      break;
    case ID_INSERT_CALENDAR:
      pObj = new CDateTimeObj(rect, 2);
      break;
    case ID_INSERT_DATETIME:
      pObj = new CDateTimeObj(rect, 0);
      break;
    case ID_INSERT_ADDRESS: {
      // A text holding the address chosen in the address search; nothing is
      // inserted when the search finds nothing or is cancelled. The search's
      // dialog is this object's dialog: the text's property sheet would throw
      // the chosen address away when closed with OK but unchanged.
      CString strAddress;
      pObj = new CTextObj(rect);
      if (!ConvertText(0x40000000u, strAddress)) {
        pObj->Delete();
        return FALSE;
      }
      pObj->SetText(strAddress, 0);
      bNoDialog = TRUE;
      break;
    }
    default:
      // Kinds whose object classes have not come yet insert nothing.
      return FALSE;
  }
  // With the table tool and a selected cell, the new object goes into the
  // cell.
  CTableObj* pCellTable = NULL;
  if (CEditTool::s_rec.nCurrentTool == TOOL_TABLE && !m_selection.IsEmpty() &&
      m_selection.GetHeadObj()->QueryInfo(20, MAKELPARAM(2, m_nSelCell), NULL) != 0)
    pCellTable = AsTable(m_selection.GetHeadObj());
  if (pCellTable == NULL && !bKeepTool) ChooseSelectTool();
  if (!bNoDialog && !pObj->EditProperties()) {
    pObj->Delete();
    return FALSE;
  }
  if (pCellTable != NULL && pCellTable->GetCellAt(m_nSelCell) != NULL) {
    pDoc->RecordUndo(pCellTable, UNDO_CHANGED, UNDO_STEP_INSERT);
    SyncTableSelection(&m_selTable);
    pCellTable->PlaceInSelectedCell(pObj, NULL, FALSE);
    if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      ((CTextObj*)pObj)->InitForInsert(pDoc, 0, FALSE);
      BeginCellTextEdit(this, pObj);
    }
    pCellTable->Invalidate(m_hWnd != NULL ? this : NULL);
    pDoc->SetModifiedFlag();
    return TRUE;
  }
  // A symbol chosen while a text is edited goes into that text at the
  // caret, in the symbol's face.
  CTextObj* pEditedText = pCellTable == NULL ? DYNAMIC_DOWNCAST(CTextObj, GetEditObject()) : NULL;
  if (pEditedText != NULL && bKeepTool && pObj->IsKindOf(RUNTIME_CLASS(CSymbolObj))) {
    pDoc->RecordUndo(pEditedText, UNDO_CHANGED, UNDO_STEP_INSERT);
    CTextTool::SaveSelection(this, pEditedText);
    pEditedText->DropSymbol((CSymbolObj*)pObj);
    pObj->Delete();
    CTextTool::RestoreSelection(this, pEditedText);
    CTextTool::UpdateCaret(this);
    pDoc->SetModifiedFlag();
    return TRUE;
  }
  FitObjectIntoArea(pObj, NULL);
  const BOOL bWasModified = pDoc->IsModified();
  // A frame goes behind the other objects of the page.
  pDoc->AddObject(pObj, TRUE, nID == ID_INSERT_FRAME ? (CWxObj*)-1 : NULL);
  pObj->Invalidate(this);
  if (nID == ID_INSERT_TEXT || nID == ID_NEW_TEXT_OBJECT) {
    // The new text takes the format and frame of its command, from the
    // corner this view gave it; typing starts in it, and an empty new text
    // does not modify the label.
    SelectObject(NULL, FALSE);
    if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      const POINT ptCorner = {rect.left, rect.top};
      ((CTextObj*)pObj)->InitForInsert(pDoc, nID, FALSE, &ptCorner);
    }
    CViewObjectServices* pServices = GetViewObjectServices();
    if (pServices != NULL) {
      pServices->BeginTextEdit(pObj, this);
    } else {
      // Typing goes to the text tool, as F2 starts it.
      SendMessage(WM_COMMAND, ID_TOOL_TEXT_EDIT, 0);
      CEditTool* pTextTool = CEditTool::FindTool(TOOL_TEXT);
      if (pTextTool != NULL) pTextTool->BeginEditObject(this, pObj);
    }
    pDoc->SetModifiedFlag(bWasModified);
    return TRUE;
  }
  // The text of command 33120 takes that command's size and frame.
  if (nID == ID_INSERT_TEXT_DIRECT && pObj->IsKindOf(RUNTIME_CLASS(CTextObj)))
    ((CTextObj*)pObj)->InitForInsert(pDoc, nID, FALSE);
  SelectAndReveal(pObj, TRUE);
  pDoc->SetModifiedFlag();
  CTableObj* pNewTable = AsTable(pObj);
  if (pNewTable != NULL) SelectCellForEditing(pNewTable, this, 1, 1);
  if (nID != ID_INSERT_TEXT_DIRECT) {
    // The object dock keeps the newly made object in its history.
    CWxObjList made;
    made.AddTail(pObj);
    pDoc->StoreObjectsAsPartsFile(&made, 7);
  }
  return TRUE;
}

BOOL CWeView::InsertScreenCapture() {
  CCaptureWnd capture(AfxGetMainWnd());
  if (!capture.RunScreenCapture()) return FALSE;
  COleDataObject data;
  CLIPFORMAT cf = 0;
  if (!capture.GetCaptureData(&data, &cf)) return FALSE;
  BOOL bPasted = PasteData(&data, cf, NULL, FALSE);
  data.Release();
  return bPasted;
}

LRESULT CWeView::OnInsertObjectMessage(WPARAM wParam, LPARAM lParam) {
  UINT nID = (UINT)wParam;
  // The text commands take the text's rectangle and open no dialog, as
  // their menu commands do.
  const BOOL bText = nID == ID_INSERT_TEXT || nID == ID_INSERT_TEXT_DIRECT || nID == ID_NEW_TEXT_OBJECT;
  RECT rc;
  GetNewObjectRect(&rc, bText ? (UINT)ID_INSERT_TEXT : nID);
  if (lParam != 0) {
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ClientToLayout(&pt);
    // A new text grows to the right from its corner while it is typed, so
    // it starts at the point; other objects are centred on it.
    if (bText)
      ::OffsetRect(&rc, pt.x - rc.left, pt.y - rc.top);
    else
      ::OffsetRect(&rc, pt.x - (rc.left + rc.right) / 2, pt.y - (rc.top + rc.bottom) / 2);
  }
  return InsertObjectById(nID, rc, bText);
}

void CWeView::OnMakeDefault() {
  if (m_selection.GetCount() != 1) return;
  CWxObj* pObj = m_selection.GetHeadObj();
  pObj->GetAttributes((DWORD)-1, 0, NULL);
  CWxPanel* pPanel = pObj->GetPanel();
  if (pPanel == NULL) return;
  CObList& panels = GetPanelList();
  for (POSITION pos = panels.GetHeadPosition(); pos != NULL;) {
    CWxPanel* p = (CWxPanel*)panels.GetNext(pos);
    if (p != pPanel) p->CopyFrom(pPanel);
  }
}

void CWeView::OnUpdateMakeDefault(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_selection.GetCount() == 1 && !m_selection.GetHeadObj()->IsKindOf(RUNTIME_CLASS(CWxOleObj)));
}

// --- Print preview and text ranges ----------------------------------------------------------

void CWeView::OnLabelPreview() {
  CWxDoc* pDoc = GetDocument();
  // An object active in place is closed first.
  if (pDoc != NULL && pDoc->GetInPlaceActiveItem(this) != NULL) SendMessage(WM_COMMAND, ID_VIEW_CANCEL_EDIT, 0);
  OnFilePrintPreview();
}

void CWeView::OnUpdateNumberRange(CCmdUI* pCmdUI) {
  CWxObj* pEdit = GetEditObject();
  // The text tool keeps the selection in the view's record.
  if (CTextObj* pText = CTextTool::GetEditedText(this)) CTextTool::SaveSelection(this, pText);
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  int nState = pEdit != NULL ? pEdit->QueryInfo(13, 0, NULL) : 0;
  pCmdUI->SetCheck(nState == 2 ? 1 : 0);
  pCmdUI->Enable(nState != 0 && pSheet != NULL && (pSheet->GetMediaFlags() & 0x40) != 0);
}

void CWeView::OnNumberRange() {
  CWxDoc* pDoc = GetDocument();
  CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, GetEditObject());
  if (pDoc == NULL || pText == NULL) return;
  // The range is the selection the text tool keeps in the view's record.
  if (pText == CTextTool::GetEditedText(this)) CTextTool::SaveSelection(this, pText);
  if (pText->QueryInfo(13, 0, NULL) == 0) return;
  pDoc->RecordUndo(pText, UNDO_CHANGED_STYLE, UNDO_STEP_TEXT_EDIT);
  pText->Invalidate(this);
  pText->ToggleNumberRange();
  pText->Invalidate(this);
  pDoc->SetModifiedFlag();
}

// Query 32 of the edited text: 2 when the selection is one inline box, 1
// when it holds only characters, 0 otherwise.
void CWeView::OnUpdateInlineBox(CCmdUI* pCmdUI) {
  CTextObj* pEdit = CTextTool::GetEditedText(this);
  if (pEdit != NULL) CTextTool::SaveSelection(this, pEdit);
  const int nState = pEdit != NULL ? pEdit->QueryInfo(32, 0, NULL) : 0;
  pCmdUI->SetCheck(nState == 2 ? 1 : 0);
  pCmdUI->Enable(nState != 0);
}

void CWeView::OnInlineBox() {
  CWxDoc* pDoc = GetDocument();
  CTextObj* pText = CTextTool::GetEditedText(this);
  if (pDoc == NULL || pText == NULL) return;
  // The view's selection record is the one the text tool keeps.
  CTextTool::SaveSelection(this, pText);
  if (pText->QueryInfo(32, 0, NULL) == 0) return;
  pDoc->RecordUndo(pText, UNDO_CHANGED_STYLE, UNDO_STEP_TEXT_EDIT);
  pText->Invalidate(this);
  pText->ToggleInlineBox();
  CTextTool::RestoreSelection(this, pText);
  pText->Invalidate(this);
  pDoc->SetModifiedFlag();
  CTextTool::UpdateCaret(this);
}

// --- Layout-parts files ---------------------------------------------------------------

void CWeView::AddLoadedObjects(CWxObjList& loaded, int dx, int dy) {
  CWxDoc* pDoc = GetDocument();
  int nStep = UNDO_STEP_INSERT;
  for (POSITION pos = loaded.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = loaded.GetNextObj(pos);
    pObj->Offset(dx, dy);
    pDoc->BeginUndoGroup(&nStep);
    pDoc->AddObject(pObj, FALSE);
    m_selection.AddTail(pObj);
  }
  pDoc->ApplyMergeDisplay(IsMergeDisplayOn(), FALSE);
}

BOOL CWeView::ReadLayoutFile(CWxDoc* pDoc, LPCTSTR lpszPath, CWxObjList& loaded) {
  CFile file;
  if (pDoc == NULL || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = pDoc;
    try {
      pDoc->SerializeObjectsToArchive(ar, &loaded, NULL);
      ar.Close();
    } catch (CException*) {
      ar.Abort();
      throw;
    }
  } catch (CException* e) {
    // A damaged or newer file inserts nothing, without a message.
    e->Delete();
    loaded.RemoveAll();
    return FALSE;
  }
  file.Close();
  return TRUE;
}

BOOL CWeView::DrawLayoutFilePreview(CWxDoc* pDoc, LPCTSTR lpszPath, HDC hDC, const RECT& rcSquare) {
  CWxObjList loaded;
  if (hDC == NULL || !ReadLayoutFile(pDoc, lpszPath, loaded)) return FALSE;
  BOOL bDrawn = FALSE;
  if (!loaded.IsEmpty()) {
    // The objects through their own drawing, as the label's thumbnails are
    // made, then scaled into the square keeping their proportions.
    HBITMAP hbm = pDoc->RenderSelectionBitmap(&loaded, 48, RENDER_COLOR, NULL);
    BITMAP bm = {};
    if (hbm != NULL && ::GetObject(hbm, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
      const int cx = rcSquare.right - rcSquare.left, cy = rcSquare.bottom - rcSquare.top;
      int w = cx, h = cy;
      if (bm.bmWidth * cy > bm.bmHeight * cx)
        h = std::max(1, MulDiv(bm.bmHeight, cx, bm.bmWidth));
      else
        w = std::max(1, MulDiv(bm.bmWidth, cy, bm.bmHeight));
      HDC hMem = ::CreateCompatibleDC(hDC);
      HGDIOBJ hOld = ::SelectObject(hMem, hbm);
      const int nOldMode = ::SetStretchBltMode(hDC, HALFTONE);
      ::StretchBlt(hDC, rcSquare.left + (cx - w) / 2, rcSquare.top + (cy - h) / 2, w, h, hMem, 0, 0, bm.bmWidth,
                   bm.bmHeight, SRCCOPY);
      ::SetStretchBltMode(hDC, nOldMode);
      ::SelectObject(hMem, hOld);
      ::DeleteDC(hMem);
      bDrawn = TRUE;
    }
    if (hbm != NULL) ::DeleteObject(hbm);
  }
  for (POSITION pos = loaded.GetHeadPosition(); pos != NULL;) loaded.GetNextObj(pos)->Delete();
  loaded.RemoveAll();
  return bDrawn;
}

BOOL CWeView::InsertLayoutFile(LPCTSTR lpszPath, const POINT* pClientPoint) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  OnUpdate(NULL, VIEWHINT_DESELECT, NULL);
  m_selection.RemoveAll();
  if (lpszPath == NULL || *lpszPath == 0 || ::GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES) {
    CString strTitle = lpszPath != NULL ? ::PathFindFileNameA(lpszPath) : "";
    CString strMsg;
    AfxFormatString1(strMsg, IDP_PARTS_FILE_MISSING, strTitle);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CWxObjList loaded;
  if (!ReadLayoutFile(pDoc, lpszPath, loaded)) return FALSE;
  if (loaded.IsEmpty()) return FALSE;

  RECT rcBounds;
  GetObjectsBoundingRect(&rcBounds, &loaded);
  POINT ptTo;
  int dx, dy;
  if (pClientPoint != NULL) {
    ptTo = *pClientPoint;
    ClientToLayout(&ptTo);
    dx = ptTo.x - (rcBounds.left + rcBounds.right) / 2;
    dy = ptTo.y - (rcBounds.top + rcBounds.bottom) / 2;
  } else {
    RECT rcNew;
    GetNewObjectRect(&rcNew, ID_INSERT_TEXT);
    dx = rcNew.left - rcBounds.left;
    dy = rcNew.top - rcBounds.top;
  }
  AddLoadedObjects(loaded, dx, dy);
  ::OffsetRect(&rcBounds, dx, dy);
  EnsureVisible(&rcBounds);
  pDoc->UpdateAllViews(NULL, VIEWHINT_LIST, &m_selection);
  ChooseSelectTool();
  pDoc->SetModifiedFlag();
  return TRUE;
}
