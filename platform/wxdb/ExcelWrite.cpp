// Writing cells into a workbook: the edited sheets' records are changed in
// place (a cell record replaced, a run of cells split around the changed
// one, new cells and rows inserted in row and column order), then the
// offsets that depend on record positions (the sheet index, the row blocks'
// cell offsets, the sheet positions of the workbook globals) are computed
// again. Every other record keeps its bytes.
#include <objbase.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "platform/wxdb/ExcelBook.h"
#include "platform/wxdb/ExcelRecords.h"

namespace wxdb {

namespace {

const wchar_t kIsam[] = L"wxdb Excel ISAM";

// Holds one COM reference and releases it at the end of its scope. Calls fill p through its
// address. Locals go away in reverse order of declaration, so declare a byte array before the
// storage opened on it, and the storage before its streams. A copy would release the same pointer
// twice.
template <class T>
class CComRef {
 public:
  ~CComRef() {
    if (p) p->Release();
  }
  T* p = nullptr;
};

// The record types whose data begins with row and column, two bytes each. EditSheet relies on this
// layout for searching, ordering and measuring, so a type with another layout must not be added.
bool IsCell(uint16_t t) {
  switch (t) {
    case 0x0006:
    case 0x0201:
    case 0x0203:
    case 0x0204:
    case 0x0205:
    case 0x027E:
    case 0x00BD:
    case 0x00BE:
    case 0x00FD:
    case 0x00D6:
      return true;
    default:
      return false;
  }
}
// Records that belong to the cell record before them.
bool IsFollower(uint16_t t) { return t == 0x0207 || t == 0x04BC || t == 0x0221 || t == 0x0236 || t == 0x003C; }
// What may stand inside a sheet's cell table, ROW and DBCELL records included. EditSheet uses it
// to find the table's end, where new rows go.
bool IsCellTable(uint16_t t) { return IsCell(t) || IsFollower(t) || t == 0x0208 || t == 0x00D7; }

// One step of a sheet's record list. The type repeats the first two bytes of rec for quick tests,
// but only rec is written out, so a replaced record needs both set. Pointers from D() die as soon
// as rec changes.
struct CItem {
  uint16_t type = 0;  // 0xFFFF: an embedded substream kept whole
  std::string rec;    // header and data
  const uint8_t* D() const { return (const uint8_t*)rec.data() + 4; }
  size_t Len() const { return rec.size() - 4; }
  // -1 for records too short to hold the field.
  int Row() const { return Len() >= 2 ? Rd16(D()) : -1; }
  int ColFirst() const { return Len() >= 4 ? Rd16(D() + 2) : -1; }
  // A run of cells stores its last column in its final two bytes, behind a variable number of
  // cells; in other cell records the first column is the last as well.
  int ColLast() const {
    if (type == 0x00BD || type == 0x00BE) return Len() >= 6 ? Rd16(D() + Len() - 2) : -1;
    return ColFirst();
  }
  // A MULRK or MULBLANK whose length matches its columns.
  bool SoundMul() const {
    // A MULRK cell takes 6 bytes (format and value), a MULBLANK cell 2 (format). Row, first and
    // last column add 6, so columns 2 to 4 need 6 + 6 * 3 = 24 bytes as MULRK and 6 + 2 * 3 = 12
    // as MULBLANK.
    size_t w = type == 0x00BD ? 6 : 2;
    return Len() >= 6 && ColLast() >= ColFirst() && Len() == 6 + w * (size_t)(ColLast() - ColFirst() + 1);
  }
};

// The length field has 16 bits, so the data must stay below 65536 bytes.
std::string Record(uint16_t type, const std::string& data) {
  std::string r;
  Put16(&r, type);
  Put16(&r, (uint16_t)data.size());
  return r + data;
}

std::string CellHead(int row, int col, int xf) {
  std::string d;
  Put16(&d, (uint16_t)row);
  Put16(&d, (uint16_t)col);
  Put16(&d, (uint16_t)xf);
  return d;
}

// The record of one edited cell; empty for an empty new cell.
HRESULT MakeCell(const CXlsEdit& e, int xf, bool existed, std::string* pOut) {
  std::string d = CellHead(e.row, e.col, xf);
  switch (e.kind) {
    case xlsNumber: {
      // The double goes in with the bytes it has in memory, which on Windows is the little-endian
      // order the file wants.
      char b[8];
      memcpy(b, &e.number, 8);
      d.append(b, 8);
      *pOut = Record(0x0203, d);
      return S_OK;
    }
    case xlsBool:
      d.push_back(e.number != 0 ? 1 : 0);
      // The second byte tells a boolean (0) from an error code, as both share this record type.
      d.push_back(0);
      *pOut = Record(0x0205, d);
      return S_OK;
    case xlsText: {
      // One character above 0xFF makes the whole text two bytes a character; otherwise each takes
      // its low byte alone. The flag byte behind the length tells readers which it is.
      bool wide = false;
      for (wchar_t c : e.text)
        if (c > 0xFF) wide = true;
      // BIFF8 allows a record 8224 bytes of data. The 9 are the six of the cell head, two for the
      // length and one for the flag, which leaves 8215 narrow or 4107 wide characters.
      if (9 + e.text.size() * (wide ? 2 : 1) > 8224)
        return Fail(WXDB_E_PROVIDER, L"The text is too long to be stored in a workbook cell.", kIsam);
      Put16(&d, (uint16_t)e.text.size());
      d.push_back(wide ? 1 : 0);
      for (wchar_t c : e.text) {
        if (wide)
          Put16(&d, (uint16_t)c);
        else
          d.push_back((char)(unsigned char)c);
      }
      *pOut = Record(0x0204, d);
      return S_OK;
    }
    // Kinds without a case of their own end here. An existing cell becomes a BLANK that keeps its
    // format; for a new one the empty result tells EditSheet to insert nothing.
    default:
      pOut->clear();
      if (existed) *pOut = Record(0x0201, d);
      return S_OK;
  }
}

// The cells of a MULRK or MULBLANK record from column a to b as the
// smallest records (one cell: RK or BLANK).
std::string MulPart(const CItem& it, int a, int b) {
  // An empty part arises when the edited column is the first or last of its run.
  if (a > b) return std::string();
  bool rk = it.type == 0x00BD;
  size_t w = rk ? 6 : 2;
  int first = it.ColFirst();
  std::string d;
  Put16(&d, (uint16_t)it.Row());
  Put16(&d, (uint16_t)a);
  // The cells start at data offset 4, behind row and first column. For a MULRK that begins at
  // column 2, the part 4 to 5 skips 4 + 6 * 2 = 16 bytes and copies 12.
  d.append((const char*)it.D() + 4 + w * (a - first), w * (b - a + 1));
  // A single RK or BLANK has the layout of a run of one without the closing last column, so the
  // data is complete here.
  if (a == b) return Record(rk ? 0x027E : 0x0201, d);
  Put16(&d, (uint16_t)b);
  return Record(rk ? 0x00BD : 0x00BE, d);
}

// The format comes first in each cell of a run. Call it for a run that passed SoundMul and a
// column inside it; nothing is checked here.
int MulXf(const CItem& it, int col) {
  size_t w = it.type == 0x00BD ? 6 : 2;
  return Rd16(it.D() + 4 + w * (col - it.ColFirst()));
}

// Cuts a substream into records so that joining the rec fields again gives the same bytes.
// Substreams embedded in the sheet, such as charts, stay whole under type 0xFFFF, so that none of
// their records is taken for one of the sheet's. BuildStream has already checked through
// ScanRecords that the records fit.
std::vector<CItem> SplitItems(const std::string& sub) {
  std::vector<CItem> items;
  size_t pos = 0;
  int depth = 0;
  while (pos + 4 <= sub.size()) {
    uint16_t type = Rd16((const uint8_t*)sub.data() + pos);
    size_t len = Rd16((const uint8_t*)sub.data() + pos + 2);
    std::string rec = sub.substr(pos, 4 + len);
    pos += 4 + len;
    if (type == 0x0809) ++depth;
    if (depth > 1) {
      // A BOF at depth 2 opens a new item, so two embedded substreams in a row stay apart; deeper
      // ones join the item around them.
      if (items.empty() || items.back().type != 0xFFFF || (type == 0x0809 && depth == 2)) items.push_back({0xFFFF, ""});
      items.back().rec += rec;
    } else {
      items.push_back({type, rec});
    }
    // The depth drops after the record is stored, so the EOF of an embedded substream still lands
    // in that substream's item.
    if (type == 0x000A) --depth;
  }
  return items;
}

// Applies the edits one after another to the record list, each seeing the result of those before
// it, then adds new rows, widens the ranges and computes the offsets again. base is where the
// substream will start in the new stream, because INDEX holds positions counted from the start of
// the stream. An error returns before pOut is touched.
HRESULT EditSheet(const std::string& sub, size_t base, const std::vector<const CXlsEdit*>& edits,
                  const std::function<int(const CXlsEdit&, int)>& xfFor, std::string* pOut) {
  std::vector<CItem> items = SplitItems(sub);
  // DBCELL records show that the sheet groups its rows into blocks, which decides where ROW
  // records and cells go. maxRow is not raised by the edits, so later cells of a new row still
  // take the newRows path.
  bool blocks = false;
  int maxRow = -1;
  for (const auto& it : items) {
    if (it.type == 0x00D7) blocks = true;
    if ((IsCell(it.type) || it.type == 0x0208) && it.Len() >= 6) maxRow = std::max(maxRow, it.Row());
  }
  std::map<int, std::vector<std::string>> newRows;  // rows beyond every existing one
  std::map<int, std::pair<int, int>> touched;       // row -> columns written
  for (const CXlsEdit* pe : edits) {
    const CXlsEdit& e = *pe;
    // Row and column are stored in 16-bit fields below, and a value out of range would wrap onto
    // another cell.
    if (e.row < 0 || e.row > 65535 || e.col < 0 || e.col > 255)
      return Fail(WXDB_E_PROVIDER, L"The cell lies outside the sheet's 65536 rows and 256 columns.", kIsam);
    auto mark = [&] {
      auto t = touched.find(e.row);
      if (t == touched.end())
        touched[e.row] = {e.col, e.col};
      else
        t->second = {std::min(t->second.first, e.col), std::max(t->second.second, e.col)};
    };
    // The scan runs to the end, so when several records cover the cell the last one is taken.
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (IsCell(items[i].type) && items[i].Len() >= 6 && items[i].Row() == e.row && items[i].ColFirst() <= e.col &&
          e.col <= items[i].ColLast())
        found = (int)i;
    std::string rec;
    if (found >= 0) {
      // This is a copy because the erase below would invalidate a reference, while its columns are
      // needed for the split.
      CItem old = items[found];
      bool mul = old.type == 0x00BD || old.type == 0x00BE;
      if (mul && !old.SoundMul()) return Fail(WXDB_E_PROVIDER, L"The workbook holds a damaged run of cells.", kIsam);
      // The text result of a formula (0x0207) goes away with its formula. The other followers hold
      // formulas that further cells may depend on, so the edit is refused while the list is still
      // unchanged.
      size_t after = found + 1;
      while (after < items.size() && IsFollower(items[after].type)) {
        if (items[after].type != 0x0207)
          return Fail(WXDB_E_PROVIDER, L"A cell that is part of a shared or array formula cannot be changed.", kIsam);
        ++after;
      }
      HRESULT hr = MakeCell(e, xfFor(e, mul ? MulXf(old, e.col) : Rd16(old.D() + 4)), true, &rec);
      if (FAILED(hr)) return hr;
      std::vector<CItem> repl;
      // A run splits around the edited cell. With columns 2 to 6 and an edit at 4, MULRK 2 to 3,
      // the new cell and MULRK 5 to 6 result; an edit at 3 leaves a single RK for column 2.
      if (mul) {
        std::string l = MulPart(old, old.ColFirst(), e.col - 1), r = MulPart(old, e.col + 1, old.ColLast());
        if (!l.empty()) repl.push_back({Rd16((const uint8_t*)l.data()), l});
        repl.push_back({Rd16((const uint8_t*)rec.data()), rec});
        if (!r.empty()) repl.push_back({Rd16((const uint8_t*)r.data()), r});
      } else {
        repl.push_back({Rd16((const uint8_t*)rec.data()), rec});
      }
      items.erase(items.begin() + found, items.begin() + after);
      items.insert(items.begin() + found, repl.begin(), repl.end());
      mark();
      continue;
    }
    HRESULT hr = MakeCell(e, xfFor(e, -1), false, &rec);
    if (FAILED(hr)) return hr;
    // Emptying a cell that does not exist changes nothing, and skipping mark keeps the ROW record
    // from widening for it.
    if (rec.empty()) continue;
    mark();
    CItem ni{Rd16((const uint8_t*)rec.data()), rec};
    if (e.row > maxRow) {
      newRows[e.row].push_back(rec);
      continue;
    }
    // Within the existing rows: beside the row's cells, behind its ROW
    // record, or before the first cell of a later row.
    int at = -1, lastOfRow = -1, rowRec = -1;
    // The first cell right of the new column is the place to insert, which keeps the row in column
    // order; lastOfRow serves when there is no such cell.
    for (size_t i = 0; i < items.size(); ++i) {
      const CItem& it = items[i];
      if (it.type == 0x0208 && it.Len() >= 6 && it.Row() == e.row) rowRec = (int)i;
      if (!IsCell(it.type) || it.Len() < 6 || it.Row() != e.row) continue;
      if (at < 0 && it.ColFirst() > e.col) at = (int)i;
      lastOfRow = (int)i;
    }
    if (at < 0 && lastOfRow >= 0) {
      // Followers are passed over so that the new cell does not part a formula from its text
      // result.
      at = lastOfRow + 1;
      while (at < (int)items.size() && IsFollower(items[at].type)) ++at;
    }
    // The row has no cells yet. With row blocks the ROW records of a block stand together before
    // its cells, so a later ROW does not end the search, but the block's DBCELL does. Without
    // blocks each row's cells follow their ROW, so the next ROW or the end of the table is the
    // limit.
    if (at < 0) {
      size_t i = rowRec >= 0 ? rowRec + 1 : 0;
      for (; i < items.size(); ++i) {
        const CItem& it = items[i];
        if (IsCell(it.type) && it.Len() >= 6 && it.Row() > e.row) break;
        if (!blocks && it.type == 0x0208 && it.Len() >= 6 && it.Row() > e.row) break;
        // Without a ROW record of its own the search starts at the top and has to get past the
        // DBCELLs of earlier blocks, hence the test of rowRec.
        if (it.type == 0x00D7 && rowRec >= 0) break;
        if (rowRec >= 0 && !blocks && (it.type == 0x0208 || !IsCellTable(it.type))) break;
      }
      at = (int)i;
    }
    items.insert(items.begin() + at, ni);
  }
  // Rows added below the last one: ROW records (like the last one there
  // is), their cells, and in a workbook with row blocks a block of their own.
  int lastTable = -1, lastRowRec = -1, dims = -1;
  // dims is used again after new rows are inserted, so they must go in behind that record, as the
  // usual order of a sheet gives.
  for (size_t i = 0; i < items.size(); ++i) {
    if (IsCellTable(items[i].type)) lastTable = (int)i;
    if (items[i].type == 0x0208) lastRowRec = (int)i;
    if (items[i].type == 0x0200) dims = (int)i;
  }
  if (!newRows.empty()) {
    int at = lastTable + 1;
    // The sheet has no cell table yet. The rows go right behind the dimensions record, or before
    // the first 0x023E record or the EOF if that comes sooner.
    if (lastTable < 0) {
      at = (int)items.size() - 1;  // before EOF
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].type == 0x023E) {
          at = (int)i;
          break;
        }
      if (dims >= 0 && dims + 1 < at) at = dims + 1;
    }
    std::vector<CItem> add;
    std::vector<int> rows;
    for (auto& kv : newRows) rows.push_back(kv.first);
    // A block takes up to 32 rows: 70 new rows make blocks of 32, 32 and 6. Without blocks the
    // step is one row, so each ROW is followed at once by its cells.
    for (size_t b = 0; b < rows.size(); b += blocks ? 32 : 1) {
      size_t e = std::min(rows.size(), b + (blocks ? 32 : 1));
      for (size_t k = b; k < e; ++k) {
        auto& cells = newRows[rows[k]];
        // Cells arrive in the order of the edits and must be stored by column, found at byte 6 of
        // the record: four of header, two of row.
        std::sort(cells.begin(), cells.end(), [](const std::string& x, const std::string& y) {
          return Rd16((const uint8_t*)x.data() + 6) < Rd16((const uint8_t*)y.data() + 6);
        });
        std::string row;
        // Copying the last ROW record carries its height and options to the new row. The length is
        // tested because the fields set below, and the 20 bytes counted for a DBCELL, assume 16
        // bytes of data.
        if (lastRowRec >= 0 && items[lastRowRec].Len() == 16) {
          row = items[lastRowRec].rec;
        } else {
          std::string d;
          for (uint16_t v : {0, 0, 0, 0x00FF, 0, 0}) Put16(&d, v);
          Put32(&d, 0x000F0100);
          row = Record(0x0208, d);
        }
        Set16(&row, 4, (uint16_t)rows[k]);
        Set16(&row, 6, Rd16((const uint8_t*)cells.front().data() + 6));
        // The end column is exclusive: cells in columns 1 to 3 give 1 and 4.
        Set16(&row, 8, (uint16_t)(Rd16((const uint8_t*)cells.back().data() + 6) + 1));
        add.push_back({0x0208, row});
        if (!blocks)
          for (const auto& c : cells) add.push_back({Rd16((const uint8_t*)c.data()), c});
      }
      if (blocks) {
        for (size_t k = b; k < e; ++k)
          for (const auto& c : newRows[rows[k]]) add.push_back({Rd16((const uint8_t*)c.data()), c});
        // A placeholder; its real size and offsets are set once the list of records is final.
        add.push_back({0x00D7, Record(0x00D7, std::string(4, '\0'))});
      }
    }
    items.insert(items.begin() + at, add.begin(), add.end());
  }
  // ROW records and the sheet's dimensions widen to the written cells.
  int r0 = INT_MAX, r1 = -1, c0 = INT_MAX, c1 = -1;
  for (auto& it : items) {
    // The range is measured over cells as they now stand, those from before the edits included.
    if (IsCell(it.type) && it.Len() >= 6) {
      r0 = std::min(r0, it.Row());
      r1 = std::max(r1, it.Row());
      c0 = std::min(c0, it.ColFirst());
      c1 = std::max(c1, it.ColLast());
    }
    if (it.type == 0x0208 && it.Len() >= 6) {
      auto t = touched.find(it.Row());
      if (t == touched.end()) continue;
      // The range grows but never shrinks here. A ROW with fields 2 and 5 (columns 2 to 4) and a
      // cell written in column 6 becomes 2 and 7.
      if (t->second.first < Rd16(it.D() + 2)) Set16(&it.rec, 6, (uint16_t)t->second.first);
      if (t->second.second + 1 > Rd16(it.D() + 4)) Set16(&it.rec, 8, (uint16_t)(t->second.second + 1));
    }
  }
  // The fields are first row, last row + 1, first column and last column + 1, the rows in 32 bits.
  // An empty range is replaced, since its zeros would otherwise pull the minimum to row 0. Rows 0
  // to 9, stored as 0 and 10, with a cell written in row 12 become 0 and 13.
  if (dims >= 0 && items[dims].Len() >= 12 && r1 >= 0) {
    CItem& d = items[dims];
    uint32_t or0 = Rd32(d.D()), or1 = Rd32(d.D() + 4);
    uint16_t oc0 = Rd16(d.D() + 8), oc1 = Rd16(d.D() + 10);
    bool empty = or1 <= or0;
    Set32(&d.rec, 4, empty ? (uint32_t)r0 : std::min(or0, (uint32_t)r0));
    Set32(&d.rec, 8, empty ? (uint32_t)r1 + 1 : std::max(or1, (uint32_t)r1 + 1));
    Set16(&d.rec, 12, empty ? (uint16_t)c0 : std::min(oc0, (uint16_t)c0));
    Set16(&d.rec, 14, empty ? (uint16_t)(c1 + 1) : std::max(oc1, (uint16_t)(c1 + 1)));
  }
  // Sizes first (a row block's DBCELL holds one offset per ROW record, the
  // INDEX one position per block), then positions, then the offsets.
  int firstTable = -1, nBlocks = 0, index = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (firstTable < 0 && (items[i].type == 0x0208 || IsCell(items[i].type))) firstTable = (int)i;
    if (items[i].type == 0x020B && items[i].Len() >= 16) index = (int)i;
  }
  std::vector<std::pair<int, int>> blockSpans;  // [start, dbcell index]
  int start = firstTable;
  // Each DBCELL closes the block that began behind the one before it; the first block starts at
  // the first ROW or cell. Three ROW records make 4 + 2 * 3 = 10 bytes of data.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].type != 0x00D7) continue;
    int rowsInBlock = 0;
    for (int k = std::max(start, 0); k < (int)i; ++k)
      if (items[k].type == 0x0208) ++rowsInBlock;
    items[i].rec = Record(0x00D7, std::string(4 + 2 * rowsInBlock, '\0'));
    blockSpans.push_back({std::max(start, 0), (int)i});
    start = (int)i + 1;
    ++nBlocks;
  }
  if (index >= 0) {
    // The fixed 16 bytes are kept and one position of 4 bytes per block is added. This must come
    // before pos is filled, because a longer INDEX moves what stands behind it.
    std::string d = items[index].rec.substr(4, 16);
    d.append(4 * nBlocks, '\0');
    items[index].rec = Record(0x020B, d);
  }
  // Stream offset of each record, with the end of the sheet as the last element. From here on
  // records may be overwritten but must not change length.
  std::vector<size_t> pos(items.size() + 1);
  pos[0] = base;
  for (size_t i = 0; i < items.size(); ++i) pos[i + 1] = pos[i] + items[i].rec.size();
  for (const auto& span : blockSpans) {
    int firstRow = -1;
    std::vector<int> rowsOf;
    for (int k = span.first; k < span.second; ++k)
      if (items[k].type == 0x0208) {
        if (firstRow < 0) firstRow = k;
        rowsOf.push_back(items[k].Row());
      }
    std::string& db = items[span.second].rec;
    // The first field is the distance back from the DBCELL to the first ROW of its block.
    Set32(&db, 4, (uint32_t)(pos[span.second] - pos[firstRow >= 0 ? firstRow : span.first]));
    // The first offset counts from the end of the first ROW (4 + 16 bytes), later ones from the
    // first cell of the previous row that has cells. With the first ROW at 1000 and the rows'
    // first cells at 1040 and 1068, the offsets are 1040 - 1020 = 20 and 28.
    size_t prev = firstRow >= 0 ? pos[firstRow] + 20 : pos[span.first];
    for (size_t r = 0; r < rowsOf.size(); ++r) {
      // A row without cells keeps 0 and leaves prev where it was, so the next row counts from the
      // last row that had cells.
      uint16_t off = 0;
      for (int k = span.first; k < span.second; ++k)
        if (IsCell(items[k].type) && items[k].Row() == rowsOf[r]) {
          off = (uint16_t)(pos[k] - prev);
          prev = pos[k];
          break;
        }
      Set16(&db, 8 + 2 * r, off);
    }
  }
  if (index >= 0) {
    std::string& ix = items[index].rec;
    int rr0 = INT_MAX, rr1 = -1;
    for (const auto& it : items)
      if ((it.type == 0x0208 || IsCell(it.type)) && it.Len() >= 6) {
        rr0 = std::min(rr0, it.Row());
        rr1 = std::max(rr1, it.Row());
      }
    // Within the record, header included, bytes 8 and 12 take the first row and the last row + 1,
    // byte 16 the position of the 0x0055 record, and the DBCELL positions follow from byte 20.
    Set32(&ix, 8, rr1 >= 0 ? (uint32_t)rr0 : 0);
    Set32(&ix, 12, rr1 >= 0 ? (uint32_t)rr1 + 1 : 0);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].type == 0x0055) Set32(&ix, 16, (uint32_t)pos[i]);
    for (size_t b = 0; b < blockSpans.size(); ++b) Set32(&ix, 20 + 4 * b, (uint32_t)pos[blockSpans[b].second]);
  }
  pOut->clear();
  for (const auto& it : items) *pOut += it.rec;
  return S_OK;
}

}  // namespace

