// Embedded OLE objects on a label: the layout object and its client item,
// their sizes, stored record, clones, drawing and position changes. The
// items are static pictures made by the system's OLE library from a bitmap,
// so no other program has to be running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/base/WxOleObj.h"
#include "platform/framework/include/afxole.h"

namespace {

struct OleScope {
  OleScope() { ::OleInitialize(NULL); }
  ~OleScope() { ::OleUninitialize(); }
};

// A compound-file document holding one object list in its archive, then the
// framework's item list, as the label document stores them.
class COleObjTestDoc : public COleDocument {
 public:
  COleObjTestDoc() {
    EnableCompoundFile();
    m_bAutoDelete = FALSE;
  }
  ~COleObjTestDoc() { DeleteContents(); }
  CWxObjList m_objects;
  virtual void Serialize(CArchive& ar) {
    m_objects.Serialize(ar);
    COleDocument::Serialize(ar);
  }
  virtual void DeleteContents() {
    while (!m_objects.IsEmpty()) delete (CWxObj*)m_objects.RemoveHead();
    COleDocument::DeleteContents();
  }
};

// A bottom-up 32-bit DIB of w x h pixels of one colour at ppm pixels per
// metre; its HIMETRIC extent is w * 100000 / ppm by h * 100000 / ppm.
HGLOBAL MakeDib(int w, int h, LONG ppm, DWORD color) {
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + w * h * 4);
  BITMAPINFOHEADER* p = (BITMAPINFOHEADER*)::GlobalLock(hMem);
  p->biSize = sizeof(BITMAPINFOHEADER);
  p->biWidth = w;
  p->biHeight = h;
  p->biPlanes = 1;
  p->biBitCount = 32;
  p->biCompression = BI_RGB;
  p->biXPelsPerMeter = ppm;
  p->biYPelsPerMeter = ppm;
  DWORD* bits = (DWORD*)(p + 1);
  for (int i = 0; i < w * h; ++i) bits[i] = color;
  ::GlobalUnlock(hMem);
  return hMem;
}

// A static picture item of the document: 2 x 1 pixels at 50 pixels per
// metre, so 4000 x 2000 HIMETRIC (1134 x 567 layout units).
CWxItem* NewPictureItem(COleDocument* pDoc, CWxOleObj* pOwner, DWORD color = 0x000000) {
  COleDataSource* src = new COleDataSource;
  src->CacheGlobalData(CF_DIB, MakeDib(2, 1, 50, color));
  COleDataObject data;
  data.Attach(src->GetDataObject(), FALSE);
  CWxItem* pItem = new CWxItem(pDoc, pOwner);
  BOOL ok = pItem->CreateStaticFromData(&data, OLERENDER_FORMAT, CF_DIB);
  data.Release();
  src->ExternalRelease();
  if (!ok) {
    pItem->Delete(TRUE);
    return NULL;
  }
  if (pOwner != NULL) pOwner->AttachItem(pItem);
  return pItem;
}

const CSize kExtent(4000, 2000);
const int kNaturalW = 1134;  // MulDiv(4000, 720, 2540)
const int kNaturalH = 567;   // MulDiv(2000, 720, 2540)

CString TempPath(LPCTSTR name) {
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  CString s;
  s.Format("%s%s", dir, name);
  return s;
}

std::vector<BYTE> BytesOf(CMemFile& mem) {
  std::vector<BYTE> v((size_t)mem.GetLength());
  mem.SeekToBegin();
  if (!v.empty()) mem.Read(v.data(), (UINT)v.size());
  return v;
}

void PutWord(std::vector<BYTE>& v, WORD w) {
  v.push_back(LOBYTE(w));
  v.push_back(HIBYTE(w));
}
void PutDword(std::vector<BYTE>& v, DWORD d) {
  PutWord(v, LOWORD(d));
  PutWord(v, HIWORD(d));
}

}  // namespace

TEST(OleObjClasses, CreatableByNameWithSchemaZero) {
  for (const char* name : {"CWxOleObj", "CWxItem"}) {
    CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    ASSERT_TRUE(pClass != NULL) << name;
    EXPECT_EQ(pClass->m_wSchema, 0u) << name;
    CObject* pOb = pClass->CreateObject();
    ASSERT_TRUE(pOb != NULL) << name;
    delete pOb;
  }
  CWxOleObj obj(CRect(0, 0, 10, 10));
  EXPECT_EQ(obj.GetAttributeCaps((DWORD)-1), 0u);
  EXPECT_FALSE(obj.Ungroup(NULL));
  EXPECT_TRUE(obj.m_pItem == NULL);
  EXPECT_EQ(obj.m_extent, CSize(0, 0));
}

