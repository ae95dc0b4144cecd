// Records of the date, time and calendar object as older label files hold
// them, for the tests of its reader and of the label file reader.
#pragma once

#include <windows.h>

#include <vector>

// Appends the chunk of an older record's common part: its mark 0x80000010,
// a zero and the 24 bytes of the common part.
void AppendOlderCommonChunk(std::vector<BYTE>& rec, const std::vector<BYTE>& common);

// Appends what follows the common part of an older calendar record: the
// 210-byte settings block (a calendar, its second format, fixed), a
// calendar block of 30 bytes (March 2026, then filler) that is longer than
// the 18 bytes read of it, a trailing chunk of three bytes and the end mark.
void AppendOlderCalendarChunks(std::vector<BYTE>& rec);
