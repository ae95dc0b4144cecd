// Availability of the postal address search used by barcode objects.
#pragma once

#include <windows.h>

// TRUE when the postcode search library and its database (resource strings
// 9518 and 9519) both exist in the program's folder; asked once per run.
BOOL IsAddressSearchAvailable();
