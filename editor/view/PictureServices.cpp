/*
 * Implements the view's object services as one file-local object without data members, which
 * callers reach by pointer through the CViewObjectServices interface.
 */
#include "editor/view/PictureServices.h"

#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ImageGallery.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/WxView.h"

namespace {

class CPictureObjectServices : public CViewObjectServices {
 public:
  int ChooseFromGallery(CWxView* pView, CWxObj* pObj, const RECT& rcArea, CWxObj** ppNew) override {
    CImageGallery gallery(IDS_IMAGE_GALLERY, pView);
    CWxObj* p = pObj;
    INT_PTR nResult = gallery.ChooseObject(0, rcArea, &p);
    // *ppNew is written only when the choice was accepted and differs from pObj; otherwise it
    // keeps the caller's value, so the caller sets it beforehand.
    if (nResult == IDOK && p != pObj && ppNew != NULL) *ppNew = p;
    return (int)nResult;
  }
  BOOL ReplaceImageByDialog(CWxObj* pObj, CWxView* /*pView*/, BOOL bShift) override {
    CBitmapObj* pBitmap = DYNAMIC_DOWNCAST(CBitmapObj, pObj);
    return pBitmap != NULL && pBitmap->ReplaceImageByDialog(bShift);
  }
  BOOL CanConvertShape(CWxObj* pObj, UINT nCmd) override { return IsRectOrPolyObj(pObj, nCmd); }
  CWxObj* BuildFromShape(CWxObj* pShape, UINT nCmd) override {
    if (pShape == NULL) return NULL;
    // Every command other than ID_CONVERT_TO_TEXT yields an arranged text.
    if (nCmd == ID_CONVERT_TO_TEXT) return new CTextObj(*pShape);
    return new CArrangeObj(pShape);
  }
  void BeginTextEdit(CWxObj* pText, CWxView* pView) override {
    // Typing goes to the text tool, as F2 starts it.
    if (pView == NULL) return;
    // Sent rather than posted, so the command has been handled before the text tool is looked up
    // and given pText.
    pView->SendMessage(WM_COMMAND, ID_TOOL_TEXT_EDIT, 0);
    CEditTool* pTextTool = CEditTool::FindTool(TOOL_TEXT);
    if (pTextTool != NULL) pTextTool->BeginEditObject(pView, pText);
  }
};

CPictureObjectServices g_pictureServices;

}  // namespace

CViewObjectServices* GetPictureObjectServices() { return &g_pictureServices; }
