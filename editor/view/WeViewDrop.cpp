// The label view as a drop target, and the files of a dropped or pasted
// file block.
#include <shlwapi.h>

#include <algorithm>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/EditorFileTypes.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// Bytes of OBJECTDESCRIPTOR holding the object's size and the drag offset
// (HIMETRIC, two 32-bit values each).
const SIZE_T kDescriptorSizeAt = 24;
const SIZE_T kDescriptorOffsetAt = 32;

// Longest file name taken from a file block.
const int kMaxDroppedPath = 260;

// The file names of a DROPFILES block of nSize bytes; a name that runs past
// the block ends the list.
void ReadFileNames(const DROPFILES* pBlock, SIZE_T nSize, CStringArray& names) {
  if (pBlock == NULL || nSize < sizeof(DROPFILES) || pBlock->pFiles < sizeof(DROPFILES) || pBlock->pFiles >= nSize)
    return;
  const BYTE* pBase = (const BYTE*)pBlock;
  SIZE_T nPos = pBlock->pFiles;
  if (pBlock->fWide) {
    for (;;) {
      const WCHAR* pName = (const WCHAR*)(pBase + nPos);
      SIZE_T nMax = (nSize - nPos) / sizeof(WCHAR), n = 0;
      while (n < nMax && pName[n] != 0) n++;
      if (n == 0 || n == nMax) return;
      char szPath[kMaxDroppedPath * 2 + 1];
      int nLen = ::WideCharToMultiByte(CP_ACP, 0, pName, (int)std::min<SIZE_T>(n, kMaxDroppedPath), szPath,
                                       sizeof szPath - 1, NULL, NULL);
      szPath[nLen > 0 ? nLen : 0] = 0;
      names.Add(szPath);
      nPos += (n + 1) * sizeof(WCHAR);
    }
  }
  for (;;) {
    const char* pName = (const char*)(pBase + nPos);
    SIZE_T nMax = nSize - nPos, n = 0;
    while (n < nMax && pName[n] != 0) n++;
    if (n == 0 || n == nMax) return;
    names.Add(CString(pName, (int)std::min<SIZE_T>(n, kMaxDroppedPath)));
    nPos += n + 1;
  }
}

}  // namespace

// --- Drop target ---------------------------------------------------------------------------

// The object's size and the grab offset from "Object Descriptor" (0 without
// one), in device units; a zero width or height becomes 1.
static void ReadDragGeometry(CWeView* pView, COleDataObject* pData, CSize& size, CSize& offset) {
  size = CSize(0, 0);
  offset = CSize(0, 0);
  HGLOBAL hDesc = pData->GetGlobalData(GetPasteFormats().cfObjectDescriptor);
  if (hDesc != NULL) {
    const BYTE* p = (const BYTE*)::GlobalLock(hDesc);
    if (p != NULL && ::GlobalSize(hDesc) >= kDescriptorOffsetAt + 8) {
      LONG v[4];
      memcpy(v, p + kDescriptorSizeAt, 8);
      memcpy(v + 2, p + kDescriptorOffsetAt, 8);
      size = CSize(v[0], v[1]);
      offset = CSize(v[2], v[3]);
    }
    if (p != NULL) ::GlobalUnlock(hDesc);
    ::GlobalFree(hDesc);
  }
  CClientDC dc(pView);
  const int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
  size = CSize(::MulDiv(size.cx, dpiX, 2540), ::MulDiv(size.cy, dpiY, 2540));
  offset = CSize(::MulDiv(offset.cx, dpiX, 2540), ::MulDiv(offset.cy, dpiY, 2540));
  if (size.cx == 0) size.cx = 1;
  if (size.cy == 0) size.cy = 1;
}

DROPEFFECT CWeView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  m_bDragDataAcceptable = FALSE;
  m_prevDropEffect = DROPEFFECT_NONE;
  if (GetPasteFormat(pDataObject) == 0) return DROPEFFECT_NONE;
  ReadDragGeometry(this, pDataObject, m_dragSize, m_dragOffset);
  m_bDragDataAcceptable = TRUE;
  // No rectangle is drawn yet: any first position differs.
  m_dragPoint = CPoint(-32768, -32768);
  return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CWeView::OnDragOver(COleDataObject* /*pDataObject*/, DWORD dwKeyState, CPoint point) {
  if (!m_bDragDataAcceptable) return DROPEFFECT_NONE;
  CRect rcDrop(point - m_dragOffset, m_dragSize);
  CRect rcClient, rcMeet;
  GetClientRect(&rcClient);
  DROPEFFECT effect = DROPEFFECT_NONE;
  if (rcMeet.IntersectRect(&rcDrop, &rcClient)) {
    const BOOL bCtrl = (dwKeyState & MK_CONTROL) != 0, bShift = (dwKeyState & MK_SHIFT) != 0;
    const BOOL bAlt = (dwKeyState & MK_ALT) != 0;
    if (bCtrl && bShift)
      effect = DROPEFFECT_NONE;
    else if (bAlt && !bCtrl)
      effect = DROPEFFECT_MOVE;
    else
      effect = DROPEFFECT_COPY;
  }
  if (rcDrop.TopLeft() == m_dragPoint) return effect;
  CClientDC dc(this);
  if (m_prevDropEffect != DROPEFFECT_NONE) dc.DrawFocusRect(CRect(m_dragPoint, m_dragSize));
  m_prevDropEffect = effect;
  m_dragPoint = rcDrop.TopLeft();
  if (effect != DROPEFFECT_NONE) dc.DrawFocusRect(rcDrop);
  return effect;
}

