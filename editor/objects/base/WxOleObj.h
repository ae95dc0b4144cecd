// Embedded and linked OLE objects on a label. CWxOleObj is the layout object
// that holds the position and takes part in selection, drawing, cloning and
// saving like every other object; CWxItem is the document's client item that
// talks to the other program and tells its layout object when the object's
// size or position changes. The two point at each other: the document owns
// the item, the page's object list owns the layout object.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"
#include "editor/objects/base/WxObj.h"

class CWxItem;

class CWxOleObj : public CWxObj {
  DECLARE_SERIAL(CWxOleObj)
 public:
  // A layout object at the default rectangle, with no item and extent 0,0
  // (used when loading).
  CWxOleObj();
  // A layout object at the rectangle with no item and extent 0,0.
  explicit CWxOleObj(const RECT& rect);
  // Releases the item's OLE object without saving; the item stays in the
  // document, which deletes it with its other items.
  virtual ~CWxOleObj();

  virtual void Serialize(CArchive& ar);
  // No pen, brush, colour or rotation attributes.
  virtual DWORD GetAttributeCaps(DWORD dwMask);
  // A new object with a clone of the item (in the same document); throws the
  // framework's memory exception when the item cannot be cloned.
  virtual CWxObj* Clone();
  virtual void Draw(CDC* pDC, UINT nFlags);
  // The object never changes while a handle is dragged.
  virtual BOOL TrackHandle(CDC* pDC, int nHandle, int x, int y, int nMode, RECT* pRect);
  virtual BOOL SetRect(const RECT& rect);
  // Runs the item's verb in the active view of the object's document.
  virtual BOOL Activate();
  // Runs the item's verb for the view: open with Ctrl held, else primary.
  BOOL Activate(CView* pView);
  virtual BOOL EditProperties();
  // Deletes the item from the document, then the object.
  virtual void Delete();
  virtual BOOL Ungroup(CWxObjList* pList);

  CWxItem* GetItem() const { return m_pItem; }
  // Makes pItem this object's item (and this object its owner).
  void AttachItem(CWxItem* pItem);
  // Hands the item back without touching it; the item no longer has an owner.
  CWxItem* DetachItem();

  CWxItem* m_pItem;  // the client item; null while none is attached
  CSize m_extent;    // HIMETRIC extent last taken from the item; 0,0 until known
};

class CWxItem : public COleClientItem {
  DECLARE_SERIAL(CWxItem)
 public:
  explicit CWxItem(COleDocument* pContainer = NULL, CWxOleObj* pOwner = NULL);
  // Clears the owner's item pointer.
  virtual ~CWxItem();

  virtual void Serialize(CArchive& ar);

  // Item state active or UI-active.
  BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
  // Takes the cached extent of the current aspect and resizes the owner;
  // TRUE when the extent changed.
  BOOL UpdateExtentFromCache();

  // Notifications of the framework.
  virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
  virtual void OnGetItemPosition(CRect& rPosition);
  virtual void OnDeactivateUI(BOOL bUndoable);
  virtual void OnActivate();
  virtual BOOL OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame, LPOLEINPLACEFRAMEINFO lpFrameInfo);
  virtual BOOL OnChangeItemPosition(const CRect& rectPos);

  CWxOleObj* m_pOwner;  // the layout object that shows this item; not owned
};

// Conversions between layout units and a view's client pixels, through a
// client device context prepared as the view paints.
void OleLayoutToClientRect(CView* pView, RECT* pRect);
void OleClientToLayoutRect(CView* pView, RECT* pRect);
