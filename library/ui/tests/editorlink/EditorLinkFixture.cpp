#include "library/ui/tests/editorlink/EditorLinkFixture.h"

#include <windows.h>
#include <stdio.h>
#include <oleauto.h>

#include "library/ui/EditorLink.h"

namespace {

const char kFakeKey[] = "Software\\WxLibTest\\FakeEditor";

// A type library describing the editor's document interface as a dispatch
// interface: COM marshals the interface between the processes through the
// system's dispatch proxy, which finds the interface by its type library.
void RegisterTypeLibrary(const std::string& folder) {
  // Registration is done once per process. The flag is set only at the end, so a failed attempt is
  // repeated by the next test.
  static bool s_done = false;
  if (s_done) return;
  const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\WxLabelDocument.tlb";
  ICreateTypeLib2* pLib = NULL;
  ASSERT_EQ(S_OK, ::CreateTypeLib2(sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, path.c_str(), &pLib));
  const GUID libid = {0xAD2F66A5, 0x58AB, 0x49C0, {0x8E, 0x5D, 0x9E, 0x83, 0x32, 0xF4, 0x48, 0xF1}};
  pLib->SetGuid(libid);
  pLib->SetName((LPOLESTR)L"WxLabelEditorTest");
  pLib->SetVersion(1, 0);
  ICreateTypeInfo* pInfo = NULL;
  ASSERT_EQ(S_OK, pLib->CreateTypeInfo((LPOLESTR)L"IWxLabelDocument", TKIND_DISPATCH, &pInfo));
  pInfo->SetGuid(IID_IWxLabelDocument);
  ITypeLib* pStd = NULL;
  ASSERT_EQ(S_OK, ::LoadTypeLib(L"stdole2.tlb", &pStd));
  ITypeInfo* pDispatch = NULL;
  ASSERT_EQ(S_OK, pStd->GetTypeInfoOfGuid(IID_IDispatch, &pDispatch));
  // The dispatch interface needs IDispatch as its base, so the type is imported from the standard
  // OLE library and added as the first implemented type.
  HREFTYPE ref = 0;
  ASSERT_EQ(S_OK, pInfo->AddRefTypeInfo(pDispatch, &ref));
  ASSERT_EQ(S_OK, pInfo->AddImplType(0, ref));
  ASSERT_EQ(S_OK, pInfo->LayOut());
  pDispatch->Release();
  pStd->Release();
  pInfo->Release();
  ASSERT_EQ(S_OK, pLib->SaveAllChanges());
  // The library is saved and released first, then loaded again from its file, because that load is
  // what registers it.
  pLib->Release();
  ITypeLib* pSaved = NULL;
  ASSERT_EQ(S_OK, ::LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &pSaved));
  pSaved->Release();
  s_done = true;
}

// A null name writes the key's default value, which is where RegisterEditor puts the server
// command. The stored size counts the closing zero.
void SetString(HKEY root, const char* path, const char* name, const std::string& value) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(root, path, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL)) << path;
  ::RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
  ::RegCloseKey(key);
}

}  // namespace

std::string CFakeEditorUser::FakeEditorPath() {
  char path[MAX_PATH];
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of('\\') + 1) + "FakeEditor.exe";
}

void CFakeEditorUser::RegisterEditor(const std::string& commandLine) {
  SetString(HKEY_LOCAL_MACHINE, EDITOR_SERVER_KEY, NULL, commandLine);
}

void CFakeEditorUser::UnregisterEditor() {
  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}");
}

void CFakeEditorUser::SetFake(const char* name, DWORD value) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kFakeKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL));
  ::RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
  ::RegCloseKey(key);
}

void CFakeEditorUser::InstallFakeEditor(const std::string& strLogFolder) {
  // OleInitialize is paired with the OleUninitialize in RemoveFakeEditor. The old key is deleted
  // before the log path is written, so settings left by an earlier test do not carry over.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  ::RegDeleteTreeA(HKEY_CURRENT_USER, kFakeKey);
  m_log = strLogFolder + "\\fake editor.log";
  SetString(HKEY_CURRENT_USER, kFakeKey, "Log", m_log);
  RegisterTypeLibrary(LibTest::OutFolder());
  // The quotes keep a program path with spaces together as one argument.
  RegisterEditor("\"" + FakeEditorPath() + "\"");
}

void CFakeEditorUser::RemoveFakeEditor() {
  ::RegDeleteTreeA(HKEY_CURRENT_USER, kFakeKey);
  ::OleUninitialize();
}

void EditorLinkTest::SetUp() {
  LibTest::SetUp();
  InstallFakeEditor(Work());
}

// Undoes SetUp in reverse order. The editor's registration under HKEY_LOCAL_MACHINE stays until
// UnregisterEditor is called.
void EditorLinkTest::TearDown() {
  RemoveFakeEditor();
  LibTest::TearDown();
}

std::vector<std::string> CFakeEditorUser::LogLines() const {
  std::vector<std::string> lines;
  std::string text, line;
  if (FILE* f = fopen(m_log.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    fclose(f);
  }
  // A line counts only once its line feed is there, so a line still being written by the other
  // process is left out. A missing log gives an empty list.
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  return lines;
}

std::string CFakeEditorUser::LogText() const {
  std::string s;
  for (const std::string& l : LogLines()) s += (s.empty() ? "" : "; ") + l;
  return s;
}

void CFakeEditorUser::ClearLog() const { ::DeleteFileA(m_log.c_str()); }

// Looks before it sleeps, so even a wait of 0 ms checks once. The whole log is searched each time,
// so lines from before the call match too unless ClearLog was called.
bool CFakeEditorUser::WaitForLog(const std::string& start, DWORD ms) const {
  for (DWORD waited = 0;; waited += 50) {
    for (const std::string& l : LogLines())
      if (l.compare(0, start.size(), start) == 0) return true;
    if (waited >= ms) return false;
    ::Sleep(50);
  }
}

std::string CFakeEditorUser::MakeLabel(const std::string& folder, const std::string& name,
                                       const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  const std::string path = folder + "\\" + name;
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  return path;
}