// The first known size: an empty or too large placeholder takes the natural
// size; a placeholder smaller in both directions grows to the natural aspect
// ratio only. Later sizes scale the rectangle; a damaged stored extent with a
// zero side counts as no size yet.
TEST(OleObjExtent, FirstSizeAndLaterChanges) {
  OleScope ole;
  struct Case {
    CRect rect;
    CSize stored;
    BOOL changed;
    CRect expected;
  };
  const Case cases[] = {
      {CRect(100, 50, 100, 50), CSize(0, 0), TRUE, CRect(100, 50, 100 + kNaturalW, 50 + kNaturalH)},
      {CRect(0, 0, 100, 100), CSize(0, 0), TRUE, CRect(0, 0, 200, 100)},
      {CRect(0, 0, 300, 20), CSize(0, 0), TRUE, CRect(0, 0, 300, 150)},
      {CRect(10, 10, 2000, 100), CSize(0, 0), TRUE, CRect(10, 10, 10 + kNaturalW, 10 + kNaturalH)},
      {CRect(10, 10, 100, 1000), CSize(0, 0), TRUE, CRect(10, 10, 10 + kNaturalW, 10 + kNaturalH)},
      {CRect(10, 10, 110, 60), CSize(2000, 1000), TRUE, CRect(10, 10, 210, 110)},
      {CRect(10, 10, 110, 60), CSize(8000, 1000), TRUE, CRect(10, 10, 60, 110)},
      {CRect(10, 10, 2000, 60), CSize(0, 1000), TRUE, CRect(10, 10, 10 + kNaturalW, 10 + kNaturalH)},
      {CRect(10, 10, 110, 60), kExtent, FALSE, CRect(10, 10, 110, 60)},
  };
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  for (const Case& c : cases) {
    CWxOleObj obj(c.rect);
    CWxItem* pItem = NewPictureItem(&doc, &obj);
    ASSERT_TRUE(pItem != NULL);
    obj.m_extent = c.stored;
    EXPECT_EQ(pItem->UpdateExtentFromCache(), c.changed) << c.rect.left << "," << c.rect.right;
    EXPECT_EQ(CRect(obj.m_rect), c.expected) << c.rect.left << "," << c.rect.right;
    EXPECT_EQ(obj.m_extent, kExtent);
    pItem->Delete(TRUE);
    EXPECT_TRUE(obj.m_pItem == NULL);
  }
}

TEST(OleObjExtent, NothingWithoutOwnerOrCachedExtent) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxItem* pLone = NewPictureItem(&doc, NULL);
  ASSERT_TRUE(pLone != NULL);
  EXPECT_FALSE(pLone->UpdateExtentFromCache());

  // An item without an OLE object has no cached extent.
  CWxOleObj obj(CRect(1, 2, 3, 4));
  CWxItem* pEmpty = new CWxItem(&doc, &obj);
  obj.AttachItem(pEmpty);
  EXPECT_FALSE(pEmpty->UpdateExtentFromCache());
  EXPECT_EQ(CRect(obj.m_rect), CRect(1, 2, 3, 4));
  EXPECT_EQ(obj.m_extent, CSize(0, 0));

  // A change notification takes the new size as well.
  obj.DetachItem();
  pEmpty->Delete(TRUE);
  CWxItem* pItem = NewPictureItem(&doc, &obj);
  pItem->OnChange(OLE_CHANGED, DVASPECT_CONTENT);
  EXPECT_EQ(obj.m_extent, kExtent);
  EXPECT_EQ(CRect(obj.m_rect), CRect(1, 2, 5, 4));  // grown to the 2:1 aspect
}

