// Looks up an exported function and hands it back with the caller's function
// type. GetProcAddress answers a FARPROC; converting that to another function
// pointer type goes through one place so that no call site needs a cast
// chain of its own (and so that the conditionally-supported warning stays on
// for everything else, such as class objects passed through "...").
#pragma once

#include <windows.h>

#include <type_traits>

template <class Fn>
inline Fn GetProcAs(HMODULE hModule, LPCSTR pszName) {
  static_assert(std::is_pointer<Fn>::value && std::is_function<typename std::remove_pointer<Fn>::type>::value,
                "GetProcAs needs a function pointer type");
  // A conversion between two function pointer types is well defined; going
  // through the parameterless type keeps -Wcast-function-type quiet.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(hModule, pszName)));
}

// The same for an export taken by ordinal.
template <class Fn>
inline Fn GetProcAs(HMODULE hModule, WORD wOrdinal) {
  return GetProcAs<Fn>(hModule, MAKEINTRESOURCEA(wOrdinal));
}
