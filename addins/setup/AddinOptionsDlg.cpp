/*
 * Implements the dialog that adds the add-ins to Word, Excel and Outlook, removes them, and stores
 * the action of each button. On opening it reads the install folders from the registry, fills the
 * action lists and ticks the Add boxes by what is found installed. Word and Excel add-ins are
 * files copied into a start-up folder of each version, while the Outlook one is a COM library that
 * registers itself. OK saves the actions first and then applies all three boxes; an Apply button
 * handles one application. After each application the box is set again from the real state.
 */
#include "addins/setup/AddinOptionsDlg.h"

#include <objbase.h>

#include "addins/common/Registry.h"
#include "addins/setup/resource.h"
#include "platform/common/ProcAddress.h"

namespace {

const char kWordTemplate[] = "Add-In Wexly42.dot";
const char kOldWordTemplate[] = "Add-In Wexly.dot";
const char kExcelAddin[] = "Add-In Wexly42.xla";
const char kOldExcelAddin[] = "Add-In Wexly.xla";
const char kOutlookAddinKey[] = "Software\\Microsoft\\Office\\Outlook\\Addins\\WexlyAddin42.ComAddin";
const char kOldAddinKey[] = "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Outlook";
// This and the following tables are indexed by ADDIN_WORD, ADDIN_EXCEL and ADDIN_OUTLOOK, so their
// entries must stay in that order.
const char* const kActionKeys[3] = {"Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Word",
                                    "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Excel",
                                    "Software\\Dorvane Industries, Ltd.\\Wexly Addins\\Wxedit42\\Outlook"};
const char* const kActionValues[3] = {"AddinActionWord", "AddinActionExcel", "AddinActionOutlook"};
const char kExcelDialogValue[] = "AddinDispExcelDlg";
const UINT kAddIds[3] = {IDC_WORD_ADD, IDC_EXCEL_ADD, IDC_OUTLOOK_ADD};
const UINT kComboIds[3] = {IDC_WORD_ACTION, IDC_EXCEL_ACTION, IDC_OUTLOOK_ACTION};
const UINT kLabelIds[3] = {IDC_WORD_ACTION_LABEL, IDC_EXCEL_ACTION_LABEL, IDC_OUTLOOK_ACTION_LABEL};
const UINT kApplyIds[3] = {IDC_WORD_APPLY, IDC_EXCEL_APPLY, IDC_OUTLOOK_APPLY};

CString g_strCaption;
// NULL stands for "no caption of our own" when the string could not be loaded. The returned
// pointer refers to g_strCaption, which therefore has to outlive the message box.
LPCTSTR SetupCaption() { return g_strCaption.IsEmpty() ? NULL : (LPCTSTR)g_strCaption; }

// An install folder: "Path" under the application's InstallRoot key, at
// most 235 characters, without surrounding double quotes.
CString InstallRoot(const char* version, const char* app) {
  CString key;
  key.Format("SOFTWARE\\Microsoft\\Office\\%s\\%s\\InstallRoot", version, app);
  char sz[236];
  // A missing value gives an empty string, which the rest of the dialog takes to mean that this
  // version is not installed.
  if (ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Path", sz, sizeof(sz)) != 1) return CString();
  CString s(sz);
  // For example, the 8 characters "C:\Off" with their quotes become the 6 characters between them.
  // The length test keeps a lone quote from being taken for a pair.
  if (s.GetLength() >= 2 && s[0] == '"' && s[s.GetLength() - 1] == '"') s = s.Mid(1, s.GetLength() - 2);
  return s;
}

CString Join(const CString& folder, const char* sub, const char* file) {
  CString s = folder;
  if (!s.IsEmpty() && s[s.GetLength() - 1] != '\\') s += '\\';
  return s + sub + "\\" + file;
}

bool FileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

DWORD ReadDword(HKEY hRoot, const char* key, const char* value, DWORD dwDefault) {
  HKEY h;
  DWORD dw = dwDefault, cb = sizeof(dw), type = 0;
  if (::RegOpenKeyExA(hRoot, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return dwDefault;
  // A value of another type, or one too long for a DWORD, counts as absent and gives the default.
  if (::RegQueryValueExA(h, value, NULL, &type, (BYTE*)&dw, &cb) != ERROR_SUCCESS || type != REG_DWORD) dw = dwDefault;
  ::RegCloseKey(h);
  return dw;
}

typedef HRESULT(WINAPI* PFN_REGISTER)();

}  // namespace

void ShowSetupMessage(UINT nID, UINT nCaptionID) {
  char sz[256] = "";
  ::LoadStringA(AfxGetResourceHandle(), nCaptionID, sz, sizeof(sz));
  g_strCaption = sz;
  // The caption procedure is installed for this one message and the previous one is put back, so
  // other message boxes keep their captions. g_strCaption must be filled before the box opens.
  AFX_MSGBOX_CAPTION_PROC pPrev = AfxSetMessageBoxCaptionProc(SetupCaption);
  AfxMessageBox(nID, MB_OK | MB_ICONWARNING);
  AfxSetMessageBoxCaptionProc(pPrev);
}

BOOL WriteRegistryDword(HKEY hRoot, const char* pszKey, const char* pszValue, DWORD dw) {
  HKEY h;
  // The class name is a writable array because the API takes a non-const pointer.
  char cls[] = "TRLD";
  if (::RegCreateKeyExA(hRoot, pszKey, 0, cls, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL, &h, NULL) != ERROR_SUCCESS)
    return FALSE;
  LONG rc = ::RegSetValueExA(h, pszValue, 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
  ::RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

int DeleteRegistryValue(HKEY hRoot, const char* pszKey, const char* pszValue) {
  HKEY h;
  // A key that cannot be opened, whether missing or not accessible, is reported as 0, the same as
  // an absent value.
  if (::RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ | KEY_SET_VALUE, &h) != ERROR_SUCCESS) return 0;
  int result = 0;
  if (::RegQueryValueExA(h, pszValue, NULL, NULL, NULL, NULL) == ERROR_SUCCESS)
    result = ::RegDeleteValueA(h, pszValue) == ERROR_SUCCESS ? 1 : -1;
  ::RegCloseKey(h);
  return result;
}

BEGIN_MESSAGE_MAP(CAddinOptionsDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_WORD_APPLY, OnWordApply)
ON_BN_CLICKED(IDC_EXCEL_APPLY, OnExcelApply)
ON_BN_CLICKED(IDC_OUTLOOK_APPLY, OnOutlookApply)
ON_BN_CLICKED(1011, OnNothing)
ON_BN_CLICKED(1017, OnNothing)
ON_BN_CLICKED(1020, OnNothing)
ON_BN_CLICKED(1022, OnNothing)
ON_BN_CLICKED(1023, OnNothing)
ON_BN_CLICKED(1024, OnNothing)
ON_BN_CLICKED(1025, OnNothing)
END_MESSAGE_MAP()

CAddinOptionsDlg::CAddinOptionsDlg(BOOL bNoAdd, CWnd* pParent) : CDialog(IDD, pParent), m_bNoAdd(bNoAdd) {
  char sz[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  CString path(sz, n < MAX_PATH ? (int)n : 0);
  int slash = path.ReverseFind('\\');
  m_strSetupFolder = slash >= 0 ? path.Left(slash + 1) : CString();
}

void CAddinOptionsDlg::ReadInstallFolders() {
  static const char* const kVersions[] = {"8.0", "9.0", "10.0", "11.0", "12.0"};
  for (int i = 0; i < 5; ++i) {
    m_strWord[i] = InstallRoot(kVersions[i], "Word");
    m_strExcel[i] = InstallRoot(kVersions[i], "Excel");
  }
  // Outlook starts one version later, so slot 0 pairs with kVersions[1], "9.0".
  for (int i = 0; i < 4; ++i) m_strOutlook[i] = InstallRoot(kVersions[i + 1], "OutLook");
}

// One version with a folder is enough. The Outlook array has 4 slots against 5 for the others, so
// the count must follow the array chosen.
BOOL CAddinOptionsDlg::HasFolder(int app) const {
  const CString* f = app == ADDIN_WORD ? m_strWord : app == ADDIN_EXCEL ? m_strExcel : m_strOutlook;
  int n = app == ADDIN_OUTLOOK ? 4 : 5;
  for (int i = 0; i < n; ++i)
    if (!f[i].IsEmpty()) return TRUE;
  return FALSE;
}

BOOL CAddinOptionsDlg::IsWordTemplateInstalled() const {
  // True as soon as one version has the file, even if other installed versions lack it.
  for (const CString& f : m_strWord)
    if (!f.IsEmpty() && FileExists(Join(f, "Startup", kWordTemplate))) return TRUE;
  return FALSE;
}

BOOL CAddinOptionsDlg::IsExcelAddinInstalled() const {
  for (const CString& f : m_strExcel)
    if (!f.IsEmpty() && FileExists(Join(f, "XLStart", kExcelAddin))) return TRUE;
  return FALSE;
}

// Goes by the presence of the add-in's key under HKEY_LOCAL_MACHINE; the library file itself is
// not looked for.
BOOL CAddinOptionsDlg::IsOutlookAddinInstalled() const {
  HKEY h;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kOutlookAddinKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
  ::RegCloseKey(h);
  return TRUE;
}

// Copies the file from the setup folder into every version that has a folder, overwriting an
// existing copy. One successful copy counts as success, even when others fail; with no folder at
// all the result is a failure.
int CAddinOptionsDlg::InstallFile(const CString* folders, int count, const char* sub, const char* file, UINT nFail,
                                  UINT nDone) {
  CString source = m_strSetupFolder + file;
  bool copied = false;
  for (int i = 0; i < count; ++i) {
    if (folders[i].IsEmpty()) continue;
    if (::CopyFileA(source, Join(folders[i], sub, file), FALSE)) copied = true;
  }
  if (!copied) {
    ShowSetupMessage(nFail);
    return 1;
  }
  if (m_bReport) ShowSetupMessage(nDone);
  return 0;
}

// Stricter than InstallFile: one file that exists and cannot be deleted makes the whole call fail,
// though the remaining folders are still tried. A file that is not there is no failure, so
// removing twice succeeds.
int CAddinOptionsDlg::RemoveFile(const CString* folders, int count, const char* sub, const char* file, UINT nFail,
                                 UINT nDone) {
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    if (folders[i].IsEmpty()) continue;
    CString path = Join(folders[i], sub, file);
    if (FileExists(path) && !::DeleteFileA(path)) failed = true;
  }
  if (failed) {
    ShowSetupMessage(nFail);
    return 1;
  }
  if (m_bReport) ShowSetupMessage(nDone);
  return 0;
}

int CAddinOptionsDlg::InstallWordTemplate() {
  return InstallFile(m_strWord, 5, "Startup", kWordTemplate, IDS_WORD_NOT_ADDED, IDS_WORD_ADDED);
}
int CAddinOptionsDlg::RemoveWordTemplate() {
  return RemoveFile(m_strWord, 5, "Startup", kWordTemplate, IDS_WORD_NOT_REMOVED, IDS_WORD_REMOVED);
}
int CAddinOptionsDlg::InstallExcelAddin() {
  return InstallFile(m_strExcel, 5, "XLStart", kExcelAddin, IDS_EXCEL_NOT_ADDED, IDS_EXCEL_ADDED);
}
int CAddinOptionsDlg::RemoveExcelAddin() {
  return RemoveFile(m_strExcel, 5, "XLStart", kExcelAddin, IDS_EXCEL_NOT_REMOVED, IDS_EXCEL_REMOVED);
}

// Deletes the template under its former name and ignores failures, so it has no effect on the
// result that ApplyWord returns.
void CAddinOptionsDlg::RemoveOldWordTemplate() {
  for (int i = 0; i < 4; ++i) {
    CString path = m_strWord[i].IsEmpty() ? CString() : Join(m_strWord[i], "Startup", kOldWordTemplate);
    if (!path.IsEmpty() && FileExists(path)) ::DeleteFileA(path);
  }
}

void CAddinOptionsDlg::RemoveOldExcelAddin() {
  for (int i = 0; i < 4; ++i) {
    CString path = m_strExcel[i].IsEmpty() ? CString() : Join(m_strExcel[i], "XLStart", kOldExcelAddin);
    if (!path.IsEmpty() && FileExists(path)) ::DeleteFileA(path);
  }
}

// Lets the library register itself through its DllRegisterServer export. Returns 0 on success, 2
// when the library cannot be loaded, and 4 when the export is missing or fails. A missing library
// or export shows its own message before the general one.
int CAddinOptionsDlg::RegisterComAddin() {
  HMODULE h = ::LoadLibraryA("Wexly_COM42.dll");
  int result = 0;
  if (h == NULL) {
    ShowSetupMessage(IDS_COM_NOT_READ, IDS_OUTLOOK_CAPTION);
    result = 2;
  } else {
    ::OleInitialize(NULL);
    // The export is called between OleInitialize and OleUninitialize, and the library is freed
    // last because pfn points into it.
    PFN_REGISTER pfn = GetProcAs<PFN_REGISTER>(h, "DllRegisterServer");
    if (pfn == NULL) {
      ShowSetupMessage(IDS_COM_NOT_ADDED, IDS_OUTLOOK_CAPTION);
      result = 4;
    } else if (FAILED(pfn())) {
      result = 4;
    }
    ::OleUninitialize();
    ::FreeLibrary(h);
  }
  if (result != 0)
    ShowSetupMessage(IDS_OUTLOOK_NOT_ADDED);
  else if (m_bReport)
    ShowSetupMessage(IDS_OUTLOOK_ADDED);
  return result;
}

// Mirrors RegisterComAddin: 2 when the library cannot be loaded, 3 when the export is missing or
// fails, and 1 when the export reports success but the add-in's key is still there.
int CAddinOptionsDlg::UnregisterComAddin() {
  HMODULE h = ::LoadLibraryA("Wexly_COM42.dll");
  int result = 0;
  if (h == NULL) {
    ShowSetupMessage(IDS_COM_NOT_READ, IDS_OUTLOOK_CAPTION);
    result = 2;
  } else {
    ::OleInitialize(NULL);
    PFN_REGISTER pfn = GetProcAs<PFN_REGISTER>(h, "DllUnregisterServer");
    if (pfn == NULL) ShowSetupMessage(IDS_COM_NOT_REMOVED, IDS_OUTLOOK_CAPTION);
    if (pfn == NULL || FAILED(pfn())) result = 3;
    ::OleUninitialize();
    ::FreeLibrary(h);
    if (result == 0 && IsOutlookAddinInstalled()) result = 1;
  }
  if (result != 0)
    ShowSetupMessage(IDS_OUTLOOK_NOT_REMOVED);
  else if (m_bReport)
    ShowSetupMessage(IDS_OUTLOOK_REMOVED);
  return result;
}

void CAddinOptionsDlg::RemoveOldComAddin() {
  char folder[MAX_PATH];
  // The folder has to be read before the values are deleted below. Once the machine-wide value is
  // gone, a later call finds no folder and skips the library.
  if (ReadRegistryString(HKEY_LOCAL_MACHINE, kOldAddinKey, "OutlookAddinDir", folder, sizeof(folder)) == 1) {
    CString path = CString(folder) + "\\Wexly_COM.dll";
    if (HMODULE h = ::LoadLibraryA(path)) {
      ::OleInitialize(NULL);
      if (PFN_REGISTER pfn = GetProcAs<PFN_REGISTER>(h, "DllUnregisterServer")) pfn();
      ::OleUninitialize();
      ::FreeLibrary(h);
    }
  }
  DeleteRegistryValue(HKEY_CURRENT_USER, kOldAddinKey, "OutlookAddinDir");
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kOldAddinKey, "OutlookAddinDir");
}

int CAddinOptionsDlg::ApplyWord() {
  int r = IsDlgButtonChecked(IDC_WORD_ADD) ? InstallWordTemplate() : RemoveWordTemplate();
  // The old template goes whichever way the box stands. The box is then set from what is on disk,
  // so after a failed copy it shows the real state and not the user's wish.
  RemoveOldWordTemplate();
  UpdateAddinStates(ADDIN_WORD);
  return r;
}

int CAddinOptionsDlg::ApplyExcel() {
  int r = IsDlgButtonChecked(IDC_EXCEL_ADD) ? InstallExcelAddin() : RemoveExcelAddin();
  RemoveOldExcelAddin();
  UpdateAddinStates(ADDIN_EXCEL);
  return r;
}

int CAddinOptionsDlg::ApplyOutlook() {
  // The old add-in is unregistered before the current one is touched, both when adding and when
  // removing.
  RemoveOldComAddin();
  int r = IsDlgButtonChecked(IDC_OUTLOOK_ADD) ? RegisterComAddin() : UnregisterComAddin();
  UpdateAddinStates(ADDIN_OUTLOOK);
  return r;
}

// Switches the action controls of one application, including the Excel dialog box for Excel. With
// bAddBox the Add box and Apply button follow too.
void CAddinOptionsDlg::EnableApp(int app, BOOL bEnable, BOOL bAddBox) {
  if (CWnd* p = GetDlgItem(kLabelIds[app])) p->EnableWindow(bEnable);
  if (CWnd* p = GetDlgItem(kComboIds[app])) p->EnableWindow(bEnable);
  if (app == ADDIN_EXCEL)
    if (CWnd* p = GetDlgItem(IDC_EXCEL_DIALOG)) p->EnableWindow(bEnable);
  if (bAddBox) {
    if (CWnd* p = GetDlgItem(kAddIds[app])) p->EnableWindow(bEnable);
    if (CWnd* p = GetDlgItem(kApplyIds[app])) p->EnableWindow(bEnable);
  }
}

// An application without any install folder has all its controls disabled and its tick left alone.
// This method never enables controls again.
void CAddinOptionsDlg::UpdateAddinStates(int app) {
  for (int a = 0; a < 3; ++a) {
    if (app != -1 && app != a) continue;
    if (!HasFolder(a)) {
      EnableApp(a, FALSE, TRUE);
      continue;
    }
    BOOL installed = a == ADDIN_WORD    ? IsWordTemplateInstalled()
                     : a == ADDIN_EXCEL ? IsExcelAddinInstalled()
                                        : IsOutlookAddinInstalled();
    CheckDlgButton(kAddIds[a], installed ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Packs the ticks into bits in the order of the ADDIN_ values: Word and Outlook ticked give 1 + 4
// = 5.
UINT CAddinOptionsDlg::AddedBoxes() const {
  UINT bits = 0;
  for (int a = 0; a < 3; ++a)
    if (::IsDlgButtonChecked(m_hWnd, kAddIds[a]) == BST_CHECKED) bits |= 1u << a;
  return bits;
}

int CAddinOptionsDlg::SelectedAction(int app) {
  CComboBox* p = (CComboBox*)GetDlgItem(kComboIds[app]);
  int sel = p ? p->GetCurSel() : CB_ERR;
  // The action is the item data and not the row, since the two differ. No selection gives 0, the
  // preview action.
  return sel == CB_ERR ? 0 : (int)p->GetItemData(sel);
}

BOOL CAddinOptionsDlg::SaveAddinActions() {
  int actions[3];
  // All choices are read first, then written, then compared with those last saved. A second call
  // with the same choices writes again but returns FALSE and shows no message.
  for (int a = 0; a < 3; ++a) actions[a] = SelectedAction(a);
  BOOL dialog = IsDlgButtonChecked(IDC_EXCEL_DIALOG) == BST_CHECKED;
  for (int a = 0; a < 3; ++a) WriteRegistryDword(HKEY_CURRENT_USER, kActionKeys[a], kActionValues[a], actions[a]);
  WriteRegistryDword(HKEY_CURRENT_USER, kActionKeys[ADDIN_EXCEL], kExcelDialogValue, dialog ? 1 : 0);
  BOOL changed = dialog != m_bSavedExcelDialog;
  for (int a = 0; a < 3; ++a) changed = changed || actions[a] != m_nSavedAction[a];
  if (changed) {
    ShowSetupMessage(IDS_PLUGSET_CHANGED);
    for (int a = 0; a < 3; ++a) m_nSavedAction[a] = actions[a];
    m_bSavedExcelDialog = dialog;
  }
  return changed;
}

BOOL CAddinOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // GetSystemMenu(FALSE) gives the window its own copy of the menu, so the added entry affects
  // this dialog alone.
  if (CMenu* pMenu = GetSystemMenu(FALSE)) {
    char sz[64] = "";
    ::LoadStringA(AfxGetResourceHandle(), IDS_PLUGSET_ABOUT, sz, sizeof(sz));
    pMenu->AppendMenu(MF_SEPARATOR);
    pMenu->AppendMenu(MF_STRING, IDM_PLUGSET_ABOUT, sz);
  }
  HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PLUGSET));
  SetIcon(hIcon, TRUE);
  SetIcon(hIcon, FALSE);
  ReadInstallFolders();
  // The actions in the order preview, editor, print, each with its value.
  static const struct {
    UINT text;
    int action;
  } kItems[] = {{IDS_ACTION_PREVIEW, 0}, {IDS_ACTION_EDITOR, 2}, {IDS_ACTION_PRINT, 1}};
  for (int a = 0; a < 3; ++a) {
    CComboBox* p = (CComboBox*)GetDlgItem(kComboIds[a]);
    if (p == NULL) continue;
    for (const auto& item : kItems) {
      char sz[64] = "";
      ::LoadStringA(AfxGetResourceHandle(), item.text, sz, sizeof(sz));
      p->SetItemData(p->AddString(sz), (DWORD_PTR)item.action);
    }
    DWORD stored = ReadDword(HKEY_CURRENT_USER, kActionKeys[a], kActionValues[a], 0);
    // Turns the stored action into its row in kItems: 2 (editor) is row 1, 1 (print) is row 2, and
    // 0 or an unknown number is row 0. This needs lists that keep the order of insertion, and it
    // must change together with kItems.
    p->SetCurSel(stored == 1 ? 2 : stored == 2 ? 1 : 0);
    // Taken from the list and not from the registry, so an unknown stored number counts as 0 and
    // does not look like a change later.
    m_nSavedAction[a] = SelectedAction(a);
  }
  DWORD dialog = ReadDword(HKEY_CURRENT_USER, kActionKeys[ADDIN_EXCEL], kExcelDialogValue, 1);
  CheckDlgButton(IDC_EXCEL_DIALOG, dialog == 0 ? BST_UNCHECKED : BST_CHECKED);
  m_bSavedExcelDialog = dialog != 0;
  UpdateAddinStates(-1);
  // Must follow UpdateAddinStates, which sets the ticks; OnOK compares against this snapshot.
  m_nAddedAtStart = AddedBoxes();
  if (m_bNoAdd) {
    for (int a = 0; a < 3; ++a) {
      // In this mode an application whose add-in is absent loses its action controls as well,
      // while those of a present add-in stay usable.
      if (!(m_nAddedAtStart & (1u << a))) EnableApp(a, FALSE, FALSE);
      if (CWnd* p = GetDlgItem(kAddIds[a])) p->EnableWindow(FALSE);
    }
  }
  return TRUE;
}

void CAddinOptionsDlg::OnOK() {
  BOOL changed = SaveAddinActions();
  if (!m_bNoAdd) {
    // Taken before the Apply calls, because each of them sets its box again from the installed
    // state.
    UINT ticked = AddedBoxes();
    // Silences the success messages while all three are applied in one go; failures are still
    // shown.
    m_bReport = FALSE;
    int failures = 0;
    if (HasFolder(ADDIN_WORD) && ApplyWord() != 0) ++failures;
    if (HasFolder(ADDIN_EXCEL) && ApplyExcel() != 0) ++failures;
    if (HasFolder(ADDIN_OUTLOOK) && ApplyOutlook() != 0) ++failures;
    // SaveAddinActions has already shown this message when an action changed, so it appears here
    // just for changed boxes.
    if (!changed && ticked != m_nAddedAtStart) ShowSetupMessage(IDS_PLUGSET_CHANGED);
    m_bReport = TRUE;
    // Any failure keeps the dialog open for another try. The actions are saved by then.
    if (failures > 0) return;
  }
  CDialog::OnOK();
}

void CAddinOptionsDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off; the menu
  // identifier must have them zero to match.
  if ((nID & 0xFFF0) == IDM_PLUGSET_ABOUT) {
    CDialog about(IDD_PLUGSET_ABOUT, this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(nID, lParam);
}

void CAddinOptionsDlg::OnWordApply() { ApplyWord(); }
void CAddinOptionsDlg::OnExcelApply() { ApplyExcel(); }
void CAddinOptionsDlg::OnOutlookApply() { ApplyOutlook(); }
