/*
 * Runs SQL text and record-set edits against one SQLite connection, whether the source is a
 * database file, a folder of texts, a workbook, an HTML page or a saved record set. A statement
 * passes through Translate, which maps source names, then Prepare, which loads what is pending and
 * binds values, and Query returns a CRowStore whose rows keep row ids where possible. UpdateRow,
 * InsertRow and DeleteRow write back by those ids and journal their changes, so that EndJournal
 * can restore the rows in memory. ValueFromColumn and BindValue convert in opposite directions and
 * must stay in step: dates are stored as ISO text and True as -1. SqlError reads the connection's
 * last message, so it has to run before other calls on that connection.
 */
#include "platform/wxdb/DbSession.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwctype>
#include <set>

#include "platform/wxdb/TextSource.h"

namespace wxdb {

namespace {

const wchar_t kEngine[] = L"wxdb engine";

// A null pointer gives an empty string. The result has as many bytes as the input, so offsets
// found in it also hold in the original. The cast keeps bytes above 127 from reaching toupper as
// negative numbers, which it does not accept.
std::string Upper(const char* p) {
  std::string s = p ? p : "";
  for (char& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// The stored kind of the value decides first and the declared type only refines it, because SQLite
// lets a column hold values of other kinds than it declares. Null, blob and text return early;
// what is left below is an integer or a real.
CVar ValueFromColumn(sqlite3_stmt* s, int i, long type) {
  int st = sqlite3_column_type(s, i);
  if (st == SQLITE_NULL) return CVar::Null();
  if (st == SQLITE_BLOB) {
    int n = sqlite3_column_bytes(s, i);
    CVar v;
    SAFEARRAY* psa = ::SafeArrayCreateVector(VT_UI1, 0, (ULONG)n);
    if (psa) {
      void* p = NULL;
      ::SafeArrayAccessData(psa, &p);
      // A zero-length blob has a null data pointer, so the copy is skipped and the result is an
      // empty byte array.
      if (n) memcpy(p, sqlite3_column_blob(s, i), n);
      ::SafeArrayUnaccessData(psa);
      v.V().vt = VT_ARRAY | VT_UI1;
      v.V().parray = psa;
    }
    return v;
  }
  if (st == SQLITE_TEXT) {
    const wchar_t* p = (const wchar_t*)sqlite3_column_text16(s, i);
    // The byte count is asked for after the text: sqlite3_column_text16 may convert the value to
    // UTF-16, which changes its length.
    const UINT n = (UINT)(sqlite3_column_bytes16(s, i) / sizeof(wchar_t));
    if (type == adDate) {
      const std::wstring text(p, n);
      DATE d = 0;
      // Text that is no ISO date comes back as text, so an odd value in a date column can still be
      // seen.
      if (IsoToDate(text, &d)) return CVar::Date(d);
      return CVar::Text(text);
    }
    // The text goes into its value without a copy on the way: a text
    // source of a million values reads a million of them.
    CVar v;
    v.V().vt = VT_BSTR;
    v.V().bstrVal = ::SysAllocStringLen(p, n);
    return v;
  }
  // SQLite converts between integer and real on request, so both readings can be taken here and
  // each type below picks the one it needs.
  sqlite3_int64 n = sqlite3_column_int64(s, i);
  double r = sqlite3_column_double(s, i);
  switch (type) {
    case adBoolean:
      return CVar::Bool(n != 0);
    case adDate:
      // A number in a date column is taken as the DATE itself, in days since 30 December 1899.
      return CVar::Date(r);
    case adDouble:
      return CVar::Real(r);
    case adSingle: {
      CVar v;
      v.V().vt = VT_R4;
      v.V().fltVal = (float)r;
      return v;
    }
    case adCurrency: {
      CVar v;
      v.V().vt = VT_CY;
      // VT_CY counts ten-thousandths. The half is added away from zero because the cast cuts the
      // fraction off: 1.23456 gives 12345.6 + 0.5, cut to 12346, and -1.23456 gives -12346.
      v.V().cyVal.int64 = (LONGLONG)(r * 10000.0 + (r < 0 ? -0.5 : 0.5));
      return v;
    }
    default:
      break;
  }
  if (st == SQLITE_FLOAT) return CVar::Real(r);
  // The narrow types are used only when the value fits. A 40000 stored in a SMALLINT column falls
  // through and comes back as a long instead of wrapping.
  if (type == adSmallInt && n >= -32768 && n <= 32767) {
    CVar v;
    v.V().vt = VT_I2;
    v.V().iVal = (SHORT)n;
    return v;
  }
  if (type == adUnsignedTinyInt && n >= 0 && n <= 255) {
    CVar v;
    v.V().vt = VT_UI1;
    v.V().bVal = (BYTE)n;
    return v;
  }
  // A long has 32 bits on Windows, so 3000000000 is returned as a double.
  if (n >= LONG_MIN && n <= LONG_MAX) return CVar::Int((long)n);
  return CVar::Real((double)n);
}

bool IsNumericType(long t) {
  // These are the types for which BindValue checks a text before storing it. Dates are missing
  // because BindValue deals with them earlier.
  return t == adInteger || t == adSmallInt || t == adUnsignedTinyInt || t == adDouble || t == adSingle ||
         t == adCurrency || t == adBoolean || t == adBigInt || t == adNumeric;
}

// Binds v to placeholder idx in the stored form of a column of type
// columnType (-1: unknown); DISP_E_TYPEMISMATCH when it cannot be.
HRESULT BindValue(sqlite3_stmt* s, int idx, const VARIANT& vIn, long columnType) {
  // This is a shallow copy and is never cleared: strings and arrays still belong to the caller.
  // SQLITE_TRANSIENT makes SQLite copy the bound bytes, so neither they nor the local strings
  // below have to outlive the call.
  VARIANT v = vIn;
  // One level of reference is followed, so the tests below see the value itself.
  if (v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal) v = *v.pvarVal;
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return sqlite3_bind_null(s, idx) == SQLITE_OK ? S_OK : E_FAIL;
  if (v.vt == (VT_ARRAY | VT_UI1) && v.parray) {
    void* p = NULL;
    // These start values describe an empty array. With bounds 0 and 9 the length bound below is 9
    // - 0 + 1 = 10 bytes.
    LONG lo = 0, hi = -1;
    ::SafeArrayGetLBound(v.parray, 1, &lo);
    ::SafeArrayGetUBound(v.parray, 1, &hi);
    ::SafeArrayAccessData(v.parray, &p);
    int rc = sqlite3_bind_blob(s, idx, p, (int)(hi - lo + 1), SQLITE_TRANSIENT);
    ::SafeArrayUnaccessData(v.parray);
    return rc == SQLITE_OK ? S_OK : E_FAIL;
  }
  if (columnType == adDate) {
    // All accepted inputs end as one DATE and are stored as ISO text, the form ValueFromColumn
    // parses. A number counts days, so 2.5 is noon on 1 January 1900.
    DATE d = 0;
    if (v.vt == VT_DATE)
      d = v.date;
    else if (v.vt == VT_BSTR) {
      // The US reading goes first, and VariantChangeType sees only the texts it refuses. The other
      // way round, the user's locale could swap day and month.
      if (!ParseUsDate(BstrText(v.bstrVal), &d)) {
        VARIANT t;
        ::VariantInit(&t);
        if (FAILED(::VariantChangeType(&t, &v, 0, VT_DATE))) return DISP_E_TYPEMISMATCH;
        d = t.date;
      }
    } else if (!VarToDouble(v, &d)) {
      return DISP_E_TYPEMISMATCH;
    }
    std::string iso = ToUtf8(DateToIso(d));
    return sqlite3_bind_text(s, idx, iso.c_str(), (int)iso.size(), SQLITE_TRANSIENT) == SQLITE_OK ? S_OK : E_FAIL;
  }
  if (columnType == adBoolean) {
    double d = 0;
    if (v.vt == VT_BSTR) {
      // The words are compared trimmed and in lower case; other texts must be numbers, of which
      // each one but zero is true.
      std::wstring t = Lower(Trim(BstrText(v.bstrVal)));
      if (t == L"true" || t == L"yes" || t == L"on")
        d = -1;
      else if (t == L"false" || t == L"no" || t == L"off")
        d = 0;
      else if (!VarToDouble(v, &d))
        return DISP_E_TYPEMISMATCH;
    } else if (!VarToDouble(v, &d)) {
      return DISP_E_TYPEMISMATCH;
    }
    // True is stored as -1, the value of VARIANT_TRUE, so 1, 5 and "yes" are all the same in the
    // table and compare equal in SQL.
    return sqlite3_bind_int(s, idx, d != 0 ? -1 : 0) == SQLITE_OK ? S_OK : E_FAIL;
  }
  if (v.vt == VT_BSTR && IsNumericType(columnType)) {
    double d = 0;
    // Blank text for a numeric column means no value and is stored as null, not as an empty
    // string.
    if (Trim(BstrText(v.bstrVal)).empty()) return sqlite3_bind_null(s, idx) == SQLITE_OK ? S_OK : E_FAIL;
    // The number in d is only a check. The text itself is bound by the switch below, and the
    // column's affinity turns "12" into 12 when it is stored.
    if (!VarToDouble(v, &d)) return DISP_E_TYPEMISMATCH;
  }
  switch (v.vt) {
    case VT_BSTR: {
      // A null BSTR stands for an empty string. Passing its null pointer on would make SQLite bind
      // null instead, so it is replaced; SysStringLen gives 0 for it.
      const wchar_t* p = v.bstrVal ? v.bstrVal : L"";
      return sqlite3_bind_text16(s, idx, p, (int)(::SysStringLen(v.bstrVal) * sizeof(wchar_t)), SQLITE_TRANSIENT) ==
                     SQLITE_OK
                 ? S_OK
                 : E_FAIL;
    }
    // Reached when the column is unknown or is no date column, as with a date used in a criterion.
    // It takes the same ISO form as stored dates, so the two can be compared.
    case VT_DATE: {
      std::string iso = ToUtf8(DateToIso(v.date));
      return sqlite3_bind_text(s, idx, iso.c_str(), (int)iso.size(), SQLITE_TRANSIENT) == SQLITE_OK ? S_OK : E_FAIL;
    }
    case VT_BOOL:
      return sqlite3_bind_int(s, idx, v.boolVal ? -1 : 0) == SQLITE_OK ? S_OK : E_FAIL;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_I8: {
      // The integer kinds listed above are widened to 64 bits, so that one bind call serves signed
      // and unsigned values alike.
      VARIANT t;
      ::VariantInit(&t);
      if (FAILED(::VariantChangeType(&t, &v, 0, VT_I8))) return DISP_E_TYPEMISMATCH;
      return sqlite3_bind_int64(s, idx, t.llVal) == SQLITE_OK ? S_OK : E_FAIL;
    }
    // Reals, currency and the remaining kinds are stored as doubles; a kind that neither
    // conversion accepts is a type mismatch.
    default: {
      double d = 0;
      VARIANT t;
      ::VariantInit(&t);
      if (!VarToDouble(v, &d)) {
        if (FAILED(::VariantChangeType(&t, &v, 0, VT_R8))) return DISP_E_TYPEMISMATCH;
        d = t.dblVal;
      }
      return sqlite3_bind_double(s, idx, d) == SQLITE_OK ? S_OK : E_FAIL;
    }
  }
}

// LIKE without regard to letter case beyond ASCII (SQLite's own folds ASCII only).
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // As with SQLite's own operator, a null on either side gives null, which a WHERE clause treats
  // as not matching.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // SQLite calls like(Y, X) for "X LIKE Y", so the pattern is the first argument and the text the
  // second. The byte counts are halved to give UTF-16 units.
  std::wstring pattern((const wchar_t*)sqlite3_value_text16(argv[0]), sqlite3_value_bytes16(argv[0]) / 2);
  std::wstring text((const wchar_t*)sqlite3_value_text16(argv[1]), sqlite3_value_bytes16(argv[1]) / 2);
  sqlite3_result_int(ctx, LikeMatch(text, pattern, false) ? 1 : 0);
}

// Has to be called on each newly opened connection, since none of these settings is kept in the
// database file.
void PrepareConnection(sqlite3* db) {
  // Only the form with two arguments is replaced; LIKE with an ESCAPE clause calls a function of
  // three arguments and keeps SQLite's own rules.
  sqlite3_create_function16(db, L"like", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, NULL, LikeFunction, NULL, NULL);
  // A lock held by another connection is waited for, up to two seconds, before a statement fails
  // as busy.
  sqlite3_busy_timeout(db, 2000);
  // SQLite does not enforce foreign keys unless a connection asks for it.
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", NULL, NULL, NULL);
  // No memory-mapped reads: files may be damaged (a library index, a
  // database from elsewhere), and a corrupt page read through a mapping can
  // reach past it; read through the file system the engine reports the
  // damage as an error instead.
  sqlite3_exec(db, "PRAGMA mmap_size=0", NULL, NULL, NULL);
}

// Owns one prepared statement and finalizes it on every way out of a scope; finalizing a null
// pointer does nothing. It must not be copied, because both copies would finalize the same
// statement. Code that finalizes p itself has to set it to null or replace it.
class CStmt {
 public:
  ~CStmt() { sqlite3_finalize(p); }
  sqlite3_stmt* p = nullptr;
};

}  // namespace

// Finds the ADO type by looking for words inside the declaration, so the order of the tests
// matters: TINYINT and SMALLINT contain INT and must be tried before it. *pSize receives the size
// in bytes, or in characters for short text.
long TypeFromDecl(const char* decl, long* pSize) {
  std::string d = Upper(decl);
  *pSize = 0;
  size_t paren = d.find('(');
  // The first number in brackets is the length: 50 for VARCHAR(50). atol stops at the first
  // character that is no digit, and without a bracket n is 0.
  long n = paren == std::string::npos ? 0 : atol(d.c_str() + paren + 1);
  if (d.find("TINYINT") != std::string::npos || d == "BYTE") return *pSize = 1, adUnsignedTinyInt;
  if (d.find("SMALLINT") != std::string::npos) return *pSize = 2, adSmallInt;
  if (d.find("INT") != std::string::npos || (d.find("LONG") == 0 && d != "LONGTEXT" && d != "LONGBINARY"))
    return *pSize = 4, adInteger;
  if (d.find("CURRENCY") != std::string::npos || d.find("MONEY") != std::string::npos) return *pSize = 8, adCurrency;
  if (d.find("DOUBLE") != std::string::npos || d.find("FLOAT") != std::string::npos) return *pSize = 8, adDouble;
  if (d.find("DECIMAL") != std::string::npos || d.find("NUMERIC") != std::string::npos) return *pSize = 19, adNumeric;
  if (d.find("REAL") != std::string::npos || d.find("SINGLE") != std::string::npos) return *pSize = 4, adSingle;
  if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos) return *pSize = 8, adDate;
  if (d.find("BIT") != std::string::npos || d.find("BOOL") != std::string::npos) return *pSize = 2, adBoolean;
  if (d.find("BINARY") != std::string::npos || d.find("BLOB") != std::string::npos)
    return *pSize = 0x7fffffff, adLongVarBinary;
  // Only a bare TEXT is long text. TEXT(20) falls through to the next test and becomes short text
  // of 20 characters, and a CHAR without a length gets 255.
  if (d.find("LONGTEXT") != std::string::npos || d.find("MEMO") != std::string::npos || (d == "TEXT"))
    return *pSize = 0x7fffffff, adLongVarWChar;
  if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos)
    return *pSize = n > 0 ? n : 255, adVarWChar;
  // No known word, or no declaration at all, as for the column of an expression. Query replaces -1
  // by a type taken from the values.
  return -1;
}

