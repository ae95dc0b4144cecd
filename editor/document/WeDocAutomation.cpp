// IWxLabelDocument: the automation interface through which other programs
// open, print, export and render labels. Every method reports failure by its
// result; no exception leaves a method, because the caller is another
// process that only sees a failed call.
#include "editor/document/WeDoc.h"

#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/TemplateProfile.h"
#include "editor/html/HtmlDecode.h"
#include "editor/html/HtmlReader.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "platform/framework/include/afxdisp.h"

// {AD2F66A4-58AB-49C0-8E5D-9E8332F448F1}
const IID IID_IWxLabelDocument = {0xAD2F66A4, 0x58AB, 0x49C0, {0x8E, 0x5D, 0x9E, 0x83, 0x32, 0xF4, 0x48, 0xF1}};
// {95B1D028-12A9-4112-B3D4-4F4FDD01D548}
const CLSID CLSID_WxLabelDocumentObject = {
    0x95B1D028, 0x12A9, 0x4112, {0xB3, 0xD4, 0x4F, 0x4F, 0xDD, 0x01, 0xD5, 0x48}};

// The ids are the positions in this map: keep the order.
BEGIN_DISPATCH_MAP(CWeDoc, CWxDoc)
DISP_FUNCTION(CWeDoc, "ShowFrame", ShowFrame, VT_EMPTY, VTS_BOOL)
DISP_FUNCTION(CWeDoc, "OpenDocument", OpenDocument, VT_BOOL, VTS_BSTR VTS_BOOL)
DISP_FUNCTION(CWeDoc, "ImportDataObject", ImportDataObject, VT_BOOL, VTS_UNKNOWN)
DISP_FUNCTION(CWeDoc, "Paste", Paste, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CWeDoc, "DoPrint", DoPrint, VT_BOOL, VTS_I4 VTS_BSTR)
DISP_FUNCTION(CWeDoc, "InitStorage", InitStorage, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CWeDoc, "SetModifiedFlag", SetModifiedFromClient, VT_EMPTY, VTS_BOOL)
DISP_FUNCTION(CWeDoc, "QuitApp", QuitApp, VT_EMPTY, VTS_BOOL)
DISP_FUNCTION(CWeDoc, "Close", Close, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CWeDoc, "Export", Export, VT_BOOL, VTS_I4 VTS_BSTR VTS_I4)
DISP_FUNCTION(CWeDoc, "ImportFile", ImportFile, VT_BOOL, VTS_BSTR)
DISP_FUNCTION(CWeDoc, "ImportDataObject2", ImportDataObject2, VT_BOOL, VTS_UNKNOWN VTS_I4)
DISP_FUNCTION(CWeDoc, "GetImage", GetImage, VT_BOOL, VTS_I4 VTS_PUNKNOWN VTS_I4 VTS_I4 VTS_I4)
DISP_FUNCTION(CWeDoc, "IsSingleImageHtml", IsSingleImageHtml, VT_BOOL, VTS_UNKNOWN VTS_PBSTR)
DISP_FUNCTION(CWeDoc, "Save", Save, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CWeDoc, "GetUrlFromHtml", GetUrlFromHtml, VT_BSTR, VTS_UNKNOWN)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CWeDoc, CWxDoc)
INTERFACE_PART(CWeDoc, IID_IWxLabelDocument, Dispatch)
END_INTERFACE_MAP()