// The record after the common object record: version 0, the extent, then
// the item as an archived object (class name on first occurrence) with the
// framework's item record; a missing item is the null object tag.
TEST(OleObjRecord, BytesAfterTheCommonRecord) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxOleObj obj(CRect(0, 0, 720, 360));
  CWxItem* pItem = NewPictureItem(&doc, &obj);
  ASSERT_TRUE(pItem != NULL);
  obj.m_extent = CSize(0x01020304, -2);

  CMemFile common;
  {
    CArchive ar(&common, CArchive::store);
    ar.m_pDocument = &doc;
    obj.CWxObj::Serialize(ar);
  }
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    ar.m_pDocument = &doc;
    obj.Serialize(ar);
  }
  std::vector<BYTE> head = BytesOf(common), all = BytesOf(mem);
  ASSERT_EQ(head.size(), 68u);  // 16 + 2 + 16 + 12 + 4 + 2 + 2 + 4 + 2 + 6 + 1 + 1
  ASSERT_GT(all.size(), head.size());
  std::vector<BYTE> expected;
  PutWord(expected, 0);
  PutDword(expected, 0x01020304);
  PutDword(expected, 0xFFFFFFFE);
  PutWord(expected, 0xFFFF);  // new class
  PutWord(expected, 0);       // schema
  PutWord(expected, 7);
  for (char ch : std::string("CWxItem")) expected.push_back((BYTE)ch);
  PutDword(expected, pItem->GetItemNumber());
  PutDword(expected, DVASPECT_CONTENT);
  PutWord(expected, OT_STATIC);
  EXPECT_EQ(std::vector<BYTE>(all.begin() + head.size(), all.end()), expected);
  EXPECT_NE(pItem->GetItemNumber(), 0u);

  CWxOleObj bare(CRect(0, 0, 10, 10));
  CMemFile mem2;
  {
    CArchive ar(&mem2, CArchive::store);
    bare.Serialize(ar);
  }
  std::vector<BYTE> bareBytes = BytesOf(mem2);
  ASSERT_EQ(bareBytes.size(), 68u + 2 + 8 + 2);
  EXPECT_EQ(std::vector<BYTE>(bareBytes.end() - 12, bareBytes.end()),
            (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Saved into a label-like compound file and loaded again: each object finds
// its own item (written once, referred to again by the item list), the
// extent and rectangle are back, and the item's picture is in its storage.
TEST(OleObjRecord, RoundTripThroughACompoundFile) {
  OleScope ole;
  CString path = TempPath("oleobj_roundtrip.lbl");
  ::DeleteFileA(path);
  {
    COleObjTestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CWxOleObj* a = new CWxOleObj(CRect(10, 20, 30, 40));
    ASSERT_TRUE(NewPictureItem(&doc, a) != NULL);
    a->GetItem()->UpdateExtentFromCache();
    a->m_strName = "first";
    CWxOleObj* b = (CWxOleObj*)a->Clone();
    b->Offset(1000, 0);
    b->m_strName = "second";
    doc.m_objects.AddTail(a);
    doc.m_objects.AddTail(b);
    ASSERT_EQ(doc.GetItemCount(), 2);
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }
  COleObjTestDoc doc2;
  ASSERT_TRUE(doc2.OnOpenDocument(path));
  ASSERT_EQ(doc2.m_objects.GetCount(), 2);
  EXPECT_EQ(doc2.GetItemCount(), 2);
  const char* names[] = {"first", "second"};
  int i = 0;
  CWxItem* seen = NULL;
  for (POSITION pos = doc2.m_objects.GetHeadPosition(); pos != NULL; ++i) {
    CWxOleObj* p = DYNAMIC_DOWNCAST(CWxOleObj, doc2.m_objects.GetNext(pos));
    ASSERT_TRUE(p != NULL);
    EXPECT_STREQ(p->m_strName, names[i]);
    EXPECT_EQ(CRect(p->m_rect), CRect(10 + 1000 * i, 20, 50 + 1000 * i, 40));
    EXPECT_EQ(p->m_extent, kExtent);
    ASSERT_TRUE(p->GetItem() != NULL);
    EXPECT_EQ(p->GetItem()->m_pOwner, p);
    EXPECT_NE(p->GetItem(), seen);
    seen = p->GetItem();
    EXPECT_TRUE(p->GetItem()->GetOleObject() != NULL);
    EXPECT_EQ(p->GetItem()->GetType(), OT_STATIC);
    CSize cached(0, 0);
    EXPECT_TRUE(p->GetItem()->GetCachedExtent(&cached));
    EXPECT_EQ(cached, kExtent);
    EXPECT_FALSE(p->GetItem()->UpdateExtentFromCache());
  }
}

// A damaged file in which two objects name the same item is refused rather
// than leaving two owners that would both delete it.
TEST(OleObjRecord, TwoObjectsSharingOneItemAreRefused) {
  OleScope ole;
  CString path = TempPath("oleobj_shared.lbl");
  ::DeleteFileA(path);
  {
    COleObjTestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CWxOleObj* a = new CWxOleObj(CRect(10, 20, 30, 40));
    CWxItem* pItem = NewPictureItem(&doc, a);
    ASSERT_TRUE(pItem != NULL);
    CWxOleObj* b = new CWxOleObj(CRect(50, 20, 70, 40));
    b->m_pItem = pItem;  // the fault being simulated: no owner change
    doc.m_objects.AddTail(a);
    doc.m_objects.AddTail(b);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    b->m_pItem = NULL;
  }
  COleObjTestDoc doc2;
  EXPECT_FALSE(doc2.OnOpenDocument(path));  // message answered by WX_MSGBOX_AUTO
}

TEST(OleObjClone, CopiesObjectAndItemIntoTheSameDocument) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxOleObj obj(CRect(5, 6, 7, 8));
  CWxItem* pItem = NewPictureItem(&doc, &obj);
  ASSERT_TRUE(pItem != NULL);
  pItem->UpdateExtentFromCache();
  obj.m_strName = "logo";
  obj.m_dwFlags = WXOBJ_LOCKED | WXOBJ_POSLOCKED;
  obj.m_nAnchor = 9;

  CWxObj* pClone = obj.Clone();
  ASSERT_TRUE(pClone != NULL);
  CWxOleObj* c = DYNAMIC_DOWNCAST(CWxOleObj, pClone);
  ASSERT_TRUE(c != NULL);
  EXPECT_EQ(CRect(c->m_rect), CRect(obj.m_rect));
  EXPECT_STREQ(c->m_strName, "logo");
  EXPECT_EQ(c->m_dwFlags, (DWORD)(WXOBJ_LOCKED | WXOBJ_POSLOCKED));
  EXPECT_EQ(c->m_nAnchor, 9);
  EXPECT_EQ(c->m_extent, kExtent);
  ASSERT_TRUE(c->GetItem() != NULL);
  EXPECT_NE(c->GetItem(), pItem);
  EXPECT_EQ(c->GetItem()->m_pOwner, c);
  EXPECT_EQ(c->GetItem()->GetDocument(), &doc);
  EXPECT_NE(c->GetItem()->GetItemNumber(), pItem->GetItemNumber());
  EXPECT_EQ(doc.GetItemCount(), 2);

  // Deleting the clone takes its item out of the document.
  c->Delete();
  EXPECT_EQ(doc.GetItemCount(), 1);
  EXPECT_EQ(pItem->m_pOwner, &obj);

  // Without an item the clone is a plain copy.
  CWxOleObj bare(CRect(1, 1, 2, 2));
  CWxObj* pBare = bare.Clone();
  ASSERT_TRUE(pBare != NULL && pBare->IsKindOf(RUNTIME_CLASS(CWxOleObj)));
  EXPECT_TRUE(((CWxOleObj*)pBare)->GetItem() == NULL);
  delete pBare;
}

TEST(OleObjClone, FailedItemCloneCleansUpAndThrows) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxOleObj obj(CRect(5, 6, 7, 8));
  CWxItem* pItem = new CWxItem(&doc, &obj);  // no OLE object to clone from
  obj.AttachItem(pItem);
  bool thrown = false;
  try {
    delete obj.Clone();
  } catch (CMemoryException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(doc.GetItemCount(), 1);
  EXPECT_EQ(obj.GetItem(), pItem);
}

// Who owns what: destroying the object (with its page) releases the item's
// OLE object but leaves the item to the document; destroying the item
// clears the object's pointer.
TEST(OleObjLifetime, ObjectAndItemLetGoOfEachOther) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxOleObj* obj = new CWxOleObj(CRect(0, 0, 10, 10));
  CWxItem* pItem = NewPictureItem(&doc, obj);
  ASSERT_TRUE(pItem != NULL);
  delete obj;
  EXPECT_TRUE(pItem->m_pOwner == NULL);
  EXPECT_TRUE(pItem->GetOleObject() == NULL);
  EXPECT_EQ(doc.GetItemCount(), 1);

  CWxOleObj obj2(CRect(0, 0, 10, 10));
  CWxItem* pItem2 = NewPictureItem(&doc, &obj2);
  ASSERT_TRUE(pItem2 != NULL);
  delete pItem2;
  EXPECT_TRUE(obj2.GetItem() == NULL);
  EXPECT_EQ(doc.GetItemCount(), 1);

  CWxOleObj* obj3 = new CWxOleObj(CRect(0, 0, 10, 10));
  ASSERT_TRUE(NewPictureItem(&doc, obj3) != NULL);
  EXPECT_EQ(doc.GetItemCount(), 2);
  obj3->Delete();
  EXPECT_EQ(doc.GetItemCount(), 1);
}

