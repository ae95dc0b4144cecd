// Xlat4930: the converter code base built for the 4930 family (older code base, 360 dots per inch).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x4930);
  return model;
}
