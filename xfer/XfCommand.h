// Command bytes of the file-transfer command set and the time arithmetic that
// the transfers share.
#pragma once
#include <windows.h>

namespace xf {

const BYTE kInitialise[4] = {0x1B, 0x69, 0x46, 0x49};  // ESC i F I
const BYTE kStatus[4] = {0x1B, 0x69, 0x46, 0x53};      // ESC i F S
const BYTE kList[5] = {0x1B, 0x69, 0x46, 0x4C, 0x00};  // ESC i F L 0
const BYTE kStore[4] = {0x1B, 0x69, 0x46, 0x44};       // ESC i F D
const BYTE kFetch[4] = {0x1B, 0x69, 0x46, 0x55};       // ESC i F U
const BYTE kDelete[4] = {0x1B, 0x69, 0x46, 0x52};      // ESC i F R
const BYTE kZeroLength[4] = {0, 0, 0, 0};              // host gives the transfer up

// Time-out of the port lock and of each port operation inside a transfer.
const DWORD kStepTimeout = 2000;

// Milliseconds since `start`; unsigned, so the wrap of the tick count is harmless.
inline DWORD Since(DWORD start) { return GetTickCount() - start; }

}  // namespace xf
