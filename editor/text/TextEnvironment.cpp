/*
 * Answers the text engine's questions about its surroundings from a few variables shared by the
 * whole process. The platform id and the pixel unit are looked up on first use and then kept,
 * while the application's and the module's code pages are worked out at each call. The system's
 * code-page record stays zero until LearnSystemAnsiCodePage or SetSystemAnsiCodePage fills it.
 * Reading the pixel unit also registers a settings step, which reads it again at later loads.
 */
#include "editor/text/TextEnvironment.h"

#include "platform/framework/include/framework.h"
#include "editor/ui/AppSettings.h"

namespace {

int s_nPlatformId = 0;
// Tested by sign: -1 follows the settings, while 0 is a real override that means no code page of
// its own.
int s_nAppCodePageOverride = -1;
CPINFOEXA s_cpInfo = {};
UINT s_nModuleCodePage = 0;
int s_nPixelUnit = 0;  // 0: not read yet

// Refreshes the cached tolerance whenever the settings are loaded.
class CPixelUnitStep : public CAppSettingsStep {
 public:
  void SettingsLoaded(const CAppSettings&) override { RefreshFontPixelUnit(); }
};

// RefreshFontPixelUnit calls this at every refresh, also at those the step itself starts, so the
// static pointer keeps the step from being added twice.
void RegisterPixelUnitStep() {
  static CPixelUnitStep* s_pStep = NULL;
  if (!s_pStep) {
    s_pStep = new CPixelUnitStep;
    AddAppSettingsStep(s_pStep);
  }
}

}  // namespace

int GetTextPlatformId() {
  if (!s_nPlatformId) {
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed version query counts as the NT family.
    s_nPlatformId = ::GetVersionExA(&vi) ? (int)vi.dwPlatformId : VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
  }
  return s_nPlatformId;
}

void SetTextPlatformId(int nPlatformId) { s_nPlatformId = nPlatformId; }

UINT GetAppOwnCodePage() {
  if (s_nAppCodePageOverride >= 0) return (UINT)s_nAppCodePageOverride;
  CAppSettings* p = GetAppSettings();
  return p && p->CodePage > 0 ? (UINT)p->CodePage : 0;
}

UINT GetAppCodePage() {
  UINT n = GetAppOwnCodePage();
  return n ? n : ::GetACP();
}

void SetAppCodePageOverride(int nCodePage) { s_nAppCodePageOverride = nCodePage; }

UINT GetSystemAnsiCodePage() { return s_cpInfo.CodePage; }

void LearnSystemAnsiCodePage() {
  // The configured code page is asked first (its answer is not kept), then
  // the system's ANSI code page is recorded.
  CPINFOEXA info = {};
  if (UINT n = GetAppOwnCodePage()) ::GetCPInfoExA(n, 0, &info);
  if (!::GetCPInfoExA(CP_ACP, 0, &info)) {
    memset(&info, 0, sizeof(info));
    info.CodePage = ::GetACP();
  }
  s_cpInfo = info;
}

void SetSystemAnsiCodePage(UINT nCodePage) {
  memset(&s_cpInfo, 0, sizeof(s_cpInfo));
  // Page 0 leaves the record zero, as before learning. For a page the system does not know, the
  // record is cleared again and keeps just the number set below.
  if (nCodePage && !::GetCPInfoExA(nCodePage, 0, &s_cpInfo)) memset(&s_cpInfo, 0, sizeof(s_cpInfo));
  s_cpInfo.CodePage = nCodePage;
}

const CPINFOEXA& GetSystemCodePageInfo() { return s_cpInfo; }

UINT GetModuleCodePage() { return s_nModuleCodePage ? s_nModuleCodePage : ::GetACP(); }

void SetModuleCodePage(UINT nCodePage) { s_nModuleCodePage = nCodePage; }

BOOL IsDoubleByteCodePage(UINT nCodePage) {
  // A page GetCPInfo refuses answers FALSE. Page 1252 has a maximum of 1 byte and gives FALSE,
  // page 932 has 2 and gives TRUE.
  CPINFO info = {};
  return ::GetCPInfo(nCodePage, &info) && info.MaxCharSize > 1;
}

int GetFontPixelUnit() {
  if (!s_nPixelUnit) RefreshFontPixelUnit();
  return s_nPixelUnit;
}

void RefreshFontPixelUnit() {
  RegisterPixelUnitStep();
  CWinApp* pApp = AfxGetApp();
  int n = pApp ? (int)pApp->GetProfileInt("Font", "FontPixelUnit", 64) : 64;
  // Held within 1 to 64: a setting of 0 becomes 1, and 100 becomes 64. The lower bound also keeps
  // a read value apart from 0, which means not read yet.
  s_nPixelUnit = n < 1 ? 1 : (n > 64 ? 64 : n);
}

namespace {
PFN_TEXT_IME_OPEN g_pfnTextImeOpen = NULL;
}  // namespace

// The previous function is handed back so that a caller can register it again afterwards.
PFN_TEXT_IME_OPEN SetTextImeOpenQuery(PFN_TEXT_IME_OPEN pfn) {
  PFN_TEXT_IME_OPEN pOld = g_pfnTextImeOpen;
  g_pfnTextImeOpen = pfn;
  return pOld;
}

BOOL IsTextImeOpen() { return g_pfnTextImeOpen != NULL && g_pfnTextImeOpen(); }