// The opposite of TypeFromDecl for the types listed here: each word returned is read back by it as
// the same type. Types not listed are declared as short text.
std::string ColumnTypeDecl(const CColumn& c) {
  switch (c.type) {
    case adInteger:
      return "INTEGER";
    case adSmallInt:
      return "SMALLINT";
    case adUnsignedTinyInt:
      return "TINYINT";
    case adDouble:
      return "DOUBLE";
    case adSingle:
      return "REAL";
    case adCurrency:
      return "CURRENCY";
    case adDate:
      return "DATETIME";
    case adBoolean:
      return "BIT";
    case adLongVarWChar:
      return "LONGTEXT";
    default:
      // A length is used only when it is positive and not the mark for unlimited size; otherwise
      // 255 is taken.
      return "VARCHAR(" + std::to_string(c.size > 0 && c.size < 0x7fffffff ? c.size : 255) + ")";
  }
}

// Builds the ADO field flags. A nullable VARCHAR outside the key gets the two null flags alone,
// while a NOT NULL integer key gets adFldKeyColumn and adFldFixed. Query adds adFldUpdatable
// later, when the rows can be written back.
long ColumnAttributes(long type, bool notNull, bool key) {
  return (notNull ? 0 : adFldIsNullable | adFldMayBeNull) | (key ? adFldKeyColumn : 0) |
         (type == adVarWChar || type == adLongVarWChar || type == adLongVarBinary ? 0 : adFldFixed) |
         (type == adLongVarWChar || type == adLongVarBinary ? adFldLong : 0);
}

// Compares without case and returns the first match, so of two result columns with the same name
// only the earlier is found; -1 means none.
int CRowStore::FindColumn(const std::wstring& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualNoCase(columns[i].name, name)) return (int)i;
  return -1;
}

CSession::~CSession() { Close(); }

void CSession::Close() {
  // sqlite3_close_v2 accepts a connection with statements still open and frees it when the last
  // one is finalized. m_db is cleared at once, so later calls see a closed session and a second
  // Close does no harm.
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_lock.Release();
}

