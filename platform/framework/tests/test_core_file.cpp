// CFile, CMemFile, CSharedFile, CStdioFile and CFileFind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework/include/afxfile.h"

namespace {

// A fresh empty folder under %TEMP%, removed with its files afterwards.
struct TempDir {
  TempDir() {
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    // GetTempPathA returns a path that ends in a backslash, so the folder name can follow
    // directly. The process id keeps test programs that run at the same time in separate folders.
    path = std::string(szTemp) + "fwa_files_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path.c_str(), NULL);
  }
  ~TempDir() {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string name = path + "\\" + fd.cFileName;
        // DeleteFileA refuses a read-only file, so the attribute is cleared first, in case a test
        // stopped before doing so itself.
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(name.c_str());
      } while (FindNextFileA(h, &fd));
      // The search handle has to be closed before the folder is removed, because an open one keeps
      // the folder in existence. DeleteFileA does not remove subfolders, so a test that makes one
      // must remove it.
      FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
  }
  std::string operator/(const char* name) const { return path + "\\" + name; }
  std::string path;
};

std::string ReadAll(const std::string& path) {
  std::string out;
  // Uses the Windows calls directly, so the check does not depend on the classes under test. The
  // share mode allows other readers but no writer: while a file is still open for writing this
  // fails and returns "<missing>".
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[4096];
  // Receives the number of bytes read. At the end of the file ReadFile succeeds with 0 bytes,
  // which ends the loop.
  DWORD n;
  while (ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0) out.append(buf, n);
  CloseHandle(h);
  return out;
}

}  // namespace

TEST(File, WriteSeekReadLengthAndNames) {
  TempDir dir;
  std::string path = dir / "label.one.lbl";
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_STREQ("label.one.lbl", file.GetFileName());
  // The title drops just the last extension, so the first dot in the name stays.
  EXPECT_STREQ("label.one", file.GetFileTitle());
  EXPECT_STREQ(path.c_str(), file.GetFilePath());
  file.Write("0123456789", 10);
  EXPECT_EQ(10u, file.GetLength());
  // Seek returns the new position counted from the start of the file. Reading 3 bytes from 4 gives
  // "456", and the zeroed buffer supplies the terminator.
  EXPECT_EQ(4u, file.Seek(4, CFile::begin));
  char buf[16] = {0};
  EXPECT_EQ(3u, file.Read(buf, 3));
  EXPECT_STREQ("456", buf);
  // One byte before the end of 10 bytes is position 9, so the following read finds a single byte
  // although it asks for ten.
  EXPECT_EQ(9u, file.Seek(-1, CFile::end));
  EXPECT_EQ(1u, file.Read(buf, 10));  // short read at the end, no exception
  EXPECT_EQ(0u, file.Read(buf, 10));
  file.SetLength(5);
  EXPECT_EQ(5u, file.GetLength());
  CFileStatus status;
  EXPECT_TRUE(file.GetStatus(status));
  EXPECT_EQ(5u, status.m_size);
  // Close must come before ReadAll, which cannot open the file while this handle has write access.
  file.Close();
  EXPECT_EQ(CFile::hFileNull, file.m_hFile);
  EXPECT_EQ("01234", ReadAll(path));
}

TEST(File, OpenModesCreateTruncateAndSharing) {
  TempDir dir;
  std::string path = dir / "modes.bin";
  {
    // The inner block closes the file at its end, so that the next block can open it again.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("abcdef", 6);
  }
  {
    // modeNoTruncate keeps the contents.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(6u, f.GetLength());
    // shareExclusive (the default) refuses a second opener.
    CFile g;
    // With an exception object passed in, Open reports the failure by returning FALSE and filling
    // in the cause. The object is on the stack, so there is no Delete.
    CFileException ex;
    EXPECT_FALSE(g.Open(path.c_str(), CFile::modeRead, &ex));
    EXPECT_EQ(CFileException::sharingViolation, ex.m_cause);
  }
  {
    CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CFile g;
    // Two openers get along when each one's share mode permits the other's access: f allows
    // readers, and g allows everything, including f.
    EXPECT_TRUE(g.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    // Writing through a read-only handle fails with an exception.
    bool bThrown = false;
    try {
      f.Write("x", 1);
    } catch (CFileException* e) {
      bThrown = true;
      EXPECT_EQ(CFileException::accessDenied, e->m_cause);
      e->Delete();
    }
    // Without this flag the test would pass silently if Write did not throw.
    EXPECT_TRUE(bThrown);
  }
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);  // truncates
    EXPECT_EQ(0u, f.GetLength());
  }
}

