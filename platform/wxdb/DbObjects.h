// The layer's objects behind the interfaces of WxDb.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/wxdb/DbCommon.h"
#include "platform/wxdb/DbSession.h"

namespace wxdb {

// Asked through QueryInterface to reach the object behind an interface
// pointer that a caller hands back (never given out to callers otherwise).
inline const IID IID_CConnectionImpl = {0x6b1f2c01, 0x5a0e, 0x4e21, {0x9a, 0x61, 0x0d, 0x3e, 0x7c, 0x2a, 0x4b, 0x81}};

class CConnection : public CObjectBase<IWxDbConnection> {
 public:
  CConnection() : CObjectBase(IID_IWxDbConnection) {}
  ~CConnection() override;
  static CConnection* From(IWxDbConnection* p);
  std::shared_ptr<CSession> Session() const { return m_session; }
  // Attaches an already open session (a catalog's new database).
  void Attach(const std::shared_ptr<CSession>& session, const std::wstring& normalised);

  HRESULT STDMETHODCALLTYPE put_ConnectionString(BSTR bstr) override;
  HRESULT STDMETHODCALLTYPE get_ConnectionString(BSTR* pbstr) override;
  HRESULT STDMETHODCALLTYPE put_Mode(long nMode) override;
  HRESULT STDMETHODCALLTYPE get_Mode(long* pnMode) override;
  HRESULT STDMETHODCALLTYPE put_CursorLocation(long n) override;
  HRESULT STDMETHODCALLTYPE get_CursorLocation(long* pn) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR bstrConnect, BSTR bstrUser, BSTR bstrPassword, long nOptions) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_State(long* pnState) override;
  HRESULT STDMETHODCALLTYPE Execute(BSTR bstrCommand, long* pnAffected, long nOptions,
                                    IWxDbRecordset** ppRecordset) override;
  HRESULT STDMETHODCALLTYPE BeginTrans(long* pnLevel) override;
  HRESULT STDMETHODCALLTYPE CommitTrans() override;
  HRESULT STDMETHODCALLTYPE RollbackTrans() override;

 protected:
  void* QueryMore(REFIID riid) override;

 private:
  std::wstring m_connect;     // as set
  std::wstring m_normalised;  // the provider's form while open
  long m_nMode = adModeUnknown;
  long m_nCursorLocation = adUseServer;
  long m_nTransLevel = 0;
  std::shared_ptr<CSession> m_session;
};

// The options name a table or stored query (not -1, "unspecified", which
// has every bit set).
inline bool IsTableOption(long nOptions) {
  return nOptions != adCmdUnspecified && (nOptions & (adCmdTable | adCmdTableDirect | adCmdStoredProc)) != 0;
}

// Parses a connection string and opens its source. *pNormalised receives
// the provider's form of the string.
HRESULT OpenSource(const std::wstring& connect, long nMode, std::shared_ptr<CSession>* pSession,
                   std::wstring* pNormalised);

// Makes a record set over rows already read (Connection::Execute).
HRESULT MakeRecordset(const std::shared_ptr<CRowStore>& rows, IWxDbConnection* pConnection, long nLock,
                      const std::wstring& source, IWxDbRecordset** pp);

HRESULT CreateRecordset(REFIID riid, void** ppv);
HRESULT CreateCommand(REFIID riid, void** ppv);
HRESULT CreateCatalog(REFIID riid, void** ppv);
HRESULT CreateTable(REFIID riid, void** ppv);
HRESULT CreateJetEngine(REFIID riid, void** ppv);

}  // namespace wxdb
