/*
 * Builds in-memory COM objects that play contacts, mails, selections and command bars for
 * late-bound callers. A call by name passes through one process-wide table that turns the name
 * into an id; Invoke turns the id back into a lowercase name and stores a property, runs a
 * registered method or reads a property. Events go the other way: a client connects a sink through
 * a connection point, and Fire calls the sinks kept there. The builders at the end assemble such
 * objects from properties and lambdas, and each returned fake carries one reference that belongs
 * to the caller.
 */
#include "addins/tests/FakeOutlook.h"

#include <olectl.h>

#include <algorithm>
#include <cwctype>

// A const at namespace scope has internal linkage by default. The extern declarations in the
// header give these ids external linkage, so the header must be included before them.
const IID IID_FakeOutlookApplication = {0x00063001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_FakeContactItem = {0x00063021, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_FakeButtonEvents = {0x000C0351, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_FakeExplorersEvents = {0x00063078, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_FakeInspectorsEvents = {0x00063079, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// One name table for every fake: member and argument names get ids here.
std::map<std::wstring, DISPID>& Ids() {
  // Entries are never removed or renumbered, so an id that a client has cached stays valid for the
  // whole process.
  static std::map<std::wstring, DISPID> ids;
  return ids;
}

// The name must already be lowercase, or the same member would get a second id.
DISPID IdOf(const std::wstring& lower) {
  auto& ids = Ids();
  auto it = ids.find(lower);
  if (it != ids.end()) return it->second;
  // The size is read before the insertion, so ids run 100, 101, 102 and stay clear of zero and the
  // negative values that Automation reserves.
  DISPID id = 100 + (DISPID)ids.size();
  ids[lower] = id;
  return id;
}

// Converts into a temporary, so the source keeps its type: a VT_I4 of 40 gives "40". A value that
// can't become a string gives an empty one.
std::wstring Text(const VARIANT& v) {
  VARIANT t;
  ::VariantInit(&t);
  std::wstring s;
  if (SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR)) && t.bstrVal)
    s.assign(t.bstrVal, ::SysStringLen(t.bstrVal));
  ::VariantClear(&t);
  return s;
}

}  // namespace

// One event interface of a fake, with the sinks connected to it. It has no reference count of its
// own: a client holding the point holds the owning fake, and the owner's destructor deletes the
// point.
class CFakeObject::CPoint final : public IConnectionPoint {
 public:
  CPoint(CFakeObject* owner, REFIID riid) : m_owner(owner), m_iid(riid) {}
  virtual ~CPoint() {
    // Sinks that were never disconnected still hold the reference taken in Advise.
    for (auto& s : m_sinks) s.second->Release();
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* p) override {
    *p = m_iid;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** pp) override {
    *pp = m_owner;
    m_owner->AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* pSink, DWORD* pCookie) override {
    IDispatch* p = nullptr;
    // The sink has to answer the event interface id itself. The reference this query returns is
    // kept in m_sinks until Unadvise or the destructor releases it.
    if (FAILED(pSink->QueryInterface(m_iid, (void**)&p)) || p == nullptr) return CONNECT_E_CANNOTCONNECT;
    *pCookie = ++m_next;
    // The counter is raised before use, so the first cookie is 1 and 0 never names a connection.
    m_sinks[*pCookie] = p;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    it->second->Release();
    m_sinks.erase(it);
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // Not counted, because a counted pointer back to the owner would be a cycle that keeps the fake
  // alive for good.
  CFakeObject* m_owner;
  IID m_iid;
  // The last cookie given out. Numbers are not used again after Unadvise, so an old cookie finds
  // no connection.
  DWORD m_next = 0;
  std::map<DWORD, IDispatch*> m_sinks;
};

// The marshaler is aggregated with this object as its outer unknown. The cast picks one of the two
// IUnknown bases. If creation fails, m_pFtm stays null and IMarshal is simply not offered.
CFakeObject::CFakeObject(const wchar_t* kind) : m_kind(kind) {
  ::CoCreateFreeThreadedMarshaler(static_cast<IDispatch*>(this), &m_pFtm);
}

CFakeObject::~CFakeObject() {
  // Clearing a property releases the object in it, so a child fake such as a bar's Controls goes
  // with its parent unless someone else holds it.
  for (auto& p : m_props) ::VariantClear(&p.second);
  for (CPoint* p : m_points) delete p;
  if (m_pFtm) m_pFtm->Release();
}

STDMETHODIMP CFakeObject::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // The marshaler's own query already counts the reference on this object, so the AddRef at the
  // end must not run as well.
  if (riid == IID_IMarshal && m_pFtm) return m_pFtm->QueryInterface(riid, ppv);
  // A fake without events doesn't show the container at all. Ids registered through Answer get the
  // plain IDispatch pointer, so clients may use them to tell the item's type but must call through
  // Invoke.
  if (riid == IID_IConnectionPointContainer && !m_points.empty()) {
    *ppv = static_cast<IConnectionPointContainer*>(this);
  } else if (riid == IID_IUnknown || riid == IID_IDispatch ||
             std::find(m_iids.begin(), m_iids.end(), riid) != m_iids.end()) {
    *ppv = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CFakeObject::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRef); }

STDMETHODIMP_(ULONG) CFakeObject::Release() {
  // The count is kept in a local because the members are gone once the object has deleted itself.
  LONG n = ::InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

STDMETHODIMP CFakeObject::GetTypeInfoCount(UINT* p) {
  *p = 0;
  return S_OK;
}

STDMETHODIMP CFakeObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

STDMETHODIMP CFakeObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) {
  // An unknown name gets a new id instead of an error, so a missing member shows only when Invoke
  // returns DISP_E_MEMBERNOTFOUND. Entries after the first are argument names, which Arg later
  // looks up in the same table.
  for (UINT i = 0; i < n; ++i) ids[i] = IdOf(Lower(names[i]));
  return S_OK;
}

STDMETHODIMP CFakeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*,
                                 UINT*) {
  // An id that was never given out becomes an empty name, which normally ends as member not found.
  std::wstring name = Lower(NameOf(id).c_str());
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (dp == nullptr || dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // The new value is copied before the old one is cleared, as clearing could free what it refers
    // to. The map then takes over the copy by plain assignment, so the copy must not be cleared
    // here.
    VARIANT copy;
    ::VariantInit(&copy);
    ::VariantCopy(&copy, &dp->rgvarg[0]);
    ::VariantClear(&m_props[name]);
    m_props[name] = copy;
    // The table holds lowercase names, so a put of Caption is logged as "caption=...".
    m_puts.push_back(NameOf(id) + L"=" + Text(copy));
    return S_OK;
  }
  // Methods are looked up before properties, so a method hides a property of the same name.
  auto m = m_methods.find(name);
  if (m != m_methods.end()) {
    VARIANT dummy;
    ::VariantInit(&dummy);
    // Methods may write their result without a null check. When the caller wants none, the dummy
    // receives it, and clearing it releases a returned object.
    HRESULT hr = m->second(this, dp, result ? result : &dummy);
    ::VariantClear(&dummy);
    return hr;
  }
  auto p = m_props.find(name);
  if (p == m_props.end()) return DISP_E_MEMBERNOTFOUND;
  // The copy adds a reference to an object value, so the property keeps its own.
  if (result) return ::VariantCopy(result, &p->second);
  return S_OK;
}

STDMETHODIMP CFakeObject::EnumConnectionPoints(IEnumConnectionPoints**) { return E_NOTIMPL; }

STDMETHODIMP CFakeObject::FindConnectionPoint(REFIID riid, IConnectionPoint** pp) {
  for (CPoint* p : m_points) {
    if (p->m_iid == riid) {
      *pp = p;
      p->AddRef();
      return S_OK;
    }
  }
  *pp = nullptr;
  return CONNECT_E_NOCONNECTION;
}

// Must be called before a client asks for the container, because QueryInterface hides it while
// there are no points.
void CFakeObject::Events(REFIID riid) { m_points.push_back(new CPoint(this, riid)); }

void CFakeObject::Set(const wchar_t* name, const VARIANT& v) {
  // A slot the map has just created is zeroed, which is VT_EMPTY, so clearing it does no harm.
  VARIANT& slot = m_props[Lower(name)];
  ::VariantClear(&slot);
  ::VariantCopy(&slot, const_cast<VARIANT*>(&v));
  IdOf(Lower(name));
}

// Set stores its own copy of the string, so the one allocated here is freed again.
void CFakeObject::SetString(const wchar_t* name, const wchar_t* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(s);
  Set(name, v);
  ::VariantClear(&v);
}

void CFakeObject::SetLong(const wchar_t* name, long n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  Set(name, v);
}

void CFakeObject::SetObject(const wchar_t* name, CFakeObject* p) {
  VARIANT v;
  v.vt = VT_DISPATCH;
  v.pdispVal = p;
  Set(name, v);
  // Set has added the property's reference; dropping the caller's here moves ownership into the
  // property. The caller must not release p afterwards.
  p->Release();
}

std::wstring CFakeObject::GetString(const wchar_t* name) const {
  auto it = m_props.find(Lower(name));
  // A missing property and one without a text form both give an empty string; Has tells whether it
  // exists.
  return it == m_props.end() ? std::wstring() : Text(it->second);
}

long CFakeObject::GetLong(const wchar_t* name) const {
  auto it = m_props.find(Lower(name));
  if (it == m_props.end()) return 0;
  VARIANT t;
  ::VariantInit(&t);
  // Converts a copy, so the stored type stays as it was, and falls back to 0 when the value isn't
  // a number.
  long n = SUCCEEDED(::VariantChangeType(&t, const_cast<VARIANT*>(&it->second), 0, VT_I4)) ? t.lVal : 0;
  return n;
}

// With no sink connected the result is S_OK too, so a test that must know whether someone listened
// has to check SinkCount.
HRESULT CFakeObject::Fire(REFIID riid, DISPID id, std::vector<VARIANT> args) {
  HRESULT hr = S_OK;
  for (CPoint* p : m_points) {
    if (p->m_iid != riid) continue;
    // DISPPARAMS holds arguments from right to left: {ctrl, cancel} arrives with cancel at index 0
    // and ctrl at index 1.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS dp = {reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
    // The loop runs over a copy, because a handler may call Unadvise and erase its entry from the
    // map.
    auto sinks = p->m_sinks;
    for (auto& s : sinks) hr = s.second->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr);
  }
  return hr;
}

