// One open database: an SQLite file, or a text folder, an Excel workbook,
// an HTML page or XML record-set files, whose tables are loaded into an
// in-memory database when a statement first names them.
// Record sets keep their rows in a CRowStore shared with their clones.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"
#include "platform/wxdb/ExcelBook.h"
#include "platform/wxdb/JetSql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wxdb {

struct CColumn {
  std::wstring name;
  long type = adVarWChar;
  long size = 255;
  long attributes = 0;
  std::wstring baseTable, baseColumn;
  bool autoIncrement = false;
};

// The values of a row. A row of few values among many columns (the rows of a
// sparse or damaged sheet that claims 65,536 x 256 positions) keeps only its
// values that are not empty, with their columns; every other one is empty.
struct CRowValues {
  std::vector<CVar> values;  // by column, or with `columns` those of them only
  std::vector<int> columns;  // ascending, when `sparse`
  bool sparse = false;
  const CVar& Value(size_t i) const {
    if (!sparse) return i < values.size() ? values[i] : Empty();
    auto it = std::lower_bound(columns.begin(), columns.end(), (int)i);
    return it != columns.end() && *it == (int)i ? values[(size_t)(it - columns.begin())] : Empty();
  }
  static const CVar& Empty();
  // Sets the values from those that are not empty (of the ascending
  // columns given) among nColumns: kept sparse when they are at most a
  // quarter of them.
  void Set(std::vector<int>&& present, std::vector<CVar>&& presentValues, size_t nColumns);
};

struct CRow : CRowValues {
  double id = 0;  // the bookmark, unique within its store for the row's life
  long long rowid = 0;
  bool deleted = false;
};

// The engine's declared type of a column ("VARCHAR(255)", "DOUBLE", ...),
// and the type and size a query reads back from such a declaration.
std::string ColumnTypeDecl(const CColumn& c);
long TypeFromDecl(const char* decl, long* pSize);
// A column's attributes as a query reports them (without adFldUpdatable).
long ColumnAttributes(long type, bool notNull, bool key);

class CSession;

struct CRowStore : std::enable_shared_from_this<CRowStore> {
  std::shared_ptr<CSession> session;
  std::vector<CColumn> columns;
  std::vector<std::shared_ptr<CRow>> rows;
  double nextId = 1;
  std::wstring table;  // the base table when rows can be written
  bool updatable = false;
  long version = 0;  // changes when rows are added or removed
  int FindColumn(const std::wstring& name) const;
};

class CSession {
 public:
  ~CSession();
  // Opens an existing database file. A file that is not one of ours gets a
  // clear error and is never written. pPassword null: no password given.
  static HRESULT OpenFile(const std::wstring& path, bool readOnly, const std::wstring* pPassword,
                          std::shared_ptr<CSession>* pOut);
  // Makes a new database file (fails when it exists).
  static HRESULT CreateFile(const std::wstring& path, const std::wstring* pPassword, std::shared_ptr<CSession>* pOut);
  static HRESULT OpenText(const std::wstring& folder, bool hdr, int maxScanRows, std::shared_ptr<CSession>* pOut);
  // An Excel workbook: worksheets and named ranges are tables, loaded when
  // a statement first names them. Written cells go back into the file at
  // once (see SyncWorkbook). imex 1 or 2: a column of mixed kinds is text.
  static HRESULT OpenWorkbook(const std::wstring& path, bool readOnly, bool exclusive, bool hdr, int maxScanRows,
                              int imex, std::shared_ptr<CSession>* pOut);
  // The tables of an HTML page, read-only.
  static HRESULT OpenHtml(const std::wstring& path, std::shared_ptr<CSession>* pOut);
  // The record-set file provider: a statement is the path of an XML record
  // set, which opens read-only.
  static HRESULT OpenPersist(std::shared_ptr<CSession>* pOut);
  void Close();
  bool IsOpen() const { return m_db != nullptr; }
  bool IsText() const { return m_bText; }
  bool IsReadOnly() const { return m_bReadOnly || m_bText; }
  bool IsWorkbook() const { return m_kind == kWorkbook; }
  const std::wstring& Path() const { return m_path; }

