#include "editor/ui/StartupGlobals.h"

namespace {

WORD RegisterFormat(LPCSTR lpszName) {
  // Registered format numbers lie in 0xC000-0xFFFF, so they fit 16 bits.
  return static_cast<WORD>(RegisterClipboardFormatA(lpszName));
}

}  // namespace

WORD ClipFormatLayout3 = RegisterFormat("Wexly Layout3");
WORD ClipFormatLayout40 = RegisterFormat("Wexly Layout40");
WORD ClipFormatContentsExport = RegisterFormat("DvContentsExport");
WORD ClipFormatNativeText = RegisterFormat("WX_NativeText");
