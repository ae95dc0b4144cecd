// The framework's concrete collections: lists, arrays and maps of object
// pointers, untyped pointers, strings and integers. They share the
// behaviour of the templates in afxtempl.h (block sizes, hash-table sizes,
// POSITION iteration, CInvalidArgException for a bad index or position).
//
// Serialize writes what the stored files hold: WriteCount, then the
// elements - objects through WriteObject (CObList, CObArray, CMapStringToOb
// and CMapWordToOb values), strings in the archive's string form, byte,
// WORD and DWORD arrays as their raw little-endian values, map entries as
// key then value in table order. The pointer collections store nothing.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxstr.h"
#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxtempl.h"

// ---------------------------------------------------------------------------
// Lists

class FW_API CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, const CString&>(nBlockSize) {}
};

// ---------------------------------------------------------------------------
// Arrays

class FW_API CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  CObArray() {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  CByteArray() {}
};

class FW_API CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  CWordArray() {}
};

class FW_API CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  CDWordArray() {}
};

class FW_API CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  CUIntArray() {}
};

class FW_API CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  CStringArray() {}
};

// ---------------------------------------------------------------------------
// Maps (default hash-table size 17)

class FW_API CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap<WORD, WORD, void*, void*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap<void*, void*, WORD, WORD>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap<void*, void*, void*, void*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap<WORD, WORD, CObject*, CObject*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap<CString, LPCSTR, void*, void*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap<CString, LPCSTR, CObject*, CObject*>(nBlockSize) {}
  virtual void Serialize(CArchive& ar);
};

class FW_API CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap<CString, LPCSTR, CString, LPCSTR>(nBlockSize) {}
};
