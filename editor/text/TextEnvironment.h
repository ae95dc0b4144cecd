// The system facts the text engine depends on, each kept apart and each
// replaceable by tests: the operating system's platform id, the
// application's code page (the "CodePage" setting, 0 when it has none), the
// system's ANSI code page as learnt when the first font panel is made, and
// the code page of the framework's module state. The outline flattening
// tolerance "FontPixelUnit" is read once and again when the settings are
// loaded, not on every run that is constructed.
#pragma once

#include <windows.h>

// 1 Windows 9x, 2 NT family. Read once from the version information unless
// set.
int GetTextPlatformId();
void SetTextPlatformId(int nPlatformId);  // 0 reads it again

// The application's code page setting: 0 when it has none.
UINT GetAppOwnCodePage();
// The code page the application's text is in: its own, else the system's
// ANSI code page.
UINT GetAppCodePage();
// -1 follows the settings record again.
void SetAppCodePageOverride(int nCodePage);

// The system's ANSI code page as learnt (0 before it was learnt).
UINT GetSystemAnsiCodePage();
// Learns it from the system's code-page information (the font panel's
// construction).
void LearnSystemAnsiCodePage();
// Tests: a code page to report as learnt, 0 forgets it.
void SetSystemAnsiCodePage(UINT nCodePage);
// The learnt record (code page 0 before it was learnt).
const CPINFOEXA& GetSystemCodePageInfo();

// The code page of the framework's module state (used to split
// double-byte characters of framework strings); the system's ANSI code
// page unless set.
UINT GetModuleCodePage();
void SetModuleCodePage(UINT nCodePage);  // 0 follows the system again

// Whether characters of the code page may take more than one byte.
BOOL IsDoubleByteCodePage(UINT nCodePage);

// "FontPixelUnit" of "Font", 1..64 (64 without a value), cached.
int GetFontPixelUnit();
// Reads it again (the settings were loaded or changed).
void RefreshFontPixelUnit();

// Whether the input method of the window the user types into is open. The
// view layer, which binds the input method, registers the question; FALSE
// while none is registered.
typedef BOOL (*PFN_TEXT_IME_OPEN)();
// Answers the previous registration.
PFN_TEXT_IME_OPEN SetTextImeOpenQuery(PFN_TEXT_IME_OPEN pfn);
BOOL IsTextImeOpen();
