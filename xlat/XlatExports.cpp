// The nine exports of a model converter. Exports that can meet a file or
// memory failure catch it: no exception may cross the stdcall boundary.
#include "xlat/Xlat.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "xlat/OlderConvert.h"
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
    if (!XlatHasTrait(model, XLAT_TRAIT_CHARSET_RAW)) st.charsetMode = 1;

    // The printer-info file updates the built-in paper table entry by entry.
    ResetPaperTable(model);
    char path[MAX_PATH + 32];
    GetPrinterInfoPath(model, path, sizeof(path));
    ReadPrinterInfoFile(model, path);

    // The installed fonts decide the printer family of faces the
    // printer does not have.
    EnumerateInstalledFonts(model.older ? model.older->fontCharset : (BYTE)ANSI_CHARSET);
  } catch (...) {
    // Initialize never fails; a table that could not be updated stays built in.
  }
  return 1;
}

int WINAPI TcGetLastError(void) { return XlatGetLastError(); }

namespace {

// Keys of a family that names them: the same names for every kind that
// takes a key, templates (0x01xx) and bitmaps (0x07xx, 0x08xx).
int GetNamedKeyInfo(const XLAT_MODEL& model, UINT index, UINT kind, LPSTR name, UINT* count) {
  if (count) *count = model.keyCount;
  if (!name) return 1;
  const UINT kindHigh = (kind >> 8) & 0xFF;
  const bool keyed = (kind & 0xFFFF) == 0 || kindHigh == 0x01 || kindHigh == 0x07 || kindHigh == 0x08;
  if (keyed && index <= model.keyCount) {
    strcpy(name, model.keyNames[index]);
    return 1;
  }
  strcpy(name, "-");
  return 0;
}

}  // namespace

int WINAPI GetKeyInfo(UINT index, UINT kind, LPSTR name, UINT* count) {
  const XLAT_MODEL& model = XlatBuildModel();
  if (model.keyNames) return GetNamedKeyInfo(model, index, kind, name, count);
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
  const XLAT_MODEL& model = XlatBuildModel();
  if (XlatHasTrait(model, XLAT_TRAIT_BITMAPS_ONLY) && what != XLAT_QUERY_KIND_SUPPORTED) return 0;
  // The older families answer only which kinds they convert and one
  // feature question; limits and modes are 0, the caller's defaults.
  if (model.older && what == XLAT_QUERY_FEATURE) return model.older->answersFeature2 && arg == 2 ? 1 : 0;
  if (model.older && what != XLAT_QUERY_KIND_SUPPORTED) return 0;
  switch (what) {
    case XLAT_QUERY_KIND_SUPPORTED:
      for (const WORD* k = model.convertibleKinds; k && *k; ++k)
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
      if (XlatHasTrait(model, XLAT_TRAIT_CHARSET_RAW))
        XlatState().charsetMode = (arg == '1') ? 1 : 0;
      else
        XlatState().charsetMode = (arg == '1') ? 1 : (arg == '2') ? 2 : 0;
      return 1;
    default:
      return 0;
  }
}

int WINAPI CnvCsvToPd3(LPCSTR source, LPCSTR output) {
  // Printers of these families read no CSV databases. The reference answers
  // with a successful no-op that leaves the last error as it was; the 5130
  // family answers 0, also leaving the error; a family that converts only
  // bitmaps reports the CSV as something it cannot print.
  const XLAT_MODEL& model = XlatBuildModel();
  if (model.older) return OlderCsvToPd3(*model.older, source, output);
  if (XlatHasTrait(model, XLAT_TRAIT_BITMAPS_ONLY)) {
    XlatSetLastError(XLAT_ERR_UNSUPPORTED);
    return 0;
  }
  return XlatHasTrait(model, XLAT_TRAIT_CSV_FAILS) ? 0 : 1;
}
