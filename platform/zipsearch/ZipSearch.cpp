// WxZipSearch: a small postcode database over the search block of ZipSearch.h.
// The database is a text file in code page 932 (see WxZipSearch.txt); its
// places form a tree of four levels, from the prefecture to the area.
#include "platform/zipsearch/ZipSearch.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct Place {
  int nLevel = 0;
  int nParent = -1;
  BYTE nKind = 0;
  BYTE bReversed = 0;
  std::string postcode;  // "nnn-nnnn" or empty
  std::string name;      // as stored, notes included
  std::string key;       // the name cut before a note; empty for kind 1
};

// Per connection: the places and the record arrays handed out through the
// block. The arrays live below 4 GB because the block holds their addresses
// in 32 bits.
struct Connection {
  std::vector<Place> places;
  BYTE* pArena = NULL;
  WORD selection[ZIPDB_LEVELS] = {0, 0, 0, 0};
};

const int kRecordsPerLevel = 512;
const size_t kArenaSize = (size_t)ZIPDB_LEVELS * kRecordsPerLevel * ZIPDB_RECORD_SIZE;
// Where the connection's address is kept in the block: in the part that is
// the library's own.
const int kOfsConnection = 416;

bool IsLeadByte(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void* AllocBelow4G(size_t nSize) {
#ifdef _WIN64
  MEMORY_BASIC_INFORMATION mbi;
  ULONG_PTR addr = 0x10000;
  while (addr + nSize < 0x80000000u && ::VirtualQuery((void*)addr, &mbi, sizeof(mbi)) == sizeof(mbi)) {
    const ULONG_PTR end = (ULONG_PTR)mbi.BaseAddress + mbi.RegionSize;
    if (mbi.State == MEM_FREE) {
      const ULONG_PTR start = (addr + 0xFFFF) & ~(ULONG_PTR)0xFFFF;
      if (start + nSize <= end) {
        void* p = ::VirtualAlloc((void*)start, nSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p != NULL) return p;
      }
    }
    addr = end;
  }
  return NULL;
#else
  return ::VirtualAlloc(NULL, nSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#endif
}

WORD GetWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
void PutWord(BYTE* p, WORD w) {
  p[0] = (BYTE)w;
  p[1] = (BYTE)(w >> 8);
}
void PutDword(BYTE* p, DWORD d) {
  for (int i = 0; i < 4; i++) p[i] = (BYTE)(d >> (8 * i));
}

Connection* GetConnection(BYTE* pBlock) {
  Connection* p;
  memcpy(&p, pBlock + kOfsConnection, sizeof(p));
  return p;
}
void SetConnection(BYTE* pBlock, Connection* p) { memcpy(pBlock + kOfsConnection, &p, sizeof(p)); }

// A bounded text field of the block (it need not end in a NUL).
std::string FieldText(const BYTE* p, int nMax) {
  int n = 0;
  while (n < nMax && p[n] != 0) n++;
  return std::string((const char*)p, n);
}

std::string KeyOfName(const std::string& name, BYTE nKind) {
  if (nKind == 1) return std::string();
  // Cut before the full-width opening parenthesis, 0x81 0x69 in code page 932.
  for (size_t i = 0; i < name.size(); i += IsLeadByte((BYTE)name[i]) ? 2 : 1)
    if ((BYTE)name[i] == 0x81 && i + 1 < name.size() && (BYTE)name[i + 1] == 0x69) return name.substr(0, i);
  return name;
}

// Reads "level|kind|reversed|postcode|name" lines; '#' starts a comment line.
bool LoadPlaces(const char* pszPath, std::vector<Place>& places) {
  FILE* f = fopen(pszPath, "rb");
  if (f == NULL) return false;
  int last[ZIPDB_LEVELS] = {-1, -1, -1, -1};
  char line[512];
  bool bOk = true;
  while (bOk && fgets(line, sizeof(line), f) != NULL) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.empty() || s[0] == '#') continue;
    std::vector<std::string> parts;
    size_t start = 0;
    for (int i = 0; i < 4; i++) {
      size_t bar = s.find('|', start);
      if (bar == std::string::npos) break;
      parts.push_back(s.substr(start, bar - start));
      start = bar + 1;
    }
    parts.push_back(s.substr(start));
    Place p;
    if (parts.size() != 5 || parts[0].size() != 1 || parts[0][0] < '0' || parts[0][0] > '3' ||
        parts[3].size() >= ZIPDB_REC_POSTCODE_SIZE || parts[4].size() >= ZIPDB_REC_NAME_SIZE) {
      bOk = false;
      break;
    }
    p.nLevel = parts[0][0] - '0';
    p.nKind = (BYTE)atoi(parts[1].c_str());
    p.bReversed = (BYTE)atoi(parts[2].c_str());
    p.postcode = parts[3];
    p.name = parts[4];
    p.key = KeyOfName(p.name, p.nKind);
    p.nParent = p.nLevel > 0 ? last[p.nLevel - 1] : -1;
    if (p.nLevel > 0 && p.nParent < 0) {
      bOk = false;
      break;
    }
    last[p.nLevel] = (int)places.size();
    for (int k = p.nLevel + 1; k < ZIPDB_LEVELS; k++) last[k] = -1;
    places.push_back(p);
  }
  fclose(f);
  return bOk && !places.empty();
}

