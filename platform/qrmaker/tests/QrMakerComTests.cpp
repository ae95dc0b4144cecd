// The control as a container sees it: registered by its own entry point,
// created by class id and driven through IDispatch with its dispatch ids.
#include "platform/qrmaker/QrMakerControl.h"
#include "platform/qrmaker/core/Encoder.h"
#include "platform/qrmaker/tests/SymbolWriter.h"
#include "platform/common/ProcAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture that loads and registers the DLL once for the suite and gives each test its own control
// instance. Property values set by a test therefore persist between its steps but do not reach the
// next test. The helpers wrap Invoke, so the tests touch the control through the same late-bound
// path as a scripting container.
class ComControl : public ::testing::Test {
 protected:
  // Runs once before the first test. Registration has to come first because CoCreateInstance in
  // SetUp finds the server through the class id's registry entry.
  static void SetUpTestSuite() {
    s_dll = LoadLibraryW(L"qrmaker.dll");
    ASSERT_NE(nullptr, s_dll);
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto reg = GetProcAs<Entry>(s_dll, "DllRegisterServer");
    ASSERT_NE(nullptr, reg);
    ASSERT_EQ(S_OK, reg());
  }

  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, returned when COM is already initialised on this thread;
    // that case needs a matching CoUninitialize too.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QrMakerControl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&m_disp)));
  }
  void TearDown() override {
    // The control is released before CoUninitialize, while its apartment still exists. The pointer
    // is null when creation failed in SetUp, and TearDown still runs then.
    if (m_disp) m_disp->Release();
    CoUninitialize();
  }

  // A property put passes its value as an argument named DISPID_PROPERTYPUT, hence one argument
  // and one named argument. The variant is a shallow copy and is not cleared here, so the caller
  // keeps ownership of any array or string in it.
  HRESULT Put(DISPID id, VARIANT v) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p = {&v, &named, 1, 1};
    return m_disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
  }
  // The variant type decides which union member is filled, so a test can send the same number as
  // 16 or 32 bits.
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
  // Sends the bytes as a zero-based VT_UI1 array. An empty string becomes an array with no
  // elements and skips the copy. The array is destroyed before returning, so a later Refresh
  // cannot depend on it.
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
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The caller owns
  // the returned variant and must clear it when it holds a string, as Bits does.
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
  // Narrowing each UTF-16 unit to a char loses nothing for hexadecimal digits. A result of another
  // type is reported and yields an empty string.
  std::string Bits() {
    VARIANT r = Get(kDispResultBits);
    EXPECT_EQ(VT_BSTR, r.vt);
    std::string s;
    if (r.vt == VT_BSTR)
      for (UINT i = 0; i < SysStringLen(r.bstrVal); ++i) s += static_cast<char>(r.bstrVal[i]);
    VariantClear(&r);
    return s;
  }

  // The symbol as a container sees it: size and module bits read back
  // through dispatch and decoded from the hexadecimal rows.
  qrmaker::Symbol Result() {
    const int w = Get(kDispSymbolWidth).iVal;
    const int h = Get(kDispSymbolHeight).iVal;
    const std::string hex = Bits();
    qrmaker::Symbol s;
    const size_t stride = static_cast<size_t>(w + 7) / 8;
    // A size that disagrees with the string length gives an empty symbol, so callers check Empty()
    // or the dimensions. A 21 x 21 symbol has a stride of 3 and needs 126 digits.
    if (w <= 0 || h <= 0 || hex.size() != 2 * stride * static_cast<size_t>(h)) return s;
    s.Reset(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Each byte takes two digits and its lowest bit is the leftmost module. With stride 3,
        // module x = 10, y = 1 is in byte 4, digits 8 and 9, bit 2.
        const unsigned byte = std::stoul(hex.substr(2 * (y * stride + static_cast<size_t>(x) / 8), 2), nullptr, 16);
        s.Set(x, y, ((byte >> (x % 8)) & 1) != 0);
      }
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
  // The buffers are zero-filled so that a shorter value reads as a terminated string; the sizes
  // passed are in bytes, not characters.
  wchar_t value[64] = {};
  DWORD size = sizeof(value);
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size));
  EXPECT_STREQ(L"Apartment", value);
  wchar_t path[MAX_PATH] = {};
  size = sizeof(path);
  // A null value name reads the key's default value, which for InprocServer32 is the path of the
  // server. Only the file name is checked, as the folder depends on where the tests run.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size));
  RegCloseKey(key);
  EXPECT_NE(nullptr, wcsstr(path, L"qrmaker.dll"));
}

