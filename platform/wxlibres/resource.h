// Resource ids of the label library program's resource library WxLibRes.
// Shared by the library's resource script and the program's code; later work
// adds its ids here.
#pragma once

// Index database and contents rows
#define IDS_LIB_OPEN_FAILED 3011    // the index could not be opened
#define IDS_LIB_BOOL_TEXTS 3049     // "true-text,false-text"
#define IDS_LIB_INDEX_NAME 3071     // file name of the index: "library.idx"
#define IDS_LIB_NAME_TEXT 3509      // default shown name of a text item
#define IDS_LIB_NAME_HTML 3510      // default shown name of an HTML item
#define IDS_LIB_NAME_PICTURE 3511   // default shown name of a picture item
#define IDS_LIB_NAME_METAFILE 3512  // default shown name of a metafile item
#define IDS_LIB_NAME_OTHER 3513     // default shown name of any other item
#define IDS_LIB_COMPANY_KEY 3528    // company key: "Dorvane Industries, Ltd."
#define IDS_LIB_IMPORT_OLD 10307    // offer to copy the older index's items
#define IDS_LIB_PRODUCT_KEY 10410   // product key of the library program
#define IDS_LIB_DB_OBJECTS 62128    // the database objects cannot be created

// Converter errors
#define IDS_CNV_ERROR 1912          // any other conversion error
#define IDS_CNV_OTHER_PRINTER 1920  // made for another printer
#define IDS_CNV_ERROR_15 1930
#define IDS_CNV_ERROR_16 1931
#define IDS_CNV_ERROR_17 1934
