#include "xlat/XlatState.h"

#include "xlat/XlatModel.h"

XLAT_STATE& XlatState() {
  // A family that keeps the character-set mode across Initialize starts
  // Western; the others are set to Japanese by every Initialize.
  static XLAT_STATE state = {{}, 0, XlatHasTrait(XlatBuildModel(), XLAT_TRAIT_CHARSET_RAW) ? 0 : 1, FALSE, 0, {}, false,
                             0,  0};
  return state;
}
