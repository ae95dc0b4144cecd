/*
 * Runs the label and stamp print dialogs between a host, which supplies printer, sheet and record
 * facts, and a PRINT_SETTINGS block that travels through the print information's user data. Init
 * must come before the dialog is shown; CommonSetUp then copies the block into m_settings and the
 * printer's option flags into m_dwOptions, and the derived dialogs build their controls from these
 * two. On OK a derived class reads its controls back into both and calls CPrintDlg::OnOK last,
 * which writes the flags to the printer and the block to the caller. The properties button makes
 * the same round trip early, so the set-up dialog starts from the current choices.
 */
#include "editor/printing/PrintDlg.h"

#include <string.h>

#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "platform/framework/include/afxprint.h"
#include "platform/wxres42/resource.h"

namespace {

// Option check list rows in their order: flag and text (flag 0 is the
// resolution option of the sheet).
const struct {
  // A row is shown when the printer's capability word has this bit, and the same bit in the option
  // word gives its tick.
  DWORD dwFlag;
  UINT nText;
} kOptionRows[] = {{0x1, IDS_PRINT_OPTION_1},         {0x2, IDS_PRINT_OPTION_2},
                   {0x200, IDS_PRINT_OPTION_200},     {0x4000000, IDS_PRINT_OPTION_4000000},
                   {0x400, IDS_PRINT_OPTION_400},     {0x4, IDS_PRINT_OPTION_4},
                   {0x10000, IDS_PRINT_OPTION_10000}, {0, IDS_PRINT_OPTION_RES}};

// Quality entries: the first whose flag the printer has fills the box.
const struct {
  // The order of the rows matters: FillQualityCombo stops at the first flag the printer has, so a
  // printer with 0x8 and 0x40 gets the texts of the 0x8 row.
  DWORD dwFlag;
  // nFirst stands for the flag being set, nSecond for it being clear; the ids also serve as item
  // data, by which ReadQualityCombo recognises the choice.
  UINT nFirst, nSecond;  // 0: no second text
} kQualityRows[] = {{0x8, IDS_QUALITY_COLOR, IDS_QUALITY_NORMAL},
                    {0x40, IDS_QUALITY_FINE, IDS_QUALITY_NORMAL},
                    {0x100, IDS_QUALITY_HIGH_SPEED, 0},
                    {0x80, IDS_QUALITY_HALF_CUT, IDS_QUALITY_NO_HALF_CUT}};

// One combination of ticked flags and the zero-based picture it shows, counted from the left of
// the preview strip.
struct PreviewRow {
  DWORD dwFlags;
  int nPicture;
};

// The ticked flags must equal a row exactly, not merely contain it: with rows 0 and 1, a value of
// 0x201 finds nothing. The -1 for no match makes UpdatePreview hide the picture.
int LookupPreview(const PreviewRow* pRows, size_t n, DWORD dwTicked) {
  for (size_t i = 0; i < n; i++)
    if (pRows[i].dwFlags == dwTicked) return pRows[i].nPicture;
  return -1;
}

// A text that cannot be loaded comes back as an empty string; FillQualityCombo relies on this for
// its fallback.
CString LoadText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// Marks where one group of controls ends and the next begins when HideGroup and OpenNumbering walk
// the siblings.
BOOL IsGroupBox(HWND h) {
  // The class has to be tested as well as the style, since other window classes give the low style
  // bits their own meaning.
  char sz[16] = "";
  ::GetClassNameA(h, sz, sizeof(sz));
  // The low four bits of a button's style are a type number, not separate flags, so they are
  // compared as a whole.
  return _stricmp(sz, "Button") == 0 && (::GetWindowLongA(h, GWL_STYLE) & 0xF) == BS_GROUPBOX;
}

}  // namespace

// Fills the box from at most one row of kQualityRows, falls back to the standard entry, and then
// adds the high resolution entry where there is a choice. Without a printer the capability word
// counts as 0, which leads to the standard entry alone.
void FillQualityCombo(CComboBox& box, CPrinterInfo* pPrinter, DWORD dwOptions, POINT ptSheetRes) {
  box.ResetContent();
  DWORD K = pPrinter != NULL ? pPrinter->GetCapabilityFlags() : 0;
  for (const auto& row : kQualityRows) {
    if (!(K & row.dwFlag)) continue;
    int i = box.AddString(LoadText(row.nFirst));
    box.SetItemData(i, row.nFirst);
    if (row.nSecond != 0) {
      int j = box.AddString(LoadText(row.nSecond));
      box.SetItemData(j, row.nSecond);
    }
    // The positions 0 and 1 hold only because the box was just emptied and must keep the order of
    // insertion; a sorted box could select the wrong text.
    box.SetCurSel((row.nSecond == 0 || (dwOptions & row.dwFlag)) ? 0 : 1);
    break;
  }
  if (box.GetCount() == 0) {
    CString s = LoadText(IDS_QUALITY_STANDARD);
    if (s.IsEmpty()) s = "Standard";
    // This id matches no row's nFirst, so reading the box back with this entry chosen sets no
    // capability flag.
    box.SetItemData(box.AddString(s), IDS_QUALITY_STANDARD);
    box.SetCurSel(0);
  }
  if (pPrinter != NULL && pPrinter->m_resolutions.size() > 1) {
    int i = box.AddString(LoadText(IDS_QUALITY_HIGH_RES));
    box.SetItemData(i, IDS_QUALITY_HIGH_RES);
    // The resolution list is taken to run from lowest to highest: back() is the high one here, and
    // ReadQualityCombo uses front() for any other choice.
    POINT hi = pPrinter->m_resolutions.back();
    // Runs after the row's own selection and replaces it, because the box can show only one entry
    // at a time.
    if (ptSheetRes.x == hi.x && ptSheetRes.y == hi.y) box.SetCurSel(i);
  }
}

