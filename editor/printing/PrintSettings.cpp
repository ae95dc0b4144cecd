/*
 * Resets a print settings block, using -1 where 0 already has a meaning.
 */
#include "editor/printing/PrintSettings.h"

#include <string.h>

void ClearPrintSettings(PRINT_SETTINGS* pSettings) {
  if (pSettings == NULL) return;
  memset(pSettings, 0, sizeof(*pSettings));
  pSettings->nRepeats = -1;
  pSettings->nDirectPrint = -1;
}
