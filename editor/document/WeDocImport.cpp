// Files and data objects handed to the automation document: they go into
// the current page through the document's first label view.
#include "editor/document/WeDoc.h"

#include "editor/document/EditorFileTypes.h"
#include "editor/document/LayoutStyle.h"
#include "editor/imaging/ImageFormats.h"
#include "editor/objects/base/WxObj.h"
#include "platform/framework/include/afxdisp.h"

namespace {

// Releases the borrowed interface at the end of the call.
struct DataObjectRef {
  LPDATAOBJECT p = NULL;
  ~DataObjectRef() {
    if (p != NULL) p->Release();
  }
};

}  // namespace

BOOL CWeDoc::IsMainWindowDisabled() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain != NULL && pMain->GetSafeHwnd() != NULL && !pMain->IsWindowEnabled();
}

BOOL CWeDoc::ImportFile(LPCTSTR lpszPath) {
  try {
    if (!InitStorage() || IsMainWindowDisabled()) return FALSE;
    return ImportFileToView(lpszPath);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}

BOOL CWeDoc::ImportFileToView(LPCTSTR lpszPath) {
  if (lpszPath == NULL || *lpszPath == 0) return FALSE;
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  if (pView == NULL) return FALSE;
  int nKind = FindEditorFileTypeOfPath(lpszPath);
  if (nKind >= FILETYPE_HTML) return pServices->PasteFile(pView, lpszPath, nKind == FILETYPE_TXT);
  if (nKind == FILETYPE_LBP) return pServices->InsertLayoutFile(pView, lpszPath);
  // Label files are opened, not imported.
  if (nKind >= 0 || GetImageKindFromExtension(lpszPath) < 0) return FALSE;
  return pServices->InsertImageFile(pView, lpszPath);
}

BOOL CWeDoc::ImportDataObject2(LPUNKNOWN pUnk, long nFlags) {
  try {
    DataObjectRef ref;
    if (pUnk == NULL || FAILED(pUnk->QueryInterface(IID_IDataObject, (void**)&ref.p)) || ref.p == NULL) return FALSE;
    CWeDocViewServices* pServices = GetWeDocViewServices();
    CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
    if (!InitStorage() || pView == NULL || IsMainWindowDisabled()) return FALSE;
    COleDataObject data;
    data.Attach(ref.p, FALSE);
    // Started by the add-in that prints what it hands over: the data takes
    // the place of the label's contents.
    CLayoutStyleServices* pStyle = GetLayoutStyleServices();
    if (pStyle != NULL && pStyle->GetAddinMode() == 2) {
      pView->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
      pView->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    }
    CLIPFORMAT cf = pServices->GetPasteFormat(pView, &data);
    if (cf == 0) return FALSE;
    // A picture pasted where no picture placeholder waits is fitted into
    // the label afterwards.
    BOOL bFit = FALSE;
    if (cf == CF_BITMAP || cf == CF_DIB) {
      BOOL bPlaceholder = FALSE;
      CWxObjList* pList = GetObjectList();
      for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;)
        if (pList->GetNextObj(pos)->QueryInfo(23, 0, NULL) == 2) bPlaceholder = TRUE;
      bFit = !bPlaceholder;
    }
    BOOL bRegister;
    if (nFlags & WXDOC_IMPORT_NO_REGISTER)
      bRegister = FALSE;
    else if (nFlags & WXDOC_IMPORT_REGISTER)
      bRegister = TRUE;
    else
      bRegister = ConfirmLibraryRegistration(8);
    pServices->PasteData(pView, &data, cf, bRegister);
    if (bFit) SendViewCommand(33352);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}

BOOL CWeDoc::IsSingleImageHtml(LPUNKNOWN pUnk, BSTR* pUrl) {
  // The label view decides (it wants a bitmap in the same data object);
  // the address comes back as a new string.
  try {
    DataObjectRef ref;
    if (pUnk == NULL || FAILED(pUnk->QueryInterface(IID_IDataObject, (void**)&ref.p)) || ref.p == NULL) return FALSE;
    CWeDocViewServices* pServices = GetWeDocViewServices();
    CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
    if (pView == NULL) return FALSE;
    COleDataObject data;
    data.Attach(ref.p, FALSE);
    if (!data.IsDataAvailable((CLIPFORMAT)::RegisterClipboardFormatA("HTML Format"))) return FALSE;
    CString strUrl;
    const BOOL bSingle = pServices->IsSingleImageHtml(pView, &data, strUrl);
    if (pUrl != NULL) *pUrl = strUrl.AllocSysString();
    return bSingle;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}
