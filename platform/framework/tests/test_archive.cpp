// CArchive byte layout against hand-computed fixtures, and round trips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxfile.h"

namespace {

typedef std::vector<BYTE> Bytes;

// Takes ints so that character literals and values above 0x7F can stand in one list without
// narrowing errors; each is cut to its low byte.
Bytes B(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back((BYTE)v);
  return b;
}

// The first argument is a copy, so the caller's array stays unchanged.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Without the terminator, as the archive writes class names by length.
Bytes Str(const char* s) { return Bytes(s, s + strlen(s)); }

// Lowest byte first: Le32(0x7FFF) gives FF 7F 00 00. The top byte needs no mask, as the shift
// leaves eight bits.
Bytes Le32(DWORD v) { return B({(int)(v & 0xFF), (int)((v >> 8) & 0xFF), (int)((v >> 16) & 0xFF), (int)(v >> 24)}); }

// Everything a storing archive wrote through a CMemFile.
template <class F>
Bytes Store(F write, int nBufSize = 4096) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, nBufSize);
    write(ar);
    // Closing flushes the archive's buffer into the file; the length taken below would otherwise
    // miss what is still buffered.
    ar.Close();
  }
  Bytes out((size_t)file.GetLength());
  file.SeekToBegin();
  // An empty vector has no element 0 to take the address of, hence the test.
  if (!out.empty()) file.Read(&out[0], (UINT)out.size());
  return out;
}

// A loading archive over a copy of bytes.
struct Loader {
  explicit Loader(const Bytes& bytes)
      : data(bytes), file(data.empty() ? NULL : &data[0], (UINT)data.size()), ar(&file, CArchive::load) {}
  // Members are built in this order and the chain depends on it: file points into data, and ar
  // reads from file. They are destroyed in reverse, so the archive goes while its file still
  // exists.
  Bytes data;
  CMemFile file;
  CArchive ar;
};

// Gives the cause of the archive exception that f throws, or -1 when it throws none. Exceptions of
// other types pass through to the test.
int ArchiveCause(std::function<void()> f) {
  try {
    f();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    // The cause is copied first, since the exception may be gone after Delete.
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace

// A serialisable class whose live instances are counted, to see that a
// failed load leaves nothing behind.
class CArTestPoint : public CObject {
  DECLARE_SERIAL(CArTestPoint)
 public:
  CArTestPoint() : x(0), y(0) { ++s_nLive; }
  CArTestPoint(LONG ax, LONG ay) : x(ax), y(ay) { ++s_nLive; }
  ~CArTestPoint() { --s_nLive; }
  // x then y, four bytes each, in both directions; the fixtures below count on these 8 bytes.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << x << y;
    } else {
      ar >> x >> y;
    }
  }
  LONG x, y;
  static int s_nLive;
};
int CArTestPoint::s_nLive = 0;
IMPLEMENT_SERIAL(CArTestPoint, CObject, 1)

// Same class name layout at schema 2 that reads schema 1 as well.
class CArTestVersioned : public CObject {
  DECLARE_SERIAL(CArTestVersioned)
 public:
  CArTestVersioned() : a(0), b(0), nLoadedSchema(0) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << a << b;
    } else {
      // Kept in a member so that a test can see which schema was read. It also decides whether b
      // is in the file: for schema 1 b keeps its 0.
      nLoadedSchema = ar.GetObjectSchema();
      ar >> a;
      if (nLoadedSchema >= 2) ar >> b;
    }
  }
  WORD a, b;
  UINT nLoadedSchema;
};
IMPLEMENT_SERIAL(CArTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Holds another object, to see back-references inside nested objects.
class CArTestHolder : public CObject {
  DECLARE_SERIAL(CArTestHolder)
 public:
  CArTestHolder() : pChild(NULL) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << pChild;
    } else {
      ar >> pChild;
    }
  }
  // Not owned: the holder has no destructor that deletes it, so the tests delete child and holder
  // separately.
  CArTestPoint* pChild;
};
IMPLEMENT_SERIAL(CArTestHolder, CObject, 1)