size_t CFakeObject::SinkCount(REFIID riid) const {
  for (CPoint* p : m_points)
    if (p->m_iid == riid) return p->m_sinks.size();
  return 0;
}

// Named arguments stand first in rgvarg, at the same index as their id; positional ones follow in
// reverse. With three arguments, one of them named, position 0 is rgvarg[2] and position 1 is
// rgvarg[1].
VARIANT* CFakeObject::Arg(DISPPARAMS* dp, const wchar_t* name, UINT position) {
  if (dp == nullptr) return nullptr;
  std::wstring want = Lower(name);
  for (UINT i = 0; i < dp->cNamedArgs; ++i)
    if (dp->rgdispidNamedArgs && Lower(NameOf(dp->rgdispidNamedArgs[i]).c_str()) == want) return &dp->rgvarg[i];
  UINT positional = dp->cArgs - dp->cNamedArgs;
  if (position >= positional) return nullptr;
  VARIANT* v = &dp->rgvarg[dp->cArgs - 1 - position];
  // Automation passes a skipped optional argument as this error value, so it counts as left out.
  if (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND) return nullptr;
  return v;
}

std::wstring CFakeObject::NameOf(DISPID id) {
  // Ids are unique, so the first match is the only one.
  for (auto& e : Ids())
    if (e.second == id) return e.first;
  return std::wstring();
}

