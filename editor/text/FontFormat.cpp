#include "editor/text/FontFormat.h"

#include <string.h>

namespace {

const INT32 kDefaultPointSize = 132;
const INT32 kPlainEffect = 14610;

}  // namespace

void FONT_FORMAT::Reset() {
  memset(this, 0, sizeof(*this));
  nPointSize = kDefaultPointSize;
  lf.lfHeight = -kDefaultPointSize;
  nEffect = kPlainEffect;
}
