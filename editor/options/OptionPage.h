// The editor's option sheet: eight pages over a working copy of the
// application settings. Cancel leaves the live settings untouched; on OK
// every page that was shown gives its values back, the copy replaces the
// live record and the open labels are brought up to date.
#pragma once

#include "editor/ui/AppSettings.h"
#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/afxcmn.h"

class CWxDoc;

// The base of the option pages: the protocol between the sheet and a page.
class COptionPage : public CPropertyPageHelp {
  DECLARE_DYNCREATE(COptionPage)
 public:
  COptionPage();
  explicit COptionPage(UINT nIDTemplate);

  // Stores the working copy and the document; pages take their values here.
  virtual void SetData(CAppSettings* pSettings, CWxDoc* pDoc);
  // Gives the page's values back (called on OK for pages that were shown).
  virtual void Apply();

  BOOL OnInitDialog() override;

  CAppSettings* m_pSettings;
  CWxDoc* m_pDoc;
  BYTE m_bInitDone;        // the page's dialog was initialised (shown)
  BYTE m_bDisplayChanged;  // set by Apply when the views must be redrawn
};

// The pages in sheet order.
enum {
  OPTION_PAGE_GENERAL = 0,
  OPTION_PAGE_EDIT,
  OPTION_PAGE_VIEW,
  OPTION_PAGE_IMPORT,
  OPTION_PAGE_DATABASE,
  OPTION_PAGE_ADDIN,
  OPTION_PAGE_PATH,
  OPTION_PAGE_PRINT,
  OPTION_PAGE_COUNT
};
// The run-time classes of the pages in sheet order.
extern CRuntimeClass* const OptionPageClasses[OPTION_PAGE_COUNT];

// Runs the sheet for the document (which may be null) starting on the page
// of that index; answers the page that was active when the sheet closed.
int RunOptionSheet(CWnd* pParent, CWxDoc* pDoc, int nStartPage);

// The measurement unit is set by the main window (the rulers, the property
// dock and all labels follow it); the application registers its routine.
// Without one only the unit and the rulers change and the labels redraw.
typedef void (*PFN_SET_MEASURE_UNIT)(int nUnit);
PFN_SET_MEASURE_UNIT SetOptionUnitSetter(PFN_SET_MEASURE_UNIT pfn);
void SetOptionMeasureUnit(int nUnit);

// Exchanges a combo box's row index: loading selects the row (none when the
// value has no row); saving takes the selected row and keeps the value when
// no row is selected, so that a stored value the page does not offer
// survives OK.
void AFXAPI DDX_OptionRow(CDataExchange* pDX, int nIDC, int& value);

// The check list of the option dialogs: a check box per row, the parent
// told of every change of a check (CLBN_CHKCHANGE).
class CCheckListBoxEx : public CCheckListBox {
 public:
  // Adds a row with its item data and check; answers its index.
  int AddRow(LPCSTR pszText, DWORD_PTR dwData, BOOL bChecked);
};
