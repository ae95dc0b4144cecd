// Exports of wxdb.dll: the object factory and the engine's version.
#include "platform/wxdb/DbObjects.h"

namespace {

// Version of the engine as callers test it: 4.0, build 4000 (a current
// engine for every check of a minimum build).
const DWORD kVersionMS = MAKELONG(0, 4);
const DWORD kVersionLS = MAKELONG(0, 4000);

}  // namespace

extern "C" HRESULT WINAPI WxDbCreateInstance(LPCWSTR pszClass, REFIID riid, void** ppv) {
  using namespace wxdb;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::wstring name = pszClass ? pszClass : L"";
  if (EqualNoCase(name, L"ADODB.Connection")) {
    CConnection* p = new CConnection;
    p->AddRef();
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
  }
  if (EqualNoCase(name, L"ADODB.Recordset")) return CreateRecordset(riid, ppv);
  if (EqualNoCase(name, L"ADODB.Command")) return CreateCommand(riid, ppv);
  if (EqualNoCase(name, L"ADOX.Catalog")) return CreateCatalog(riid, ppv);
  if (EqualNoCase(name, L"ADOX.Table")) return CreateTable(riid, ppv);
  if (EqualNoCase(name, L"JRO.JetEngine")) return CreateJetEngine(riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

extern "C" BOOL WINAPI WxDbGetEngineVersion(DWORD* pdwMS, DWORD* pdwLS) {
  if (!pdwMS || !pdwLS) return FALSE;
  *pdwMS = kVersionMS;
  *pdwLS = kVersionLS;
  return TRUE;
}
