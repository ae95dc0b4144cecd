// The pictures and record sources of the editor's damaged-input driver:
// seeds made here, mutated, loaded through the picture object (the image
// loader, the metafile readers, the image-import library) and through the
// database layer with the connections the editor builds for each file type.
#include <windows.h>
#include <wincodec.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/document/WxDoc.h"
#include "editor/document/tests/mutate/ReaderMutate.h"
#include "editor/objects/image/BitmapObj.h"
#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

namespace readermutate {

using namespace mutation;

const char* const kSourceKindNames[kSourceKinds] = {"bmp", "wmf",  "emf",      "png",  "jpeg", "tiff",
                                                    "csv", "text", "workbook", "html", "xml"};
const char* const kSourceInputNames[kSourceKinds] = {"in.bmp", "in.wmf", "in.emf", "in.png",  "in.jpg", "in.tif",
                                                     "in.csv", "in.txt", "in.xls", "in.html", "in.xml"};

namespace {

// Seeds of each kind (some kinds have several).
std::vector<Bytes> g_seeds[kSourceKinds];
Bytes g_workbookStream;  // the seed workbook's "Workbook" stream

Bytes Text(const char* psz) { return Bytes(psz, psz + strlen(psz)); }

// A bottom-up BMP file of the depth (8 bits with a palette of 4, or 24).
Bytes BmpSeed(int nBits) {
  const int cx = 7, cy = 5, nColours = nBits == 8 ? 4 : 0;
  const int stride = ((cx * nBits + 31) / 32) * 4;
  const DWORD off = 14 + 40 + nColours * 4, size = off + stride * cy;
  Bytes f(size, 0);
  f[0] = 'B';
  f[1] = 'M';
  PutD(f, 2, size);
  PutD(f, 10, off);
  PutD(f, 14, 40);
  PutD(f, 18, cx);
  PutD(f, 22, cy);
  PutW(f, 26, 1);
  PutW(f, 28, (WORD)nBits);
  PutD(f, 34, stride * cy);
  PutD(f, 46, nColours);
  for (int i = 0; i < nColours; ++i) PutD(f, 54 + i * 4, 0x00405080u * (DWORD)(i + 1) & 0x00FFFFFF);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < stride; ++x) f[off + y * stride + x] = (BYTE)(nBits == 8 ? (x + y) % 4 : x * 31 + y * 7);
  return f;
}

void DrawSample(HDC hdc) {
  ::Rectangle(hdc, 10, 10, 200, 120);
  ::Ellipse(hdc, 40, 30, 160, 100);
  POINT pts[] = {{0, 0}, {50, 80}, {100, 20}, {150, 90}};
  ::Polyline(hdc, pts, 4);
  ::TextOutA(hdc, 20, 130, "Label", 5);
}

// A metafile made by the system behind a placeable header (the reader's
// form of a metafile file).
Bytes WmfSeed() {
  HDC hdc = ::CreateMetaFileA(NULL);
  if (hdc == NULL) return Bytes();
  DrawSample(hdc);
  HMETAFILE hmf = ::CloseMetaFile(hdc);
  const UINT n = ::GetMetaFileBitsEx(hmf, 0, NULL);
  Bytes bits(n);
  ::GetMetaFileBitsEx(hmf, n, bits.data());
  ::DeleteMetaFile(hmf);
  Bytes placeable(22, 0);
  PutD(placeable, 0, 0x9AC6CDD7);
  PutW(placeable, 10, 220);
  PutW(placeable, 12, 150);
  PutW(placeable, 14, 1440);
  WORD sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= (WORD)(placeable[2 * i] | placeable[2 * i + 1] << 8);
  PutW(placeable, 20, sum);
  placeable.insert(placeable.end(), bits.begin(), bits.end());
  return placeable;
}

Bytes EmfSeed() {
  RECT rc = {0, 0, 5000, 4000};
  HDC hdc = ::CreateEnhMetaFileA(NULL, NULL, &rc, NULL);
  if (hdc == NULL) return Bytes();
  DrawSample(hdc);
  HENHMETAFILE hemf = ::CloseEnhMetaFile(hdc);
  const UINT n = ::GetEnhMetaFileBits(hemf, 0, NULL);
  Bytes bits(n);
  ::GetEnhMetaFileBits(hemf, n, bits.data());
  ::DeleteEnhMetaFile(hemf);
  return bits;
}

// A picture of 16 x 12 pixels in the container, written by the system's
// imaging encoders (the image-import library reads these kinds through the
// same codecs).
Bytes EncodedSeed(const GUID& container, const std::string& path) {
  IWICImagingFactory* pFactory = NULL;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                (void**)&pFactory)))
    return Bytes();
  IWICStream* pStream = NULL;
  IWICBitmapEncoder* pEncoder = NULL;
  IWICBitmapFrameEncode* pFrame = NULL;
  IPropertyBag2* pProps = NULL;
  const UINT cx = 16, cy = 12, stride = cx * 3;
  std::vector<BYTE> pixels(stride * cy);
  for (UINT i = 0; i < pixels.size(); ++i) pixels[i] = (BYTE)(i * 7 + (i / stride) * 40);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  const std::wstring wide(path.begin(), path.end());
  BOOL bOk = SUCCEEDED(pFactory->CreateStream(&pStream)) &&
             SUCCEEDED(pStream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)) &&
             SUCCEEDED(pFactory->CreateEncoder(container, NULL, &pEncoder)) &&
             SUCCEEDED(pEncoder->Initialize(pStream, WICBitmapEncoderNoCache)) &&
             SUCCEEDED(pEncoder->CreateNewFrame(&pFrame, &pProps)) && SUCCEEDED(pFrame->Initialize(pProps)) &&
             SUCCEEDED(pFrame->SetSize(cx, cy)) && SUCCEEDED(pFrame->SetPixelFormat(&format)) &&
             IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
             SUCCEEDED(pFrame->WritePixels(cy, stride, (UINT)pixels.size(), pixels.data())) &&
             SUCCEEDED(pFrame->Commit()) && SUCCEEDED(pEncoder->Commit());
  for (IUnknown* p :
       {(IUnknown*)pProps, (IUnknown*)pFrame, (IUnknown*)pEncoder, (IUnknown*)pStream, (IUnknown*)pFactory})
    if (p != NULL) p->Release();
  return bOk ? ReadAll(path) : Bytes();
}

