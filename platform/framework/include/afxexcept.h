// The exception classes of the framework. Exceptions are thrown by pointer
// (`throw pEx;`) and caught as `catch (CException* e) { ...; e->Delete(); }`.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"

class FW_API CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  virtual ~CException();

  // Frees the exception unless it is a static one (m_bAutoDelete FALSE).
  void Delete();

  // Writes the message into lpszError (at most nMaxError characters with the
  // terminator). Returns FALSE when there is no message.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
  // Shows the message through AfxMessageBox; nMessageID is shown when the
  // exception has no message of its own.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class FW_API CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException();
  explicit CMemoryException(BOOL bAutoDelete);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

class FW_API CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException();
  explicit CNotSupportedException(BOOL bAutoDelete);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

class FW_API CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CInvalidArgException();
  explicit CInvalidArgException(BOOL bAutoDelete);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

// Thrown after the user has already been told (or chose to cancel); carries
// no message of its own.
class FW_API CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException();
  explicit CUserException(BOOL bAutoDelete);
};

class FW_API CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException();
  explicit CResourceException(BOOL bAutoDelete);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

// CArchiveException (afxarchive.h), CFileException (afxfile.h) and
// COleDispatchException (afxvariant.h) carry strings, so they are declared
// beside their users, above the string class.
class CArchiveException;
class CFileException;
class COleDispatchException;

class FW_API COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  COleException();
  // Status code an exception stands for (E_OUTOFMEMORY for a memory
  // exception, m_sc of an OLE exception, m_scError of a dispatch exception,
  // E_UNEXPECTED for anything else).
  static SCODE PASCAL Process(const CException* pAnyException);
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

  SCODE m_sc;
};

FW_API void AFXAPI AfxThrowMemoryException();
FW_API void AFXAPI AfxThrowNotSupportedException();
FW_API void AFXAPI AfxThrowInvalidArgException();
FW_API void AFXAPI AfxThrowUserException();
FW_API void AFXAPI AfxThrowResourceException();
FW_API void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
FW_API void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
FW_API void AFXAPI AfxThrowOleException(SCODE sc);
FW_API void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);
FW_API void AFXAPI AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = (UINT)-1);

// Old-style exception macros mapped onto C++ try/catch.
#define TRY try
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define END_CATCH
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH_ALL
#define END_TRY
#define THROW(e) throw e
#define THROW_LAST() throw
