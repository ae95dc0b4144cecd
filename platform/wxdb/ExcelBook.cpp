#include "platform/wxdb/ExcelBook.h"

#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <stdexcept>

#include "platform/wxdb/ExcelRecords.h"

namespace wxdb {

namespace {

const wchar_t kIsam[] = L"wxdb Excel ISAM";

// A run of record data that may continue in CONTINUE records (the shared
// string table): a string's characters that cross into the next record
// start there with a fresh option byte.
class CSegments {
 public:
  void Add(const uint8_t* p, size_t n) { m_segs.push_back({p, n}); }
  bool Byte(uint8_t* p) {
    if (!Next()) return false;
    *p = m_segs[m_i].first[m_off++];
    return true;
  }
  bool U16(uint16_t* p) {
    uint8_t a, b;
    if (!Byte(&a) || !Byte(&b)) return false;
    *p = (uint16_t)(a | b << 8);
    return true;
  }
  bool U32(uint32_t* p) {
    uint16_t a, b;
    if (!U16(&a) || !U16(&b)) return false;
    *p = a | (uint32_t)b << 16;
    return true;
  }
  bool Skip(uint32_t n) {
    while (n) {
      if (!Next()) return false;
      size_t take = std::min<size_t>(n, m_segs[m_i].second - m_off);
      m_off += take;
      n -= (uint32_t)take;
    }
    return true;
  }
  bool Chars(uint32_t n, bool high, std::wstring* pOut) {
    for (uint32_t i = 0; i < n; ++i) {
      if (m_off >= m_segs[m_i].second) {
        // The characters go on in the next record after a new option byte.
        if (m_i + 1 >= m_segs.size()) return false;
        ++m_i;
        m_off = 0;
        uint8_t flags;
        if (!Byte(&flags)) return false;
        high = (flags & 1) != 0;
      }
      if (high) {
        uint16_t c;
        if (!U16(&c)) return false;
        *pOut += (wchar_t)c;
      } else {
        uint8_t c;
        if (!Byte(&c)) return false;
        *pOut += (wchar_t)c;
      }
    }
    return true;
  }

