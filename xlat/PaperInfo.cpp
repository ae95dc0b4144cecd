/*
 * Keeps the paper table as raw bytes, low byte first, and looks papers up in it by id.
 * ResetPaperTable fills the table in XlatState() from the model's built-in papers, a printer-info
 * file then overwrites single entries, and CPaperInfo scans the result and copies out the matching
 * paper's sizes. ReadPrinterInfoFile does not set paperTableReady, so a reset must come before it;
 * otherwise the first lookup resets the table and loses the file's entries.
 */
#include "xlat/PaperInfo.h"

#include <cstring>
#include <vector>
#include <winspool.h>

#include "xlat/XlatModel.h"

namespace {

WORD GetWordAt(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
void PutWordAt(BYTE* p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

// The struct has padding, so its fields are placed one by one and never copied as a block. entry
// is the slot's index and is not stored. Rows with a lengthMm of 0 also have a printLength of 0.
struct PAPER_ROW {
  BYTE entry, type, widthMm;
  WORD lengthMm;
  BYTE byte4;
  WORD offset, printWidth, printLength;
  BYTE byte11, byte12And16;
  WORD id;
  BYTE byte108;
};

// Papers of the 5030 family; all other entries are empty slots.
const PAPER_ROW kPapers5030[] = {
    {1, 2, 29, 90, 32, 940, 306, 991, 6, 0, 271, 0},     {2, 2, 38, 90, 42, 827, 413, 991, 6, 0, 272, 0},
    {3, 2, 62, 29, 66, 544, 696, 271, 6, 0, 274, 1},     {4, 2, 62, 100, 66, 544, 696, 1109, 6, 0, 275, 0},
    {5, 2, 17, 54, 19, 1087, 165, 566, 6, 0, 269, 0},    {6, 2, 17, 87, 19, 1087, 165, 956, 6, 0, 270, 0},
    {7, 8, 58, 58, 66, 584, 617, 617, 7, 0, 273, 0},     {8, 2, 29, 42, 32, 940, 306, 425, 6, 0, 358, 0},
    {9, 2, 62, 42, 66, 544, 696, 425, 6, 0, 359, 1},     {10, 2, 62, 57, 66, 544, 696, 602, 6, 0, 360, 0},
    {12, 2, 23, 23, 32, 975, 236, 202, 6, 0, 370, 16},   {13, 2, 39, 48, 42, 821, 425, 495, 6, 0, 367, 0},
    {17, 2, 12, 12, 32, 1046, 94, 94, 6, 35, 362, 16},   {18, 2, 24, 24, 32, 975, 236, 236, 6, 0, 363, 16},
    {20, 2, 29, 0, 32, 940, 306, 0, 6, 0, 258, 0},       {21, 2, 62, 0, 66, 544, 696, 0, 6, 0, 259, 0},
    {22, 8, 29, 0, 32, 940, 306, 0, 7, 0, 258, 0},       {23, 8, 62, 0, 66, 544, 696, 0, 7, 0, 259, 0},
    {24, 8, 62, 0, 66, 544, 696, 0, 7, 0, 259, 0},       {25, 11, 62, 0, 66, 544, 696, 0, 7, 0, 259, 0},
    {26, 2, 12, 0, 32, 1116, 106, 0, 6, 0, 257, 0},      {27, 2, 50, 0, 54, 686, 554, 0, 6, 0, 262, 0},
    {45, 2, 102, 51, 106, 76, 1164, 525, 10, 0, 365, 0}, {46, 2, 102, 153, 106, 76, 1164, 1660, 10, 36, 366, 0},
    {57, 2, 102, 0, 106, 76, 1164, 0, 10, 0, 260, 0},    {63, 2, 102, 153, 106, 76, 1164, 1660, 10, 36, 376, 0},
};

const UINT kEntry5030 = 126;
const UINT kNameOffset5030 = 76;
const UINT kNameSize5030 = 32;

}  // namespace

void FillPaperTable5030(BYTE* table) {
  memset(table, 0, XLAT_PAPER_ENTRIES * kEntry5030);
  for (UINT i = 0; i < XLAT_PAPER_ENTRIES; ++i) {
    BYTE* e = table + i * kEntry5030;
    // Default type for slots without a row. A row below replaces it, so entry 45 ends as type 2
    // although it lies between 32 and 62.
    e[0] = (i >= 32 && i <= 62) ? 1 : 2;
    memset(e + kNameOffset5030, ' ', kNameSize5030);
  }
  for (const PAPER_ROW& r : kPapers5030) {
    BYTE* e = table + r.entry * kEntry5030;
    e[0] = r.type;
    e[1] = r.widthMm;
    PutWordAt(e + 2, r.lengthMm);
    e[4] = r.byte4;
    PutWordAt(e + 5, r.offset);
    PutWordAt(e + 7, r.printWidth);
    PutWordAt(e + 9, r.printLength);
    e[11] = r.byte11;
    e[12] = r.byte12And16;
    e[16] = r.byte12And16;
    PutWordAt(e + 20, r.id);
    e[108] = r.byte108;
  }
}

void FillPaperTable3432(BYTE* table) {
  // One paper, A6 (105 x 148 mm), in entries 1 to 6 of a table whose first
  // eight entries are of type 1.
  memset(table, 0, XLAT_PAPER_ENTRIES * kEntry5030);
  for (UINT i = 0; i < XLAT_PAPER_ENTRIES; ++i) {
    BYTE* e = table + i * kEntry5030;
    e[0] = i <= 7 ? 1 : 0;
    memset(e + kNameOffset5030, ' ', kNameSize5030);
    // The six filled slots share the id 70, so a search by id stops at entry 1.
    if (i < 1 || i > 6) continue;
    e[1] = 105;
    PutWordAt(e + 2, 148);
    PutWordAt(e + 5, 0);
    PutWordAt(e + 7, 1152);
    PutWordAt(e + 9, 1660);
    PutWordAt(e + 20, 70);
    if (i >= 5) e[12] = e[13] = 4;
  }
}

void FillPaperTable5130(BYTE* table) {
  // The 5030 family's tapes and labels that this printer takes, with its
  // own offsets, and a 42 x 26 mm label of its own in entries 28 and 49.
  const UINT kEntry = 105;
  struct {
    BYTE entry;
    WORD offset;
  } const kTaken[] = {{1, 408},  {2, 295}, {3, 12},  {4, 12},   {5, 555},  {6, 555},  {7, 51},
                      {8, 408},  {9, 12},  {10, 12}, {17, 513}, {18, 442}, {20, 408}, {21, 12},
                      {22, 408}, {23, 12}, {24, 12}, {25, 12},  {26, 585}};
  memset(table, 0, XLAT_PAPER_ENTRIES * kEntry);
  auto put = [&](BYTE entry, BYTE type, BYTE widthMm, WORD lengthMm, WORD offset, WORD printWidth, WORD printLength,
                 WORD id) {
    // Entries are 105 bytes here and byte4 is not written, so the offset and sizes stand one byte
    // earlier than in the 5030 layout, and the id at 15 instead of 20.
    BYTE* e = table + entry * kEntry;
    e[0] = type;
    e[1] = widthMm;
    PutWordAt(e + 2, lengthMm);
    PutWordAt(e + 4, offset);
    PutWordAt(e + 6, printWidth);
    PutWordAt(e + 8, printLength);
    PutWordAt(e + 15, id);
  };
  // Rows are matched by entry number, not by array position, since the numbers have gaps. Entry 17
  // keeps its 12 x 12 mm size and id 362 but gets offset 513 instead of 1046.
  for (const auto& t : kTaken)
    for (const PAPER_ROW& r : kPapers5030)
      if (r.entry == t.entry) put(r.entry, r.type, r.widthMm, r.lengthMm, t.offset, r.printWidth, r.printLength, r.id);
  put(28, 2, 42, 26, 278, 286, 212, 9999);
  put(49, 2, 42, 26, 278, 286, 212, 9999);
}

// Also discards entries loaded from a file. A model without a filler gets an all-zero table that
// still counts as ready.
void ResetPaperTable(const XLAT_MODEL& model) {
  XLAT_STATE& st = XlatState();
  memset(st.paperTable, 0, sizeof(st.paperTable));
  if (model.fillBuiltinPapers) model.fillBuiltinPapers(st.paperTable);
  st.paperTableReady = true;
}

// records must hold count * (entrySize + 1) bytes; with 126-byte entries, record 2 starts at byte
// 254 and its entry at 255. If two records name the same index, the later one stays.
void LoadPrinterInfoTable(const XLAT_MODEL& model, const BYTE* records, UINT count) {
  const UINT entrySize = model.paperLayout->entrySize;
  BYTE* table = XlatState().paperTable;
  for (UINT i = 0; i < count; ++i) {
    const BYTE* rec = records + i * (entrySize + 1);
    if (rec[0] >= model.paperEntries) continue;
    memcpy(table + rec[0] * entrySize, rec + 1, entrySize);
  }
}

BOOL ReadPrinterInfoFile(const XLAT_MODEL& model, LPCSTR path) {
  if (!path || !*path || !model.paperLayout) return FALSE;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  // ReadFile also succeeds with fewer bytes at the end of a file, so the count is compared too.
  auto readAll = [h](void* buf, DWORD size) {
    DWORD got = 0;
    return ReadFile(h, buf, size, &got, nullptr) && got == size;
  };
  BOOL applied = FALSE;
  BYTE head[4];
  if (readAll(head, 4)) {
    bool ok = true;
    // Either four-byte prefix may stand before the signature; the next four bytes are then read in
    // its place.
    if (!memcmp(head, "JJJJ", 4) || !memcmp(head, "EEEE", 4)) ok = readAll(head, 4);
    BYTE count = 0;
    if (ok && !memcmp(head, XLAT_INFO_SIGNATURE, 4) && readAll(&count, 1) && count >= 1 &&
        count <= XLAT_PAPER_ENTRIES) {
      const DWORD recSize = model.paperLayout->entrySize + 1;
      // All records are in memory before the table is touched, so a file cut short changes
      // nothing. Three 126-byte entries take 3 * 127 = 381 bytes.
      std::vector<BYTE> records(count * recSize);
      if (readAll(records.data(), (DWORD)records.size())) {
        LoadPrinterInfoTable(model, records.data(), count);
        applied = TRUE;
      }
    }
  }
  CloseHandle(h);
  return applied;
}

void GetPrinterInfoPath(const XLAT_MODEL& model, char* path, UINT size) {
  if (size == 0) return;
  // Set first, so that each early return below leaves an empty string.
  path[0] = '\0';
  if (!model.infoFileName) return;
  char dir[MAX_PATH] = "";
  if (model.infoInDriverDir) {
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (LPBYTE)dir, sizeof(dir), &needed)) return;
    dir[MAX_PATH - 1] = '\0';
    if (strlen(dir) + 1 + strlen(model.infoFileName) + 1 > size) return;
    strcpy(path, dir);
    strcat(path, "\\");
    strcat(path, model.infoFileName);
  } else if (strlen(model.infoFileName) + 1 <= size) {
    strcpy(path, model.infoFileName);
  }
}

