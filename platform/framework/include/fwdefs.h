// Base definitions of the framework: export macro, calling conventions and the
// common macros every framework header and its callers rely on.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <tchar.h>

// The framework is one DLL shared by our programs and DLLs (framework objects
// cross module boundaries); FW_STATIC selects the static build linked into
// the deliverables that must stand alone.
#if defined(FW_STATIC)
#define FW_API
#elif defined(FW_BUILDING)
#define FW_API __declspec(dllexport)
#else
#define FW_API __declspec(dllimport)
#endif

// Calling conventions used by the framework's free functions.
#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
// Marks message handlers in class declarations; expands to nothing.
#ifndef afx_msg
#define afx_msg
#endif

// Opaque iteration position of the collection classes.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif

#define UNUSED(x) (void)(x)
#define UNUSED_ALWAYS(x) (void)(x)

// Diagnostics. ASSERT never shows a dialog: in debug builds a failed check is
// written to the debugger output; in release builds the checks vanish.
// VERIFY always evaluates its argument.
#ifdef _DEBUG
#define ASSERT(f)                                              \
  do {                                                         \
    if (!(f)) ::OutputDebugStringA("ASSERT failed: " #f "\n"); \
  } while (0)
#define VERIFY(f) ASSERT(f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_POINTER(p, type) ((void)0)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define DEBUG_ONLY(f) ((void)0)

// TRACE accepts printf-style arguments and compiles to nothing in release.
template <class... Args>
inline void AfxTraceNoOp(const Args&...) {}
#define TRACE ::AfxTraceNoOp
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)
