// CnvBmpToPd3: a .bmp file becomes a printer-data file of kind 0x0800.
#include "xlat/Xlat.h"

#include <new>

#include "xlat/BitmapPacker.h"
#include "xlat/DibBitmap.h"
#include "xlat/OlderBitmap.h"
#include "xlat/Pd3File.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"

int WINAPI CnvBmpToPd3(LPCSTR source, LPCSTR output) {
  XlatSetLastError(XLAT_ERR_NONE);
  if (const XLAT_OLDER* older = XlatBuildModel().older) return OlderBmpToPd3(*older, source, output);
  try {
    // The source is read before the output is touched; the output goes to
    // a temporary file that replaces the target only when it is complete.
    CDibBitmap bitmap;
    if (!bitmap.LoadFromFile(source)) throw CXlatFileException(ERROR_FILE_NOT_FOUND);
    CPd3File file;
    file.CreateForConversion(output);
    CBitmapPacker packer;
    if (!packer.PackBitmapRows(bitmap, file)) return 0;
    file.PadToEven();
    if (!file.Finish(XLAT_KIND_BITMAP, source, &bitmap.FileWriteTime())) return 0;
    file.Commit();
    return XlatGetLastError() == XLAT_ERR_NONE ? 1 : 0;
  } catch (const CXlatFileException&) {
    XlatSetLastError(XLAT_ERR_SOURCE);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  return 0;
}
