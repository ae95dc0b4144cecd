/*
 * Gives each label test a folder of its own and reads and writes files at byte level, so that what
 * the document saves can be compared with hand-built data. SetUp puts the folder's path in
 * m_strDir and remembers the OLE user-control setting; TearDown empties and removes the folder and
 * puts the setting back, so a fixture that overrides either one must call the base version. The
 * compound-file helpers use structured storage directly instead of the document's own code, which
 * keeps them an independent check of it.
 */
#include "editor/document/tests/DocTestSupport.h"

#include <cstdio>

#include "editor/printing/PrinterList.h"

void DocTestBase::SetUp() {
  // Documents take and release the application's OLE lock; the last release
  // must not end the test process's message loop.
  // Sheets bind the current printer; these tests use sheets without one, so
  // that the stored geometry is what the label file says.
  GetPrinterList()->RemoveAll();
  m_bOldUserCtrl = AfxOleGetUserCtrl();
  AfxOleSetUserCtrl(TRUE);
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name keep tests apart, as in
  // "wxdoc_LabelFile_BadFilesFailWithoutHalfLoadedContent". If the folder is left from an earlier
  // run, the call below fails without harm and the folder is used again.
  m_strDir = std::string(szTemp) + "wxdoc_" + pInfo->test_suite_name() + "_" + pInfo->name();
  ::CreateDirectoryA(m_strDir.c_str(), NULL);
}

void DocTestBase::TearDown() {
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((m_strDir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // Skipping directories also passes over "." and "..". A test that made a subfolder would
      // keep RemoveDirectoryA from working, since that removes empty folders only.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA((m_strDir + "\\" + fd.cFileName).c_str());
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryA(m_strDir.c_str());
  AfxOleSetUserCtrl(m_bOldUserCtrl);
}

std::vector<BYTE> DocTestBase::ReadFileBytes(const std::string& path) {
  std::vector<BYTE> v;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return v;
  BYTE buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) v.insert(v.end(), buf, buf + n);
  fclose(f);
  return v;
}

void DocTestBase::WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f != NULL);
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::vector<BYTE> ReadCompoundStream(const std::string& path, const wchar_t* pszStream, BOOL* pbFound) {
  std::vector<BYTE> v;
  if (pbFound) *pbFound = FALSE;
  wchar_t wPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wPath, MAX_PATH);
  IStorage* pStg = NULL;
  // The document may still hold the file it saved.
  if (FAILED(::StgOpenStorage(wPath, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &pStg)) &&
      FAILED(::StgOpenStorage(wPath, NULL, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, NULL, 0, &pStg)))
    return v;
  IStream* pStm = NULL;
  if (SUCCEEDED(pStg->OpenStream(pszStream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStm))) {
    // Set as soon as the stream opens, so an empty stream can be told from a missing one.
    if (pbFound) *pbFound = TRUE;
    BYTE buf[4096];
    ULONG n = 0;
    while (SUCCEEDED(pStm->Read(buf, sizeof(buf), &n)) && n > 0) v.insert(v.end(), buf, buf + n);
    pStm->Release();
  }
  pStg->Release();
  return v;
}

void DocTestBase::WriteCompoundFile(const std::string& path, const std::vector<BYTE>& contents,
                                    const std::vector<BYTE>* pLink) {
  wchar_t wPath[MAX_PATH];
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wPath, MAX_PATH);
  IStorage* pStg = NULL;
  ASSERT_TRUE(SUCCEEDED(::StgCreateDocfile(wPath, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg)));
  auto put = [&](const wchar_t* name, const std::vector<BYTE>& bytes) {
    IStream* pStm = NULL;
    ASSERT_TRUE(SUCCEEDED(pStg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStm)));
    ULONG n = 0;
    if (!bytes.empty()) pStm->Write(bytes.data(), (ULONG)bytes.size(), &n);
    pStm->Release();
  };
  put(L"Contents", contents);
  if (pLink != NULL) put(L"Wexly4 Database", *pLink);
  pStg->Commit(STGC_DEFAULT);
  pStg->Release();
}

std::vector<BYTE> ArchiveObjectBytes(CObject* pObj, CWxDoc* pDoc) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = pDoc;
    pObj->Serialize(ar);
    // Close flushes the archive's buffer into the file; a length taken before it would miss the
    // buffered bytes.
    ar.Close();
  }
  UINT n = (UINT)file.GetLength();
  std::vector<BYTE> v(n);
  file.SeekToBegin();
  if (n) file.Read(v.data(), n);
  return v;
}
