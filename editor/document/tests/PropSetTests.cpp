// Property values, sections and sets: stored forms per type, the name
// dictionary, and damaged streams (short, oversized counts, unknown types).
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/document/PropertySet.h"

#include "editor/document/tests/PropTestBytes.h"

namespace {

using Bytes = PropBytes;

IStream* StreamOf(const std::vector<BYTE>& v) {
  IStream* p = NULL;
  ::CreateStreamOnHGlobal(NULL, TRUE, &p);
  ULONG cb = 0;
  if (!v.empty()) p->Write(v.data(), (ULONG)v.size(), &cb);
  LARGE_INTEGER li;
  li.QuadPart = 0;
  p->Seek(li, STREAM_SEEK_SET, NULL);
  return p;
}

std::vector<BYTE> BytesOf(IStream* p) {
  STATSTG st;
  memset(&st, 0, sizeof(st));
  p->Stat(&st, STATFLAG_NONAME);
  std::vector<BYTE> v((size_t)st.cbSize.QuadPart);
  LARGE_INTEGER li;
  li.QuadPart = 0;
  p->Seek(li, STREAM_SEEK_SET, NULL);
  ULONG cb = 0;
  if (!v.empty()) p->Read(v.data(), (ULONG)v.size(), &cb);
  return v;
}

ULONGLONG PosOf(IStream* p) {
  LARGE_INTEGER li;
  li.QuadPart = 0;
  ULARGE_INTEGER pos;
  p->Seek(li, STREAM_SEEK_CUR, &pos);
  return pos.QuadPart;
}

const CLSID kFmt = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

TEST(PropValue, StoredFormsAndGetPointersPerType) {
  SHORT i2 = -2;
  LONG i4 = 0x01020304;
  CLSID clsid = kFmt;
  BYTE blob[] = {3, 0, 0, 0, 'a', 'b', 'c'};            // type 65: count then bytes
  BYTE cf[] = {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 8};  // VT_CF
  BYTE vec[] = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};    // two VT_I4
  struct {
    DWORD vt;
    const void* pValue;
    DWORD cbStored;  // stored value bytes
    DWORD cbGet;     // size Get reports
    int nGetOffset;  // Get's pointer from the stored start
  } cases[] = {
      {VT_I2, &i2, 2, 2, 0},       {VT_I4, &i4, 4, 4, 0},  {VT_CLSID, &clsid, 16, 16, 0},
      {VT_LPSTR, "abcd", 9, 5, 4}, {VT_BSTR, "", 5, 1, 4}, {VT_LPWSTR, L"ab", 10, 6, 4},
      {65, blob, 7, 3, 0},         {VT_CF, cf, 9, 5, 4},   {VT_VECTOR | VT_I4, vec, 12, 12, 0},
  };
  for (const auto& c : cases) {
    CProperty prop;
    ASSERT_TRUE(prop.Set(7, c.pValue, c.vt)) << c.vt;
    EXPECT_EQ(c.cbStored, prop.GetValueSize()) << c.vt;
    DWORD cb = 99;
    BYTE* p = static_cast<BYTE*>(prop.Get(&cb));
    ASSERT_NE(nullptr, p) << c.vt;
    EXPECT_EQ(c.cbGet, cb) << c.vt;

    // Written: type, stored value, zero padding to a multiple of 4; read back alike.
    IStream* pStream = StreamOf({});
    ASSERT_TRUE(prop.WriteToStream(pStream)) << c.vt;
    std::vector<BYTE> out = BytesOf(pStream);
    ASSERT_EQ(4 + ((c.cbStored + 3) & ~3u), out.size()) << c.vt;
    DWORD vt;
    memcpy(&vt, out.data(), 4);
    EXPECT_EQ(c.vt, vt);
    for (size_t i = 4 + c.cbStored; i < out.size(); ++i) EXPECT_EQ(0, out[i]);

    LARGE_INTEGER li;
    li.QuadPart = 0;
    pStream->Seek(li, STREAM_SEEK_SET, NULL);
    CProperty back;
    ASSERT_TRUE(back.ReadFromStream(pStream)) << c.vt;
    EXPECT_EQ(c.vt, back.GetType());
    ASSERT_EQ(prop.GetValueSize(), back.GetValueSize());
    DWORD cbBack = 0;
    BYTE* pBack = static_cast<BYTE*>(back.Get(&cbBack));
    EXPECT_EQ(0, memcmp(p - c.nGetOffset, pBack - c.nGetOffset, c.cbStored)) << c.vt;
    pStream->Release();
  }
}