// Recognises the choice by its item data, not its position. Flags the printer lacks are left alone
// in *pdwOptions, and *pptRes is written only when TRUE is returned, so the caller must test the
// result before using it.
BOOL ReadQualityCombo(CComboBox& box, CPrinterInfo* pPrinter, DWORD* pdwOptions, POINT* pptRes) {
  int nSel = box.GetCurSel();
  // Without a selection the id is 0, which matches no row, so the flags the printer has are
  // cleared below.
  UINT nText = nSel >= 0 ? (UINT)box.GetItemData(nSel) : 0;
  DWORD K = pPrinter != NULL ? pPrinter->GetCapabilityFlags() : 0;
  for (const auto& row : kQualityRows) {
    if (!(K & row.dwFlag)) continue;
    // Choosing the high resolution entry also lands in the clearing branch, since its id is not a
    // row's first text.
    if (nText == row.nFirst)
      *pdwOptions |= row.dwFlag;
    else
      *pdwOptions &= ~row.dwFlag;
  }
  if (pPrinter == NULL || pPrinter->m_resolutions.size() <= 1) return FALSE;
  *pptRes = nText == IDS_QUALITY_HIGH_RES ? pPrinter->m_resolutions.back() : pPrinter->m_resolutions.front();
  return TRUE;
}

// One shared instance is returned by reference, so what the program sets through it is seen by
// later callers.
PRINT_DIALOG_ENV& GetPrintDialogEnv() {
  static PRINT_DIALOG_ENV env = {FALSE, FALSE};
  return env;
}

// NULL when the list names no first printer; otherwise the name is turned into a printer record
// through the same list.
CPrinterInfo* IPrintDlgHost::GetFirstEnumeratedPrinter() {
  CString strName;
  if (!GetPrinterList()->GetFirstPrinterName(strName)) return NULL;
  return GetPrinterList()->FindOrCreatePrinter(strName, 0);
}

// ---------------------------------------------------------------------------
// CPrintDlg

IMPLEMENT_DYNAMIC(CPrintDlg, CDialog)

