// The dispatcher Xlat.dll driven as the label library drives it: loaded by
// path, entry points resolved by name (and by ordinal), model modules served
// by the stand-ins XlatBEEF.dll and XlatDEAD.dll built beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/common/ProcAddress.h"
#include "xlat/Xlat.h"

namespace {

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of("\\/") + 1);
}

struct XlatApi {
  HMODULE dll = nullptr;
  PFN_XLAT_INITIALIZE Initialize = nullptr;
  PFN_XLAT_GETLASTERROR TcGetLastError = nullptr;
  PFN_XLAT_GETKEYINFO GetKeyInfo = nullptr;
  PFN_XLAT_QUERYINFO QueryInfo = nullptr;
  PFN_XLAT_CONVERT Cnv[5] = {};

  explicit XlatApi(const std::string& path) {
    dll = LoadLibraryA(path.c_str());
    if (!dll) return;
    Initialize = Get<PFN_XLAT_INITIALIZE>("Initialize");
    TcGetLastError = Get<PFN_XLAT_GETLASTERROR>("TcGetLastError");
    GetKeyInfo = Get<PFN_XLAT_GETKEYINFO>("GetKeyInfo");
    QueryInfo = Get<PFN_XLAT_QUERYINFO>("QueryInfo");
    const char* names[5] = {"CnvPafToPd3", "CnvCsvToPd3", "CnvBmpToPd3", "CnvPmtToPd3", "CnvPd3ToPmt"};
    for (int i = 0; i < 5; ++i) Cnv[i] = Get<PFN_XLAT_CONVERT>(names[i]);
  }
  // An Initialize that loads no model lets go of the model (and of the
  // dispatcher's hold on itself), so the next test starts from nothing loaded.
  ~XlatApi() {
    if (!dll) return;
    if (Initialize) Initialize(nullptr);
    FreeLibrary(dll);
  }
  template <typename Fn>
  Fn Get(const char* name) {
    return GetProcAs<Fn>(dll, name);
  }
  bool Complete() const {
    bool all = dll && Initialize && TcGetLastError && GetKeyInfo && QueryInfo;
    for (auto f : Cnv) all = all && f;
    return all;
  }
};

typedef const char*(WINAPI* PFN_FAKE_LAST_CALL)(void);
typedef int(WINAPI* PFN_FAKE_INITIALIZE_COUNT)(void);

std::string FakeLastCall(const char* modulePath) {
  HMODULE m = GetModuleHandleA(modulePath);
  if (!m) return "(module not loaded)";
  auto fn = GetProcAs<PFN_FAKE_LAST_CALL>(m, "FakeLastCall");
  return fn ? fn() : "(no FakeLastCall)";
}

// Initialize calls the loaded instance of a stand-in has seen; -1 when it is not loaded.
int FakeInitializeCount(const std::string& modulePath) {
  HMODULE m = GetModuleHandleA(modulePath.c_str());
  auto fn = m ? GetProcAs<PFN_FAKE_INITIALIZE_COUNT>(m, "FakeInitializeCount") : nullptr;
  return fn ? fn() : -1;
}

// A folder of its own under the temporary folder, removed with its files.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    GetTempFileNameA(base, "xld", 0, name);
    DeleteFileA(name);
    CreateDirectoryA(name, nullptr);
    m_path = std::string(name) + "\\";
  }
  ~TempFolder() {
    for (const std::string& f : m_files) DeleteFileA((m_path + f).c_str());
    RemoveDirectoryA(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }
  bool CopyIn(const std::string& from, const std::string& name) {
    m_files.push_back(name);
    return CopyFileA(from.c_str(), (m_path + name).c_str(), FALSE) != 0;
  }

 private:
  std::string m_path;
  std::vector<std::string> m_files;
};

}  // namespace

TEST(Dispatcher, ExportsTheNineFunctionsByNameAndFixedOrdinal) {
  XlatApi api(ExeFolder() + "Xlat.dll");
  ASSERT_TRUE(api.Complete());
  const char* names[9] = {"Initialize",  "TcGetLastError", "GetKeyInfo",  "QueryInfo",  "CnvPafToPd3",
                          "CnvCsvToPd3", "CnvBmpToPd3",    "CnvPmtToPd3", "CnvPd3ToPmt"};
  for (int ordinal = 1; ordinal <= 9; ++ordinal)
    EXPECT_EQ(GetProcAddress(api.dll, MAKEINTRESOURCEA(ordinal)), GetProcAddress(api.dll, names[ordinal - 1]))
        << names[ordinal - 1];
}

