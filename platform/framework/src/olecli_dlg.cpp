// Insert object, paste special and object properties dialogs over the
// system's OLE user interface.
#include "platform/framework/include/afxole.h"

#include <stdio.h>

// Wraps the system's OLE dialogs so that a caller runs DoModal and then asks the same object to
// build the chosen item. The insert and paste dialogs each hold the structure that the system
// reads and writes back, so their selection getters and CreateItem describe a user's choice only
// after DoModal has returned IDOK. Paste formats have to be added before DoModal, which binds
// their texts. The properties dialog works on an existing item instead: it shows a summary in a
// message box and can apply one fixed scale.
IMPLEMENT_DYNAMIC(COleDialog, CDialog)

HWND COleDialog::GetOwnerHwnd() const {
  // An explicit owner wins even if it has no window yet; the main window is the fallback only when
  // no owner was given.
  if (m_pOwnerWnd != NULL) return m_pOwnerWnd->GetSafeHwnd();
  CWnd* pMain = AfxGetMainWnd();
  return pMain != NULL ? pMain->GetSafeHwnd() : NULL;
}

// The raw code is stored before it is folded into IDOK, IDCANCEL or -1, so m_nLastError still
// tells apart the errors that all come back as -1.
int COleDialog::MapResult(UINT nResult) {
  m_nLastError = nResult;
  if (nResult == OLEUI_OK) return IDOK;
  if (nResult == OLEUI_CANCEL) return IDCANCEL;
  return -1;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleInsertDialog, COleDialog)

COleInsertDialog::COleInsertDialog(DWORD dwFlags, CWnd* pParentWnd) : COleDialog(pParentWnd) {
  // Zeroing has to come first, as it would wipe the fields set below. Fields not set here reach
  // the system as zero or NULL.
  memset(&m_io, 0, sizeof(m_io));
  m_szFileName[0] = 0;
  m_io.cbStruct = sizeof(m_io);
  m_io.dwFlags = dwFlags;
  // The system writes the chosen path straight into this object's own buffer, so a bytewise copy
  // of m_io would still point at the first object.
  m_io.lpszFile = m_szFileName;
  m_io.cchFile = MAX_PATH;
}

COleInsertDialog::~COleInsertDialog() {}

INT_PTR COleInsertDialog::DoModal() {
  m_io.hWndOwner = GetOwnerHwnd();
  return MapResult(::OleUIInsertObjectA(&m_io));
}

// The system returns the user's choice in dwFlags, the same field that carried the caller's
// options in. The link flag counts only together with create from file; alone it still gives
// createNewItem.
UINT COleInsertDialog::GetSelectionType() const {
  if (m_io.dwFlags & IOF_SELECTCREATEFROMFILE) return (m_io.dwFlags & IOF_CHECKLINK) ? linkToFile : insertFromFile;
  return createNewItem;
}

