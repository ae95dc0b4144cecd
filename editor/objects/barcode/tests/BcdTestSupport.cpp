/*
 * Loads the control's DLL into the test process and calls its self-registration export.
 */
#include "editor/objects/barcode/tests/BcdTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/common/ProcAddress.h"

void RegisterBcdEncoderControl() {
  static bool s_bDone = false;
  if (s_bDone) return;
  HMODULE hDll = LoadLibraryA("qrmaker.dll");
  ASSERT_NE(nullptr, hDll) << "qrmaker.dll must lie beside the tests";
  using Entry = HRESULT(STDAPICALLTYPE*)();
  auto reg = GetProcAs<Entry>(hDll, "DllRegisterServer");
  ASSERT_NE(nullptr, reg);
  ASSERT_EQ(S_OK, reg());
  // A failed ASSERT returns before this line, so the next call tries again.
  s_bDone = true;
}