TEST(PropValue, UnsupportedAndEmptyTypes) {
  CProperty prop;
  VARIANT var;
  ::VariantInit(&var);
  EXPECT_FALSE(prop.Set(3, &var, VT_VARIANT));
  EXPECT_FALSE(prop.HasValue());
  EXPECT_EQ(nullptr, prop.Get());
  IStream* pStream = StreamOf({});
  EXPECT_FALSE(prop.WriteToStream(pStream));
  pStream->Release();

  EXPECT_TRUE(prop.Set(3, "x", VT_EMPTY));
  EXPECT_FALSE(prop.HasValue());
  EXPECT_TRUE(prop.Set(3, NULL, VT_LPSTR));
  EXPECT_FALSE(prop.HasValue());
}

TEST(PropValue, DamagedValuesAreRefusedWithoutReadingPastTheStream) {
  struct {
    const char* pszWhat;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"text count past the end", Bytes().u32(VT_LPSTR).u32(0xFFFFFFF0).raw("ab", 2).v},
      {"wide count past the end", Bytes().u32(VT_LPWSTR).u32(0x80000001).zeros(8).v},
      {"fixed value cut short", Bytes().u32(VT_FILETIME).zeros(5).v},
      {"vector count past the end", Bytes().u32(VT_VECTOR | VT_I4).u32(0x40000000).zeros(8).v},
      {"vector of texts too long", Bytes().u32(VT_VECTOR | VT_LPSTR).u32(0x7FFFFFFF).u32(1).zeros(4).v},
      {"vector element past the end", Bytes().u32(VT_VECTOR | VT_LPSTR).u32(2).u32(2).raw("a", 2).u32(100).v},
      {"unknown type", Bytes().u32(VT_VARIANT).zeros(16).v},
      {"no type", Bytes().u16(30).v},
  };
  for (auto& c : cases) {
    IStream* pStream = StreamOf(c.bytes);
    CProperty prop;
    EXPECT_FALSE(prop.ReadFromStream(pStream)) << c.pszWhat;
    EXPECT_FALSE(prop.HasValue()) << c.pszWhat;
    pStream->Release();
  }
}

TEST(PropSection, SectionWritesTableDictionaryAndSize) {
  CPropertySection section(kFmt);
  ASSERT_TRUE(section.Set(2, "Ab", VT_LPSTR));
  LONG n = 7;
  ASSERT_TRUE(section.Set(5, &n, VT_I4));
  section.SetSectionName("Mine");
  EXPECT_TRUE(section.SetName(5, "Count"));
  EXPECT_FALSE(section.SetName(6, "COUNT"));  // names are kept lower-case
  EXPECT_EQ(5u, section.GetNameID("count"));

  IStream* pStream = StreamOf({});
  ASSERT_TRUE(section.WriteToStream(pStream));
  Bytes expected;
  expected.u32(8 + 24 + 12 + 8 + 4 + 13 + 14).u32(3);
  expected.u32(2).u32(32).u32(5).u32(44).u32(0).u32(52);
  expected.u32(30).u32(3).raw("Ab", 3).zeros(1);
  expected.u32(3).u32(7);
  expected.u32(2).u32(0).u32(5).raw("Mine", 5).u32(5).u32(6).raw("count", 6);
  EXPECT_EQ(expected.v, BytesOf(pStream));
  EXPECT_EQ(expected.v.size(), (size_t)PosOf(pStream));  // left at the end

  // Read back: the dictionary keeps its place, names and values return.
  LARGE_INTEGER li;
  li.QuadPart = 0;
  pStream->Seek(li, STREAM_SEEK_SET, NULL);
  CPropertySection back(kFmt);
  ASSERT_TRUE(back.ReadFromStream(pStream, li));
  ASSERT_EQ(3, back.GetCount());
  EXPECT_EQ(0u, back.GetAt(2)->GetID());
  EXPECT_EQ("Mine", std::string(back.GetSectionName()));
  EXPECT_EQ(5u, back.GetNameID("Count"));
  EXPECT_STREQ("Ab", (const char*)back.Get(2));
  EXPECT_EQ(7, *(LONG*)back.Get(5));
  pStream->Release();
}