// The first entry with the id wins: 259 stands in entries 21, 23, 24 and 25 of the 5030 table and
// yields 21. Without a match the sizes stay 0, the end margin stays 35 and the last paper is
// unchanged.
CPaperInfo::CPaperInfo(const XLAT_MODEL& model, UINT paperId)
    : m_table(XlatState().paperTable), m_entries(model.paperEntries) {
  XLAT_STATE& st = XlatState();
  if (!st.paperTableReady) ResetPaperTable(model);
  const XLAT_PAPER_LAYOUT& L = *model.paperLayout;
  for (UINT i = 0; i < m_entries; ++i) {
    const BYTE* e = m_table + i * L.entrySize;
    if (GetWordAt(e + L.offId) != paperId) continue;
    m_found = true;
    m_index = i;
    m_printWidth = GetWordAt(e + L.offPrintWidth);
    m_offset = GetWordAt(e + L.offOffset);
    m_printLength = GetWordAt(e + L.offPrintLength);
    if (!XlatHasTrait(model, XLAT_TRAIT_NO_LAST_PAPER)) {
      st.lastPaperWidthMm = e[L.offWidthMm];
      st.lastPaperLengthMm = GetWordAt(e + L.offLengthMm);
    }
    const int lengthMm = GetWordAt(e + L.offLengthMm);
    if (lengthMm != 0) {
      // Half of what the paper length, at 300 dots per inch, exceeds the printable length: 90 mm
      // gives 1063 dots, and (1063 - 991) / 2 = 36. A negative result becomes 0, and a length of 0
      // keeps the default 35.
      const int margin = (MulDiv(lengthMm, 3000, 254) - m_printLength) / 2;
      m_endMargin = margin > 0 ? margin : 0;
    }
    break;
  }
}
