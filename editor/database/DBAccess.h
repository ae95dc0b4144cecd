// The editor's gateway to an outside data source: the connection, its
// catalog, the main record set and its two clones (search set and merge
// cursor), the command, the record-set event sink, the text-import settings
// and the tables the value formatter needs. Built on the database layer
// wxdb.dll (platform/wxdb); every operation catches the layer's errors and
// either reports them through ReportComError or fails quietly.
#pragma once

#include <string>

#include "platform/framework/include/framework.h"
#include "platform/wxdb/WxDbPtr.h"

class CDBDoc;

// Turns the main record set's events into calls on the owning document;
// events of other record sets (the clones) are ignored.
class CDBEventSink : public IWxDbRecordsetEvents {
 public:
  explicit CDBEventSink(CDBDoc* pDoc);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE WillChangeField(long cFields, VARIANT Fields, long* pStatus,
                                            IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FieldChangeComplete(long cFields, VARIANT Fields, IUnknown* pError, long* pStatus,
                                                IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillChangeRecord(long nReason, long cRecords, long* pStatus,
                                             IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE RecordChangeComplete(long nReason, long cRecords, IUnknown* pError, long* pStatus,
                                                 IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillChangeRecordset(long nReason, long* pStatus, IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE RecordsetChangeComplete(long nReason, IUnknown* pError, long* pStatus,
                                                    IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE WillMove(long nReason, long* pStatus, IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE MoveComplete(long nReason, IUnknown* pError, long* pStatus,
                                         IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE EndOfRecordset(VARIANT_BOOL* pbMoreData, long* pStatus,
                                           IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FetchProgress(long nProgress, long nMaxProgress, long* pStatus,
                                          IWxDbRecordset* pRecordset) override;
  HRESULT STDMETHODCALLTYPE FetchComplete(IUnknown* pError, long* pStatus, IWxDbRecordset* pRecordset) override;
  virtual ~CDBEventSink();

  LONG m_nRefCount;
  CDBDoc* m_pDoc;

 private:
  // The event names the owner's main record set.
  BOOL IsMain(IWxDbRecordset* pRecordset) const;
};

// Connection-string part of OpenSource: the string and the connection mode
// for a file type ("mdb", "idx", "xls", "htm", "html", "csv", "txt", "xml",
// letter case ignored); FALSE for any other type.
BOOL BuildSourceConnection(const CString& strPath, const CString& strFileName, const CString& strType,
                           BOOL bFirstRowHasNames, BOOL bReadOnly, int nImex, int nMaxScanRows, CString& strConnect,
                           long& nMode);

class CDBAccess : public CObject {
 public:
  explicit CDBAccess(CDBDoc* pDoc);
  virtual ~CDBAccess();

  // ---- The object itself ----
  BOOL CreateInstances();
  BOOL Advise();
  BOOL Unadvise();
  void ReportComError(const CWxDbError& e);
  void LoadSettings();
  void SaveSettings();
  BOOL IsReadOnly() const { return m_bReadOnly; }
  // Version of the database engine (major, minor in ms; build, revision in ls).
  BOOL GetJetVersion(DWORD& dwMS, DWORD& dwLS);
  // A new counted reference to the main record set (empty when none).
  CWxRecordset GetRecordset();

  // ---- Opening and closing a source ----
  BOOL OpenSource(const CString& strPath, const CString& strFileName, const CString& strType, BOOL bFirstRowHasNames,
                  BOOL bReadOnly);
  BOOL Close();
  // Closes the merge cursor, the search set and the main record set.
  BOOL CloseRecordset();

  // ---- Catalog queries and LIKE wildcards ----
  int GetTableCount();
  int GetQueryCount();
  std::wstring GetQueryName(int n);
  CString GetQueryText(const CString& strName);
  std::wstring GetQueryTextW(const std::wstring& name);
  std::wstring GetTableType(const CString& strName);
  std::wstring GetTableTypeW(const std::wstring& name);
  // Value of a column property; VT_EMPTY on any failure. The caller clears it.
  VARIANT GetColumnProperty(const CString& strTable, int nField, const CString& strProperty);
  static CString ConvertLikeWildcards(const CString& strText);
  static std::wstring ConvertLikeWildcardsW(const std::wstring& text);
  // Name of field n of the main record set (empty when none).
  std::wstring GetFieldNameW(int nField);

  // Members, in the order of the design.
  CDBDoc* m_pDoc;
  CWxCatalog m_pCatalog;
  CWxRecordset m_pRecordset;
  CWxRecordset m_pSearchSet;
  CWxRecordset m_pMergeCursor;
  CWxConnection m_pConnection;
  CWxCommand m_pCommand;
  CDBEventSink* m_pEventSink;
  DWORD m_dwSinkCookie;
  short m_nSearchSetKind;
  int m_nImex;
  int m_nMaxScanRows;
  CUIntArray m_aDateFormats;
  CUIntArray m_aTimeFormats;
  BOOL m_bReadOnly;
  CStringArray m_aBoolTexts;
  BOOL m_bMergeCursorOpen;
  CString m_strSourceType;
  BOOL m_bConnected;
  BOOL m_bRecordsetOpen;

 private:
  void LoadBoolTexts();
  // Steps 7 and 8 of the opening: open with the string set, attach the catalog.
  void ConnectAndAttach();
  // The connection point of the main record set (null when none).
  IConnectionPoint* FindEventPoint();
};
