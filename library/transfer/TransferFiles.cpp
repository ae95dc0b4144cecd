// Start-up of the transfer side, the ready-printer watch and the file
// functions of the contents list.
#include <shlobj.h>
#include <locale.h>
#include <string.h>

#include "library/data/LibPathUtil.h"
#include "library/printer/PrinterSystem.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/ProfileFile.h"
#include "library/transfer/TransferKinds.h"
#include "library/transfer/TransferMgr.h"
#include "platform/wxlibres/resource.h"

namespace {

// Scopes nest on one thread: CheckPrinterChanged holds the lock while EnumReadyPrinters takes it
// again, so the lock has to allow that.
class CLockScope {
 public:
  CLockScope() { GetTransferLock().Lock(); }
  ~CLockScope() { GetTransferLock().Unlock(); }
  CLockScope(const CLockScope&) = delete;
  CLockScope& operator=(const CLockScope&) = delete;
};

PFN_TRANSFER_APP_MODE g_pfnAppMode = NULL;

// The ready list the watch saw last.
// The names of the printers found ready at the last check (names, not the
// records: the printer list may be rebuilt between two checks).
std::vector<CString> g_lastReady;

const int kMaxModels = 256;

// The extension of the file name, without its dot, in lower case.
CString ExtensionOf(LPCTSTR lpszPath) {
  // The folder part goes first, so a dot in a folder name is not taken for the extension:
  // "C:\v1.2\list" gives an empty text.
  LPCTSTR name = FindFileNamePart(lpszPath ? lpszPath : "");
  LPCTSTR dot = strrchr(name, '.');
  CString ext = dot ? CString(dot + 1) : CString();
  ext.MakeLower();
  return ext;
}

}  // namespace

void SetTransferAppModeProc(PFN_TRANSFER_APP_MODE pfn) { g_pfnAppMode = pfn; }

