/*
 * Loads the converter library at run time and keeps its entry points, the current printer and the
 * status language in the single global g_cnv. InitConverter loads the module if needed and selects
 * the printer; questions and conversions are passed on only while the module is present with all
 * its entries. ConvertFile sets the data language, picks a converter by file extension, and
 * ConvertWith then completes the header of the result. Callers that need the text of a failure
 * must ask for it before the module is freed.
 */
#include "library/transfer/ConverterBinding.h"

#include "library/data/LibPathUtil.h"
#include "library/transfer/Pd3File.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxlibres/resource.h"

namespace {

typedef int(WINAPI* PFN_INITIALIZE)(LPCSTR);
typedef int(WINAPI* PFN_GETLASTERROR)(void);
typedef int(WINAPI* PFN_GETKEYINFO)(UINT, UINT, LPSTR, UINT*);
typedef int(WINAPI* PFN_QUERYINFO)(int, int, int);
typedef int(WINAPI* PFN_CONVERT)(LPCSTR, LPCSTR);

struct CONVERTER_BINDING {
  HMODULE hModule;
  PFN_INITIALIZE pfnInitialize;
  PFN_GETLASTERROR pfnGetLastError;
  PFN_GETKEYINFO pfnGetKeyInfo;
  PFN_QUERYINFO pfnQueryInfo;
  PFN_CONVERT pfnPafToPd3, pfnCsvToPd3, pfnBmpToPd3, pfnPmtToPd3, pfnPd3ToPmt;
  BOOL bComplete;  // all nine entries were found
  WORD wPrinterId;
  BYTE bStatusLanguage;
};

// Starts zeroed, so nothing is callable and no printer or status language is set until the
// functions below fill it in.
CONVERTER_BINDING g_cnv = {};

// Guards each call into the library outside InitConverter, which makes the same check itself. The
// entry pointers are not cleared on unload, so a non-null pointer alone proves nothing.
BOOL Callable() { return g_cnv.hModule && g_cnv.bComplete; }

// Converts first and then writes key number, kind and printer into the header of the new file. The
// printer is the one from the last successful InitConverter, so that call has to come first.
BOOL ConvertWith(PFN_CONVERT pfn, WORD wKind, const CString& strSource, const CString& strDestination,
                 WORD wKeyNumber) {
  if (!Callable() || !pfn) return FALSE;
  const BOOL result = pfn(strSource, strDestination) != 0;
  if (!result) return FALSE;
  try {
    CPd3File file(strDestination, CFile::modeReadWrite | CFile::shareDenyWrite);
    file.Header().wKey = wKeyNumber;
    file.Header().wKind = wKind;
    file.Header().wModel = g_cnv.wPrinterId;
    file.FinishHeader(strSource);
  } catch (CException* e) {
    // The converter reported success without a file it can be opened as:
    // the result stays the converter's.
    e->Delete();
  }
  return result;
}

}  // namespace