TEST(Archive, ScalarsAreLittleEndianAtTheirSizes) {
  Bytes out = Store([](CArchive& ar) {
    ar << (BYTE)0x12 << (WORD)0x3456 << (LONG)-2 << (DWORD)0x89ABCDEF << (int)7 << (short)-1 << 'A' << true << false
       << (float)1.0f << (double)-2.0 << (LONGLONG)0x0102030405060708LL << (ULONGLONG)0xF0E0D0C0B0A09080ULL;
  });
  // 48 bytes without padding. The LONG -2 is FE FF FF FF, each bool takes one byte, 1.0f is
  // 0x3F800000 and -2.0 is 0xC0 in the last of eight bytes.
  Bytes expected = B({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x07, 0,    0,    0,    0xFF,
                      0xFF, 'A',  1,    0,    0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0x00, 0xC0,
                      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0});
  EXPECT_EQ(expected, out);

  Loader l(out);
  BYTE by;
  WORD w;
  LONG lv;
  DWORD dw;
  int i;
  short s;
  char c;
  bool t, f;
  float fl;
  double d;
  LONGLONG ll;
  ULONGLONG ull;
  l.ar >> by >> w >> lv >> dw >> i >> s >> c >> t >> f >> fl >> d >> ll >> ull;
  EXPECT_EQ(0x12, by);
  EXPECT_EQ(0x3456, w);
  EXPECT_EQ(-2, lv);
  EXPECT_EQ(0x89ABCDEFu, dw);
  EXPECT_EQ(7, i);
  EXPECT_EQ(-1, s);
  EXPECT_EQ('A', c);
  EXPECT_TRUE(t);
  EXPECT_FALSE(f);
  EXPECT_EQ(1.0f, fl);
  EXPECT_EQ(-2.0, d);
  EXPECT_EQ(0x0102030405060708LL, ll);
  EXPECT_EQ(0xF0E0D0C0B0A09080ULL, ull);
  // All 48 bytes have been read, so one byte more must fail.
  EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { l.ar >> by; }));
}

TEST(Archive, StringLengthPrefixesAtEachForm) {
  // The lengths sit on both sides of each switch: 254 is the last to fit the single byte, 255
  // needs 0xFF and a word, 0xFFFD is the last word form, and from 0xFFFE on a DWORD follows.
  struct Case {
    int nLength;
    Bytes prefix;
  } cases[] = {
      {0, B({0x00})},
      {3, B({0x03})},
      {254, B({0xFE})},
      {255, B({0xFF, 0xFF, 0x00})},
      {0xFFFD, B({0xFF, 0xFD, 0xFF})},
      {0xFFFE, Cat(B({0xFF, 0xFF, 0xFF}), Le32(0xFFFE))},  // 0xFFFE itself marks wide strings
      {70000, Cat(B({0xFF, 0xFF, 0xFF}), Le32(70000))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLength);
    std::string text((size_t)c.nLength, 'x');
    // A repeating alphabet shows text that is shifted or swapped, which a single letter would
    // hide. It has no zero byte, which would end the CString early.
    for (int i = 0; i < c.nLength; ++i) text[i] = (char)('a' + i % 26);
    CString str(text.c_str());
    Bytes out = Store([&](CArchive& ar) { ar << str; });
    // Must hold before the next two lines, which form iterators at the prefix length.
    ASSERT_EQ(c.prefix.size() + c.nLength, out.size());
    EXPECT_EQ(c.prefix, Bytes(out.begin(), out.begin() + c.prefix.size()));
    EXPECT_EQ(text, std::string(out.begin() + c.prefix.size(), out.end()));

    Loader l(out);
    CString back;
    l.ar >> back;
    EXPECT_EQ(text, std::string((LPCTSTR)back, back.GetLength()));
  }
}

TEST(Archive, WideStringFormsLoadAsAnsi) {
  // 0xFF 0xFFFE marks UTF-16 text; the length follows in the same three forms.
  Bytes shortForm = B({0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0});
  // The count is in characters, not bytes: 3 here for six bytes of text.
  Bytes wordForm = Cat(B({0xFF, 0xFE, 0xFF, 0xFF, 0x03, 0x00}), B({'a', 0, 'b', 0, 'c', 0}));
  Bytes dwordForm = Cat(Cat(B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}), Le32(1)), B({'z', 0}));
  // All three forms stand in one stream, so a form that consumes too much or too little spoils the
  // string after it.
  Loader l(Cat(Cat(shortForm, wordForm), dwordForm));
  CString s1, s2, s3;
  l.ar >> s1 >> s2 >> s3;
  EXPECT_STREQ("hi", s1);
  EXPECT_STREQ("abc", s2);
  EXPECT_STREQ("z", s3);
}

