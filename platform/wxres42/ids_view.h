// Resource ids of Wxres42 used by the editor's view code (included by resource.h).
#pragma once

// The preview view's answer to a double click on its ruler's unit box.
#define ID_RULER_UNIT_NOTIFY 33601

// Child windows of the layout split window: the page controls of column c
// are IDC_PAGE_CONTROL_FIRST + 5c + i (previous, name, next, add, counter),
// the rulers of the pane in row r, column c IDW_RULER_HORZ_FIRST + 16r + c
// and IDW_RULER_VERT_FIRST + 16r + c.
#define IDC_PAGE_CONTROL_FIRST 42800
#define IDC_PAGE_CONTROL_LAST 42864
#define IDW_RULER_HORZ_FIRST 42400
#define IDW_RULER_VERT_FIRST 42600