TEST(File, StaticRenameRemoveAndStatus) {
  TempDir dir;
  std::string a = dir / "a.txt", b = dir / "b.txt";
  {
    // The block closes the file before it is renamed.
    CFile f(a.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("hello", 5);
  }
  CFile::Rename(a.c_str(), b.c_str());
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus(a.c_str(), status));
  ASSERT_TRUE(CFile::GetStatus(b.c_str(), status));
  EXPECT_EQ(5u, status.m_size);
  EXPECT_STREQ(b.c_str(), status.m_szFullName);
  // The time counts seconds since 1970, and this value lies in 2001. It is a rough lower bound
  // showing that a real time was filled in.
  EXPECT_GT(status.m_mtime.GetTime(), (__time64_t)1000000000);

  // SetStatus: a modification time and the read-only attribute.
  status.m_mtime = CTime((__time64_t)1262304000);  // 2010-01-01 00:00 UTC
  status.m_attribute = CFile::readOnly;
  CFile::SetStatus(b.c_str(), status);
  CFileStatus again;
  ASSERT_TRUE(CFile::GetStatus(b.c_str(), again));
  EXPECT_EQ((__time64_t)1262304000, again.m_mtime.GetTime());
  // Tests the single bit, since the file system may report other attributes, such as archive,
  // along with it.
  EXPECT_TRUE(again.m_attribute & CFile::readOnly);
  // The read-only attribute has to go again before Remove, because Windows does not delete a
  // read-only file.
  again.m_attribute = CFile::normal;
  CFile::SetStatus(b.c_str(), again);

  CFile::Remove(b.c_str());
  EXPECT_FALSE(CFile::GetStatus(b.c_str(), status));
  try {
    CFile::Remove(b.c_str());
    // Reached when Remove did not throw, and makes the test fail in that case.
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
    e->Delete();
  }
}

TEST(File, DuplicateSharesThePosition) {
  // Declared before the file, so it is destroyed after it: the file handle is closed by the time
  // the folder is cleared.
  TempDir dir;
  std::string path = dir / "dup.bin";
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("xyz", 3);
  CFile* pDup = f.Duplicate();
  // Both handles refer to one open file with one position. The duplicate starts at 3, where f
  // stopped writing, and its "!" lands there and makes the length 4.
  EXPECT_EQ(3u, pDup->GetPosition());
  pDup->Write("!", 1);
  delete pDup;  // closes only its own handle
  EXPECT_EQ(4u, f.GetLength());
}

