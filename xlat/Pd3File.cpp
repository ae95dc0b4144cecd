/*
 * Builds a printer-data file whose header can be completed only when the payload is whole.
 * CreateForConversion opens a temporary file, the Write methods append to it, and CommitConversion
 * pads it, lets Finish measure and sum the payload and rewrite the header, and then has Commit
 * rename the file. A non-empty m_tempPath marks an output not yet in place, which Close and the
 * destructor delete.
 */
#include "xlat/Pd3File.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "xlat/CharEncoder.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatState.h"
#include "xlat/Xlat.h"

CPd3File::CPd3File() { InitHeader(); }

CPd3File::CPd3File(LPCSTR path, UINT flags) {
  InitHeader();
  if (flags & PD3_MODE_CREATE) {
    m_file.Open(path, CXlatFile::modeCreate);
  } else {
    m_file.Open(path, (flags & PD3_MODE_READWRITE) ? CXlatFile::modeReadWrite : CXlatFile::modeRead);
    m_file.ReadExact(&m_header, sizeof(m_header));
    m_file.Seek(0);
  }
}

CPd3File::~CPd3File() { Close(); }

void CPd3File::CreateForConversion(LPCSTR path) {
  Close();
  if (!path || !*path) throw CXlatFileException(ERROR_INVALID_NAME);
  // The temporary file is created under a name of its own in the target's
  // folder ("pd3XXXX.tmp"), as a new file, so that no file that is there
  // already is ever taken over, and on the target's drive, so that Commit
  // can rename it there.
  const size_t nameOffset = XlatFileNameOffset(path);
  const std::string dir = nameOffset ? std::string(path, nameOffset) : std::string(".\\");
  const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 4);
  for (DWORD attempt = 0;; ++attempt) {
    // Starting from the seed, the loop passes through each 16-bit value once before it gives up; 0
    // is left out.
    const DWORD unique = (seed + attempt) & 0xFFFF;
    if (attempt > 0xFFFF) throw CXlatFileException(ERROR_FILE_EXISTS);
    if (!unique) continue;
    char name[16];
    snprintf(name, sizeof(name), "pd3%X.tmp", (unsigned)unique);
    const std::string temp = dir + name;
    try {
      m_file.Open(temp.c_str(), CXlatFile::modeCreateNew);
    } catch (const CXlatFileException& e) {
      if (e.OsError() == ERROR_FILE_EXISTS || e.OsError() == ERROR_ALREADY_EXISTS) continue;
      throw;
    }
    // Recorded only after the open has succeeded, so Close cannot delete a file that this object
    // did not create.
    m_tempPath = temp;
    m_finalPath = path;
    return;
  }
}

