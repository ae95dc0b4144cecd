// Xlat5130: the converter code base built for the 5130 family (720-dot head, small object memory).
#include "xlat/XlatModel.h"

const XLAT_MODEL& XlatBuildModel() {
  static const XLAT_MODEL& model = *XlatFindModel(0x5130);
  return model;
}