// Doubles each quote inside the name, as SQL requires: a"b becomes "a""b". Names go into
// statements through here because a placeholder can stand for a value but not for a table or
// column.
std::string CSession::QuoteIdent(const std::wstring& name) {
  std::string out = "\"";
  for (char c : ToUtf8(name)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

HRESULT CSession::SqlError(int rc, const std::wstring& context) {
  std::wstring msg = m_db ? FromUtf8(sqlite3_errmsg(m_db)) : L"The database is closed.";
  // The low byte is the primary code. SQLite's extended codes add detail above it, and the
  // comparisons below want only the kind of failure.
  int code = rc & 0xff;
  // Missing columns and tables share the general SQLITE_ERROR code, so they are told apart by
  // message, and before the codes are looked at. An unknown name in a statement is reported as a
  // parameter without a value.
  if (msg.find(L"no such column") == 0) {
    return Fail(DB_E_PARAMNOTOPTIONAL, L"No value given for one or more required parameters (" + msg + L").", kEngine);
  }
  if (msg.find(L"no such table") == 0) return Fail(DB_E_NOTABLE, L"The table does not exist (" + msg + L").", kEngine);
  if (code == SQLITE_CONSTRAINT)
    return Fail(DB_E_INTEGRITYVIOLATION, L"The change was refused by the table's rules (" + msg + L").", kEngine);
  if (code == SQLITE_READONLY)
    return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only.", kEngine);
  if (code == SQLITE_ERROR && (msg.find(L"syntax") != std::wstring::npos || msg.find(L"incomplete") == 0))
    return Fail(DB_E_ERRORSINCOMMAND, L"Syntax error in the statement (" + msg + L").", kEngine);
  if (code == SQLITE_NOTADB) return Fail(WXDB_E_PROVIDER, L"Unrecognized database format '" + m_path + L"'.", kEngine);
  return Fail(WXDB_E_PROVIDER, context.empty() ? msg : context + L": " + msg, kEngine);
}

HRESULT CSession::OpenFile(const std::wstring& path, bool readOnly, const std::wstring* pPassword,
                           std::shared_ptr<CSession>* pOut) {
  // Our files are SQLite files. Anything else (a genuine Access file, say)
  // is refused before the engine touches it.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return Fail(WXDB_E_PROVIDER, L"Could not find file '" + path + L"'.", kEngine);
  char head[16] = {};
  DWORD got = 0;
  ::ReadFile(h, head, sizeof(head), &got, NULL);
  ::CloseHandle(h);
  // The 16 bytes compared include the string's closing zero, which belongs to the file header. A
  // file shorter than that, an empty one included, is refused as well.
  if (got != sizeof(head) || memcmp(head, "SQLite format 3", 16) != 0)
    return Fail(WXDB_E_PROVIDER,
                L"Unrecognized database format '" + path +
                    L"'. Only database files made by this program can be opened; Access database files are not "
                    L"supported.",
                kEngine);
  std::shared_ptr<CSession> s(new CSession);
  s->m_path = path;
  s->m_bReadOnly = readOnly;
  // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so two threads must not use one
  // session at the same time.
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(ToUtf8(path).c_str(), &s->m_db, flags, NULL);
  // SQLite normally hands out a connection even when opening fails. SqlError reads its message,
  // and the session's destructor closes it.
  if (rc != SQLITE_OK) return s->SqlError(rc, L"Cannot open '" + path + L"'");
  PrepareConnection(s->m_db);
  // Reading the schema proves that the file is a usable database.
  rc = sqlite3_exec(s->m_db, "SELECT count(*) FROM sqlite_master", NULL, NULL, NULL);
  if (rc != SQLITE_OK) return s->SqlError(rc);
  std::wstring check;
  {
    CStmt st;
    // When the table or the entry is missing, check stays empty and the file opens without a
    // password. The inner scope finalizes the statement before the session is handed out.
    if (sqlite3_prepare_v2(s->m_db, "SELECT value FROM wxdb_meta WHERE key='password'", -1, &st.p, NULL) == SQLITE_OK &&
        sqlite3_step(st.p) == SQLITE_ROW)
      check = FromUtf8((const char*)sqlite3_column_text(st.p, 0));
  }
  if (!check.empty() && (!pPassword || !VerifyPasswordCheck(check, *pPassword)))
    return Fail(DB_SEC_E_AUTH_FAILED, L"Not a valid password.", kEngine);
  *pOut = s;
  return S_OK;
}

HRESULT CSession::CreateFile(const std::wstring& path, const std::wstring* pPassword, std::shared_ptr<CSession>* pOut) {
  // An existing file is refused before the engine runs, which also means that the DeleteFileW
  // below can only hit a file made by this call.
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Fail(WXDB_E_PROVIDER, L"Database already exists: '" + path + L"'.", kEngine);
  std::shared_ptr<CSession> s(new CSession);
  s->m_path = path;
  int rc = sqlite3_open_v2(ToUtf8(path).c_str(), &s->m_db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, NULL);
  if (rc != SQLITE_OK) return s->SqlError(rc, L"Cannot create '" + path + L"'");
  PrepareConnection(s->m_db);
  HRESULT hr = s->EnsureMeta();
  // A null or empty password leaves the new file without a password entry.
  if (SUCCEEDED(hr) && pPassword && !pPassword->empty()) hr = s->SetPasswordCheck(pPassword);
  if (FAILED(hr)) {
    // The connection has to be closed first, since Windows does not delete a file that SQLite
    // still holds open.
    s->Close();
    ::DeleteFileW(path.c_str());
    return hr;
  }
  *pOut = s;
  return S_OK;
}

HRESULT CSession::OpenText(const std::wstring& folderIn, bool hdr, int maxScanRows, std::shared_ptr<CSession>* pOut) {
  std::wstring folder = folderIn;
  // m_path of a text session ends in a separator; MapIdentifier and Tables append file names to it
  // directly.
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  DWORD attr = ::GetFileAttributesW(folder.c_str());
  if (folder.empty() || attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(WXDB_E_PROVIDER, L"'" + folderIn + L"' is not a valid path.", kEngine);
  std::shared_ptr<CSession> s(new CSession);
  s->m_path = folder;
  s->m_bText = true;
  s->m_kind = kText;
  s->m_bHdr = hdr;
  s->m_nMaxScanRows = maxScanRows;
  // The folder's tables live in a private database in memory, so statements never change the text
  // files through this connection.
  int rc = sqlite3_open_v2(":memory:", &s->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, NULL);
  if (rc != SQLITE_OK) return s->SqlError(rc);
  // The folder's texts go in and come out as UTF-16: kept so, they take no
  // conversion either way (a text of a million values took a second).
  s->ExecQuiet("PRAGMA encoding = 'UTF-16le'");
  PrepareConnection(s->m_db);
  *pOut = s;
  return S_OK;
}

HRESULT CSession::OpenMemory(std::shared_ptr<CSession>* pOut) {
  std::shared_ptr<CSession> s(new CSession);
  int rc = sqlite3_open_v2(":memory:", &s->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, NULL);
  if (rc != SQLITE_OK) return s->SqlError(rc);
  PrepareConnection(s->m_db);
  *pOut = s;
  return S_OK;
}

// Errors are dropped and a closed session is left alone. It suits a ROLLBACK, where the error to
// report has already been built, and settings that may fail without harm.
void CSession::ExecQuiet(const char* sql) {
  if (m_db) sqlite3_exec(m_db, sql, NULL, NULL, NULL);
}

// Creates the table and fills it in one transaction. With pRowids, which runs parallel to rows,
// each row gets the given id and the table grows as it is filled; without it the table starts at
// full width. The column list may be empty: one column F1 is then declared and no rows are stored.
HRESULT CSession::LoadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                                 const std::vector<const CRowValues*>& rows, const std::vector<long long>* pRowids) {
  auto definition = [&](size_t i) {
    const CColumn& c = columns[i];
    // Types that are not numbers, dates or booleans count as text and compare without regard to
    // case.
    const bool text = c.type != adInteger && c.type != adSmallInt && c.type != adUnsignedTinyInt &&
                      c.type != adDouble && c.type != adSingle && c.type != adCurrency && c.type != adDate &&
                      c.type != adBoolean;
    return QuoteIdent(c.name) + " " + ColumnTypeDecl(c) + (text ? " COLLATE NOCASE" : "");
  };
  // The engine stores each row with every column the table has when the row
  // goes in, and reads the columns added later as empty. Rows given by row id
  // (a sheet's) therefore go in narrowest first, the table gaining its
  // columns as the rows need them: the empty rows between far-apart cells of
  // a damaged sheet are then stored with one column, not 256.
  const bool bWidening = pRowids != nullptr && !columns.empty();
  // Say rows need columns up to index 0, 4 and 255: the table starts with one column, then grows
  // to 5 and then to 256.
  size_t width = bWidening ? 1 : columns.size();
  std::string ddl = "CREATE TABLE " + QuoteIdent(table) + " (";
  for (size_t i = 0; i < width; ++i) ddl += (i ? ", " : "") + definition(i);
  if (columns.empty()) ddl += "F1 VARCHAR(255)";
  ddl += ")";
  HRESULT hr = Exec(ddl.c_str());
  if (FAILED(hr) || columns.empty()) return hr;
  auto widen = [&](size_t to) {
    // Growing by one column uses ADD COLUMN, as from 1 to 2; from 1 to 5 the declaration is
    // rewritten in one step. If that is refused, the loop below adds the columns singly.
    if (to > width + 1) {
      // Many columns at once: the table's declaration in the schema takes
      // them all, as ADD COLUMN adds each (which reads the whole schema
      // again for each column, a tenth of a second for a sheet's 256).
      std::string wide = "CREATE TABLE " + QuoteIdent(table) + " (";
      for (size_t i = 0; i < to; ++i) wide += (i ? ", " : "") + definition(i);
      if (RedeclareTable(table, wide + ")")) {
        width = to;
        return S_OK;
      }
    }
    for (; width < to; ++width) {
      HRESULT e = Exec(("ALTER TABLE " + QuoteIdent(table) + " ADD COLUMN " + definition(width)).c_str());
      if (FAILED(e)) return e;
    }
    return S_OK;
  };
  // The columns of the values each row holds, and the rows in the order they
  // go in.
  std::vector<std::vector<int>> present(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const CRowValues& row = *rows[r];
    // A sparse row lists its columns itself, and indexes outside the table are dropped. The list
    // must be ascending, because back() is taken below as the row's last column.
    if (row.sparse) {
      for (int c : row.columns)
        if (c >= 0 && (size_t)c < columns.size()) present[r].push_back(c);
    } else {
      // A row of a damaged source may hold fewer values than there are
      // columns: the missing ones are empty.
      for (size_t i = 0; i < std::min(row.values.size(), columns.size()); ++i)
        if (row.values[i].V().vt != VT_NULL && row.values[i].V().vt != VT_EMPTY) present[r].push_back((int)i);
    }
  }
  std::vector<size_t> order(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) order[r] = r;
  if (bWidening)
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      // Empty rows and rows with only column 0 share the key 0. The stable sort keeps them in
      // their given order, so neighbouring row ids stay next to each other for the runs below.
      return (present[x].empty() ? 0 : present[x].back()) < (present[y].empty() ? 0 : present[y].back());
    });
  // One statement of each set of columns that rows hold (a row of two values
  // among 256 columns binds two, not 256): the first 256 sets are kept, and
  // other rows take the statement of every column the table has so far.
  auto prepare = [&](const std::vector<int>* pSome, CStmt* pStmt) {
    // Placeholder 1 is the row id and the values start at 2. For the columns A and C the text is
    // INSERT INTO "t" (_rowid_, "A", "C") VALUES (?, ?, ?).
    std::string ins = "INSERT INTO " + QuoteIdent(table) + " (_rowid_";
    const size_t n = pSome ? pSome->size() : width;
    for (size_t k = 0; k < n; ++k) ins += ", " + QuoteIdent(columns[pSome ? (size_t)(*pSome)[k] : k].name);
    ins += ") VALUES (?";
    for (size_t k = 0; k < n; ++k) ins += ", ?";
    ins += ")";
    return sqlite3_prepare_v2(m_db, ins.c_str(), -1, &pStmt->p, NULL);
  };
  std::map<std::vector<int>, std::unique_ptr<CStmt>> bySet;
  CStmt all;
  size_t allWidth = 0;
  int rc = SQLITE_OK;
  Exec("BEGIN");
  // The caller's error is an argument and so is built before ROLLBACK runs, which would replace
  // the connection's message.
  auto failed = [&](HRESULT e) {
    ExecQuiet("ROLLBACK");
    return e;
  };
  // A run of empty rows of consecutive row ids (the positions between
  // far-apart cells) goes in as one statement: the engine counts through
  // it far faster than a statement for each row.
  CStmt emptyRun;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t r = order[k];
    const CRowValues& row = *rows[r];
    const std::vector<int>& cols = present[r];
    if (bWidening) {
      // The table must have the row's last column before a statement that names it is prepared: a
      // last index of 4 needs a width of 5.
      hr = widen(cols.empty() ? 1 : (size_t)cols.back() + 1);
      if (FAILED(hr)) return failed(hr);
    }
    // Extends last over empty rows while the ids rise by exactly one. Without given ids, or when
    // row k has values, last stays at k.
    size_t last = k;
    while (pRowids && cols.empty() && last + 1 < order.size() && present[order[last + 1]].empty() &&
           (*pRowids)[order[last + 1]] == (*pRowids)[order[last]] + 1)
      ++last;
    // A difference of 8 means nine rows. Shorter runs go through the ordinary statement for the
    // empty set of columns.
    if (last - k >= 8) {
      if (!emptyRun.p) {
        const std::string run =
            "WITH RECURSIVE n(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM n WHERE x < ?2) "
            "INSERT INTO " +
            QuoteIdent(table) + " (_rowid_) SELECT x FROM n";
        rc = sqlite3_prepare_v2(m_db, run.c_str(), -1, &emptyRun.p, NULL);
        if (rc != SQLITE_OK) return failed(SqlError(rc));
      }
      sqlite3_reset(emptyRun.p);
      // The run counts from the first id to the last, both included: ids 10 to 18 add nine rows.
      sqlite3_bind_int64(emptyRun.p, 1, (*pRowids)[r]);
      sqlite3_bind_int64(emptyRun.p, 2, (*pRowids)[order[last]]);
      rc = sqlite3_step(emptyRun.p);
      if (rc != SQLITE_DONE) return failed(SqlError(rc));
      // The loop's own ++k then moves to the first row after the run.
      k = last;
      continue;
    }
    sqlite3_stmt* st = nullptr;
    // A set seen before keeps its statement even when 256 are stored; only new sets beyond that
    // limit use the statement for all columns.
    bool bSet = bySet.size() < 256 || bySet.count(cols);
    if (bSet) {
      std::unique_ptr<CStmt>& p = bySet[cols];
      if (!p) {
        p.reset(new CStmt);
        rc = prepare(&cols, p.get());
        if (rc != SQLITE_OK) return failed(SqlError(rc));
      }
      st = p->p;
    } else {
      // The general statement names as many columns as the table had when it was prepared, so it
      // is made again after the table has grown.
      if (!all.p || allWidth != width) {
        sqlite3_finalize(all.p);
        all.p = nullptr;
        rc = prepare(nullptr, &all);
        if (rc != SQLITE_OK) return failed(SqlError(rc));
        allWidth = width;
      }
      st = all.p;
    }
    sqlite3_reset(st);
    // Unbound values are empty.
    sqlite3_clear_bindings(st);
    // Without given ids the placeholder stays null, and SQLite then assigns the next row id
    // itself.
    if (pRowids) sqlite3_bind_int64(st, 1, (*pRowids)[r]);
    for (size_t k = 0; k < cols.size(); ++k) {
      const size_t i = (size_t)cols[k];
      // The + 2 skips the row id and the fact that placeholders count from 1. For columns 3 and 7,
      // their own statement binds at 2 and 3, while the general one binds at 5 and 9.
      const int at = (int)(bSet ? k : i) + 2;
      const VARIANT& v = row.Value(i).V();
      // A value that does not fit its column's type is kept as text.
      if (FAILED(BindValue(st, at, v, columns[i].type))) {
        std::wstring text;
        VarToText(v, &text);
        sqlite3_bind_text16(st, at, text.c_str(), (int)(text.size() * 2), SQLITE_TRANSIENT);
      }
    }
    rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return failed(SqlError(rc));
  }
  // Columns that no row needed are still part of the table and are added now, before the commit.
  hr = widen(columns.size());
  if (FAILED(hr)) return failed(hr);
  return Exec("COMMIT");
}

