// The pages of a label document. Each page is a complete label with its own
// sheet, objects, background, cut lines and undo history; the page list
// keeps them in order with the current page and the page numbering.
#pragma once

#include "platform/framework/include/framework.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/UndoList.h"
#include "editor/objects/base/WxObj.h"
#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"

#include "editor/objects/image/BkgrObj.h"
#include "editor/objects/shapes/Cutline.h"

class CWxDoc;

const int MAX_LAYOUT_PAGES = 16;
const UINT ID_PAGE_SELECT_FIRST = 33420;  // 33420-33435 select page n

class CLayoutPage : public CObject {
  DECLARE_SERIAL(CLayoutPage)
 public:
  explicit CLayoutPage(int nNumber = 1);
  virtual ~CLayoutPage();

  void Serialize(CArchive& ar) override;
  virtual void SerializeHeader(CArchive& ar);

  void SetNumber(int nNumber);
  CString GetNumberText() const;
  int GetNumber() const { return m_nNumber; }
  const CString& GetName() const { return m_strName; }
  void SetDocument(CWxDoc* pDoc);
  CWxDoc* GetDocument() const { return m_pDoc; }
  int CountAnswering(int nCode, LPARAM lParam, void* pOut);

  CLayoutSheet m_sheet;
  CWxObjList m_objects;
  CBkgrObj m_background;
  CUndoList m_undo;
  CCutline m_cutlines;
  CString m_strName;
  INT32 m_nNumber;

 private:
  CWxDoc* m_pDoc;
  CLayoutPage(const CLayoutPage&);
  CLayoutPage& operator=(const CLayoutPage&);
};

class CLayoutPageList {
 public:
  explicit CLayoutPageList(CWxDoc* pDoc);
  virtual ~CLayoutPageList();
  virtual void Serialize(CArchive& ar);

  void RemoveAll();
  void Reset();
  CLayoutPage* AddPage(CLayoutPage* pSource);
  void SetCurrentPage(CLayoutPage* pPage);
  void RemovePage(CLayoutPage* pPage);
  CLayoutPage* FindPageByName(LPCSTR pszName) const;
  CLayoutPage* SelectPageByName(LPCSTR pszName);
  UINT RenameCurrentPage(LPCSTR pszName);
  int CountAnswering(int nCode, LPARAM lParam, void* pOut);
  void UpdatePageMenu(CCmdUI* pCmdUI);
  void NotifyPageChanged(CLayoutPage* pPage);
  void SerializeCurrentPage(CArchive& ar);

  CLayoutPage* GetCurrentPage() const { return m_pCurrent; }
  int GetCount() const { return (int)m_pages.GetCount(); }
  CLayoutPage* GetPage(int nIndex) const;
  int IndexOf(const CLayoutPage* pPage) const;
  CWxDoc* GetDocument() const { return m_pDoc; }
  int GetHighestNumber() const { return m_nHighest; }

  CObList m_pages;  // CLayoutPage, owned
  CLayoutPage* m_pCurrent;
  INT32 m_nHighest;
  CWxDoc* m_pDoc;
  CString m_strMenuText;

 private:
  void SerializePages(CArchive& ar, CLayoutPage* pOnly);
  CLayoutPageList(const CLayoutPageList&);
  CLayoutPageList& operator=(const CLayoutPageList&);
};

// The page-order dialog: the user moves pages up and down; OK rewrites the
// page list's order.
class CPageOrderDlg : public CDialogHelp {
 public:
  explicit CPageOrderDlg(CWnd* pParent = NULL);
  ~CPageOrderDlg();

  CLayoutPageList* m_pPageList;

  BOOL OnInitDialog() override;
  void OnOK() override;

  void MoveSelection(BOOL bUp);
  void UpdateButtons();

 protected:
  afx_msg void OnSelChange();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  DECLARE_MESSAGE_MAP()

 private:
  HBITMAP m_hUp;
  HBITMAP m_hDown;
};
