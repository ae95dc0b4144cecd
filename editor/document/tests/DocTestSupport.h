// Shared fixtures of the label document tests: a document whose database
// link can be scripted, a storable test object, temporary folders and raw
// byte builders for hand-made fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "platform/framework/include/framework.h"

// An object whose answer to query 18 (its picture's tone kind: non-zero for
// a multi-tone picture, 2 in the solid conversion mode) is nCover.
class CCoverObj : public CWxObj {
 public:
  CCoverObj(const RECT& rc, int nCover) : CWxObj(rc), m_nCover(nCover) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 18 ? m_nCover : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  int m_nCover;
};

// Little-endian byte builder for fixtures.
struct DocBytes {
  std::vector<BYTE> b;
  DocBytes& W(WORD w) {
    b.push_back((BYTE)w);
    b.push_back((BYTE)(w >> 8));
    return *this;
  }
  DocBytes& D(DWORD d) {
    for (int i = 0; i < 4; ++i) b.push_back((BYTE)(d >> (8 * i)));
    return *this;
  }
  DocBytes& B(BYTE x) {
    b.push_back(x);
    return *this;
  }
  // A string as the archive stores it (length prefix below 255: one byte).
  DocBytes& S(const char* s) {
    size_t n = strlen(s);
    b.push_back((BYTE)n);
    b.insert(b.end(), s, s + n);
    return *this;
  }
  DocBytes& Raw(const std::vector<BYTE>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  DocBytes& Zero(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  size_t size() const { return b.size(); }
};

// A link whose body is one DWORD, with one field set and one field item,
// standing in for the database subsystem.
class CDocTestMerge : public CDBMerge {
 public:
  CDocTestMerge() {
    CDBFieldItem* pItem = new CDBFieldItem;
    pItem->m_strName = "Name";
    m_fieldItems.AddTail(pItem);
  }
  void AddSet() { m_bHasFieldSet = TRUE; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << (DWORD)0xC0FFEE;
    } else {
      DWORD d = 0;
      ar >> d;
      m_dwRead = d;
    }
  }
  DWORD m_dwRead = 0;
};

// A document that makes the scripted link.
class CDocTestDoc : public CWxDoc {
 public:
  CDBMerge* CreateDatabaseLink() override {
    if (m_pDBMerge == NULL) {
      m_pDBMerge = new CDocTestMerge;
      m_pDBMerge->SetLabelDoc(this);
    }
    return m_pDBMerge;
  }
};

// The bytes of one stream of a compound file's root storage; empty with
// bFound FALSE when it is missing. The file may still be held by the
// document that saved it.
std::vector<BYTE> ReadCompoundStream(const std::string& path, const wchar_t* pszStream, BOOL* pbFound = NULL);

class DocTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new file path inside this test's own folder.
  std::string TempPath(const char* pszName) const { return m_strDir + "\\" + pszName; }
  static std::vector<BYTE> ReadFileBytes(const std::string& path);
  static void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);
  static std::vector<BYTE> ReadStream(const std::string& path, const wchar_t* pszStream, BOOL* pbFound = NULL) {
    return ReadCompoundStream(path, pszStream, pbFound);
  }
  // A compound file with the given main stream (and optionally the link
  // stream).
  static void WriteCompoundFile(const std::string& path, const std::vector<BYTE>& contents,
                                const std::vector<BYTE>* pLink = NULL);
  static RECT Rc(int l, int t, int r, int b) {
    RECT rc = {l, t, r, b};
    return rc;
  }
  std::string m_strDir;
  BOOL m_bOldUserCtrl = FALSE;
};

// Bytes an object's own record takes in an archive of its own (no class
// tag).
std::vector<BYTE> ArchiveObjectBytes(CObject* pObj, CWxDoc* pDoc);