BEGIN_MESSAGE_MAP(CPrintDlg, CDialog)
ON_BN_CLICKED(IDC_PRINT_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CPrintDlg::CPrintDlg(UINT nIDTemplate)
    : CDialog(nIDTemplate),
      m_pPrinter(NULL),
      m_pHost(&m_defaultHost),
      m_pInfo(NULL),
      m_nLastPage(0),
      m_dwOptionsOnEntry(0),
      m_dwOptions(0) {
  // Gives the block defined contents for a dialog run without print information, when CommonSetUp
  // has nothing to copy in.
  ClearPrintSettings(&m_settings);
  m_ptResolutionOnEntry.x = m_ptResolutionOnEntry.y = 0;
}

// Keeps the pointers without taking ownership, so the host and the print information must outlive
// the dialog. A NULL host is replaced by the default one, which is why the other methods use
// m_pHost without a test.
void CPrintDlg::Init(IPrintDlgHost* pHost, CPrintInfo* pInfo) {
  m_pHost = pHost != NULL ? pHost : &m_defaultHost;
  m_pInfo = pInfo;
}

// Must run before CDialog::OnInitDialog, whose data exchange loads the controls from values
// derived here. It also records the entry state that OnCancel writes back.
void CPrintDlg::CommonSetUp() {
  m_pPrinter = m_pHost->GetPrinter();
  // The user data must point to a whole PRINT_SETTINGS block, as its full size is copied here and
  // copied back in OnOK.
  if (m_pInfo != NULL && m_pInfo->m_lpUserData != NULL) memcpy(&m_settings, m_pInfo->m_lpUserData, sizeof(m_settings));
  if (m_pHost->HasDatabase()) {
    DWORD nAll = m_pHost->CountRecords(3);
    if (nAll > 0) {
      // The 1 also serves the label dialog as the lowest record number: it fills the from box and
      // is the lower bound of the range check.
      m_settings.bMerge = 1;
      m_settings.nRecordCount = nAll;
      m_settings.nSelectedCount = m_pHost->CountRecords(0);
    }
    m_settings.pMerge = m_pHost->GetMergeEngine();
  }
  // With -1 the label dialog hides the numbering group; with 1 it starts with that group open.
  m_settings.nRepeats = m_pHost->CountNumberedObjects() > 0 ? 1 : -1;
  m_settings.bKeepNumbers = m_pHost->GetKeepNumberBit() ? 1 : 0;
  // A zero-based index: a label of one page gives 0, which hides the page range group, and four
  // pages give 3, shown to the user as 1 to 4.
  m_nLastPage = m_pHost->GetPageCount() - 1;
  m_dwOptionsOnEntry = m_dwOptions = m_pPrinter != NULL ? m_pPrinter->GetOptionFlags() : 0;
  m_ptResolutionOnEntry = m_pHost->GetSheetResolution();
  // This virtual call reaches the derived version while its controls may not be attached yet, so
  // an override has to check for their windows.
  ShowPrinter();
  if (m_pHost->WantsTopmost()) SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Each buffer starts as an empty string, so both fields are blanked when there is no printer.
void CPrintDlg::ShowPrinter() {
  char sz[260] = "";
  if (m_pPrinter != NULL) m_pPrinter->GetPrinterName(sz, sizeof(sz));
  SetDlgItemText(IDC_PRINT_PRINTER, sz);
  sz[0] = '\0';
  if (m_pPrinter != NULL) m_pPrinter->GetPortName(sz, sizeof(sz));
  SetDlgItemText(IDC_PRINT_PORT, sz);
}

BOOL CPrintDlg::OnInitDialog() {
  CommonSetUp();
  return CDialog::OnInitDialog();
}

// Does not go through CDialog::OnOK, so no data exchange happens here: a derived class must have
// read its controls and completed m_settings and m_dwOptions before calling this.
void CPrintDlg::OnOK() {
  if (m_pPrinter != NULL) m_pPrinter->SetOptionFlags(m_dwOptions);
  // Only marks the dialog as ended; the window and its members remain usable for the steps that
  // follow.
  EndDialog(IDOK);
  m_pHost->SetDocumentCopies((int)m_settings.nCopies);
  m_pHost->UpdateSheet(m_nLastPage > 0 ? 0xA000021E : 0x8000021E);
  HDC hDC = m_pPrinter != NULL ? m_pPrinter->CreateDC() : NULL;
  if (m_pInfo != NULL) {
    if (m_pInfo->m_pPD != NULL && hDC != NULL) {
      // The earlier device context is deleted only once a new one exists. If CreateDC gives NULL,
      // the print information keeps the one it had.
      if (m_pInfo->m_pPD->m_pd.hDC != NULL) ::DeleteDC(m_pInfo->m_pPD->m_pd.hDC);
      m_pInfo->m_pPD->m_pd.hDC = hDC;
    }
    if (m_pInfo->m_lpUserData != NULL) memcpy(m_pInfo->m_lpUserData, &m_settings, sizeof(m_settings));
  }
}

// The properties button may already have written option flags and a sheet resolution, so leaving
// the dialog alone would not undo them; the values recorded by CommonSetUp are written instead.
void CPrintDlg::OnCancel() {
  if (m_pPrinter != NULL) m_pPrinter->SetOptionFlags(m_dwOptionsOnEntry);
  m_pHost->SetSheetResolution(m_ptResolutionOnEntry);
  EndDialog(IDCANCEL);
}

// The order is the point: controls into the option word, the word into the printer, and only then
// the set-up dialog, which would otherwise start from old flags. If it is not ended with OK, the
// dialog goes on with what it has.
void CPrintDlg::OnProperties() {
  StoreControlOptions();
  if (m_pPrinter != NULL) m_pPrinter->SetOptionFlags(m_dwOptions);
  if (!m_pHost->RunPrintSetup(this)) return;
  CPrinterInfo* pNew = m_pHost->GetPrinter();
  if (pNew != m_pPrinter) {
    m_pPrinter = pNew;
    ShowPrinter();
  }
  m_pHost->NotifyPropertyDock();
  // The set-up dialog may have changed the flags or the printer, so the word is read again before
  // AfterPrintSetup rebuilds controls from it.
  m_dwOptions = m_pPrinter != NULL ? m_pPrinter->GetOptionFlags() : 0;
  AfterPrintSetup();
}

// ---------------------------------------------------------------------------
// CPrintDlgLabel

IMPLEMENT_DYNCREATE(CPrintDlgLabel, CPrintDlg)

BEGIN_MESSAGE_MAP(CPrintDlgLabel, CPrintDlg)
ON_BN_CLICKED(IDC_PRINT_RANGE_ALL, OnRange)
ON_BN_CLICKED(IDC_PRINT_RANGE_CURRENT, OnRange)
ON_BN_CLICKED(IDC_PRINT_RANGE_SELECTED, OnRange)
ON_BN_CLICKED(IDC_PRINT_RANGE_FROMTO, OnRange)
ON_BN_CLICKED(IDC_PRINT_NUMBERING, OnNumbering)
ON_CONTROL(CLBN_CHKCHANGE, IDC_PRINT_OPTIONS, OnOptionChange)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPrintDlgLabel::CPrintDlgLabel()
    : CPrintDlg(IDD_PRINT_LABEL),
      m_nRecordFrom(0),
      m_nRecordTo(0),
      m_nRange(1),
      m_nCopies(1),
      m_nRepeats(0),
      m_bRestart(0),
      m_bKeepNumber(0),
      m_nPageFrom(1),
      m_nPageTo(1),
      m_bNumberingOpen(FALSE) {}

// Picks a table by the two low bytes of the model code, then looks up the ticks that affect the
// picture. For example code 0x4A31 has low byte '1' and high byte 'J', which selects k1J; ticks of
// 0x605 are masked to 0x601 and give picture 11.
int CPrintDlgLabel::PreviewIndex(DWORD dwModelCode, DWORD dwSheetFlags, DWORD dwTicked) {
  static const PreviewRow kRollOR[] = {{0, 15}, {1, 16}};
  static const PreviewRow kRoll[] = {{0, 15}, {1, 16}, {0x4000000, 17}, {0x4000001, 16}};
  static const PreviewRow k1Tape[] = {{0, 19}, {1, 18}};
  static const PreviewRow k1J[] = {{0, 4},     {1, 2},     {0x200, 3}, {0x201, 9},
                                   {0x400, 8}, {0x401, 6}, {0x600, 7}, {0x601, 11}};
  static const PreviewRow k2[] = {{0, 8}, {2, 13}};
  static const PreviewRow k4LM[] = {{0, 13}};
  static const PreviewRow k5[] = {{0, 4}, {2, 14}, {0x400, 8}, {0x402, 12}};
  static const PreviewRow k6[] = {{0, 8}, {1, 2}, {0x200, 10}, {0x201, 9}};
  static const PreviewRow kC[] = {{0, 8}, {1, 2}, {0x200, 9}, {0x201, 9}};
  static const PreviewRow kE[] = {{0, 8}, {2, 12}};
  static const PreviewRow kFI[] = {{0, 4},     {1, 2},     {0x200, 3}, {0x201, 1},
                                   {0x400, 8}, {0x401, 6}, {0x600, 7}, {0x601, 5}};
  static const PreviewRow kN[] = {{0, 4}, {1, 2}, {0x400, 8}, {0x401, 6}};
  static const PreviewRow kOther[] = {{0, 8}, {1, 2}};
#define WX_ROWS(t) t, sizeof(t) / sizeof(t[0])
  // Ticks outside the mask must be dropped, because LookupPreview wants an exact match and a
  // foreign bit would lose the picture.
  DWORD t = dwTicked & 0x4000603;
  BYTE lo = (BYTE)(dwModelCode & 0xFF), hi = (BYTE)((dwModelCode >> 8) & 0xFF);
  // Tested before the switch, so a low byte of '4' wins over whatever the high byte would select.
  if (lo == '4' || (lo == '0' && hi >= 'O' && hi <= 'S'))
    return (hi == 'O' || hi == 'R') ? LookupPreview(WX_ROWS(kRollOR), t) : LookupPreview(WX_ROWS(kRoll), t);
  switch (hi) {
    case '1':
      return (dwSheetFlags & 0x20) ? LookupPreview(WX_ROWS(k1Tape), t) : LookupPreview(WX_ROWS(k1J), t);
    case 'J':
      return LookupPreview(WX_ROWS(k1J), t);
    case '2':
      return LookupPreview(WX_ROWS(k2), t);
    case '4':
    case 'L':
    case 'M':
      return LookupPreview(WX_ROWS(k4LM), t);
    case '5':
      return LookupPreview(WX_ROWS(k5), t);
    case '6':
      return LookupPreview(WX_ROWS(k6), t);
    case 'A':
      return -1;
    case 'C':
      return LookupPreview(WX_ROWS(kC), t);
    case 'E':
      return LookupPreview(WX_ROWS(kE), t);
    case 'F':
    case 'I':
      return LookupPreview(WX_ROWS(kFI), t);
  }
  // Reached only by high bytes the switch does not name; 'P' with a low byte other than '4' or '0'
  // ends here, while 'K' falls through to kOther.
  if (hi >= 'N') return LookupPreview(WX_ROWS(kN), t);
  return LookupPreview(WX_ROWS(kOther), t);
#undef WX_ROWS
}

// Calls CDialog's version rather than CPrintDlg's: the latter would run CommonSetUp a second time
// and load the controls from the block anew. The members are filled first, then the controls
// attached and loaded, and only then are groups hidden and lists filled.
BOOL CPrintDlgLabel::OnInitDialog() {
  m_strip.LoadBitmap(IDB_PRINT_PREVIEW);
  m_stripAlt.LoadBitmap(IDB_PRINT_PREVIEW_ALT);
  CommonSetUp();
  const PRINT_SETTINGS& s = m_settings;
  // Values follow the radio buttons: 0 all, 1 current, 2 selected, 3 from-to. Selected records are
  // preferred when there are some.
  m_nRange = s.nSelectedCount > 0 ? 2 : 1;
  m_nRecordFrom = (int)s.bMerge;
  m_nRecordTo = (int)s.nRecordCount;
  m_nCopies = s.nCopies > 0 ? (int)s.nCopies : 1;
  m_nRepeats = s.nRepeats;
  m_bKeepNumber = s.bKeepNumbers ? 1 : 0;
  m_bRestart = s.bNumberPerRecord ? 1 : 0;
  m_bNumberingOpen = s.nRepeats > 0;
  m_nPageFrom = 1;
  m_nPageTo = m_nLastPage + 1;
  m_options.SubclassDlgItem(IDC_PRINT_OPTIONS, this);
  m_quality.SubclassDlgItem(IDC_PRINT_QUALITY, this);
  m_spinCopies.SubclassDlgItem(IDC_PRINT_COPIES_SPIN, this);
  m_spinRepeats.SubclassDlgItem(IDC_PRINT_REPEATS_SPIN, this);
  CDialog::OnInitDialog();
  if (s.nSelectedCount == 0) GetDlgItem(IDC_PRINT_RANGE_SELECTED)->EnableWindow(FALSE);
  CheckDlgButton(IDC_PRINT_NUMBERING, 1);
  int nLimit = m_pPrinter != NULL ? m_pPrinter->GetDriverExtra() != NULL ? m_pPrinter->m_model.wCopiesLimit : 0 : 0;
  m_spinCopies.SetRange32(1, nLimit > 0 ? nLimit : 5000);
  m_spinRepeats.SetRange32(1, nLimit > 0 ? nLimit : 5000);
  // The call inside CommonSetUp came before the quality box and the spin button were attached;
  // this one fills them.
  ShowPrinter();

  BOOL bDatabase = m_pHost->HasDatabase();
  if (s.nRepeats == -1)
    HideGroup(IDC_PRINT_NUMBER_GROUP);
  else if (!bDatabase || nLimit == 1)
    GetDlgItem(IDC_PRINT_RESTART)->EnableWindow(FALSE);
  // HideGroup measures the controls where they stand at the time, so several groups can be taken
  // out one after another.
  if (m_nLastPage <= 0) HideGroup(IDC_PRINT_PAGE_GROUP);
  if (!bDatabase || nLimit == 1 || (m_pHost->HidesRangeForFewRecords() && s.nRecordCount < 2))
    HideGroup(IDC_PRINT_RANGE_GROUP);
  if (nLimit == 1) HideGroup(IDC_PRINT_COPIES_GROUP);
  // Comes after the hiding, since it reads the group box's visible style to decide whether the
  // range controls are shown.
  ShowRangeControls();
  CString strText;
  GetDlgItemText(IDC_PRINT_RECORD_FROM, strText);
  if (strText.IsEmpty()) SetDlgItemInt(IDC_PRINT_RECORD_FROM, s.bMerge, FALSE);
  GetDlgItemText(IDC_PRINT_RECORD_TO, strText);
  if (strText.IsEmpty()) SetDlgItemInt(IDC_PRINT_RECORD_TO, s.nRecordCount, FALSE);
  if (s.nRepeats != -1) OpenNumbering(m_bNumberingOpen);
  FillOptionList();
  UpdatePreview();
  return TRUE;
}

// Also called when the properties button brings another printer, so the quality entries and the
// copies limit follow it. The window tests cover the early call from CommonSetUp.
void CPrintDlgLabel::ShowPrinter() {
  CPrintDlg::ShowPrinter();
  if (m_quality.GetSafeHwnd() != NULL) FillQuality();
  if (m_spinCopies.GetSafeHwnd() != NULL && m_pPrinter != NULL) {
    int nLimit = m_pPrinter->m_model.wCopiesLimit;
    m_spinCopies.SetRange32(1, nLimit > 0 ? nLimit : 5000);
  }
}

// Rebuilds the list from the option word and the block, dropping ticks not yet stored there.
// m_optionFlags gets one entry per shown row, so index i means the same option in both; the list
// must therefore keep the order of insertion.
void CPrintDlgLabel::FillOptionList() {
  m_options.ResetContent();
  m_options.m_checks.RemoveAll();
  m_optionFlags.RemoveAll();
  DWORD K = m_pPrinter != NULL ? m_pPrinter->GetCapabilityFlags() : 0;
  DWORD dwSheet = m_pHost->GetSheetFlags();
  for (const auto& row : kOptionRows) {
    // A negative nDirectPrint means the resolution option is not offered, 0 and 1 are its unticked
    // and ticked states.
    BOOL bShow = row.dwFlag == 0 ? m_settings.nDirectPrint >= 0 : (K & row.dwFlag) != 0;
    if ((dwSheet & 0x20) && (row.dwFlag == 0x2 || row.dwFlag == 0x4)) bShow = FALSE;
    if (!bShow) continue;
    int i = m_options.AddString(LoadText(row.nText));
    m_optionFlags.Add(row.dwFlag);
    BOOL bTick = row.dwFlag == 0 ? m_settings.nDirectPrint == 1 : (m_dwOptions & row.dwFlag) != 0;
    m_options.SetCheck(i, bTick ? 1 : 0);
  }
}

void CPrintDlgLabel::FillQuality() {
  FillQualityCombo(m_quality, m_pPrinter, m_dwOptions, m_pHost->GetSheetResolution());
  // A single entry leaves nothing to choose, so the box is shown disabled.
  m_quality.EnableWindow(m_quality.GetCount() > 1);
}

// The resolution goes to the sheet at once, before OK; OnCancel sets the earlier one again.
void CPrintDlgLabel::ReadQuality() {
  POINT ptRes;
  if (ReadQualityCombo(m_quality, m_pPrinter, &m_dwOptions, &ptRes)) m_pHost->SetSheetResolution(ptRes);
}

void CPrintDlgLabel::StoreControlOptions() { ReadQuality(); }

void CPrintDlgLabel::AfterPrintSetup() {
  FillOptionList();
  FillQuality();
  UpdatePreview();
}

// Loads and checks the controls; a failed check on saving throws out of here, and UpdateData then
// returns FALSE, which keeps OnOK from closing the dialog. The option ticks are only saved here,
// as FillOptionList does the loading.
void CPrintDlgLabel::DoDataExchange(CDataExchange* pDX) {
  CPrintDlg::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_PRINT_RANGE_ALL, m_nRange);
  DDX_Check(pDX, IDC_PRINT_RESTART, m_bRestart);
  DDX_Check(pDX, IDC_PRINT_KEEP_NUMBER, m_bKeepNumber);
  if (pDX->m_bSaveAndValidate) {
    for (int i = 0; i < m_optionFlags.GetSize() && i < m_options.GetCount(); i++) {
      DWORD dwFlag = m_optionFlags[i];
      // The resolution option has no bit in the option word; OnOK stores it in nDirectPrint.
      if (dwFlag == 0) continue;
      if (m_options.GetCheck(i) == 1)
        m_dwOptions |= dwFlag;
      else
        m_dwOptions &= ~dwFlag;
    }
  }
  if (m_nLastPage > 0) {
    DDX_Text(pDX, IDC_PRINT_PAGE_FROM, m_nPageFrom);
    DDV_MinMaxInt(pDX, m_nPageFrom, 1, m_nLastPage + 1);
    DDX_Text(pDX, IDC_PRINT_PAGE_TO, m_nPageTo);
    DDV_MinMaxInt(pDX, m_nPageTo, 1, m_nLastPage + 1);
  }
  if (m_settings.bMerge != 0 || !pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, IDC_PRINT_RECORD_FROM, m_nRecordFrom);
    // Record numbers are checked only for the from-to choice, so a leftover value in the disabled
    // boxes cannot block the other choices.
    if (m_nRange == 3) DDV_MinMaxInt(pDX, m_nRecordFrom, (int)m_settings.bMerge, (int)m_settings.nRecordCount);
    DDX_Text(pDX, IDC_PRINT_RECORD_TO, m_nRecordTo);
    if (m_nRange == 3) DDV_MinMaxInt(pDX, m_nRecordTo, (int)m_settings.bMerge, (int)m_settings.nRecordCount);
  }
  int nLimit = m_pPrinter != NULL ? m_pPrinter->m_model.wCopiesLimit : 0;
  // A limit of 0 means the printer sets none, and 5000 is used, as for the spin buttons.
  if (nLimit == 0) nLimit = 5000;
  if (m_settings.nRepeats > 0 || !pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, IDC_PRINT_REPEATS, m_nRepeats);
    if (m_settings.nRepeats > 0 && m_bNumberingOpen) DDV_MinMaxInt(pDX, m_nRepeats, 1, nLimit);
  }
  DDX_Text(pDX, IDC_PRINT_COPIES, m_nCopies);
  DDV_MinMaxInt(pDX, m_nCopies, 1, nLimit);
  if (!pDX->m_bSaveAndValidate) return;
  // The starting values count one record, which is what choice 1, the current record, needs.
  INT64 nFrom = 1, nTo = 1;
  switch (m_nRange) {
    case 0:
      nTo = m_settings.nRecordCount;
      break;
    case 2:
      nTo = m_settings.nSelectedCount;
      break;
    case 3:
      nFrom = m_nRecordFrom, nTo = m_nRecordTo;
      break;
  }
  // Counts both ends and accepts them in either order: 3 to 12 and 12 to 3 both give 10. With 20
  // copies and 3 repeats that makes 600 labels, which passes a limit of 5000 but not one of 500.
  // The 64-bit type matters because factors that are each within limits can multiply beyond an
  // int.
  INT64 nRecords = (nTo > nFrom ? nTo - nFrom : nFrom - nTo) + 1;
  INT64 nRepeats = (m_settings.nRepeats > 0 && m_bNumberingOpen && m_nRepeats > 1) ? m_nRepeats : 1;
  if (nRecords * m_nCopies * nRepeats > nLimit) {
    CString strText;
    strText.Format(IDP_TOO_MANY_LABELS, nLimit);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, IDP_TOO_MANY_LABELS);
    // Throws, so the message must be shown before it.
    pDX->Fail();
  }
}