TEST(OleObjGeometry, SetRectNormalisesAndReportsChange) {
  CWxOleObj obj(CRect(0, 0, 10, 10));
  EXPECT_FALSE(obj.SetRect(CRect(0, 0, 10, 10)));
  EXPECT_TRUE(obj.SetRect(CRect(50, 40, 20, 10)));
  EXPECT_EQ(CRect(obj.m_rect), CRect(20, 10, 50, 40));
}

namespace {

// A view at one tenth of the layout units: 720 units to 72 pixels, origin
// shifted by (5, 7) pixels.
class COleObjTestView : public CView {
 public:
  void OnDraw(CDC*) override {}
  void OnPrepareDC(CDC* pDC, CPrintInfo*) override {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(720, 720);
    pDC->SetViewportExt(72, 72);
    pDC->SetViewportOrg(5, 7);
  }
};

}  // namespace

// The server moving or resizing its in-place window: the rectangle comes
// back in layout units, the object takes it and the document is modified;
// the same rectangle changes nothing.
TEST(OleObjPosition, ItemPositionFollowsTheView) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(NULL, "ole obj test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  COleObjTestView* view = new COleObjTestView;
  ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 150), frame, AFX_IDW_PANE_FIRST));

  CWxOleObj obj(CRect(100, 200, 1100, 700));
  CWxItem* pItem = NewPictureItem(&doc, &obj);
  ASSERT_TRUE(pItem != NULL);
  obj.m_extent = kExtent;

  // Without a view nothing is converted.
  EXPECT_FALSE(pItem->OnChangeItemPosition(CRect(0, 0, 10, 10)));
  EXPECT_EQ(CRect(obj.m_rect), CRect(100, 200, 1100, 700));

  pItem->m_pView = view;
  CRect pos;
  pItem->OnGetItemPosition(pos);
  EXPECT_EQ(pos, CRect(15, 27, 115, 77));

  doc.SetModifiedFlag(FALSE);
  pItem->OnChangeItemPosition(CRect(25, 37, 225, 87));
  EXPECT_EQ(CRect(obj.m_rect), CRect(200, 300, 2200, 800));
  EXPECT_TRUE(doc.IsModified());

  doc.SetModifiedFlag(FALSE);
  pItem->OnChangeItemPosition(CRect(25, 37, 225, 87));
  EXPECT_FALSE(doc.IsModified());

  // An empty rectangle takes the item's natural size first.
  obj.m_rect = CRect(100, 100, 100, 100);
  obj.m_extent = CSize(0, 0);
  pItem->OnGetItemPosition(pos);
  EXPECT_EQ(CRect(obj.m_rect), CRect(100, 100, 100 + kNaturalW, 100 + kNaturalH));
  EXPECT_EQ(pos, CRect(15, 17, 15 + MulDiv(kNaturalW, 72, 720), 17 + MulDiv(kNaturalH, 72, 720)));

  pItem->m_pView = NULL;
  frame->DestroyWindow();
}

