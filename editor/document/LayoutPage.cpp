/*
 * Holds a document's pages, stores and loads them, and lets the user reorder them. The list owns
 * its pages and each page owns its objects; m_pCurrent is a plain pointer to one of the pages.
 * AddPage and SetCurrentPage finish by posting the page's sheet to the property dock, whereas
 * SelectPageByName and loading change the current page silently. The order dialog keeps borrowed
 * page pointers in its list box and touches the page list only on OK.
 */
#include "editor/document/LayoutPage.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "editor/document/DocServices.h"
#include "editor/document/WxDoc.h"

IMPLEMENT_SERIAL(CLayoutPage, CObject, 0)

namespace {

const WORD kPageMagic = 0x5857;
const WORD kPageHeaderVersion = 1;

// The palette bar hears about page changes too.
const UINT kPaletteBarId = 59505;

// Any of . \ / : ! outside double-byte characters.
BOOL HasInvalidNameChar(LPCSTR psz) {
  // The second byte of a double-byte character can equal a forbidden one: in code page 932 it may
  // be 0x5C, the backslash. Pairs are therefore skipped whole. A lead byte right before the
  // terminator is treated as a single character, so p cannot run past the end.
  for (const char* p = psz; *p; p++) {
    if (::IsDBCSLeadByte((BYTE)*p) && p[1] != '\0') {
      p++;
      continue;
    }
    if (strchr(".\\/:!", *p) != NULL) return TRUE;
  }
  return FALSE;
}

// The page name for a menu: every '&' doubled, double-byte characters whole.
CString MenuSafeName(LPCSTR psz) {
  CString s;
  for (const char* p = psz; *p; p++) {
    if (::IsDBCSLeadByte((BYTE)*p) && p[1] != '\0') {
      s += p[0];
      s += p[1];
      p++;
      continue;
    }
    // A single '&' would be taken as a mnemonic mark: "A&B" becomes "A&&B", which the menu shows
    // as "A&B".
    if (*p == '&') s += '&';
    s += *p;
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// CLayoutPage

CLayoutPage::CLayoutPage(int nNumber) : m_nNumber(0), m_pDoc(NULL) { SetNumber(nNumber); }

// Each object leaves the list before its Delete runs, so the list holds no pointer to an object
// already deleted.
CLayoutPage::~CLayoutPage() {
  while (!m_objects.IsEmpty()) {
    CWxObj* pObj = (CWxObj*)m_objects.RemoveHead();
    if (pObj != NULL) pObj->Delete();
  }
}

// Also replaces the page name with the default one. Loading therefore calls this before the header
// is read; the other way round, the stored name would be lost.
void CLayoutPage::SetNumber(int nNumber) {
  m_nNumber = nNumber;
  CString strFormat;
  if (!strFormat.LoadString(IDS_PAGE_NAME) || strFormat.IsEmpty()) strFormat = "%d";
  m_strName.Format(strFormat, nNumber);
  m_sheet.UpdateInkPaperMode();
  m_sheet.GetPrintArea(0);
}

CString CLayoutPage::GetNumberText() const {
  CString s;
  s.Format("%d", (int)m_nNumber);
  return s;
}

// Reaches the background and the cut lines but not the entries of m_objects.
void CLayoutPage::SetDocument(CWxDoc* pDoc) {
  m_pDoc = pDoc;
  m_background.SetDocument(pDoc);
  m_cutlines.SetDocument(pDoc);
}

// The same pOut goes to one object after another without being reset in between.
int CLayoutPage::CountAnswering(int nCode, LPARAM lParam, void* pOut) {
  int n = 0;
  for (POSITION pos = m_objects.GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = m_objects.GetNextObj(pos);
    if (pObj != NULL && pObj->QueryInfo(nCode, lParam, pOut) != 0) n++;
  }
  return n;
}

void CLayoutPage::SerializeHeader(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kPageMagic << kPageHeaderVersion;
    // An empty string holds this place in the file; loading reads it and drops it, so both sides
    // must keep it.
    ar << CString();
    ar << m_strName;
    return;
  }
  WORD wMagic = 0, wVersion = 0;
  ar >> wMagic >> wVersion;
  if (wMagic != kPageMagic || wVersion != kPageHeaderVersion) AfxThrowArchiveException(5);
  CString strEmpty, strName;
  ar >> strEmpty >> strName;
  m_strName = strName;
}

// The order of the parts is the file format and has to be the same for storing and loading. A save
// of the current page alone hands the objects to the document, which writes them as an object list
// too, so loading needs no matching case.
void CLayoutPage::Serialize(CArchive& ar) {
  SerializeHeader(ar);
  m_sheet.Serialize(ar);
  m_cutlines.Serialize(ar);
  m_background.Serialize(ar);
  if (ar.IsStoring() && m_pDoc != NULL && (m_pDoc->GetSaveFlags() & WXDOC_SAVE_CURRENT_PAGE))
    m_pDoc->StoreCurrentPageFlattened(ar, &m_objects);
  else
    m_objects.Serialize(ar);
}

// ---------------------------------------------------------------------------
// CLayoutPageList

CLayoutPageList::CLayoutPageList(CWxDoc* pDoc) : m_pages(10), m_pCurrent(NULL), m_nHighest(1), m_pDoc(pDoc) { Reset(); }

CLayoutPageList::~CLayoutPageList() { RemoveAll(); }

// Deletes the pages and leaves the list without a current page; Reset or a load has to follow
// before the list can be used for display.
void CLayoutPageList::RemoveAll() {
  while (!m_pages.IsEmpty()) delete (CLayoutPage*)m_pages.RemoveHead();
  m_pCurrent = NULL;
  m_nHighest = 1;
}

void CLayoutPageList::Reset() {
  RemoveAll();
  CLayoutPage* pPage = new CLayoutPage(m_nHighest);
  m_pages.AddTail(pPage);
  m_pCurrent = pPage;
  pPage->SetDocument(m_pDoc);
}

CLayoutPage* CLayoutPageList::GetPage(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return NULL;
  POSITION pos = m_pages.FindIndex(nIndex);
  return pos ? (CLayoutPage*)m_pages.GetAt(pos) : NULL;
}

// Compares addresses without looking into pPage, so it also serves to test whether a pointer still
// belongs to the list.
int CLayoutPageList::IndexOf(const CLayoutPage* pPage) const {
  int i = 0;
  for (POSITION pos = m_pages.GetHeadPosition(); pos != NULL; i++)
    if (m_pages.GetNext(pos) == pPage) return i;
  return -1;
}

// Appends a page, makes it current and, given a source, fills it with copies. Returns NULL at the
// page limit. The number follows the highest one used, not the page count: after page 2 of 1, 2, 3
// is removed, the next page is 4.
CLayoutPage* CLayoutPageList::AddPage(CLayoutPage* pSource) {
  if (GetCount() >= MAX_LAYOUT_PAGES) return NULL;
  CLayoutPage* pPage = new CLayoutPage(m_nHighest + 1);
  m_pages.AddTail(pPage);
  // Must be set before the objects are copied: AddObject below is told no page, so the new one has
  // to be current by then.
  m_pCurrent = pPage;
  pPage->SetDocument(m_pDoc);
  m_nHighest++;

  if (pSource != NULL) {
    pPage->m_sheet.CopyFrom(&pSource->m_sheet);
    pPage->m_background.CopyFrom(pSource->m_background);
    pPage->m_cutlines.CopyFrom(pSource->m_cutlines);
    BOOL bFirst = TRUE;
    for (POSITION pos = pSource->m_objects.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pSource->m_objects.GetNextObj(pos);
      CWxObj* pClone = pObj ? pObj->Clone() : NULL;
      if (pClone == NULL) continue;  // objects that cannot be copied stay behind
      if (m_pDoc != NULL) {
        // bFirst stays TRUE until one clone has been added, so a leading object that cannot be
        // copied does not use it up.
        m_pDoc->AddObject(pClone, bFirst, NULL);
      } else {
        pPage->m_objects.AddTail(pClone);
      }
      bFirst = FALSE;
    }
  }
  NotifyPageChanged(pPage);
  return pPage;
}

// Ignores a page that is not in this list. The views drop their selection and text editing while
// the old page is still current; only then does the pointer move and the display refresh.
void CLayoutPageList::SetCurrentPage(CLayoutPage* pPage) {
  if (pPage == NULL || IndexOf(pPage) < 0) return;
  // No view keeps objects or text editing of the page it showed.
  if (m_pDoc != NULL) {
    m_pDoc->SelectInAllViews(NULL, FALSE);
    m_pDoc->EndTextEditInViews(NULL);
  }
  m_pCurrent = pPage;
  pPage->SetDocument(m_pDoc);
  if (m_pDoc != NULL) {
    // The cached automatic length belongs to the page shown before.
    ::SetRectEmpty(&m_pDoc->m_rcLayoutCache);
    m_pDoc->ApplyMergeDisplay(IsMergeDisplayOn(), TRUE);
    m_pDoc->UpdateAllViews(NULL, 5);
  }
  NotifyPageChanged(pPage);
}

// The last remaining page cannot be removed. If the page is current, its successor takes over, or
// its predecessor when it is at the end: with A, B, C and C current, B follows. The switch comes
// before the delete so that the views let go of the page's objects while these still exist.
void CLayoutPageList::RemovePage(CLayoutPage* pPage) {
  if (GetCount() <= 1 || pPage == NULL) return;
  POSITION pos = m_pages.Find(pPage);
  if (pos == NULL) return;
  if (pPage == m_pCurrent) {
    POSITION posNext = pos;
    m_pages.GetNext(posNext);
    CLayoutPage* pNew;
    if (posNext != NULL) {
      pNew = (CLayoutPage*)m_pages.GetAt(posNext);
    } else {
      POSITION posPrev = pos;
      m_pages.GetPrev(posPrev);
      pNew = (CLayoutPage*)m_pages.GetAt(posPrev);
    }
    SetCurrentPage(pNew);
  }
  m_pages.RemoveAt(pos);
  delete pPage;
}

// Letter case counts, and of several pages with the same name the first is returned.
CLayoutPage* CLayoutPageList::FindPageByName(LPCSTR pszName) const {
  if (pszName == NULL) return NULL;
  for (POSITION pos = m_pages.GetHeadPosition(); pos != NULL;) {
    CLayoutPage* pPage = (CLayoutPage*)m_pages.GetNext(pos);
    if (strcmp(pPage->m_strName, pszName) == 0) return pPage;
  }
  return NULL;
}

// Used after loading: an unknown name gives the first page, and an empty list gets a fresh one.
// Unlike SetCurrentPage it neither updates views nor notifies docks.
CLayoutPage* CLayoutPageList::SelectPageByName(LPCSTR pszName) {
  CLayoutPage* pPage = FindPageByName(pszName);
  if (pPage == NULL && !m_pages.IsEmpty()) pPage = (CLayoutPage*)m_pages.GetHead();
  if (pPage == NULL) {
    Reset();
    pPage = m_pCurrent;
  }
  m_pCurrent = pPage;
  pPage->SetDocument(m_pDoc);
  return m_pCurrent;
}

// Returns 0 or the string id of the message that explains the refusal. Keeping the current page's
// own name is no conflict.
UINT CLayoutPageList::RenameCurrentPage(LPCSTR pszName) {
  if (pszName == NULL || m_pCurrent == NULL) return 0;
  if (HasInvalidNameChar(pszName)) return IDP_PAGE_NAME_INVALID;
  CLayoutPage* pOther = FindPageByName(pszName);
  if (pOther != NULL && pOther != m_pCurrent) return IDP_PAGE_NAME_IN_USE;
  if (m_pCurrent->m_strName != pszName) m_pCurrent->m_strName = pszName;
  return 0;
}

int CLayoutPageList::CountAnswering(int nCode, LPARAM lParam, void* pOut) {
  int n = 0;
  for (POSITION pos = m_pages.GetHeadPosition(); pos != NULL;)
    n += ((CLayoutPage*)m_pages.GetNext(pos))->CountAnswering(nCode, lParam, pOut);
  return n;
}

// Replaces the page items at the command's menu position with one item per page, the current one
// marked by a radio check.
void CLayoutPageList::UpdatePageMenu(CCmdUI* pCmdUI) {
  if (pCmdUI == NULL) return;
  CMenu* pMenu = pCmdUI->m_pMenu;
  // The original item text is read once, before the first rebuild deletes the item; it is shown
  // again, disabled, when there are no pages.
  if (m_strMenuText.IsEmpty() && pMenu != NULL) {
    char sz[256] = "";
    ::GetMenuStringA(pMenu->m_hMenu, pCmdUI->m_nIndex, sz, sizeof(sz), MF_BYPOSITION);
    m_strMenuText = sz;
  }
  if (m_pages.IsEmpty()) {
    pCmdUI->SetText(m_strMenuText);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (pMenu == NULL) return;
  HMENU hMenu = pMenu->m_hMenu;
  int nItems = ::GetMenuItemCount(hMenu);
  // An upper limit for the old page items: those from this position to the menu's end. With 7
  // items and position 4, three ids are tried; deleting an id the menu lacks does nothing.
  int nOld = nItems - (int)pCmdUI->m_nIndex;
  for (int i = 0; i < nOld; i++) ::DeleteMenu(hMenu, ID_PAGE_SELECT_FIRST + i, MF_BYCOMMAND);

  int n = 0;
  for (POSITION pos = m_pages.GetHeadPosition(); pos != NULL; n++) {
    CLayoutPage* pPage = (CLayoutPage*)m_pages.GetNext(pos);
    CString strText;
    // The mnemonic digit wraps around: the tenth page gets "&0" and the eleventh "&1" again.
    strText.Format("&%d %s", (n + 1) % 10, (LPCSTR)MenuSafeName(pPage->m_strName));
    UINT nId = ID_PAGE_SELECT_FIRST + n;
    ::InsertMenuA(hMenu, pCmdUI->m_nIndex + n, MF_BYPOSITION | MF_STRING, nId, strText);
    if (pPage == m_pCurrent) ::CheckMenuRadioItem(hMenu, nId, nId, nId, MF_BYCOMMAND);
  }
  // Let the framework's update loop continue after the inserted items.
  pCmdUI->m_nIndex += n - 1;
  // Three pages inserted at index 4 leave m_nIndex at 6, the last of them, and the update loop's
  // own step moves past it. The loop's limit has to be renewed because the item count has changed.
  pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
}

// Everything is posted, so the docks look at the sheet only after the calling command has gone
// back to the message loop.
void CLayoutPageList::NotifyPageChanged(CLayoutPage* pPage) {
  if (pPage == NULL) return;
  PostToDock(ID_PROPERTY_DOCK, WM_WX_SHEETCHANGED, SHEETCHANGED_CURRENT, (LPARAM)&pPage->m_sheet);
  PostToDock(ID_PROPERTY_DOCK, WM_WX_DOCK_REFRESH, 0x8000, 0);
  PostToDock(ID_PROPERTY_DOCK, 1148, (WPARAM)-1, 0);
  PostToDock(ID_PROPERTY_DOCK, 1146, (WPARAM)-1, 0);
  PostToDock(kPaletteBarId, 1148, (WPARAM)-1, 0);
}

// Writes the page count, four zero values that loading skips, then each page's number as text
// followed by the page itself. With pOnly the count is 1, so pOnly must be in the list;
// SerializeCurrentPage checks that first.
void CLayoutPageList::SerializePages(CArchive& ar, CLayoutPage* pOnly) {
  DWORD dwCount = pOnly ? 1 : (DWORD)GetCount();
  // A label always has a page; a list without one would be read back as a
  // label that cannot be shown.
  if (dwCount == 0) AfxThrowArchiveException(CArchiveException::genericException);
  ar << dwCount;
  for (int i = 0; i < 4; i++) ar << (DWORD)0;
  for (POSITION pos = m_pages.GetHeadPosition(); pos != NULL;) {
    CLayoutPage* pPage = (CLayoutPage*)m_pages.GetNext(pos);
    if (pOnly != NULL && pPage != pOnly) continue;
    ar << pPage->GetNumberText();
    pPage->Serialize(ar);
  }
}

void CLayoutPageList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    SerializePages(ar, NULL);
    return;
  }
  // The old pages are gone before anything is read, so a failed load does not bring them back;
  // pages read completely before the error stay in the list.
  RemoveAll();
  DWORD dwCount = 0, dwReserved = 0;
  ar >> dwCount;
  for (int i = 0; i < 4; i++) ar >> dwReserved;
  // A document holds at least one page and never more than the page
  // commands allow.
  if (dwCount == 0 || dwCount > (DWORD)MAX_LAYOUT_PAGES) AfxThrowArchiveException(5);
  for (DWORD i = 0; i < dwCount; i++) {
    CLayoutPage* pPage = new CLayoutPage(1);
    try {
      // The page is current while it reads itself, though not yet in the list. If reading fails,
      // the catch block points m_pCurrent at the last complete page, or NULL, before deleting this
      // one.
      m_pCurrent = pPage;
      CString strNumber;
      ar >> strNumber;
      pPage->SetNumber(atoi(strNumber));
      pPage->Serialize(ar);
    } catch (...) {
      m_pCurrent = m_pages.IsEmpty() ? NULL : (CLayoutPage*)m_pages.GetTail();
      delete pPage;
      throw;
    }
    m_pages.AddTail(pPage);
    pPage->SetDocument(m_pDoc);
    // Keeps new page numbers unused: after loading pages 1 and 5, AddPage continues with 6.
    if (pPage->m_nNumber > m_nHighest) m_nHighest = pPage->m_nNumber;
  }
}

void CLayoutPageList::SerializeCurrentPage(CArchive& ar) {
  if (!ar.IsStoring()) return;
  // Without a current page of this list there is nothing to store: the
  // save fails instead of writing a page list without its page.
  if (m_pCurrent == NULL || IndexOf(m_pCurrent) < 0) AfxThrowArchiveException(CArchiveException::genericException);
  SerializePages(ar, m_pCurrent);
}

// ---------------------------------------------------------------------------
// CPageOrderDlg

BEGIN_MESSAGE_MAP(CPageOrderDlg, CDialogHelp)
ON_LBN_SELCHANGE(IDC_PAGE_ORDER_LIST, OnSelChange)
ON_BN_CLICKED(IDC_PAGE_ORDER_UP, OnMoveUp)
ON_BN_CLICKED(IDC_PAGE_ORDER_DOWN, OnMoveDown)
END_MESSAGE_MAP()

CPageOrderDlg::CPageOrderDlg(CWnd* pParent)
    : CDialogHelp(IDD_PAGE_ORDER, pParent), m_pPageList(NULL), m_hUp(NULL), m_hDown(NULL) {}

// BM_SETIMAGE does not hand the bitmaps over to the buttons, so the dialog frees them.
CPageOrderDlg::~CPageOrderDlg() {
  if (m_hUp) ::DeleteObject(m_hUp);
  if (m_hDown) ::DeleteObject(m_hDown);
}

// Copies the left (0) or right (1) half into a new bitmap that the caller must delete: for a
// 32-pixel-wide source, half 1 starts at x = 16.
static HBITMAP CopyHalf(HBITMAP hSource, int nHalf) {
  BITMAP bm;
  if (hSource == NULL || !::GetObjectA(hSource, sizeof(bm), &bm)) return NULL;
  int cx = bm.bmWidth / 2, cy = bm.bmHeight;
  HDC hScreen = ::GetDC(NULL);
  HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
  HBITMAP hOut = ::CreateCompatibleBitmap(hScreen, cx, cy);
  HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource);
  HGDIOBJ hOldDst = ::SelectObject(hDst, hOut);
  ::BitBlt(hDst, 0, 0, cx, cy, hSrc, nHalf * cx, 0, SRCCOPY);
  ::SelectObject(hSrc, hOldSrc);
  ::SelectObject(hDst, hOldDst);
  ::DeleteDC(hSrc);
  ::DeleteDC(hDst);
  ::ReleaseDC(NULL, hScreen);
  return hOut;
}

