// The print dialogs: CPrintDlgLabel (template 12003) for label and tape
// layouts and CPrintDlgStamp (template 12004) for stamp layouts, on the
// common base CPrintDlg. The view creates them by class, hands them itself
// through IPrintDlgHost (the document, sheet and application facts the
// dialogs need live above this layer) and the print information whose user
// data is the job's PRINT_SETTINGS block.
#pragma once

#include "editor/printing/PrintSettings.h"
#include "platform/framework/include/framework.h"

class CPrinterInfo;
struct CPrintInfo;

// Values of the application that the print dialogs follow, both 0 until
// the program sets them: the dialogs open topmost, and the record-range
// group is hidden when the data source has fewer than two records. Hosts
// answer WantsTopmost and HidesRangeForFewRecords from here.
struct PRINT_DIALOG_ENV {
  BOOL bTopmost;
  BOOL bHideRangeForFewRecords;
};
PRINT_DIALOG_ENV& GetPrintDialogEnv();

// What the dialogs ask of the view, its document and sheet and the
// application. The defaults describe a document without database and
// without numbered objects on a sheet bound to no printer.
class IPrintDlgHost {
 public:
  virtual ~IPrintDlgHost() {}
  // The printer record of the current page's sheet, and adopting another.
  virtual CPrinterInfo* GetPrinter() { return NULL; }
  virtual void SetPrinter(CPrinterInfo* pPrinter) { (void)pPrinter; }
  // The sheet's flag word (0x20 a one-line tape layout, 0x2000 a fixed stamp).
  virtual DWORD GetSheetFlags() { return 0; }
  // The sheet's resolution pair.
  virtual POINT GetSheetResolution() { return POINT{0, 0}; }
  virtual void SetSheetResolution(POINT pt) { (void)pt; }
  // The number of pages of the label.
  virtual int GetPageCount() { return 1; }
  virtual BOOL HasDatabase() { return FALSE; }
  virtual CDBMerge* GetMergeEngine() { return NULL; }
  // Records of the merge engine for a range kind (3 all, 0 selected).
  virtual DWORD CountRecords(int nRangeKind) {
    (void)nRangeKind;
    return 0;
  }
  virtual int CountNumberedObjects() { return 0; }
  // The application's remembered bit for leaving the number unchanged.
  virtual BOOL GetKeepNumberBit() { return FALSE; }
  virtual void SetKeepNumberBit(BOOL bKeep) { (void)bKeep; }
  virtual BOOL WantsTopmost() { return FALSE; }
  // The application setting that hides the range group below two records.
  virtual BOOL HidesRangeForFewRecords() { return FALSE; }
  // The application setting that shows controls 12026 and 12027.
  virtual BOOL ShowsStampExtras() { return FALSE; }
  // OK: the document learns the copies, the sheet gets its update word.
  virtual void SetDocumentCopies(int nCopies) { (void)nCopies; }
  virtual void UpdateSheet(DWORD dwWord) { (void)dwWord; }
  // The printer properties button: the print set-up dialog on a copy of the
  // sheet; TRUE when it ended with OK (a changed printer is adopted through
  // SetPrinter). Then the property dock hears of the new sheet (1145).
  virtual BOOL RunPrintSetup(CWnd* pParent) {
    (void)pParent;
    return FALSE;
  }
  virtual void NotifyPropertyDock() {}
  // The first printer of the enumeration with filter 4 (the stamp dialog's
  // radio 2); NULL when there is none.
  virtual CPrinterInfo* GetFirstEnumeratedPrinter();
};

// The quality rules of the label print dialog, shared with every quality
// box (the property dock's print panel): the first capability row the
// printer has (colour, fine, high speed, half cut) gives its entries, else
// "standard"; a printer with several resolutions adds the highest one,
// selected when the sheet uses it. Item data are the entries' string ids.
void FillQualityCombo(CComboBox& box, CPrinterInfo* pPrinter, DWORD dwOptions, POINT ptSheetRes);
// Reads a quality box back: the capability row's flag in *pdwOptions
// follows the choice; TRUE with *pptRes the resolution the sheet must use
// when the printer has several (the lowest unless the highest is chosen).
BOOL ReadQualityCombo(CComboBox& box, CPrinterInfo* pPrinter, DWORD* pdwOptions, POINT* pptRes);

class CPrintDlg : public CDialog {
  DECLARE_DYNAMIC(CPrintDlg)

 public:
  explicit CPrintDlg(UINT nIDTemplate = 0);
  // The view hands itself, the print information and (in the information's
  // user data) the block.
  void Init(IPrintDlgHost* pHost, CPrintInfo* pInfo);

  virtual void ShowPrinter();

  CPrinterInfo* m_pPrinter;
  IPrintDlgHost* m_pHost;
  CPrintInfo* m_pInfo;
  PRINT_SETTINGS m_settings;
  int m_nLastPage;
  DWORD m_dwOptionsOnEntry;
  DWORD m_dwOptions;
  POINT m_ptResolutionOnEntry;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // The common set-up of both dialogs.
  void CommonSetUp();
  afx_msg void OnProperties();
  // Stores what the dialog's own controls say into the option word.
  virtual void StoreControlOptions() {}
  virtual void AfterPrintSetup() {}
  IPrintDlgHost m_defaultHost;
  DECLARE_MESSAGE_MAP()
};

class CPrintDlgLabel : public CPrintDlg {
  DECLARE_DYNCREATE(CPrintDlgLabel)

 public:
  CPrintDlgLabel();
  virtual void ShowPrinter();
  // The picture index of the preview for ticked flags (masked with
  // 0x4000603) on a printer series; -1 for no picture.
  static int PreviewIndex(DWORD dwModelCode, DWORD dwSheetFlags, DWORD dwTicked);

  CSpinButtonCtrl m_spinCopies;
  CSpinButtonCtrl m_spinRepeats;
  CComboBox m_quality;
  int m_nRecordFrom;
  int m_nRecordTo;
  int m_nRange;
  int m_nCopies;
  int m_nRepeats;
  int m_bRestart;
  int m_bKeepNumber;
  int m_nPageFrom;
  int m_nPageTo;
  CBitmap m_strip;
  CBitmap m_stripAlt;
  CBitmap m_preview;
  CCheckListBox m_options;
  CToolTipCtrl m_balloon;  // the hint beside the option list
  CString m_strHint;
  BOOL m_bNumberingOpen;
  // The option list's rows as shown: flag per row (0 the resolution option).
  CDWordArray m_optionFlags;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void StoreControlOptions();
  virtual void AfterPrintSetup();
  void FillOptionList();
  void FillQuality();
  void ReadQuality();
  void ShowRangeControls();
  void OpenNumbering(BOOL bOpen);
  void HideGroup(UINT nGroup);
  void UpdatePreview();
  void ShowBalloon(BOOL bShow);

 public:
  BOOL IsBalloonShown() { return m_balloon.GetSafeHwnd() != NULL && m_balloon.IsTrackingActive(&m_options); }

 protected:
  afx_msg void OnRange();
  afx_msg void OnNumbering();
  afx_msg void OnOptionChange();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class CPrintDlgStamp : public CPrintDlg {
  DECLARE_DYNCREATE(CPrintDlgStamp)

 public:
  CPrintDlgStamp();
  virtual void ShowPrinter();
  int m_nRadio;  // radio group 12021-12023, -1 at first

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void StoreControlOptions();
  virtual void AfterPrintSetup();
  void FillStampCombo();
  DECLARE_MESSAGE_MAP()
};