TEST(File, LockRangeExcludesOtherHandles) {
  TempDir dir;
  std::string path = dir / "lock.bin";
  // Both openers need shareDenyNone with read and write access; otherwise the second open would
  // fail before a lock is tried.
  CFile a(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
  a.Write("0123456789", 10);
  CFile b(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
  a.LockRange(2, 4);
  try {
    // The range 5 to 6 meets the locked range 2 to 5 in byte 5, which is enough for a refusal.
    b.LockRange(5, 2);  // overlaps bytes 2..5
    ADD_FAILURE() << "overlapping lock granted";
  } catch (CFileException* e) {
    EXPECT_EQ(CFileException::lockViolation, e->m_cause);
    e->Delete();
  }
  b.LockRange(6, 2);  // next to it is free
  b.UnlockRange(6, 2);
  // Unlocking names the same start and length as the lock. After that the range refused above can
  // be locked by b.
  a.UnlockRange(2, 4);
  b.LockRange(5, 2);
  b.UnlockRange(5, 2);
  EXPECT_THROW(a.UnlockRange(2, 4), CFileException*);  // not locked any more
}

TEST(MemFile, GrowsReadsSeeksAndDetaches) {
  // The buffer grows in steps of 16 bytes, so writing 100 bytes needs more than one step.
  CMemFile file(16);
  std::string text(100, 'm');
  file.Write(text.data(), (UINT)text.size());
  EXPECT_EQ(100u, file.GetLength());
  // Seeking past the end and writing leaves zeros in the gap.
  file.Seek(110, CFile::begin);
  file.Write("E", 1);
  // The gap covers positions 100 to 109 and the "E" is at 110, so the length is 111.
  EXPECT_EQ(111u, file.GetLength());
  file.SeekToBegin();
  std::vector<char> back(200);
  EXPECT_EQ(111u, file.Read(&back[0], 200));
  EXPECT_EQ('\0', back[105]);
  EXPECT_EQ('E', back[110]);
  EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException*);

  // Detach hands the buffer to the caller, who must free it, and leaves the file empty.
  BYTE* p = file.Detach();
  EXPECT_EQ(0u, file.GetLength());
  EXPECT_EQ('m', p[0]);
  free(p);
}

TEST(MemFile, AttachedBufferIsFixedUnlessItMayGrow) {
  BYTE fixed[4] = {1, 2, 3, 4};
  // Without a grow size the file takes the existing four bytes as its contents and cannot become
  // longer.
  CMemFile file(fixed, sizeof(fixed));
  EXPECT_EQ(4u, file.GetLength());
  BYTE b;
  file.Read(&b, 1);
  EXPECT_EQ(1, b);
  // The read above moved the position to 1, so this byte replaces fixed[1], in the caller's own
  // array.
  file.Write("\x09", 1);
  EXPECT_EQ(9, fixed[1]);
  file.SeekToEnd();
  bool bThrown = false;
  try {
    // The position is at the end, so even one byte would need a larger buffer, and Write throws a
    // memory exception. The length stays at 4.
    file.Write("x", 1);
  } catch (CMemoryException* e) {
    bThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  EXPECT_EQ(4u, file.GetLength());

  // With a grow size the attached buffer starts empty and the caller's
  // memory is left alone when the file outgrows it.
  BYTE small[2] = {0xAA, 0xAA};
  CMemFile growing;
  growing.Attach(small, sizeof(small), 8);
  EXPECT_EQ(0u, growing.GetLength());
  growing.Write("abcdef", 6);
  EXPECT_EQ(6u, growing.GetLength());
  EXPECT_EQ(0xAA, small[0]);
  // This is the block the file allocated when six bytes did not fit into two, not the array on the
  // stack, so it can be freed.
  BYTE* p = growing.Detach();
  EXPECT_EQ(0, memcmp(p, "abcdef", 6));
  free(p);
}

TEST(SharedFile, DetachGivesAGlobalHandleWithTheBytes) {
  CSharedFile file(GMEM_MOVEABLE, 64);
  file.Write("label data", 10);
  // The text contains a zero byte, so the length is given explicitly, and the check below uses
  // memcmp since a string comparison would stop at that byte.
  file.Write("\0tail", 5);
  HGLOBAL h = file.Detach();
  ASSERT_TRUE(h != NULL);
  EXPECT_EQ(0u, file.GetLength());
  // The block is 15 bytes long, the written length of 10 + 5, and not the 64 of the grow size.
  EXPECT_EQ(15u, GlobalSize(h));
  const char* p = (const char*)GlobalLock(h);
  EXPECT_EQ(0, memcmp(p, "label data\0tail", 15));
  GlobalUnlock(h);

  // SetHandle reads a block back as a file (and frees it when done).
  CSharedFile reader;
  // From here on the reader owns the handle, so the test does not free h itself.
  reader.SetHandle(h);
  EXPECT_EQ(15u, reader.GetLength());
  char buf[16] = {0};
  EXPECT_EQ(10u, reader.Read(buf, 10));
  EXPECT_STREQ("label data", buf);

  CSharedFile empty;
  // A file without data still gives a real handle, which the caller owns and must free.
  HGLOBAL hEmpty = empty.Detach();
  EXPECT_TRUE(hEmpty != NULL);
  GlobalFree(hEmpty);
}

TEST(StdioFile, TextModeWritesCrLfAndReadsLines) {
  TempDir dir;
  std::string path = dir / "lines.txt";
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("first\n");
    f.WriteString("second line\nlast");
  }
  // ReadAll sees the raw bytes, where text mode has turned each "\n" into CR LF. The last part had
  // no line end and does not get one.
  EXPECT_EQ("first\r\nsecond line\r\nlast", ReadAll(path));
  CStdioFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::typeText));
  CString line;
  EXPECT_TRUE(f.ReadString(line));
  EXPECT_STREQ("first", line);
  char buf[64];
  // This overload keeps the "\n" and returns the buffer, while the CString overload above removes
  // it. At the end of the file one returns NULL and the other FALSE.
  EXPECT_STREQ("second line\n", f.ReadString(buf, sizeof(buf)));
  // The last line has no line end but still counts as a line; the call after it returns FALSE.
  EXPECT_TRUE(f.ReadString(line));
  EXPECT_STREQ("last", line);
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_TRUE(f.ReadString(buf, sizeof(buf)) == NULL);
  // The same path is created anew below, so the first reader has to let go of it.
  f.Close();

  // A line longer than the internal chunk arrives whole.
  std::string longLine(1000, 'L');
  {
    CStdioFile g(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    g.WriteString((longLine + "\n").c_str());
  }
  CStdioFile g(path.c_str(), CFile::modeRead);
  EXPECT_TRUE(g.ReadString(line));
  EXPECT_EQ(longLine, std::string((LPCTSTR)line));
}

