/*
 * Runs the tabbed sheet that inserts a picture-like object or builds a replacement for an existing
 * one. A page's kind is a row index of the start table, and m_nKinds translates between sheet
 * positions and kinds because the montage page may be absent. ChooseObject fills the pages from
 * the old object, opens the page that suits the object or command and runs the sheet modally.
 * OnDestroy records the active page as the sheet goes, and MakeObject then builds an object of
 * that page's kind from the page's contents.
 */
#include "editor/objects/image/ImageGallery.h"

#include "editor/objects/base/GrpObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipartObj.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"

// A row's index is the kind number used in m_nKinds and in MakeObject's switch, so rows cannot be
// moved alone. Kind 4, the last row, has no page of its own.
const IMAGE_GALLERY_START* GetImageGalleryStartTable() {
  static const IMAGE_GALLERY_START kTable[IMAGE_GALLERY_KINDS] = {
      {RUNTIME_CLASS(CImageObj), 33103},   {RUNTIME_CLASS(CSymbolObj), 33112}, {RUNTIME_CLASS(CPictObj), 33111},
      {RUNTIME_CLASS(CMontageObj), 33110}, {RUNTIME_CLASS(CGrpObj), 33107},
  };
  return kTable;
}

int FindImageGalleryKind(UINT nCommand, const CWxObj* pObj) {
  const IMAGE_GALLERY_START* pTable = GetImageGalleryStartTable();
  int nKind = 0;
  // Walking down to row 0 lets the lowest matching row win. Classes are compared exactly, so an
  // object of a class merely derived from CImageObj does not match row 0, but still ends at kind 0
  // when no other row fits.
  for (int n = IMAGE_GALLERY_KINDS - 1; n >= 0; --n) {
    BOOL bMatch = pObj != NULL ? pObj->GetRuntimeClass() == pTable[n].pClass : nCommand == pTable[n].nCommand;
    if (bMatch) nKind = n;
  }
  return nKind;
}

IMPLEMENT_DYNAMIC(CImageGallery, CWxObjProperty)

