// Xlat3432: the converter code base built for the 3432 family (A6 labels, 1152 dots across).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x3432);
  return model;
}
