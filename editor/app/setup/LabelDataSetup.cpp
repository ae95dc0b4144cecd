// Installs the editor's ready-made labels beside the program, as the suite's
// installation does, and tells the editor where they are:
//   AutoFormat\<category>\*.lbl   the auto-format wizard's templates, whose
//                                 texts carry auto-format ids;
//   LayoutStyleSrc\LayoutStyle.ini and LayoutStyleSrc\<kind>\Basic\*.lbl
//                                 the layout-style source that the editor
//                                 copies into each user's layout-style
//                                 folder when its catalogue is newer;
//   HKLM ...\Path\AutoFormat "Default"
//                                 the machine-wide auto-format folder, read
//                                 when the user has not chosen another;
//   ClipArt\<category>.xml and ClipArt\<category>\*.emf
//                                 the clip-art collection, with the
//                                 machine-wide clip-art folder naming it
//                                 (ClipartSetup.cpp).
// The labels are made with the editor's own objects and saved by its own
// document, so they always match the program's file format.
//   wx_label_data_setup [program folder]
// Exit code 0 when everything was written, 1 with the failed step on stderr.
#include <stdio.h>

#include "editor/app/setup/ClipartSetup.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/framework/include/afxmain.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

// The date of the layout-style catalogue ("%Y%m%d", compared as text): raise
// it whenever a style file changes, so that users' copies follow.
const char kCatalogueDate[] = "20261201";

// The clip-art collection's folder beside the program.
const char kClipartFolder[] = "ClipArt";

// One text of a label, in 1/720 inch from the label's top left corner, with
// its auto-format id (0 for none) and its size in tenths of a point.
struct TEXT_DESIGN {
  int x, y, cx, cy;
  WORD wAutoFormatId;
  int nPointSize;
  const char* pszText;
};

struct LABEL_DESIGN {
  const char* pszFolder;  // below the kind of data the label belongs to
  const char* pszName;    // file name without extension
  int cx, cy;             // label size, 1/720 inch
  TEXT_DESIGN texts[6];     // ends with a text of no characters
};

// Auto-format ids of the editor's table.
enum : WORD {
  AF_NAME = 1,
  AF_TELEPHONE = 2,
  AF_EMAIL = 4,
  AF_COMPANY = 10,
  AF_TITLE = 12,
  AF_POSTCODE = 13,
  AF_ADDRESS = 14,
  AF_ADDRESS2 = 37,
  AF_DATE = 30,
  AF_QUANTITY = 40,
  AF_PRODUCT = 41,
  AF_PRODUCT_CODE = 42,
  AF_PRICE = 43,
  AF_LOT = 44,
  AF_GREETING = 35,
  AF_MESSAGE = 36,
  AF_WEB = 38
};

