// Records of the date, time and calendar object as older label files hold
// them, for the tests of its reader and of the label file reader.
#pragma once

#include <windows.h>

#include <vector>

// Appends what follows the common part of an older calendar record: the
// 210-byte settings block (a calendar, its second format, fixed), a
// calendar block of 30 bytes (March 2026, then filler) that is longer than
// the 18 bytes read of it, a trailing chunk of three bytes and the end mark.
void AppendOlderCalendarChunks(std::vector<BYTE>& rec);
