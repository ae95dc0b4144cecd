// Resource ids of Wxres42 used by the editor's imaging code (included by resource.h).
#pragma once

// Progress dialog of print and export jobs (cancel sets a process-wide flag).
#define IDD_IMAGE_PROGRESS 372
#define IDC_IMAGE_PROGRESS_TEXT 3490
#define IDC_IMAGE_PROGRESS_BAR 3491

// Load progress window of JPEG pictures.
#define IDD_LOAD_PROGRESS 5105
#define IDC_LOAD_PROGRESS_BAR 5501
#define IDC_LOAD_PROGRESS_TEXT 5502
#define IDC_LOAD_PROGRESS_FILE 5503

// Messages and texts of the image loader.
#define IDS_IMAGE_WRONG_KIND 6001  // also the enhanced-metafile reader's: no memory for the copy
#define IDS_IMAGE_UNREADABLE 6301  // also the database document's: a file that cannot be opened
#define IDS_IMAGE_LOADING 6302

// Picture objects: file-dialog filter parts, messages and type names.
#define IDS_PICTURE_FILTER_ALL 6011
#define IDS_PICTURE_FILTER_BMP 6012
#define IDS_PICTURE_FILTER_TIF 6013
#define IDS_PICTURE_FILTER_GIF 6014
#define IDS_PICTURE_FILTER_JPG 6015
#define IDS_PICTURE_FILTER_PNG 6016
#define IDS_PICTURE_FILTER_WMF 6017
#define IDS_PICTURE_FILTER_EMF 6018
#define IDS_PICTURE_LOAD_FAILED 6030
#define IDS_BITMAP_TYPE_NAME 6501
#define IDS_BITMAP_PAGE_TITLE 6503
// Placeholder of a picture object without a picture.
#define IDB_PICTURE_EMPTY 564

// Picture commands and their texts: a status prompt, a line break and the
// short name that lists show (effects 36211-36217).
#define IDS_EFFECT_NONE 36211
#define IDS_EFFECT_MONO 36212
#define IDS_EFFECT_GREY 36213
#define IDS_EFFECT_SEPIA 36214
#define IDS_EFFECT_NEGATIVE 36215
#define IDS_EFFECT_WASHED 36216
#define IDS_EFFECT_PHOTO 36217

// Picture tool strip (16 x 16 pictures: brighter, darker, more and less
// contrast, crop, effects); also the pictures of the picture page.
#define IDB_PICTURE_TOOLS 154
// Cursors of the crop handles and of the picture page's colour picker.
#define IDC_PICTURE_PICKER 259
#define IDC_PICTURE_CROP 263

// Picture property page.
#define IDD_PICTURE_PAGE 5101
#define IDC_PICTURE_CROP_ON 5201
#define IDC_PICTURE_CROP_SHAPE 5202
#define IDC_PICTURE_CROP_EDIT 5203
#define IDC_PICTURE_TRANSPARENT 5204
#define IDC_PICTURE_SWATCH 5206
#define IDC_PICTURE_PICK_TEXT 5207
#define IDC_PICTURE_PREVIEW 5208
#define IDC_PICTURE_REGISTER 5210
#define IDC_PICTURE_CROP_LABEL1 5212
#define IDC_PICTURE_SOURCE 5214
#define IDC_PICTURE_CROP_LABEL2 5215
#define IDC_PICTURE_EFFECT_LABEL 5218
#define IDC_PICTURE_EFFECT 5219
#define IDC_PICTURE_EFFECT_OPTIONS 5220
#define IDC_PICTURE_BRIGHTNESS 5221
#define IDC_PICTURE_CONTRAST 5222
#define IDC_PICTURE_RESET 5223
#define IDC_PICTURE_BRIGHTNESS_TEXT 5224
#define IDC_PICTURE_CONTRAST_TEXT 5225
#define IDC_PICTURE_ADJUST_LABEL1 5226
#define IDC_PICTURE_DARK_ICON 5227
#define IDC_PICTURE_BRIGHT_ICON 5228
#define IDC_PICTURE_ADJUST_LABEL2 5229
#define IDC_PICTURE_LOWCONTRAST_ICON 5230
#define IDC_PICTURE_HIGHCONTRAST_ICON 5231
#define IDS_PICTURE_PICK_COLOR 6201
#define IDS_PICTURE_CROP_SHAPES 6210
#define IDS_PICTURE_REGISTER_CAPTION 6416

// Crop dialog and its dimming patterns.
#define IDD_CROP_DIALOG 5102
#define IDC_CROP_HINT 5301
#define IDC_CROP_FRAME 5302
#define IDS_CROP_HINT 6251
#define IDB_CROP_DIM_AND 5701
#define IDB_CROP_DIM_OR 5703

// Photo-correction variants dialog.
#define IDD_PHOTO_VARIANTS 5106
#define IDC_PHOTO_VARIANT_LIST 5311