BOOL CPageOrderDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  HWND hList = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_LIST);
  if (m_pPageList != NULL && hList != NULL) {
    for (POSITION pos = m_pPageList->m_pages.GetHeadPosition(); pos != NULL;) {
      CLayoutPage* pPage = (CLayoutPage*)m_pPageList->m_pages.GetNext(pos);
      int i = (int)::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)pPage->m_strName);
      // The page's address travels with its row, so OnOK can read the new order without relying on
      // the names.
      if (i >= 0) ::SendMessageA(hList, LB_SETITEMDATA, (WPARAM)i, (LPARAM)pPage);
    }
    int nCurrent = m_pPageList->IndexOf(m_pPageList->GetCurrentPage());
    ::SendMessageA(hList, LB_SETCURSEL, (WPARAM)(nCurrent >= 0 ? nCurrent : 0), 0);
  }
  HBITMAP hAll = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_PAGE_ORDER), IMAGE_BITMAP, 0, 0,
                                       LR_DEFAULTCOLOR);
  if (hAll != NULL) {
    m_hUp = CopyHalf(hAll, 0);
    m_hDown = CopyHalf(hAll, 1);
    ::DeleteObject(hAll);
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE_ORDER_UP, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_hUp);
    ::SendDlgItemMessageA(m_hWnd, IDC_PAGE_ORDER_DOWN, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_hDown);
  }
  UpdateButtons();
  return TRUE;
}

