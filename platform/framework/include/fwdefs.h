// Base definitions of the framework: export macro and common includes.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN_UNSET
#endif
#include <windows.h>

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