// Passes a text through SQLite and back, so that a value which was never stored can be compared
// with one that was. It returns false for other kinds of value and on failure, and then leaves *pv
// as it was.
bool CSession::EngineText(CVar* pv) {
  if (!m_db || pv->V().vt != VT_BSTR) return false;
  // A bound text is kept in the engine's encoding at once, and read back in
  // ours: the same conversions as a stored one takes.
  CStmt st;
  const BSTR b = pv->V().bstrVal;
  if (sqlite3_prepare_v2(m_db, "SELECT ?", -1, &st.p, NULL) != SQLITE_OK ||
      sqlite3_bind_text16(st.p, 1, b ? b : L"", (int)(::SysStringLen(b) * sizeof(wchar_t)), SQLITE_TRANSIENT) !=
          SQLITE_OK ||
      sqlite3_step(st.p) != SQLITE_ROW || sqlite3_column_type(st.p, 0) != SQLITE_TEXT)
    return false;
  const wchar_t* p = (const wchar_t*)sqlite3_column_text16(st.p, 0);
  *pv = CVar::Text(std::wstring(p ? p : L"", (size_t)sqlite3_column_bytes16(st.p, 0) / sizeof(wchar_t)));
  return true;
}

// Replaces the text of a table's declaration in sqlite_master without touching stored rows. The
// new text has to keep the existing columns, in order, at its start, as rows are read by position
// and missing trailing columns read as null. On false the caller can still use ALTER TABLE.
bool CSession::RedeclareTable(const std::wstring& table, const std::string& create) {
  int version = 0;
  {
    // The scope finalizes the statement before the schema is changed.
    CStmt st;
    if (sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &st.p, NULL) != SQLITE_OK ||
        sqlite3_step(st.p) != SQLITE_ROW)
      return false;
    version = sqlite3_column_int(st.p, 0);
  }
  bool ok = sqlite3_exec(m_db, "PRAGMA writable_schema=ON", NULL, NULL, NULL) == SQLITE_OK;
  {
    CStmt st;
    const std::string name = ToUtf8(table);
    // Each step runs only if those before it succeeded. The last test wants exactly one changed
    // entry, so a name that matches no table counts as failure.
    ok = ok &&
         sqlite3_prepare_v2(m_db, "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2", -1, &st.p,
                            NULL) == SQLITE_OK &&
         sqlite3_bind_text(st.p, 1, create.c_str(), (int)create.size(), SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_text(st.p, 2, name.c_str(), (int)name.size(), SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(st.p) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
  }
  // A new schema version, as ADD COLUMN gives (statements prepared before
  // are prepared again), and the schema read again from the declarations.
  if (ok) sqlite3_exec(m_db, ("PRAGMA schema_version=" + std::to_string(version + 1)).c_str(), NULL, NULL, NULL);
  // Runs after a failure too: it takes the write permission for the schema back and makes the
  // connection read the schema again.
  sqlite3_exec(m_db, "PRAGMA writable_schema=RESET", NULL, NULL, NULL);
  return ok;
}

// Takes over the values of full rows and lets the engine number them. The pointers stay valid
// because the vector has its final size before the loop starts.
HRESULT CSession::LoadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                                 std::vector<std::vector<CVar>>&& rows) {
  std::vector<CRowValues> values(rows.size());
  std::vector<const CRowValues*> pointers(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    values[r].values = std::move(rows[r]);
    pointers[r] = &values[r];
  }
  return LoadValueTable(table, columns, pointers, nullptr);
}

// Reads the whole table in row id order, or just the rows in pOnly in the order given there. An id
// that no longer exists adds nothing to *pRows and is no error, so the result can be shorter than
// pOnly.
HRESULT CSession::ReadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                                 const std::vector<long long>* pOnly,
                                 std::vector<std::pair<long long, CRowValues>>* pRows) {
  std::string sql = "SELECT _rowid_";
  for (const auto& c : columns) sql += ", " + QuoteIdent(c.name);
  sql += " FROM " + QuoteIdent(table) + (pOnly ? " WHERE _rowid_ = ?" : " ORDER BY _rowid_");
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  pRows->clear();
  const size_t nRuns = pOnly ? pOnly->size() : 1;
  for (size_t k = 0; k < nRuns; ++k) {
    sqlite3_reset(st.p);
    if (pOnly) sqlite3_bind_int64(st.p, 1, (*pOnly)[k]);
    while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
      CRow row;
      // Column 0 is the row id, so the values begin at column 1.
      ReadRow(st.p, 1, columns, &row);
      pRows->push_back({sqlite3_column_int64(st.p, 0), std::move(static_cast<CRowValues&>(row))});
    }
    if (rc != SQLITE_DONE) return SqlError(rc);
  }
  return S_OK;
}

// Runs one or more statements separated by semicolons and stops at the first that fails; rows they
// return are ignored.
HRESULT CSession::Exec(const char* sql) {
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  int rc = sqlite3_exec(m_db, sql, NULL, NULL, NULL);
  return rc == SQLITE_OK ? S_OK : SqlError(rc);
}

HRESULT CSession::EnsureMeta() {
  // Safe to repeat before each write of metadata, as existing tables are kept. The value column of
  // wxdb_column has no type, so an integer stays an integer and a text stays a text. Names are
  // compared without case, but prop is not, so its spelling must be the same when written and
  // read.
  return Exec(
      "CREATE TABLE IF NOT EXISTS wxdb_meta (key TEXT PRIMARY KEY, value TEXT);"
      "CREATE TABLE IF NOT EXISTS wxdb_query (name TEXT PRIMARY KEY COLLATE NOCASE, kind TEXT NOT NULL, "
      "text TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS wxdb_column (tbl TEXT NOT NULL COLLATE NOCASE, col TEXT NOT NULL COLLATE NOCASE, "
      "prop TEXT NOT NULL, value, PRIMARY KEY (tbl, col, prop));");
}