// Compares the control's output with a direct library call, then reuses the same instance for a
// joint Data Matrix symbol, for data that does not fit and for empty data. Each step builds on the
// properties left by the one before.
TEST_F(ComControl, EncodesThroughDispatchIdsLikeTheLibrary) {
  const std::string data = "Label 0042";
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 0));
  ASSERT_EQ(S_OK, PutInt(kDispQrModel, 2));
  ASSERT_EQ(S_OK, PutInt(kDispQrLevel, 1));
  ASSERT_EQ(S_OK, PutInt(kDispQrVersion, 0, VT_I2));
  ASSERT_EQ(S_OK, PutData(data));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  // The control counts joint symbols from 1, unlike the 0-based index in JointOptions.
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  ASSERT_EQ(S_OK, Refresh());
  VARIANT w = Get(kDispSymbolWidth);
  VARIANT h = Get(kDispSymbolHeight);
  EXPECT_EQ(VT_I2, w.vt);
  EXPECT_EQ(VT_I2, h.vt);
  EXPECT_EQ(21, w.iVal);
  EXPECT_EQ(21, h.iVal);

  // Only level and data are set, so the comparison holds as long as the request's defaults match
  // the values put above: QR model 2, automatic version, one symbol.
  qrmaker::EncodeRequest r;
  r.qrLevel = 1;
  r.data.assign(data.begin(), data.end());
  qrmaker::Symbol s;
  ASSERT_TRUE(qrmaker::Encode(r, s));
  const std::string bits = Bits();
  // 21 rows of 3 bytes, two digits per byte.
  EXPECT_EQ(21u * 3u * 2u, bits.size());
  EXPECT_EQ(s.ToHex(), bits);

  // Data Matrix, rectangular, two joint symbols: the second one.
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 17));
  ASSERT_EQ(S_OK, PutInt(kDispDataMatrixShape, 2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 2, VT_I2));
  // The 10 bytes split at 5, so the second symbol carries " 0042": one codeword for the space and
  // one for each of the digit pairs 00 and 42. These are the 3 codewords counted below.
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 2, VT_I2));
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(8, Get(kDispSymbolHeight).iVal);
  EXPECT_EQ(32, Get(kDispSymbolWidth).iVal);  // 4 + 3 codewords do not fit 8 x 18

  // Data that does not fit: width and height 0, an empty string.
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, 0));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  // Fixing version 1 rules out a larger symbol. Level M is still set from the first step, and
  // version 1-M holds 14 bytes, far fewer than 40.
  ASSERT_EQ(S_OK, PutInt(kDispQrVersion, 1, VT_I2));
  ASSERT_EQ(S_OK, PutData(std::string(40, 'x')));
  // Refresh succeeds even when no symbol can be built; a container learns of it from the zero size
  // and the empty string.
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(0, Get(kDispSymbolWidth).iVal);
  EXPECT_EQ(0, Get(kDispSymbolHeight).iVal);
  EXPECT_EQ("", Bits());

  // An empty array is data of length 0.
  ASSERT_EQ(S_OK, PutData(""));
  // Version 1 is still fixed, hence 21 modules again, and the earlier failure must not linger.
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(21, Get(kDispSymbolWidth).iVal);
}

// Puts an accepted value, then a refused one, and reads the property back to show that the refused
// put changed nothing.
TEST_F(ComControl, RefusedValuesLeaveThePropertyAsItWas) {
  // Many pairs straddle the edge of a range. PDF417 rows have a gap: 0 and 3..90 are valid, so 1
  // and 2 are both tried as bad values.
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
    // Values go in as VT_I4 even for the 16-bit properties, so this also covers the control's
    // conversion of the argument.
    ASSERT_EQ(S_OK, PutInt(c.id, c.good));
    EXPECT_EQ(kInvalidPropertyValue, PutInt(c.id, c.bad));
    VARIANT v = Get(c.id);
    VARIANT as;
    VariantInit(&as);
    // Converting to VT_I4 lets one comparison serve both 16-bit and 32-bit properties.
    ASSERT_EQ(S_OK, VariantChangeType(&as, &v, 0, VT_I4));
    EXPECT_EQ(c.good, as.lVal);
  }
  // 16-bit properties answer VT_I2, the others VT_I4.
  EXPECT_EQ(VT_I2, Get(kDispPdf417Rows).vt);
  EXPECT_EQ(VT_I4, Get(kDispPdf417Aspect).vt);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // The test owns this string, and VariantClear frees it after the put is refused.
  text.bstrVal = SysAllocString(L"not bytes");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, Put(kDispData, text));
  VariantClear(&text);
  // The width is a result of Refresh, so putting it must fail; the exact error is left open,
  // unlike for the unknown id 99.
  EXPECT_NE(S_OK, PutInt(kDispSymbolWidth, 5));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, PutInt(99, 1));
}