void CPd3File::Commit() {
  if (m_tempPath.empty()) {
    m_file.Close();
    return;
  }
  // Renaming through the open handle spares opening the file again; where
  // that is refused, the file is closed and moved by its names.
  if (m_file.RenameTo(m_finalPath.c_str())) {
    m_file.Close();
  } else {
    m_file.Close();
    // On failure m_tempPath is still set, so the next Close deletes the temporary file.
    if (!MoveFileExA(m_tempPath.c_str(), m_finalPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
      throw CXlatFileException(GetLastError());
  }
  m_tempPath.clear();
}

void CPd3File::Close() {
  m_file.Close();
  if (!m_tempPath.empty()) {
    DeleteFileA(m_tempPath.c_str());
    m_tempPath.clear();
  }
}

void CPd3File::InitHeader() {
  memset(&m_header, 0, sizeof(m_header));
  const XLAT_MODEL& model = XlatBuildModel();
  m_header.signature[0] = 0x90;
  m_header.signature[1] = 0x40;
  m_header.modelCode = XlatHeaderModel(model);
  m_header.version = model.versionChar;
}

// Leaves the file position at 64, where the payload begins.
void CPd3File::WriteHeader() {
  m_file.Seek(0);
  m_file.Write(&m_header, sizeof(m_header));
}

void CPd3File::PadToEven() {
  const ULONGLONG length = m_file.SeekToEnd();
  if (length & 1) {
    const BYTE zero = 0;
    m_file.Write(&zero, 1);
  }
}

void CPd3File::WriteWord(WORD value) {
  const BYTE b[2] = {(BYTE)value, (BYTE)(value >> 8)};
  m_file.Write(b, 2);
}

void CPd3File::WriteDword(DWORD value) {
  const BYTE b[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
  m_file.Write(b, 4);
}

void CPd3File::WriteWordHighFirst(WORD value) {
  const BYTE b[2] = {(BYTE)(value >> 8), (BYTE)value};
  m_file.Write(b, 2);
}

void CPd3File::WriteDwordHighFirst(DWORD value) {
  const BYTE b[4] = {(BYTE)(value >> 24), (BYTE)(value >> 16), (BYTE)(value >> 8), (BYTE)value};
  m_file.Write(b, 4);
}

void CPd3File::WritePayloadWord(WORD value) {
  const XLAT_OLDER* older = XlatBuildModel().older;
  if (older && older->highFirst)
    WriteWordHighFirst(value);
  else
    WriteWord(value);
}

void CPd3File::WritePayloadDword(DWORD value) {
  const XLAT_OLDER* older = XlatBuildModel().older;
  if (older && older->highFirst)
    WriteDwordHighFirst(value);
  else
    WriteDword(value);
}

// Gives the same bytes as WriteDword: 0x00030000 becomes 00 00 03 00.
void CPd3File::WriteWordPair(DWORD value) {
  WriteWord(LOWORD(value));
  WriteWord(HIWORD(value));
}

DWORD CPd3File::CountObjects(UINT texts, UINT barcodes, UINT barcodes2d, UINT images) {
  // Only eight bits are kept, so 200 + 60 objects count as 4.
  m_objectCount = (texts + barcodes + barcodes2d + images) & 0xFF;
  return m_objectCount;
}

void CPd3File::MakeTitle(LPCSTR path, char title[16]) {
  // Japanese names are code page 932 whatever the process's code page is;
  // in the other modes every byte is one character.
  const bool japanese = XlatState().charsetMode == 1;
  auto IsLead = [japanese](BYTE b) { return japanese && IsCp932LeadByte(b); };
  memset(title, 0, 16);
  if (!path) return;
  const char* name = path;
  // The second byte of a Japanese character can equal a backslash, as in 0x95 0x5C, so such pairs
  // are stepped over whole. The test of p[1] keeps a lone lead byte at the end from skipping the
  // terminating zero.
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':')
      name = p + 1;
    else if (IsLead((BYTE)*p) && p[1])
      ++p;
  }
  size_t n = 0;
  while (name[n] && name[n] != '.') {
    const size_t charLen = (IsLead((BYTE)name[n]) && name[n + 1]) ? 2 : 1;
    // With 13 bytes taken, a two-byte character would make 15, so the title ends at 13. At most 14
    // of the 16 zeroed bytes are filled, which keeps it terminated.
    if (n + charLen > PD3_TITLE_MAX) break;
    n += charLen;
  }
  memcpy(title, name, n);
}

int CPd3File::Finish(WORD kind, LPCSTR sourcePath, const FILETIME* sourceTime) {
  try {
    m_header.kind = kind;
    const ULONGLONG length = m_file.GetLength();
    // A file shorter than the header would make the subtraction wrap, and the payload length must
    // fit its 32-bit field.
    if (length < PD3_HEADER_SIZE || length - PD3_HEADER_SIZE > 0xFFFFFFFFull)
      throw CXlatFileException(XLAT_FILE_SHORT_READ);
    m_header.payloadLength = (DWORD)(length - PD3_HEADER_SIZE);

    // The sum is taken from what the file really holds, as the library
    // program verifies it before sending.
    m_file.Seek(PD3_HEADER_SIZE);
    BYTE buffer[65536];
    DWORD left = m_header.payloadLength;
    DWORD sum = 0;  // modulo 2^32, of which the low 16 bits are kept
    while (left > 0) {
      const DWORD chunk = left < sizeof(buffer) ? left : (DWORD)sizeof(buffer);
      m_file.ReadExact(buffer, chunk);
      // For example, 300 bytes of 0xFF add up to 76500, which is stored as 76500 - 65536 = 10964.
      for (DWORD i = 0; i < chunk; ++i) sum += buffer[i];
      left -= chunk;
    }
    m_header.payloadSum = (WORD)sum;

    // Without a source path the time and title keep what the header already holds.
    if (sourcePath && *sourcePath) {
      if (sourceTime) {
        m_header.time = *sourceTime;
      } else {
        CXlatFile source(sourcePath, CXlatFile::modeRead);
        m_header.time = source.GetLastWriteTime();
      }
      MakeTitle(sourcePath, m_header.title);
    }
    // Written last, once length and sum are known; an exception above leaves the header in the
    // file as it was.
    WriteHeader();
    return 1;
  } catch (const CXlatFileException&) {
    XlatSetLastError(XLAT_ERR_HEADER);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  }
  return 0;
}

int CommitConversion(CPd3File& file, WORD kind, LPCSTR sourcePath) {
  // The pad byte must be in place before Finish, which counts it in the payload length and sum.
  file.PadToEven();
  if (!file.Finish(kind, sourcePath)) return 0;
  // An error set earlier in the conversion blocks the commit even when Finish succeeded. Returning
  // 0 leaves the temporary file for Close to delete, while exceptions from PadToEven and Commit go
  // to the caller.
  if (XlatGetLastError() != XLAT_ERR_NONE) return 0;
  if (XlatState().unsupportedObject) {
    XlatSetLastError(XLAT_ERR_UNSUPPORTED);
    return 0;
  }
  file.Commit();
  return 1;
}