std::string Digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c != '-') d += c;
  return d;
}

// The place's name read from level nFrom down to the place itself.
std::string NameFrom(const std::vector<Place>& places, int i, int nFrom) {
  std::string s;
  for (; i >= 0 && places[i].nLevel >= nFrom; i = places[i].nParent) s = places[i].key + s;
  return s;
}

bool IsAncestorOrSelf(const std::vector<Place>& places, int a, int i) {
  for (; i >= 0; i = places[i].nParent)
    if (i == a) return true;
  return false;
}

// The places the key names, without those lying under another one found.
// Answers a search status.
int FindPlaces(BYTE* pBlock, const std::vector<Place>& places, std::vector<int>& found) {
  const int nPostLen = pBlock[ZIPDB_OFS_POSTCODE_LENGTH], nAddrLen = pBlock[ZIPDB_OFS_ADDRESS_LENGTH];
  if (nPostLen > 0 && nAddrLen > 0) return ZIPDB_BAD_KEY;
  std::vector<int> hits;
  if (nPostLen > 0) {
    if (nPostLen >= ZIPDB_POSTCODE_SIZE) return ZIPDB_BAD_KEY;
    std::string code = FieldText(pBlock + ZIPDB_OFS_POSTCODE, nPostLen);
    if (code.size() > 3 && code[3] == '-') code.erase(3, 1);
    for (char c : code)
      if (c < '0' || c > '9') return ZIPDB_BAD_KEY;
    const BYTE nKind = pBlock[ZIPDB_OFS_POSTCODE_KIND];
    if (!((nKind == 2 && code.size() == 7) || (nKind == 1 && (code.size() == 3 || code.size() == 5))))
      return ZIPDB_BAD_KEY;
    for (size_t i = 0; i < places.size(); i++) {
      const std::string d = Digits(places[i].postcode);
      if (!d.empty() && d.compare(0, code.size(), code) == 0) hits.push_back((int)i);
    }
  } else if (nAddrLen > 0) {
    if (nAddrLen >= ZIPDB_ADDRESS_SIZE) return ZIPDB_BAD_KEY;
    const std::string addr = FieldText(pBlock + ZIPDB_OFS_ADDRESS, nAddrLen);
    if ((int)addr.size() != nAddrLen) return ZIPDB_BAD_KEY;
    for (size_t i = 0; i < addr.size(); i++) {
      if ((BYTE)addr[i] < 0x20) return ZIPDB_BAD_KEY;
      if (IsLeadByte((BYTE)addr[i]) && ++i >= addr.size()) return ZIPDB_BAD_KEY;  // half a character
    }
    for (size_t i = 0; i < places.size(); i++) {
      if (places[i].key.empty()) continue;
      for (int nFrom = 0; nFrom <= places[i].nLevel; nFrom++) {
        if (NameFrom(places, (int)i, nFrom).compare(0, addr.size(), addr) == 0) {
          hits.push_back((int)i);
          break;
        }
      }
    }
  } else {
    for (size_t i = 0; i < places.size(); i++)
      if (places[i].nLevel == 0) hits.push_back((int)i);
  }
  for (int h : hits) {
    bool bUnder = false;
    for (int o : hits)
      if (o != h && IsAncestorOrSelf(places, o, places[h].nParent)) bUnder = true;
    if (!bUnder) found.push_back(h);
  }
  return found.empty() ? ZIPDB_NOT_FOUND : ZIPDB_FOUND;
}

// A place is listed when it leads to a place found or lies under one.
bool IsListed(const std::vector<Place>& places, const std::vector<int>& found, int i) {
  for (int f : found)
    if (IsAncestorOrSelf(places, i, f) || IsAncestorOrSelf(places, f, i)) return true;
  return false;
}

void WriteRecord(BYTE* pRec, const Place& p) {
  memset(pRec, 0, ZIPDB_RECORD_SIZE);
  pRec[ZIPDB_REC_KIND] = p.nKind;
  pRec[ZIPDB_REC_REVERSED] = p.bReversed;
  pRec[ZIPDB_REC_HAS_POSTCODE] = p.postcode.empty() ? 0 : 1;
  memcpy(pRec + ZIPDB_REC_POSTCODE, p.postcode.data(), p.postcode.size());
  memcpy(pRec + ZIPDB_REC_NAME, p.name.data(), p.name.size());
}

}  // namespace

