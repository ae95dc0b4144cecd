// The Office hosts' add-in interface, declared from its published layout:
// IDispatch followed by the five notifications in vtable order.
#pragma once

#include <oaidl.h>
#include <windows.h>

enum ext_ConnectMode { ext_cm_AfterStartup = 0, ext_cm_Startup = 1, ext_cm_External = 2, ext_cm_CommandLine = 3 };

enum ext_DisconnectMode { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

// {B65AD801-ABAF-11D0-BB8B-00A0C90F2744}
static const IID IID_IDTExtensibility2 = {0xB65AD801, 0xABAF, 0x11D0, {0xBB, 0x8B, 0x00, 0xA0, 0xC9, 0x0F, 0x27, 0x44}};

struct IDTExtensibility2 : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode,
                                                 IDispatch* AddInInst, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) = 0;
};

// The Outlook add-in library's entry: (custom array, Outlook's application),
// caller-cleans, always 0.
typedef int(__cdecl* PFN_OUTLINITIALIZE)(SAFEARRAY** custom, IDispatch* pApplication);

// {B23C2261-F741-4b9b-91CD-B989404AFE23}
static const CLSID CLSID_WexlyComAddin = {0xB23C2261, 0xF741, 0x4b9b, {0x91, 0xCD, 0xB9, 0x89, 0x40, 0x4A, 0xFE, 0x23}};

#define WEXLY_ADDIN_PROGID "WexlyAddin42.ComAddin"
#define WEXLY_ADDIN_CLSID_TEXT "{B23C2261-F741-4b9b-91CD-B989404AFE23}"
#define WEXLY_ADDIN_OUTLOOK_KEY "Software\\Microsoft\\Office\\Outlook\\Addins\\" WEXLY_ADDIN_PROGID