// BIFF8 records.
void Record(Bytes& s, WORD type, const Bytes& d) {
  Bytes head(4);
  PutW(head, 0, type);
  PutW(head, 2, (WORD)d.size());
  s.insert(s.end(), head.begin(), head.end());
  s.insert(s.end(), d.begin(), d.end());
}
Bytes Bof(WORD dt) {
  Bytes d(16, 0);
  PutW(d, 0, 0x0600);
  PutW(d, 2, dt);
  PutW(d, 4, 0x0DBB);
  PutW(d, 6, 0x07CC);
  return d;
}
Bytes Cell(int row, int col, int xf, size_t nExtra) {
  Bytes d(6 + nExtra, 0);
  PutW(d, 0, (WORD)row);
  PutW(d, 2, (WORD)col);
  PutW(d, 4, (WORD)xf);
  return d;
}

// A workbook of one sheet "Data": a header row of three names, three
// records of a text (shared strings), a number and a whole number (RK), a
// true/false cell and an empty cell.
Bytes WorkbookStream() {
  static const char* const kStrings[] = {"Name", "Count", "Price", "Ann Lee", "Bo", "caf\xE9"};
  const int nStrings = sizeof(kStrings) / sizeof(kStrings[0]);
  Bytes s;
  Record(s, 0x0809, Bof(0x0005));
  for (int i = 0; i < 16; ++i) Record(s, 0x00E0, Bytes(20, 0));  // cell formats 0-15
  Bytes sheet(6, 0);
  const size_t posField = s.size() + 4;  // where the sheet's offset goes
  sheet.push_back(4);
  sheet.push_back(0);
  for (const char* p = "Data"; *p; ++p) sheet.push_back((BYTE)*p);
  Record(s, 0x0085, sheet);
  Bytes sst(8, 0);
  PutD(sst, 0, 9);
  PutD(sst, 4, nStrings);
  for (const char* psz : kStrings) {
    const size_t n = strlen(psz);
    sst.push_back((BYTE)n);
    sst.push_back(0);
    sst.push_back(0);
    sst.insert(sst.end(), psz, psz + n);
  }
  Record(s, 0x00FC, sst);
  Record(s, 0x000A, Bytes());
  PutD(s, posField, (DWORD)s.size());
  Record(s, 0x0809, Bof(0x0010));
  Bytes dim(14, 0);
  PutD(dim, 4, 4);
  PutW(dim, 10, 4);
  Record(s, 0x0200, dim);
  auto label = [&](int row, int col, int nString) {
    Bytes d = Cell(row, col, 15, 4);
    PutD(d, 6, nString);
    Record(s, 0x00FD, d);
  };
  for (int c = 0; c < 3; ++c) label(0, c, c);
  for (int r = 1; r <= 3; ++r) {
    label(r, 0, 2 + r);
    Bytes num = Cell(r, 1, 15, 8);
    const double v = r * 1.25;
    memcpy(&num[6], &v, 8);
    Record(s, 0x0203, num);
    Bytes rk = Cell(r, 2, 15, 4);
    PutD(rk, 6, (DWORD)(r * 100) << 2 | 2);
    Record(s, 0x027E, rk);
  }
  Bytes boolerr = Cell(2, 3, 15, 2);
  boolerr[6] = 1;
  Record(s, 0x0205, boolerr);
  Record(s, 0x0201, Cell(3, 3, 15, 0));
  Record(s, 0x000A, Bytes());
  return s;
}