std::wstring CFakeObject::Lower(const wchar_t* s) {
  std::wstring r(s ? s : L"");
  for (wchar_t& c : r) c = (wchar_t)std::towlower(c);
  return r;
}

namespace {

// The buttons of all bars in one collection, keyed by the collection's address, which is used only
// as a key and holds no reference.
std::map<CFakeObject*, std::vector<CFakeObject*>>& AllButtons() {
  static std::map<CFakeObject*, std::vector<CFakeObject*>> all;
  return all;
}

CFakeObject* NewControls(CFakeObject* pBars) {
  CFakeObject* pControls = new CFakeObject(L"Controls");
  // On the heap because both lambdas outlive this function and must share one list: what Add
  // appends, Item has to find.
  auto* list = new std::vector<CFakeObject*>();  // the controls of this bar
  pControls->Method(L"Item", [list](CFakeObject*, DISPPARAMS* dp, VARIANT* r) -> HRESULT {
    VARIANT* key = CFakeObject::Arg(dp, L"Index", 0);
    if (key == nullptr) return DISP_E_PARAMNOTFOUND;
    // The key is compared as text, so a numeric index of 1 looks for a button captioned "1". The
    // first match that isn't deleted wins.
    std::wstring caption = Text(*key);
    for (CFakeObject* c : *list) {
      if (c->GetString(L"Caption") == caption && !c->Has(L"Deleted")) {
        r->vt = VT_DISPATCH;
        r->pdispVal = c;
        c->AddRef();
        return S_OK;
      }
    }
    return DISP_E_EXCEPTION;  // as Office does for a missing control
  });
  pControls->Method(L"Add", [list, pBars](CFakeObject*, DISPPARAMS* dp, VARIANT* r) -> HRESULT {
    CFakeObject* b = new CFakeObject(L"Button");
    b->Events(IID_FakeButtonEvents);
    // The positions follow Office's order of Type, Id, Parameter, Before, Temporary. An argument
    // left out sets no property, so Has shows whether it was passed.
    VARIANT* type = CFakeObject::Arg(dp, L"Type", 0);
    VARIANT* before = CFakeObject::Arg(dp, L"Before", 3);
    VARIANT* temporary = CFakeObject::Arg(dp, L"Temporary", 4);
    if (type) b->Set(L"AddedType", *type);
    if (before) b->Set(L"AddedBefore", *before);
    if (temporary) b->Set(L"AddedTemporary", *temporary);
    b->Method(L"Delete", [](CFakeObject* self, DISPPARAMS*, VARIANT*) -> HRESULT {
      // The button is only marked: Item passes over it from now on, but FakeButtons still returns
      // it for inspection.
      self->SetLong(L"Deleted", 1);
      return S_OK;
    });
    b->Method(L"PasteFace", [](CFakeObject* self, DISPPARAMS*, VARIANT*) -> HRESULT {
      // Notes whether the clipboard held a bitmap at the moment of the call, as its contents may
      // change later.
      self->SetLong(L"FacePasted", ::IsClipboardFormatAvailable(CF_BITMAP) ? 1 : 0);
      return S_OK;
    });
    list->push_back(b);
    AllButtons()[pBars].push_back(b);
    b->AddRef();  // held by the bar's list for the test's lifetime
    r->vt = VT_DISPATCH;
    r->pdispVal = b;
    b->AddRef();
    // The count goes 1, 2, 3, 2: one reference stays with the list and one goes to the caller.
    b->Release();
    return S_OK;
  });
  return pControls;
}

// pBars is passed through so that buttons added to this bar are recorded under the whole
// collection.
CFakeObject* NewBar(CFakeObject* pBars, const std::wstring& name) {
  CFakeObject* bar = new CFakeObject(L"CommandBar");
  bar->SetString(L"Name", name.c_str());
  bar->SetObject(L"Controls", NewControls(pBars));
  return bar;
}

}  // namespace