TEST(PropSection, LongNamesAreCutTo255BytesOnWriting) {
  CPropertySection section(kFmt);
  std::string longName(300, 'n');
  section.SetName(9, longName.c_str());
  IStream* pStream = StreamOf({});
  ASSERT_TRUE(section.WriteNameDictToStream(pStream));
  std::vector<BYTE> v = BytesOf(pStream);
  ASSERT_EQ(4u + 9 + 8 + 255, v.size());
  DWORD cb;
  memcpy(&cb, &v[4 + 9 + 4], 4);
  EXPECT_EQ(255u, cb);
  EXPECT_EQ('n', v.back());  // no terminating NUL
  pStream->Release();
}

TEST(PropSection, DictionaryEntryOverLongIsRefusedAtTheEntry) {
  std::vector<BYTE> bytes = Bytes().u32(2).u32(0).u32(1).zeros(1).u32(4).u32(257).zeros(300).v;
  IStream* pStream = StreamOf(bytes);
  CPropertySection section(kFmt);
  EXPECT_FALSE(section.ReadNameDictFromStream(pStream));
  EXPECT_EQ(4u + 9 + 8, PosOf(pStream));  // nothing read past the entry's header
  EXPECT_EQ((DWORD)-1, section.GetNameID(""));
  pStream->Release();

  // 256 bytes is still accepted.
  bytes = Bytes().u32(1).u32(4).u32(256).v;
  bytes.insert(bytes.end(), 255, 'x');
  bytes.push_back(0);
  pStream = StreamOf(bytes);
  EXPECT_TRUE(section.ReadNameDictFromStream(pStream));
  EXPECT_EQ(4u, section.GetNameID(std::string(255, 'x').c_str()));
  pStream->Release();
}

TEST(PropSet, UnreadablePropertyStaysEmptyAndReadingGoesOn) {
  // One section: property 2 of an unknown type, property 3 a good VT_I4.
  Bytes set;
  set.u16(0xFFFE).u16(0).u32(0x20005).raw(&kFmt, 16).u32(1).raw(&kFmt, 16).u32(48);
  set.u32(8 + 16 + 8 + 8).u32(2).u32(2).u32(24).u32(3).u32(32);
  set.u32(VT_VARIANT).u32(0).u32(VT_I4).u32(42);
  IStream* pStream = StreamOf(set.v);
  CPropertySet ps;
  ASSERT_TRUE(ps.ReadFromStream(pStream));
  EXPECT_EQ(0x20005u, ps.GetOSVersion());
  CPropertySection* pSection = ps.GetSection(kFmt);
  ASSERT_NE(nullptr, pSection);
  ASSERT_EQ(2, pSection->GetCount());
  EXPECT_FALSE(pSection->GetProperty(2)->HasValue());
  EXPECT_EQ(42, *(LONG*)pSection->Get(3));
  pStream->Release();
}

