// Decoding of picture files through the system's imaging codecs into BMP
// file images.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/wximgimp/WxImgImp.h"

namespace imgimp {

// Decodes the first frame of a picture file into a whole BMP file image; a
// BMP file with a 40-byte information header and bottom-up rows comes back
// as stored (with its whole size at byte 2), whatever its depth and coding.
// Returns an IMGIMP_* status.
int DecodeToBmp(const wchar_t* pszPath, void* pHolder, PFN_IMGIMPORT_PROGRESS pfnProgress, std::vector<uint8_t>& bmp);

// Width and height of the first frame; false when the file cannot be read.
bool ReadPictureSize(const wchar_t* pszPath, UINT& width, UINT& height);

}  // namespace imgimp