namespace {
// Runs a method body; a framework exception or any other becomes FALSE.
template <class Body>
BOOL Guarded(Body body) {
  try {
    return body();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return FALSE;
}
}  // namespace

void SplitOpenArgument(LPCSTR pszArg, CString& strPath, CString& strPrinter) {
  strPath.Empty();
  strPrinter.Empty();
  if (pszArg == NULL) return;
  const char* p = pszArg;
  BOOL bPathCut = FALSE;
  while (*p != 0) {
    if (*p != '/') {
      p = ::CharNextA(p);
      continue;
    }
    if (!bPathCut) {
      // A run of slashes is part of the path (a network or URL-like path).
      const char* q = p;
      while (*q == '/') ++q;
      if (q - p >= 2) {
        p = q;
        continue;
      }
      strPath = CString(pszArg, (int)(p - pszArg));
      bPathCut = TRUE;
    }
    ++p;  // past the option's slash
    if (*p == 0) break;
    char chLetter = *p;
    p = ::CharNextA(p);
    const char* pValue = p;
    while (*p != 0 && *p != '/') p = ::CharNextA(p);
    if (chLetter == 'D' || chLetter == 'd') {
      CString strValue(pValue, (int)(p - pValue));
      strValue.Remove('"');
      strValue.TrimLeft();
      strValue.TrimRight();
      strPrinter = strValue;
    }
  }
  if (!bPathCut) strPath = pszArg;
}

void CWeDoc::ShowFrame(BOOL bShow) {
  try {
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pMain != NULL) pMain = pMain->GetTopLevelFrame();
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL) pMain->ActivateFrame(bShow ? -1 : SW_HIDE);
    CWeDocViewServices* pServices = GetWeDocViewServices();
    CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
    if (pView != NULL && pView->GetSafeHwnd() != NULL) {
      CFrameWnd* pFrame = pView->GetParentFrame();
      if (pFrame != NULL) pFrame->ActivateFrame(-1);
      pView->OnActivateView(TRUE, pView, pView);
    }
    if (bShow) {
      if (m_dwRotCookie == 0) {
        DWORD dwCookie = 0;
        if (SUCCEEDED(AfxOleRegisterActiveObject(GetInterface(&IID_IUnknown), CLSID_WxLabelDocumentObject, &dwCookie)))
          m_dwRotCookie = dwCookie;
      }
      if (pMain != NULL && pMain->GetSafeHwnd() != NULL) {
        ::SetForegroundWindow(pMain->m_hWnd);
        ::BringWindowToTop(pMain->m_hWnd);
      }
      InitStorage();
    } else if (m_dwRotCookie != 0) {
      ::RevokeActiveObject(m_dwRotCookie, NULL);
      m_dwRotCookie = 0;
    }
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

BOOL CWeDoc::OpenDocument(LPCTSTR lpszPathWithOptions, BOOL bLocateDatabase) {
  return Guarded([&]() -> BOOL {
    Close();
    CString strPath, strPrinter;
    SplitOpenArgument(lpszPathWithOptions, strPath, strPrinter);
    if (strPath.IsEmpty()) return FALSE;
    if (ImportFile(strPath)) return TRUE;
    // 0x04: the opened label does not look for its database.
    BOOL bOk = OpenFile(strPath, bLocateDatabase ? 0 : 0x04);
    if (bOk) {
      SetPathName(strPath, TRUE);
      if (!strPrinter.IsEmpty()) return SetPrinterByName(strPrinter, 0);
    }
    return bOk;
  });
}

BOOL CWeDoc::SendViewCommand(UINT nID) {
  CWnd* pMain = AfxGetMainWnd();
  // The main window hands a command to the active label. A document that a
  // client keeps hidden is not the active one: its own view takes the
  // command, so that the client never prints or changes another label.
  CWeDocViewServices* pServices = GetWeDocViewServices();
  CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
  if (pView != NULL && pView->GetSafeHwnd() != NULL) {
    CFrameWnd* pMainFrame = DYNAMIC_DOWNCAST(CFrameWnd, pMain);
    CFrameWnd* pActive = pMainFrame != NULL ? pMainFrame->GetActiveFrame() : NULL;
    CView* pActiveView = pActive != NULL ? pActive->GetActiveView() : NULL;
    if (pActiveView == NULL || pActiveView->GetDocument() != this) {
      pView->SendMessage(WM_COMMAND, nID);
      return TRUE;
    }
  }
  if (pMain == NULL || pMain->GetSafeHwnd() == NULL) return FALSE;
  pMain->SendMessage(WM_COMMAND, nID);
  return TRUE;
}

BOOL CWeDoc::ImportDataObject(LPUNKNOWN pUnk) { return ImportDataObject2(pUnk, 0); }

void CWeDoc::Paste() {
  try {
    if (InitStorage()) SendViewCommand(ID_EDIT_PASTE);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

BOOL CWeDoc::DoPrint(long nFlags, LPCTSTR) {
  return Guarded([&]() -> BOOL {
    CWxObjList* pList = GetObjectList();
    if (pList == NULL || pList->IsEmpty()) return FALSE;
    return SendViewCommand((nFlags & WXDOC_PRINT_WITH_DIALOG) ? ID_FILE_PRINT : ID_FILE_PRINT_DIRECT);
  });
}

BOOL CWeDoc::InitStorage() {
  // A storage made here is a temporary compound file that goes with its
  // last release: the document's embedded objects need a storage before
  // the label has a file of its own.
  return Guarded([&]() -> BOOL {
    if (!HasCompoundFile()) return TRUE;
    return EnsureRootStorage();
  });
}

void CWeDoc::SetModifiedFromClient(BOOL bModified) { SetModifiedFlag(bModified); }

void CWeDoc::QuitApp(BOOL) {
  // The client decides how long the editor lives by its references; asking
  // the editor to quit does nothing.
}

BOOL CWeDoc::Close() {
  try {
    SetModifiedFlag(FALSE);
    if (m_pDBMerge != NULL) m_pDBMerge->CloseDatabase();
    // The views must not keep pointers at the objects deleted here.
    CWeDocViewServices* pServices = GetWeDocViewServices();
    for (POSITION pos = GetFirstViewPosition(); pos != NULL && pServices != NULL;)
      pServices->ReleaseObjects(GetNextView(pos));
    DeleteContents();
    for (POSITION pos = GetStartPosition(); pos != NULL;) {
      COleClientItem* pItem = GetNextClientItem(pos);
      if (pItem != NULL) pItem->Delete(TRUE);
    }
    // The OLE document's own start (not the label's): no new page or
    // summary is made here.
    COleDocument::OnNewDocument();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return TRUE;
}

BOOL CWeDoc::Export(long nType, LPCTSTR lpszPath, long nResolution) {
  return Guarded([&]() -> BOOL {
    CString strPath = lpszPath != NULL ? lpszPath : "";
    switch (nType) {
      case 0:
        if (strPath.IsEmpty()) return DoFileSave();
        {
          BOOL bOk = OnSaveDocument(strPath);
          SetPathName(strPath, TRUE);
          return bOk;
        }
      case 1:
        if (strPath.IsEmpty()) return FALSE;
        return SaveCopyAs(strPath, WXDOC_SAVE_CURRENT_PAGE);
      case 2: {
        if (strPath.IsEmpty()) return FALSE;
        CLayoutSheet* pSheet = GetCurrentSheet();
        UINT nFlags = RENDER_WHOLE_LABEL | RENDER_PAPER | RENDER_CLIP_SHAPE;
        if (pSheet != NULL && pSheet->m_bInkPaper) nFlags |= RENDER_MONO;
        CBitmapObj picture;
        if (!RenderToBitmapObject(&picture, GetObjectList(), (int)nResolution, nFlags)) return FALSE;
        return picture.SaveAsBitmapFile(strPath);
      }
      case 3: {
        if (strPath.IsEmpty() || GetObjectList() == NULL) return FALSE;
        // Embedded OLE objects have no place in an object stream.
        CWxObjList list;
        for (POSITION pos = GetObjectList()->GetHeadPosition(); pos != NULL;) {
          CWxObj* pObj = GetObjectList()->GetNextObj(pos);
          if (!pObj->IsKindOf(RUNTIME_CLASS(CWxOleObj))) list.AddTail(pObj);
        }
        if (list.IsEmpty()) return FALSE;
        return ExportObjectsToFile(strPath, &list);
      }
      case 4: {
        if (strPath.IsEmpty()) return FALSE;
        CTemplateProfileWriter writer(this);
        return writer.WriteTemplateProfile(strPath, (int)nResolution);
      }
      default:
        return FALSE;
    }
  });
}

BOOL CWeDoc::GetImage(long nWhat, LPUNKNOWN* ppResult, long nResolution, long, long) {
  return Guarded([&]() -> BOOL {
    if (ppResult == NULL) return FALSE;
    CWxObjList* pList = GetObjectList();
    CWxObjList selection;
    CWeDocViewServices* pServices = GetWeDocViewServices();
    CView* pView = pServices != NULL ? pServices->GetFirstLayoutView(this) : NULL;
    if (nWhat == 1 && pView != NULL) {
      pServices->GetSelection(pView, selection);
      pList = &selection;
    }
    if (pList == NULL) return FALSE;
    UINT nFlags = nWhat == 0 ? (RENDER_WHOLE_LABEL | RENDER_PAPER | RENDER_COLOR) : RENDER_COLOR;
    RECT rc;
    HBITMAP hbm = RenderSelectionBitmap(pList, (int)nResolution, nFlags, &rc);
    if (hbm == NULL) return FALSE;
    HGLOBAL hDib = DibFromBitmap(hbm, BI_RGB, 0, NULL);
    ::DeleteObject(hbm);
    if (hDib == NULL) return FALSE;
    COleDataSource* pSource = new COleDataSource;
    pSource->CacheGlobalData(CF_DIB, hDib);
    // The source starts with the one reference the caller now holds.
    *ppResult = pSource->GetDataObject();
    return TRUE;
  });
}

BOOL CWeDoc::Save() {
  return Guarded([&]() -> BOOL { return DoFileSave(); });
}

BSTR CWeDoc::GetUrlFromHtml(LPUNKNOWN pUnk) {
  // The folder URL of the copied page, from the "SourceURL:" line of the
  // "HTML Format" header; empty in every other case.
  CString strUrl;
  IDataObject* pData = NULL;
  if (pUnk != NULL && SUCCEEDED(pUnk->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&pData)))) {
    FORMATETC fe = {static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("HTML Format")), NULL, DVASPECT_CONTENT, -1,
                    TYMED_HGLOBAL};
    STGMEDIUM stg = {};
    if (SUCCEEDED(pData->GetData(&fe, &stg))) {
      if (stg.tymed == TYMED_HGLOBAL && stg.hGlobal != NULL) {
        const BYTE* pGlobal = static_cast<const BYTE*>(::GlobalLock(stg.hGlobal));
        SIZE_T nSize = ::GlobalSize(stg.hGlobal);
        if (pGlobal != NULL && nSize > 0 && nSize < 0x7FFFFFFF) {
          // The decoder may write into its input: a copy of the bytes really
          // there, up to the first NUL.
          const BYTE* pNul = static_cast<const BYTE*>(memchr(pGlobal, 0, nSize));
          int nLength = static_cast<int>(pNul != NULL ? pNul - pGlobal : nSize);
          std::vector<BYTE> bytes(pGlobal, pGlobal + nLength);
          bytes.push_back(0);
          int nText = 0;
          char* pText = DecodeHtmlText(bytes.data(), static_cast<int>(bytes.size()), &nText);
          if (pText != NULL) {
            CHtmlReader reader(pText, nText, 1);
            strUrl = reader.GetSourceUrl(0);
          }
        }
        if (pGlobal != NULL) ::GlobalUnlock(stg.hGlobal);
      }
      ::ReleaseStgMedium(&stg);
    }
    pData->Release();
  }
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, strUrl, strUrl.GetLength(), NULL, 0);
  BSTR bstr = ::SysAllocStringLen(NULL, nWide > 0 ? nWide : 0);
  if (bstr != NULL && nWide > 0) ::MultiByteToWideChar(CP_ACP, 0, strUrl, strUrl.GetLength(), bstr, nWide);
  return bstr;
}
