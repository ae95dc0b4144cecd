// The label view the document template creates for every label window: the
// label-editing commands (inserting, arranging the selection, the clipboard)
// and the view's role as a drop target. The commands are split by topic:
// WeView.cpp (command table, insertion, layout-parts files), WeViewArrange.cpp
// (group, order, rotate, align, distribute, size), WeViewClipboard.cpp (copy,
// cut, clear, paste), WeViewDrop.cpp (drag and drop, dropped files),
// WeViewOle.cpp (embedded OLE objects, paste special) and WeViewDatabase.cpp
// (objects for database fields).
#pragma once

#include "editor/view/WxView.h"

class CDBDoc;
class CHtmlDocument;
class CHtmlElement;
class CImageProgressDlg;
class CTableCell;

// The current database document as the application knows it (the database
// of the current label's link, else the active window's database
// document); the application registers the lookup. Without one a view asks
// its own label's link.
typedef CDBDoc* (*PFN_GET_CURRENT_DBDOC)();
// Returns the previous registration.
PFN_GET_CURRENT_DBDOC SetCurrentDatabaseDocProvider(PFN_GET_CURRENT_DBDOC pfn);

// Shows the pop-up menu of a paste of database fields at the screen point
// and answers the chosen command, 0 when none was chosen. Tests replace it
// because a menu's loop waits for the user.
typedef UINT (*PFN_MERGE_PASTE_MENU)(CWnd* pOwner, HMENU hMenu, POINT ptScreen);
// Returns the previous one; null restores the menu.
PFN_MERGE_PASTE_MENU SetMergePasteMenu(PFN_MERGE_PASTE_MENU pfn);

// Messages the main window and the object dock send to insert an object.
enum {
  WM_WX_INSERT_OBJECT = 0x46E,      // wParam insert command, lParam packed client point or 0
  WM_WX_INSERT_OLE_OBJECT = 0x46F,  // wParam CLSID*, lParam packed client point or -1
};

// Undo step ids of the label view's commands.
enum {
  UNDO_STEP_INSERT = 1200,
  UNDO_STEP_ALIGN = 1202,
  UNDO_STEP_TEXT_EDIT = 1205,
  UNDO_STEP_DELETE = 1207,
  UNDO_STEP_GROUP = 1209,
  UNDO_STEP_ORDER = 1211,
  UNDO_STEP_ROTATE = 1212,
  UNDO_STEP_RESIZE = 1213,
  UNDO_STEP_UNGROUP = 1214,
  UNDO_STEP_PLACEHOLDER = 1218,
};

class CWeView : public CWxView {
  DECLARE_DYNCREATE(CWeView)
 public:
  CWeView();
  virtual ~CWeView();

  // --- Drop target ----------------------------------------------------------
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

  virtual BOOL SelectionCanRotate();

  // --- Insertion (WeView.cpp) -----------------------------------------------------
  BOOL InsertCommand(UINT nID);
  BOOL InsertObjectById(UINT nID, const RECT& rect, BOOL bNoDialog);
  // Inserts the objects of a layout-parts file, centred on the client
  // point when one is given, else with their top-left at the new-object
  // position. FALSE (and message 61858 for a missing file) when nothing was
  // inserted.
  BOOL InsertLayoutFile(LPCTSTR lpszPath, const POINT* pClientPoint);
  // The objects of a layout-parts file read for the document; FALSE (and
  // none) when the file cannot be read.
  static BOOL ReadLayoutFile(CWxDoc* pDoc, LPCTSTR lpszPath, CWxObjList& loaded);
  // Draws the objects of a layout-parts file scaled into the square,
  // keeping their proportions; FALSE when nothing could be drawn.
  static BOOL DrawLayoutFilePreview(CWxDoc* pDoc, LPCTSTR lpszPath, HDC hDC, const RECT& rcSquare);
  // Cell mode: one table selected whose cells are selected (handle mode 2).
  BOOL IsCellMode();