// Moves the checked values into m_settings and leaves the rest to the base class, which copies the
// block out; anything set after that call would not reach the caller.
void CPrintDlgLabel::OnOK() {
  if (!UpdateData(TRUE)) return;
  ShowBalloon(FALSE);
  ReadQuality();
  for (int i = 0; i < m_optionFlags.GetSize() && i < m_options.GetCount(); i++)
    if (m_optionFlags[i] == 0) m_settings.nDirectPrint = m_options.GetCheck(i) == 1 ? 1 : 0;
  int nFrom = m_nPageFrom < m_nPageTo ? m_nPageFrom : m_nPageTo;
  m_settings.nPartFrom = nFrom - 1;
  m_settings.nPartTo = m_nPageTo - 1;
  if (m_settings.bMerge != 0 || m_pHost->HasDatabase()) {
    // The record range is stored lowest first, whichever way round it was typed.
    m_settings.nRecordFrom = (DWORD)(m_nRecordFrom < m_nRecordTo ? m_nRecordFrom : m_nRecordTo);
    m_settings.nRecordTo = (DWORD)(m_nRecordFrom < m_nRecordTo ? m_nRecordTo : m_nRecordFrom);
  }
  m_settings.nCopies = (DWORD)m_nCopies;
  // The old nRepeats still tells whether there are numbered objects, so it is tested before being
  // replaced; 0 means no repeats were asked for.
  m_settings.nRepeats = (m_settings.nRepeats > 0 && m_bNumberingOpen) ? m_nRepeats : 0;
  m_settings.bNumberPerRecord = m_pHost->HasDatabase() ? (DWORD)m_bRestart : 1;
  m_settings.nRangeChoice = (DWORD)m_nRange;
  m_settings.bKeepNumbers = (DWORD)m_bKeepNumber;
  m_pHost->SetKeepNumberBit(m_bKeepNumber != 0);
  CPrintDlg::OnOK();
}