const char kCsvSeed[] =
    "Name,Code,Amount,Born\r\n"
    "Ann Lee,12,2.5,2001-02-03\r\n"
    "\"Lee, Bo\",7,,1999-12-31\r\n"
    "\"He said \"\"hi\"\"\",3,10,\r\n"
    "\"two\r\nlines\",4,0.125,2020-01-01\r\n";
const char kTextFile[] =
    "1,Ann Lee,2.5\r\n"
    "2,Bo,\r\n"
    "3,\"C, D\",-4\r\n";
const char kHtmlSeed[] =
    "<html><head><title>Stock</title></head><body>\n"
    "<table>\n<tr><th>Code</th><th>Count</th></tr>\n"
    "<tr><td>a&amp;b</td><td>3</td></tr>\n"
    "<tr><td>caf&eacute; cr&#232;me</td><td>12</td></tr>\n"
    "</table>\n"
    "<table><caption>Prices</caption>\n<tr><td>Item</td><td>Price</td></tr>\n"
    "<tr><td>Ink</td><td>1.5</td></tr>\n<tr><td colspan=\"2\">Pad</td></tr>\n"
    "</table></body></html>\n";
const char kXmlSeed[] =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
    " xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
    " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
    "<s:Schema id='RowsetSchema'>\n<s:ElementType name='row' content='eltOnly'>\n"
    "<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>\n"
    "<s:AttributeType name='Full Name' rs:number='2'><s:datatype dt:type='string' dt:maxLength='40'/>"
    "</s:AttributeType>\n"
    "<s:AttributeType name='Amount' rs:number='3'><s:datatype dt:type='i8' rs:dbtype='currency' "
    "dt:maxLength='8'/></s:AttributeType>\n"
    "<s:AttributeType name='Born' rs:number='4'><s:datatype dt:type='dateTime' dt:maxLength='16'/>"
    "</s:AttributeType>\n"
    "<s:AttributeType name='Active' rs:number='5'><s:datatype dt:type='boolean' dt:maxLength='2'/>"
    "</s:AttributeType>\n"
    "</s:ElementType></s:Schema>\n<rs:data>\n"
    "<z:row ID='1' Full_x0020_Name='Ann &amp; Bo' Amount='12.5' Born='2001-02-03T04:05:06' Active='True'/>\n"
    "<z:row ID='2' Full_x0020_Name='Cy' Born='1999-12-31T00:00:00' Active='False'/>\n"
    "<z:row ID='3' Full_x0020_Name='Dee' Amount='-3' Born='2020-01-01T12:00:00' Active='True'/>\n"
    "</rs:data></xml>\n";

std::wstring Wide(const std::string& s) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), NULL, 0);
  std::wstring w(n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), &w[0], n);
  return w;
}
std::string Ansi(const std::wstring& w) {
  const int n = ::WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), NULL, 0, NULL, NULL);
  std::string s(n, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), &s[0], n, NULL, NULL);
  return s;
}

// ---------------------------------------------------------------------------
// Loading

