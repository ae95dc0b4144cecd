// The document class of the editor's document template: the label document
// with the page commands, the automation interface and the database-link
// overrides the editor adds to it.
#pragma once

#include "editor/document/WxDoc.h"

class CWeDoc : public CWxDoc {
  DECLARE_DYNCREATE(CWeDoc)
 public:
  CWeDoc();
  virtual ~CWeDoc();

  // For the page controls of the layout split window.
  CString GetCurrentPageName() const;  // empty without a current page
  int GetPageCount() const;
  int GetCurrentPageIndex() const;  // 0-based, -1 without a current page

  // Moves the user cut at ptFrom (layout units) to ptTo; on success the
  // document is modified and all views are redrawn.
  BOOL MoveCut(POINT ptFrom, POINT ptTo);

  // Every label document of the editor owns the merge engine that also
  // holds the add-in records.
  CDBMerge* CreateDatabaseLink() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
