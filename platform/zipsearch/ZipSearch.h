// Postcode search library WxZipSearch: the interface the editor binds at run time.
//
// Binding: the editor loads the library from its own folder and looks the three
// entries up by their plain names (GetProcAddress). Each takes the address of
// one search block of ZIPDB_BLOCK_SIZE bytes, which the caller allocates and
// keeps for the whole connection; all three use the stdcall convention
// (WINAPI) and are exported undecorated on i686.
//
// The block's fields (offsets in bytes, texts NUL-terminated in the ANSI code
// page, numbers little-endian). Everything not listed is the library's own.
//
//   offset       width  written by  meaning
//   0            1      caller      length of the database path
//   1            128    caller      database path
//   129          2      library     open status, 0 = database opened
//   263          1      caller      1 before each new search
//   264          1      caller      1 = new search, 2 = refine the last result by
//                                   the level selections
//   265          1      caller      1 before each new search
//   266          1      caller      postcode kind: 2 = 7 digits, 1 = 3 (or 5) digits
//   267          1      caller      postcode length, 0 when searching by address
//   268          10     caller      postcode ("1000001" or "100-0001"; "100", "10000")
//   278          1      caller      address length, 0 when searching by postcode
//   279          100    both        address; the library echoes the address searched
//   379          2      library     search status (ZIPDB_FOUND, ...)
//   381 + 8k     4      library     level k (0..3): address of its record array
//   385 + 8k     2      library     level k: number of records
//   387 + 8k     2      both        level k: selected record
//
// The level addresses are 32 bits wide: a 64-bit build of the library keeps
// its record arrays below 4 GB, so the field always holds the whole address.
//
// Records are ZIPDB_RECORD_SIZE bytes: kind at 1 (0 a name, 1 no usable name),
// reversed-order mark at 2 (the names of levels 3 and 2 are written in that
// order), has-postcode at 14, postcode ("100-0001") at 16 (11 bytes), name at
// 27 (101 bytes; a note in full-width parentheses may stand in or after it).
//
// Searching: a postcode finds the places that have it (3 or 5 digits: the
// places whose postcode begins with them); an address finds the deepest
// places whose name, read from any level down, begins the address, or else
// the places whose name begins with the address; an empty key lists every
// prefecture. Level 0 lists the prefectures of the places found, and level
// k + 1 the places under level k's selected record that lead to or lie under a
// place found.
#pragma once

#include <windows.h>

#define ZIPDB_API WINAPI
typedef void(ZIPDB_API* PFN_ZIPDB)(BYTE* pBlock);

enum {
  ZIPDB_BLOCK_SIZE = 549,
  ZIPDB_RECORD_SIZE = 128,
  ZIPDB_LEVELS = 4,

  ZIPDB_OFS_PATH_LENGTH = 0,
  ZIPDB_OFS_PATH = 1,
  ZIPDB_PATH_SIZE = 128,
  ZIPDB_OFS_OPEN_STATUS = 129,
  ZIPDB_OFS_FLAG_A = 263,
  ZIPDB_OFS_SEARCH_MODE = 264,
  ZIPDB_OFS_FLAG_B = 265,
  ZIPDB_OFS_POSTCODE_KIND = 266,
  ZIPDB_OFS_POSTCODE_LENGTH = 267,
  ZIPDB_OFS_POSTCODE = 268,
  ZIPDB_POSTCODE_SIZE = 10,
  ZIPDB_OFS_ADDRESS_LENGTH = 278,
  ZIPDB_OFS_ADDRESS = 279,
  ZIPDB_ADDRESS_SIZE = 100,
  ZIPDB_OFS_SEARCH_STATUS = 379,
  ZIPDB_OFS_LEVEL = 381,  // + 8 * level: array address, count at +4, selection at +6
  ZIPDB_LEVEL_STRIDE = 8,

  ZIPDB_REC_KIND = 1,
  ZIPDB_REC_REVERSED = 2,
  ZIPDB_REC_HAS_POSTCODE = 14,
  ZIPDB_REC_POSTCODE = 16,
  ZIPDB_REC_POSTCODE_SIZE = 11,
  ZIPDB_REC_NAME = 27,
  ZIPDB_REC_NAME_SIZE = 101,

  // Search status.
  ZIPDB_FOUND = 0,
  ZIPDB_NOT_OPEN = 101,
  ZIPDB_NOT_FOUND = 102,
  ZIPDB_BAD_KEY = 103,
};