// A table naming one value again and again: the values would need more bytes
// than the section holds, so reading stops at the first repeat (the first
// property stays) instead of reading the value once for every entry.
TEST(PropSet, TableNamingOneValueManyTimesStopsAtTheFirstRepeat) {
  const DWORD nEntries = 1000;
  Bytes set;
  set.u16(0xFFFE).u16(0).u32(0x20005).raw(&kFmt, 16).u32(1).raw(&kFmt, 16).u32(48);
  set.u32(8 + 8 * nEntries + 8).u32(nEntries);
  for (DWORD i = 0; i < nEntries; ++i) set.u32(2 + i).u32(8 + 8 * nEntries);
  set.u32(VT_I4).u32(42);
  IStream* pStream = StreamOf(set.v);
  CPropertySet ps;
  ps.ReadFromStream(pStream);
  CPropertySection* pSection = ps.GetSection(kFmt);
  ASSERT_NE(nullptr, pSection);
  ASSERT_EQ(1, pSection->GetCount());
  EXPECT_EQ(42, *(LONG*)pSection->Get(2));
  pStream->Release();
}

// A set whose header claims 1,000 sections, every table entry naming the
// one section after the table (a damaged summary; one of 40 KB took seconds
// to read): reading stops once the entries and the sections read need more
// bytes than the set has, so the work stays within the set's size; the
// first section's value stays. The section is a small one, or one whose own
// table claims 2,000 entries (two sections are then all the stream holds,
// where the long table was read once for every entry).
TEST(PropSet, SectionsNamedManyTimesStopOnceTheyOutgrowTheStream) {
  const DWORD nSections = 1000;
  // The set's header and its table of sections, each naming the bytes after it.
  auto setNaming = [&](Bytes* pSet) {
    pSet->u16(0xFFFE).u16(0).u32(0x20005).raw(&kFmt, 16).u32(nSections);
    for (DWORD i = 0; i < nSections; ++i) pSet->raw(&kFmt, 16).u32(28 + 20 * nSections);
  };
  {
    const DWORD cbSection = 8 + 8 + 8;
    Bytes set;
    setNaming(&set);
    set.u32(cbSection).u32(1).u32(2).u32(16).u32(VT_I4).u32(42);
    IStream* pStream = StreamOf(set.v);
    CPropertySet ps;
    EXPECT_FALSE(ps.ReadFromStream(pStream));
    // Each section read takes its table entry and its own bytes.
    EXPECT_LE(ps.GetSectionCount(), (int)((set.v.size() - 28) / (20 + cbSection)));
    ASSERT_GE(ps.GetSectionCount(), 1);
    EXPECT_EQ(42, *(LONG*)ps.GetSectionAt(0)->Get(2));
    pStream->Release();
  }
  {
    const DWORD nEntries = 2000;
    Bytes set;
    setNaming(&set);
    set.u32(8 + 8 * nEntries + 8).u32(nEntries);
    set.u32(2).u32(8 + 8 * nEntries);
    for (DWORD i = 1; i < nEntries; ++i) set.u32(3 + i).u32(0xFFFFFFF0);  // offsets outside the stream
    set.u32(VT_I4).u32(42);
    IStream* pStream = StreamOf(set.v);
    CPropertySet ps;
    EXPECT_FALSE(ps.ReadFromStream(pStream));
    EXPECT_EQ(2, ps.GetSectionCount());
    CPropertySection* pSection = ps.GetSection(kFmt);
    ASSERT_NE(nullptr, pSection);
    ASSERT_EQ(1, pSection->GetCount());
    EXPECT_EQ(42, *(LONG*)pSection->Get(2));
    pStream->Release();
  }
}

TEST(PropSet, TruncatedStreamsNeverCrashAndHeaderLossFails) {
  CPropertySet full;
  CPropertySection* pSection = full.AddSection(kFmt);
  pSection->Set(2, "some text", VT_LPSTR);
  LONG n = 5;
  pSection->Set(3, &n, VT_I4);
  pSection->SetName(3, "five");
  IStream* pStream = StreamOf({});
  ASSERT_TRUE(full.WriteToStream(pStream));
  std::vector<BYTE> bytes = BytesOf(pStream);
  pStream->Release();

  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + cut);
    IStream* p = StreamOf(part);
    CPropertySet ps;
    BOOL bOK = ps.ReadFromStream(p);
    EXPECT_EQ(cut >= 48, bOK != FALSE) << cut;  // header and its one table entry
    p->Release();
  }
}