// Walks header by header and checks that each record fits before stepping over it. *pEnd is set on
// success alone; after a failure pRecs holds the records read so far.
bool ScanRecords(const std::string& s, size_t start, std::vector<CRecordRef>* pRecs, size_t* pEnd) {
  const uint8_t* p = (const uint8_t*)s.data();
  pRecs->clear();
  size_t pos = start;
  int depth = 0;
  for (;;) {
    if (pos + 4 > s.size()) return false;
    CRecordRef r;
    r.type = Rd16(p + pos);
    r.len = Rd16(p + pos + 2);
    r.pos = pos;
    if (pos + 4 + r.len > s.size()) return false;
    if (r.type == 0x0809) {
      // The limit stops a damaged stream from nesting substreams without end.
      if (depth > 64) return false;
      ++depth;
    }
    if (depth == 0) return false;  // the substream does not begin with BOF
    // Taken before an EOF lowers the depth, so a BOF and its EOF carry the same number.
    r.depth = depth;
    pRecs->push_back(r);
    pos += 4 + r.len;
    if (r.type == 0x000A && --depth == 0) {
      *pEnd = pos;
      return true;
    }
  }
}

HRESULT ReadWorkbookStream(const std::string& file, std::string* pStream) {
  CComRef<ILockBytes> lb;
  CComRef<IStorage> stg;
  CComRef<IStream> stm;
  HRESULT hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &lb.p);
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER at = {};
  ULONG written = 0;
  // A compound file has a header of 512 bytes, so anything shorter cannot be one.
  if (file.size() < 512 || FAILED(lb.p->WriteAt(at, file.data(), (ULONG)file.size(), &written)) ||
      written != file.size())
    return E_FAIL;
  // The soundness test comes before the storage is opened, as the system's code follows the chains
  // in these bytes.
  if (!IsSoundCompoundFile(file) || ::StgIsStorageILockBytes(lb.p) != S_OK) return E_FAIL;
  hr = ::StgOpenStorageOnILockBytes(lb.p, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &stg.p);
  if (FAILED(hr)) return hr;
  hr = stg.p->OpenStream(L"Workbook", NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stm.p);
  if (FAILED(hr)) return hr;
  STATSTG st = {};
  hr = stm.p->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  // The stream cannot be longer than the file that holds it.
  if (st.cbSize.QuadPart > file.size()) return E_FAIL;
  pStream->assign((size_t)st.cbSize.QuadPart, '\0');
  ULONG got = 0;
  if (!pStream->empty()) {
    hr = stm.p->Read(&(*pStream)[0], (ULONG)pStream->size(), &got);
    if (FAILED(hr) || got != pStream->size()) return E_FAIL;
  }
  return S_OK;
}