TEST(Archive, TruncatedOrHugeStringLengthIsEndOfFile) {
  // A length claiming 2 GB with a few bytes behind it must fail cleanly.
  for (const Bytes& bytes : {B({0x05, 'a', 'b'}), Cat(B({0xFF, 0xFF, 0xFF}), Le32(0x7FFFFFF0))}) {
    Loader l(bytes);
    // The old value shows that a failed load leaves the target as it was. The first input claims 5
    // characters and has 2.
    CString s("keep");
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { l.ar >> s; }));
    EXPECT_STREQ("keep", s);
  }
}

TEST(Archive, CountsUseWordThenDword) {
  // 0xFFFF as a word announces a DWORD, so the count 0xFFFF itself already needs the long form,
  // six bytes in all.
  struct Case {
    DWORD_PTR n;
    Bytes bytes;
  } cases[] = {
      {0, B({0x00, 0x00})},
      {5, B({0x05, 0x00})},
      {0xFFFE, B({0xFE, 0xFF})},
      {0xFFFF, Cat(B({0xFF, 0xFF}), Le32(0xFFFF))},
      {0x12345, Cat(B({0xFF, 0xFF}), Le32(0x12345))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.bytes, Store([&](CArchive& ar) { ar.WriteCount(c.n); }));
    Loader l(c.bytes);
    EXPECT_EQ(c.n, l.ar.ReadCount());
  }
}

TEST(Archive, ObjectTagsNewClassKnownClassBackReferenceAndNull) {
  CArTestPoint a(1, 2), b(3, 4);
  Bytes out = Store([&](CArchive& ar) { ar << &a << &b << &a << (CObject*)NULL; });
  // New class: 0xFFFF, schema 1, name length 12, name; then a (index 2; the
  // class took index 1). b: known class 0x8001. a again: back-reference 2.
  Bytes expected =
      Cat(Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}), Str("CArTestPoint")),
          Cat(Cat(Le32(1), Le32(2)), Cat(Cat(B({0x01, 0x80}), Le32(3)), Cat(Le32(4), B({0x02, 0x00, 0x00, 0x00})))));
  EXPECT_EQ(expected, out);

  Loader l(out);
  CArTestPoint *pA = NULL, *pB = NULL, *pA2 = NULL;
  // Starts out pointing at an object, so that the test sees the load set it to NULL.
  CObject* pNull = &a;
  l.ar >> pA >> pB >> pA2 >> pNull;
  ASSERT_TRUE(pA != NULL && pB != NULL);
  // The back-reference yields the same object and not a second copy, which is why pA2 is not
  // deleted below.
  EXPECT_EQ(pA, pA2);
  EXPECT_EQ(NULL, pNull);
  EXPECT_EQ(1, pA->x);
  EXPECT_EQ(2, pA->y);
  EXPECT_EQ(3, pB->x);
  EXPECT_EQ(4, pB->y);
  delete pA;
  delete pB;
}

TEST(Archive, NestedObjectBackReference) {
  CArTestPoint p(5, 6);
  CArTestHolder h;
  h.pChild = &p;
  // The holder's class takes index 1, h 2, the point's class 3 and p 4. p is thus first written
  // inside h, and the second write is just a reference to 4.
  Bytes out = Store([&](CArchive& ar) { ar << &h << &p; });
  Loader l(out);
  CArTestHolder* pH = NULL;
  CArTestPoint* pP = NULL;
  l.ar >> pH >> pP;
  ASSERT_TRUE(pH != NULL);
  EXPECT_EQ(pH->pChild, pP);
  EXPECT_EQ(6, pP->y);
  delete pP;
  delete pH;
}

TEST(Archive, SchemaMismatchThrowsAndLoadsNothing) {
  CArTestPoint a(1, 2);
  Bytes out = Store([&](CArchive& ar) { ar << &a; });
  out[2] = 0x02;  // schema 2 in the file, class at schema 1
  // Taken while a is alive, so it is the count before loading and not zero.
  int nLive = CArTestPoint::s_nLive;
  Loader l(out);
  CArTestPoint* p = NULL;
  EXPECT_EQ(CArchiveException::badSchema, ArchiveCause([&] { l.ar >> p; }));
  EXPECT_EQ(NULL, p);
  EXPECT_EQ(nLive, CArTestPoint::s_nLive);
}