// Values as text, the same as the recordset's GetText gives them (the
// system's conversion), but without a conversion where the text is plain: a
// text as it is, a whole number in decimal. A real number is converted once
// per value: the system takes 5-8 microseconds for one under Wine, which was
// half a second for a mutated source of 43,000 real numbers, and such
// sources repeat few distinct values.
class CValueTexts {
 public:
  std::wstring Of(VARIANT& v) {
    switch (v.vt) {
      case VT_EMPTY:
      case VT_NULL:
        return std::wstring();
      case VT_BSTR:
        return v.bstrVal ? std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) : std::wstring();
      case VT_I4:
        return std::to_wstring(v.lVal);
      case VT_I2:
        return std::to_wstring(v.iVal);
      case VT_UI1:
        return std::to_wstring(v.bVal);
      case VT_R8: {
        unsigned long long key;
        memcpy(&key, &v.dblVal, sizeof(key));
        auto it = m_r8.find(key);
        if (it != m_r8.end()) return it->second;
        if (m_r8.size() >= 65536) m_r8.clear();
        return m_r8[key] = Converted(v);
      }
      default:
        return Converted(v);
    }
  }

 private:
  static std::wstring Converted(VARIANT& v) {
    std::wstring s;
    if (SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BSTR)) && v.bstrVal) s.assign(v.bstrVal, ::SysStringLen(v.bstrVal));
    return s;
  }
  std::unordered_map<unsigned long long, std::wstring> m_r8;
};

// A table as read: the field names, then each record's values as text.
typedef std::vector<std::vector<std::wstring>> CTable;

// The most values of a text source's first records that its round trip
// writes and reads again: the records of a damaged text of 8 MB are all
// read, but written and read a second time they took twice the input's
// time limit. The records that decide the column types (the first eight)
// are always among them.
const size_t kRoundTripValues = 65536;

// Every value of every row read as text; the first records' values (up to
// nKeepValues of them, whole records) kept in the table where a round trip
// writes them again (a sheet of 65,536 rows of 256 columns would otherwise
// be 16 million strings held for nothing).
void ReadRows(CWxRecordset& rs, CTable* pTable, size_t nKeepValues) {
  const long n = rs.GetFieldCount();
  pTable->emplace_back();
  for (long i = 0; i < n; ++i) pTable->back().push_back(rs.GetFieldName(i));
  CValueTexts texts;
  size_t nKept = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const bool bKeep = nKept < nKeepValues;
    if (bKeep) {
      nKept += (size_t)std::max(n, 1L);
      pTable->emplace_back();
      pTable->back().reserve(n);
    }
    for (long i = 0; i < n; ++i) {
      VARIANT v;
      v.vt = VT_EMPTY;  // as VariantInit sets it
      rs.GetValue(i, &v);
      if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
        // An empty text, and nothing to free (most of a sparse sheet's 16
        // million values).
        if (bKeep) pTable->back().emplace_back();
        continue;
      }
      std::wstring text = texts.Of(v);
      ::VariantClear(&v);
      if (bKeep) pTable->back().push_back(std::move(text));
    }
  }
}

// The file's folder, its name and its type as the editor names them.
void SplitPath(const std::string& path, std::string* pFolder, std::string* pName) {
  const size_t at = path.find_last_of('\\');
  *pFolder = path.substr(0, at + 1);
  *pName = path.substr(at + 1);
}

// Opens the source as the editor does (read-only) and reads every table,
// keeping the values of a text's first records (see ReadRows); FALSE (with
// the layer's description when explaining) when refused.
BOOL ReadSource(int nKind, const std::string& path, std::vector<CTable>* pTables, std::wstring* pFirstSheet,
                size_t nKeepValues) {
  static const char* const kTypes[kSourceKinds] = {"", "", "", "", "", "", "csv", "txt", "xls", "html", "xml"};
  std::string folder, name;
  SplitPath(path, &folder, &name);
  CString connect;
  long nMode = 0;
  if (!BuildSourceConnection(path.c_str(), name.c_str(), kTypes[nKind], nKind != kText, TRUE, 1, 8, connect, nMode))
    return FALSE;
  try {
    CWxConnection conn;
    if (FAILED(conn.CreateInstance())) return FALSE;
    conn.SetMode(nMode);
    conn.Open(Wide((LPCSTR)connect));
    if (nKind == kXml) {
      CWxRecordset rs = conn.Execute(Wide(path), NULL, adCmdUnspecified);
      pTables->emplace_back();
      ReadRows(rs, &pTables->back(), 0);
      return TRUE;
    }
    CWxCatalog cat;
    if (FAILED(cat.CreateInstance())) return FALSE;
    cat.SetActiveConnection(conn.Get());
    // The editor lists the tables and opens the one chosen: the first three
    // and the last are opened here (a page of a thousand tables would
    // otherwise be a thousand openings in one input).
    const long nTables = cat.GetTableCount();
    for (long t = 0; t < nTables; t = t < 2 || t == nTables - 1 ? t + 1 : nTables - 1) {
      const std::wstring table = cat.GetTableName(t);
      if (pFirstSheet != NULL && pFirstSheet->empty() && !table.empty() && table.back() == L'$') *pFirstSheet = table;
      CWxRecordset rs;
      if (FAILED(rs.CreateInstance())) return FALSE;
      rs.Open(L"SELECT * FROM [" + table + L"]", conn.Get(), adOpenStatic, adLockReadOnly, adCmdText);
      pTables->emplace_back();
      ReadRows(rs, &pTables->back(), nKind == kCsv || nKind == kText ? nKeepValues : 0);
    }
    return TRUE;
  } catch (const CWxDbError& e) {
    if (Explaining()) fprintf(stderr, "refused: %08lX %s\n", (unsigned long)e.Error(), Ansi(e.Description()).c_str());
    return FALSE;
  }
}

