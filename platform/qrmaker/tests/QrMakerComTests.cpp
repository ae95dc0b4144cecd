// The control as a container sees it: registered by its own entry point,
// created by class id and driven through IDispatch with its dispatch ids.
#include "platform/qrmaker/QrMakerControl.h"
#include "platform/qrmaker/core/Encoder.h"
#include "platform/common/ProcAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ComControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dll = LoadLibraryW(L"qrmaker.dll");
    ASSERT_NE(nullptr, s_dll);
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto reg = GetProcAs<Entry>(s_dll, "DllRegisterServer");
    ASSERT_NE(nullptr, reg);
    ASSERT_EQ(S_OK, reg());
  }

  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QrMakerControl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&m_disp)));
  }
  void TearDown() override {
    if (m_disp) m_disp->Release();
    CoUninitialize();
  }

  HRESULT Put(DISPID id, VARIANT v) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p = {&v, &named, 1, 1};
    return m_disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
  }
  HRESULT PutInt(DISPID id, LONG value, VARTYPE vt = VT_I4) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    if (vt == VT_I2)
      v.iVal = static_cast<SHORT>(value);
    else
      v.lVal = value;
    return Put(id, v);
  }
  HRESULT PutData(const std::string& bytes) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!bytes.empty()) {
      void* p = nullptr;
      SafeArrayAccessData(sa, &p);
      memcpy(p, bytes.data(), bytes.size());
      SafeArrayUnaccessData(sa);
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
    const HRESULT hr = Put(kDispData, v);
    SafeArrayDestroy(sa);
    return hr;
  }
  VARIANT Get(DISPID id) {
    VARIANT r;
    VariantInit(&r);
    DISPPARAMS p = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, m_disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &p, &r, nullptr, nullptr));
    return r;
  }
  HRESULT Refresh() {
    DISPPARAMS p = {nullptr, nullptr, 0, 0};
    return m_disp->Invoke(kDispRefresh, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr);
  }
  std::string Bits() {
    VARIANT r = Get(kDispResultBits);
    EXPECT_EQ(VT_BSTR, r.vt);
    std::string s;
    if (r.vt == VT_BSTR)
      for (UINT i = 0; i < SysStringLen(r.bstrVal); ++i) s += static_cast<char>(r.bstrVal[i]);
    VariantClear(&r);
    return s;
  }

  static HMODULE s_dll;
  IDispatch* m_disp = nullptr;
};

HMODULE ComControl::s_dll = nullptr;

TEST_F(ComControl, RegistrationNamesTheServerAndApartmentModel) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{26AEC825-A641-11D4-9673-00C04FCB6C59}\\InprocServer32", 0,
                          KEY_READ, &key));
  wchar_t value[64] = {};
  DWORD size = sizeof(value);
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size));
  EXPECT_STREQ(L"Apartment", value);
  wchar_t path[MAX_PATH] = {};
  size = sizeof(path);
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size));
  RegCloseKey(key);
  EXPECT_NE(nullptr, wcsstr(path, L"qrmaker.dll"));
}

TEST_F(ComControl, EncodesThroughDispatchIdsLikeTheLibrary) {
  const std::string data = "Label 0042";
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 0));
  ASSERT_EQ(S_OK, PutInt(kDispQrModel, 2));
  ASSERT_EQ(S_OK, PutInt(kDispQrLevel, 1));
  ASSERT_EQ(S_OK, PutInt(kDispQrVersion, 0, VT_I2));
  ASSERT_EQ(S_OK, PutData(data));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  ASSERT_EQ(S_OK, Refresh());
  VARIANT w = Get(kDispSymbolWidth);
  VARIANT h = Get(kDispSymbolHeight);
  EXPECT_EQ(VT_I2, w.vt);
  EXPECT_EQ(VT_I2, h.vt);
  EXPECT_EQ(21, w.iVal);
  EXPECT_EQ(21, h.iVal);

  qrmaker::EncodeRequest r;
  r.qrLevel = 1;
  r.data.assign(data.begin(), data.end());
  qrmaker::Symbol s;
  ASSERT_TRUE(qrmaker::Encode(r, s));
  const std::string bits = Bits();
  EXPECT_EQ(21u * 3u * 2u, bits.size());
  EXPECT_EQ(s.ToHex(), bits);

  // Data Matrix, rectangular, two joint symbols: the second one.
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 17));
  ASSERT_EQ(S_OK, PutInt(kDispDataMatrixShape, 2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 2, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 2, VT_I2));
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(8, Get(kDispSymbolHeight).iVal);
  EXPECT_EQ(32, Get(kDispSymbolWidth).iVal);  // 4 + 3 codewords do not fit 8 x 18

  // Data that does not fit: width and height 0, an empty string.
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 0));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispQrVersion, 1, VT_I2));
  ASSERT_EQ(S_OK, PutData(std::string(40, 'x')));
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(0, Get(kDispSymbolWidth).iVal);
  EXPECT_EQ(0, Get(kDispSymbolHeight).iVal);
  EXPECT_EQ("", Bits());

  // An empty array is data of length 0.
  ASSERT_EQ(S_OK, PutData(""));
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(21, Get(kDispSymbolWidth).iVal);
}