namespace {

// Reads byte by byte because the offset need not be aligned; the caller makes sure that four bytes
// are there.
uint32_t Le32(const std::string& f, size_t at) {
  const unsigned char* p = (const unsigned char*)f.data() + at;
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// The compound file the system's storage writes into memory can keep bytes
// of earlier allocations in directory entries that belong to no element;
// readers that parse every entry of the directory (xlrd among them) then
// refuse the file. Entries not reached from the root are written as free
// entries: zeros with no child and no siblings.
void ClearUnreachableDirEntries(std::string* pFile) {
  std::string& f = *pFile;
  const uint32_t kEnd = 0xFFFFFFFEu;
  if (f.size() < 512) return;
  // The header gives the sector size as a power of two, 9 for 512 bytes and 12 for 4096. With
  // another value the file is left as it is.
  unsigned shift = (unsigned char)f[30] | ((unsigned char)f[31] << 8);
  if (shift != 9 && shift != 12) return;
  const size_t sector = (size_t)1 << shift;
  const size_t sectors = f.size() / sector;  // header sector included
  // The header takes the place of one sector, so sector 0 starts one sector into the file. Numbers
  // beyond the file, the end-of-chain marks among them, give npos.
  auto sectorAt = [&](uint32_t s) -> size_t {
    return (s < sectors - 1) ? (size_t)(s + 1) * sector : std::string::npos;
  };
  // The allocation table's sectors: 109 in the header, the rest in the
  // chain of DIFAT sectors.
  std::vector<uint32_t> fatSectors;
  uint32_t nFat = Le32(f, 44);
  for (uint32_t i = 0; i < 109 && fatSectors.size() < nFat; ++i) fatSectors.push_back(Le32(f, 76 + 4 * i));
  uint32_t difat = Le32(f, 68);
  // The guard ends the walk even when the chain loops. The last 4 bytes of a DIFAT sector point to
  // the next one, so a 512-byte sector lists 127 table sectors.
  for (size_t guard = 0; fatSectors.size() < nFat && difat < kEnd && guard < sectors; ++guard) {
    size_t at = sectorAt(difat);
    if (at == std::string::npos) return;
    for (size_t i = 0; i + 1 < sector / 4 && fatSectors.size() < nFat; ++i) fatSectors.push_back(Le32(f, at + 4 * i));
    difat = Le32(f, at + sector - 4);
  }
  // The link that follows sector s. With 512-byte sectors a table sector holds 128 links, so
  // sector 300 is link 44 of the third table sector, at byte 176 of it.
  auto next = [&](uint32_t s) -> uint32_t {
    size_t perSector = sector / 4;
    if (s / perSector >= fatSectors.size()) return kEnd;
    size_t at = sectorAt(fatSectors[s / perSector]);
    return at == std::string::npos ? kEnd : Le32(f, at + 4 * (s % perSector));
  };
  std::vector<size_t> entries;  // file offsets of the directory's entries
  // An entry has 128 bytes, so a sector holds 4 or 32 of them. The limit of 32 per sector of the
  // file ends a chain that loops.
  for (uint32_t s = Le32(f, 48); s < kEnd && entries.size() < sectors * 32; s = next(s)) {
    size_t at = sectorAt(s);
    if (at == std::string::npos) return;
    for (size_t e = 0; e < sector / 128; ++e) entries.push_back(at + e * 128);
  }
  if (entries.empty()) return;
  std::vector<char> reached(entries.size(), 0);
  // Starts at entry 0, the root, and follows the left sibling, right sibling and child links. The
  // mark for no link lies far beyond the entries and is dropped by the size test; reached keeps a
  // loop from running forever.
  std::vector<uint32_t> todo(1, 0);
  while (!todo.empty()) {
    uint32_t id = todo.back();
    todo.pop_back();
    if (id >= entries.size() || reached[id]) continue;
    reached[id] = 1;
    for (size_t link : {68, 72, 76}) todo.push_back(Le32(f, entries[id] + link));
  }
  for (size_t id = 0; id < entries.size(); ++id) {
    if (reached[id]) continue;
    std::memset(&f[entries[id]], 0, 128);
    // The twelve bytes are the three links at 68, 72 and 76; zeros there would point to the root.
    std::memset(&f[entries[id] + 68], 0xFF, 12);
  }
}

}  // namespace

// Copies the old storage into a fresh one in memory and adds the new stream last. pFile is
// assigned once the new storage has been committed and released, so earlier failures leave it
// alone.
HRESULT ReplaceWorkbookStream(const std::string& file, const std::string& stream, std::string* pFile) {
  CComRef<ILockBytes> src, dst;
  CComRef<IStorage> in, out;
  if (!IsSoundCompoundFile(file)) return STG_E_DOCFILECORRUPT;
  HRESULT hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &src.p);
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER at = {};
  ULONG written = 0;
  hr = src.p->WriteAt(at, file.data(), (ULONG)file.size(), &written);
  if (FAILED(hr)) return hr;
  hr = ::StgOpenStorageOnILockBytes(src.p, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &in.p);
  if (FAILED(hr)) return hr;
  hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &dst.p);
  if (FAILED(hr)) return hr;
  hr = ::StgCreateDocfileOnILockBytes(dst.p, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &out.p);
  if (FAILED(hr)) return hr;
  // Every other element of the workbook's file is copied one by one; the
  // storage's own copy with an exclusion list leaves an empty element of the
  // excluded name behind, and the new stream would then sit beside it under
  // the same name, which readers refuse.
  {
    CComRef<IEnumSTATSTG> en;
    hr = in.p->EnumElements(0, NULL, 0, &en.p);
    if (FAILED(hr)) return hr;
    STATSTG el = {};
    ULONG got = 0;
    while (en.p->Next(1, &el, &got) == S_OK && got == 1) {
      // The enumerator allocates the name for the caller, so it is copied and freed at once,
      // before any of the ways out of the loop.
      std::wstring elName = el.pwcsName ? el.pwcsName : L"";
      ::CoTaskMemFree(el.pwcsName);
      // The comparison ignores case, as compound files do for element names, so the old stream is
      // left out however it is spelled.
      if (elName.empty() || ::lstrcmpiW(elName.c_str(), L"Workbook") == 0) continue;
      const DWORD rd = STGM_READ | STGM_SHARE_EXCLUSIVE;
      const DWORD wr = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
      if (el.type == STGTY_STREAM) {
        CComRef<IStream> from, to;
        hr = in.p->OpenStream(elName.c_str(), NULL, rd, 0, &from.p);
        if (SUCCEEDED(hr)) hr = out.p->CreateStream(elName.c_str(), wr, 0, 0, &to.p);
        ULARGE_INTEGER all;
        all.QuadPart = el.cbSize.QuadPart;
        if (SUCCEEDED(hr)) hr = from.p->CopyTo(to.p, all, NULL, NULL);
      } else if (el.type == STGTY_STORAGE) {
        CComRef<IStorage> from, to;
        hr = in.p->OpenStorage(elName.c_str(), NULL, rd, NULL, 0, &from.p);
        if (SUCCEEDED(hr)) hr = out.p->CreateStorage(elName.c_str(), wr, 0, 0, &to.p);
        // A storage's CopyTo takes its nested storages and streams along, so the loop need not
        // descend.
        if (SUCCEEDED(hr)) hr = from.p->CopyTo(0, NULL, NULL, to.p);
      }
      if (FAILED(hr)) return hr;
    }
    // The class id of the root belongs to no element and has to be carried over separately; a
    // failure to read it does not stop the save.
    STATSTG root = {};
    if (SUCCEEDED(in.p->Stat(&root, STATFLAG_NONAME))) out.p->SetClass(root.clsid);
  }
  {
    CComRef<IStream> stm;
    hr = out.p->CreateStream(L"Workbook", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stm.p);
    if (FAILED(hr)) return hr;
    hr = stm.p->Write(stream.data(), (ULONG)stream.size(), &written);
    if (FAILED(hr) || written != stream.size()) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
  }
  hr = out.p->Commit(STGC_DEFAULT);
  if (FAILED(hr)) return hr;
  // The storage is let go before its memory is read, and p is cleared so that the destructor does
  // not release it a second time.
  out.p->Release();
  out.p = nullptr;
  // The memory block may be larger than the file in it, so the length comes from Stat and not from
  // the block.
  STATSTG st = {};
  hr = dst.p->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  HGLOBAL hg = NULL;
  hr = ::GetHGlobalFromILockBytes(dst.p, &hg);
  if (FAILED(hr)) return hr;
  const char* p = (const char*)::GlobalLock(hg);
  if (!p) return E_OUTOFMEMORY;
  pFile->assign(p, (size_t)st.cbSize.QuadPart);
  ::GlobalUnlock(hg);
  ClearUnreachableDirEntries(pFile);
  return S_OK;
}