HRESULT CSession::SetPasswordCheck(const std::wstring* pPassword) {
  HRESULT hr = EnsureMeta();
  if (FAILED(hr)) return hr;
  CStmt st;
  // A null or empty password removes the entry, and the DELETE has no placeholder to bind.
  // Otherwise the result of MakePasswordCheck is stored, the value OpenFile gives to
  // VerifyPasswordCheck.
  bool set = pPassword && !pPassword->empty();
  int rc = sqlite3_prepare_v2(m_db,
                              set ? "INSERT OR REPLACE INTO wxdb_meta (key, value) VALUES ('password', ?)"
                                  : "DELETE FROM wxdb_meta WHERE key='password'",
                              -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  if (set) {
    std::wstring check = MakePasswordCheck(*pPassword);
    if (check.empty()) return Fail(WXDB_E_PROVIDER, L"The password check could not be made.", kEngine);
    std::string c = ToUtf8(check);
    sqlite3_bind_text(st.p, 1, c.c_str(), (int)c.size(), SQLITE_TRANSIENT);
  }
  rc = sqlite3_step(st.p);
  return rc == SQLITE_DONE ? S_OK : SqlError(rc);
}

// Called by the translator for names in a statement. A callback can only return a name, so a
// failure goes out through *phr, and names that mean no file of the folder come back unchanged for
// the engine to judge.
std::wstring CSession::MapIdentifier(const std::wstring& ident, HRESULT* phr) {
  if (m_kind == kWorkbook || m_kind == kHtml) return MapSourceName(ident, phr);
  if (!m_bText) return ident;
  // "list.csv" and "list#csv" both name the file list.csv of the folder.
  std::wstring file = ident;
  // Only the last # stands for the dot: "a#b#csv" names the file "a#b.csv".
  size_t hash = file.rfind(L'#');
  if (hash != std::wstring::npos) file[hash] = L'.';
  std::wstring table = TextTableName(file);
  // A name with a separator or a colon could point outside the folder and is not taken as one of
  // its files.
  if (table.empty() || file.find_first_of(L"\\/:") != std::wstring::npos) return ident;
  if (::GetFileAttributesW((m_path + file).c_str()) == INVALID_FILE_ATTRIBUTES) return ident;
  std::wstring key = Lower(table);
  // A text is loaded once in a session. The key is in lower case, so List.csv and LIST#CSV share
  // one table, and it is added only after success, so that a failed load is tried again.
  if (!m_loaded.count(key)) {
    HRESULT hr = LoadTextTable(file, table);
    if (FAILED(hr)) {
      *phr = hr;
      return ident;
    }
    m_loaded.insert(key);
  }
  return table;
}

HRESULT CSession::Translate(const std::wstring& text, const ParameterValues& params, CSqlTranslation* pOut) {
  std::wstring err;
  HRESULT hrMap = S_OK;
  HRESULT hr = TranslateSql(
      text, params, [&](const std::wstring& id) { return MapIdentifier(id, &hrMap); }, pOut, &err);
  // A failed load is reported ahead of the translator's result, which may have succeeded or may
  // only show a consequence.
  if (FAILED(hrMap)) return hrMap;
  if (FAILED(hr)) return Fail(hr, err, kEngine);
  return S_OK;
}

// On failure *ppStmt is null or finalized by SQLite's own rules, so a CStmt given by the caller
// has nothing left over. On success the caller owns the statement.
HRESULT CSession::Prepare(const CSqlTranslation& t, sqlite3_stmt** ppStmt) {
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  // SQLite resolves table names while preparing, so pending sheets and texts must be in the engine
  // first. Methods that prepare their own SQL have to make the call for the sheets themselves.
  HRESULT hrLoad = LoadPendingSheets();
  if (SUCCEEDED(hrLoad)) hrLoad = LoadPendingTexts();
  if (FAILED(hrLoad)) return hrLoad;
  const char* tail = NULL;
  int rc = sqlite3_prepare_v2(m_db, t.sql.c_str(), (int)t.sql.size(), ppStmt, &tail);
  if (rc != SQLITE_OK) return SqlError(rc);
  // SQLite prepares only the first statement and points tail at the rest. A remainder is refused
  // rather than silently left out.
  if (tail && *tail) {
    sqlite3_finalize(*ppStmt);
    *ppStmt = nullptr;
    return Fail(DB_E_ERRORSINCOMMAND, L"Characters found after end of SQL statement.", kEngine);
  }
  for (size_t i = 0; i < t.binds.size(); ++i) {
    // The type is given as unknown, since a criterion's value is not tied to a column here; each
    // value is bound by its own kind.
    HRESULT hr = BindValue(*ppStmt, (int)i + 1, t.binds[i].V(), -1);
    if (FAILED(hr)) {
      sqlite3_finalize(*ppStmt);
      *ppStmt = nullptr;
      return Fail(hr, L"Data type mismatch in criteria expression.", kEngine);
    }
  }
  return S_OK;
}

const CVar& CRowValues::Empty() {
  // One shared null, made on first use, can be returned by reference for values a row does not
  // hold.
  static const CVar kEmpty = CVar::Null();
  return kEmpty;
}

// present holds ascending column indexes and presentValues the value for each of them, so both
// must have the same length.
void CRowValues::Set(std::vector<int>&& present, std::vector<CVar>&& presentValues, size_t nColumns) {
  // A row is kept sparse when at most a quarter of its columns have values: of 256 columns, 64
  // values are sparse and 65 are not.
  sparse = present.size() * 4 <= nColumns;
  if (sparse || present.size() == nColumns) {
    // The present values with their columns, or all of them as they are.
    columns.clear();
    if (sparse) columns = std::move(present);
    values = std::move(presentValues);
    return;
  }
  columns.clear();
  // In between, the row gets a full vector with nulls in the gaps, so that a column index is also
  // the index of its value.
  values.assign(nColumns, CVar::Null());
  for (size_t k = 0; k < present.size(); ++k) values[(size_t)present[k]] = std::move(presentValues[k]);
}

// first is the statement column that belongs to cols[0]; the columns before it are helpers such as
// the row id.
HRESULT CSession::ReadRow(sqlite3_stmt* stmt, int first, const std::vector<CColumn>& cols, CRow* pRow) {
  // Only the values that are not empty are made: a sheet of 65,536 rows of
  // 256 columns holding a few cells would otherwise make 16 million values.
  std::vector<int> present;
  std::vector<CVar> values;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (sqlite3_column_type(stmt, first + (int)i) == SQLITE_NULL) continue;
    present.push_back((int)i);
    values.push_back(ValueFromColumn(stmt, first + (int)i, cols[i].type));
  }
  pRow->Set(std::move(present), std::move(values), cols.size());
  return S_OK;
}

// Describes one result column. For an expression SQLite reports no table and no origin, so the
// base names stay empty, which Query takes as a sign that the rows cannot be written back.
CColumn CSession::StatementColumn(sqlite3_stmt* stmt, int i) {
  CColumn c;
  c.name = FromUtf8(sqlite3_column_name(stmt, i));
  const char* tbl = sqlite3_column_table_name(stmt, i);
  const char* org = sqlite3_column_origin_name(stmt, i);
  c.baseTable = FromUtf8(tbl);
  c.baseColumn = FromUtf8(org);
  c.type = TypeFromDecl(sqlite3_column_decltype(stmt, i), &c.size);
  int notNull = 0, pk = 0, autoinc = 0;
  if (tbl && org &&
      sqlite3_table_column_metadata(m_db, NULL, tbl, org, NULL, NULL, &notNull, &pk, &autoinc) == SQLITE_OK) {
    // SQLite reports only its own AUTOINCREMENT keyword. The property saved in wxdb_column covers
    // columns that were marked in another way.
    if (!autoinc) {
      CVar v;
      if (SUCCEEDED(ColumnProperty(c.baseTable, c.baseColumn, L"AutoIncrement", &v)) && v.V().vt == VT_BOOL)
        autoinc = v.V().boolVal ? 1 : 0;
    }
  }
  c.autoIncrement = autoinc != 0;
  c.attributes = ColumnAttributes(c.type, notNull != 0, pk != 0);
  return c;
}