TEST_F(ComControl, RefusedValuesLeaveThePropertyAsItWas) {
  struct Case {
    DISPID id;
    LONG good;
    LONG bad;
  } cases[] = {
      {kDispSymbology, 16, 3},  {kDispSymbology, 17, 1},   {kDispQrModel, 3, 0},         {kDispQrModel, 1, 4},
      {kDispQrLevel, 3, 4},     {kDispQrLevel, 0, -1},     {kDispDataMatrixShape, 2, 3}, {kDispDataMatrixShape, 1, 0},
      {kDispPdf417Type, 3, 0},  {kDispPdf417Level, 9, 10}, {kDispPdf417Columns, 30, 31}, {kDispPdf417Rows, 90, 91},
      {kDispPdf417Rows, 0, 1},  {kDispPdf417Rows, 3, 2},   {kDispPdf417Aspect, 7, 8},    {kDispPdf417Aspect, 1, 0},
      {kDispQrVersion, 40, 41}, {kDispSymbolCount, 16, 0}, {kDispSymbolIndex, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dispid " + std::to_string(c.id) + " value " + std::to_string(c.bad));
    ASSERT_EQ(S_OK, PutInt(c.id, c.good));
    EXPECT_EQ(kInvalidPropertyValue, PutInt(c.id, c.bad));
    VARIANT v = Get(c.id);
    VARIANT as;
    VariantInit(&as);
    ASSERT_EQ(S_OK, VariantChangeType(&as, &v, 0, VT_I4));
    EXPECT_EQ(c.good, as.lVal);
  }
  // 16-bit properties answer VT_I2, the others VT_I4.
  EXPECT_EQ(VT_I2, Get(kDispPdf417Rows).vt);
  EXPECT_EQ(VT_I4, Get(kDispPdf417Aspect).vt);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"not bytes");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, Put(kDispData, text));
  VariantClear(&text);
  EXPECT_NE(S_OK, PutInt(kDispSymbolWidth, 5));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, PutInt(99, 1));
}

TEST_F(ComControl, HostableAsAnInvisibleControl) {
  IOleObject* ole = nullptr;
  ASSERT_EQ(S_OK, m_disp->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)));
  DWORD misc = 0;
  EXPECT_EQ(S_OK, ole->GetMiscStatus(DVASPECT_CONTENT, &misc));
  EXPECT_TRUE(misc & OLEMISC_INVISIBLEATRUNTIME);
  EXPECT_EQ(S_OK, ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr, nullptr));
  CLSID clsid = {};
  EXPECT_EQ(S_OK, ole->GetUserClassID(&clsid));
  EXPECT_TRUE(IsEqualCLSID(CLSID_QrMakerControl, clsid));
  ole->Release();
  const IID others[] = {IID_IViewObject2, IID_IPersistStreamInit, IID_IOleControl, IID_IOleInPlaceObject,
                        IID_IProvideClassInfo};
  for (const IID& iid : others) {
    IUnknown* p = nullptr;
    EXPECT_EQ(S_OK, m_disp->QueryInterface(iid, reinterpret_cast<void**>(&p)));
    if (p) p->Release();
  }
  IPersistStreamInit* persist = nullptr;
  ASSERT_EQ(S_OK, m_disp->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)));
  EXPECT_EQ(S_OK, persist->InitNew());
  persist->Release();
}

}  // namespace