TEST(Archive, FailureInsideAnObjectDeletesIt) {
  CArTestPoint a(1, 2);
  Bytes out = Store([&](CArchive& ar) { ar << &a; });
  // Of the 8 data bytes 6 remain: x loads, y fails. The new object exists by then, and the live
  // count below shows that it was destroyed.
  out.resize(out.size() - 2);  // y cut short
  int nLive = CArTestPoint::s_nLive;
  Loader l(out);
  CArTestPoint* p = NULL;
  EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { l.ar >> p; }));
  EXPECT_EQ(nLive, CArTestPoint::s_nLive);
}

TEST(Archive, VersionableClassReadsOlderSchema) {
  // Hand-made schema 1 data: the name length 0x10 is the 16 letters of the class name, and one
  // word for a follows with no b.
  Bytes v1 = Cat(Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00}), Str("CArTestVersioned")), B({0x07, 0x00}));
  Loader l(v1);
  CArTestVersioned* p = NULL;
  l.ar >> p;
  ASSERT_TRUE(p != NULL);
  EXPECT_EQ(1u, p->nLoadedSchema);
  EXPECT_EQ(7, p->a);
  delete p;

  // Stored with the schema number only, without the versionable bit.
  CArTestVersioned v;
  Bytes out = Store([&](CArchive& ar) { ar << &v; });
  EXPECT_EQ(B({0x02, 0x00}), Bytes(out.begin() + 2, out.begin() + 4));
}

TEST(Archive, DamagedTagsAreRefused) {
  Bytes unknown = Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}), Str("CNobody"));
  // Index 5 in a stream that has loaded nothing; the next input does the same for a class, 0x8000
  // marking class index 3.
  Bytes badBackRef = B({0x05, 0x00});
  Bytes badClassRef = B({0x03, 0x80});
  CArTestPoint a(1, 2);
  // A back-reference to index 1, which is the class, not an object.
  Bytes classAsObject = Cat(Store([&](CArchive& ar) { ar << &a; }), B({0x01, 0x00}));
  // Claims a name of 0x7FFF bytes with nothing behind it. The expected cause is badClass and not
  // endOfFile, so the length itself must be refused.
  Bytes hugeName = B({0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x7F});
  // A holder (index 2) whose child is a back-reference to itself, still
  // being read.
  Bytes selfHeld = Cat(Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}), Str("CArTestHolder")), B({0x02, 0x00}));
  struct Case {
    const char* name;
    Bytes bytes;
    // How many objects to read. The class-as-object input needs two: the first read loads a good
    // point, the second meets the bad tag.
    int nReads;
    int cause;
  } cases[] = {
      {"unknown class", unknown, 1, CArchiveException::badClass},
      {"missing object", badBackRef, 1, CArchiveException::badIndex},
      {"missing class", badClassRef, 1, CArchiveException::badIndex},
      {"class used as object", classAsObject, 2, CArchiveException::badIndex},
      {"name too long", hugeName, 1, CArchiveException::badClass},
      {"object still being read", selfHeld, 1, CArchiveException::badIndex},
      {"empty", Bytes(), 1, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l(c.bytes);
    // Lives outside the lambda, so objects loaded before the exception can still be deleted at the
    // end.
    std::vector<CObject*> loaded;
    int cause = ArchiveCause([&] {
      for (int i = 0; i < c.nReads; ++i) {
        CObject* p = NULL;
        l.ar >> p;
        loaded.push_back(p);
      }
    });
    EXPECT_EQ(c.cause, cause);
    for (CObject* p : loaded) delete p;
  }
}

TEST(Archive, ObjectOfWrongRequestedClassIsBadClass) {
  CArTestPoint a(1, 2);
  Bytes out = Store([&](CArchive& ar) { ar << &a; });
  Loader l(out);
  // The stream holds a valid CArTestPoint; asking for another class must fail and leave the
  // pointer NULL.
  CArTestHolder* p = NULL;
  EXPECT_EQ(CArchiveException::badClass, ArchiveCause([&] { l.ar >> p; }));
  EXPECT_EQ(NULL, p);
}

