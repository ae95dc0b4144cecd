// Template payloads of the older families: the 180-dpi printers (5530, 3430,
// 4C30) with a 128-dot head, and the 360-dpi 4930 printer with a 384-dot
// head. Each writes a length table, an object stream, an object table and
// the image data (the 180-dpi families also a title or a preview) at the
// end of the file.
#pragma once

#include <windows.h>

class CPd3File;
class CTemplateProfile;
struct XLAT_OLDER;

// Writes the header placeholder and the whole payload; the length table is
// patched once every section is written. Errors that do not stop the
// conversion (2, 8, 15) and the unprintable-object flag are left set.
void WriteOlderTemplatePayload(const XLAT_OLDER& older, const CTemplateProfile& profile, CPd3File& file);
