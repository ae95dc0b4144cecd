// The group object: holds other layout objects as one unit. Made by the
// group command from the selection or from a figure file (a stored set of
// objects), taken apart by the ungroup command. Its rectangle is always the
// union of its children's rectangles.
#pragma once

#include "platform/framework/include/framework.h"
#include "editor/objects/base/WxObj.h"

class CUndoAction;
class CUndoList;

class CGrpObj : public CWxObj {
  DECLARE_SERIAL(CGrpObj)
 public:
  CGrpObj();
  // The rectangle is not kept: a group's rectangle comes from its children.
  explicit CGrpObj(const RECT& rect);
  virtual ~CGrpObj();

  // ---- Own operations ----
  // Gives the object the group's document, appends it and widens the
  // rectangle to include it.
  void AddChild(CWxObj* pObj);
  // Union of the children's rectangles (inner groups first); 1 when it
  // differed from the rectangle and was taken, else 0.
  int RecalcBounds();
  // Base attributes, then a clone of each child of src; the figure file is
  // not copied.
  void CopyFrom(const CGrpObj& src);
  // For ungrouping: clears the children's owner links, records a shared
  // removal for each on the current page's history, then empties the list
  // without deleting.
  void ReleaseChildren();
  // Exchanges children and base attributes with pOther (an undo copy); earlier
  // actions of the history (null: the current page's) that held a child that
  // moved to pOther are made to hold the child now at its place here.
  void SwapContents(CGrpObj* pOther, CUndoAction* pAction, CUndoList* pHistory = NULL);
  // Builds a group from the objects of a figure file, its top-left corner at
  // pt; the document is the reading context (null: the active label). Null
  // without a document or when the file cannot be read.
  static CGrpObj* LoadFigureGroup(LPCTSTR lpszPath, POINT pt, CWxDoc* pDoc = NULL);

  // ---- Overrides ----
  virtual void Serialize(CArchive& ar);
  virtual void GetTypeName(CString& strName);
  virtual void SetDocument(CWxDoc* pDoc);
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  virtual BOOL Offset(int dx, int dy);
  virtual BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL EditProperties();
  virtual BOOL Rotate(int nAngle);
  virtual BOOL Ungroup(CWxObjList* pList);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);
  virtual BOOL SetContentFromData(COleDataObject* pData, CLIPFORMAT cf, int nOption);
  virtual BOOL SetField(CDBFieldItem* pItem, int nMode);
  virtual void MergeField(CDBMerge* pMerge, BOOL bPlaceholder);
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);
  virtual void ClearMergeValue();

  const CString& GetFigureFile() const { return m_strFigureFile; }
  void SetFigureFile(LPCTSTR lpszPath) { m_strFigureFile = lpszPath; }
  CWxObjList& GetChildren() { return m_children; }

  CWxObjList m_children;    // drawing order; the group owns them
  CString m_strFigureFile;  // empty for a group made from a selection

 private:
  void DeleteChildren();
  CGrpObj(const CGrpObj&);
  CGrpObj& operator=(const CGrpObj&);
};
