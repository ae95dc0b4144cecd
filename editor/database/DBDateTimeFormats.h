// Least forms of the date and time formatters that the access object's
// value formatting uses: the list of format string ids of a kind and the
// text of a value in a format. The text engine's issue moves them to
// editor/text and completes them (era years, kanji numerals, morning and
// afternoon marks).
#pragma once

#include "platform/framework/include/framework.h"

// Appends the format ids of a kind (0 dates, 1 times, 2 calendars) to ids
// and returns the list's new count.
int ListDateTimeFormats(int nKind, CUIntArray& ids);
// The date part and the time of day of a value in the format of a string id
// (a display name, a line feed and the picture).
void FormatDateText(CString& strText, DATE date, UINT nFormatId);
void FormatTimeText(CString& strText, DATE date, UINT nFormatId);