  // --- Clipboard (WeViewClipboard.cpp) ----------------------------------------------
  CLIPFORMAT GetPasteFormat(COleDataObject* pData);
  // Pastes the data in the format; the drop point is in client pixels.
  // TRUE when something was pasted.
  BOOL PasteData(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, BOOL bRegister);
  // Command 33116: a rectangle cut from the screen, pasted as a picture.
  BOOL InsertScreenCapture();
  // Text goes to the text being edited, else to a text placeholder (under
  // the drop point, or chosen by the layout style), else into a new text.
  BOOL PasteText(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, CWxObjList* pOldSelection);
  // A picture goes to the objects that take it (the old selection first,
  // then the page; only those under the drop point when one is given), else
  // into a new picture object.
  BOOL PasteImage(COleDataObject* pData, CLIPFORMAT cf, const POINT* pDropPoint, CWxObjList* pOldSelection,
                  LPCSTR pszImageUrl = NULL);
  // The placeholder of the kind (query 23: 1 text, 2 picture, 4 objects of
  // its own class): with a drop point the topmost placeholder under it when
  // it is of that kind, else the first of the list, then of the page.
  CWxObj* FindPlaceholder(int nKind, const POINT* pDropPoint, CWxObjList* pList);
  BOOL PasteCsvAsTable(COleDataObject* pData, CLIPFORMAT cf);
  // Embeds an OLE object made from the data at the client point (or the
  // new-object position); message 102 when none can be made.
  BOOL PasteOleObject(COleDataObject* pData, const POINT* pClientPoint);
  // The class of an OLE object never pasted (the database grid's control);
  // the database views set it, CLSID_NULL refuses none.
  static CLSID s_clsidRefusedPaste;
  // Caches a bitmap of the selection (CF_BITMAP) on the source.
  void AddSelectionBitmap(COleDataSource* pSource);

  // --- HTML (WeViewHtml.cpp) -------------------------------------------------------------
  // "HTML Format" of the data made into objects (not yet in the document):
  // 0 nothing made, 1 objects, 2 objects and a picture among them that
  // answers query 23, -1 cancelled (nothing made). The title is the page's
  // "SourceURL:", "HTML" without one.
  int PasteHtml(COleDataObject* pData, CWxObjList* pObjects, CString& strTitle);
  // The same from decoded text (a block from malloc, taken over).
  int ConvertHtml(char* pText, int nLength, CWxObjList* pObjects, CString& strTitle);
  // An .html, .htm (as "HTML Format") or .txt file (as CF_TEXT) pasted at
  // the client point; 0 when the file cannot be read.
  int PasteHtmlFile(LPCTSTR lpszPath, const POINT* pAt);
  // 1 and the picture's URL when the data holds a bitmap and HTML of one
  // picture.
  int GetSingleImageUrl(COleDataObject* pData, CString& strUrl);
  // 1 when the HTML splits into a non-empty title and body.
  int GetHtmlTitleAndBody(COleDataObject* pData, CString& strTitle, CString& strBody);
  // The title and the body of the HTML go into the page's title
  // placeholder (category 30) and its first other text placeholder; FALSE
  // when either is missing.
  BOOL PasteTextIntoPlaceholders(COleDataObject* pData);
  // The placeholder (kind 4 of query 23) takes the objects of its class,
  // laid out in its place, and leaves the page; the other objects are
  // deleted. FALSE (the list unchanged) without a placeholder or without
  // such objects.
  BOOL FillPlaceholderWithObjects(CWxObj* pHolder, CWxObjList& objects);
  // The progress dialog of a running conversion of more than 10 runs.
  CImageProgressDlg* m_pHtmlProgress = NULL;

  // --- Dropped files (WeViewDrop.cpp) ------------------------------------------------------
  // Inserts the files of a DROPFILES block of nSize bytes at the client
  // point (or the new-object position); TRUE when any file was used.
  BOOL DropFiles(const DROPFILES* pBlock, SIZE_T nSize, const POINT* pClientPoint, BOOL bRegister);
  // Loads the picture file into the picture placeholder under the client
  // point, else into a new picture object at the layout position; undo
  // actions go into the step *pnStepId begins (0 once begun).
  BOOL InsertImageFile(LPCTSTR lpszPath, const POINT& ptLayout, int* pnStepId, const POINT* pClientPoint = NULL);

  // --- Database fields (WeViewDatabase.cpp) ----------------------------------------------
  // The current database document (see SetCurrentDatabaseDocProvider).
  CDBDoc* FindCurrentDatabaseDoc();
  // Command 33106: one bound object per field of the label's database,
  // the kind chosen by the user; FALSE when nothing was made.
  BOOL InsertDatabaseFields();
  // Pastes the field set of "RVNMerge" data as one bound object per field
  // at the client point (or the new-object position); TRUE when objects
  // were made.
  BOOL PasteMergeData(COleDataObject* pData, const POINT* pClientPoint);
  // Ctrl was held at the last paste of database fields.
  BOOL m_bMergePasteCtrl = FALSE;