void CPrintDlgLabel::ShowRangeControls() {
  // The dialog itself is not shown yet while it is set up: ask the style.
  BOOL bVisible = (GetDlgItem(IDC_PRINT_RANGE_GROUP)->GetStyle() & WS_VISIBLE) != 0;
  // Relies on the ids from the group to the last radio button being consecutive, as does the loop
  // below for the record boxes.
  for (UINT id = IDC_PRINT_RANGE_GROUP; id <= IDC_PRINT_RANGE_FROMTO; id++)
    if (CWnd* p = GetDlgItem(id)) p->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
  // With no button checked the result is negative, so the record boxes are disabled just as for
  // choices 0 to 2.
  int nRange = GetCheckedRadioButton(IDC_PRINT_RANGE_ALL, IDC_PRINT_RANGE_FROMTO) - IDC_PRINT_RANGE_ALL;
  for (UINT id = IDC_PRINT_RECORD_FROM; id <= IDC_PRINT_RECORD_UNIT; id++)
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(nRange == 3);
}

void CPrintDlgLabel::OnRange() { ShowRangeControls(); }

// Enables or disables the controls that follow the group box in window order, up to the next group
// box. The template's control order therefore decides what belongs to the group.
void CPrintDlgLabel::OpenNumbering(BOOL bOpen) {
  m_bNumberingOpen = bOpen;
  CWnd* pGroup = GetDlgItem(IDC_PRINT_NUMBER_GROUP);
  for (CWnd* p = pGroup ? pGroup->GetWindow(GW_HWNDNEXT) : NULL; p != NULL && !IsGroupBox(p->m_hWnd);
       p = p->GetWindow(GW_HWNDNEXT)) {
    int id = p->GetDlgCtrlID();
    // The numbering check box must stay usable, or a closed group could not be opened again.
    if (id == IDC_PRINT_NUMBERING || id == IDOK || id == IDCANCEL) continue;
    BOOL bEnable = bOpen;
    // Opening the group would otherwise enable the restart box again after OnInitDialog had
    // disabled it.
    if (id == IDC_PRINT_RESTART &&
        (!m_pHost->HasDatabase() || (m_pPrinter != NULL && m_pPrinter->m_model.wCopiesLimit == 1)))
      bEnable = FALSE;
    p->EnableWindow(bEnable);
  }
}

