// The tables of the library index "library.idx". The label editor opens the
// same file and adds rows to ContentsLibrary, so both programs build the
// tables from these definitions (this small library both link) and make
// identical files.
#pragma once

#include <windows.h>

#include "platform/wxdb/WxDbPtr.h"

// Column positions of ContentsLibrary and ContentsTransfer.
enum {
  CONTENTS_COL_FOLDERID = 0,
  CONTENTS_COL_FILEPATH = 1,
  CONTENTS_COL_VFILENAME = 2,
  CONTENTS_COL_TITLE = 3,
  CONTENTS_COL_URL = 4,
  CONTENTS_COL_KEYWORD = 5,
  CONTENTS_COL_TIME = 6,
  CONTENTS_COL_PRINTED = 7,
  CONTENTS_COL_RESERVED = 8,
  CONTENTS_COL_BITMAP = 9,
  CONTENTS_COL_THUMBNAILTIME = 10,
  CONTENTS_COL_TRANSATR = 11,
  CONTENTS_COL_FILEDATA = 12,
  CONTENTS_COL_COUNT = 13  // the engine's INDEX column follows
};

// Bytes before the file's own bytes in FILEDATA: creation, last-access and
// last-write FILETIME.
const int CONTENTS_FILEDATA_HEADER = 24;

struct CONTENTS_TABLE_DEF {
  const char* pszName;
  const char* const* ppszColumns;
  const long* pnTypes;
  int nColumns;
  const char* const* ppszPrimaryKey;
  int nPrimaryKey;
};

extern const CONTENTS_TABLE_DEF g_tableContentsLibrary;
extern const CONTENTS_TABLE_DEF g_tableContentsTransfer;
extern const CONTENTS_TABLE_DEF g_tableFolderLibrary;
extern const CONTENTS_TABLE_DEF g_tableFolderTransfer;
// Column names of the contents tables by position (CONTENTS_COL_...).
extern const char* const g_contentsColumns[CONTENTS_COL_COUNT];

// Fills a new table definition of the layer: the listed columns in order
// (size 0; nullable unless boolean), then the counter "INDEX", the
// "PrimaryKey" over the listed key columns that exist and, with bUniqueKey,
// the "UniqueKey" over INDEX. Throws CWxDbError.
void BuildIndexTable(CWxTable& table, const char* pszName, const char* const* ppszColumns, const long* pnTypes,
                     int nColumns, const char* const* ppszPrimaryKey, int nPrimaryKey, bool bUniqueKey);