 private:
  bool Next() {
    while (m_i < m_segs.size() && m_off >= m_segs[m_i].second) {
      ++m_i;
      m_off = 0;
    }
    return m_i < m_segs.size();
  }
  std::vector<std::pair<const uint8_t*, size_t>> m_segs;
  size_t m_i = 0, m_off = 0;
};

// A unicode string of one record: cch (8 or 16 bits), option byte, optional
// run and extension counts, the characters, then runs and extension.
bool ReadXlString(const uint8_t* p, size_t n, size_t off, bool cch16, std::wstring* pOut, size_t* pEnd) {
  size_t need = off + (cch16 ? 3 : 2);
  if (need > n) return false;
  uint32_t cch = cch16 ? Rd16(p + off) : p[off];
  off += cch16 ? 2 : 1;
  uint8_t flags = p[off++];
  uint32_t runs = 0, ext = 0;
  if (flags & 8) {
    if (off + 2 > n) return false;
    runs = Rd16(p + off);
    off += 2;
  }
  if (flags & 4) {
    if (off + 4 > n) return false;
    ext = Rd32(p + off);
    off += 4;
  }
  size_t bytes = (size_t)cch * ((flags & 1) ? 2 : 1);
  if (off + bytes > n) return false;
  pOut->clear();
  for (uint32_t i = 0; i < cch; ++i) *pOut += (flags & 1) ? (wchar_t)Rd16(p + off + 2 * i) : (wchar_t)p[off + i];
  off += bytes + 4 * (size_t)runs + ext;
  if (pEnd) *pEnd = off;
  return true;
}

double DecodeRk(uint32_t rk) {
  double d;
  if (rk & 2) {
    d = (double)((int32_t)rk >> 2);
  } else {
    uint64_t bits = (uint64_t)(rk & 0xFFFFFFFCu) << 32;
    memcpy(&d, &bits, 8);
  }
  return (rk & 1) ? d / 100 : d;
}

HRESULT Damaged(const std::wstring& path, const wchar_t* what) {
  return Fail(WXDB_E_PROVIDER, L"External table is not in the expected format ('" + path + L"': " + what + L").",
              kIsam);
}

bool IsBuiltinDate(int f) {
  return (f >= 14 && f <= 22) || (f >= 27 && f <= 36) || (f >= 45 && f <= 47) || (f >= 50 && f <= 58);
}
bool IsBuiltinCurrency(int f) { return (f >= 5 && f <= 8) || f == 42 || f == 44; }

}  // namespace

XlsNumberClass ClassifyNumberFormat(const std::wstring& f) {
  bool date = false, currency = false;
  for (size_t i = 0; i < f.size(); ++i) {
    wchar_t c = f[i];
    if (c == L'"') {
      // Quoted text shows as it is: no date letters, but a currency sign.
      size_t e = f.find(L'"', i + 1);
      if (e == std::wstring::npos) break;
      if (f.substr(i + 1, e - i - 1).find_first_of(L"$\u00A3\u00A5\u20AC\uFFE5") != std::wstring::npos) currency = true;
      i = e;
    } else if (c == L'\\' || c == L'_' || c == L'*') {
      ++i;
    } else if (c == L'[') {
      size_t e = f.find(L']', i + 1);
      if (e == std::wstring::npos) break;
      std::wstring tag = f.substr(i + 1, e - i - 1);
      if (!tag.empty() && tag[0] == L'$') {
        size_t dash = tag.find(L'-');
        if (tag.substr(1, dash == std::wstring::npos ? std::wstring::npos : dash - 1).size() > 0) currency = true;
      } else if (!tag.empty() && (towlower(tag[0]) == L'h' || towlower(tag[0]) == L'm' || towlower(tag[0]) == L's')) {
        date = true;  // elapsed time
      }
      i = e;
    } else if (c == L'$' || c == 0x00A3 || c == 0x00A5 || c == 0x20AC || c == 0xFFE5) {
      currency = true;
    } else {
      wchar_t l = towlower(c);
      if (l == L'd' || l == L'm' || l == L'y' || l == L'h' || l == L's') {
        // "General" holds none of these once its letters are skipped.
        if (f.size() - i >= 7 && Lower(f.substr(i, 7)) == L"general") {
          i += 6;
          continue;
        }
        date = true;
      }
    }
  }
  if (date) return xlsDate;
  return currency ? xlsCurrency : xlsPlain;
}

CXlsSheet::CCells::const_iterator CXlsSheet::CellsFrom(uint32_t key) const {
  return std::lower_bound(cells.begin(), cells.end(), key,
                          [](const std::pair<uint32_t, CXlsCell>& e, uint32_t k) { return e.first < k; });
}

const CXlsCell* CXlsSheet::Cell(int row, int col) const {
  auto it = CellsFrom(Key(row, col));
  if (it != cells.end() && it->first == Key(row, col)) return &it->second;
  // The last blank read at the place (the blanks are sorted by key, those
  // of one key in the order read).
  const uint32_t key = Key(row, col);
  auto b = std::upper_bound(blanks.begin(), blanks.end(), key,
                            [](uint32_t k, const std::pair<uint32_t, uint16_t>& e) { return k < e.first; });
  if (b == blanks.begin() || (b - 1)->first != key) return nullptr;
  m_blank.xf = (b - 1)->second;
  return &m_blank;
}

bool CXlsSheet::UsedRange(int* pRow0, int* pRow1, int* pCol0, int* pCol1) const {
  bool any = false;
  for (const auto& kv : cells) {
    if (kv.second.kind == xlsEmpty) continue;
    if (kv.second.kind == xlsText && kv.second.text.empty()) continue;
    int r = (int)(kv.first >> 16), c = (int)(kv.first & 0xFFFF);
    // A sheet has 256 columns: a cell past them comes from a damaged record
    // and must not widen the table to thousands of columns.
    if (c >= kXlsColumns) continue;
    if (!any) {
      *pRow0 = *pRow1 = r;
      *pCol0 = *pCol1 = c;
      any = true;
    }
    *pRow0 = std::min(*pRow0, r);
    *pRow1 = std::max(*pRow1, r);
    *pCol0 = std::min(*pCol0, c);
    *pCol1 = std::max(*pCol1, c);
  }
  return any;
}

std::wstring CXlsBook::CatalogName(const std::wstring& sheet) {
  bool plain = !sheet.empty() && !iswdigit(sheet[0]);
  for (wchar_t c : sheet)
    if (!(iswalnum(c) || c == L'_')) plain = false;
  return plain ? sheet + L"$" : L"'" + sheet + L"$'";
}

XlsNumberClass CXlsBook::ClassOfXf(int xf) const {
  if (xf < 0 || xf >= (int)m_xfClass.size()) return xlsPlain;
  return m_xfClass[xf];
}

HRESULT CXlsBook::Load(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return Fail(WXDB_E_PROVIDER, L"Could not find file '" + path + L"'.", kIsam);
  std::string bytes;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(h, &size) || size.QuadPart > 512LL * 1024 * 1024) {
    ::CloseHandle(h);
    return Damaged(path, L"the file is too large");
  }
  bytes.resize((size_t)size.QuadPart);
  DWORD got = 0;
  bool ok = bytes.empty() || (::ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL) && got == bytes.size());
  ::CloseHandle(h);
  if (!ok) return Fail(WXDB_E_PROVIDER, L"Could not read file '" + path + L"'.", kIsam);
  return LoadBytes(bytes, path);
}