TEST(FileFind, ListsFilesWithPathsAndAttributes) {
  TempDir dir;
  for (const char* name : {"one.lbl", "two.lbl", "other.txt"}) {
    CFile f((dir / name).c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("12345", 5);
  }
  // A folder whose name also matches the pattern, to show that the search returns folders and that
  // IsDirectory tells them apart.
  CreateDirectoryA((dir / "sub.lbl").c_str(), NULL);

  CFileFind finder;
  std::vector<std::string> files;
  BOOL bWorking = finder.FindFile((dir / "*.lbl").c_str());
  while (bWorking) {
    // FindNextFile loads the entry that the calls below describe, so it must come first. Its
    // result says whether more entries follow; after FALSE the current one must still be handled.
    bWorking = finder.FindNextFile();
    if (finder.IsDots()) continue;
    if (finder.IsDirectory()) {
      EXPECT_STREQ("sub.lbl", finder.GetFileName());
      continue;
    }
    files.push_back((LPCTSTR)finder.GetFileName());
    EXPECT_EQ(5u, finder.GetLength());
    EXPECT_EQ(dir / files.back().c_str(), std::string((LPCTSTR)finder.GetFilePath()));
    EXPECT_EQ(files.back().substr(0, 3), std::string((LPCTSTR)finder.GetFileTitle()));
  }
  // The order in which a search returns files depends on the file system, so the names are sorted
  // before comparing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ((std::vector<std::string>{"one.lbl", "two.lbl"}), files);
  // The cleanup in TempDir deletes files but not folders, and a folder left inside would keep it
  // from being removed.
  RemoveDirectoryA((dir / "sub.lbl").c_str());

  CFileFind none;
  EXPECT_FALSE(none.FindFile((dir / "*.nothing").c_str()));
}