// The table in the editor's CSV dialect (CDBCsvWriter's): fields quoted
// with their quotes doubled, "," between them, CR LF after the header line
// and between records. Written here in one pass into one buffer, without
// the writer's string copies per field: on inputs of 8 MB the check should
// cost less than the reader under test.
Bytes CsvOf(const CTable& table) {
  std::string out;
  for (size_t r = 0; r < table.size(); ++r) {
    if (r > 1) out += "\r\n";
    for (size_t i = 0; i < table[r].size(); ++i) {
      if (i > 0) out += ",";
      const std::string text = Ansi(table[r][i]);
      const char* p = text.c_str();
      const char* const end = p + strlen(p);  // the writer takes the text up to its first NUL
      size_t at = out.size();
      out.resize(at + (end - p) + std::count(p, end, '"') + 2);
      char* o = &out[0];
      o[at++] = '"';
      for (; p < end; ++p) {
        if (*p == '"') o[at++] = '"';
        o[at++] = *p;
      }
      o[at] = '"';
    }
    if (r == 0) out += "\r\n";
  }
  return Bytes(out.begin(), out.end());
}

// A text source's first table (its first records, see kRoundTripValues)
// written as CSV, read back and written again: the two files are the same
// bytes.
char CsvRoundTrip(const std::string& dir, const CTable& table) {
  const std::string first = dir + "rt1\\", second = dir + "rt2\\";
  ::CreateDirectoryA(first.c_str(), NULL);
  ::CreateDirectoryA(second.c_str(), NULL);
  const Bytes a = CsvOf(table);
  if (!WriteAll(first + "t.csv", a)) return kChanged;
  std::vector<CTable> again;
  // Read back whole: a record too many or too few shows.
  if (!ReadSource(kCsv, first + "t.csv", &again, NULL, SIZE_MAX) || again.empty()) {
    if (Explaining()) fprintf(stderr, "the CSV written from the source does not read back\n");
    return kChanged;
  }
  return CompareSaves("CSV copies", a, CsvOf(again[0]));
}

// Writes a cell of the first sheet through a read-write connection (the
// whole workbook saved again).
BOOL WriteCell(const std::string& path, const std::wstring& sheet) {
  std::string folder, name;
  SplitPath(path, &folder, &name);
  CString connect;
  long nMode = 0;
  if (!BuildSourceConnection(path.c_str(), name.c_str(), "xls", TRUE, FALSE, 2, 8, connect, nMode)) return FALSE;
  try {
    CWxConnection conn;
    if (FAILED(conn.CreateInstance())) return FALSE;
    conn.SetMode(nMode);
    conn.Open(Wide((LPCSTR)connect));
    CWxRecordset rs;
    if (FAILED(rs.CreateInstance())) return FALSE;
    rs.Open(L"SELECT * FROM [" + sheet + L"]", conn.Get(), adOpenKeyset, adLockOptimistic, adCmdText);
    if (rs.GetFieldCount() < 1 || rs.IsEOF()) return FALSE;
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"Written");
    rs.SetValue(0, v);
    ::VariantClear(&v);
    rs.Update();
    return TRUE;
  } catch (const CWxDbError& e) {
    if (Explaining()) fprintf(stderr, "no write: %08lX %s\n", (unsigned long)e.Error(), Ansi(e.Description()).c_str());
    return FALSE;
  }
}

