/*
 * Opens an index file over a separate connection and turns its rows into plain structs, or adds
 * one row, so tests can compare and seed stored data. Both row functions go through Open, whose
 * query fixes the row order and the column positions that they then address by number. A
 * CWxDbError raised on the way ends as a false result. BmpSize needs no database and works on
 * bytes already read.
 */
#include "editor/contents/tests/ContentsTestSupport.h"

#include "platform/wxdb/WxDbPtr.h"

namespace {

std::wstring Wide(const std::string& s) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, s.c_str(), (int)s.size(), NULL, 0);
  std::wstring w((size_t)n, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s.c_str(), (int)s.size(), &w[0], n);
  return w;
}

// Anything but a string, a database null included, comes out as "", so tests cannot tell null from
// empty text.
std::string Narrow(const VARIANT& v) {
  if (v.vt != VT_BSTR || v.bstrVal == NULL) return std::string();
  int n = ::WideCharToMultiByte(CP_ACP, 0, v.bstrVal, (int)::SysStringLen(v.bstrVal), NULL, 0, NULL, NULL);
  std::string s((size_t)n, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, v.bstrVal, (int)::SysStringLen(v.bstrVal), &s[0], n, NULL, NULL);
  return s;
}

bool Open(const std::string& path, CWxConnection& conn, CWxRecordset& rs) {
  if (FAILED(conn.CreateInstance()) || FAILED(rs.CreateInstance())) return false;
  // The mode has to be set while the connection is still closed. Denying nothing lets a test read
  // the index while the link holds it open.
  conn.SetMode(adModeReadWrite | adModeShareDenyNone);
  conn.SetConnectionString(Wide(" Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path));
  conn.Open();
  // AddIndexRow needs an updatable row set, hence the keyset cursor with optimistic locking.
  rs.Open(L"SELECT * FROM [ContentsLibrary] ORDER BY [INDEX]", conn.Get(), adOpenKeyset, adLockOptimistic, adCmdText);
  return true;
}

}  // namespace

bool ReadIndexRows(const std::string& strIndexPath, std::vector<INDEX_ROW>* pRows) {
  pRows->clear();
  if (::GetFileAttributesA(strIndexPath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  try {
    CWxConnection conn;
    CWxRecordset rs;
    if (!Open(strIndexPath, conn, rs)) return false;
    while (!rs.IsEOF()) {
      INDEX_ROW r = {};
      VARIANT v;
      // Positions 11 and 12 have no case below; they are fetched and dropped.
      for (long i = 0; i < 13; ++i) {
        ::VariantInit(&v);
        rs.GetValue(i, &v);
        switch (i) {
          case 0:
            // A null fails the conversion and leaves the 0 set by the initializer.
            if (SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_I4))) r.nFolderId = v.lVal;
            break;
          case 1:
            r.strPath = Narrow(v);
            break;
          case 2:
            r.strShownName = Narrow(v);
            break;
          case 3:
            r.strTitle = Narrow(v);
            break;
          case 4:
            r.strUrl = Narrow(v);
            break;
          case 5:
            r.strKeyword = Narrow(v);
            break;
          case 6:
            r.dTime = v.vt == VT_DATE ? v.date : 0;
            break;
          case 7:
            r.bPrinted = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BOOL)) && v.boolVal != 0;
            break;
          case 8:
            r.strReserved = Narrow(v);
            break;
          case 9:
            // Other types, null among them, leave the bitmap empty, which tests read as "no
            // thumbnail".
            if (v.vt == (VT_ARRAY | VT_UI1) && v.parray != NULL) {
              void* p = NULL;
              long n = (long)v.parray->rgsabound[0].cElements;
              if (SUCCEEDED(::SafeArrayAccessData(v.parray, &p))) {
                r.bitmap.assign((BYTE*)p, (BYTE*)p + n);
                ::SafeArrayUnaccessData(v.parray);
              }
            }
            break;
          case 10:
            r.dThumbnailTime = v.vt == VT_DATE ? v.date : 0;
            break;
        }
        ::VariantClear(&v);
      }
      pRows->push_back(r);
      rs.MoveNext();
    }
    rs.Close();
    conn.Close();
    return true;
  } catch (const CWxDbError&) {
    return false;
  }
}

bool AddIndexRow(const std::string& strIndexPath, int nFolderId, const std::string& strPath,
                 const std::string& strShownName, double dTime) {
  try {
    CWxConnection conn;
    CWxRecordset rs;
    if (!Open(strIndexPath, conn, rs)) return false;
    rs.AddNew();
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = nFolderId;
    rs.SetValue(0, v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(Wide(strPath).c_str());
    rs.SetValue(1, v);
    ::VariantClear(&v);
    // VariantClear has set the type back to VT_EMPTY, so it must be named again before the next
    // string.
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(Wide(strShownName).c_str());
    rs.SetValue(2, v);
    ::VariantClear(&v);
    v.vt = VT_DATE;
    v.date = dTime;
    rs.SetValue(6, v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_FALSE;
    rs.SetValue(7, v);
    // The values set above reach the table only with this call.
    rs.Update();
    rs.Close();
    conn.Close();
    return true;
  } catch (const CWxDbError&) {
    return false;
  }
}

bool BmpSize(const std::vector<BYTE>& bmp, int* pWidth, int* pHeight, int* pBits) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so the reads at 18, 22 and
  // 28 stay inside the data. On false the outputs are untouched.
  if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return false;
  *pWidth = *(const INT32*)&bmp[18];
  *pHeight = *(const INT32*)&bmp[22];
  *pBits = *(const UINT16*)&bmp[28];
  return true;
}
