// CObject, run-time class information and dynamic creation.
#pragma once

#include "platform/framework/include/fwdefs.h"

class CObject;
class CArchive;
class CDumpContext;

// High bit of a class's schema number: the class reads older schemas itself
// (through CArchive::GetObjectSchema) instead of rejecting them.
#define VERSIONABLE_SCHEMA (0x80000000)

// Run-time description of a class. Every class declared with
// DECLARE_DYNAMIC/_DYNCREATE/_SERIAL owns one; the IMPLEMENT_ macros register
// it in a process-wide list at static-initialisation time so that an archive
// can find a class by the name stored in a file, whatever module defines it.
struct FW_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject*(PASCAL* m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // unused: the registry links AFX_CLASSINIT records

  CObject* CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Registered class by name (exact, case-sensitive), or NULL.
  static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
  // New object of the registered class of that name, or NULL when the name
  // is unknown or the class cannot be created dynamically.
  static CObject* PASCAL CreateObject(LPCSTR lpszClassName);

  // Class reference as stored in an archive: WORD schema, WORD name length,
  // name. Load returns NULL for an unknown or malformed name.
  void Store(CArchive& ar) const;
  static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Adds a class to the registry for the life of the module that defines it.
// The record itself is the list node: a CRuntimeClass is constant data and
// may live in read-only memory.
struct FW_API AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  CRuntimeClass* m_pClass;
  AFX_CLASSINIT* m_pNext;
};

class FW_API CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = 0;

 protected:
  CObject() {}

 private:
  CObject(const CObject&) = delete;
  void operator=(const CObject&) = delete;

 public:
  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  static const CRuntimeClass classCObject;
};

// Reads an object through an archive, checking it is of the requested class;
// used by the extraction operator that DECLARE_SERIAL gives each class.
FW_API CObject* AFXAPI AfxReadObjectFromArchive(CArchive& ar, CRuntimeClass* pClass);

#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))
#define _RUNTIME_CLASS(class_name) RUNTIME_CLASS(class_name)

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name)                                                \
  DECLARE_DYNCREATE(class_name)                                                   \
  friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb) {            \
    pOb = (class_name*)::AfxReadObjectFromArchive(ar, RUNTIME_CLASS(class_name)); \
    return ar;                                                                    \
  }

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                         \
  const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name),  (UINT)(wSchema), \
                                                       pfnNew,      RUNTIME_CLASS(base_class_name), NULL};           \
  static AFX_CLASSINIT _afx_init_##class_name(RUNTIME_CLASS(class_name));                                            \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* PASCAL class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)          \
  CObject* PASCAL class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
inline CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  return pObject != NULL && pObject->IsKindOf(pClass) ? pObject : NULL;
}
#define DYNAMIC_DOWNCAST(class_name, object) \
  ((class_name*)::AfxDynamicDownCast(RUNTIME_CLASS(class_name), (CObject*)(object)))