CFakeObject* NewFakeCommandBars(std::vector<std::wstring> barNames, bool withMenuBar) {
  CFakeObject* pBars = new CFakeObject(L"CommandBars");
  auto* bars = new std::vector<CFakeObject*>();
  for (const auto& n : barNames) bars->push_back(NewBar(pBars, n));
  // The menu bar is reachable only through this property: it isn't in the list Item searches,
  // though its buttons are recorded with the others.
  if (withMenuBar) pBars->SetObject(L"ActiveMenuBar", NewBar(pBars, L"Menu Bar"));
  pBars->Method(L"Item", [bars](CFakeObject*, DISPPARAMS* dp, VARIANT* r) -> HRESULT {
    VARIANT* key = CFakeObject::Arg(dp, L"Index", 0);
    if (key == nullptr) return DISP_E_PARAMNOTFOUND;
    for (CFakeObject* b : *bars) {
      if (b->GetString(L"Name") == Text(*key)) {
        r->vt = VT_DISPATCH;
        r->pdispVal = b;
        b->AddRef();
        return S_OK;
      }
    }
    return DISP_E_EXCEPTION;
  });
  pBars->Method(L"Add", [bars, pBars](CFakeObject*, DISPPARAMS* dp, VARIANT* r) -> HRESULT {
    VARIANT* name = CFakeObject::Arg(dp, L"Name", 0);
    // The creation reference stays with the list, and the AddRef below makes the caller's.
    CFakeObject* bar = NewBar(pBars, name ? Text(*name) : L"");
    VARIANT* temporary = CFakeObject::Arg(dp, L"Temporary", 4);
    if (temporary) bar->Set(L"AddedTemporary", *temporary);
    // Marks a bar the client created, as against those set up from barNames.
    bar->SetLong(L"AddedBar", 1);
    bars->push_back(bar);
    r->vt = VT_DISPATCH;
    r->pdispVal = bar;
    bar->AddRef();
    return S_OK;
  });
  return pBars;
}

