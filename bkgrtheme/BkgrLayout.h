// Reading the string resources of WxBkgr2: theme names and layout strings
// ("flags|left,top,right,bottom|left,top,right,bottom").
#pragma once

#include <windows.h>

#include <string>

namespace bkgr {

// Loads string resource `id` of the module in the ANSI code page. False when the
// id is out of the 16-bit range of string ids or the string is absent or empty.
bool LoadAnsiString(HMODULE module, int id, std::string& out);

// Field `field` (0-based) of a "|"-separated text, stepping over double-byte
// characters so that a trail byte equal to "|" does not split a field.
// False when the text has fewer fields.
bool GetField(const std::string& text, int field, std::string& out);

// Copies `text` into `buffer` with at most size - 1 bytes and a terminating
// zero; a double-byte character that does not fit whole is left out.
void CopyTruncated(const std::string& text, char* buffer, int size);

// The hexadecimal value of a flags field: every hex digit shifts the value four
// bits left and adds; any other character (a double-byte character counts as one)
// is skipped.
int ParseFlags(const std::string& field);

// Four comma-separated decimal integers (leading blanks, optional sign); values
// missing at the end of the field are 0.
void ParseRect(const std::string& field, int rect[4]);

}  // namespace bkgr