  HRESULT Translate(const std::wstring& text, const ParameterValues& params, CSqlTranslation* pOut);
  // Runs a statement; a query gives its rows in *ppRows (may be null for actions).
  HRESULT Execute(const std::wstring& text, const ParameterValues& params, long* pnAffected,
                  std::shared_ptr<CRowStore>* ppRows);
  // Opens a table or a stored query by name.
  HRESULT OpenTable(const std::wstring& name, const ParameterValues& params, std::shared_ptr<CRowStore>* ppRows);
  HRESULT Exec(const char* sql);
  // Puts the sheet tables named so far but not yet loaded into the engine
  // (see LoadSheetTable); a transaction of the connection does so first,
  // so that its rollback cannot take a loaded table away.
  HRESULT LoadPendingSheets();
  // Puts the rows of the text tables read so far into the engine (see
  // LoadTextTable); a statement the engine runs, and a transaction of the
  // connection, do so first.
  HRESULT LoadPendingTexts();

  // Row writes of an updatable store.
  HRESULT UpdateRow(CRowStore& store, CRow& row, const std::vector<int>& cols, const std::vector<CVar>& values);
  HRESULT InsertRow(CRowStore& store, const std::vector<int>& cols, const std::vector<CVar>& values,
                    std::shared_ptr<CRow>* ppRow);
  HRESULT DeleteRow(CRowStore& store, CRow& row);

  // A transaction of the connection. While one is active the row writes
  // above are noted, so that a rollback also takes them back in the rows
  // that record sets and their clones show.
  void BeginJournal();
  void EndJournal(bool bRollBack);

  // Catalog.
  struct CTableInfo {
    std::wstring name, type;
  };
  HRESULT Tables(std::vector<CTableInfo>* pTables);
  // The tables of a source whose tables are fixed once it is open (HTML
  // pages, workbooks, record-set files), listed and sorted once; NULL for a
  // closed session and for databases and text folders, whose tables change.
  const std::vector<CTableInfo>* FixedTables();
  HRESULT Queries(const wchar_t* kind, std::vector<std::wstring>* pNames);
  HRESULT QueryText(const wchar_t* kind, const std::wstring& name, std::wstring* pText);  // WXDB_E_NOTFOUND
  HRESULT AddQuery(const wchar_t* kind, const std::wstring& name, const std::wstring& text);
  HRESULT TableColumns(const std::wstring& table, std::vector<CColumn>* pCols);
  HRESULT ColumnProperty(const std::wstring& table, const std::wstring& column, const std::wstring& prop, CVar* pv);
  HRESULT SetColumnMeta(const std::wstring& table, const std::wstring& column, const std::wstring& prop,
                        const CVar& value);
  HRESULT SetPasswordCheck(const std::wstring* pPassword);  // null removes
  HRESULT Compact(const std::wstring& destination);

  HRESULT SqlError(int rc, const std::wstring& context = std::wstring());
  static std::string QuoteIdent(const std::wstring& name);