// Activating an item in a view closes the item that was in-place active in
// that view; an item active in another view stays.
TEST(OleObjPosition, OneInPlaceItemPerView) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(NULL, "ole obj test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  COleObjTestView* view1 = new COleObjTestView;
  COleObjTestView* view2 = new COleObjTestView;
  ASSERT_TRUE(view1->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
  ASSERT_TRUE(view2->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST + 1));
  CWxOleObj a(CRect(0, 0, 10, 10)), b(CRect(0, 0, 10, 10)), c(CRect(0, 0, 10, 10));
  CWxItem* pA = NewPictureItem(&doc, &a);
  CWxItem* pB = NewPictureItem(&doc, &b);
  CWxItem* pC = NewPictureItem(&doc, &c);
  ASSERT_TRUE(pA && pB && pC);
  pA->m_pView = view1;
  pA->m_nItemState = COleClientItem::activeUIState;
  pC->m_pView = view2;
  pC->m_nItemState = COleClientItem::activeState;
  EXPECT_TRUE(pA->IsInPlaceActive());
  pB->m_pView = view1;
  pB->OnActivate();
  EXPECT_FALSE(pA->IsInPlaceActive());
  EXPECT_TRUE(pC->IsInPlaceActive());
  pC->m_nItemState = COleClientItem::loadedState;
  pA->m_pView = pB->m_pView = pC->m_pView = NULL;
  frame->DestroyWindow();
}