// Checks what a form designer or other OLE container asks of a control with no run-time window:
// its status bits, activation, class id and the hosting interfaces.
TEST_F(ComControl, HostableAsAnInvisibleControl) {
  IOleObject* ole = nullptr;
  ASSERT_EQ(S_OK, m_disp->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)));
  DWORD misc = 0;
  EXPECT_EQ(S_OK, ole->GetMiscStatus(DVASPECT_CONTENT, &misc));
  EXPECT_TRUE(misc & OLEMISC_INVISIBLEATRUNTIME);
  // Activation must succeed even without a client site, parent window or position rectangle.
  EXPECT_EQ(S_OK, ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr, nullptr));
  CLSID clsid = {};
  EXPECT_EQ(S_OK, ole->GetUserClassID(&clsid));
  EXPECT_TRUE(IsEqualCLSID(CLSID_QrMakerControl, clsid));
  ole->Release();
  const IID others[] = {IID_IViewObject2, IID_IPersistStreamInit, IID_IOleControl, IID_IOleInPlaceObject,
                        IID_IProvideClassInfo};
  // Each successful QueryInterface adds a reference that has to be released, or the control would
  // outlive the test.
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

// Bytes 0..255 in a scrambled order, so that every byte value and
// compaction group of the stream occurs.
std::string Binary(size_t n, unsigned seed) {
  // The result depends only on the arguments, and a shorter string is a prefix of a longer one
  // with the same seed. Seed 0 starts 0, 73, 146, 219, 36.
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 73 + seed * 151 + (i >> 3)) & 0xFF);
  return s;
}