 private:
  // Execute and OpenTable without their guard against allocation failures.
  HRESULT ExecuteStatement(const std::wstring& text, const ParameterValues& params, long* pnAffected,
                           std::shared_ptr<CRowStore>* ppRows);
  HRESULT OpenTableRows(const std::wstring& name, const ParameterValues& params, std::shared_ptr<CRowStore>* ppRows);
  CSession() = default;
  HRESULT Prepare(const CSqlTranslation& t, sqlite3_stmt** ppStmt);
  HRESULT Query(const CSqlTranslation& t, std::shared_ptr<CRowStore>* ppRows);
  HRESULT ReadRow(sqlite3_stmt* stmt, int first, const std::vector<CColumn>& cols, CRow* pRow);
  HRESULT RereadRow(CRowStore& store, CRow& row);
  HRESULT EnsureMeta();
  std::wstring MapIdentifier(const std::wstring& ident, HRESULT* phr);
  // Reads a file of the text folder: its table is declared in the engine at
  // once (so that its names are checked and its columns described as the
  // engine describes them), its rows are kept in m_textTables and go into
  // the engine only when a statement needs them (LoadPendingTexts): a plain
  // "SELECT *" of it is answered from them (QueryTextTable).
  HRESULT LoadTextTable(const std::wstring& fileName, const std::wstring& tableName);
  // The rows of "SELECT * FROM [file]" of a text table the engine does not
  // hold the rows of yet, the same as the engine would give them (without
  // rows when bColumnsOnly); false for any other statement.
  bool QueryTextTable(const CSqlTranslation& t, bool bColumnsOnly, std::shared_ptr<CRowStore>* ppRows);
  // A column of a prepared statement as a query reports it.
  CColumn StatementColumn(sqlite3_stmt* stmt, int i);
  // Makes a table of the in-memory database from typed values; rowids, when
  // given, become the rows' ids.
  HRESULT LoadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                         const std::vector<const CRowValues*>& rows, const std::vector<long long>* pRowids);
  HRESULT LoadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                         std::vector<std::vector<CVar>>&& rows);
  // Replaces the declaration of a table of the in-memory database by one
  // that adds columns at its end; false when the engine refuses, the table
  // staying as it was.
  bool RedeclareTable(const std::wstring& table, const std::string& create);
  // A text as the engine gives it back once stored (its conversion to its
  // own encoding and back changes a broken surrogate pair); false when it
  // cannot tell.
  bool EngineText(CVar* pv);
  // The rows of a table (pOnly: those of these row ids only), by row id.
  HRESULT ReadValueTable(const std::wstring& table, const std::vector<CColumn>& columns,
                         const std::vector<long long>* pOnly, std::vector<std::pair<long long, CRowValues>>* pRows);
  std::wstring MapSourceName(const std::wstring& ident, HRESULT* phr);
  // Reads a sheet or named range into m_sheetTables; the engine gets the
  // table only when a statement needs it (LoadPendingSheets): a plain
  // "SELECT *" of it is answered from its rows (QuerySheet).
  HRESULT LoadSheetTable(const std::wstring& catalogName, int sheet, int row0, int row1, int col0, int col1,
                         bool isRange);
  // The rows of "SELECT * FROM [sheet]" of a sheet table the engine does not
  // hold yet, the same as the engine would give them; false for any other
  // statement.
  bool QuerySheet(const CSqlTranslation& t, std::shared_ptr<CRowStore>* ppRows);
  HRESULT LoadPersistFile(const std::wstring& path);
  // Writes what changed in the loaded sheet tables since the last write into
  // the workbook; a failure leaves the file as it was, and the caller rolls
  // the in-memory change back.
  HRESULT SyncWorkbook();
  // The rows the write in progress changed, when it knows them (a row of a
  // record set); empty: any row of any table may have changed.
  std::wstring m_syncTable;
  std::vector<long long> m_syncRows;
  static HRESULT OpenMemory(std::shared_ptr<CSession>* pOut);
  void ExecQuiet(const char* sql);
  HRESULT BeginWrite();
  HRESULT EndWrite(HRESULT hr);

  enum Kind { kFile, kText, kWorkbook, kHtml, kPersist };
  Kind m_kind = kFile;
  std::unique_ptr<CXlsBook> m_book;
  CFileLock m_lock;
  int m_nImex = 0;
  struct CSheetTable {
    std::wstring name;
    int sheet = 0, col0 = 0, headerRow = -1, firstRow = 0, lastRow = 0;
    bool isRange = false;
    std::vector<CColumn> columns;
    std::map<long long, int> sheetRow;  // row id -> sheet row
    // The file's values as the engine gives them back once stored. The rows
    // are never changed (a write puts new ones in): record sets of a
    // read-only connection share them.
    std::map<long long, std::shared_ptr<CRow>> written;
    bool inEngine = false;  // the engine holds the table
    // Every value of `written` is the one the engine would give (none that it
    // could not tell): QuerySheet may answer.
    bool exact = true;
    int nextRow = 0;
  };
  std::map<std::wstring, CSheetTable> m_sheetTables;  // by lower-case name
  std::vector<std::wstring> m_htmlNames;
  std::vector<CTableInfo> m_fixedTables;
  bool m_bFixedTables = false;
  std::vector<std::vector<std::vector<std::wstring>>> m_htmlRows;

  sqlite3* m_db = nullptr;
  std::wstring m_path;  // file, or folder with its closing backslash
  bool m_bText = false, m_bReadOnly = false;
  bool m_bHdr = true;
  int m_nMaxScanRows = 0;
  std::set<std::wstring> m_loaded;  // text tables already loaded (lower case)
  // The rows of a text table as the engine gives them back, shared by the
  // record sets that read them (a text source is never written); by the
  // table's name as the engine reports it (UTF-8).
  struct CTextRows {
    std::wstring name;
    size_t width = 0;
    std::vector<std::shared_ptr<CRow>> rows;
  };
  std::map<std::string, CTextRows> m_textTables;  // rows not yet in the engine

  struct CRowChange {
    enum Kind { Inserted, Updated, Deleted } kind;
    std::weak_ptr<CRowStore> store;
    CRow* row;
    CRowValues oldValues;  // Updated only
  };
  void Note(CRowChange::Kind kind, CRowStore& store, CRow* row);
  bool m_bJournal = false;
  std::vector<CRowChange> m_journal;
};

}  // namespace wxdb
