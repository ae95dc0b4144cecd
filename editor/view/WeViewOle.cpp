// Embedded OLE objects in the label view: the insert-object command and
// message, OLE objects pasted or dropped, and paste special.
#include "editor/clipboard/LayoutClipboard.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/panels/ObjectDockBar.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

// Class that PasteOleObject turns away. While it is CLSID_NULL the check is off, so no paste is
// refused on account of its class.
CLSID CWeView::s_clsidRefusedPaste = CLSID_NULL;

namespace {

// Adds the new embedded object in an insert step and gives it the item's
// link and extent.
void AddOleObject(CWxDoc* pDoc, CWxOleObj* pObj) {
  pDoc->AddObject(pObj, TRUE);
  if (pObj->m_pItem != NULL) {
    pObj->m_pItem->UpdateLink();
    pObj->m_pItem->UpdateExtentFromCache();
  }
}

// Takes the half-made object out again after a failure.
void DiscardOleObject(CWxDoc* pDoc, CWxOleObj* pObj) {
  // A failure can come before or after AddOleObject, so the object list decides the way out. An
  // object already in the list has to leave through the document, while one that is not listed is
  // deleted directly.
  if (pDoc->GetObjectList()->Find(pObj) != NULL) {
    pDoc->RemoveObject(pObj, TRUE);
  } else {
    pObj->Delete();
  }
}

// A static object of the data's picture, in the first picture format the
// data offers.
BOOL CreateStaticItem(CWxItem* pItem, COleDataObject* pData) {
  // The order is the preference: data offering both an enhanced metafile and a DIB gives a static
  // item of the metafile.
  static const CLIPFORMAT kPictures[] = {CF_METAFILEPICT, CF_ENHMETAFILE, CF_DIB};
  for (CLIPFORMAT cf : kPictures) {
    if (pData->IsDataAvailable(cf)) return pItem->CreateStaticFromData(pData, OLERENDER_FORMAT, cf);
  }
  return pItem->CreateStaticFromData(pData);
}

}  // namespace

void CWeView::OnInsertOleObject() {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL) return;
  // The structure's size must be filled in before the call, or GetVersionExA rejects it.
  OSVERSIONINFOA vi = {sizeof vi};
  ::GetVersionExA(&vi);
  // Before the NT family only document objects are listed.
  DWORD dwFlags = IOF_SELECTCREATENEW;
  if (vi.dwPlatformId != VER_PLATFORM_WIN32_NT) dwFlags |= IOF_DISABLEDISPLAYASICON;
  COleInsertDialog dlg(dwFlags, this);
  if (dlg.DoModal() != IDOK) return;
  CWaitCursor wait;
  ChooseSelectTool();
  RECT rc;
  GetNewObjectRect(&rc, ID_OLE_INSERT_NEW);
  CWxOleObj* pObj = new CWxOleObj(rc);
  CWxItem* pItem = NULL;
  try {
    pItem = new CWxItem(pDoc, pObj);
    pObj->AttachItem(pItem);
    // A FALSE result is turned into an exception so that both kinds of failure reach the one
    // cleanup below.
    if (!dlg.CreateItem(pItem)) AfxThrowMemoryException();
    AddOleObject(pDoc, pObj);
    if (dlg.GetSelectionType() == COleInsertDialog::createNewItem) {
      // The object dock offers the class from now on.
      AddOleClassToDock(dlg.GetClassID());
      pItem->DoVerb(OLEIVERB_SHOW, this);
    }
    pObj->Invalidate(this);
    SelectObject(pObj, FALSE);
    pDoc->SetModifiedFlag();
  } catch (CException* e) {
    e->Delete();
    DiscardOleObject(pDoc, pObj);
    AfxMessageBox(IDP_OLE_INSERT_FAILED, MB_OK | MB_ICONEXCLAMATION);
  }
}

