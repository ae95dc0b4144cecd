// Xlat3430: the converter code base built for the 3430 family (older code base, Japanese text).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x3430);
  return model;
}