// A workbook whose first sheet takes a written cell: written once more in a
// copy of the first save, it gives the same bytes.
char WorkbookRoundTrip(const std::string& dir, const std::string& path, const std::wstring& sheet) {
  const std::string first = dir + "first.xls", second = dir + "second.xls";
  if (!WriteAll(first, ReadAll(path))) return kChanged;
  // A sheet whose first column takes no text keeps the workbook as it is.
  if (!WriteCell(first, sheet)) return kLoaded;
  if (!WriteAll(second, ReadAll(first)) || !WriteCell(second, sheet)) {
    if (Explaining()) fprintf(stderr, "the first save takes no second write\n");
    return kChanged;
  }
  return CompareSaves("workbook saves", ReadAll(first), ReadAll(second));
}

char LoadPicture(const std::string& dir, const std::string& path) {
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  if (pDoc->OnNewDocument()) {
    CBitmapObj* pPicture = new CBitmapObj(RECT{100, 100, 1100, 900});
    if (pPicture->LoadImageFile(path.c_str(), FALSE)) {
      pDoc->AddObject(pPicture, FALSE, NULL);
      // The picture as a label's object: saved twice to the same bytes.
      c = SaveTwice(pDoc, dir + "first.lbl", dir + "second.lbl");
    } else {
      pPicture->Delete();
    }
  }
  delete pDoc;
  return c;
}

}  // namespace

BOOL MakeSourceSeeds(const std::string& dir) {
  (void)dir;
  g_seeds[kBmp] = {BmpSeed(8), BmpSeed(24)};
  g_seeds[kWmf] = {WmfSeed()};
  g_seeds[kEmf] = {EmfSeed()};
  g_seeds[kPng] = {EncodedSeed(GUID_ContainerFormatPng, dir + "seed.png")};
  g_seeds[kJpeg] = {EncodedSeed(GUID_ContainerFormatJpeg, dir + "seed.jpg")};
  g_seeds[kTiff] = {EncodedSeed(GUID_ContainerFormatTiff, dir + "seed.tif")};
  g_seeds[kCsv] = {Text(kCsvSeed)};
  g_seeds[kText] = {Text(kTextFile)};
  g_workbookStream = WorkbookStream();
  CStreams book;
  book.names.push_back(L"Workbook");
  book.data.push_back(g_workbookStream);
  const std::string path = dir + "seed.xls";
  if (!WriteStreams(path, book)) return FALSE;
  g_seeds[kWorkbook] = {ReadAll(path)};
  g_seeds[kHtml] = {Text(kHtmlSeed)};
  g_seeds[kXml] = {Text(kXmlSeed)};
  for (int k = 0; k < kSourceKinds; ++k)
    if (g_seeds[k].empty() || g_seeds[k][0].empty()) {
      fprintf(stderr, "cannot make the %s seed\n", kSourceKindNames[k]);
      return FALSE;
    }
  return TRUE;
}

BOOL WriteSourceInput(int nKind, CRandom& rnd, const std::string& path, BOOL bMutate) {
  const std::vector<Bytes>& seeds = g_seeds[nKind];
  Bytes b = seeds[rnd.Below((unsigned)seeds.size())];
  if (!bMutate) return WriteAll(path, b);
  switch (nKind) {
    case kBmp:
    case kWmf:
    case kEmf:
    case kPng:
    case kJpeg:
    case kTiff:
      MutateBinary(b, rnd);
      return WriteAll(path, b);
    case kWorkbook:
      if (rnd.Below(4) != 0) {
        // Mostly the records of the workbook stream, in a sound compound file.
        CStreams book;
        book.names.push_back(L"Workbook");
        book.data.push_back(g_workbookStream);
        MutateBinary(book.data[0], rnd);
        return WriteStreams(path, book);
      }
      MutateBinary(b, rnd);
      return WriteAll(path, b);
    default:
      MutateText(b, rnd);
      return WriteAll(path, b);
  }
}

char LoadSource(int nKind, const std::string& dir, const std::string& path) {
  if (nKind <= kTiff) return LoadPicture(dir, path);
  std::vector<CTable> tables;
  std::wstring sheet;
  if (!ReadSource(nKind, path, &tables, &sheet, kRoundTripValues)) return kRefused;
  if ((nKind == kCsv || nKind == kText) && !tables.empty()) return CsvRoundTrip(dir, tables[0]);
  if (nKind == kWorkbook && !sheet.empty()) return WorkbookRoundTrip(dir, path, sheet);
  return kLoaded;
}

}  // namespace readermutate