HRESULT CFileLock::Acquire(const std::wstring& path) {
  // Any earlier lock is dropped first, so one object can serve several files in turn. On each
  // failure below m_h stays invalid and Held gives false.
  Release();
  m_path = path;
  // Others may read the workbook but neither write it nor open it for
  // writing while it is open here.
  // The attribute is tested here as well: not every file system that the
  // system emulates refuses write access to a read-only file.
  DWORD attr = ::GetFileAttributesW(path.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
    return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only ('" + path + L"').", kIsam);
  m_h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, NULL);
  // The error code is read before another system call can change it. Denied access is reported as
  // read-only, other failures as a file in use or not permitted.
  if (m_h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
    return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only ('" + path + L"').", kIsam);
  if (m_h == INVALID_HANDLE_VALUE)
    return Fail(WXDB_E_PROVIDER,
                L"The Microsoft Jet database engine cannot open the file '" + path +
                    L"'. It is already opened exclusively by another user, or you need permission to view its data.",
                kIsam);
  return S_OK;
}

// May be called repeatedly; the handle is reset, so it is closed once.
void CFileLock::Release() {
  if (m_h != INVALID_HANDLE_VALUE) ::CloseHandle(m_h);
  m_h = INVALID_HANDLE_VALUE;
}

// An existing cell keeps its format. A new one looks up its column from the row above to
// templateRow: for row 10 and templateRow 1, rows 9 to 1. For a date column a format found there
// counts only if it is a date format; else the first date format from 15 on is taken, then
// whatever was found, then 15. The search reads the loaded sheets, so cells added by the same save
// are not seen.
int CXlsBook::XfFor(const CXlsEdit& e, int oldXf) const {
  if (oldXf >= 0) return oldXf;
  int found = -1;
  if (e.sheet >= 0 && e.sheet < (int)m_sheets.size())
    for (int r = e.row - 1; r >= std::max(e.templateRow, 0) && found < 0; --r) {
      const CXlsCell* c = m_sheets[e.sheet].Cell(r, e.col);
      if (c) found = c->xf;
    }
  if (found >= 0 && (!e.wantDate || ClassOfXf(found) == xlsDate)) return found;
  if (e.wantDate)
    for (size_t i = 15; i < m_xfClass.size(); ++i)
      if (m_xfClass[i] == xlsDate) return (int)i;
  return found >= 0 ? found : 15;
}

HRESULT CXlsBook::BuildStream(const std::vector<CXlsEdit>& edits, std::string* pStream) {
  const std::string& s = m_stream;
  std::vector<CRecordRef> recs;
  size_t globalsEnd = 0;
  if (!ScanRecords(s, 0, &recs, &globalsEnd)) return E_FAIL;
  // oldPos ties a substream to its CXlsSheet and to its entry in the globals; newPos is what that
  // entry receives.
  struct CSub {
    size_t oldPos, newPos;
    std::string bytes;
  };
  std::vector<CSub> subs;
  size_t pos = globalsEnd, tail = s.size();
  // The substreams follow the globals back to back. What stands behind the last one is kept as the
  // tail.
  while (pos + 4 <= s.size() && Rd16((const uint8_t*)s.data() + pos) == 0x0809) {
    size_t end = 0;
    std::vector<CRecordRef> sr;
    if (!ScanRecords(s, pos, &sr, &end)) return E_FAIL;
    subs.push_back({pos, 0, s.substr(pos, end - pos)});
    pos = end;
  }
  tail = pos;
  auto xf = [this](const CXlsEdit& e, int old) { return XfFor(e, old); };
  size_t at = globalsEnd;
  for (auto& sub : subs) {
    // newPos has to be known before the sheet is rebuilt, since EditSheet computes INDEX from it.
    // It holds because the globals are overwritten in place and keep their length.
    sub.newPos = at;
    std::vector<const CXlsEdit*> mine;
    // Edits are matched by the position the sheet had when loaded and stay in the order given; one
    // whose sheet index is out of range matches nothing and is skipped.
    for (const auto& e : edits)
      if (e.sheet >= 0 && e.sheet < (int)m_sheets.size() && m_sheets[e.sheet].pos == sub.oldPos) mine.push_back(&e);
    if (!mine.empty()) {
      std::string rebuilt;
      HRESULT hr = EditSheet(sub.bytes, at, mine, xf, &rebuilt);
      if (FAILED(hr)) return hr;
      sub.bytes = rebuilt;
    }
    at += sub.bytes.size();
  }
  std::string globals = s.substr(0, globalsEnd);
  for (const auto& r : recs) {
    if (r.type != 0x0085 || r.len < 4) continue;
    // A sheet entry begins with the stream position of its BOF. If the first sheet grows by 28
    // bytes, an entry of 9000 for the second becomes 9028.
    uint32_t old = Rd32((const uint8_t*)globals.data() + r.pos + 4);
    bool moved = false;
    for (const auto& sub : subs)
      if (sub.oldPos == old) {
        Set32(&globals, r.pos + 4, (uint32_t)sub.newPos);
        moved = true;
      }
    if (!moved) return E_FAIL;  // a sheet entry that names no sheet could not be kept right
  }
  *pStream = globals;
  for (const auto& sub : subs) *pStream += sub.bytes;
  *pStream += s.substr(tail);
  return S_OK;
}

HRESULT CXlsBook::Save(const std::vector<CXlsEdit>& edits, CFileLock* pLock) {
  std::string stream, file;
  HRESULT hr = BuildStream(edits, &stream);
  if (FAILED(hr)) {
    // A bare E_FAIL from BuildStream has no description yet, so one is given here; other codes are
    // passed on as they came.
    if (hr == E_FAIL) return Fail(WXDB_E_PROVIDER, L"The workbook could not be written.", kIsam);
    return hr;
  }
  hr = ReplaceWorkbookStream(m_file, stream, &file);
  if (FAILED(hr)) return Fail(WXDB_E_PROVIDER, L"The workbook could not be written.", kIsam);
  // The new bytes are parsed before the disk is touched. This shows that the result can be read
  // again, and gives the state this object takes over at the very end.
  CXlsBook fresh;
  hr = fresh.LoadBytes(file, m_path);
  if (FAILED(hr)) return hr;
  // The new file is written in full beside the old one before it replaces it.
  size_t slash = m_path.find_last_of(L"\\/");
  // The temporary file goes into the workbook's own folder so that the move stays on one volume,
  // as MoveFileEx is not allowed to copy here. GetTempFileName needs room for the name it adds,
  // hence the limit on the folder's length.
  std::wstring folder = slash == std::wstring::npos ? L"." : m_path.substr(0, slash + 1);
  wchar_t tmp[MAX_PATH];
  if (folder.size() > MAX_PATH - 15 || !::GetTempFileNameW(folder.c_str(), L"wxb", 0, tmp))
    return Fail(WXDB_E_PROVIDER, L"Cannot write a new copy of '" + m_path + L"'.", kIsam);
  HANDLE h = ::CreateFileW(tmp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD put = 0;
  // The data is flushed to disk before the move, so that the old workbook is not replaced by a
  // file still waiting in the cache.
  bool ok = h != INVALID_HANDLE_VALUE && ::WriteFile(h, file.data(), (DWORD)file.size(), &put, NULL) &&
            put == file.size() && ::FlushFileBuffers(h);
  // The handle has to be closed before the move, because it was opened without sharing.
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  DWORD attr = ::GetFileAttributesW(m_path.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) ok = false;  // never replace it
  if (ok) {
    // The lock's own handle does not share deletion and would make the move fail. It is taken
    // again whether or not the move worked.
    bool relock = pLock && pLock->Held();
    if (relock) pLock->Release();
    ok = ::MoveFileExW(tmp, m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (relock) pLock->Acquire(m_path);
  }
  // From GetTempFileName on the temporary file exists, so a failure has to delete it. This object
  // has not been changed yet; fresh is simply dropped.
  if (!ok) {
    ::DeleteFileW(tmp);
    return Fail(WXDB_E_PROVIDER, L"Cannot update the workbook '" + m_path + L"'; it is unchanged.", kIsam);
  }
  *this = std::move(fresh);
  return S_OK;
}

}  // namespace wxdb
