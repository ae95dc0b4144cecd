// Printer-data file (.pd3): a 64-byte header followed by the payload.
#pragma once

#include <windows.h>

#include <string>

#include "xlat/XlatFile.h"

#pragma pack(push, 1)
struct PD3_HEADER {
  BYTE signature[2];  // 0x90 0x40
  WORD modelCode;     // the printer's model code
  BYTE version;       // version character of the build
  BYTE reserved5;
  WORD kind;  // source kind
  DWORD reserved8;
  WORD storageKey;      // set by the library program
  WORD payloadSum;      // sum of the payload bytes modulo 65536
  DWORD payloadLength;  // file length minus 64
  FILETIME time;        // last-write time of the source
  DWORD reserved28;
  char title[16];  // NUL-terminated
  BYTE reserved48[16];
};
#pragma pack(pop)
static_assert(sizeof(PD3_HEADER) == 64, "the printer-data header is 64 bytes");

#define PD3_HEADER_SIZE 64
#define PD3_TITLE_MAX 14  // characters of the title the converters store

// Open flags, as the library program passes them.
#define PD3_MODE_READWRITE 0x0002
#define PD3_MODE_CREATE 0x1000

class CPd3File {
 public:
  // An unopened file with an initialised header.
  CPd3File();
  // Opens path; with PD3_MODE_CREATE the file is created (or truncated),
  // otherwise the existing header is read from offset 0. Raises
  // CXlatFileException when the file cannot be opened or its header read.
  CPd3File(LPCSTR path, UINT flags);
  virtual ~CPd3File();

  // Conversion output: the data goes to a new temporary file beside path,
  // which replaces path only on Commit, so a failed conversion neither
  // leaves a half-written file nor destroys an existing one. Raises
  // CXlatFileException.
  void CreateForConversion(LPCSTR path);
  void Commit();  // moves the file into place and closes it; raises on failure
  void Close();   // closes; an output that was not committed is deleted

  void InitHeader();
  void WriteHeader();
  // Completes and rewrites the header; returns 1, or 0 with the last error 3
  // or 4. The time is the source file's last-write time: sourceTime when
  // the caller has it already, else read from sourcePath.
  int Finish(WORD kind, LPCSTR sourcePath, const FILETIME* sourceTime = nullptr);
  // Pads the file to an even length with one zero byte.
  void PadToEven();

  void WriteWord(WORD value);
  void WriteDword(DWORD value);
  void WriteWordPair(DWORD value);  // low word first
  void WriteWordHighFirst(WORD value);
  void WriteDwordHighFirst(DWORD value);
  // A payload value in the byte order of this build's family.
  void WritePayloadWord(WORD value);
  void WritePayloadDword(DWORD value);
  void Write(const void* data, DWORD size) { m_file.Write(data, size); }

  void SetObjectCount(DWORD count) { m_objectCount = count; }
  DWORD GetObjectCount() const { return m_objectCount; }
  // Object count of a template: the low 8 bits of the sum of its four counts.
  DWORD CountObjects(UINT texts, UINT barcodes, UINT barcodes2d, UINT images);

  PD3_HEADER& Header() { return m_header; }
  CXlatFile& File() { return m_file; }

  // Title as the converters store it: the file name up to its first '.',
  // at most PD3_TITLE_MAX bytes, never ending in half a double-byte character.
  static void MakeTitle(LPCSTR path, char title[16]);

 private:
  PD3_HEADER m_header;
  DWORD m_objectCount = 0;
  CXlatFile m_file;
  std::string m_tempPath;  // conversion output not committed yet
  std::string m_finalPath;
};
// Completes a converted payload: pads it, writes the header, and moves the
// file into place only when no object was lost or refused on the way, so a
// failed conversion leaves no output behind. Returns the export's result.
int CommitConversion(CPd3File& file, WORD kind, LPCSTR sourcePath);