HRESULT CXlsBook::LoadBytes(const std::string& file, const std::wstring& path) {
  CXlsBook fresh;
  fresh.m_path = path;
  fresh.m_file = file;
  HRESULT hr = ReadWorkbookStream(file, &fresh.m_stream);
  if (FAILED(hr)) return Damaged(path, L"not a compound file with a \"Workbook\" stream");
  hr = fresh.Parse(fresh.m_stream);
  if (FAILED(hr)) return hr;
  *this = std::move(fresh);
  return S_OK;
}

HRESULT CXlsBook::Parse(const std::string& s) {
  const uint8_t* p = (const uint8_t*)s.data();
  std::vector<CRecordRef> recs;
  size_t globalsEnd = 0;
  if (!ScanRecords(s, 0, &recs, &globalsEnd)) return Damaged(m_path, L"the workbook globals are cut short");
  if (recs.empty() || recs[0].type != 0x0809 || recs[0].len < 4 || Rd16(p + recs[0].pos + 4) != 0x0600 ||
      Rd16(p + recs[0].pos + 6) != 0x0005)
    return Damaged(m_path, L"not an Excel 97-2003 workbook");
  struct CExtSheet {
    uint16_t book, first, last;
  };
  std::vector<CExtSheet> externs;
  std::vector<bool> internalBook;
  std::vector<std::vector<uint8_t>> nameRecords;
  for (size_t i = 0; i < recs.size(); ++i) {
    const CRecordRef& r = recs[i];
    const uint8_t* d = p + r.pos + 4;
    switch (r.type) {
      case 0x002F:  // FILEPASS
        return Fail(WXDB_E_PROVIDER, L"Could not decrypt file '" + m_path + L"'.", kIsam);
      case 0x0022:  // DATEMODE
        if (r.len >= 2) m_b1904 = Rd16(d) != 0;
        break;
      case 0x041E: {  // FORMAT
        std::wstring text;
        if (r.len >= 2 && ReadXlString(d, r.len, 2, true, &text, nullptr)) m_formats[Rd16(d)] = text;
        break;
      }
      case 0x00E0:  // XF
        if (r.len >= 4) m_xfFormat.push_back(Rd16(d + 2));
        break;
      case 0x0085: {  // BOUNDSHEET
        CXlsSheet sh;
        if (r.len < 8 || !ReadXlString(d, r.len, 6, false, &sh.name, nullptr))
          return Damaged(m_path, L"a sheet entry is cut short");
        sh.pos = Rd32(d);
        sh.type = d[5];
        m_sheets.push_back(sh);
        break;
      }
      case 0x00FC: {  // SST and its CONTINUE records
        CSegments seg;
        seg.Add(d, r.len);
        for (size_t j = i + 1; j < recs.size() && recs[j].type == 0x003C; ++j)
          seg.Add(p + recs[j].pos + 4, recs[j].len);
        uint32_t total, unique;
        if (!seg.U32(&total) || !seg.U32(&unique)) return Damaged(m_path, L"the string table is cut short");
        for (uint32_t k = 0; k < unique; ++k) {
          uint16_t cch;
          uint8_t flags;
          uint16_t runs = 0;
          uint32_t ext = 0;
          std::wstring text;
          if (!seg.U16(&cch) || !seg.Byte(&flags) || ((flags & 8) && !seg.U16(&runs)) ||
              ((flags & 4) && !seg.U32(&ext)) || !seg.Chars(cch, flags & 1, &text) || !seg.Skip(4u * runs) ||
              !seg.Skip(ext))
            return Damaged(m_path, L"the string table is cut short");
          m_sst.push_back(text);
        }
        break;
      }
      case 0x01AE:  // SUPBOOK: an internal one names this workbook's own sheets
        internalBook.push_back(r.len == 4 && Rd16(d + 2) == 0x0401);
        break;
      case 0x0017:  // EXTERNSHEET
        if (r.len >= 2) {
          uint16_t count = Rd16(d);
          for (uint16_t k = 0; k < count && 2 + 6 * (size_t)k + 6 <= r.len; ++k)
            externs.push_back({Rd16(d + 2 + 6 * k), Rd16(d + 4 + 6 * k), Rd16(d + 6 + 6 * k)});
        }
        break;
      case 0x0018:  // NAME
        nameRecords.emplace_back(d, d + r.len);
        break;
      default:
        break;
    }
  }
  for (int ifmt : m_xfFormat) {
    XlsNumberClass c = xlsPlain;
    auto it = m_formats.find(ifmt);
    if (it != m_formats.end())
      c = ClassifyNumberFormat(it->second);
    else if (IsBuiltinDate(ifmt))
      c = xlsDate;
    else if (IsBuiltinCurrency(ifmt))
      c = xlsCurrency;
    m_xfClass.push_back(c);
  }
  // Workbook-wide names that stand for one block of one sheet; built-in
  // names (print areas, filters) and sheet-local names are not tables.
  for (const auto& rec : nameRecords) {
    const uint8_t* d = rec.data();
    size_t len = rec.size();
    if (len < 14) continue;
    uint16_t grbit = Rd16(d);
    uint8_t cch = d[3];
    uint16_t cce = Rd16(d + 4), itab = Rd16(d + 8);
    if ((grbit & 0x0020) || (grbit & 0x0001) || itab != 0) continue;
    if (len < 15) continue;
    uint8_t flags = d[14];
    size_t off = 15, bytes = (size_t)cch * ((flags & 1) ? 2 : 1);
    if (off + bytes + cce > len) continue;
    CXlsName nm;
    for (size_t k = 0; k < cch; ++k) nm.name += (flags & 1) ? (wchar_t)Rd16(d + off + 2 * k) : (wchar_t)d[off + k];
    const uint8_t* f = d + off + bytes;
    uint16_t ixti = 0;
    if (cce == 11 && (f[0] == 0x3B || f[0] == 0x5B || f[0] == 0x7B)) {
      ixti = Rd16(f + 1);
      nm.row0 = Rd16(f + 3);
      nm.row1 = Rd16(f + 5);
      nm.col0 = Rd16(f + 7) & 0x00FF;
      nm.col1 = Rd16(f + 9) & 0x00FF;
    } else if (cce == 7 && (f[0] == 0x3A || f[0] == 0x5A || f[0] == 0x7A)) {
      ixti = Rd16(f + 1);
      nm.row0 = nm.row1 = Rd16(f + 3);
      nm.col0 = nm.col1 = Rd16(f + 5) & 0x00FF;
    } else {
      continue;
    }
    if (ixti >= externs.size()) continue;
    const CExtSheet& x = externs[ixti];
    if (x.book >= internalBook.size() || !internalBook[x.book] || x.first != x.last || x.first >= m_sheets.size())
      continue;
    nm.sheet = x.first;
    if (nm.row1 < nm.row0 || nm.col1 < nm.col0) continue;
    m_names.push_back(nm);
  }
  for (auto& sh : m_sheets) {
    if (sh.type != 0) continue;
    HRESULT hr = ParseSheet(s, &sh);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

namespace {

// Cells in the order read sorted by key, the last of each key kept unless a
// blank read after it replaces it.
void SortCells(CXlsSheet::CCells* pCells, std::vector<std::pair<uint32_t, size_t>>* pErased) {
  CXlsSheet::CCells& cells = *pCells;
  std::vector<size_t> order(cells.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a].first < cells[b].first; });
  std::stable_sort(
      pErased->begin(), pErased->end(),
      [](const std::pair<uint32_t, size_t>& a, const std::pair<uint32_t, size_t>& b) { return a.first < b.first; });
  CXlsSheet::CCells sorted;
  sorted.reserve(cells.size());
  auto e = pErased->begin();
  for (size_t k = 0; k < order.size(); ++k) {
    const uint32_t key = cells[order[k]].first;
    if (k + 1 < order.size() && cells[order[k + 1]].first == key) continue;  // a later record of the place
    // The last blank of the place, if one, read after this cell?
    while (e != pErased->end() && e->first < key) ++e;
    size_t blankAt = 0;
    bool bBlank = false;
    for (; e != pErased->end() && e->first == key; ++e) {
      blankAt = std::max(blankAt, e->second);
      bBlank = true;
    }
    if (bBlank && blankAt > order[k]) continue;
    sorted.push_back(std::move(cells[order[k]]));
  }
  cells.swap(sorted);
}

}  // namespace