namespace {

// A 200 x 100 white 32-bit bitmap selected into a memory DC (MM_TEXT, so
// layout units are pixels here).
struct PixelCanvas {
  CDC dc;
  HBITMAP hbm = NULL;
  HGDIOBJ old = NULL;
  DWORD* bits = NULL;
  PixelCanvas() {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 200;
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    dc.CreateCompatibleDC(NULL);
    old = ::SelectObject(dc.GetSafeHdc(), hbm);
    for (int i = 0; i < 200 * 100; ++i) bits[i] = 0xFFFFFF;
  }
  ~PixelCanvas() {
    ::SelectObject(dc.GetSafeHdc(), old);
    dc.DeleteDC();
    ::DeleteObject(hbm);
  }
  DWORD At(int x, int y) {
    ::GdiFlush();
    return bits[y * 200 + x] & 0xFFFFFF;
  }
  int DarkIn(const CRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == 0;
    return n;
  }
};

}  // namespace

// The presentation fills the rectangle; on screen a solid border follows
// it when the draw flags ask for it, and an open item is hatched; printing
// shows the presentation only.
TEST(OleObjDraw, PresentationBorderAndHatching) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const CRect rc(20, 20, 80, 60);
  struct Case {
    DWORD color;
    UINT flags;
    BOOL printing;
    UINT state;
    DWORD inside;  // pixel at the centre
    DWORD border;  // pixel just outside the left edge
    bool hatched;  // dark pixels inside a white presentation
  };
  const Case cases[] = {
      {0x0000FF, 0xF7, FALSE, COleClientItem::loadedState, 0x0000FF, 0x000000, false},
      {0x0000FF, 0xF3, FALSE, COleClientItem::loadedState, 0x0000FF, 0xFFFFFF, false},
      {0x0000FF, 0xF7, TRUE, COleClientItem::loadedState, 0x0000FF, 0xFFFFFF, false},
      {0xFFFFFF, 0x00, FALSE, COleClientItem::openState, 0xFFFFFF, 0xFFFFFF, true},
      {0xFFFFFF, 0x00, TRUE, COleClientItem::openState, 0xFFFFFF, 0xFFFFFF, false},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas;
    CWxOleObj obj(rc);
    CWxItem* pItem = NewPictureItem(&doc, &obj, c.color);
    ASSERT_TRUE(pItem != NULL);
    pItem->m_nItemState = c.state;
    canvas.dc.m_bPrinting = c.printing;
    obj.Draw(&canvas.dc, c.flags);
    EXPECT_EQ(canvas.At(50, 40), c.inside) << c.flags << " " << c.printing;
    EXPECT_EQ(canvas.At(19, 40), c.border) << c.flags << " " << c.printing;
    EXPECT_EQ(canvas.DarkIn(CRect(22, 22, 78, 58)) > 20, c.hatched) << c.flags << " " << c.printing;
    pItem->m_nItemState = COleClientItem::loadedState;
    pItem->Delete(TRUE);
  }
  // Without an item nothing is drawn.
  PixelCanvas canvas;
  CWxOleObj bare(rc);
  bare.Draw(&canvas.dc, 0xF7);
  EXPECT_EQ(canvas.DarkIn(CRect(0, 0, 200, 100)), 0);
}

namespace {
int g_nPropAnswer = IDOK;
CString g_strPropText;
int PropHook(LPCTSTR lpszText, UINT, UINT, void*) {
  g_strPropText = lpszText;
  return g_nPropAnswer;
}
}  // namespace

