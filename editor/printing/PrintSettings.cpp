#include "editor/printing/PrintSettings.h"

#include <string.h>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"

void ClearPrintSettings(PRINT_SETTINGS* pSettings) {
  if (pSettings == NULL) return;
  memset(pSettings, 0, sizeof(*pSettings));
  pSettings->nRepeats = -1;
  pSettings->nDirectPrint = -1;
}

void InitPrintSettings(PRINT_SETTINGS* pSettings, CWxDoc* pDoc) {
  if (pSettings == NULL) return;
  memset(pSettings, 0, sizeof(*pSettings));
  pSettings->nRepeats = -1;
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  pSettings->nDirectPrint = pSheet ? pSheet->GetResolutionOption() : -1;
}