// The pointers carry no added references, so the caller must not release them. Deleted buttons are
// included, and a collection without buttons gives an empty vector.
std::vector<CFakeObject*> FakeButtons(CFakeObject* pBars) { return AllButtons()[pBars]; }

HRESULT ClickFakeButton(CFakeObject* pButton) {
  VARIANT ctrl, cancel;
  ctrl.vt = VT_DISPATCH;
  // Borrowed for the length of the call, so the variant is not cleared afterwards.
  ctrl.pdispVal = pButton;
  cancel.vt = VT_BOOL | VT_BYREF;
  static VARIANT_BOOL b = VARIANT_FALSE;
  cancel.pboolVal = &b;
  return pButton->Fire(IID_FakeButtonEvents, 1, {ctrl, cancel});
}

CFakeObject* NewFakeContact(const wchar_t* name, const wchar_t* address, const wchar_t* code) {
  CFakeObject* c = new CFakeObject(L"Contact");
  // Makes QueryInterface succeed for the contact id. A fake mail never registers it, so the same
  // query fails there and tells the two apart.
  c->Answer(IID_FakeContactItem);
  c->SetString(L"MessageClass", L"IPM.Contact");
  c->SetLong(L"Class", 40);
  c->SetLong(L"SelectedMailingAddress", 1);
  c->SetString(L"FullName", name);
  c->SetString(L"MailingAddress", address);
  c->SetString(L"MailingAddressPostalCode", code);
  return c;
}

CFakeObject* NewFakeMail(const wchar_t* subject) {
  CFakeObject* m = new CFakeObject(L"Mail");
  m->SetString(L"MessageClass", L"IPM.Note");
  m->SetLong(L"Class", 43);
  m->SetString(L"Subject", subject);
  return m;
}

CFakeObject* NewFakeSelection(std::vector<CFakeObject*> items) {
  CFakeObject* s = new CFakeObject(L"Selection");
  s->SetLong(L"Count", (long)items.size());
  // The pointers are stored without AddRef: the references the caller held now belong to the
  // selection.
  auto* list = new std::vector<CFakeObject*>(items);
  s->Method(L"Item", [list](CFakeObject*, DISPPARAMS* dp, VARIANT* r) -> HRESULT {
    VARIANT* key = CFakeObject::Arg(dp, L"Index", 0);
    // An index of another type goes through its text, so a VT_I2 of 2 also works. A missing index
    // becomes 0 and is refused below.
    long i = key ? (key->vt == VT_I4 ? key->lVal : _wtoi(Text(*key).c_str())) : 0;
    // Indexes start at 1: with two items 1 and 2 are valid, while 0 and 3 fail.
    if (i < 1 || i > (long)list->size()) return DISP_E_EXCEPTION;  // an empty selection raises
    r->vt = VT_DISPATCH;
    r->pdispVal = (*list)[i - 1];
    r->pdispVal->AddRef();
    return S_OK;
  });
  return s;
}
