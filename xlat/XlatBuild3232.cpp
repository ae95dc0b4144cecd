// Xlat3232: the converter code base built for the 3232 family (bitmaps only).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x3232);
  return model;
}
