/*
 * Reports failures by throwing CException-derived objects by pointer and turns them into text for
 * the user. The AfxThrow functions build the object; a handler asks it for its text through
 * GetErrorMessage or ReportError and then calls Delete, which frees it only if it is marked for
 * automatic deletion. File and archive exceptions choose their text from a table indexed by cause,
 * and Windows or C run-time error codes are mapped to such a cause before the throw.
 * COleException::Process goes the other way and reduces a caught exception to an SCODE.
 */
#include "platform/framework/include/afxexcept.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxfile.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxvariant.h"

namespace {

// Returns FALSE when there is no room for even a terminator. Longer text is cut but still
// terminated: with nMaxError 8, "Out of memory." becomes "Out of ", seven characters plus the
// zero.
BOOL CopyMessage(LPCTSTR lpszText, LPTSTR lpszError, UINT nMaxError) {
  if (lpszError == NULL || nMaxError == 0) return FALSE;
  lstrcpynA(lpszError, lpszText, (int)nMaxError);
  return TRUE;
}

// Message with the file name in place of %1 (or "an unnamed file").
BOOL CopyFileMessage(LPCTSTR lpszFormat, const CString& strFileName, LPTSTR lpszError, UINT nMaxError) {
  CString strText(lpszFormat);
  // "%1 was not found." with the name a.txt gives "a.txt was not found.". The cast gives both
  // branches of the conditional the same pointer type; a CString and a literal would not combine.
  strText.Replace("%1", strFileName.IsEmpty() ? "an unnamed file" : (LPCTSTR)strFileName);
  return CopyMessage(strText, lpszError, nMaxError);
}

}  // namespace

// ---------------------------------------------------------------- CException

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException() : m_bAutoDelete(TRUE) {}
// Pass FALSE for an object that is not on the heap, such as a static one, so that Delete leaves it
// in place.
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() {}

// Handlers call this instead of using delete, since they cannot tell a heap object from a static
// one. The pointer must not be used afterwards.
void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

// The base class has no text: it empties the buffer, clears the help context and returns FALSE,
// which ReportError takes as the sign to use a fallback message.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  if (lpszError != NULL && nMaxError != 0) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char szMessage[512];
  UINT nHelpContext = 0;
  // The exception's own text wins. Failing that, the caller's string resource nMessageID is shown,
  // and with an ID of 0 the fixed sentence. The result is the button value from AfxMessageBox.
  if (GetErrorMessage(szMessage, sizeof(szMessage), &nHelpContext))
    return AfxMessageBox(szMessage, nType, nHelpContext);
  if (nMessageID == 0) return AfxMessageBox("An unexpected error occurred.", nType);
  return AfxMessageBox(nMessageID, nType);
}

// ----------------------------------------------------------- simple causes

IMPLEMENT_DYNAMIC(CMemoryException, CException)
CMemoryException::CMemoryException() {}
CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  return CopyMessage("Out of memory.", lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
CNotSupportedException::CNotSupportedException() {}
CNotSupportedException::CNotSupportedException(BOOL bAutoDelete) : CException(bAutoDelete) {}
BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  return CopyMessage("The operation is not supported.", lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
CInvalidArgException::CInvalidArgException() {}
CInvalidArgException::CInvalidArgException(BOOL bAutoDelete) : CException(bAutoDelete) {}
BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  return CopyMessage("An invalid argument was encountered.", lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CUserException, CException)
CUserException::CUserException() {}
CUserException::CUserException(BOOL bAutoDelete) : CException(bAutoDelete) {}

IMPLEMENT_DYNAMIC(CResourceException, CException)
CResourceException::CResourceException() {}
CResourceException::CResourceException(BOOL bAutoDelete) : CException(bAutoDelete) {}
BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  return CopyMessage("A required resource was unavailable.", lpszError, nMaxError);
}

// ------------------------------------------------------------ CArchiveException

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != NULL ? lpszArchiveName : "") {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // The cause is the index into this table, so the entries must keep the order of the cause
  // enumerators, and a new cause needs its text at the matching position.
  static const char* const s_messages[] = {
      "No error occurred.",
      "An unexpected error occurred while reading %1.",
      "Tried to write to %1 while it was being read.",
      "An unexpected end of file was found while reading %1.",
      "Tried to read from %1 while it was being written.",
      "%1 has an incorrect format.",
      "%1 contained an unexpected object.",
      "%1 was written by a version of the program that cannot be read.",
      "The buffer of %1 is full.",
  };
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  // A cause outside the table, such as -1 or 9 with these nine entries, is reported as
  // genericException instead of indexing past the array.
  int nCause = m_cause >= 0 && m_cause < (int)_countof(s_messages) ? m_cause : genericException;
  return CopyFileMessage(s_messages[nCause], m_strFileName, lpszError, nMaxError);
}

// ------------------------------------------------------------ CFileException

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName != NULL ? lpszArchiveName : "") {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // Indexed by cause like the archive table, so the order here is tied to the enumerators that
  // OsErrorToException and ErrnoToException return.
  static const char* const s_messages[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing %1.",
      "%1 was not found.",
      "%1 contains an invalid path.",
      "%1 could not be opened because there are too many open files.",
      "Access to %1 was denied.",
      "An invalid file handle was associated with %1.",
      "%1 could not be removed because it is the current directory.",
      "%1 could not be created because the directory is full.",
      "Seek failed on %1.",
      "A hardware I/O error was reported while accessing %1.",
      "A sharing violation occurred while accessing %1.",
      "A locking violation occurred while accessing %1.",
      "Disk full while accessing %1.",
      "An attempt was made to access %1 past its end.",
  };
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  // With fifteen entries the valid causes are 0 to 14; 15 or a negative value falls back to
  // genericException.
  int nCause = m_cause >= 0 && m_cause < (int)_countof(s_messages) ? m_cause : genericException;
  return CopyFileMessage(s_messages[nCause], m_strFileName, lpszError, nMaxError);
}