TEST(Archive, BigIndexFormBeyond0x7FFE) {
  // MapObject numbers objects without writing them, in step on both sides.
  const int nMapped = 0x7FFC;
  // The class and the first point use indices 1 and 2, and 0x7FFC fillers take the numbers up to
  // 0x7FFE. The next object gets 0x7FFF, the first index that no longer fits the 16-bit tag.
  std::vector<CArTestPoint> filler(nMapped);
  CArTestPoint first(1, 1), last(2, 2), holder1, holder2;
  CArTestHolder h1, h2;
  h1.pChild = &first;
  h2.pChild = &last;
  Bytes out = Store([&](CArchive& ar) {
    ar << &first;                                     // class CArTestPoint: 1, first: 2
    for (CArTestPoint& f : filler) ar.MapObject(&f);  // 3 .. 0x7FFE
    ar << &last;                                      // 0x7FFF: known class tag 0x8001
    ar << &first << &last;                            // back-references 2 and 0x7FFF (big form)
    ar << &h1;                                        // new class CArTestHolder: 0x8000; h1: 0x8001
    ar << &h2;                                        // known class 0x8000: big form 0x80008000
  });
  // Tag, schema and name length make 6 bytes, the class name 12, x and y 8: the second point
  // starts at offset 26.
  size_t nFirst = 6 + 12 + 8;
  // The big form is the word 0x7FFF followed by a DWORD with the index. Index 2 still uses the
  // short form, two bytes.
  Bytes expectedTail = Cat(Cat(B({0x01, 0x80}), Cat(Le32(2), Le32(2))), Cat(B({0x02, 0x00, 0xFF, 0x7F}), Le32(0x7FFF)));
  ASSERT_GE(out.size(), nFirst + expectedTail.size());
  EXPECT_EQ(expectedTail, Bytes(out.begin() + nFirst, out.begin() + nFirst + expectedTail.size()));
  size_t nH1 = nFirst + expectedTail.size();
  // h1: new class, then its child: back-reference 2.
  Bytes expectedH = Cat(Cat(Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}), Str("CArTestHolder")), B({0x02, 0x00})),
                        Cat(Cat(B({0xFF, 0x7F}), Le32(0x80008000)), Cat(B({0xFF, 0x7F}), Le32(0x7FFF))));
  // For h2 the DWORD 0x80008000 is the class bit 0x80000000 with index 0x8000; its child follows
  // as index 0x7FFF, again in big form.
  EXPECT_EQ(expectedH, Bytes(out.begin() + nH1, out.end()));

  Loader l(out);
  std::vector<CArTestPoint> sink(nMapped);
  CArTestPoint *pFirst, *pLast, *pFirst2, *pLast2;
  CArTestHolder *pH1, *pH2;
  l.ar >> pFirst;
  // The loading side must map as many objects at the same place, or the later references would
  // resolve to the wrong entries.
  for (CArTestPoint& f : sink) l.ar.MapObject(&f);
  l.ar >> pLast >> pFirst2 >> pLast2 >> pH1 >> pH2;
  EXPECT_EQ(pFirst, pFirst2);
  EXPECT_EQ(pLast, pLast2);
  EXPECT_EQ(2, pLast->x);
  EXPECT_EQ(pFirst, pH1->pChild);
  EXPECT_EQ(pLast, pH2->pChild);
  delete pH1;
  delete pH2;
  delete pFirst;
  delete pLast;
}

