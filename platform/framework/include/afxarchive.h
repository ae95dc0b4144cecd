// CArchive: binary serialisation of values, strings and objects through a
// CFile, in the byte layout stored label files use (little-endian scalars,
// length-prefixed strings, class tags and back-references for objects).
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxstr.h"

#include <string.h>

#include <type_traits>

class CFile;
class CDocument;
struct CArchiveMaps;

class FW_API CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, bufferFull };
  explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

  int m_cause;
  CString m_strFileName;
};

class FW_API CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // nBufSize: size of the buffer between the archive and the file (at least
  // 128). lpBuf: a buffer of that size owned by the caller, or NULL.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
  ~CArchive();

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // Schema of the object being loaded, once: later calls give (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read returns the count read, fewer at end of file.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);

  // Text lines ending in "\r\n" (WriteString writes no terminator or
  // length). ReadString(CString&) drops the line end and returns FALSE at end
  // of file; the buffer form keeps a "\n" and returns NULL at end of file.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  void Flush();
  void Close();
  // Closes without writing pending bytes and without throwing.
  void Abort();

  // Objects and classes.
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  void MapObject(const CObject* pOb);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL, DWORD* pObTag = NULL);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Size hints for the object maps; take effect before the first object.
  void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
  void SetLoadParams(UINT nGrowBy = 1024);

  // Element counts: WORD below 0xFFFF, else 0xFFFF and a DWORD.
  DWORD_PTR ReadCount();
  void WriteCount(DWORD_PTR dwCount);

  CArchive& operator<<(BYTE by) { return WriteValue(by); }
  CArchive& operator<<(WORD w) { return WriteValue(w); }
  CArchive& operator<<(LONG l) { return WriteValue(l); }
  CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
  CArchive& operator<<(float f) { return WriteValue(f); }
  CArchive& operator<<(double d) { return WriteValue(d); }
  CArchive& operator<<(LONGLONG dwdw) { return WriteValue(dwdw); }
  CArchive& operator<<(ULONGLONG dwdw) { return WriteValue(dwdw); }
  CArchive& operator<<(int i) { return WriteValue((LONG)i); }
  CArchive& operator<<(unsigned int u) { return WriteValue((LONG)u); }
  CArchive& operator<<(short w) { return WriteValue((WORD)w); }
  CArchive& operator<<(char ch) { return WriteValue((BYTE)ch); }
  CArchive& operator<<(signed char ch) { return WriteValue((BYTE)ch); }
  CArchive& operator<<(wchar_t ch) { return WriteValue((WORD)ch); }
  CArchive& operator<<(bool b) { return WriteValue((BYTE)(b ? 1 : 0)); }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  // A C string is stored like a CString (a bare pointer would otherwise
  // turn into a bool); pointers to anything but objects do not compile.
  CArchive& operator<<(LPCSTR lpsz);
  template <class T, class = typename std::enable_if<!std::is_base_of<CObject, T>::value>::type>
  CArchive& operator<<(const T* p) = delete;

  CArchive& operator>>(BYTE& by) { return ReadValue(by); }
  CArchive& operator>>(WORD& w) { return ReadValue(w); }
  CArchive& operator>>(LONG& l) { return ReadValue(l); }
  CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
  CArchive& operator>>(float& f) { return ReadValue(f); }
  CArchive& operator>>(double& d) { return ReadValue(d); }
  CArchive& operator>>(LONGLONG& dwdw) { return ReadValue(dwdw); }
  CArchive& operator>>(ULONGLONG& dwdw) { return ReadValue(dwdw); }
  CArchive& operator>>(int& i) { return ReadAs<LONG>(i); }
  CArchive& operator>>(unsigned int& u) { return ReadAs<LONG>(u); }
  CArchive& operator>>(short& w) { return ReadAs<WORD>(w); }
  CArchive& operator>>(char& ch) { return ReadAs<BYTE>(ch); }
  CArchive& operator>>(signed char& ch) { return ReadAs<BYTE>(ch); }
  CArchive& operator>>(wchar_t& ch) { return ReadAs<WORD>(ch); }
  CArchive& operator>>(bool& b) {
    BYTE by;
    ReadValue(by);
    b = by != 0;
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }

  CDocument* m_pDocument;  // document being loaded or stored, for the objects
  BOOL m_bForceFlat;
  CString m_strFileName;  // file name for error messages

 private:
  CArchive(const CArchive&) = delete;
  void operator=(const CArchive&) = delete;

  template <class T>
  CArchive& WriteValue(T value) {
    if (IsStoring() && (UINT)(m_lpBufMax - m_lpBufCur) >= sizeof(T)) {
      memcpy(m_lpBufCur, &value, sizeof(T));  // stored little-endian, as the host
      m_lpBufCur += sizeof(T);
    } else {
      Write(&value, sizeof(T));
    }
    return *this;
  }
  template <class T>
  CArchive& ReadValue(T& value) {
    if (IsLoading() && (UINT)(m_lpBufMax - m_lpBufCur) >= sizeof(T)) {
      memcpy(&value, m_lpBufCur, sizeof(T));
      m_lpBufCur += sizeof(T);
    } else {
      ReadExact(&value, sizeof(T));
    }
    return *this;
  }
  template <class Stored, class T>
  CArchive& ReadAs(T& value) {
    Stored stored;
    ReadValue(stored);
    value = (T)stored;
    return *this;
  }
  // Reads exactly nBytes or throws CArchiveException::endOfFile.
  void ReadExact(void* lpBuf, UINT nBytes);
  void FillBuffer();
  void WriteBuffer();
  void ThrowArchive(int cause) const;
  void InitMaps();
  void CheckCount();

  UINT m_nMode;
  CFile* m_pFile;
  BOOL m_bUserBuf;
  int m_nBufSize;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  UINT m_nObjectSchema;
  UINT m_nMapCount;
  UINT m_nHashSize;
  UINT m_nGrowSize;
  CArchiveMaps* m_pMaps;
};

// Strings: a BYTE length below 255; else 0xFF and a WORD length below
// 0xFFFE; else 0xFF, 0xFFFF and a DWORD length; then the characters. On
// loading, the wide-character form (0xFF 0xFFFE, then a length in the same
// three forms and UTF-16 characters) is accepted and converted to ANSI.
FW_API CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
FW_API CArchive& AFXAPI operator>>(CArchive& ar, CString& string);