  // --- Arranging (WeViewArrange.cpp), also called by the tests ----------------------------
  // The rectangle align and distribute refer to; FALSE when it is empty.
  BOOL GetAlignReference(RECT* pRect);

 protected:
  void ChooseSelectTool();
  // Adds the loaded objects offset by (dx, dy) on top of the page in one
  // insert step and selects them.
  void AddLoadedObjects(CWxObjList& loaded, int dx, int dy);

  // Command table (WeView.cpp).
  afx_msg void OnInsert(UINT nID);
  afx_msg void OnMakeDefault();
  afx_msg void OnUpdateMakeDefault(CCmdUI* pCmdUI);
  afx_msg LRESULT OnInsertObjectMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateInsert(CCmdUI* pCmdUI);
  afx_msg void OnLabelPreview();
  afx_msg void OnNumberRange();
  afx_msg void OnUpdateNumberRange(CCmdUI* pCmdUI);
  afx_msg void OnInlineBox();
  afx_msg void OnUpdateInlineBox(CCmdUI* pCmdUI);

  // Database fields (WeViewDatabase.cpp).
  afx_msg void OnInsertFields();
  afx_msg void OnUpdateInsertFields(CCmdUI* pCmdUI);

  // Embedded OLE objects (WeViewOle.cpp).
  afx_msg void OnInsertOleObject();
  afx_msg LRESULT OnInsertOleObjectMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEditPasteSpecial();

  // Arranging (WeViewArrange.cpp).
  afx_msg void OnGroup();
  afx_msg void OnUpdateGroup(CCmdUI* pCmdUI);
  afx_msg void OnUngroup();
  afx_msg void OnUpdateUngroup(CCmdUI* pCmdUI);
  afx_msg void OnOrder(UINT nID);
  afx_msg void OnUpdateOrder(CCmdUI* pCmdUI);
  afx_msg void OnSetAngle(UINT nID);
  afx_msg void OnUpdateSetAngle(CCmdUI* pCmdUI);
  afx_msg void OnRotateStep(UINT nID);
  afx_msg void OnUpdateRotateStep(CCmdUI* pCmdUI);
  afx_msg void OnToggleAlignMode();
  afx_msg void OnUpdateToggleAlignMode(CCmdUI* pCmdUI);
  afx_msg void OnAlign(UINT nID);
  afx_msg void OnUpdateAlign(CCmdUI* pCmdUI);
  afx_msg void OnDistribute(UINT nID);
  afx_msg void OnUpdateDistribute(CCmdUI* pCmdUI);
  afx_msg void OnSizeStep(UINT nID);
  // 33351 fills the printable area, 33352 fits the selection into it
  // keeping its proportions.
  void FillPrintableArea(BOOL bKeepAspect);

  // Clipboard (WeViewClipboard.cpp).
  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  afx_msg void OnEditClear();
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditSelection(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  BOOL CopyToClipboard();
  BOOL PasteLayoutObjects(COleDataObject* pData, const RECT& rcOld);
  // The "HTML Format" branch of PasteData.
  BOOL PasteHtmlData(COleDataObject* pData, const POINT* pDropPoint, CWxObjList* pOldSelection);

  // HTML (WeViewHtml.cpp).
  struct HTML_TITLE_STATE {
    int nSize = 0;
    BOOL bBold = FALSE;
  };
  int CountHtmlElements(CHtmlElement* pElement);
  int ConvertHtmlElement(CWxObjList* pObjects, CHtmlElement* pElement, CHtmlDocument* pDoc, POINT& pt, int nWidth,
                         int nHeight, CTableCell* pCell);
  int ConvertHtmlRun(CWxObjList* pObjects, CHtmlElement* pElement, CHtmlDocument* pDoc, POINT& pt, int nWidth,
                     int nHeight, CTableCell* pCell);
  // Into the cell, else appended to the list at the position, which moves
  // down by the object's height.
  void PlaceHtmlObject(CWxObjList* pObjects, CWxObj* pObj, POINT& pt, CTableCell* pCell);
  // Advances the progress bar and lets waiting messages through; 0 when
  // the conversion was cancelled.
  int StepHtmlProgress(int n);
  void SplitTitleAndBody(CHtmlElement* pElement, CString& strTitle, CString& strBody, HTML_TITLE_STATE& state);
  DECLARE_MESSAGE_MAP()
};
