#include "xlat/XlatModel.h"

#include "xlat/PaperInfo.h"

namespace {

const XLAT_PAPER_LAYOUT kLayout126 = {126, 0, 1, 2, 5, 7, 9, 20};

const WORD kKindsTemplateBitmap[] = {0x0100, 0x0800, 0};

const XLAT_MODEL kModels[] = {
    {0x5030, "5030", '0', "PDt5030.bin", true, &kLayout126, XLAT_PAPER_ENTRIES, FillPaperTable5030, 99, 10,
     kKindsTemplateBitmap, 696, 1456, 1280, 11811, 215},
};

}  // namespace

const XLAT_MODEL* XlatFindModel(WORD modelCode) {
  for (const XLAT_MODEL& m : kModels)
    if (m.modelCode == modelCode) return &m;
  return nullptr;
}
