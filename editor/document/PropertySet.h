// Property sets in the OLE property-set stream layout: a set header with a
// table of sections, each section a table of (id, offset) pairs followed by
// typed values, property 0 being the section's name dictionary. Values are
// kept in their stored form (counted types as a 32-bit count and the bytes,
// vectors as an element count and the elements).
#pragma once

#include <vector>

#include "platform/framework/include/framework.h"

class CProperty {
 public:
  CProperty();
  CProperty(DWORD dwID, const void* pValue, DWORD dwType);
  virtual ~CProperty();

  // Texts (VT_BSTR, VT_LPSTR, types 66 to 69) are given NUL-terminated,
  // VT_LPWSTR as a wide text, vectors and all other types in stored form.
  // FALSE for an unsupported type, which leaves no value.
  BOOL Set(DWORD dwID, const void* pValue, DWORD dwType);
  BOOL Set(const void* pValue);
  // The value (past the count for texts and counted types); pcb receives its
  // size in bytes. Null when there is no value or the type is unsupported.
  void* Get(DWORD* pcb = NULL);

  DWORD GetID() const { return m_dwPropID; }
  void SetID(DWORD dwID) { m_dwPropID = dwID; }
  DWORD GetType() const { return m_dwType; }
  BOOL HasValue() const { return m_pValue != NULL; }
  // Bytes of the stored value, 0 without one.
  DWORD GetValueSize() const { return m_cbValue; }

  BOOL WriteToStream(IStream* pStream);
  BOOL ReadFromStream(IStream* pStream);

  // Size of one stored element of a (non-vector) type whose stored form
  // starts at p (nAvail bytes readable there); 0 for VT_EMPTY, (DWORD)-1 for
  // an unsupported type or an element that does not fit.
  static DWORD ElementSize(DWORD dwType, const BYTE* p, DWORD nAvail);
  static BOOL IsSupportedType(DWORD dwType);

 protected:
  void FreeValue();

  DWORD m_dwPropID;
  DWORD m_dwType;
  BYTE* m_pValue;  // malloc'ed, null for no value
  DWORD m_cbValue;

 private:
  CProperty(const CProperty&);
  void operator=(const CProperty&);
};

class CPropertySection {
 public:
  CPropertySection();
  explicit CPropertySection(REFCLSID fmtid);
  virtual ~CPropertySection();

  const CLSID& GetFormatID() const { return m_FormatID; }
  void SetFormatID(REFCLSID fmtid) { m_FormatID = fmtid; }

  BOOL Set(DWORD dwPropID, const void* pValue, DWORD dwType);
  void* Get(DWORD dwPropID, DWORD* pcb = NULL);
  CProperty* GetProperty(DWORD dwPropID);
  void AddProperty(CProperty* pProp);  // the section owns it
  void RemoveAll();
  int GetCount() const { return (int)m_props.size(); }
  CProperty* GetAt(int i) const { return m_props[i]; }

  // Adds a name to the dictionary (kept lower-case); FALSE when present.
  BOOL SetName(DWORD dwPropID, LPCSTR pszName);
  // Id of a dictionary name (any case), (DWORD)-1 when absent.
  DWORD GetNameID(LPCSTR pszName) const;
  const CString& GetSectionName() const { return m_strSectionName; }
  void SetSectionName(LPCSTR psz) { m_strSectionName = psz; }

  BOOL WriteToStream(IStream* pStream);
  // liSetStart: stream position where the enclosing set starts.
  BOOL ReadFromStream(IStream* pStream, LARGE_INTEGER liSetStart);
  BOOL WriteNameDictToStream(IStream* pStream);
  BOOL ReadNameDictFromStream(IStream* pStream);

  DWORD m_cbSection;    // header: size in bytes
  DWORD m_cProperties;  // header: property count
  // Bytes the last ReadFromStream read: its table and the values it kept.
  ULONGLONG m_cbRead = 0;

 protected:
  CLSID m_FormatID;
  std::vector<CProperty*> m_props;
  std::vector<std::pair<CString, DWORD> > m_names;  // dictionary, insertion order
  CString m_strSectionName;

 private:
  CPropertySection(const CPropertySection&);
  void operator=(const CPropertySection&);
};

class CPropertySet {
 public:
  CPropertySet();
  virtual ~CPropertySet();

  // The section with this format id, added when missing.
  CPropertySection* AddSection(REFCLSID fmtid);
  CPropertySection* GetSection(REFCLSID fmtid);
  int GetSectionCount() const { return (int)m_sections.size(); }
  CPropertySection* GetSectionAt(int i) const { return m_sections[i]; }

  WORD GetByteOrder() const { return m_wByteOrder; }
  WORD GetFormatVersion() const { return m_wFormatVersion; }
  DWORD GetOSVersion() const { return m_dwOSVer; }
  const CLSID& GetClassID() const { return m_clsID; }
  void SetFormatVersion(WORD wFmtVersion) { m_wFormatVersion = wFmtVersion; }
  void SetOSVersion(DWORD dwOSVer) { m_dwOSVer = dwOSVer; }
  void SetClassID(REFCLSID clsid) { m_clsID = clsid; }
  void RemoveAll();

  BOOL WriteToStream(IStream* pStream);
  BOOL ReadFromStream(IStream* pStream);

 protected:
  WORD m_wByteOrder;
  WORD m_wFormatVersion;
  DWORD m_dwOSVer;
  CLSID m_clsID;
  std::vector<CPropertySection*> m_sections;

 private:
  CPropertySet(const CPropertySet&);
  void operator=(const CPropertySet&);
};
