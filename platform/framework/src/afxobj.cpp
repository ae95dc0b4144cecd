#include "platform/framework/include/afxobj.h"

#include <string.h>

#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxexcept.h"

namespace {

// Registry of every class implemented with the IMPLEMENT_ macros, in every
// module of the process. Statically initialised so that classes registering
// during other modules' static initialisation always find it ready.
SRWLOCK g_registryLock = SRWLOCK_INIT;
AFX_CLASSINIT* g_pFirstClass = NULL;

}  // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass), m_pNext(NULL) {
  AcquireSRWLockExclusive(&g_registryLock);
  m_pNext = g_pFirstClass;
  g_pFirstClass = this;
  ReleaseSRWLockExclusive(&g_registryLock);
}

// A DLL that is unloaded takes its classes with it.
AFX_CLASSINIT::~AFX_CLASSINIT() {
  AcquireSRWLockExclusive(&g_registryLock);
  for (AFX_CLASSINIT** pp = &g_pFirstClass; *pp != NULL; pp = &(*pp)->m_pNext) {
    if (*pp == this) {
      *pp = m_pNext;
      break;
    }
  }
  ReleaseSRWLockExclusive(&g_registryLock);
}

CObject* CRuntimeClass::CreateObject() {
  if (m_pfnCreateObject == NULL) return NULL;
  return (*m_pfnCreateObject)();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass) {
    if (p == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == NULL) return NULL;
  CRuntimeClass* pFound = NULL;
  AcquireSRWLockShared(&g_registryLock);
  for (AFX_CLASSINIT* p = g_pFirstClass; p != NULL; p = p->m_pNext) {
    if (strcmp(p->m_pClass->m_lpszClassName, lpszClassName) == 0) {
      pFound = p->m_pClass;
      break;
    }
  }
  ReleaseSRWLockShared(&g_registryLock);
  return pFound;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass != NULL ? pClass->CreateObject() : NULL;
}

void CRuntimeClass::Store(CArchive& ar) const {
  WORD nLen = (WORD)strlen(m_lpszClassName);
  ar << (WORD)m_wSchema << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  // Class names are short identifiers; a longer stored name is damage.
  char szClassName[64];
  WORD wSchema, nLen;
  ar >> wSchema;
  *pwSchemaNum = wSchema;
  ar >> nLen;
  if (nLen >= sizeof(szClassName)) return NULL;
  if (ar.Read(szClassName, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
  szClassName[nLen] = '\0';
  if (strlen(szClassName) != nLen) return NULL;
  return FromName(szClassName);
}

// CObject itself is not in the registry: nothing stores a bare CObject.
const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL};

CObject::~CObject() {}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

CObject* AFXAPI AfxReadObjectFromArchive(CArchive& ar, CRuntimeClass* pClass) { return ar.ReadObject(pClass); }