HRESULT CSession::Query(const CSqlTranslation& t, std::shared_ptr<CRowStore>* ppRows) {
  // These two may answer a simple query without the engine; the rest of the method runs only when
  // both decline.
  if (QuerySheet(t, ppRows) || QueryTextTable(t, false, ppRows)) return S_OK;
  HRESULT hrLoad = LoadPendingSheets();
  if (FAILED(hrLoad)) return hrLoad;
  // A query of one table without grouping gets the table's row ids, so
  // that its rows can be written back.
  CStmt st;
  int first = 0;
  bool withRowid = false;
  std::string upper = Upper(t.sql.c_str());
  // An added row id would make each row of a DISTINCT query different and give one part of a UNION
  // a column too many, so such statements are run as they are. The test looks at the text and
  // skips a few that would have worked.
  if (!m_bText && !m_bReadOnly && upper.compare(0, 7, "SELECT ") == 0 &&
      upper.find(" DISTINCT ") == std::string::npos && upper.find(" GROUP ") == std::string::npos &&
      upper.find(" UNION ") == std::string::npos && upper.find(" JOIN ") == std::string::npos) {
    CSqlTranslation t2 = t;
    // substr(7) drops "SELECT " with its space, and the rest follows the new first column.
    t2.sql = "SELECT _rowid_ AS \"wxdb rowid\", " + t.sql.substr(7);
    sqlite3_stmt* p = nullptr;
    const char* tail = NULL;
    if (sqlite3_prepare_v2(m_db, t2.sql.c_str(), -1, &p, &tail) == SQLITE_OK) {
      // This was only a trial, to see whether the source has row ids. Prepare makes the statement
      // again and binds its values; if the trial failed, the plain statement below is used.
      sqlite3_finalize(p);
      HRESULT hr = Prepare(t2, &st.p);
      if (FAILED(hr)) return hr;
      first = 1;
      withRowid = true;
    }
  }
  if (!st.p) {
    HRESULT hr = Prepare(t, &st.p);
    if (FAILED(hr)) return hr;
  }
  auto store = std::make_shared<CRowStore>();
  int n = sqlite3_column_count(st.p);
  std::wstring table;
  bool oneTable = withRowid;
  // Starts after the row id, so that it does not appear among the record set's columns.
  for (int i = first; i < n; ++i) {
    CColumn c = StatementColumn(st.p, i);
    const char* tbl = sqlite3_column_table_name(st.p, i);
    // One computed column or a second table is enough to make the whole record set read-only,
    // since UpdateRow and RereadRow address a single table by its base columns.
    if (!tbl || !sqlite3_column_origin_name(st.p, i)) oneTable = false;
    if (tbl && table.empty()) table = c.baseTable;
    if (tbl && c.baseTable != table) oneTable = false;
    store->columns.push_back(c);
  }
  store->updatable = oneTable && !store->columns.empty();
  if (store->updatable) {
    store->table = table;
    for (auto& c : store->columns)
      if (!c.autoIncrement) c.attributes |= adFldUpdatable;
  }
  // A wide query straight from one sheet (a damaged or sparse one may have
  // 65,536 rows of 256 columns, nearly all empty) also asks the engine
  // whether each row's columns are all empty, which it answers for far less
  // than a look at each value.
  int emptyAt = -1;
  // The text tests keep to plain queries: a bracket may mean a function or a subquery, and the
  // other words change which rows come back.
  if (m_kind == kWorkbook && store->columns.size() >= 32 && !table.empty() &&
      upper.find_first_of("(") == std::string::npos && upper.find(" ORDER ") == std::string::npos &&
      upper.find(" DISTINCT ") == std::string::npos && upper.find(" GROUP ") == std::string::npos &&
      upper.find(" UNION ") == std::string::npos && upper.find(" JOIN ") == std::string::npos &&
      upper.find(" FROM " + Upper(QuoteIdent(table).c_str())) != std::string::npos) {
    std::vector<std::string> names;
    std::set<std::wstring> seen;
    bool direct = true;
    for (const auto& c : store->columns) {
      // Each column must come straight from the sheet, otherwise its value could be present while
      // the sheet's cells are empty. A column selected twice is probed once.
      direct = direct && !c.baseColumn.empty() && c.baseTable == table;
      if (direct && seen.insert(Lower(c.baseColumn)).second) names.push_back(QuoteIdent(c.baseColumn));
    }
    if (direct && names.size() >= 2) {
      // coalesce takes a limited number of arguments: one of each 64.
      std::vector<std::string> parts;
      // With 256 columns this gives four parts of 64, joined by an outer coalesce. The whole is
      // null only if all the columns are null.
      for (size_t k = 0; k < names.size(); k += 64) {
        std::string part;
        for (size_t j = k; j < std::min(names.size(), k + 64); ++j) part += (j > k ? ", " : "") + names[j];
        // coalesce needs at least two arguments, so a part of one column, as the second part of 65
        // columns, is written as the bare name.
        parts.push_back(std::min(names.size(), k + 64) - k > 1 ? "coalesce(" + part + ")" : part);
      }
      std::string probe = parts[0];
      if (parts.size() > 1) {
        probe = "coalesce(";
        for (size_t k = 0; k < parts.size(); ++k) probe += (k ? ", " : "") + parts[k];
        probe += ")";
      }
      CSqlTranslation t3 = t;
      t3.sql = std::string("SELECT ") + (withRowid ? "_rowid_ AS \"wxdb rowid\", " : "") + probe +
               " IS NULL AS \"wxdb empty\", " + t.sql.substr(7);
      CStmt probed;
      // Exactly one column more than before proves that the selected columns kept their places
      // behind the probe, so the descriptions in store->columns still fit.
      if (sqlite3_prepare_v2(m_db, t3.sql.c_str(), -1, &probed.p, NULL) == SQLITE_OK &&
          sqlite3_column_count(probed.p) == n + 1) {
        sqlite3_finalize(probed.p);
        probed.p = nullptr;
        if (SUCCEEDED(Prepare(t3, &probed.p))) {
          // The swap leaves the earlier statement in probed, which finalizes it at the end of the
          // scope.
          std::swap(st.p, probed.p);
          // The probe stands where the first value was. With a row id, first goes from 1 to 2 and
          // emptyAt becomes 1; without one, they are 1 and 0.
          emptyAt = first++;
        }
      }
    }
  }
  int rc;
  while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
    auto row = std::make_shared<CRow>();
    row->id = store->nextId++;
    if (withRowid) row->rowid = sqlite3_column_int64(st.p, 0);
    if (emptyAt >= 0 && sqlite3_column_int(st.p, emptyAt) == 1)
      row->sparse = true;  // no values: all of them empty
    else
      ReadRow(st.p, first, store->columns, row.get());
    store->rows.push_back(row);
  }
  if (rc != SQLITE_DONE) return SqlError(rc);
  // Columns of expressions take their type from the first value.
  for (size_t i = 0; i < store->columns.size(); ++i) {
    CColumn& c = store->columns[i];
    if (c.type != -1) continue;
    c.type = adVarWChar;
    c.size = 255;
    // The first value that is not null decides: 3 makes the column adInteger of size 4, and 2.5
    // makes it adDouble of size 8. With no value in any row it stays short text of 255.
    for (const auto& r : store->rows) {
      VARTYPE vt = r->Value(i).V().vt;
      if (vt == VT_NULL) continue;
      c.type = vt == VT_I4 ? adInteger : vt == VT_R8 ? adDouble : adVarWChar;
      c.size = vt == VT_BSTR ? 255 : vt == VT_I4 ? 4 : 8;
      break;
    }
    c.attributes |= adFldIsNullable | adFldMayBeNull;
  }
  *ppRows = store;
  return S_OK;
}

// The sources' tables are read when a statement first needs them: a
// statement's allocation failure is the failure of that source's reading.
HRESULT CSession::Execute(const std::wstring& text, const ParameterValues& params, long* pnAffected,
                          std::shared_ptr<CRowStore>* ppRows) {
  return GuardAllocation([&] { return ExecuteStatement(text, params, pnAffected, ppRows); });
}

HRESULT CSession::OpenTable(const std::wstring& name, const ParameterValues& params,
                            std::shared_ptr<CRowStore>* ppRows) {
  return GuardAllocation([&] { return OpenTableRows(name, params, ppRows); });
}

HRESULT CSession::ExecuteStatement(const std::wstring& text, const ParameterValues& params, long* pnAffected,
                                   std::shared_ptr<CRowStore>* ppRows) {
  if (m_kind == kPersist) {
    // The statement is the path of the record-set file.
    HRESULT hr = LoadPersistFile(text);
    if (FAILED(hr)) return hr;
    CSqlTranslation t;
    hr = Translate(L"SELECT * FROM [XMLfile]", params, &t);
    if (SUCCEEDED(hr)) hr = Query(t, ppRows);
    // -1 says that the statement returned rows and has no count of changed ones.
    if (SUCCEEDED(hr) && pnAffected) *pnAffected = -1;
    return hr;
  }
  CSqlTranslation t;
  HRESULT hr = Translate(text, params, &t);
  if (FAILED(hr)) return hr;
  if (t.isSelect) {
    std::shared_ptr<CRowStore> rows;
    hr = Query(t, &rows);
    if (FAILED(hr)) return hr;
    if (pnAffected) *pnAffected = -1;
    if (ppRows) *ppRows = rows;
    return S_OK;
  }
  // Only statements that write get here, so a read-only source can still be queried.
  if (IsReadOnly()) return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only.", kEngine);
  CStmt st;
  // Prepared and bound before the write begins, so a faulty statement fails without anything to
  // undo.
  hr = Prepare(t, &st.p);
  if (FAILED(hr)) return hr;
  hr = BeginWrite();
  if (FAILED(hr)) return hr;
  int rc = sqlite3_step(st.p);
  int changes = sqlite3_changes(m_db);
  // The statement is reset before EndWrite, so that it is no longer running when the write is
  // ended. The count was taken before, while it still belonged to this statement.
  sqlite3_reset(st.p);
  // SqlError is evaluated before EndWrite is entered, so the message is that of this statement.
  // SQLITE_ROW is accepted too, for statements that write and also return a row.
  hr = EndWrite(rc != SQLITE_DONE && rc != SQLITE_ROW ? SqlError(rc) : S_OK);
  if (FAILED(hr)) return hr;
  if (pnAffected) *pnAffected = changes;
  if (ppRows) ppRows->reset();
  return S_OK;
}

HRESULT CSession::OpenTableRows(const std::wstring& nameIn, const ParameterValues& params,
                                std::shared_ptr<CRowStore>* ppRows) {
  std::wstring name = Trim(nameIn);
  // Removes the outer brackets and turns each doubled closing bracket into one: [a]]b] becomes
  // a]b.
  if (name.size() >= 2 && name.front() == L'[' && name.back() == L']') {
    std::wstring inner;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
      inner += name[i];
      if (name[i] == L']' && name[i + 1] == L']') ++i;
    }
    name = inner;
  }
  std::wstring text;
  // Saved queries are looked for first, kind P before kind V, so a query hides a table of the same
  // name. Its text then runs like a statement that was typed in.
  if (!m_bText && (SUCCEEDED(QueryText(L"P", name, &text)) || SUCCEEDED(QueryText(L"V", name, &text))))
    return Execute(text, params, NULL, ppRows);
  std::wstring quoted;
  // Puts the brackets back for the translator, with each closing bracket doubled again, so a name
  // written with or without brackets ends the same way.
  for (wchar_t c : name) quoted += c == L']' ? std::wstring(L"]]") : std::wstring(1, c);
  return Execute(L"SELECT * FROM [" + quoted + L"]", params, NULL, ppRows);
}

// Fetches the row again by its id and replaces its values, so that defaults, conversions and
// triggers of the engine show up in the record set.
HRESULT CSession::RereadRow(CRowStore& store, CRow& row) {
  HRESULT hrLoad = LoadPendingSheets();
  if (FAILED(hrLoad)) return hrLoad;
  std::string sql = "SELECT ";
  bool any = false;
  for (const auto& c : store.columns) {
    if (any) sql += ", ";
    // A column without a base column still takes a place in the list, because ReadRow matches
    // values to store.columns by position.
    sql += c.baseColumn.empty() ? std::string("NULL") : QuoteIdent(c.baseColumn);
    any = true;
  }
  sql += " FROM " + QuoteIdent(store.table) + " WHERE _rowid_ = ?";
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  sqlite3_bind_int64(st.p, 1, row.rowid);
  rc = sqlite3_step(st.p);
  if (rc == SQLITE_ROW) return ReadRow(st.p, 0, store.columns, &row);
  // No row came back, so the id no longer exists.
  if (rc == SQLITE_DONE) return Fail(DB_E_DELETEDROW, L"The record has been deleted.", kEngine);
  return SqlError(rc);
}