BOOL LoadConverter() {
  // Loads only when no module is held, so a single FreeLibrary is enough however often this is
  // called. The entries are looked up again each time.
  if (!g_cnv.hModule) g_cnv.hModule = ::LoadLibraryA("Xlat.dll");
  if (!g_cnv.hModule) return FALSE;
  HMODULE h = g_cnv.hModule;
  g_cnv.pfnInitialize = GetProcAs<PFN_INITIALIZE>(h, "Initialize");
  g_cnv.pfnGetLastError = GetProcAs<PFN_GETLASTERROR>(h, "TcGetLastError");
  g_cnv.pfnGetKeyInfo = GetProcAs<PFN_GETKEYINFO>(h, "GetKeyInfo");
  g_cnv.pfnQueryInfo = GetProcAs<PFN_QUERYINFO>(h, "QueryInfo");
  g_cnv.pfnPafToPd3 = GetProcAs<PFN_CONVERT>(h, "CnvPafToPd3");
  g_cnv.pfnCsvToPd3 = GetProcAs<PFN_CONVERT>(h, "CnvCsvToPd3");
  g_cnv.pfnBmpToPd3 = GetProcAs<PFN_CONVERT>(h, "CnvBmpToPd3");
  g_cnv.pfnPmtToPd3 = GetProcAs<PFN_CONVERT>(h, "CnvPmtToPd3");
  g_cnv.pfnPd3ToPmt = GetProcAs<PFN_CONVERT>(h, "CnvPd3ToPmt");
  g_cnv.bComplete = g_cnv.pfnInitialize && g_cnv.pfnGetLastError && g_cnv.pfnGetKeyInfo && g_cnv.pfnQueryInfo &&
                    g_cnv.pfnPafToPd3 && g_cnv.pfnCsvToPd3 && g_cnv.pfnBmpToPd3 && g_cnv.pfnPmtToPd3 &&
                    g_cnv.pfnPd3ToPmt;
  // On FALSE the module may still be loaded, with some entries missing; FreeConverter releases it
  // in that case too.
  return g_cnv.bComplete;
}

// May be called with nothing loaded. The printer id and the status language survive for the next
// load.
void FreeConverter() {
  if (g_cnv.hModule) ::FreeLibrary(g_cnv.hModule);
  g_cnv.hModule = NULL;
  g_cnv.bComplete = FALSE;
}

// Tells only that the module is held, not that its entries are complete.
BOOL IsConverterLoaded() { return g_cnv.hModule != NULL; }

BOOL InitConverter(WORD wPrinterId) {
  if (!g_cnv.hModule) LoadConverter();
  // A module whose entries are incomplete is no converter: nothing of it is
  // called.
  if (!g_cnv.hModule || !g_cnv.bComplete || wPrinterId == 0) return FALSE;
  char code[8];
  // The library takes the printer as at least four lower-case hex digits: 0x2A3 becomes "02a3". A
  // WORD never needs more than four, so the text fits.
  wsprintfA(code, "%04x", (unsigned)wPrinterId);
  if (!g_cnv.pfnInitialize(code)) return FALSE;
  // Stored only on success; after a refusal the previous printer id remains.
  g_cnv.wPrinterId = wPrinterId;
  return TRUE;
}

WORD GetConverterPrinterId() { return g_cnv.wPrinterId; }

CString GetKeyName(int nIndex, WORD wKind) {
  if (!Callable()) return CString();
  char buf[260] = {0};
  UINT count = 0;
  g_cnv.pfnGetKeyInfo((UINT)nIndex, wKind, buf, &count);
  // Ends the text within the buffer even if the library filled its last byte.
  buf[259] = 0;
  return CString(buf);
}

int GetKeyCount(WORD wKind) {
  if (!Callable()) return 0;
  UINT count = 0;
  // Passes no name buffer and takes the count from the output argument; the return value is
  // ignored, and count stays 0 if the library leaves it untouched.
  g_cnv.pfnGetKeyInfo(0, wKind, NULL, &count);
  return (int)count;
}

BOOL CanAssignKey(WORD wKind) {
  if (!Callable()) return FALSE;
  char buf[260] = {0};
  UINT count = 0;
  // Here the return value is the answer, and the name and count are discarded.
  return g_cnv.pfnGetKeyInfo(0, wKind, buf, &count) != 0;
}

BOOL IsSourceKindSupported(WORD wKind) { return QueryConverterInfo(1, wKind) > 0; }
BOOL QueryConverterFeature(WORD wFeature) { return QueryConverterInfo(4, wFeature) > 0; }
int QueryConverterLimit(WORD wIndex) { return QueryConverterInfo(3, wIndex); }

// Gives 0 when no converter is usable, so the feature and kind questions above then answer FALSE.
int QueryConverterInfo(int nWhat, int nArgument) { return Callable() ? g_cnv.pfnQueryInfo(nWhat, nArgument, 0) : 0; }