void CPrintDlgLabel::OnNumbering() { OpenNumbering(IsDlgButtonChecked(IDC_PRINT_NUMBERING) != 0); }

// Removes a group and closes the gap: its controls are hidden, what lies below moves up, and the
// dialog shrinks. For a group from 100 to 160 the shift is 64, so a control at 170 moves to 106.
void CPrintDlgLabel::HideGroup(UINT nGroup) {
  CWnd* pGroup = GetDlgItem(nGroup);
  // Asks the style, as the dialog is not on screen yet. A group already hidden is skipped,
  // otherwise the dialog would shrink twice for it.
  if (pGroup == NULL || !(pGroup->GetStyle() & WS_VISIBLE)) return;
  CRect rcGroup;
  pGroup->GetWindowRect(&rcGroup);
  ScreenToClient(&rcGroup);
  for (CWnd* p = pGroup->GetWindow(GW_HWNDNEXT); p != NULL && !IsGroupBox(p->m_hWnd); p = p->GetWindow(GW_HWNDNEXT)) {
    // OK and Cancel may follow the last group without a group box between them and must stay
    // visible.
    if (p->GetDlgCtrlID() == IDOK || p->GetDlgCtrlID() == IDCANCEL) break;
    p->ShowWindow(SW_HIDE);
  }
  pGroup->ShowWindow(SW_HIDE);
  int dy = rcGroup.Height() + 4;
  for (CWnd* p = GetWindow(GW_CHILD); p != NULL; p = p->GetWindow(GW_HWNDNEXT)) {
    CRect rc;
    p->GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (rc.top >= rcGroup.bottom) p->SetWindowPos(NULL, rc.left, rc.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  CRect rcDlg;
  GetWindowRect(&rcDlg);
  SetWindowPos(NULL, 0, 0, rcDlg.Width(), rcDlg.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
}

// Redraws the picture for the ticks now in the list, not for m_dwOptions, which learns of them
// only when the data is saved.
void CPrintDlgLabel::UpdatePreview() {
  DWORD dwTicked = 0;
  for (int i = 0; i < m_optionFlags.GetSize() && i < m_options.GetCount(); i++)
    if (m_optionFlags[i] != 0 && m_options.GetCheck(i) == 1) dwTicked |= m_optionFlags[i];
  DWORD dwCode = (m_pPrinter != NULL && m_pPrinter->GetDriverExtra() != NULL) ? m_pPrinter->m_model.dwModelCode : 0;
  int n = PreviewIndex(dwCode, m_pHost->GetSheetFlags(), dwTicked);
  // The 0x4 tick is outside the mask of PreviewIndex: it changes the strip, not the position in
  // it.
  CBitmap& strip = ((dwTicked & 0x4) && m_stripAlt.GetSafeHandle() != NULL) ? m_stripAlt : m_strip;
  CWnd* pPicture = GetDlgItem(IDC_PRINT_PREVIEW);
  if (pPicture == NULL) return;
  HBITMAP hOld = NULL;
  if (n >= 0 && strip.GetSafeHandle() != NULL) {
    BITMAP bm;
    strip.GetBitmap(&bm);
    CClientDC dc(this);
    CDC src, dst;
    src.CreateCompatibleDC(&dc);
    dst.CreateCompatibleDC(&dc);
    m_preview.DeleteObject();
    // Made compatible with the window's DC, since a fresh memory DC holds a monochrome bitmap and
    // would give a monochrome copy.
    m_preview.CreateCompatibleBitmap(&dc, 100, bm.bmHeight);
    CBitmap* pOldSrc = src.SelectObject(&strip);
    CBitmap* pOldDst = dst.SelectObject(&m_preview);
    // Pictures are 100 pixels wide and side by side, so picture 8 starts at x = 800.
    dst.BitBlt(0, 0, 100, bm.bmHeight, &src, n * 100, 0, SRCCOPY);
    // Both bitmaps are deselected before the DCs go away and before the picture control gets
    // m_preview, as a bitmap can be selected into only one DC at a time.
    src.SelectObject(pOldSrc);
    dst.SelectObject(pOldDst);
    hOld = (HBITMAP)pPicture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_preview.GetSafeHandle());
    pPicture->ShowWindow(SW_SHOW);
  } else {
    hOld = (HBITMAP)pPicture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0);
    pPicture->ShowWindow(SW_HIDE);
  }
  (void)hOld;
  BOOL bFirstTicked = m_options.GetCount() > 0 && m_options.GetCheck(0) == 1;
  // The hint needs both the printer's feature bit and a tick in the first row shown, whichever
  // option that row holds.
  ShowBalloon(m_pPrinter != NULL && (m_pPrinter->m_model.dwFeatures & 0x2000000) && bFirstTicked);
}

// The tooltip is created on first use and then only switched on and off. Hiding it before it
// exists does nothing, and if it cannot be created the dialog works without the hint.
void CPrintDlgLabel::ShowBalloon(BOOL bShow) {
  if (!bShow) {
    if (m_balloon.GetSafeHwnd() != NULL) m_balloon.TrackActivate(FALSE, &m_options);
    return;
  }
  if (m_balloon.GetSafeHwnd() == NULL) {
    if (!m_balloon.CreateBalloon(this)) return;
    m_balloon.SetMaxTipWidth(240);
    m_strHint = LoadText(IDS_PRINT_OPTION_HINT);
    m_balloon.AddTrackingTool(&m_options, m_strHint);
  }
  CRect rc;
  m_options.GetWindowRect(&rc);
  // Tracking positions are in screen coordinates, as GetWindowRect returns them: the right edge of
  // the list at half its height.
  m_balloon.TrackPosition(rc.right, rc.top + rc.Height() / 2);
  m_balloon.TrackActivate(TRUE, &m_options);
}

void CPrintDlgLabel::OnOptionChange() { UpdatePreview(); }

void CPrintDlgLabel::OnLButtonDown(UINT nFlags, CPoint point) {
  ShowBalloon(FALSE);
  CPrintDlg::OnLButtonDown(nFlags, point);
}

void CPrintDlgLabel::OnDestroy() {
  if (m_balloon.GetSafeHwnd() != NULL) m_balloon.DestroyWindow();
  CPrintDlg::OnDestroy();
}

// ---------------------------------------------------------------------------
// CPrintDlgStamp

IMPLEMENT_DYNCREATE(CPrintDlgStamp, CPrintDlg)

BEGIN_MESSAGE_MAP(CPrintDlgStamp, CPrintDlg)
END_MESSAGE_MAP()

CPrintDlgStamp::CPrintDlgStamp() : CPrintDlg(IDD_PRINT_STAMP), m_nRadio(-1) {}

// Goes back to the first radio button. At the start the data exchange then sets the button from
// m_nRadio; after a change of printer the reset stands.
void CPrintDlgStamp::ShowPrinter() {
  CPrintDlg::ShowPrinter();
  CheckRadioButton(IDC_PRINT_STAMP_RADIO1, IDC_PRINT_STAMP_RADIO3, IDC_PRINT_STAMP_RADIO1);
}

// Shows which of the four bits is set as a number from 1 to 4; 0x2000 is at index 2 and shows as
// 3. With several bits the last in table order wins, with none the first entry is selected.
void CPrintDlgStamp::FillStampCombo() {
  CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_PRINT_STAMP_COMBO);
  if (pCombo == NULL) return;
  pCombo->ResetContent();
  for (int i = 1; i <= 4; i++) {
    CString s;
    s.Format("%d", i);
    pCombo->AddString(s);
  }
  static const DWORD kBits[4] = {0x8000, 0x1000, 0x2000, 0x4000};
  int nShown = 0;
  for (int i = 0; i < 4; i++)
    if (m_dwOptions & kBits[i]) nShown = i;
  pCombo->SetCurSel(nShown);
}

