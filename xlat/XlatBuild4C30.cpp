// Xlat4C30: the converter code base built for the 4C30 family (older code base, Western text; installed again as
// Xlat4D30).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x4C30);
  return model;
}
