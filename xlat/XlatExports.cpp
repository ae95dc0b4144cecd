// The nine exports of a model converter. Exports that can meet a file or
// memory failure catch it: no exception may cross the stdcall boundary.
#include "xlat/Xlat.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "xlat/PaperInfo.h"
#include "xlat/PrinterFonts.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"

int WINAPI Initialize(LPCSTR code) {
  try {
    XLAT_STATE& st = XlatState();
    const XLAT_MODEL& model = XlatBuildModel();
    memset(st.codeText, 0, sizeof(st.codeText));
    if (code) strncpy(st.codeText, code, sizeof(st.codeText) - 1);
    st.charsetMode = 1;

    // The printer-info file updates the built-in paper table entry by entry.
    ResetPaperTable(model);
    char path[MAX_PATH + 32];
    GetPrinterInfoPath(model, path, sizeof(path));
    ReadPrinterInfoFile(model, path);

    // The installed fonts decide the printer family of faces the
    // printer does not have.
    EnumerateInstalledFonts();
  } catch (...) {
    // Initialize never fails; a table that could not be updated stays built in.
  }
  return 1;
}

int WINAPI TcGetLastError(void) { return XlatGetLastError(); }

int WINAPI GetKeyInfo(UINT index, UINT kind, LPSTR name, UINT* count) {
  const XLAT_MODEL& model = XlatBuildModel();
  const UINT kindHigh = (kind >> 8) & 0xFF;
  const bool messageList = kindHigh == 0x09;
  const UINT keys = messageList ? model.messageKeyCount : model.keyCount;
  if (count) *count = keys;
  if (!name) return messageList ? 0 : 1;
  const bool keyed = (kind & 0xFFFF) == 0 || kindHigh == 0x01 || kindHigh == 0x08;
  if (keyed && index <= keys) {
    if (index == 0)
      strcpy(name, "-");
    else
      sprintf(name, "%u", index);
    return 1;
  }
  strcpy(name, "-");
  return 0;
}

int WINAPI QueryInfo(int what, int arg, int /*reserved*/) {
  switch (what) {
    case XLAT_QUERY_KIND_SUPPORTED:
      for (const WORD* k = XlatBuildModel().convertibleKinds; k && *k; ++k)
        if (arg == *k) return 1;
      return 0;
    case XLAT_QUERY_MAX_USER_MSG:
      return 10;
    case XLAT_QUERY_LIMIT:
      return arg == 0 ? 15 : arg == 1 ? 64 : arg == 2 ? 10 : 0;
    case XLAT_QUERY_FEATURE:
      return arg == 1 ? 1 : 0;
    case XLAT_QUERY_KEYS_PER_KIND:
      return 1;
    case XLAT_QUERY_CHARSET:
      XlatState().charsetMode = (arg == '1') ? 1 : (arg == '2') ? 2 : 0;
      return 1;
    default:
      return 0;
  }
}

int WINAPI CnvCsvToPd3(LPCSTR /*source*/, LPCSTR /*output*/) {
  // Printers of this family read no CSV databases: a successful no-op that
  // leaves the last error as it was.
  return 1;
}
