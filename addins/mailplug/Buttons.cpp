/*
 * Puts the add-in's button on the command bars of Outlook's explorers and inspectors, through
 * late-bound calls. The four makers share MakeButton, which finds the bar, replaces an old button,
 * connects an event sink and pastes the face. The caption and the version must be set beforehand,
 * because the caption also serves to find existing menu buttons and the version decides which
 * inspector buttons are made. The sinks collect in g_sinks until ReleaseButtonSinks disconnects
 * them.
 */
#include "addins/mailplug/Buttons.h"

#include <ole2.h>

#include <cstring>
#include <vector>

#include "addins/common/MappedBitmap.h"
#include "addins/mailplug/ContactFields.h"
#include "addins/mailplug/Dispatch.h"
#include "addins/mailplug/HandOver.h"
#include "addins/mailplug/Sinks.h"
#include "platform/wexlyoutres/OutRes.h"

namespace {

int g_nMajorVersion = 0;
std::wstring g_caption;
const wchar_t kToolbarCaption[] = L"Dorvane Wexly";
const wchar_t kMenuBar[] = L"Tools";
const wchar_t kToolBar[] = L"Standard";
std::vector<CButtonEventSink*> g_sinks;  // each entry owns one reference

// A null object gives null, so a chain of properties can be walked first and checked afterwards.
// The caller has to release the result, mostly by way of Releaser.
IDispatch* Property(IDispatch* pObj, LPCWSTR pszName) {
  VARIANT v;
  ::VariantInit(&v);
  return pObj != NULL && SUCCEEDED(GetDispProperty(pObj, pszName, &v)) ? TakeDispatch(&v) : NULL;
}

// Collects references and releases them on whichever return path is taken. Null is passed through
// without being stored, so lookups can be wrapped directly.
struct Releaser {
  std::vector<IDispatch*> held;
  IDispatch* operator()(IDispatch* p) {
    if (p) held.push_back(p);
    return p;
  }
  ~Releaser() {
    for (IDispatch* p : held) p->Release();
  }
};

// The shared sequence of the four makers. pWindow is the explorer or the
// inspector whose command bars get the button.
int MakeButton(IDispatch* pWindow, bool bToolbar, int nFromExplorer, short nPosition) {
  Releaser keep;
  IDispatch* pBars = keep(Property(pWindow, L"CommandBars"));
  if (pBars == NULL) return 0;
  IDispatch* pBar = keep(GetItem(pBars, bToolbar ? kToolBar : kMenuBar));
  if (pBar == NULL) {
    // A missing menu bar ends the attempt, while a missing toolbar is created.
    if (!bToolbar) return 0;
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED(AddCommandBar(pBars, &v))) return 0;
    pBar = keep(TakeDispatch(&v));
    if (pBar == NULL) return 0;
  }
  IDispatch* pControls = keep(Property(pBar, L"Controls"));
  if (pControls == NULL) return 0;
  const wchar_t* caption = bToolbar ? kToolbarCaption : g_caption.c_str();
  // A button left from an earlier start is replaced.
  if (IDispatch* pOld = keep(GetItem(pControls, caption))) {
    VARIANT none;
    ::VariantInit(&none);
    CallDispMethod(pOld, L"Delete", &none, 0, NULL);
    ::VariantClear(&none);
  }
  VARIANT v;
  ::VariantInit(&v);
  if (bToolbar) {
    if (FAILED(AddCommandBarButton(pControls, nPosition, &v))) return 0;
  } else {
    // Add(Type, Id, Parameter, Before, Temporary), in reversed order.
    VARIANT args[5] = {};
    args[0].vt = VT_BOOL;
    args[0].boolVal = VARIANT_TRUE;
    // Id, Parameter and Before are left out, so only Type = 1 in args[4] and Temporary = true in
    // args[0] are given. Office does not keep a temporary control after it closes.
    args[1] = args[2] = args[3] = MissingArg();
    args[4].vt = VT_I4;
    args[4].lVal = 1;
    if (FAILED(CallDispMethod(pControls, L"Add", &v, 5, args))) return 0;
  }
  IDispatch* pButton = keep(TakeDispatch(&v));
  if (pButton == NULL) return 0;
  if (bToolbar) {
    if (FAILED(PutDispString(pButton, L"Caption", caption)) || FAILED(PutDispLong(pButton, L"Style", 1)) ||
        FAILED(PutDispLong(pButton, L"FaceId", 0)))
      return 0;
  } else {
    if (FAILED(PutDispLong(pButton, L"Style", 3)) || FAILED(PutDispString(pButton, L"Caption", caption)) ||
        FAILED(PutDispBool(pButton, L"BeginGroup", true)))
      return 0;
  }
  CButtonEventSink* pSink = new CButtonEventSink(pButton, nFromExplorer);
  g_sinks.push_back(pSink);
  pSink->AddRef();
  pSink->Advise(pButton);
  pSink->SetEnabled(TRUE);
  // PasteButtonFace takes the bitmap over, so nothing is deleted here. For a toolbar button it is
  // the bar that is made visible, for a menu button the button itself. The result is 1 even if the
  // face could not be pasted.
  if (PasteButtonFace(pButton, LoadButtonFace())) PutDispBool(bToolbar ? pBar : pButton, L"Visible", true);
  return 1;
}