// The properties dialog keeps the scale at 100 percent; the answer is
// whether it was closed with OK.
TEST(OleObjProperties, DialogAnswerAndFixedScale) {
  OleScope ole;
  COleObjTestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CWxOleObj obj(CRect(0, 0, 10, 10));
  EXPECT_FALSE(obj.EditProperties());
  EXPECT_FALSE(obj.Activate(NULL));
  ASSERT_TRUE(NewPictureItem(&doc, &obj) != NULL);
  void* prevCtx = NULL;
  AFX_MSGBOX_HOOK prev = AfxSetMessageBoxHook(PropHook, NULL, &prevCtx);
  g_nPropAnswer = IDOK;
  EXPECT_TRUE(obj.EditProperties());
  EXPECT_NE(g_strPropText.Find("100%"), -1) << (LPCTSTR)g_strPropText;
  g_nPropAnswer = IDCANCEL;
  EXPECT_FALSE(obj.EditProperties());
  AfxSetMessageBoxHook(prev, prevCtx);
  // A picture has no verb to run; activating still answers TRUE.
  EXPECT_TRUE(obj.Activate(NULL));
}

// ---------------------------------------------------------------------------
// Through the label document: an embedded picture is saved with the label
// (its object record in the main stream, its data in its own storage) and
// comes back attached to its layout object.

namespace {

class OleObjLabel : public DocTestBase {
 protected:
  OleScope m_ole;
};

// The names of the storages directly below the root of a compound file, as
// the system's own storage code lists them.
std::vector<std::string> StorageNames(const std::string& path) {
  std::vector<std::string> names;
  WCHAR wPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wPath, MAX_PATH);
  IStorage* stg = NULL;
  if (FAILED(::StgOpenStorage(wPath, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &stg))) return names;
  IEnumSTATSTG* en = NULL;
  if (SUCCEEDED(stg->EnumElements(0, NULL, 0, &en))) {
    STATSTG st;
    while (en->Next(1, &st, NULL) == S_OK) {
      if (st.type == STGTY_STORAGE) {
        char buf[64];
        ::WideCharToMultiByte(CP_ACP, 0, st.pwcsName, -1, buf, sizeof(buf), NULL, NULL);
        names.push_back(buf);
      }
      ::CoTaskMemFree(st.pwcsName);
    }
    en->Release();
  }
  stg->Release();
  return names;
}

}  // namespace

TEST_F(OleObjLabel, EmbeddedPictureSurvivesSaveAndLoad) {
  std::string first = TempPath("ole.lbl"), second = TempPath("ole2.lbl");
  {
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CWxOleObj* pObj = new CWxOleObj(Rc(100, 100, 100, 100));
    ASSERT_TRUE(NewPictureItem(pDoc, pObj, 0x00FF00) != NULL);
    pObj->GetItem()->UpdateExtentFromCache();
    pDoc->AddObject(pObj, FALSE, NULL);
    ASSERT_TRUE(pDoc->OnSaveDocument(first.c_str()));
    delete pDoc;
  }
  std::vector<std::string> storages = StorageNames(first);
  ASSERT_EQ(storages.size(), 1u);
  EXPECT_EQ(storages[0].rfind("Embedding ", 0), 0u) << storages[0];

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(first.c_str()));
  ASSERT_EQ(pLoaded->GetObjectList()->GetCount(), 1);
  CWxOleObj* pObj = DYNAMIC_DOWNCAST(CWxOleObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(pObj != NULL);
  EXPECT_EQ(CRect(pObj->m_rect), CRect(100, 100, 100 + kNaturalW, 100 + kNaturalH));
  EXPECT_EQ(pObj->m_extent, kExtent);
  ASSERT_TRUE(pObj->GetItem() != NULL);
  EXPECT_EQ(pObj->GetItem()->m_pOwner, pObj);
  EXPECT_EQ(pObj->GetItem()->GetDocument(), pLoaded);
  EXPECT_TRUE(pObj->GetItem()->GetOleObject() != NULL);
  EXPECT_EQ(pLoaded->GetItemCount(), 1);
  EXPECT_FALSE(pLoaded->IsModified());
  ASSERT_TRUE(pLoaded->OnSaveDocument(second.c_str()));
  delete pLoaded;  // lets go of the file it keeps open
  EXPECT_FALSE(ReadStream(second, L"Contents").empty());
  EXPECT_EQ(ReadStream(first, L"Contents"), ReadStream(second, L"Contents"));
}
