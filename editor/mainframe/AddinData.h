// The block an Office add-in hands to a running editor: a shared memory
// block whose first 32-bit word is the editor's state word (1 kept for
// preview or editing, 0 done) and whose text starts at byte 4, UTF-16 when
// that byte is 'u', else ANSI. Records are separated by character 2, fields
// by character 1; record 0 is the add-in's marker. Each data record gives
// three texts (fields 1-3) and a list of six (fields 4-9).
#pragma once

#include <string>
#include <vector>

#include "platform/framework/include/framework.h"

struct ADDIN_RECORD {
  std::wstring texts[3];
  std::wstring list[6];
};

enum {
  ADDIN_FIELD_MAX = 1700,    // every field is cut to this many characters
  ADDIN_RECORD_MAX = 32767,  // a UTF-16 record is read up to this length
  ADDIN_TEXT_OFFSET = 4,     // the text follows the state word
};

// Reads the records of a block of cbView readable bytes whose text ends at
// byte cbEnd (the sender's length; never beyond the view). With bFirstOnly
// reading stops after the first data record. Reading also stops at a record
// that begins with character 0.
std::vector<ADDIN_RECORD> ParseAddinBlock(const BYTE* pView, SIZE_T cbView, SIZE_T cbEnd, BOOL bFirstOnly);

// The number of bytes readable from p in its mapped region (0 when p is not
// mapped).
SIZE_T GetReadableViewSize(const void* p);
