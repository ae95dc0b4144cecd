// The export formats a label can be saved in, the dialog that picks one
// (template 376), the save dialog for the chosen format, and where the
// label library program is expected.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/framework.h"

// One export format: its string (two line-feed-separated fields: 0 the
// description, 1 the name), the default-folder group, the extension and
// whether the selection-only and printer-resolution options apply.
struct EXPORT_FORMAT {
  UINT nStringId;
  int nFolderGroup;
  const char* pszExtension;
  BYTE bSelectionOption;
  BYTE bResolutionOption;
};

// String ids naming the formats.
enum {
  EXPORT_BITMAP = 1422,
  EXPORT_LAYOUT_PARTS = 1423,
  EXPORT_AUTO_FORMAT = 1424,
  EXPORT_LAYOUT_STYLE = 1425,
  EXPORT_LABEL_INDEX = 1426,
  EXPORT_TEMPLATE_PROFILE = 1427,
  EXPORT_CSV = 1428,
};

enum { EXPORT_FORMAT_COUNT = 7 };
extern const EXPORT_FORMAT g_exportFormats[EXPORT_FORMAT_COUNT];

// A value below 7 is a table position, else a string id; NULL when none.
const EXPORT_FORMAT* FindExportFormat(UINT nValue);

// The save dialog for one format; TRUE with the chosen path in strPath.
// With bAltFolder the CSV format starts in the templates folder.
BOOL ShowExportFileDialog(UINT nStringId, CString& strPath, LPCTSTR lpszFileName, BOOL bAltFolder);

// The editor's own file path with the file name "WxLib20.exe".
CString GetLibraryProgramPath();
// A file is there.
BOOL IsLibraryProgramInstalled();

// Field n (0-based, line-feed separated) of a string resource; FALSE when
// the string does not load.
BOOL LoadStringField(UINT nId, int nField, CString& strField);

class CExportFormatDlg : public CDialogHelp {
 public:
  enum { IDD = 376 };
  explicit CExportFormatDlg(CWnd* pParent = NULL);

  BOOL m_bSelectionOnly;      // check 3533
  BOOL m_bPrinterResolution;  // check 3532
  BOOL m_bOfferLabelFormats;  // 0: only the CSV format can be offered
  BOOL m_bHasSelection;
  BOOL m_bOfferCsv;
  BOOL m_bLibraryInstalled;
  BOOL m_bTemplatePrinter;

  // The string id of the format chosen last in this run (0 at start).
  static UINT s_nLastFormat;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnSelChange();
  afx_msg void OnListDblClk();
  DECLARE_MESSAGE_MAP()
};