// Up is enabled below the first row and Down above the last; without a selection both are
// disabled.
void CPageOrderDlg::UpdateButtons() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_LIST);
  HWND hUp = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_UP);
  HWND hDown = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_DOWN);
  if (hList == NULL || hUp == NULL || hDown == NULL) return;
  ::EnableWindow(hUp, TRUE);
  ::EnableWindow(hDown, TRUE);
  int nSel = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  HWND hFocus = ::GetFocus();
  // Keep the focus off a button that is about to be disabled.
  if (hFocus == hUp && nSel == 0) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
  // A wParam of 1 moves to the previous control, 0 above to the next. Both buttons were enabled
  // beforehand so that the focus can land on the other one.
  if (hFocus == hDown && nSel == nCount - 1) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE);
  ::EnableWindow(hUp, nSel > 0);
  ::EnableWindow(hDown, nSel >= 0 && nSel < nCount - 1);
}

// A list box cannot move a row, so the row is deleted and inserted again; its text and page
// pointer are fetched before the deletion, and redrawing is off meanwhile.
void CPageOrderDlg::MoveSelection(BOOL bUp) {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_LIST);
  if (hList == NULL) return;
  int nSel = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
  int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
  if (nSel < 0 || nCount < 2) return;
  // The target is the row's final position and needs no correction for the deletion: moving B down
  // in A, B, C, D gives target 2, and inserting at 2 into A, C, D yields A, C, B, D.
  int nTarget = bUp ? (nSel == 0 ? nCount - 1 : nSel - 1) : (nSel == nCount - 1 ? 0 : nSel + 1);
  int nLen = (int)::SendMessageA(hList, LB_GETTEXTLEN, (WPARAM)nSel, 0);
  if (nLen < 0) return;
  // One byte more than the length, for the terminator that LB_GETTEXT writes.
  std::vector<char> text((size_t)nLen + 1, '\0');
  ::SendMessageA(hList, LB_GETTEXT, (WPARAM)nSel, (LPARAM)text.data());
  LPARAM lData = ::SendMessageA(hList, LB_GETITEMDATA, (WPARAM)nSel, 0);
  ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(hList, LB_DELETESTRING, (WPARAM)nSel, 0);
  int i = (int)::SendMessageA(hList, LB_INSERTSTRING, (WPARAM)nTarget, (LPARAM)text.data());
  if (i >= 0) {
    ::SendMessageA(hList, LB_SETITEMDATA, (WPARAM)i, lData);
    ::SendMessageA(hList, LB_SETCURSEL, (WPARAM)i, 0);
  }
  ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(hList, NULL, TRUE);
  UpdateButtons();
}