BOOL CPrintDlgStamp::OnInitDialog() {
  CommonSetUp();
  // Must be set before CDialog::OnInitDialog, which loads the radio buttons from it. Direct
  // drawing takes precedence over the 0x80 option.
  m_nRadio = m_settings.bDirectDraw ? 2 : ((m_dwOptions & 0x80) ? 1 : 0);
  // Such a sheet allows only the second button, whatever the options say; the other two are
  // disabled below.
  if (m_pHost->GetSheetFlags() & 0x2000) m_nRadio = 1;
  CDialog::OnInitDialog();
  FillStampCombo();
  if (!(m_dwOptions & 0xF000)) {
    GetDlgItem(IDC_PRINT_STAMP_GROUP)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_PRINT_STAMP_COMBO)->ShowWindow(SW_HIDE);
  }
  BOOL bExtras = m_pHost->ShowsStampExtras();
  GetDlgItem(IDC_PRINT_STAMP_EXTRA1)->ShowWindow(bExtras ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_PRINT_STAMP_EXTRA2)->ShowWindow(bExtras ? SW_SHOW : SW_HIDE);
  if (m_pHost->GetSheetFlags() & 0x2000) {
    GetDlgItem(IDC_PRINT_STAMP_RADIO1)->EnableWindow(FALSE);
    GetDlgItem(IDC_PRINT_STAMP_RADIO3)->EnableWindow(FALSE);
  }
  return TRUE;
}