// The converter and the driver are loaded before PrepareTransferPrinter, which binds the converter
// to the printer's model. The first of these steps to fail ends the start-up with FALSE.
BOOL CTransferMgr::Init() {
  CLockScope lock;
  if (CWinApp* pApp = AfxGetApp()) {
    CCommandLineInfo info;
    pApp->ParseCommandLine(info);
    m_fileName = info.m_strFileName;
  }
  CString company = GetCompanyKey();
  // Keeps the text before the first space, comma or full stop: "Foo Bar, Inc." gives "Foo".
  // GetWorkFolder builds its folder name from this word, so Init has to come first.
  int cut = company.FindOneOf(" ,.");
  m_companyWord = cut >= 0 ? company.Left(cut) : company;
  CString text;
  if (!LoadConverter()) {
    text.Format("Error: Not Found %s.", "Xlat.dll");
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (!LoadTransferDriver()) {
    text.Format("Error: Not Found %s.", "XfDrv.dll");
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  CString name;
  if (CWinApp* pApp = AfxGetApp()) name = pApp->GetProfileString("Settings", "DefWxPrn", "");
  if (!PrepareTransferPrinter(name)) {
    if ((g_pfnAppMode ? g_pfnAppMode() : 2) & 2) AfxMessageBox(IDS_TRN_NO_PRINTER, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  TransferCmdInit();
  // Date texts of FormatFileTime follow the user's settings.
  setlocale(LC_TIME, "");
  m_distinctCount = CollectDistinctModels(1, m_distinctModels);
  return TRUE;
}

// Appends to out without clearing it. Mode 1 skips printers whose model code is already recorded
// and returns the number of codes recorded; other modes take every non-null entry and return 0.
int CTransferMgr::CollectDistinctModels(int nMode, std::vector<CPrinterInfo*>& out) {
  CPrinterList& list = GetPrinterList();
  WORD models[kMaxModels];
  int count = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    CPrinterInfo* p = list.GetAt(i);
    if (!p) continue;
    if (nMode != 1) {
      out.push_back(p);
      continue;
    }
    // Only the low 16 bits count: 0x14931 and 0x4931 are the same model here.
    WORD code = (WORD)p->GetModelCode();
    BOOL seen = FALSE;
    for (int k = 0; k < count && !seen; ++k) seen = models[k] == code;
    if (seen) continue;
    if (count < kMaxModels) models[count++] = code;
    out.push_back(p);
  }
  return nMode == 1 ? count : 0;
}

int CTransferMgr::EnumReadyPrinters(std::vector<CPrinterInfo*>& out) {
  CLockScope lock;
  out.clear();
  ILibPrinterSystem* sys = GetLibPrinterSystem();
  DWORD cb = 0, count = 0;
  // The first call only asks for the buffer size. If the second fails, for instance because the
  // list has grown meanwhile, no printer counts as ready.
  sys->EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME, 5, NULL, 0, &cb, &count);
  std::vector<CString> ready;
  if (cb) {
    std::vector<BYTE> buf(cb);
    if (sys->EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME, 5, &buf[0], cb, &cb, &count)) {
      const PRINTER_INFO_5A* p = (const PRINTER_INFO_5A*)&buf[0];
      for (DWORD i = 0; i < count; ++i) {
        // Ready means neither hidden nor set to work offline, with bidirectional communication
        // enabled. The name is copied because pPrinterName points into buf, which ends with this
        // block.
        DWORD a = p[i].Attributes;
        if (!(a & (PRINTER_ATTRIBUTE_HIDDEN | PRINTER_ATTRIBUTE_WORK_OFFLINE)) && (a & PRINTER_ATTRIBUTE_ENABLE_BIDI) &&
            p[i].pPrinterName)
          ready.push_back(p[i].pPrinterName);
      }
    }
  }
  CPrinterList& list = GetPrinterList();
  // Walking the program's own list gives out a fixed order, which CheckPrinterChanged needs to
  // compare by position. The break keeps a name reported twice from adding its printer twice.
  for (int i = 0; i < list.GetCount(); ++i) {
    CPrinterInfo* p = list.GetAt(i);
    for (const CString& name : ready)
      if (name == p->m_szRequested) {
        out.push_back(p);
        break;
      }
  }
  return (int)out.size();
}

BOOL CTransferMgr::CheckPrinterChanged() {
  CLockScope lock;
  std::vector<CPrinterInfo*> now;
  EnumReadyPrinters(now);
  // Comparing the sizes first keeps the index below valid in both lists. The same names in another
  // order also count as a change.
  BOOL changed = now.size() != g_lastReady.size();
  for (size_t i = 0; !changed && i < now.size(); ++i)
    changed = strncmp(now[i]->m_szRequested, g_lastReady[i], 255) != 0;
  m_bReadyPrinter = !now.empty();
  g_lastReady.clear();
  for (CPrinterInfo* p : now) g_lastReady.push_back(CString(p->m_szRequested));
  if (changed) m_readyPrinters = now;
  return changed;
}

BOOL CTransferMgr::CanConvertKind(WORD wPrinterId, LPCTSTR lpszExtension) {
  CLockScope lock;
  // Declared after the lock and so destroyed before it: the converter is unloaded while the lock
  // is still held, once the answer is known.
  CConverterDll dll;
  // The converter is unloaded at the end of the scope: later users call
  // InitConverter again.
  InitConverter(wPrinterId);
  return IsSourceKindSupported(KindFromExtension(lpszExtension));
}

// A .pd3 file is judged by its model code alone, without the converter. A .lbl file is asked as
// "paf" but skips the printer id check that a real .paf file must pass.
BOOL CTransferMgr::IsFileTransferable(WORD wPrinterId, LPCTSTR lpszPath) {
  const CString ext = ExtensionOf(lpszPath);
  if (ext == "pd3") return ReadPd3ModelCode(lpszPath) == wPrinterId;
  if (ext == "lbl") return CanConvertKind(wPrinterId, "paf");
  if (ext != "paf" && ext != "csv" && ext != "bmp" && ext != "pmt") return FALSE;
  if (!CanConvertKind(wPrinterId, ext)) return FALSE;
  if (ext != "paf") return TRUE;
  CProfileFile profile(lpszPath);
  CString id;
  // Hexadecimal without prefix or leading zeros: 0x5030 becomes "5030". The comparison ignores
  // case because the letters A to F may be written either way.
  id.Format("%x", wPrinterId);
  return profile.ReadTemplateValue("PrinterID").CompareNoCase(id) == 0;
}

CString CTransferMgr::GetKindText(WORD wKind) {
  int high = HIBYTE(wKind);
  CString text;
  // The high byte picks the text, so 0x0200 gives IDS_TRN_KIND_0 + 2 and the ten ids must be
  // consecutive. Above 9 the first text is used.
  text.LoadString(high <= 9 ? IDS_TRN_KIND_0 + high : IDS_TRN_KIND_0);
  return text;
}

CString CTransferMgr::GetFileTypeText(LPCTSTR lpszPath) {
  const CString ext = ExtensionOf(lpszPath);
  if (ext == "pd3") return GetKindText(GetSourceKind(lpszPath));
  if (ext == "lbl") {
    CString text;
    text.LoadString(IDS_TRN_LABEL_TYPE);
    return text;
  }
  return GetKindText(KindFromExtension(ext));
}

CString CTransferMgr::GetSupportLevelText(int nLevel) {
  CString text;
  text.LoadString(nLevel == 2 ? IDS_TRN_LEVEL_2 : IDS_TRN_LEVEL_1);
  return text;
}

CString CTransferMgr::GetWorkFolder() {
  char base[MAX_PATH] = "";
  static const UINT s_version = GetDllVersion("Shell32.dll");
  int folder = s_version > 4 * 65536 + 70 ? CSIDL_APPDATA : CSIDL_PERSONAL;
  // TRUE has Windows create the folder if it is missing; the current directory stands in when the
  // call fails.
  if (!::SHGetSpecialFolderPathA(NULL, base, folder, TRUE) || !base[0]) ::GetCurrentDirectoryA(MAX_PATH, base);
  CString format, sub;
  format.LoadString(IDS_TRN_WORK_FOLDER);
  sub.Format(format, (LPCTSTR)m_companyWord);
  CString path = CString(base) + "\\" + sub;
  CreateDirectoryPath(path);
  return path;
}

int CTransferMgr::ListPd3InFolder(LPCTSTR lpszFolder, std::vector<PD3_FILE_ENTRY>& out, BOOL bOnlySelected) {
  WIN32_FIND_DATAA fd;
  CString pattern = CString(lpszFolder) + "\\*.pd3";
  HANDLE h = ::FindFirstFileA(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int added = 0;
  const WORD selected = GetTransferState().wSelectedId;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A file that cannot be opened as printer data is skipped and the search goes on.
    try {
      CPd3File file(CString(lpszFolder) + "\\" + fd.cFileName, CFile::modeRead | CFile::shareDenyWrite);
      if (bOnlySelected && file.GetModelCode() != selected) continue;
      PD3_FILE_ENTRY e;
      ZeroMemory(&e, sizeof(e));
      lstrcpynA(e.szName, fd.cFileName, sizeof(e.szName));
      e.header = file.Header();
      out.push_back(e);
      ++added;
    } catch (CException* ex) {
      ex->Delete();
    }
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
  return added;
}

UINT GetFileLength(LPCTSTR lpszPath) {
  HANDLE h = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD size = ::GetFileSize(h, NULL);
  ::CloseHandle(h);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

UINT GetFileSizeKB(LPCTSTR lpszPath) {
  UINT n = GetFileLength(lpszPath);
  // Rounds down, but not below 1: 2047 bytes give 1, 2048 give 2, and an empty or missing file
  // gives 1.
  return n > 1023 ? n >> 10 : 1;
}

CString FormatFileSizeKB(LPCTSTR lpszPath) {
  CString text;
  text.Format("%dKB", GetFileSizeKB(lpszPath));
  return text;
}

CString FormatFileTime(LPCTSTR lpszPath, DATE* pDate) {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(lpszPath, &fd);
  if (h == INVALID_HANDLE_VALUE) return CString();
  ::FindClose(h);
  FILETIME local;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st)) return CString();
  st.wMilliseconds = 0;
  st.wDayOfWeek = 0;
  COleDateTime time(st);
  if (pDate) *pDate = (DATE)time;
  return time.Format(0, LANG_USER_DEFAULT);
}

int CompareFileTimes(LPCTSTR lpszPath1, LPCTSTR lpszPath2) {
  // A file whose attributes cannot be read keeps the zero time and so sorts as the older one; two
  // such files compare as equal.
  FILETIME t[2] = {};
  LPCTSTR paths[2] = {lpszPath1, lpszPath2};
  for (int i = 0; i < 2; ++i) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExA(paths[i], GetFileExInfoStandard, &data)) t[i] = data.ftLastWriteTime;
  }
  return ::CompareFileTime(&t[0], &t[1]);
}