DVASPECT COleInsertDialog::GetDrawAspect() const {
  return (m_io.dwFlags & IOF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
}

BOOL COleInsertDialog::CreateItem(COleClientItem* pItem) {
  if (pItem == NULL) return FALSE;
  BOOL b = FALSE;
  // The two file cases read the path the dialog left in m_szFileName, while a new item needs only
  // the class id in m_io.clsid.
  switch (GetSelectionType()) {
    case linkToFile:
      b = pItem->CreateLinkFromFile(m_szFileName);
      break;
    case insertFromFile:
      b = pItem->CreateFromFile(m_szFileName);
      break;
    default:
      b = pItem->CreateNewItem(m_io.clsid);
      break;
  }
  if (b && GetDrawAspect() == DVASPECT_ICON) pItem->SetDrawAspect(DVASPECT_ICON);
  return b;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COlePasteSpecialDialog, COleDialog)

COlePasteSpecialDialog::COlePasteSpecialDialog(DWORD dwFlags, COleDataObject* pDataObject, CWnd* pParentWnd)
    : COleDialog(pParentWnd), m_pEntries(NULL), m_nEntries(0), m_lpSrcDataObject(NULL) {
  memset(&m_ps, 0, sizeof(m_ps));
  m_ps.cbStruct = sizeof(m_ps);
  m_ps.dwFlags = dwFlags;
  // Both branches obtain a reference that the destructor releases: GetIDataObject(TRUE) adds one
  // and OleGetClipboard returns one. If the pointer ends up NULL, DoModal reports a cancel.
  if (pDataObject != NULL) {
    m_lpSrcDataObject = pDataObject->GetIDataObject(TRUE);
  } else {
    ::OleGetClipboard(&m_lpSrcDataObject);
  }
}

COlePasteSpecialDialog::~COlePasteSpecialDialog() {
  delete[] m_pEntries;
  if (m_lpSrcDataObject != NULL) m_lpSrcDataObject->Release();
}

// Grows the array by one, copying the old entries before freeing them. Entry i belongs to strings
// 2i and 2i+1, so both texts must be added for each entry, even when they are equal. The text
// pointers stay NULL until DoModal, because growing m_strings may move what they would point at.
void COlePasteSpecialDialog::AddFormat(const FORMATETC& formatEtc, LPTSTR lpszFormat, LPTSTR lpszResult, DWORD flags) {
  OLEUIPASTEENTRYA* p = new OLEUIPASTEENTRYA[m_nEntries + 1];
  for (int i = 0; i < m_nEntries; ++i) p[i] = m_pEntries[i];
  delete[] m_pEntries;
  m_pEntries = p;
  // The texts are kept in m_strings, whose buffers the entries point at.
  m_strings.Add(CString(lpszFormat));
  m_strings.Add(CString(lpszResult));
  OLEUIPASTEENTRYA& e = m_pEntries[m_nEntries++];
  memset(&e, 0, sizeof(e));
  e.fmtetc = formatEtc;
  e.dwFlags = flags;
}

void COlePasteSpecialDialog::AddFormat(CLIPFORMAT cf, DWORD tymed, UINT nFormatID, BOOL bEnableIcon, BOOL bLink) {
  FORMATETC fmt = {cf, NULL, DVASPECT_CONTENT, -1, tymed};
  CString text;
  // Without a string resource the registered format name is used, and failing that the number.
  // CF_TEXT is predefined and has no registered name, so it would be listed as "1".
  if (!text.LoadString(nFormatID)) {
    char name[128];
    if (::GetClipboardFormatNameA(cf, name, sizeof(name)) > 0)
      text = name;
    else
      text.Format("%u", (unsigned)cf);
  }
  CString strFormat = text, strResult = text;
  // A newline separates the list name from the result text: "Text\nplain text" gives "Text" and
  // "plain text". Without a newline both get the whole string.
  int n = text.Find('\n');
  if (n >= 0) {
    strFormat = text.Left(n);
    strResult = text.Mid(n + 1);
  }
  DWORD flags = OLEUIPASTE_PASTE | (bEnableIcon ? OLEUIPASTE_ENABLEICON : 0) | (bLink ? OLEUIPASTE_LINKTYPE1 : 0);
  // The casts only fit the parameter types. The other overload makes its own CString from each
  // text, so these locals may go out of scope afterwards.
  AddFormat(fmt, (LPTSTR)(LPCTSTR)strFormat, (LPTSTR)(LPCTSTR)strResult, flags);
}

void COlePasteSpecialDialog::AddStandardFormats(BOOL bEnableLink) {
  FORMATETC fmt = {(CLIPFORMAT)::RegisterClipboardFormat("Embed Source"), NULL, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  // The system replaces %s with the type name of the object on offer, so one entry serves objects
  // of different classes.
  AddFormat(fmt, (LPTSTR) "%s", (LPTSTR) "%s", OLEUIPASTE_PASTE | OLEUIPASTE_ENABLEICON);
  FORMATETC fmtEmbedded = {(CLIPFORMAT)::RegisterClipboardFormat("Embedded Object"), NULL, DVASPECT_CONTENT, -1,
                           TYMED_ISTORAGE};
  AddFormat(fmtEmbedded, (LPTSTR) "%s", (LPTSTR) "%s", OLEUIPASTE_PASTE | OLEUIPASTE_ENABLEICON);
  if (bEnableLink) {
    FORMATETC fmtLink = {(CLIPFORMAT)::RegisterClipboardFormat("Link Source"), NULL, DVASPECT_CONTENT, -1,
                         TYMED_ISTREAM};
    AddFormat(fmtLink, (LPTSTR) "%s", (LPTSTR) "%s", OLEUIPASTE_LINKTYPE1 | OLEUIPASTE_ENABLEICON);
  }
  FORMATETC fmtMeta = {CF_METAFILEPICT, NULL, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  AddFormat(fmtMeta, (LPTSTR) "Picture (Metafile)", (LPTSTR) "a picture", OLEUIPASTE_PASTEONLY);
  FORMATETC fmtDib = {CF_DIB, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  AddFormat(fmtDib, (LPTSTR) "Device Independent Bitmap", (LPTSTR) "a bitmap", OLEUIPASTE_PASTEONLY);
}

INT_PTR COlePasteSpecialDialog::DoModal() {
  // Bind the entry texts now that m_strings no longer grows.
  for (int i = 0; i < m_nEntries; ++i) {
    m_pEntries[i].lpstrFormatName = m_strings[2 * i];
    m_pEntries[i].lpstrResultText = m_strings[2 * i + 1];
  }
  m_ps.hWndOwner = GetOwnerHwnd();
  m_ps.lpSrcDataObj = m_lpSrcDataObject;
  m_ps.arrPasteEntries = m_pEntries;
  m_ps.cPasteEntries = m_nEntries;
  // With no data or no formats there is nothing to offer, so the system dialog is not opened and
  // the caller gets IDCANCEL, just as if the user had cancelled.
  if (m_lpSrcDataObject == NULL || m_nEntries == 0) return MapResult(OLEUI_CANCEL);
  return MapResult(::OleUIPasteSpecialA(&m_ps));
}

UINT COlePasteSpecialDialog::GetSelectionType() const {
  // The link flag is tested first, so a linked choice is pasteLink whatever format was picked.
  if (m_ps.fLink) return pasteLink;
  // Guards the array access below. With five entries, indexes 0 to 4 are valid and 5 gives
  // pasteOther.
  if (m_ps.nSelectedIndex < 0 || m_ps.nSelectedIndex >= m_nEntries) return pasteOther;
  CLIPFORMAT cf = m_pEntries[m_ps.nSelectedIndex].fmtetc.cfFormat;
  if (cf == CF_METAFILEPICT || cf == CF_DIB || cf == CF_BITMAP || cf == CF_ENHMETAFILE) return pasteStatic;
  // Registering the same name again returns the same id, so these match the ids from
  // AddStandardFormats without being stored.
  if (cf == (CLIPFORMAT)::RegisterClipboardFormat("Embed Source") ||
      cf == (CLIPFORMAT)::RegisterClipboardFormat("Embedded Object"))
    return pasteNormal;
  return pasteOther;
}

CLIPFORMAT COlePasteSpecialDialog::GetSelectedFormat() const {
  // Zero stands for no selection, as it is not a valid clipboard format.
  if (m_ps.nSelectedIndex < 0 || m_ps.nSelectedIndex >= m_nEntries) return 0;
  return m_pEntries[m_ps.nSelectedIndex].fmtetc.cfFormat;
}

DVASPECT COlePasteSpecialDialog::GetDrawAspect() const {
  return (m_ps.dwFlags & PSF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
}

BOOL COlePasteSpecialDialog::CreateItem(COleClientItem* pNewItem) {
  if (pNewItem == NULL || m_lpSrcDataObject == NULL) return FALSE;
  COleDataObject data;
  // FALSE leaves the reference with the dialog. Otherwise data would release it on leaving this
  // method, and the destructor would release it a second time.
  data.Attach(m_lpSrcDataObject, FALSE);
  BOOL b = FALSE;
  switch (GetSelectionType()) {
    case pasteLink:
      b = pNewItem->CreateLinkFromData(&data);
      break;
    case pasteStatic:
      b = pNewItem->CreateStaticFromData(&data, OLERENDER_FORMAT, GetSelectedFormat());
      break;
    // pasteNormal and pasteOther both end here; only the static case passes on the exact format
    // picked.
    default:
      b = pNewItem->CreateFromData(&data);
      break;
  }
  if (b && GetDrawAspect() == DVASPECT_ICON) pNewItem->SetDrawAspect(DVASPECT_ICON);
  return b;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COlePropertiesDialog, COleDialog)

COlePropertiesDialog::COlePropertiesDialog(COleClientItem* pItem, UINT nScaleMin, UINT nScaleMax, CWnd* pParentWnd)
    : COleDialog(pParentWnd), m_pItem(pItem), m_nScaleMin(nScaleMin), m_nScaleMax(nScaleMax) {}

COlePropertiesDialog::~COlePropertiesDialog() {}

// The item's type, kind and size; with a fixed scale range there is nothing
// to choose, so the summary is shown for confirmation.
INT_PTR COlePropertiesDialog::DoModal() {
  if (m_pItem == NULL) return -1;
  CString type = m_pItem->GetUserType(USERCLASSTYPE_FULL);
  if (type.IsEmpty()) type = "Object";
  const char* kind = m_pItem->GetType() == OT_LINK     ? "Linked"
                     : m_pItem->GetType() == OT_STATIC ? "Picture"
                                                       : "Embedded";
  CSize size(0, 0);
  m_pItem->GetCachedExtent(&size);
  CString text;
  // Extents are in units of 0.01 mm, so 1000 of them make a centimetre and 2540 prints as 2.54.
  text.Format("%s (%s)\nSize: %.2f x %.2f cm\nScale: %u%%", (LPCTSTR)type, kind, size.cx / 1000.0, size.cy / 1000.0,
              m_nScaleMin == m_nScaleMax ? m_nScaleMin : 100u);
  int n = AfxMessageBox(text, MB_OKCANCEL | MB_ICONINFORMATION);
  // Only a range of one value other than 100 changes the item: 50 to 50 halves it on OK, while 25
  // to 400 leaves it alone.
  if (n == IDOK && m_nScaleMin == m_nScaleMax && m_nScaleMin != 100) OnApplyScale(m_pItem, (int)m_nScaleMin, TRUE);
  return n == IDOK ? IDOK : IDCANCEL;
}

BOOL COlePropertiesDialog::OnApplyScale(COleClientItem* pItem, int nCurrentScale, BOOL) {
  if (pItem == NULL || nCurrentScale <= 0) return FALSE;
  CSize size(0, 0);
  if (!pItem->GetCachedExtent(&size)) return FALSE;
  // The scale is relative to the cached extent, so 50 turns 2540 into 1270. MulDiv rounds and
  // keeps the product in 64 bits, so a large extent does not overflow midway.
  size.cx = ::MulDiv(size.cx, nCurrentScale, 100);
  size.cy = ::MulDiv(size.cy, nCurrentScale, 100);
  try {
    pItem->SetExtent(size);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}