// cols holds indexes into store.columns and values the new value for each, in the same order. The
// row is addressed by its row id, not by comparing old values, so changes made elsewhere in the
// meantime are overwritten in these columns.
HRESULT CSession::UpdateRow(CRowStore& store, CRow& row, const std::vector<int>& cols,
                            const std::vector<CVar>& values) {
  if (IsReadOnly() || !store.updatable) return Fail(WXDB_E_READONLY, L"The record set cannot be updated.");
  HRESULT hrLoad = LoadPendingSheets();
  if (FAILED(hrLoad)) return hrLoad;
  if (cols.empty()) return S_OK;
  std::string sql = "UPDATE " + QuoteIdent(store.table) + " SET ";
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) sql += ", ";
    sql += QuoteIdent(store.columns[cols[i]].baseColumn) + " = ?";
  }
  sql += " WHERE _rowid_ = ?";
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  for (size_t i = 0; i < cols.size(); ++i) {
    // Bound with the column's type, so a text is checked and a date put in its stored form before
    // the write begins.
    HRESULT hr = BindValue(st.p, (int)i + 1, values[i].V(), store.columns[cols[i]].type);
    if (FAILED(hr)) return Fail(hr, L"Data type mismatch in field '" + store.columns[cols[i]].name + L"'.", kEngine);
  }
  sqlite3_bind_int64(st.p, (int)cols.size() + 1, row.rowid);
  HRESULT hr = BeginWrite();
  if (FAILED(hr)) return hr;
  // Only this row of the table can change.
  m_syncTable = store.table;
  m_syncRows = {row.rowid};
  rc = sqlite3_step(st.p);
  int changes = sqlite3_changes(m_db);
  sqlite3_reset(st.p);
  if (rc != SQLITE_DONE) return EndWrite(SqlError(rc));
  // The statement succeeded but matched nothing, which means that the row was deleted in the
  // meantime. The error goes through EndWrite so that the write begun above is ended.
  if (changes == 0) return EndWrite(Fail(DB_E_DELETEDROW, L"The record has been deleted.", kEngine));
  hr = EndWrite(S_OK);
  if (FAILED(hr)) return hr;
  // Has to come before RereadRow: Note copies the values the row still holds from before the
  // change, and rereading replaces them.
  Note(CRowChange::Updated, store, &row);
  return RereadRow(store, row);
}

// Writes the new row and returns it in *ppRow with its stored values. It is not added to
// store.rows here, which is left to the caller.
HRESULT CSession::InsertRow(CRowStore& store, const std::vector<int>& cols, const std::vector<CVar>& values,
                            std::shared_ptr<CRow>* ppRow) {
  if (IsReadOnly() || !store.updatable) return Fail(WXDB_E_READONLY, L"The record set cannot be updated.");
  HRESULT hrLoad = LoadPendingSheets();
  if (FAILED(hrLoad)) return hrLoad;
  std::string sql = "INSERT INTO " + QuoteIdent(store.table);
  if (cols.empty()) {
    // SQL has no empty column list, so a row without values needs this form.
    sql += " DEFAULT VALUES";
  } else {
    sql += " (";
    for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + QuoteIdent(store.columns[cols[i]].baseColumn);
    sql += ") VALUES (";
    for (size_t i = 0; i < cols.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
  }
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  for (size_t i = 0; i < cols.size(); ++i) {
    HRESULT hr = BindValue(st.p, (int)i + 1, values[i].V(), store.columns[cols[i]].type);
    if (FAILED(hr)) return Fail(hr, L"Data type mismatch in field '" + store.columns[cols[i]].name + L"'.", kEngine);
  }
  HRESULT hr = BeginWrite();
  if (FAILED(hr)) return hr;
  rc = sqlite3_step(st.p);
  // Taken right after the step, before another insert on this connection can replace it. Unlike in
  // UpdateRow, the id is known only now.
  long long rowid = sqlite3_last_insert_rowid(m_db);
  sqlite3_reset(st.p);
  // Only the added row of the table changes.
  m_syncTable = store.table;
  m_syncRows = {rowid};
  hr = EndWrite(rc != SQLITE_DONE ? SqlError(rc) : S_OK);
  if (FAILED(hr)) return hr;
  auto row = std::make_shared<CRow>();
  row->id = store.nextId++;
  row->rowid = rowid;
  // Brings in what the engine filled in, such as defaults and automatic numbers.
  hr = RereadRow(store, *row);
  if (FAILED(hr)) return hr;
  Note(CRowChange::Inserted, store, row.get());
  *ppRow = row;
  return S_OK;
}

// Deletes by row id. A row that is already gone counts as success, because the DELETE then simply
// matches nothing. The row object stays in the store, and its deleted mark is not set here.
HRESULT CSession::DeleteRow(CRowStore& store, CRow& row) {
  if (IsReadOnly() || !store.updatable) return Fail(WXDB_E_READONLY, L"The record set cannot be updated.");
  HRESULT hrLoad = LoadPendingSheets();
  if (FAILED(hrLoad)) return hrLoad;
  if (m_kind == kWorkbook)
    return Fail(WXDB_E_PROVIDER, L"Deleting data in a linked table is not supported by this ISAM.", kEngine);
  std::string sql = "DELETE FROM " + QuoteIdent(store.table) + " WHERE _rowid_ = ?";
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  sqlite3_bind_int64(st.p, 1, row.rowid);
  rc = sqlite3_step(st.p);
  if (rc != SQLITE_DONE) return SqlError(rc);
  Note(CRowChange::Deleted, store, &row);
  return S_OK;
}

namespace {

// Tables in the order of their names without case. Each name is lowered
// once: a page of thousands of tables lowered both names of every
// comparison.
void SortTablesByName(std::vector<CSession::CTableInfo>* pTables) {
  std::vector<std::pair<std::wstring, size_t>> keys;
  keys.reserve(pTables->size());
  // Each key carries the table's old position, by which the entries are moved into their new order
  // below.
  for (size_t i = 0; i < pTables->size(); ++i) keys.emplace_back(Lower((*pTables)[i].name), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::pair<std::wstring, size_t>& a, const std::pair<std::wstring, size_t>& b) {
                     return a.first < b.first;
                   });
  std::vector<CSession::CTableInfo> sorted;
  sorted.reserve(keys.size());
  // Each entry is moved out exactly once, as each position occurs in one key only.
  for (const auto& k : keys) sorted.push_back(std::move((*pTables)[k.second]));
  pTables->swap(sorted);
}

}  // namespace

// Returns null when the list of tables has to be looked up afresh, and otherwise a list built once
// and owned by the session. Code that changes the book or the HTML names must clear
// m_bFixedTables, or the old list is returned again. For a saved record set the list is empty.
const std::vector<CSession::CTableInfo>* CSession::FixedTables() {
  if (!m_db || !(m_kind == kWorkbook || m_kind == kHtml || m_kind == kPersist)) return NULL;
  if (!m_bFixedTables) {
    m_fixedTables.clear();
    if (m_kind == kHtml)
      for (const auto& n : m_htmlNames) m_fixedTables.push_back({n, L"TABLE"});
    if (m_kind == kWorkbook) {
      // Sheets of other types than 0 are left out; the book's defined names are listed as tables
      // beside the sheets.
      for (const auto& sh : m_book->Sheets())
        if (sh.type == 0) m_fixedTables.push_back({CXlsBook::CatalogName(sh.name), L"TABLE"});
      for (const auto& nm : m_book->Names()) m_fixedTables.push_back({nm.name, L"TABLE"});
    }
    SortTablesByName(&m_fixedTables);
    m_bFixedTables = true;
  }
  return &m_fixedTables;
}

HRESULT CSession::Tables(std::vector<CTableInfo>* pTables) {
  pTables->clear();
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  if (const std::vector<CTableInfo>* pFixed = FixedTables()) {
    *pTables = *pFixed;
    return S_OK;
  }
  if (m_bText) {
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((m_path + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // An empty name means that the file is not taken as a text table, so other files in the
        // folder are passed over. A folder that cannot be listed gives an empty list, not an
        // error.
        std::wstring t = TextTableName(fd.cFileName);
        if (!t.empty()) pTables->push_back({t, L"TABLE"});
      } while (::FindNextFileW(h, &fd));
      ::FindClose(h);
    }
    SortTablesByName(pTables);
    return S_OK;
  }
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE",
                              -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
    std::wstring name = FromUtf8((const char*)sqlite3_column_text(st.p, 0));
    std::wstring low = Lower(name);
    // SQLite's own tables and the layer's wxdb_ tables are listed too, but marked so that callers
    // can tell them from the user's.
    bool system = low.compare(0, 7, L"sqlite_") == 0 || low.compare(0, 5, L"wxdb_") == 0;
    pTables->push_back({name, system ? L"SYSTEM TABLE" : L"TABLE"});
  }
  return rc == SQLITE_DONE ? S_OK : SqlError(rc);
}

HRESULT CSession::Queries(const wchar_t* kind, std::vector<std::wstring>* pNames) {
  pNames->clear();
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  // A folder of texts has no place for saved queries, so the list is empty and the call succeeds.
  if (m_bText) return S_OK;
  CStmt st;
  if (sqlite3_prepare_v2(m_db, "SELECT name FROM wxdb_query WHERE kind=? ORDER BY rowid", -1, &st.p, NULL) != SQLITE_OK)
    return S_OK;  // a file without the layer's tables has no saved queries
  std::string k = ToUtf8(kind);
  sqlite3_bind_text(st.p, 1, k.c_str(), -1, SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(st.p)) == SQLITE_ROW)
    pNames->push_back(FromUtf8((const char*)sqlite3_column_text(st.p, 0)));
  return rc == SQLITE_DONE ? S_OK : SqlError(rc);
}

// The name is matched without case, through the collation of wxdb_query.name. A text session or a
// file without that table gives the same not-found error as an unknown name, so callers can probe
// with it.
HRESULT CSession::QueryText(const wchar_t* kind, const std::wstring& name, std::wstring* pText) {
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  CStmt st;
  if (!m_bText &&
      sqlite3_prepare_v2(m_db, "SELECT text FROM wxdb_query WHERE kind=? AND name=?", -1, &st.p, NULL) == SQLITE_OK) {
    std::string k = ToUtf8(kind), n = ToUtf8(name);
    sqlite3_bind_text(st.p, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.p, 2, n.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.p) == SQLITE_ROW) {
      *pText = FromUtf8((const char*)sqlite3_column_text(st.p, 0));
      return S_OK;
    }
  }
  return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + name + L"'.");
}