// Checks the dimensions and the start and stop patterns here, then hands the symbol, the expected
// bytes and a decoder name to WriteSymbolImage. The case index seeds the data and names the image,
// so inserting a case renumbers those after it.
TEST_F(ComControl, Pdf417SymbolsDecodeAcrossTypesLevelsAndLayouts) {
  struct Case {
    int type;
    int level;
    int columns;
    int rows;
    int aspect;
    size_t length;
    int width;   // expected width in modules, 0 = not checked
    int height;  // expected rows, 0 = not checked
  } cases[] = {
      // Standard and truncated forms: 17 modules per data column plus start,
      // stop and row indicators (69), or start, left indicator and a one-module
      // stop bar (35).
      {1, 0, 1, 0, 5, 6, 17 + 69, 0},
      {2, 0, 1, 0, 5, 6, 17 + 35, 0},
      {3, 1, 2, 0, 5, 20, 2 * 17 + 69, 0},
      {1, 2, 3, 0, 5, 41, 3 * 17 + 69, 0},
      {2, 3, 4, 0, 5, 100, 4 * 17 + 35, 0},
      {1, 4, 6, 0, 5, 250, 6 * 17 + 69, 0},
      {2, 5, 8, 0, 5, 300, 8 * 17 + 35, 0},
      {1, 6, 12, 0, 5, 400, 12 * 17 + 69, 0},
      {2, 7, 20, 0, 5, 500, 20 * 17 + 35, 0},
      {1, 8, 30, 0, 5, 200, 30 * 17 + 69, 0},
      {1, 9, 0, 0, 5, 1000, 0, 0},  // level chosen from the amount of data
      // Fixed rows, columns from the data.
      {1, 2, 0, 3, 5, 30, 0, 3},
      {2, 2, 0, 90, 5, 600, 0, 90},
      {1, 2, 5, 20, 5, 12, 5 * 17 + 69, 20},
      // Every aspect code with both dimensions automatic.
      {1, 2, 0, 0, 1, 150, 0, 0},
      {1, 2, 0, 0, 2, 150, 0, 0},
      {1, 2, 0, 0, 3, 150, 0, 0},
      {2, 2, 0, 0, 4, 150, 0, 0},
      {1, 2, 0, 0, 5, 150, 0, 0},
      {2, 2, 0, 0, 6, 150, 0, 0},
      {1, 2, 0, 0, 7, 150, 0, 0},
  };
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, qrmaker::kSymbologyPdf417));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  // Height of the previous aspect case. The comparison needs those cases to stay together in the
  // table in rising aspect order and with equal data lengths.
  int previousRatioHeight = 0;
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    const std::string data = Binary(c.length, static_cast<unsigned>(i));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Type, c.type));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Level, c.level));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Columns, c.columns, VT_I2));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Rows, c.rows, VT_I2));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Aspect, c.aspect));
    ASSERT_EQ(S_OK, PutData(data));
    ASSERT_EQ(S_OK, Refresh());
    const qrmaker::Symbol s = Result();
    ASSERT_FALSE(s.Empty());
    if (c.width) {
      EXPECT_EQ(c.width, s.Width());
    }
    if (c.height) {
      EXPECT_EQ(c.height, s.Height());
    }
    // Every row starts with the start pattern 81111113; the standard form
    // ends with the stop pattern 711311121, the truncated one with one bar.
    for (int y = 0; y < s.Height(); ++y) {
      unsigned start = 0;
      for (int x = 0; x < 17; ++x) start = (start << 1) | (s.Get(x, y) ? 1u : 0u);
      // Runs of 8, 1, 1, 1, 1, 1, 1 and 3 modules, beginning dark, read as binary 1 1111 1110 1010
      // 1000.
      EXPECT_EQ(0x1FEA8u, start);
      unsigned stop = 0;
      // Type 2 is the truncated form; the full stop pattern is 18 modules wide, one more than the
      // start pattern.
      const int stopWidth = c.type == 2 ? 1 : 18;
      for (int x = s.Width() - stopWidth; x < s.Width(); ++x) stop = (stop << 1) | (s.Get(x, y) ? 1u : 0u);
      EXPECT_EQ(c.type == 2 ? 1u : 0x3FA29u, stop);
    }
    // A higher aspect code asks for a wider symbol: never more rows.
    if (c.columns == 0 && c.rows == 0 && c.level == 2) {
      // Aspect 1 has no predecessor and only records its height. The test on level 2 above keeps
      // the automatic-level case, which also has free rows and columns, out of this sequence.
      if (c.aspect > 1) {
        EXPECT_LE(s.Height(), previousRatioHeight);
      }
      previousRatioHeight = s.Height();
    }
    qrmaker_test::WriteSymbolImage("pdf417_control_" + std::to_string(i), s, "pdf417",
                                   std::vector<unsigned char>(data.begin(), data.end()), "zxing");
  }
}

// Data and count are put once; only the index changes between refreshes, so each pass must build
// its part from the same full data.
TEST_F(ComControl, Pdf417JointSymbolsEachDecodeToTheirPart) {
  const std::string data = Binary(100, 3);
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, qrmaker::kSymbologyPdf417));
  ASSERT_EQ(S_OK, PutData(data));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 3, VT_I2));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, i, VT_I2));
    ASSERT_EQ(S_OK, Refresh());
    const qrmaker::Symbol s = Result();
    ASSERT_FALSE(s.Empty());
    size_t b = 0;
    size_t e = 0;
    // The expected part comes from the library's own split, whose index starts at 0, hence i - 1.
    // For 100 bytes the cuts are first placed at 33 and 66, then moved back if they would divide a
    // double-byte character.
    qrmaker::SplitJointData(reinterpret_cast<const unsigned char*>(data.data()), data.size(), 3, i - 1, b, e);
    qrmaker_test::WriteSymbolImage(
        "pdf417_joint_" + std::to_string(i), s, "pdf417",
        std::vector<unsigned char>(data.begin() + static_cast<long>(b), data.begin() + static_cast<long>(e)), "zxing");
  }
}