HRESULT CXlsBook::ParseSheet(const std::string& s, CXlsSheet* sh) {
  const uint8_t* p = (const uint8_t*)s.data();
  std::vector<CRecordRef> recs;
  size_t end = 0;
  if (sh->pos >= s.size() || !ScanRecords(s, sh->pos, &recs, &end) || recs.empty() || recs[0].type != 0x0809)
    return Damaged(m_path, (L"the sheet '" + sh->name + L"' is cut short or misplaced").c_str());
  // The last record of a place holds its cell (a blank replaces a value).
  // Cells mostly come in row and column order: each goes in at the end, and
  // those out of order are sorted in once all are read.
  size_t nMost = 0;  // the cells the records of cells may hold
  for (size_t i = 1; i < recs.size(); ++i) {
    switch (recs[i].type) {
      case 0x00BD:  // MULRK
        nMost += recs[i].len / 6;
        break;
      case 0x0203:  // NUMBER
      case 0x027E:  // RK
      case 0x00FD:  // LABELSST
      case 0x0204:  // LABEL
      case 0x00D6:  // RSTRING
      case 0x0205:  // BOOLERR
      case 0x0006:  // FORMULA
        ++nMost;
        break;
      default:
        break;
    }
  }
  try {
    sh->cells.reserve(nMost);
  } catch (const std::exception&) {
    // Too many for one block: the array grows as the cells are read.
  }
  bool bCellsSorted = true;
  // Blanks that replace a value read before them, out of order: the key and
  // the number of cells read by then.
  std::vector<std::pair<uint32_t, size_t>> erased;
  auto put = [&](int row, int col, CXlsCell& c) {
    const uint32_t key = CXlsSheet::Key(row, col);
    // A value over the one just read takes its place, unless a blank noted
    // a place after it (SortCells then keeps the last of the place).
    if (!sh->cells.empty() && sh->cells.back().first == key && erased.empty()) {
      sh->cells.back().second = std::move(c);
      return;
    }
    if (!sh->cells.empty() && sh->cells.back().first > key) bCellsSorted = false;
    sh->cells.emplace_back(key, std::move(c));
  };
  bool bBlanksSorted = true;
  auto blank = [&](int row, int col, int xf) {
    // Blanks past the sheet's 256 columns (of a damaged run) are never read.
    if (col >= kXlsColumns) return;
    const uint32_t key = CXlsSheet::Key(row, col);
    if (!sh->cells.empty()) {
      const uint32_t last = sh->cells.back().first;
      if (last == key && bCellsSorted && erased.empty())
        sh->cells.pop_back();  // the value just read (the places of the cells before stay)
      else if (last >= key || !bCellsSorted)
        erased.push_back({key, sh->cells.size()});  // a cell of the place may have been read before
    }
    if (!sh->blanks.empty() && sh->blanks.back().first > key) bBlanksSorted = false;
    sh->blanks.push_back({key, (uint16_t)xf});
  };
  for (size_t i = 1; i < recs.size(); ++i) {
    const CRecordRef& r = recs[i];
    if (r.depth != 1) continue;  // records of embedded charts
    const uint8_t* d = p + r.pos + 4;
    CXlsCell c;
    switch (r.type) {
      case 0x0203:  // NUMBER
        if (r.len < 14) break;
        c.kind = xlsNumber;
        memcpy(&c.number, d + 6, 8);
        c.xf = Rd16(d + 4);
        put(Rd16(d), Rd16(d + 2), c);
        break;
      case 0x027E:  // RK
        if (r.len < 10) break;
        c.kind = xlsNumber;
        c.number = DecodeRk(Rd32(d + 6));
        c.xf = Rd16(d + 4);
        put(Rd16(d), Rd16(d + 2), c);
        break;
      case 0x00BD: {  // MULRK
        if (r.len < 6) break;
        int row = Rd16(d), col = Rd16(d + 2);
        // A damaged run past the sheet's 256 columns would otherwise reach
        // the next rows' places (a place is its row and column in 32 bits).
        for (size_t k = 0; 4 + 6 * k + 6 + 2 <= r.len && col + (int)k < kXlsColumns; ++k) {
          c.kind = xlsNumber;
          c.xf = Rd16(d + 4 + 6 * k);
          c.number = DecodeRk(Rd32(d + 6 + 6 * k));
          put(row, col + (int)k, c);
        }
        break;
      }
      case 0x00BE: {  // MULBLANK
        if (r.len < 6) break;
        int row = Rd16(d), col = Rd16(d + 2);
        for (size_t k = 0; 4 + 2 * k + 2 + 2 <= r.len && col + (int)k < kXlsColumns; ++k)
          blank(row, col + (int)k, Rd16(d + 4 + 2 * k));
        break;
      }
      case 0x0201:  // BLANK
        if (r.len < 6) break;
        blank(Rd16(d), Rd16(d + 2), Rd16(d + 4));
        break;
      case 0x00FD: {  // LABELSST
        if (r.len < 10) break;
        uint32_t isst = Rd32(d + 6);
        if (isst >= m_sst.size()) return Damaged(m_path, L"a cell names a missing shared string");
        c.kind = xlsText;
        c.text = m_sst[isst];
        c.xf = Rd16(d + 4);
        put(Rd16(d), Rd16(d + 2), c);
        break;
      }
      case 0x0204:    // LABEL
      case 0x00D6: {  // RSTRING
        if (r.len < 8 || !ReadXlString(d, r.len, 6, true, &c.text, nullptr)) break;
        c.kind = xlsText;
        c.xf = Rd16(d + 4);
        put(Rd16(d), Rd16(d + 2), c);
        break;
      }
      case 0x0205:  // BOOLERR
        if (r.len < 8) break;
        c.kind = d[7] ? xlsError : xlsBool;
        c.number = d[6] ? 1 : 0;
        c.xf = Rd16(d + 4);
        put(Rd16(d), Rd16(d + 2), c);
        break;
      case 0x0006: {  // FORMULA: its last result
        if (r.len < 20) break;
        c.xf = Rd16(d + 4);
        if (Rd16(d + 12) != 0xFFFF) {
          c.kind = xlsNumber;
          memcpy(&c.number, d + 6, 8);
        } else if (d[6] == 0) {
          // The text follows in a STRING record.
          if (i + 1 < recs.size() && recs[i + 1].type == 0x0207 &&
              ReadXlString(p + recs[i + 1].pos + 4, recs[i + 1].len, 0, true, &c.text, nullptr))
            c.kind = xlsText;
        } else if (d[6] == 1) {
          c.kind = xlsBool;
          c.number = d[8] ? 1 : 0;
        } else if (d[6] == 2) {
          c.kind = xlsError;
        } else {
          c.kind = xlsText;
        }
        put(Rd16(d), Rd16(d + 2), c);
        break;
      }
      default:
        break;
    }
  }
  if (!bCellsSorted || !erased.empty()) SortCells(&sh->cells, &erased);
  if (!bBlanksSorted)
    std::stable_sort(sh->blanks.begin(), sh->blanks.end(),
                     [](const std::pair<uint32_t, uint16_t>& a, const std::pair<uint32_t, uint16_t>& b) {
                       return a.first < b.first;
                     });
  return S_OK;
}

}  // namespace wxdb