// 62 x 29 mm, 62 x 100 mm and 54 x 86 mm labels.
const LABEL_DESIGN kTemplates[] = {
    {"Address",
     "Address label",
     1757,
     822,
     {{80, 60, 1600, 150, AF_POSTCODE, 100, "12345"},
      {80, 220, 1600, 160, AF_ADDRESS, 110, "1 Harbour Road"},
      {80, 390, 1600, 160, AF_ADDRESS2, 110, "Springfield"},
      {80, 580, 1600, 200, AF_NAME, 160, "Jane Sample"},
      {}}},
    {"Address",
     "Return address",
     1757,
     822,
     {{80, 80, 1600, 220, AF_NAME, 160, "Jane Sample"},
      {80, 330, 1600, 160, AF_ADDRESS, 110, "1 Harbour Road, Springfield"},
      {80, 540, 1600, 160, AF_TELEPHONE, 100, "Tel. 0123 456789"},
      {}}},
    {"Business",
     "Name badge",
     2438,
     1531,
     {{120, 100, 2200, 220, AF_COMPANY, 140, "Sample Company Ltd."},
      {120, 520, 2200, 400, AF_NAME, 280, "Jane Sample"},
      {120, 1050, 2200, 220, AF_TITLE, 140, "Sales Manager"},
      {}}},
    {"Business",
     "Business card",
     2438,
     1531,
     {{120, 100, 2200, 280, AF_NAME, 200, "Jane Sample"},
      {120, 400, 2200, 180, AF_TITLE, 110, "Sales Manager"},
      {120, 620, 2200, 200, AF_COMPANY, 130, "Sample Company Ltd."},
      {120, 980, 2200, 160, AF_TELEPHONE, 100, "Tel. 0123 456789"},
      {120, 1160, 2200, 160, AF_EMAIL, 100, "jane@example.com"},
      {120, 1340, 2200, 160, AF_WEB, 100, "www.example.com"}}},
    {"Products",
     "Price tag",
     1757,
     822,
     {{80, 60, 1600, 200, AF_PRODUCT, 140, "Product name"},
      {80, 300, 1600, 300, AF_PRICE, 240, "9.99"},
      {80, 640, 1600, 140, AF_PRODUCT_CODE, 90, "No. 000123"},
      {}}},
    {"Products",
     "Shipping box",
     1757,
     2835,
     {{80, 100, 1600, 300, AF_PRODUCT, 180, "Product name"},
      {80, 600, 1600, 220, AF_QUANTITY, 140, "Quantity: 24"},
      {80, 900, 1600, 220, AF_LOT, 140, "Lot 2026-01"},
      {80, 1200, 1600, 220, AF_DATE, 140, "01.12.2026"},
      {}}},
    {"Greetings",
     "Gift tag",
     1757,
     822,
     {{80, 60, 1600, 260, AF_GREETING, 200, "Happy Birthday!"},
      {80, 360, 1600, 200, AF_MESSAGE, 110, "All the best for the year ahead"},
      {80, 600, 1600, 180, AF_NAME, 110, "from Jane"},
      {}}},
};

// The layout styles of every kind: a title with a line of text below, and a
// single centred text.
const LABEL_DESIGN kStyles[] = {
    {"Basic",
     "Title and text",
     1757,
     822,
     {{80, 80, 1600, 300, 0, 200, "Title"}, {80, 460, 1600, 200, 0, 110, "Text"}, {}}},
    {"Basic", "Single text", 1757, 822, {{80, 260, 1600, 300, 0, 200, "Text"}, {}}},
};
const char* const kKinds[] = {"Label", "Stamp", "Roll", "Paper"};

int Fail(const char* pszStep, const char* pszWhat) {
  fprintf(stderr, "wx_label_data_setup: %s failed: %s\n", pszStep, pszWhat);
  return 1;
}

BOOL WriteLabel(const LABEL_DESIGN& design, const CString& strFile) {
  CWeDoc* pDoc = new CWeDoc;
  BOOL bOk = FALSE;
  TRY {
    if (pDoc->OnNewDocument()) {
      CLayoutPage* pPage = pDoc->GetCurrentPage();
      if (pPage != NULL) {
        CRect rcLabel(0, 0, design.cx, design.cy);
        pPage->m_sheet.m_bPortrait = 1;
        pPage->m_sheet.SetValue(1024, 0, TRUE, &rcLabel);
      }
      for (const TEXT_DESIGN& t : design.texts) {
        if (t.pszText == NULL) break;
        CTextObj* pText = new CTextObj(CRect(t.x, t.y, t.x + t.cx, t.y + t.cy));
        pDoc->AddObject(pText, FALSE, NULL);
        FONT_FORMAT ff;
        pText->GetFontFormat(ff);
        ff.SetSize(t.nPointSize);
        pText->SetFontFormat(ff);
        pText->SetText(t.pszText, 0);
        pText->m_nKind = t.wAutoFormatId;
      }
      bOk = pDoc->OnSaveDocument(strFile);
    }
  }
  CATCH_ALL(e) { bOk = FALSE; }
  END_CATCH_ALL
  pDoc->SetModifiedFlag(FALSE);
  pDoc->OnCloseDocument();
  return bOk;
}

