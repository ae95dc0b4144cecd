// The colour picker's other-colours button and the translation servers'
// failure message.
#pragma once

#define IDS_COLOR_OTHER 1403
#define IDP_TRANSLATE_FAILED 1331