// TRUE means a numbered name was made. FALSE returns the path itself, either because it was free
// or because all 999999 numbers were taken. Nothing is created, so the name is free only at the
// moment of the check.
BOOL MakeUniqueFileName(LPCTSTR lpszPath, CString& strOut) {
  CString path(lpszPath);
  int slash = path.ReverseFind('\\');
  CString folder = path.Left(slash + 1);
  CString file = path.Mid(slash + 1);
  int dot = file.ReverseFind('.');
  CString base = dot >= 0 ? file.Left(dot) : file;
  CString ext = dot >= 0 ? file.Mid(dot) : CString();
  if (!FileExists(path)) {
    strOut = path;
    return FALSE;
  }
  int open = base.ReverseFind('[');
  if (open >= 0 && base.Right(1) == "]") {
    CString number = base.Mid(open + 1, base.GetLength() - open - 2);
    // An existing number is replaced, not extended: "list[2].csv" tries "list[1].csv" first and
    // counts up. "[0]" stays part of the name, so "list[0].csv" leads to "list[0][1].csv".
    if (!number.IsEmpty() && number.SpanIncluding("0123456789") == number && atoi(number) != 0) base = base.Left(open);
  }
  for (int n = 1; n < 1000000; ++n) {
    CString candidate;
    candidate.Format("%s%s[%d]%s", (LPCTSTR)folder, (LPCTSTR)base, n, (LPCTSTR)ext);
    if (!FileExists(candidate)) {
      strOut = candidate;
      return TRUE;
    }
  }
  strOut = path;
  return FALSE;
}