extern "C" {

void ZIPDB_API ZipDB_Open(BYTE* pBlock) {
  if (pBlock == NULL) return;
  PutWord(pBlock + ZIPDB_OFS_OPEN_STATUS, 1);
  SetConnection(pBlock, NULL);
  const int nLen = pBlock[ZIPDB_OFS_PATH_LENGTH];
  const std::string path = FieldText(pBlock + ZIPDB_OFS_PATH, ZIPDB_PATH_SIZE - 1);
  if (nLen == 0 || (int)path.size() != nLen) return;
  Connection* pConn = new Connection;
  pConn->pArena = (BYTE*)AllocBelow4G(kArenaSize);
  if (pConn->pArena == NULL || !LoadPlaces(path.c_str(), pConn->places)) {
    if (pConn->pArena != NULL) ::VirtualFree(pConn->pArena, 0, MEM_RELEASE);
    delete pConn;
    PutWord(pBlock + ZIPDB_OFS_OPEN_STATUS, 2);
    return;
  }
  SetConnection(pBlock, pConn);
  PutWord(pBlock + ZIPDB_OFS_OPEN_STATUS, 0);
}

void ZIPDB_API ZipDB_Search(BYTE* pBlock) {
  if (pBlock == NULL) return;
  Connection* pConn = GetConnection(pBlock);
  if (pConn == NULL) {
    PutWord(pBlock + ZIPDB_OFS_SEARCH_STATUS, ZIPDB_NOT_OPEN);
    return;
  }
  const std::vector<Place>& places = pConn->places;
  std::vector<int> found;
  const int nStatus = FindPlaces(pBlock, places, found);
  PutWord(pBlock + ZIPDB_OFS_SEARCH_STATUS, (WORD)nStatus);
  BYTE* pLevel = pBlock + ZIPDB_OFS_LEVEL;
  WORD sel[ZIPDB_LEVELS];
  const bool bRefine = pBlock[ZIPDB_OFS_SEARCH_MODE] == 2;
  bool bChanged = false;
  for (int k = 0; k < ZIPDB_LEVELS; k++) {
    // A refinement keeps the selections down to the first level whose
    // selection changed; the levels below it start at their first record.
    sel[k] = bRefine && !bChanged ? GetWord(pLevel + k * ZIPDB_LEVEL_STRIDE + 6) : 0;
    if (bRefine && sel[k] != pConn->selection[k]) bChanged = true;
  }
  int nParent = -1;
  for (int k = 0; k < ZIPDB_LEVELS; k++) {
    BYTE* pField = pLevel + k * ZIPDB_LEVEL_STRIDE;
    BYTE* pArray = pConn->pArena + (size_t)k * kRecordsPerLevel * ZIPDB_RECORD_SIZE;
    std::vector<int> list;
    if (nStatus == ZIPDB_FOUND && (k == 0 || nParent >= 0)) {
      for (size_t i = 0; i < places.size() && (int)list.size() < kRecordsPerLevel; i++)
        if (places[i].nLevel == k && places[i].nParent == nParent && IsListed(places, found, (int)i))
          list.push_back((int)i);
    }
    for (size_t n = 0; n < list.size(); n++) WriteRecord(pArray + n * ZIPDB_RECORD_SIZE, places[list[n]]);
    if (sel[k] >= list.size()) sel[k] = 0;
    PutDword(pField, (DWORD)(ULONG_PTR)pArray);
    PutWord(pField + 4, (WORD)list.size());
    PutWord(pField + 6, sel[k]);
    pConn->selection[k] = sel[k];
    nParent = list.empty() ? -1 : list[sel[k]];
  }
  if (nStatus == ZIPDB_FOUND && pBlock[ZIPDB_OFS_POSTCODE_LENGTH] > 0) {
    // A postcode search tells the address of the first place found.
    const std::string full = NameFrom(places, found[0], 0);
    size_t n = 0;
    while (n < full.size()) {
      const size_t step = IsLeadByte((BYTE)full[n]) ? 2 : 1;
      if (n + step > ZIPDB_ADDRESS_SIZE - 1) break;
      n += step;
    }
    const std::string addr = full.substr(0, n);
    memset(pBlock + ZIPDB_OFS_ADDRESS, 0, ZIPDB_ADDRESS_SIZE);
    memcpy(pBlock + ZIPDB_OFS_ADDRESS, addr.data(), addr.size());
  }
}

void ZIPDB_API ZipDB_Close(BYTE* pBlock) {
  if (pBlock == NULL) return;
  Connection* pConn = GetConnection(pBlock);
  if (pConn == NULL) return;
  ::VirtualFree(pConn->pArena, 0, MEM_RELEASE);
  delete pConn;
  SetConnection(pBlock, NULL);
}

}  // extern "C"