// Many system codes share one cause: ERROR_CRC and ERROR_NOT_READY both become hardIO, and an
// already existing file counts as accessDenied. Code that must tell them apart has to look at
// m_lOsError, where ThrowOsError keeps the original code.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
  switch ((DWORD)lOsError) {
    case NO_ERROR:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_NETWORK_ACCESS_DENIED:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
      return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
    case ERROR_NOT_LOCKED:
      return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

// The counterpart for C run-time errno values. It is separate because the two number ranges
// overlap with different meanings, so a value must go to the function for its own source.
int PASCAL CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case EPERM:
    case EACCES:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EDEADLOCK:
      return sharingViolation;
    case EMFILE:
      return tooManyOpenFiles;
    case ENOENT:
    case ENFILE:
      return fileNotFound;
    case ENOSPC:
      return diskFull;
    case EINVAL:
    case EIO:
      return hardIO;
    default:
      return genericException;
  }
}

// Returns normally when the code is 0, so a caller may pass a result without testing it first. Any
// other code leaves by exception, carrying both the mapped cause and the raw code.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause comes from nErrno but the stored system code comes from _doserrno, so call this before
// another run-time function can overwrite that variable.
void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

// ------------------------------------------------------------- OLE exceptions

IMPLEMENT_DYNAMIC(COleException, CException)

COleException::COleException() : m_sc(S_OK) {}

// Gives the status code for an exception that must not cross a COM boundary. IsKindOf also accepts
// derived classes. Types without a branch here, CFileException among them, end as E_UNEXPECTED, as
// does a NULL pointer.
SCODE PASCAL COleException::Process(const CException* pAnyException) {
  if (pAnyException == NULL) return E_UNEXPECTED;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException))) return ((const COleException*)pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
    const COleDispatchException* p = (const COleDispatchException*)pAnyException;
    // The constructor leaves m_scError at S_OK, so unless someone sets it later the result is
    // DISP_E_EXCEPTION. A failure is therefore never reported as success.
    return p->m_scError != S_OK ? p->m_scError : DISP_E_EXCEPTION;
  }
  return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != NULL) *pnHelpContext = 0;
  if (lpszError == NULL || nMaxError == 0) return FALSE;
  LPSTR lpBuffer = NULL;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // lpBuffer, hence the cast and the LocalFree below. Inserts are ignored because no arguments are
  // supplied. System texts usually end in a line break, which is trimmed before copying.
  DWORD n =
      ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       NULL, (DWORD)m_sc, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&lpBuffer, 0, NULL);
  if (n == 0 || lpBuffer == NULL) {
    char szText[64];
    // Codes unknown to the system are shown in hexadecimal: 0x80040200 gives "OLE error
    // 0x80040200.".
    wsprintfA(szText, "OLE error 0x%08lX.", (unsigned long)m_sc);
    return CopyMessage(szText, lpszError, nMaxError);
  }
  while (n > 0 && (lpBuffer[n - 1] == '\r' || lpBuffer[n - 1] == '\n')) lpBuffer[--n] = '\0';
  BOOL bResult = CopyMessage(lpBuffer, lpszError, nMaxError);
  ::LocalFree(lpBuffer);
  // CopyMessage has already copied the text, so freeing the system buffer before this return does
  // no harm.
  return bResult;
}

IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode),
      m_scError(S_OK),
      m_dwHelpContext(nHelpID),
      m_strDescription(lpszDescription != NULL ? lpszDescription : "") {}

COleDispatchException::~COleDispatchException() {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // The help context is set even when the description is empty and the function returns FALSE.
  if (pnHelpContext != NULL) *pnHelpContext = m_dwHelpContext;
  if (m_strDescription.IsEmpty()) return FALSE;
  return CopyMessage(m_strDescription, lpszError, nMaxError);
}

// ------------------------------------------------------------- AfxThrow...

void AFXAPI AfxThrowMemoryException() {
  // Out of memory there may be no memory for a new exception: throw the one
  // static instance (Delete leaves it alone).
  static CMemoryException s_memoryException(FALSE);
  // Thrown by pointer like the heap-allocated exceptions, so the same catch (CException*) clause
  // and the same Delete call serve both.
  throw &s_memoryException;
}

void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowOleException(SCODE sc) {
  COleException* pException = new COleException;
  // The constructor takes no status code, so it is filled in before the throw.
  pException->m_sc = sc;
  throw pException;
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  CString strDescription;
  // The result is not checked. If the string cannot be loaded and the description stays empty,
  // GetErrorMessage returns FALSE and ReportError uses its fallback.
  strDescription.LoadString(nDescriptionID);
  // A help ID of -1 means "same as the description": with nDescriptionID 200 the help context
  // becomes 200. The overload taking text has no such rule and stores nHelpID as given.
  if (nHelpID == (UINT)-1) nHelpID = nDescriptionID;
  throw new COleDispatchException(strDescription, nHelpID, wCode);
}
