// Resource ids of Wxres42 used by the editor's document code (included by resource.h).
#pragma once

// Background themes and page set-up.
#define IDS_THEME_NONE_TAPE 1255      // first item of the tape theme menu
#define IDS_PAGE_SETUP_CAPTION 12153  // caption of the page set-up sheet