int GetConverterLastError() { return Callable() ? g_cnv.pfnGetLastError() : -1; }

void SetPrinterStatusLanguage(BYTE bLanguage) { g_cnv.bStatusLanguage = bLanguage; }

// Returns a digit-like character, or a true zero when the program's path cannot be read, which is
// not the same as '0'.
char ChooseDataLanguage() {
  // A status language in the range '0' to '?' takes precedence; the initial 0 lies outside it and
  // falls through to the program's version data.
  if (g_cnv.bStatusLanguage >= '0' && g_cnv.bStatusLanguage <= '?') return (char)g_cnv.bStatusLanguage;
  char self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(NULL, self, MAX_PATH);
  // A result of MAX_PATH means that the path was cut off, so it is not used.
  if (n == 0 || n >= MAX_PATH) return 0;
  WORD lang = 0, cp = 0;
  if (!GetVersionTranslation(self, &lang, &cp)) return '0';
  return lang == 1041 ? '1' : lang == 2052 ? '2' : '0';
}

BOOL ConvertFile(const CString& strSource, const CString& strDestination, WORD wKeyNumber) {
  if (!Callable()) return FALSE;
  const char language = ChooseDataLanguage();
  if (!language) return FALSE;
  // Must precede the conversion, since it hands the library the language. Calling ConvertPaf and
  // its siblings directly skips this step.
  g_cnv.pfnQueryInfo(6, language, 0);
  const CString ext = GetPathExtension(strSource);
  if (ext.CompareNoCase(".paf") == 0) return ConvertPaf(strSource, strDestination, wKeyNumber);
  if (ext.CompareNoCase(".csv") == 0) return ConvertCsv(strSource, strDestination, wKeyNumber);
  if (ext.CompareNoCase(".bmp") == 0) return ConvertBmp(strSource, strDestination, wKeyNumber);
  if (ext.CompareNoCase(".pmt") == 0) return ConvertPmt(strSource, strDestination, wKeyNumber);
  return FALSE;
}

BOOL ConvertPaf(const CString& s, const CString& d, WORD k) {
  return ConvertWith(g_cnv.pfnPafToPd3, PD3_KIND_TEMPLATE, s, d, k);
}
BOOL ConvertCsv(const CString& s, const CString& d, WORD k) {
  return ConvertWith(g_cnv.pfnCsvToPd3, PD3_KIND_CSV, s, d, k);
}
BOOL ConvertBmp(const CString& s, const CString& d, WORD k) {
  return ConvertWith(g_cnv.pfnBmpToPd3, PD3_KIND_BITMAP, s, d, k);
}
BOOL ConvertPmt(const CString& s, const CString& d, WORD k) {
  return ConvertWith(g_cnv.pfnPmtToPd3, PD3_KIND_MSGLIST, s, d, k);
}

// Without a usable converter the code is -1, which selects the general message.
void ShowConvertError(const CString& strDestination) {
  const int code = GetConverterLastError();
  const UINT id = code == 11   ? IDS_CNV_OTHER_PRINTER
                  : code == 15 ? IDS_CNV_ERROR_15
                  : code == 16 ? IDS_CNV_ERROR_16
                  : code == 17 ? IDS_CNV_ERROR_17
                               : IDS_CNV_ERROR;
  CString message;
  message.LoadString(id);
  if (message.IsEmpty()) return;
  CString name = GetFileTitleOf(strDestination);
  // Removes every leading tilde from the displayed name: "~~abc" is shown as "abc".
  name.TrimLeft('~');
  CString text;
  text.Format("%s\n<%s>", (LPCTSTR)message, (LPCTSTR)name);
  AfxMessageBox(text, MB_OK);
}

CConverterDll::CConverterDll() : m_bLoaded(LoadConverter()) {}

// There is no use count: the end of a scope unloads the module whoever loaded it, including one
// left by InitConverter.
CConverterDll::~CConverterDll() { FreeConverter(); }