TEST(PropSet, SetWrittenAfterOtherDataUsesOffsetsFromItsStart) {
  CPropertySet ps;
  ps.AddSection(kFmt)->Set(2, "x", VT_LPSTR);
  IStream* pStream = StreamOf(std::vector<BYTE>(10, 0xAA));
  LARGE_INTEGER li;
  li.QuadPart = 10;
  pStream->Seek(li, STREAM_SEEK_SET, NULL);
  ASSERT_TRUE(ps.WriteToStream(pStream));
  std::vector<BYTE> v = BytesOf(pStream);
  DWORD dwOffset;
  memcpy(&dwOffset, &v[10 + 28 + 16], 4);
  EXPECT_EQ(48u, dwOffset);

  pStream->Seek(li, STREAM_SEEK_SET, NULL);
  CPropertySet back;
  ASSERT_TRUE(back.ReadFromStream(pStream));
  ASSERT_NE(nullptr, back.GetSection(kFmt));
  EXPECT_STREQ("x", (const char*)back.GetSection(kFmt)->Get(2));
  pStream->Release();
}

// Section and property offsets of 0xFFFFFFFF (and others past the end) in a
// stream of a real compound file, whose streams cannot seek that far: the
// reader refuses them without seeking, losing only what they point at.
TEST(PropSet, OffsetsPastTheStreamAreRefusedInACompoundFile) {
  CPropertySet full;
  full.AddSection(kFmt)->Set(2, "title", VT_LPSTR);
  IStream* pMem = StreamOf({});
  ASSERT_TRUE(full.WriteToStream(pMem));
  const std::vector<BYTE> good = BytesOf(pMem);
  pMem->Release();
  ASSERT_GE(good.size(), 48u + 16u);
  const size_t kSectionOffset = 28 + 16, kPropOffset = 48 + 8 + 4;
  struct Case {
    size_t at;
    DWORD value;
    BOOL bSetOK;
  } cases[] = {// A section that cannot be reached fails the set.
               {kSectionOffset, 0xFFFFFFFF, FALSE},
               {kSectionOffset, 0x7FFFFFF0, FALSE},
               // A property that cannot be reached is left out, like an
               // unreadable one.
               {kPropOffset, 0xFFFFFFFF, TRUE},
               {kPropOffset, 0xFFFFFFF8, TRUE},
               {kPropOffset, 4, TRUE}};
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    memcpy(&bad[c.at], &c.value, 4);
    ILockBytes* pBytes = NULL;
    ASSERT_HRESULT_SUCCEEDED(::CreateILockBytesOnHGlobal(NULL, TRUE, &pBytes));
    IStorage* pStg = NULL;
    ASSERT_HRESULT_SUCCEEDED(
        ::StgCreateDocfileOnILockBytes(pBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg));
    IStream* pStream = NULL;
    ASSERT_HRESULT_SUCCEEDED(
        pStg->CreateStream(L"props", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream));
    ULONG cb = 0;
    pStream->Write(bad.data(), (ULONG)bad.size(), &cb);
    LARGE_INTEGER li;
    li.QuadPart = 0;
    pStream->Seek(li, STREAM_SEEK_SET, NULL);
    CPropertySet ps;
    EXPECT_EQ(c.bSetOK, ps.ReadFromStream(pStream)) << c.at << " " << c.value;
    CPropertySection* pSection = ps.GetSection(kFmt);
    if (pSection != NULL) {
      EXPECT_EQ(nullptr, pSection->Get(2));
    }
    pStream->Release();
    pStg->Release();
    pBytes->Release();
  }
}
