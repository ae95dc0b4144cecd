#include "xlat/XlatState.h"

XLAT_STATE& XlatState() {
  static XLAT_STATE state = {{}, 0, 1, FALSE, 0, {}, false, 0, 0};
  return state;
}