HRESULT CSession::AddQuery(const wchar_t* kind, const std::wstring& name, const std::wstring& text) {
  if (IsReadOnly()) return Fail(WXDB_E_PROVIDER, L"Cannot update. Database or object is read-only.", kEngine);
  if (Trim(name).empty()) return Fail(WXDB_E_BADARG, L"A saved query needs a name.");
  CSqlTranslation t;
  std::wstring err;
  // Translated only to check the syntax: the result is dropped and the original text is saved, to
  // be translated again with the parameters of each run. No name mapping is given, so no source is
  // loaded.
  HRESULT hr = TranslateSql(text, ParameterValues(), nullptr, &t, &err);
  // Other failures are let through, since a query may name parameters that get their values only
  // when it runs.
  if (hr == DB_E_ERRORSINCOMMAND) return Fail(hr, L"Syntax error in the query '" + name + L"'.", kEngine);
  hr = EnsureMeta();
  if (FAILED(hr)) return hr;
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, "INSERT INTO wxdb_query (name, kind, text) VALUES (?, ?, ?)", -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  std::string n = ToUtf8(name), k = ToUtf8(kind), x = ToUtf8(text);
  sqlite3_bind_text(st.p, 1, n.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.p, 2, k.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.p, 3, x.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(st.p);
  // The name alone is the key of wxdb_query, so a query of kind P and one of kind V cannot share a
  // name either.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) return Fail(WXDB_E_BADARG, L"A saved query '" + name + L"' already exists.");
  return rc == SQLITE_DONE ? S_OK : SqlError(rc);
}

// A text table's file or a sheet is read here when no statement has named
// it yet: an allocation failure is the failure of that source's reading.
HRESULT CSession::TableColumns(const std::wstring& table, std::vector<CColumn>* pCols) {
  return GuardAllocation([&] {
    std::shared_ptr<CRowStore> rows;
    CSqlTranslation t;
    if (m_bText) {
      // A text table's columns without putting its rows into the engine.
      HRESULT hr = Translate(L"SELECT * FROM [" + table + L"]", ParameterValues(), &t);
      if (FAILED(hr)) return hr;
      if (QueryTextTable(t, true, &rows)) {
        *pCols = rows->columns;
        return S_OK;
      }
    }
    // The condition is never true, so the statement describes its columns without returning rows.
    HRESULT hr = Translate(L"SELECT * FROM [" + table + L"] WHERE 1 = 0", ParameterValues(), &t);
    if (FAILED(hr)) return hr;
    hr = Query(t, &rows);
    if (FAILED(hr)) return hr;
    *pCols = rows->columns;
    return S_OK;
  });
}

// Answers from the value saved in wxdb_column if there is one, and otherwise from what SQLite
// knows about the column. On failure *pv is left empty.
HRESULT CSession::ColumnProperty(const std::wstring& table, const std::wstring& column, const std::wstring& prop,
                                 CVar* pv) {
  *pv = CVar();
  if (!m_db) return Fail(WXDB_E_CLOSED, L"The connection is closed.");
  HRESULT hrLoad = GuardAllocation([&] { return LoadPendingSheets(); });
  if (FAILED(hrLoad)) return hrLoad;
  std::string t = ToUtf8(table), c = ToUtf8(column);
  int notNull = 0, pk = 0, autoinc = 0;
  // Also serves as the test that the column exists, so a saved property of a dropped column is not
  // returned.
  if (sqlite3_table_column_metadata(m_db, NULL, t.c_str(), c.c_str(), NULL, NULL, &notNull, &pk, &autoinc) != SQLITE_OK)
    return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + column + L"'.");
  CStmt st;
  if (!m_bText && sqlite3_prepare_v2(m_db, "SELECT value FROM wxdb_column WHERE tbl=? AND col=? AND prop=?", -1, &st.p,
                                     NULL) == SQLITE_OK) {
    std::string p = ToUtf8(prop);
    sqlite3_bind_text(st.p, 1, t.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.p, 2, c.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.p, 3, p.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.p) == SQLITE_ROW) {
      // Read with no declared type, a saved True arrives as the long -1. For the two yes/no
      // properties it is made a boolean again, and a saved value that is no integer counts as
      // false.
      CVar v = ValueFromColumn(st.p, 0, -1);
      if (EqualNoCase(prop, L"AutoIncrement") || EqualNoCase(prop, L"Jet OLEDB:Allow Zero Length"))
        v = CVar::Bool(v.V().vt == VT_I4 && v.V().lVal != 0);
      *pv = v;
      return S_OK;
    }
  }
  if (EqualNoCase(prop, L"AutoIncrement")) {
    *pv = CVar::Bool(autoinc != 0);
  } else if (EqualNoCase(prop, L"PrimaryKey")) {
    *pv = CVar::Bool(pk != 0);
  } else if (EqualNoCase(prop, L"ForeignKey")) {
    // The column takes part in a foreign key of its table.
    CStmt fk;
    bool found = false;
    if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM pragma_foreign_key_list(?) WHERE \"from\"=?", -1, &fk.p, NULL) ==
        SQLITE_OK) {
      sqlite3_bind_text(fk.p, 1, t.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(fk.p, 2, c.c_str(), -1, SQLITE_TRANSIENT);
      found = sqlite3_step(fk.p) == SQLITE_ROW;
    }
    *pv = CVar::Bool(found);
  } else if (EqualNoCase(prop, L"Nullable")) {
    *pv = CVar::Bool(notNull == 0);
  } else if (EqualNoCase(prop, L"Jet OLEDB:Allow Zero Length")) {
    *pv = CVar::Bool(false);
  } else if (EqualNoCase(prop, L"Default")) {
    // dflt_value is the SQL text of the default, so a default of 'abc' comes back with its quotes.
    // Without a default *pv stays empty and the call still succeeds.
    CStmt info;
    std::string sql = "SELECT dflt_value FROM pragma_table_info(?) WHERE name=?";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &info.p, NULL) == SQLITE_OK) {
      sqlite3_bind_text(info.p, 1, t.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(info.p, 2, c.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(info.p) == SQLITE_ROW && sqlite3_column_type(info.p, 0) != SQLITE_NULL)
        *pv = CVar::Text(FromUtf8((const char*)sqlite3_column_text(info.p, 0)));
    }
  } else {
    return Fail(WXDB_E_NOTFOUND, L"Item cannot be found in the collection: '" + prop + L"'.");
  }
  return S_OK;
}

// Saves one property of a column, replacing an earlier value for the same table, column and
// property. It does not check that the column exists; ColumnProperty does so when reading.
HRESULT CSession::SetColumnMeta(const std::wstring& table, const std::wstring& column, const std::wstring& prop,
                                const CVar& value) {
  HRESULT hr = EnsureMeta();
  if (FAILED(hr)) return hr;
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO wxdb_column (tbl, col, prop, value) VALUES (?, ?, ?, ?)",
                              -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  std::string t = ToUtf8(table), c = ToUtf8(column), p = ToUtf8(prop);
  sqlite3_bind_text(st.p, 1, t.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.p, 2, c.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.p, 3, p.c_str(), -1, SQLITE_TRANSIENT);
  // With the type unknown the value keeps its own kind: a VARIANT true is stored as -1, which
  // ColumnProperty turns back into a boolean.
  hr = BindValue(st.p, 4, value.V(), -1);
  if (FAILED(hr)) return Fail(hr, L"The property value has the wrong type.");
  rc = sqlite3_step(st.p);
  return rc == SQLITE_DONE ? S_OK : SqlError(rc);
}

// Writes a compacted copy to a new file and leaves the open database unchanged. A session of
// another kind has no file to copy and is refused.
HRESULT CSession::Compact(const std::wstring& destination) {
  if (!m_db || m_kind != kFile) return Fail(WXDB_E_CLOSED, L"The source is not an open database file.");
  if (::GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Fail(WXDB_E_PROVIDER, L"Database already exists: '" + destination + L"'.", kEngine);
  CStmt st;
  int rc = sqlite3_prepare_v2(m_db, "VACUUM INTO ?", -1, &st.p, NULL);
  if (rc != SQLITE_OK) return SqlError(rc);
  std::string d = ToUtf8(destination);
  sqlite3_bind_text(st.p, 1, d.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(st.p);
  return rc == SQLITE_DONE ? S_OK : SqlError(rc, L"Cannot compact into '" + destination + L"'");
}

// Does nothing outside a journal. The store is held weakly, so the journal does not keep a closed
// record set alive, and the row is a plain pointer that EndJournal must check before using.
void CSession::Note(CRowChange::Kind kind, CRowStore& store, CRow* row) {
  if (!m_bJournal) return;
  CRowChange c{kind, store.weak_from_this(), row, {}};
  // Only an update needs the old values; an insert or a delete is undone through the row's deleted
  // mark.
  if (kind == CRowChange::Updated) c.oldValues = *row;
  m_journal.push_back(std::move(c));
}

// Drops entries left from an earlier journal, so a rollback reaches back only to this point.
void CSession::BeginJournal() {
  m_journal.clear();
  m_bJournal = true;
}

// With bRollBack the rows in memory are put back as they were at BeginJournal. No SQL runs here:
// the database has to be rolled back separately for the two to agree.
void CSession::EndJournal(bool bRollBack) {
  m_bJournal = false;
  std::vector<CRowChange> journal;
  // Empties the member in both cases, so the next journal starts without old entries.
  journal.swap(m_journal);
  if (!bRollBack) return;
  // Latest change first, so that a row changed twice ends as it began.
  for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
    std::shared_ptr<CRowStore> store = it->store.lock();
    if (!store) continue;  // no record set shows these rows any more
    // The pointer is only compared until the row is found in the store, since a row that has left
    // it may no longer exist.
    bool member = false;
    for (const auto& r : store->rows)
      if (r.get() == it->row) member = true;
    if (!member) continue;
    switch (it->kind) {
      case CRowChange::Inserted:
        // The added row stays in the store and is only marked, so positions and pointers held by
        // others do not shift.
        it->row->deleted = true;
        break;
      case CRowChange::Deleted:
        it->row->deleted = false;
        break;
      case CRowChange::Updated:
        // Only the values are restored; the row keeps its id, row id and deleted mark.
        static_cast<CRowValues&>(*it->row) = it->oldValues;
        break;
    }
    store->version++;  // every view over these rows is rebuilt
  }
}

}  // namespace wxdb