// wParam points to the class ID and is read during the call, so it must stay valid until the
// handler returns. lParam packs a client point, or is -1 to keep the default place. The result is
// TRUE once the object is inserted.
LRESULT CWeView::OnInsertOleObjectMessage(WPARAM wParam, LPARAM lParam) {
  CWxDoc* pDoc = GetDocument();
  const CLSID* pClsid = (const CLSID*)wParam;
  if (pDoc == NULL || pClsid == NULL) return FALSE;
  CWaitCursor wait;
  RECT rc;
  GetNewObjectRect(&rc, ID_OLE_INSERT_NEW);
  if (lParam != -1) {
    // The casts to short keep negative coordinates: a low word of 0xFFF6 means -10, not 65526.
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // The rectangle is centred on the point. With sides at 100 and 300 and a point at 500, the
    // shift is 500 - 200 = 300, giving 400 to 600.
    ClientToLayout(&pt);
    ::OffsetRect(&rc, pt.x - (rc.left + rc.right) / 2, pt.y - (rc.top + rc.bottom) / 2);
  }
  CWxOleObj* pObj = new CWxOleObj(rc);
  try {
    CWxItem* pItem = new CWxItem(pDoc, pObj);
    pObj->AttachItem(pItem);
    if (!pItem->CreateNewItem(*pClsid, OLERENDER_DRAW)) AfxThrowMemoryException();
    AddOleObject(pDoc, pObj);
    pObj->Invalidate(this);
    SelectObject(pObj, FALSE);
    pDoc->SetModifiedFlag();
  } catch (CException* e) {
    e->Delete();
    DiscardOleObject(pDoc, pObj);
    AfxMessageBox(IDP_OLE_INSERT_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL CWeView::PasteOleObject(COleDataObject* pData, const POINT* pClientPoint) {
  CWxDoc* pDoc = GetDocument();
  if (pDoc == NULL || pData == NULL) return FALSE;
  CWaitCursor wait;
  RECT rc;
  GetNewObjectRect(&rc, ID_OLE_INSERT_NEW);
  CWxOleObj* pObj = new CWxOleObj(rc);
  try {
    CWxItem* pItem = new CWxItem(pDoc, pObj);
    pObj->AttachItem(pItem);
    // An embedded object is tried first; data that cannot give one still gets in as a static
    // picture.
    if (!pItem->CreateFromData(pData) && !CreateStaticItem(pItem, pData)) AfxThrowMemoryException();
    CLSID clsid = CLSID_NULL;
    pItem->GetClassID(&clsid);
    // The class is known only once the item exists, so the refusal comes after creation. The
    // object is not yet in the document's list here and can be deleted directly.
    if (!IsEqualCLSID(s_clsidRefusedPaste, CLSID_NULL) && IsEqualCLSID(clsid, s_clsidRefusedPaste)) {
      // The database grid's own control is never pasted into a label.
      pObj->Delete();
      return FALSE;
    }
    AddOleObject(pDoc, pObj);
    // The object joins whatever is selected already, so a caller that wants it selected alone must
    // clear the selection first.
    m_selection.AddTail(pObj);
    if (pClientPoint != NULL) {
      POINT pt = *pClientPoint;
      ClientToLayout(&pt);
      // The rectangle is read again after AddOleObject, which updates the extent. The point
      // becomes the top left corner here, not the centre.
      RECT rcNow = pObj->GetNormalizedRect();
      pObj->Offset(pt.x - rcNow.left, pt.y - rcNow.top);
    }
    pObj->Invalidate(this);
  } catch (CException* e) {
    e->Delete();
    // The selection is emptied before the object goes, so that it keeps no pointer to a deleted
    // object.
    m_selection.RemoveAll();
    DiscardOleObject(pDoc, pObj);
    AfxMessageBox(IDP_OLE_INSERT_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CWeView::OnEditPasteSpecial() {
  COleDataObject clip;
  if (!clip.AttachClipboard()) return;
  COlePasteSpecialDialog dlg(PSF_SELECTPASTE | PSF_HIDECHANGEICON, &clip, this);
  const PASTE_FORMATS& f = GetPasteFormats();
  // While an object is being edited, only pictures, files and text are offered; layout, table,
  // HTML and OLE formats are left out.
  if (GetEditObject() != NULL) {
    dlg.AddFormat(CF_DIB, TYMED_HGLOBAL, IDS_PASTE_PICTURE, FALSE, FALSE);
    dlg.AddFormat(CF_HDROP, TYMED_HGLOBAL, IDS_PASTE_FILES, FALSE, FALSE);
  } else {
    dlg.AddFormat(f.cfLayout40, TYMED_HGLOBAL, IDS_PASTE_LAYOUT, FALSE, FALSE);
    dlg.AddFormat(f.cfCsv, TYMED_HGLOBAL, IDS_PASTE_CSV, FALSE, FALSE);
    dlg.AddFormat(f.cfHtml, TYMED_HGLOBAL, IDS_PASTE_HTML, FALSE, FALSE);
    dlg.AddFormat(CF_HDROP, TYMED_HGLOBAL, IDS_PASTE_FILES, FALSE, FALSE);
    dlg.AddStandardFormats(FALSE);
  }
  dlg.AddFormat(f.cfNativeText, TYMED_HGLOBAL, IDS_PASTE_NATIVE_TEXT, FALSE, FALSE);
  dlg.AddFormat(CF_TEXT, TYMED_HGLOBAL, IDS_PASTE_TEXT, FALSE, FALSE);
  if (dlg.DoModal() != IDOK) return;
  CLIPFORMAT cf = dlg.GetSelectedFormat();
  if (cf == 0) return;
  try {
    PasteData(&clip, cf, NULL, FALSE);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
}