IDispatch* ActiveExplorer() { return Property(GetOutlookApplication(), L"ActiveExplorer"); }

}  // namespace

void SetOutlookVersion(int nMajor) { g_nMajorVersion = nMajor; }
int GetOutlookVersion() { return g_nMajorVersion; }
void SetButtonCaption(const std::wstring& caption) { g_caption = caption; }

int AddExplorerMenuButton() {
  IDispatch* p = ActiveExplorer();
  // The 1 is passed on to the sink as its from-explorer value; the inspector makers pass 0. The
  // last argument matters for toolbar buttons alone.
  int r = p ? MakeButton(p, false, 1, 0) : 0;
  if (p) p->Release();
  return r;
}

int AddExplorerToolbarButton() {
  IDispatch* p = ActiveExplorer();
  int r = p ? MakeButton(p, true, 1, 3) : 0;
  if (p) p->Release();
  return r;
}

int AddInspectorMenuButton(IDispatch* pInspector) { return MakeButton(pInspector, false, 0, 0); }
int AddInspectorToolbarButton(IDispatch* pInspector) { return MakeButton(pInspector, true, 0, 4); }

int AddExplorerButtons(IDispatch*) {
  // The two results are ignored, so a failed menu button does not prevent the toolbar button.
  AddExplorerMenuButton();
  AddExplorerToolbarButton();
  return 1;
}

int AddInspectorButtons(IDispatch* pInspector) {
  long editor = 0;
  // Up to version 11, an inspector with editor type 4 gets no buttons. From 12 on the editor type
  // makes no difference.
  if (GetDispLong(pInspector, L"EditorType", &editor) && editor == 4 && g_nMajorVersion <= 11) return 0;
  Releaser keep;
  IDispatch* pItem = keep(Property(pInspector, L"CurrentItem"));
  long cls = 0;
  if (pItem == NULL || !GetDispLong(pItem, L"Class", &cls) || cls > 256) return 0;
  IDispatch* pBars = keep(Property(pInspector, L"CommandBars"));
  IDispatch* pMenuBar = keep(Property(pBars, L"ActiveMenuBar"));
  IDispatch* pMenuControls = keep(Property(pMenuBar, L"Controls"));
  // Checked once after the whole chain, as Property turns a null parent into a null result.
  if (pBars == NULL || pMenuBar == NULL || pMenuControls == NULL) return 0;
  IDispatch* pTools = keep(GetItem(pBars, kMenuBar));
  IDispatch* pToolsControls = keep(Property(pTools, L"Controls"));
  // A button with this caption is already there, so a repeated call for the same inspector adds
  // nothing. Without this test MakeButton would delete the button and make it anew.
  if (pToolsControls != NULL && keep(GetItem(pToolsControls, g_caption.c_str())) != NULL) return 0;
  AddInspectorMenuButton(pInspector);
  if (g_nMajorVersion < 12) AddInspectorToolbarButton(pInspector);
  return 1;
}

HBITMAP LoadButtonFace() {
  const DWORD grey = 0x00C0C0C0u;
  BOOL flat = FALSE;
  ::SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0);
  // With flat menus the menu bar has a colour of its own; without them, or if the system has no
  // brush for it, the plain menu colour is used.
  int index = (flat && ::GetSysColorBrush(COLOR_MENUBAR) != NULL) ? COLOR_MENUBAR : COLOR_MENU;
  // Red and blue change places between the two orders: 0x00112233 becomes 0x00332211.
  DWORD replace = SysColorToTableOrder(::GetSysColor(index));
  return LoadMappedModuleBitmap(GetAddinResources(), IDB_OUTRES_FACE, &grey, &replace, 1, true);
}

