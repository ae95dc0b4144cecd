// COleVariant and COleSafeArray: owning wrappers of VARIANT and SAFEARRAY.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxexcept.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxtime.h"

#include <ole2.h>
#include <oleauto.h>

typedef const VARIANT* LPCVARIANT;
typedef const SAFEARRAY* LPCSAFEARRAY;

// String type for COleVariant(LPCTSTR, VARTYPE): the ANSI bytes kept as
// they are in a BSTR (for servers that expect them) instead of UTF-16.
#ifndef VT_BSTRT
#define VT_BSTRT 0xFF
#endif

// Error of an automation method: the code, text and help of the
// EXCEPINFO a server returns.
class FW_API COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
  virtual ~COleDispatchException();
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

  WORD m_wCode;
  SCODE m_scError;
  DWORD m_dwHelpContext;
  CString m_strDescription;
  CString m_strHelpFile;
  CString m_strSource;
};

// VARIANT that frees what it holds. Failures of the OLE calls throw
// COleException (CMemoryException when out of memory).
class FW_API COleVariant : public tagVARIANT {
 public:
  COleVariant();
  COleVariant(const VARIANT& varSrc);
  COleVariant(LPCVARIANT pSrc);
  COleVariant(const COleVariant& varSrc);
  // vtSrc VT_BSTR: converted to UTF-16; VT_BSTRT: the ANSI bytes as they are.
  COleVariant(LPCTSTR lpszSrc);
  COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);
  COleVariant(const CString& strSrc);
  COleVariant(BYTE nSrc);
  // vtSrc VT_I2 or VT_BOOL.
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
  // vtSrc VT_I4, VT_ERROR or VT_BOOL.
  COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);
  COleVariant(int nSrc, VARTYPE vtSrc = VT_I4);
  COleVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4);
  COleVariant(LONGLONG nSrc);
  COleVariant(ULONGLONG nSrc);
  COleVariant(float fltSrc);
  // vtSrc VT_R8 or VT_DATE.
  COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8);
  COleVariant(const COleDateTime& dateSrc);
  ~COleVariant();

  void Clear();
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = NULL);
  // Takes over varSrc's value; varSrc is left VT_EMPTY.
  void Attach(VARIANT& varSrc);
  // Gives the value to the caller, who must VariantClear it.
  VARIANT Detach();
  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);

  // Same type and same value (strings compared exactly, arrays by content
  // of the descriptor's data).
  BOOL operator==(const VARIANT& varSrc) const;
  BOOL operator==(LPCVARIANT pSrc) const { return *this == *pSrc; }
  BOOL operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

  const COleVariant& operator=(const VARIANT& varSrc);
  const COleVariant& operator=(LPCVARIANT pSrc);
  const COleVariant& operator=(const COleVariant& varSrc);
  const COleVariant& operator=(LPCTSTR lpszSrc);
  const COleVariant& operator=(const CString& strSrc);
  const COleVariant& operator=(BYTE nSrc);
  const COleVariant& operator=(short nSrc);
  const COleVariant& operator=(long lSrc);
  const COleVariant& operator=(int nSrc);
  const COleVariant& operator=(LONGLONG nSrc);
  const COleVariant& operator=(ULONGLONG nSrc);
  const COleVariant& operator=(float fltSrc);
  const COleVariant& operator=(double dblSrc);
  const COleVariant& operator=(const COleDateTime& dateSrc);

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }
};

// Array VARIANT (vt = VT_ARRAY | element type).
class FW_API COleSafeArray : public tagVARIANT {
 public:
  COleSafeArray();
  COleSafeArray(const SAFEARRAY& saSrc, VARTYPE vtSrc);
  COleSafeArray(LPCSAFEARRAY pSrc, VARTYPE vtSrc);
  COleSafeArray(const COleSafeArray& saSrc);
  COleSafeArray(const VARIANT& varSrc);
  COleSafeArray(LPCVARIANT pSrc);
  ~COleSafeArray();

  void Clear();
  void Attach(VARIANT& varSrc);
  VARIANT Detach();

  COleSafeArray& operator=(const COleSafeArray& saSrc);
  COleSafeArray& operator=(const VARIANT& varSrc);
  COleSafeArray& operator=(LPCVARIANT pSrc);
  BOOL operator==(const SAFEARRAY& saSrc) const;
  BOOL operator==(LPCSAFEARRAY pSrc) const;
  BOOL operator==(const COleSafeArray& saSrc) const;

  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }

  // Lower bounds 0.
  void Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements);
  void Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds);
  void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = NULL, long nLBound = 0);
  DWORD GetOneDimSize();
  void ResizeOneDim(DWORD dwElements);
  void Redim(SAFEARRAYBOUND* psaboundNew);

  void AccessData(void** ppvData);
  void UnaccessData();
  void AllocData();
  void AllocDescriptor(DWORD dwDims);
  void Copy(LPSAFEARRAY* ppsa);
  void GetLBound(DWORD dwDim, long* pLBound);
  void GetUBound(DWORD dwDim, long* pUBound);
  void GetElement(long* rgIndices, void* pvData);
  void PutElement(long* rgIndices, void* pvData);
  void PtrOfIndex(long* rgIndices, void** ppvData);
  void Lock();
  void Unlock();
  DWORD GetDim();
  DWORD GetElemSize();
  void Destroy();
  void DestroyData();
  void DestroyDescriptor();
};
