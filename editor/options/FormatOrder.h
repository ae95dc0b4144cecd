// The paste preference list "FormatOrder" and the layout-style settings the
// start-up reads.
//
// The format order holds eight integers: entries 0-6 a format number 1-7
// (positive when that kind is tried, negative when skipped), entry 7 always
// 0. The editor keeps one current order; the paste of the view tries the
// kinds in that order. The option pages that edit it ("Options: ...") come
// later and use these routines.
#pragma once

#include "platform/framework/include/framework.h"

enum { FORMAT_ORDER_COUNT = 7 };

// The current order (eight entries).
int* GetCurrentFormatOrder();
// Reads "FormatOrder" of "Layout Settings" into pOrder (the current order
// when NULL). A missing value or one whose first number is 0 gives 1-7, and
// so does bReset without reading. Entry 7 becomes 0.
void LoadFormatOrder(int* pOrder, BOOL bReset);
// pOrder (when given) becomes the current order; the current order is
// written as "%d," per entry.
void SaveFormatOrder(const int* pOrder);

// "TemplatePath" of "Layout Settings".
CString GetTemplatePath();
// Where "LayoutStyle.ini" lives: nWhich 0 the default folder of file group
// 8, 1 the folder above the default folder of group 4.
CString GetLayoutStyleIniPath(int nWhich);
