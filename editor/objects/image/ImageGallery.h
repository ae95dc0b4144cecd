// The picture gallery: a tabbed sheet through which a picture-like object
// is inserted or an existing one replaced. It opens on the page of the
// requested kind and, closed with OK, makes a new object of the kind of the
// page that was active, filled from that page.
#pragma once

#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/ClipartPage.h"
#include "editor/objects/image/PictObj.h"
#include "editor/objects/shapes/SymbolObj.h"

class CMontageDlg;

// One row of the start table: kind n is the row's class and insert command.
struct IMAGE_GALLERY_START {
  CRuntimeClass* pClass;
  UINT nCommand;
};
enum { IMAGE_GALLERY_KINDS = 5 };
// The table the gallery reads to choose its start page.
const IMAGE_GALLERY_START* GetImageGalleryStartTable();
// The start kind: the lowest row whose class is exactly the object's (with
// an object) or whose command is the id (without one); 0 when none matches.
int FindImageGalleryKind(UINT nCommand, const CWxObj* pObj);

class CImageGallery : public CWxObjProperty {
  DECLARE_DYNAMIC(CImageGallery)
 public:
  CImageGallery(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  virtual ~CImageGallery();

  // *ppObj: the object to change, or null to insert. Answers the sheet's
  // result; 1 with the new object in *ppObj (the caller places it and
  // keeps the old one), 2 when OK made no object. Other results leave
  // *ppObj untouched.
  INT_PTR ChooseObject(UINT nCommand, const RECT& rect, CWxObj** ppObj);
  // The kind of the page at a position; -1 where there is none.
  int GetPageKind(int nPosition) const;
  // The position of a kind's page; -1 when the sheet has none.
  int FindKindPosition(int nKind) const;
  // Where a changed object goes: the rectangle made square about its
  // centre and placed in the rectangle by the anchor.
  static RECT TargetRect(const RECT& rect, const CWxObj* pOld);

  // The page active when the sheet closed.
  int m_nClosingPage;

  CClipartPage m_clipartPage;
  CSymbolDlg m_symbolPage;
  CPictDlg m_pictPage;
  CMontageDlg* m_pMontagePage;

 protected:
  // Builds the new object of the closing page's kind; null when none.
  CWxObj* MakeObject(int nKind, const RECT& rect, const RECT& rcTarget, CWxObj* pOld);
  afx_msg void OnDestroy();
  int m_nKinds[IMAGE_GALLERY_KINDS];
  DECLARE_MESSAGE_MAP()
};