TEST(Dispatcher, WithoutModuleEveryForwarderAnswersZeroAndLastErrorMinusOne) {
  XlatApi api(ExeFolder() + "Xlat.dll");
  ASSERT_TRUE(api.Complete());
  // Fresh library: nothing loaded yet.
  UINT count = 5;
  char name[XLAT_KEYNAME_BUFFER] = "x";
  EXPECT_EQ(-1, api.TcGetLastError());
  EXPECT_EQ(0, api.GetKeyInfo(1, 0x0100, name, &count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(0, api.QueryInfo(1, 0x0800, 0));
  for (auto fn : api.Cnv) EXPECT_EQ(0, fn("a.bmp", "b.pd3"));

  // A code without a module file: 0, and still nothing loaded.
  EXPECT_EQ(0, api.Initialize("0bad"));
  EXPECT_EQ(-1, api.TcGetLastError());
  EXPECT_EQ(0, api.QueryInfo(2, 0, 0));
}

TEST(Dispatcher, ForwardsEveryCallWithItsArgumentsAndResult) {
  const std::string bin = ExeFolder();
  XlatApi api(bin + "Xlat.dll");
  ASSERT_TRUE(api.Complete());
  ASSERT_EQ(7, api.Initialize("beef"));
  const std::string fake = bin + "XlatBEEF.dll";
  EXPECT_EQ("Initialize|beef|(null)", FakeLastCall(fake.c_str()));

  EXPECT_EQ(1234, api.TcGetLastError());
  UINT count = 0;
  char name[XLAT_KEYNAME_BUFFER] = "";
  EXPECT_EQ(43, api.GetKeyInfo(3, 0x0900, name, &count));
  EXPECT_STREQ("k3-900", name);
  EXPECT_EQ(3u + 0x0900, count);
  EXPECT_EQ(40, api.GetKeyInfo(0, 0x0100, nullptr, &count));
  EXPECT_EQ(0x0100u, count);
  EXPECT_EQ(4 * 10000 + 2 * 10 + 9, api.QueryInfo(4, 2, 9));

  const char* names[5] = {"CnvPafToPd3", "CnvCsvToPd3", "CnvBmpToPd3", "CnvPmtToPd3", "CnvPd3ToPmt"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(51 + i, api.Cnv[i]("C:\\in\\src.x", "C:\\out\\dst.pd3")) << names[i];
    EXPECT_EQ(std::string(names[i]) + "|C:\\in\\src.x|C:\\out\\dst.pd3", FakeLastCall(fake.c_str()));
  }

  // Initialize frees the model it loaded before, also when the new code fails.
  EXPECT_EQ(0, api.Initialize("0bad"));
  EXPECT_EQ(nullptr, GetModuleHandleA(fake.c_str()));
  EXPECT_EQ(-1, api.TcGetLastError());
}

TEST(Dispatcher, KeepsAModuleWithoutInitializeAndForwardsWhatItHas) {
  XlatApi api(ExeFolder() + "Xlat.dll");
  ASSERT_TRUE(api.Complete());
  EXPECT_EQ(0, api.Initialize("dead"));
  EXPECT_EQ(77, api.TcGetLastError());
  EXPECT_EQ(0, api.QueryInfo(1, 0x0100, 0));
  EXPECT_EQ(0, api.Cnv[2]("a.bmp", "b.pd3"));
}

TEST(Dispatcher, RefusesAnyCodeThatIsNotFourHexDigits) {
  const std::string bin = ExeFolder();
  XlatApi api(bin + "Xlat.dll");
  ASSERT_TRUE(api.Complete());
  const char* refused[] = {"",         "bee",          "beeff",  "be ef", "beeg",  " beef", "beef ",
                           "beef.dll", "..\\XlatBEEF", "\\beef", "C:be",  "be\\e", "./bf",  "0x12"};
  for (const char* code : refused) {
    ASSERT_EQ(7, api.Initialize("beef"));  // a module is loaded ...
    EXPECT_EQ(0, api.Initialize(code)) << '"' << code << '"';
    EXPECT_EQ(-1, api.TcGetLastError()) << '"' << code << '"';  // ... and is gone
  }
  EXPECT_EQ(0, api.Initialize(nullptr));
  // Letter case of the digits does not matter.
  EXPECT_EQ(7, api.Initialize("BeEf"));
}

TEST(Dispatcher, FreesTheModelAtTheNextInitializeOnly) {
  const std::string bin = ExeFolder();
  const std::string xlat = bin + "Xlat.dll", beef = bin + "XlatBEEF.dll", dead = bin + "XlatDEAD.dll";
  ASSERT_EQ(nullptr, GetModuleHandleA(xlat.c_str()));  // nothing left over from other tests
  HMODULE dispatcher = LoadLibraryA(xlat.c_str());
  ASSERT_NE(nullptr, dispatcher);
  auto initialize = GetProcAs<PFN_XLAT_INITIALIZE>(dispatcher, "Initialize");
  ASSERT_NE(nullptr, initialize);
  ASSERT_EQ(7, initialize("beef"));
  EXPECT_EQ(1, FakeInitializeCount(beef));

  // Unloading the dispatcher frees nothing: it keeps itself loaded while it
  // holds a model, and loaded again it is the same instance with that model.
  FreeLibrary(dispatcher);
  EXPECT_NE(nullptr, GetModuleHandleA(xlat.c_str()));
  EXPECT_EQ(1, FakeInitializeCount(beef));
  dispatcher = LoadLibraryA(xlat.c_str());
  ASSERT_NE(nullptr, dispatcher);
  initialize = GetProcAs<PFN_XLAT_INITIALIZE>(dispatcher, "Initialize");
  auto lastError = GetProcAs<PFN_XLAT_GETLASTERROR>(dispatcher, "TcGetLastError");
  EXPECT_EQ(1234, lastError());

  // The same code again: the old instance is freed first, so the model
  // starts from freshly loaded state.
  ASSERT_EQ(7, initialize("beef"));
  EXPECT_EQ(1, FakeInitializeCount(beef));

  // Another model: the one before is released at once.
  EXPECT_EQ(0, initialize("dead"));
  EXPECT_EQ(nullptr, GetModuleHandleA(beef.c_str()));
  EXPECT_NE(nullptr, GetModuleHandleA(dead.c_str()));
  EXPECT_EQ(77, lastError());

  // A code that loads nothing releases the model and the dispatcher's hold
  // on itself; the caller's FreeLibrary then unloads the dispatcher.
  EXPECT_EQ(0, initialize(""));
  EXPECT_EQ(nullptr, GetModuleHandleA(dead.c_str()));
  EXPECT_EQ(-1, lastError());
  EXPECT_NE(nullptr, GetModuleHandleA(xlat.c_str()));
  FreeLibrary(dispatcher);
  EXPECT_EQ(nullptr, GetModuleHandleA(xlat.c_str()));
}

TEST(Dispatcher, LoadsTheModelOnlyFromItsOwnFolder) {
  const std::string bin = ExeFolder();
  TempFolder folder;
  ASSERT_TRUE(folder.CopyIn(bin + "Xlat.dll", "Xlat.dll"));
  char oldDir[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, oldDir);
  SetCurrentDirectoryA(bin.c_str());  // XlatBEEF.dll lies in the current and the program's folder
  {
    XlatApi api(folder.Path() + "Xlat.dll");
    ASSERT_TRUE(api.Complete());
    EXPECT_EQ(0, api.Initialize("beef"));
    EXPECT_EQ(-1, api.TcGetLastError());
    EXPECT_EQ(nullptr, GetModuleHandleA((bin + "XlatBEEF.dll").c_str()));

    ASSERT_TRUE(folder.CopyIn(bin + "XlatBEEF.dll", "XlatBEEF.dll"));
    EXPECT_EQ(7, api.Initialize("beef"));
    EXPECT_NE(nullptr, GetModuleHandleA((folder.Path() + "XlatBEEF.dll").c_str()));
    EXPECT_EQ(nullptr, GetModuleHandleA((bin + "XlatBEEF.dll").c_str()));
    EXPECT_EQ(0, api.Initialize("0bad"));  // unloads it, so the folder can be removed
  }
  SetCurrentDirectoryA(oldDir);
}