TEST(Archive, RoundTripThroughRealFileWithSmallUserBuffer) {
  char szPath[MAX_PATH];
  GetTempPathA(MAX_PATH, szPath);
  // GetTempPath returns the folder with a trailing backslash, so the name can be appended
  // directly.
  lstrcatA(szPath, "fwa_archive_roundtrip.bin");
  // Far longer than the 128-byte buffer and past the word form of the length. The single Z in the
  // middle shows a block that was lost or moved.
  std::string big(100000, 'q');
  big[50000] = 'Z';
  CArTestPoint a(-7, 9);
  BYTE buffer[128];
  {
    CFile file(szPath, CFile::modeCreate | CFile::modeWrite);
    // The archive works in the caller's buffer, which is declared outside the block and so
    // outlives it.
    CArchive ar(&file, CArchive::store, sizeof(buffer), buffer);
    EXPECT_STREQ(file.GetFilePath(), ar.m_strFileName);
    ar << "label" << &a << CString(big.c_str()) << (DWORD)0xCAFEBABE;
    ar.WriteCount(0x20000);
    ar.Close();
  }
  {
    CFile file(szPath, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString s1, s2;
    CArTestPoint* p = NULL;
    DWORD dw = 0;
    ar >> s1 >> p >> s2 >> dw;
    // Reads must follow the order of the writes. 0x20000 does not fit a word and checks the long
    // count form in a real file.
    EXPECT_EQ((DWORD_PTR)0x20000, ar.ReadCount());
    EXPECT_STREQ("label", s1);  // written from a C string
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(-7, p->x);
    EXPECT_EQ(big, std::string((LPCTSTR)s2, s2.GetLength()));
    EXPECT_EQ(0xCAFEBABEu, dw);
    delete p;
  }
  CFile::Remove(szPath);
}

TEST(Archive, CloseOnLoadLeavesFileAfterWhatWasRead) {
  Bytes bytes = B({1, 2, 3, 4, 5, 6});
  CMemFile file(&bytes[0], (UINT)bytes.size());
  {
    CArchive ar(&file, CArchive::load);
    WORD w;
    ar >> w;  // the archive reads ahead into its buffer
    ar.Close();
  }
  // Of six bytes the WORD took two, so Close has to move the file back over the four read ahead.
  EXPECT_EQ(2u, file.GetPosition());
}

TEST(Archive, DirectionAndStateErrors) {
  CMemFile file;
  CArchive store(&file, CArchive::store);
  EXPECT_TRUE(store.IsStoring());
  char buf[4];
  // The causes name the archive's mode, not the attempted action: reading from a storing archive
  // gives writeOnly, and writing to a loading one gives readOnly.
  EXPECT_EQ(CArchiveException::writeOnly, ArchiveCause([&] { store.Read(buf, 4); }));
  store.Close();
  Bytes bytes = B({1, 2});
  Loader l(bytes);
  EXPECT_TRUE(l.ar.IsLoading());
  EXPECT_EQ(CArchiveException::readOnly, ArchiveCause([&] { l.ar << (BYTE)1; }));

  // A class that is not serialisable cannot be written.
  CMemFile f2;
  CArchive ar2(&f2, CArchive::store);
  CMemFile notSerializable;
  bool bThrown = false;
  // This failure is a CNotSupportedException, which ArchiveCause does not catch, so the test has
  // its own handler.
  try {
    ar2 << &notSerializable;
  } catch (CNotSupportedException* e) {
    e->Delete();
    bThrown = true;
  }
  EXPECT_TRUE(bThrown);
}

TEST(Archive, TextLines) {
  Bytes out = Store([](CArchive& ar) {
    ar.WriteString("first line\r\n");
    ar.WriteString("second\r\n");
    ar.WriteString("no end");
  });
  // WriteString adds neither a length nor a terminator; the line ends are those the caller passed.
  EXPECT_EQ(Str("first line\r\nsecond\r\nno end"), out);
  Loader l(out);
  CString s;
  EXPECT_TRUE(l.ar.ReadString(s));
  EXPECT_STREQ("first line", s);
  char buf[32];
  // The two overloads differ: the CString one drops the line end, while the buffer one keeps the
  // newline and loses the carriage return.
  EXPECT_STREQ("second\n", l.ar.ReadString(buf, sizeof(buf)));
  // A last line without a line end still counts as read; only the call after it reports the end.
  EXPECT_TRUE(l.ar.ReadString(s));
  EXPECT_STREQ("no end", s);
  EXPECT_FALSE(l.ar.ReadString(s));
}

TEST(Cp932Archive, WideStringConvertsToShiftJis) {
  // Fails under another code page where Cp932Smoke skips, so this test belongs in the run with
  // code page 932.
  ASSERT_EQ(GetACP(), 932u) << "needs ANSI code page 932 (run framework_tests_cp932)";
  // The count is 2 UTF-16 units, yet the result is 3 bytes: 82 A0 for the first character and 41
  // for the A.
  Loader l(B({0xFF, 0xFE, 0xFF, 0x02, 0x42, 0x30, 'A', 0}));  // U+3042 HIRAGANA A, 'A'
  CString s;
  l.ar >> s;
  // The literal is split because the hex escape would otherwise take the A as a further digit.
  EXPECT_EQ(Str("\x82\xA0"
                "A"),
            Bytes((LPCTSTR)s, (LPCTSTR)s + s.GetLength()));
}