BOOL WriteLabels(const LABEL_DESIGN* pDesigns, size_t nCount, const CString& strRoot) {
  for (size_t i = 0; i < nCount; i++) {
    CString strFolder = JoinPath(strRoot, pDesigns[i].pszFolder);
    MakeFolderPath(strFolder);
    CString strFile = JoinPath(strFolder, pDesigns[i].pszName, "lbl", TRUE);
    if (!WriteLabel(pDesigns[i], strFile)) {
      fprintf(stderr, "wx_label_data_setup: writing %s failed\n", (LPCSTR)strFile);
      return FALSE;
    }
  }
  return TRUE;
}

// The layout-style source: every kind's folder holds the same styles; the
// catalogue names each kind's default style.
BOOL WriteLayoutStyles(const CString& strSource) {
  MakeFolderPath(strSource);
  CString strIni = JoinPath(strSource, "LayoutStyle.ini");
  ::DeleteFileA(strIni);
  for (const char* pszKind : kKinds) {
    if (!WriteLabels(kStyles, sizeof(kStyles) / sizeof(kStyles[0]), JoinPath(strSource, pszKind))) return FALSE;
    CString strDefault = CString(kStyles[0].pszFolder) + "\\" + kStyles[0].pszName + ".lbl";
    if (!::WritePrivateProfileStringA(pszKind, "default", strDefault, strIni)) return FALSE;
  }
  // The date last, so that a catalogue is only complete with its styles.
  if (!::WritePrivateProfileStringA("LayoutStyle", "Date", kCatalogueDate, strIni)) return FALSE;
  ::WritePrivateProfileStringA(NULL, NULL, NULL, strIni);  // flushes the cached file
  return TRUE;
}

class CLabelDataSetupApp : public CWinApp {
 public:
  CLabelDataSetupApp() : CWinApp("wx_label_data_setup"), m_nResult(1) {}
  BOOL InitInstance() override {
    m_nResult = Run0();
    return FALSE;
  }
  int ExitInstance() override {
    CWinApp::ExitInstance();
    return m_nResult;
  }

 private:
  int Run0();
  int m_nResult;
};

int CLabelDataSetupApp::Run0() {
  HINSTANCE hResource = ::LoadLibraryA("Wxres42.dll");
  if (hResource == NULL) return Fail("loading", "Wxres42.dll");
  AfxSetResourceHandle(hResource);
  // The editor's own profile keys, so that the machine-wide value is the one
  // it reads.
  SetRegistryKey(IDS_REGISTRY_KEY);
  CString strProfile;
  if (!strProfile.LoadString(IDS_PROFILE_NAME) || strProfile.IsEmpty()) return Fail("loading", "the profile name");
  free((void*)m_pszProfileName);
  m_pszProfileName = _strdup(strProfile);
  if (!AfxOleInit()) return Fail("starting", "OLE");

  CString strFolder = __argc > 1 ? CString(__argv[1]) : GetFolderPart(GetProgramFilePath("x"));
  CString strTemplates = JoinPath(strFolder, GetNamedFolderName(NF_AUTOFORMAT));
  CString strStyles = JoinPath(strFolder, GetNamedFolderName(NF_LAYOUTSTYLESRC));
  if (!WriteLabels(kTemplates, sizeof(kTemplates) / sizeof(kTemplates[0]), strTemplates))
    return Fail("writing", "the auto-format templates");
  if (!WriteLayoutStyles(strStyles)) return Fail("writing", "the layout styles");
  CString strClipart = JoinPath(strFolder, kClipartFolder), strProblem;
  if (!WriteClipartCollection(strClipart, strProblem)) return Fail("writing the clip art", strProblem);
  CString strKey = GetAppRegistryPath(NULL, CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT));
  if (!RegWriteString(HKEY_LOCAL_MACHINE, strKey, "Default", strTemplates))
    return Fail("writing the machine-wide value", strKey);
  printf("Templates in %s, layout styles in %s, clip art in %s\n", (LPCSTR)strTemplates, (LPCSTR)strStyles,
         (LPCSTR)strClipart);
  return 0;
}

CLabelDataSetupApp theApp;

}  // namespace
