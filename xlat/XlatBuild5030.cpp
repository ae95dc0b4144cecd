// Xlat5030: the reference build of the converter code base.
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x5030);
  return model;
}
