// The add-in's event sinks: clicks of its buttons and Outlook's new
// explorer and inspector windows.
#pragma once

#include <ocidl.h>
#include <windows.h>

// Command-bar button events {000C0351-0000-0000-C000-000000000046}.
extern const IID DIID_CommandBarButtonEvents;
// Explorers events {00063078-...} and Inspectors events {00063079-...}.
extern const IID DIID_ExplorersEvents;
extern const IID DIID_InspectorsEvents;

// Connects pSink to the source's connection point riid; the point and the
// cookie are kept by the caller.
HRESULT AdviseSink(IUnknown* pSource, REFIID riid, IUnknown* pSink, IConnectionPoint** ppPoint, DWORD* pdwCookie);

class CButtonEventSink : public IDispatch {
 public:
  CButtonEventSink(IDispatch* pButton, int nFromExplorer);
  virtual ~CButtonEventSink();

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*,
                      UINT*) override;

  HRESULT Advise(IDispatch* pButton);
  void Unadvise();
  void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
  IDispatch* GetButton() const { return m_pButton; }
  // Lets go of the button (the library unloads).
  void ReleaseButton();

 private:
  LONG m_nRef = 0;
  IConnectionPoint* m_pPoint = NULL;
  DWORD m_dwCookie = 0;
  BOOL m_bEnabled = FALSE;
  IDispatch* m_pButton = NULL;
  int m_nFromExplorer = 0;
};

// The sinks of Outlook's Explorers and Inspectors collections.
class CCollectionEventSink : public IDispatch {
 public:
  explicit CCollectionEventSink(REFIID riidEvents) : m_iidEvents(riidEvents) {}
  virtual ~CCollectionEventSink() = default;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override;

  HRESULT Connect(IUnknown* pCollection);
  void Disconnect();

 protected:
  LONG m_nRef = 0;
  IConnectionPoint* m_pPoint = NULL;
  DWORD m_dwCookie = 0;
  IID m_iidEvents;
};

class CExplorersEventSink : public CCollectionEventSink {
 public:
  CExplorersEventSink() : CCollectionEventSink(DIID_ExplorersEvents) {}
  STDMETHODIMP Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
};

class CInspectorsEventSink : public CCollectionEventSink {
 public:
  CInspectorsEventSink() : CCollectionEventSink(DIID_InspectorsEvents) {}
  STDMETHODIMP Invoke(DISPID dispid, REFIID riid, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*,
                      UINT*) override;
};
