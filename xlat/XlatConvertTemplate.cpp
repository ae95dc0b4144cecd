// CnvPafToPd3: a template profile becomes a printer-data file of kind 0x0100.
#include "xlat/Xlat.h"

#include <cstring>
#include <new>

#include "xlat/OlderConvert.h"
#include "xlat/OlderTemplate.h"
#include "xlat/PaperInfo.h"
#include "xlat/ProfileSnapshot.h"
#include "xlat/Pd3File.h"
#include "xlat/TemplateProfile.h"
#include "xlat/TemplateWriters.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatFile.h"
#include "xlat/XlatState.h"

namespace {

// The counts must name exactly the object sections the profile holds: a
// count that is not a number, or a section missing or left over, means the
// profile was not written whole.
bool CountsMatchSections(const CTemplateProfile& profile, const TEMPLATE_COUNTS& counts) {
  const int values[4] = {counts.texts, counts.barcodes, counts.barcodes2d, counts.images};
  for (int kind = OBJ_TEXT; kind <= OBJ_IMAGE; ++kind) {
    const int count = values[kind];
    if (count < 0 || count > 0xFFFF) return false;
    for (int n = 1; n <= count; ++n)
      if (!CProfileReader::HasSection(CTemplateProfile::SectionName(kind, n).c_str())) return false;
    if (CProfileReader::HasSection(CTemplateProfile::SectionName(kind, count + 1).c_str())) return false;
  }
  return true;
}

}  // namespace

int WINAPI CnvPafToPd3(LPCSTR source, LPCSTR output) {
  // The profile is read once for the whole conversion.
  CProfileSnapshotScope snapshot;
  XLAT_STATE& st = XlatState();
  const XLAT_MODEL& model = XlatBuildModel();
  if (XlatHasTrait(model, XLAT_TRAIT_BITMAPS_ONLY)) {
    // A printer of bitmaps only: the template is nothing it can print.
    XlatSetLastError(XLAT_ERR_UNSUPPORTED);
    return 0;
  }
  if (model.older) {
    XlatSetLastError(XLAT_ERR_NONE);
    st.unsupportedObject = FALSE;
    try {
      if (OlderTemplateRefused(*model.older, source)) return 0;
      CTemplateProfile profile(source);
      CPd3File file;
      file.CreateForConversion(output);
      WriteOlderTemplatePayload(*model.older, profile, file);
      // Only the families that report an unprintable object look at the flag.
      if (!model.older->reportsUnprintable) st.unsupportedObject = FALSE;
      return CommitConversion(file, XLAT_KIND_TEMPLATE, source);
    } catch (const std::bad_alloc&) {
      XlatSetLastError(XLAT_ERR_MEMORY);
    } catch (...) {
      XlatSetLastError(XLAT_ERR_CONVERT);
    }
    return 0;
  }
  const bool family5130 = XlatHasTrait(model, XLAT_TRAIT_TEMPLATE_5130);
  st.unsupportedObject = FALSE;
  XlatSetLastError(XLAT_ERR_NONE);
  try {
    if (!XlatSourceFileExists(source)) {
      XlatSetLastError(XLAT_ERR_SOURCE);
      return 0;
    }
    CTemplateProfile profile(source);

    // Something to convert? The first count that is not 0 decides. The
    // 5130 family prints no two-dimensional barcodes and does not ask.
    static const char* const countKeys[] = {"BarcodeNum", "ImageNum", "2DBarcodeNum", "TextNum"};
    bool any = false;
    for (const char* key : countKeys)
      if ((!family5130 || strcmp(key, "2DBarcodeNum") != 0) && profile.GetTemplateInt(key) != 0) {
        any = true;
        break;
      }
    if (!any) {
      XlatSetLastError(XLAT_ERR_CONVERT);
      return 0;
    }

    std::string printer;
    profile.GetTemplateString("PrinterID", printer);
    if (_stricmp(printer.c_str(), model.codeText) != 0) {
      XlatSetLastError(XLAT_ERR_PRINTER_ID);
      return 0;
    }

    // Refused before any output exists: counts that do not match the
    // sections, no usable unit, a paper this printer does not know.
    const TEMPLATE_COUNTS counts = ReadTemplateCounts(profile);
    const int paperId = profile.GetTemplateInt("PaperID");
    CPaperInfo paper(model, (UINT)paperId);
    if (!CountsMatchSections(profile, counts) || profile.GetUnit() <= 0 || paperId <= 0 || !paper.Found()) {
      XlatSetLastError(XLAT_ERR_CONVERT);
      return 0;
    }

    CPd3File file;
    file.CreateForConversion(output);
    if (family5130)
      WriteTemplatePayload5130(profile, file, paper);
    else
      WriteTemplatePayload(profile, file, paper);
    return CommitConversion(file, XLAT_KIND_TEMPLATE, source);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  return 0;
}
