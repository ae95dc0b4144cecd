#include "editor/document/DocModelSource.h"

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"

namespace {

PFN_GET_CURRENT_DOC g_pfnCurrentDoc = NULL;

// The media folder and model key follow the printer bound to the current
// document's sheet. A sheet without a printer answers "no printer" rather
// than the printer list's: the document decides while there is one.
class CDocModelSource : public CModelSource {
 public:
  CDocModelSource() { SetModelSource(MODEL_SOURCE_DOCUMENT, this); }
  ~CDocModelSource() override { SetModelSource(MODEL_SOURCE_DOCUMENT, NULL); }
  BOOL GetCurrentModel(CURRENT_MODEL& model) override {
    CWxDoc* pDoc = GetCurrentDoc();
    CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
    if (pSheet == NULL) return FALSE;
    FillModelBlock(pSheet->GetPrinter(), model);
    model.dwModelCode = model.dwBlockCode;
    return TRUE;
  }
};
CDocModelSource g_docModelSource;

// The save dialog's address-book type opens the sub-folder named after the
// current label's background theme.
CString CurrentThemeName() {
  CWxDoc* pDoc = GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  return pSheet != NULL && pSheet->m_nTheme != 0 ? GetBkgrThemeName(pSheet->m_nTheme, FALSE) : CString();
}
struct CThemeFolderRegistration {
  CThemeFolderRegistration() { SetThemeFolderNameSource(CurrentThemeName); }
} g_themeFolderRegistration;

}  // namespace

void SetCurrentDocProvider(PFN_GET_CURRENT_DOC pfnProvider) { g_pfnCurrentDoc = pfnProvider; }

CWxDoc* GetCurrentDoc() { return g_pfnCurrentDoc != NULL ? g_pfnCurrentDoc() : NULL; }
