/*
 * Tests whether the library and database files named by two string resources exist, and keeps the
 * first answer for later calls.
 */
#include "editor/objects/barcode/AddressSearch.h"

#include "editor/ui/PathUtil.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

bool ProgramFileNamedBy(UINT nStringId) {
  char szName[MAX_PATH];
  // A missing or empty string gives length 0 and counts as a missing file.
  if (LoadStringA(AfxGetResourceHandle(), nStringId, szName, sizeof(szName)) <= 0) return false;
  return FileExists(GetProgramFilePath(szName)) != FALSE;
}

}  // namespace

BOOL IsAddressSearchAvailable() {
  static int s_nState = 0;  // 0 not yet tested, 1 present, 2 missing
  if (s_nState == 0)
    s_nState =
        ProgramFileNamedBy(IDS_ADDRESS_SEARCH_LIBRARY) && ProgramFileNamedBy(IDS_ADDRESS_SEARCH_DATABASE) ? 1 : 2;
  return s_nState == 1;
}
