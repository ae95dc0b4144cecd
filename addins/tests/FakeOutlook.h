// A fake of the Outlook and Office command-bar objects the Outlook add-in
// reaches late-bound: objects with named properties and methods, answering
// chosen interface ids, with connection points for event interfaces. They
// aggregate the free-threaded marshaler, so a worker thread given one
// through the global interface table calls it directly.
#pragma once

#include <ocidl.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CFakeObject;
typedef std::function<HRESULT(CFakeObject* self, DISPPARAMS* dp, VARIANT* result)> FakeMethod;

class CFakeObject : public IDispatch, public IConnectionPointContainer {
 public:
  explicit CFakeObject(const wchar_t* kind);
  virtual ~CFakeObject();

  // IUnknown, IDispatch
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* p) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*, UINT*) override;
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override;

  // Set-up
  void Answer(REFIID riid) { m_iids.push_back(riid); }
  void Events(REFIID riid);
  void Set(const wchar_t* name, const VARIANT& v);
  void SetString(const wchar_t* name, const wchar_t* s);
  void SetLong(const wchar_t* name, long n);
  void SetObject(const wchar_t* name, CFakeObject* p);  // takes a reference
  void Method(const wchar_t* name, FakeMethod fn) { m_methods[Lower(name)] = fn; }

  // Inspection
  std::wstring Kind() const { return m_kind; }
  bool Has(const wchar_t* name) const { return m_props.count(Lower(name)) != 0; }
  std::wstring GetString(const wchar_t* name) const;
  long GetLong(const wchar_t* name) const;
  // The property puts in order, as "Name=value".
  const std::vector<std::wstring>& Puts() const { return m_puts; }
  // Fires an event at every sink of riid; returns the last result.
  HRESULT Fire(REFIID riid, DISPID id, std::vector<VARIANT> args);
  size_t SinkCount(REFIID riid) const;

  // The argument named name, or the positional argument at index from the
  // left; null when left out.
  static VARIANT* Arg(DISPPARAMS* dp, const wchar_t* name, UINT position);
  static std::wstring NameOf(DISPID id);
  static std::wstring Lower(const wchar_t* s);

 private:
  class CPoint;
  LONG m_nRef = 1;
  std::wstring m_kind;
  std::vector<IID> m_iids;
  std::map<std::wstring, VARIANT> m_props;
  std::map<std::wstring, FakeMethod> m_methods;
  std::vector<std::wstring> m_puts;
  std::vector<CPoint*> m_points;
  IUnknown* m_pFtm = nullptr;
};

// A command-bar collection: Item by name, Add of a temporary bar; bars hold
// Controls with Item by caption and Add of buttons that fire Click.
CFakeObject* NewFakeCommandBars(std::vector<std::wstring> barNames, bool withMenuBar = true);
// The buttons ever added to a command-bar collection's bars, in order.
std::vector<CFakeObject*> FakeButtons(CFakeObject* pBars);
// Clicks a button: Click(Ctrl, CancelDefault) to its sinks.
HRESULT ClickFakeButton(CFakeObject* pButton);

// Outlook's interface ids the add-in asks for.
extern const IID IID_FakeOutlookApplication;
extern const IID IID_FakeContactItem;
extern const IID IID_FakeButtonEvents;
extern const IID IID_FakeExplorersEvents;
extern const IID IID_FakeInspectorsEvents;

// A contact with the given full name, mailing address and postal code.
CFakeObject* NewFakeContact(const wchar_t* name, const wchar_t* address, const wchar_t* code);
// A mail item.
CFakeObject* NewFakeMail(const wchar_t* subject);
// A selection of items (takes references).
CFakeObject* NewFakeSelection(std::vector<CFakeObject*> items);