void CPageOrderDlg::OnSelChange() { UpdateButtons(); }
void CPageOrderDlg::OnMoveUp() { MoveSelection(TRUE); }
void CPageOrderDlg::OnMoveDown() { MoveSelection(FALSE); }

void CPageOrderDlg::OnOK() {
  HWND hList = ::GetDlgItem(m_hWnd, IDC_PAGE_ORDER_LIST);
  if (m_pPageList != NULL && hList != NULL) {
    int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    // Rewrite the order only when the list still holds every page once.
    if (nCount == m_pPageList->GetCount()) {
      CObList order;
      BOOL bValid = TRUE;
      for (int i = 0; i < nCount && bValid; i++) {
        CLayoutPage* pPage = (CLayoutPage*)::SendMessageA(hList, LB_GETITEMDATA, (WPARAM)i, 0);
        // The count alone does not prove a valid order: A, A, C has three rows for the pages A, B,
        // C, but the repeated A is caught here and the old order stays.
        if (pPage == NULL || m_pPageList->IndexOf(pPage) < 0 || order.Find(pPage) != NULL)
          bValid = FALSE;
        else
          order.AddTail(pPage);
      }
      if (bValid) {
        // This is the CObList's own RemoveAll, which drops the entries without deleting the pages;
        // CLayoutPageList::RemoveAll would destroy them. The current page pointer stays valid.
        m_pPageList->m_pages.RemoveAll();
        m_pPageList->m_pages.AddTail(&order);
      }
    }
  }
  CDialogHelp::OnOK();
}