// Works in a fixed order: copy what the clipboard holds, put the face there, close it, let the
// button paste, then open it again and restore the copies.
bool PasteButtonFace(IDispatch* pButton, HBITMAP hFace) {
  // One saved clipboard format; emf tells whether bytes are metafile bits or the contents of a
  // global memory block.
  struct Kept {
    UINT cf;
    bool emf;
    std::vector<BYTE> bytes;
  };
  std::vector<Kept> kept;
  HWND hFocus = ::GetFocus();
  IDataObject* pData = NULL;
  if (FAILED(::OleGetClipboard(&pData)) || pData == NULL) {
    if (hFace) ::DeleteObject(hFace);
    return false;
  }
  IEnumFORMATETC* pEnum = NULL;
  if (SUCCEEDED(pData->EnumFormatEtc(DATADIR_GET, &pEnum)) && pEnum != NULL) {
    FORMATETC fe;
    // The limit of 256 ends the loop even if an enumerator never reports its end.
    for (int n = 0; n < 256 && pEnum->Next(1, &fe, NULL) == S_OK; ++n) {
      // The enumerator allocates the target device description, and the receiver has to free it.
      if (fe.ptd) ::CoTaskMemFree(fe.ptd);
      fe.ptd = NULL;
      STGMEDIUM medium = {};
      if (fe.tymed & TYMED_HGLOBAL) {
        // Narrowed to one medium, so GetData cannot answer with a kind that the code below does
        // not read.
        fe.tymed = TYMED_HGLOBAL;
        if (SUCCEEDED(pData->GetData(&fe, &medium))) {
          SIZE_T cb = ::GlobalSize(medium.hGlobal);
          const BYTE* p = cb ? (const BYTE*)::GlobalLock(medium.hGlobal) : NULL;
          if (p != NULL) {
            kept.push_back({fe.cfFormat, false, std::vector<BYTE>(p, p + cb)});
            ::GlobalUnlock(medium.hGlobal);
          }
          ::ReleaseStgMedium(&medium);
        }
      } else if (fe.cfFormat == CF_ENHMETAFILE && (fe.tymed & TYMED_ENHMF)) {
        fe.tymed = TYMED_ENHMF;
        if (SUCCEEDED(pData->GetData(&fe, &medium))) {
          UINT cb = ::GetEnhMetaFileBits(medium.hEnhMetaFile, 0, NULL);
          std::vector<BYTE> bits(cb);
          if (cb && ::GetEnhMetaFileBits(medium.hEnhMetaFile, cb, bits.data()) == cb)
            kept.push_back({CF_ENHMETAFILE, true, bits});
          ::ReleaseStgMedium(&medium);
        }
      }
    }
    pEnum->Release();
  }
  // By now the contents are private copies, which matters because EmptyClipboard destroys the
  // originals.
  pData->Release();

  if (!::OpenClipboard(hFocus)) {
    if (hFace) ::DeleteObject(hFace);
    return false;
  }
  ::EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the bitmap. Only after a failure is it still
  // ours to delete.
  bool placed = hFace != NULL && ::SetClipboardData(CF_BITMAP, hFace) != NULL;
  ::CloseClipboard();
  // The clipboard has been closed at this point, because the paste has to open it for itself.
  if (placed) {
    VARIANT none;
    ::VariantInit(&none);
    CallDispMethod(pButton, L"PasteFace", &none, 0, NULL);
    ::VariantClear(&none);
  } else if (hFace) {
    ::DeleteObject(hFace);
  }
  if (::OpenClipboard(hFocus)) {
    if (placed) {
      ::EmptyClipboard();
      for (const Kept& k : kept) {
        if (k.emf) {
          HENHMETAFILE h = ::SetEnhMetaFileBits((UINT)k.bytes.size(), k.bytes.data());
          // As with the face, a handle is freed here only when the clipboard did not accept it.
          if (h && !::SetClipboardData(CF_ENHMETAFILE, h)) ::DeleteEnhMetaFile(h);
          continue;
        }
        // The clipboard requires movable memory for such blocks.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, k.bytes.size());
        void* p = h ? ::GlobalLock(h) : NULL;
        if (p == NULL) {
          if (h) ::GlobalFree(h);
          continue;
        }
        std::memcpy(p, k.bytes.data(), k.bytes.size());
        ::GlobalUnlock(h);
        if (!::SetClipboardData(k.cf, h)) ::GlobalFree(h);
      }
    }
    ::CloseClipboard();
  }
  return true;
}

void ReleaseButtonSinks() {
  for (CButtonEventSink* p : g_sinks) {
    // Disconnected first, so that no click arrives while the sink gives up its button and then the
    // list's reference.
    p->Unadvise();
    p->ReleaseButton();
    p->Release();
  }
  g_sinks.clear();
}