TEST_F(ComControl, QrModel1SymbolsOfSeveralVersionsAndEveryLevel) {
  // Model 1 is QR model 1 of the control; versions above 14 do not exist
  // for it and give no symbol.
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, qrmaker::kSymbologyQr));
  ASSERT_EQ(S_OK, PutInt(kDispQrModel, 1));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolCount, 1, VT_I2));
  ASSERT_EQ(S_OK, PutInt(kDispSymbolIndex, 1, VT_I2));
  // Versions with byte data that fits even level H (7, 32, 100, 207 bytes).
  const struct {
    int version;
    size_t bytes;
  } sizes[] = {{1, 7}, {4, 30}, {9, 90}, {14, 200}};
  for (const auto& size : sizes) {
    const int v = size.version;
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE("version " + std::to_string(v) + " level " + std::to_string(level));
      // The seed differs for each version and level, so an image cannot match the data of another
      // combination.
      const std::string data = Binary(size.bytes, static_cast<unsigned>(v * 4 + level));
      ASSERT_EQ(S_OK, PutInt(kDispQrLevel, level));
      ASSERT_EQ(S_OK, PutInt(kDispQrVersion, v, VT_I2));
      ASSERT_EQ(S_OK, PutData(data));
      ASSERT_EQ(S_OK, Refresh());
      const qrmaker::Symbol s = Result();
      // Each version adds 4 modules per side: version 1 is 21 wide and version 14 is 73.
      ASSERT_EQ(17 + 4 * v, s.Width());
      ASSERT_EQ(17 + 4 * v, s.Height());
      qrmaker_test::WriteSymbolImage("qr1_v" + std::to_string(v) + "_l" + std::to_string(level) + "_control", s,
                                     "qrmodel1", std::vector<unsigned char>(data.begin(), data.end()), "zxingwasm");
    }
  }
  // The put itself succeeds, because the property accepts versions up to 40 whatever the model;
  // the limit of 14 shows only once Refresh builds the symbol.
  ASSERT_EQ(S_OK, PutInt(kDispQrVersion, 15, VT_I2));
  ASSERT_EQ(S_OK, Refresh());
  EXPECT_EQ(0, Get(kDispSymbolWidth).iVal);
  EXPECT_EQ(0, Get(kDispSymbolHeight).iVal);
}

// Pins the exact capacity from both sides: one byte too many gives no symbol, and the largest size
// fills it. Level n uses 2^(n+1) check codewords, which gives the 8 and 512 below.
TEST_F(ComControl, Pdf417CapacityOfFixedColumnsAndRows) {
  // 5 x 10 at level 2: 50 codewords less 8 check codewords and the length
  // descriptor leave 41: latch 924 and eight groups of six bytes (48 bytes)
  // fill them exactly; 49 bytes need latch 901, 40 + 1 codewords and one more.
  // 30 x 30 at level 8: 900 - 512 - 1 = 387: latch 901, 77 groups (462 bytes)
  // and one single byte; 464 bytes need 388.
  struct Case {
    int type;
    int level;
    int columns;
    int rows;
    size_t largest;
  } cases[] = {{1, 2, 5, 10, 48}, {2, 8, 30, 30, 463}};
  ASSERT_EQ(S_OK, PutInt(kDispSymbology, qrmaker::kSymbologyPdf417));
  for (const Case& c : cases) {
    SCOPED_TRACE("largest " + std::to_string(c.largest));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Type, c.type));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Level, c.level));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Columns, c.columns, VT_I2));
    ASSERT_EQ(S_OK, PutInt(kDispPdf417Rows, c.rows, VT_I2));
    // The oversized data goes first, so the second Refresh also shows that the control recovers
    // from a failed one without other properties being put again.
    const std::string data = Binary(c.largest + 1, 7);
    ASSERT_EQ(S_OK, PutData(data));
    ASSERT_EQ(S_OK, Refresh());
    EXPECT_EQ(0, Get(kDispSymbolWidth).iVal);
    EXPECT_EQ(0, Get(kDispSymbolHeight).iVal);
    ASSERT_EQ(S_OK, PutData(data.substr(0, c.largest)));
    ASSERT_EQ(S_OK, Refresh());
    const qrmaker::Symbol s = Result();
    EXPECT_EQ(c.rows, s.Height());
    // Gives 5 * 17 + 69 = 154 for the standard case and 30 * 17 + 35 = 545 for the truncated one.
    EXPECT_EQ(c.columns * 17 + (c.type == 2 ? 35 : 69), s.Width());
    qrmaker_test::WriteSymbolImage(
        "pdf417_capacity_" + std::to_string(c.largest), s, "pdf417",
        std::vector<unsigned char>(data.begin(), data.begin() + static_cast<long>(c.largest)), "zxing");
  }
}

}  // namespace
