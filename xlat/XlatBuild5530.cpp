// Xlat5530: the converter code base built for the 5530 family (older code base, Japanese text).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x5530);
  return model;
}