void CPrintDlgStamp::DoDataExchange(CDataExchange* pDX) {
  CPrintDlg::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_PRINT_STAMP_RADIO1, m_nRadio);
}

// Runs both for the properties button and for OK, so the option word is current before it goes to
// the printer.
void CPrintDlgStamp::StoreControlOptions() {
  UpdateData(TRUE);
  if (m_nRadio == 1)
    m_dwOptions |= 0x80;
  else
    m_dwOptions &= ~0x80u;
  CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_PRINT_STAMP_COMBO);
  int nSel = pCombo != NULL ? pCombo->GetCurSel() : -1;
  // The number is stored only if one of the four bits was set already, so options without any of
  // them do not gain one. With the second button chosen, 0x1080 and selection 3 become 0x4080.
  if (nSel >= 0 && nSel < 4 && (m_dwOptions & 0xF000)) {
    // Must match the table in FillStampCombo entry for entry, or the number shown would be stored
    // as a different bit.
    static const DWORD kBits[4] = {0x8000, 0x1000, 0x2000, 0x4000};
    m_dwOptions = (m_dwOptions & ~0xF000u) | kBits[nSel];
  }
}

void CPrintDlgStamp::AfterPrintSetup() { FillStampCombo(); }

void CPrintDlgStamp::OnOK() {
  StoreControlOptions();
  m_settings.bNumberPerRecord = 0;
  if (m_nRadio == 2) {
    // The options stay with the printer they were chosen for.
    if (m_pPrinter != NULL) m_pPrinter->SetOptionFlags(m_dwOptions);
    // If no printer is found, the job stays with the current one and bDirectDraw is not set here.
    CPrinterInfo* pFirst = m_pHost->GetFirstEnumeratedPrinter();
    if (pFirst != NULL) {
      m_pPrinter = pFirst;
      m_pHost->SetPrinter(pFirst);
      // The base class writes m_dwOptions to m_pPrinter, so the word must be the new printer's
      // own; otherwise it would receive the previous printer's flags.
      m_dwOptions = pFirst->GetOptionFlags();
      m_settings.bDirectDraw = 1;
    }
  }
  m_settings.nRangeChoice = 1;
  CPrintDlg::OnOK();
}