BEGIN_MESSAGE_MAP(CImageGallery, CWxObjProperty)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageGallery::CImageGallery(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CWxObjProperty(nIDCaption, pParentWnd, iSelectPage), m_nClosingPage(-1), m_pMontagePage(NULL) {
  m_bRememberPage = 0;
  for (int& k : m_nKinds) k = -1;
  int nPosition = 0;
  AddPage(&m_clipartPage);
  m_nKinds[nPosition++] = 0;
  AddPage(&m_symbolPage);
  m_nKinds[nPosition++] = 1;
  AddPage(&m_pictPage);
  m_nKinds[nPosition++] = 2;
  if (IsMontageFontLoaded()) {
    m_pMontagePage = new CMontageDlg;
    AddPage(m_pMontagePage);
    m_nKinds[nPosition++] = 3;
  }
}

CImageGallery::~CImageGallery() { delete m_pMontagePage; }

int CImageGallery::GetPageKind(int nPosition) const {
  return nPosition >= 0 && nPosition < IMAGE_GALLERY_KINDS ? m_nKinds[nPosition] : -1;
}

int CImageGallery::FindKindPosition(int nKind) const {
  for (int i = 0; i < IMAGE_GALLERY_KINDS; ++i)
    if (m_nKinds[i] == nKind) return i;
  return -1;
}

void CImageGallery::OnDestroy() {
  // Read before the base class handles the message, while the sheet still has its window;
  // ChooseObject needs it after DoModal has returned.
  m_nClosingPage = GetActiveIndex();
  CWxObjProperty::OnDestroy();
}

RECT CImageGallery::TargetRect(const RECT& rect, const CWxObj* pOld) {
  RECT rc = rect;
  if (pOld == NULL) return rc;
  RECT rcSquare = rect;
  MakeRectSquare(&rcSquare);
  CWxObj::AlignRectByAnchor(rc, rect, rcSquare, pOld->m_nAnchor);
  // Only the corner is taken from the alignment; the size is set again from the square.
  rc.right = rc.left + (rcSquare.right - rcSquare.left);
  rc.bottom = rc.top + (rcSquare.bottom - rcSquare.top);
  return rc;
}

INT_PTR CImageGallery::ChooseObject(UINT nCommand, const RECT& rect, CWxObj** ppObj) {
  CWxObj* pOld = ppObj != NULL ? *ppObj : NULL;
  // 1. The pages start from the object to change.
  if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CImageObj))) m_clipartPage.ExchangeObject(pOld, TRUE, TRUE);
  CSymbolObj* pOldSymbol = DYNAMIC_DOWNCAST(CSymbolObj, pOld);
  if (pOldSymbol != NULL) {
    m_symbolPage.m_nCode = pOldSymbol->m_nCode;
    m_symbolPage.m_strFontName = pOldSymbol->m_strFontName;
  } else {
    m_symbolPage.LoadSettings();
  }
  if (pOld != NULL) {
    m_pictPage.m_obj.CopyAttributes(pOld, (DWORD)-1);
    if (m_pMontagePage != NULL) m_pMontagePage->m_obj.CopyAttributes(pOld, (DWORD)-1);
  }
  // 2.-3. The start page.
  int nKind = FindImageGalleryKind(nCommand, pOld);
  int nPosition = FindKindPosition(nKind);
  // A kind without a page has position -1 and opens page 0: command 33107 is kind 4, and 33110 is
  // kind 3, which has no page when the montage font is not loaded.
  SetActivePage(nPosition > 0 && nPosition < GetPageCount() ? nPosition : 0);
  // 4. Run.
  m_nClosingPage = -1;
  INT_PTR nResult = DoModal();
  if (nResult != IDOK) return nResult;
  // 5.-6. The new object of the closing page's kind.
  RECT rcTarget = TargetRect(rect, pOld);
  CWxObj* pNew = MakeObject(GetPageKind(m_nClosingPage), rect, rcTarget, pOld);
  if (pNew == NULL) return 2;
  // 7. An inserted object's attributes become its kind's defaults.
  if (pOld == NULL) pNew->GetAttributes((DWORD)-1);
  if (ppObj != NULL) *ppObj = pNew;
  return IDOK;
}

CWxObj* CImageGallery::MakeObject(int nKind, const RECT& rect, const RECT& rcTarget, CWxObj* pOld) {
  switch (nKind) {
    case 0: {
      CString strEntry = m_clipartPage.GetSelectedEntry();
      if (strEntry.IsEmpty()) return NULL;
      // A picture file that exists becomes a bitmap picture; other entries
      // name pictures of the contents data, drawn by a clip-art object.
      CImageObj* pNew = NULL;
      if (FileExists(strEntry))
        pNew = new CBitmapObj(rcTarget);
      else
        pNew = new CClipartObj(rcTarget);
      m_clipartPage.ExchangeObject(pNew, FALSE, pOld == NULL);
      return pNew;
    }
    case 1: {
      // The symbol starts from the full rectangle, not the squared one, and a replacement is then
      // fitted by ResizeTo with the old object's anchor.
      CSymbolObj* pSymbol = new CSymbolObj(rect);
      pSymbol->ExchangeWithDialog(&m_symbolPage, TRUE);
      if (pOld == NULL)
        m_symbolPage.SaveSettings();
      else
        pSymbol->ResizeTo(rect, 1, pOld->m_nAnchor);
      return pSymbol;
    }
    case 2: {
      CPictObj* pPict = new CPictObj(rcTarget);
      pPict->CopyAttributes(&m_pictPage.m_obj, 0x80000000);
      return pPict;
    }
    case 3: {
      if (m_pMontagePage == NULL) return NULL;
      CMontageObj* pMontage = new CMontageObj(rcTarget);
      pMontage->CopyAttributes(&m_pMontagePage->m_obj, 0x80000000);
      return pMontage;
    }
  }
  // Kind -1, from a closing position without a page, ends here too, and ChooseObject turns the
  // null into 2.
  return NULL;
}