void CWeView::OnDragLeave() {
  if (m_prevDropEffect != DROPEFFECT_NONE) {
    CClientDC dc(this);
    dc.DrawFocusRect(CRect(m_dragPoint, m_dragSize));
  }
  m_prevDropEffect = DROPEFFECT_NONE;
}

BOOL CWeView::OnDrop(COleDataObject* pDataObject, DROPEFFECT /*dropEffect*/, CPoint point) {
  OnDragLeave();
  CLIPFORMAT cf = GetPasteFormat(pDataObject);
  if (cf == 0) return TRUE;
  ReadDragGeometry(this, pDataObject, m_dragSize, m_dragOffset);
  POINT ptDrop = point - m_dragOffset;
  OnUpdate(NULL, VIEWHINT_LIST, NULL);
  m_selection.RemoveAll();
  if (m_bDragDataAcceptable) {
    try {
      PasteData(pDataObject, cf, &ptDrop, FALSE);
    } catch (CException* e) {
      e->ReportError();
      e->Delete();
    }
  }
  return TRUE;
}

// --- Dropped files ---------------------------------------------------------------------------

BOOL CWeView::DropFiles(const DROPFILES* pBlock, SIZE_T nSize, const POINT* pClientPoint, BOOL bRegister) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  CStringArray names;
  ReadFileNames(pBlock, nSize, names);
  POINT pt;
  if (pClientPoint != NULL) {
    pt = *pClientPoint;
    ClientToLayout(&pt);
  } else {
    RECT rc;
    GetNewObjectRect(&rc, ID_INSERT_PICTURE);
    pt.x = rc.left;
    pt.y = rc.top;
  }
  int nStep = UNDO_STEP_PLACEHOLDER;
  BOOL bUsed = FALSE;
  for (INT_PTR i = 0; i < names.GetSize(); i++) {
    const CString& strPath = names[i];
    BOOL bThisUsed = FALSE;
    const int nType = FindEditorFileTypeOfPath(strPath);
    if (GetImageKindFromExtension(strPath) >= 0) {
      bThisUsed = InsertImageFile(strPath, pt, &nStep, pClientPoint);
      pt.x += 30;
      pt.y += 30;
    } else if (nType >= FILETYPE_MBL && nType <= FILETYPE_LDB) {
      CWinApp* pApp = AfxGetApp();
      bThisUsed = pApp != NULL && pApp->OpenDocumentFile(strPath) != NULL;
    } else if (nType == FILETYPE_LBP) {
      bThisUsed = InsertLayoutFile(strPath, pClientPoint);
    } else if (nType >= FILETYPE_HTML) {
      bThisUsed = PasteHtmlFile(strPath, pClientPoint) != 0;
    } else if (GetDatabaseFileType(strPath) != -1) {
      // The label's child frame opens the database; the first one opened
      // ends the list.
      CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, GetParentFrame());
      if (pChild != NULL && pChild->OpenDatabase(strPath, 0)) {
        bUsed = TRUE;
        if (bRegister) pDoc->RegisterPathInLibrary(strPath);
        break;
      }
    } else {
      CString strMsg;
      AfxFormatString1(strMsg, IDS_PICTURE_LOAD_FAILED, ::PathFindFileNameA(strPath));
      AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    }
    if (bThisUsed) {
      bUsed = TRUE;
      if (bRegister) pDoc->RegisterPathInLibrary(strPath);
    }
  }
  if (bUsed) pDoc->UpdateAllViews(NULL, VIEWHINT_LIST, &m_selection);
  return bUsed;
}

BOOL CWeView::InsertImageFile(LPCTSTR lpszPath, const POINT& ptLayout, int* pnStepId, const POINT* pClientPoint) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return FALSE;
  // A picture placeholder under the point loads the file in its place.
  CBitmapObj* pHolder =
      pClientPoint != NULL ? DYNAMIC_DOWNCAST(CBitmapObj, FindPlaceholder(2, pClientPoint, NULL)) : NULL;
  if (pHolder != NULL) {
    RECT rcArea;
    GetObjectArea(&rcArea, pHolder);
    pDoc->RecordUndoInStep(pHolder, UNDO_CHANGED, pnStepId);
    pHolder->Invalidate(this);
    BOOL bLoaded = pHolder->LoadImageFile(lpszPath, TRUE);
    FitObjectIntoArea(pHolder, &rcArea);
    pHolder->Invalidate(this);
    if (!bLoaded) return FALSE;
    SelectObject(pHolder, TRUE);
    pDoc->SetModifiedFlag();
    return TRUE;
  }
  RECT rc = {ptLayout.x, ptLayout.y, ptLayout.x, ptLayout.y};
  CBitmapObj* pPicture = new CBitmapObj(rc);
  pPicture->SetDocument(pDoc);
  if (!pPicture->LoadImageFile(lpszPath, TRUE)) {
    pPicture->Delete();
    return FALSE;
  }
  // Loading gives the picture its own size; it keeps its place.
  RECT rcLoaded = pPicture->GetNormalizedRect();
  pPicture->Offset(ptLayout.x - rcLoaded.left, ptLayout.y - rcLoaded.top);
  pDoc->BeginUndoGroup(pnStepId);
  pDoc->AddObject(pPicture, FALSE);
  FitObjectIntoArea(pPicture, NULL);
  SelectObject(pPicture, TRUE);
  pDoc->SetModifiedFlag();
  return TRUE;
}
