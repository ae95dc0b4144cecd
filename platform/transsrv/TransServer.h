// The contract of the two optional translation servers the label view uses:
// outside COM servers found by ProgID (only to test that one is installed),
// created by class id and reached through a dual interface whose own methods
// follow the seven of IDispatch in this order: Open, Close, Translate.
#pragma once

#include <windows.h>
#include <oaidl.h>

struct TRANS_SERVER_INFO {
  LPCWSTR pszProgID;
  CLSID clsid;
  IID iid;
};

// 0: the first server (command 34210), 1: the second (command 34211).
const int TRANS_SERVER_COUNT = 2;
const TRANS_SERVER_INFO g_transServers[TRANS_SERVER_COUNT] = {
    {L"TLGrcExeJE4.JETrans",
     {0xAB636337, 0xC433, 0x43FF, {0xA6, 0xBB, 0x3F, 0xDE, 0xBC, 0x7C, 0x3F, 0xDD}},
     {0x4598202A, 0x4233, 0x4BD5, {0x81, 0xC6, 0x4E, 0xD6, 0x66, 0x13, 0x74, 0xE0}}},
    {L"TLGrcExeEJ4.EJTrans",
     {0x14A007D3, 0xD60A, 0x4A6A, {0xB2, 0xBD, 0x53, 0x3B, 0x77, 0x85, 0x7B, 0xBD}},
     {0xB075D6C0, 0x7032, 0x4253, {0xA0, 0x2D, 0xD8, 0x16, 0x24, 0x7F, 0x3E, 0x61}}},
};

// Both servers' interface. Open: status 0 or 1 ready, other values not.
// Translate: status 0 means the result is valid; the 32-bit value and the
// second result are not used; both result strings are freed by the caller.
struct ITransServer : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Open(short* pnStatus) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE Translate(BSTR bstrText, short* pnStatus, LONG* plValue, BSTR* pbstrResult,
                                              BSTR* pbstrSecond) = 0;
};

// The stand-in server (wxtranssrv.dll, for the tests) reads its script from
// values under HKEY_CURRENT_USER\TRANSSRV_SCRIPT_KEY at every call and counts
// its calls there:
//   "Fail" (text): "create", "run" or "query" makes that step fail;
//   "OpenStatus", "TranslateStatus" (DWORD, taken as 16-bit signed): the
//   statuses answered (default 0); "OpenHr", "TranslateHr", "CloseHr"
//   (DWORD): the HRESULTs answered (default S_OK); "EmptyResult" (DWORD 1):
//   Translate answers an empty text; "FailText" (text): Translate answers
//   status 5 for that text;
//   counters "Starts", "Opens", "Translates", "Closes" and "Live" (objects
//   alive), and "LastText" (the last text asked for, UTF-16).
#define TRANSSRV_SCRIPT_KEY "Software\\Wexly Test\\Translation Stand-in"
