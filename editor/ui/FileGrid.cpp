/*
 * The factory sits in one static pointer, so registering another replaces it for later grids.
 */
#include "editor/ui/FileGrid.h"

static PFN_CREATE_FILE_GRID s_pfnCreateFileGrid = NULL;

void SetFileGridFactory(PFN_CREATE_FILE_GRID pfnCreate) { s_pfnCreateFileGrid = pfnCreate; }

CFileGrid* CreateFileGrid(int nKindMask) { return s_pfnCreateFileGrid != NULL ? s_pfnCreateFileGrid(nKindMask) : NULL; }
