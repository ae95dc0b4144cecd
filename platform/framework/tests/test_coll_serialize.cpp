// Serialisation of the collections: the bytes stored files hold, worked out
// by hand (WriteCount as a WORD, or 0xFFFF and a DWORD; strings with a
// length prefix; objects with class tags and back-references; raw
// little-endian numbers; map entries in hash-table order), and loading back.
#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxcoll.h"
#include "platform/framework/include/afxfile.h"
#include "platform/framework/include/afxtempl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

class CFwbItem : public CObject {
  DECLARE_SERIAL(CFwbItem)
 public:
  explicit CFwbItem(WORD w = 0) : m_w(w) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_w;
    } else {
      ar >> m_w;
    }
  }
  WORD m_w;
};
IMPLEMENT_SERIAL(CFwbItem, CObject, 1)

Bytes Store(CObject& collection) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    collection.Serialize(ar);
    ar.Close();
  }
  Bytes bytes((size_t)file.GetLength());
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

void Load(const Bytes& bytes, CObject& collection) {
  Bytes copy(bytes);
  CMemFile file(copy.data(), (UINT)copy.size());
  CArchive ar(&file, CArchive::load);
  collection.Serialize(ar);
  ar.Close();
}

// Cause of the CArchiveException that loading throws, or -1 for none.
int LoadFailure(const Bytes& bytes, CObject& collection) {
  try {
    Load(bytes, collection);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const char* s) { return Bytes(s, s + strlen(s)); }

// New class tag, schema 1, name length 8, "CFwbItem".
const Bytes kItemClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("CFwbItem")});

TEST(CollSerialize, ObjectListTagsAndBackReferences) {
  CFwbItem* p1 = new CFwbItem(0x1111);
  CFwbItem* p2 = new CFwbItem(0x2222);
  CObList list;
  list.AddTail(p1);
  list.AddTail(p2);
  list.AddTail(p1);
  // Class is index 1, the first object 2; the second object names its class
  // as 0x8001; the repeated object is a back-reference to index 2.
  Bytes expected = Concat({{0x03, 0x00}, kItemClass, {0x11, 0x11, 0x01, 0x80, 0x22, 0x22, 0x02, 0x00}});
  EXPECT_EQ(expected, Store(list));
  delete p1;
  delete p2;

  CObList loaded;
  Load(expected, loaded);
  ASSERT_EQ(3, loaded.GetCount());
  CFwbItem* q1 = (CFwbItem*)loaded.GetHead();
  CFwbItem* q2 = (CFwbItem*)loaded.GetAt(loaded.FindIndex(1));
  EXPECT_TRUE(q1->IsKindOf(RUNTIME_CLASS(CFwbItem)));
  EXPECT_EQ(0x1111, q1->m_w);
  EXPECT_EQ(0x2222, q2->m_w);
  EXPECT_EQ(q1, loaded.GetTail());
  delete q1;
  delete q2;

  CObArray array;
  CFwbItem item(0x4444);
  array.Add(&item);
  array.Add(NULL);
  // A NULL object is the null tag 0x0000.
  Bytes arrayBytes = Concat({{0x02, 0x00}, kItemClass, {0x44, 0x44, 0x00, 0x00}});
  EXPECT_EQ(arrayBytes, Store(array));
  CObArray loadedArray;
  Load(arrayBytes, loadedArray);
  ASSERT_EQ(2, loadedArray.GetSize());
  EXPECT_EQ(0x4444, ((CFwbItem*)loadedArray[0])->m_w);
  EXPECT_EQ(nullptr, loadedArray[1]);
  delete loadedArray[0];
}

TEST(CollSerialize, StringCollections) {
  CStringArray array;
  array.Add("ab");
  array.Add("");
  array.Add(CString('z', 300));
  Bytes expected = Concat({{0x03, 0x00, 0x02}, Text("ab"), {0x00, 0xFF, 0x2C, 0x01}, Bytes(300, 'z')});
  EXPECT_EQ(expected, Store(array));
  CStringArray loaded;
  Load(expected, loaded);
  ASSERT_EQ(3, loaded.GetSize());
  EXPECT_STREQ("ab", loaded[0]);
  EXPECT_TRUE(loaded[1].IsEmpty());
  EXPECT_EQ(300, loaded[2].GetLength());

  CStringList list;
  list.AddTail("hi");
  list.AddTail("there");
  Bytes listBytes = Concat({{0x02, 0x00, 0x02}, Text("hi"), {0x05}, Text("there")});
  EXPECT_EQ(listBytes, Store(list));
  CStringList loadedList;
  Load(listBytes, loadedList);
  EXPECT_STREQ("there", loadedList.GetTail());

  // "q" hashes to bucket 11 of 17, "a" to bucket 12: "q" is stored first.
  CMapStringToString map;
  map["a"] = "x";
  map["q"] = "y";
  Bytes mapBytes = {0x02, 0x00, 0x01, 'q', 0x01, 'y', 0x01, 'a', 0x01, 'x'};
  EXPECT_EQ(mapBytes, Store(map));
  CMapStringToString loadedMap;
  Load(mapBytes, loadedMap);
  CString value;
  EXPECT_TRUE(loadedMap.Lookup("q", value));
  EXPECT_STREQ("y", value);
}

TEST(CollSerialize, ObjectMaps) {
  CFwbItem item(0x3333);
  CMapWordToOb words;
  words[5] = &item;
  Bytes expected = Concat({{0x01, 0x00, 0x05, 0x00}, kItemClass, {0x33, 0x33}});
  EXPECT_EQ(expected, Store(words));

  CMapStringToOb names;
  names["k"] = &item;
  Bytes namesBytes = Concat({{0x01, 0x00, 0x01, 'k'}, kItemClass, {0x33, 0x33}});
  EXPECT_EQ(namesBytes, Store(names));

  CMapStringToOb loaded;
  Load(namesBytes, loaded);
  CObject* p = NULL;
  ASSERT_TRUE(loaded.Lookup("k", p));
  EXPECT_EQ(0x3333, ((CFwbItem*)p)->m_w);
  delete p;
}

TEST(CollSerialize, NumberArraysAreRawLittleEndian) {
  CByteArray bytes;
  bytes.Add(1);
  bytes.Add(2);
  bytes.Add(0xFF);
  EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0x02, 0xFF}), Store(bytes));

  CWordArray words;
  words.Add(0x1234);
  words.Add(0xABCD);
  EXPECT_EQ((Bytes{0x02, 0x00, 0x34, 0x12, 0xCD, 0xAB}), Store(words));

  CDWordArray dwords;
  dwords.Add(0x01020304);
  Bytes dwordBytes = {0x01, 0x00, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(dwordBytes, Store(dwords));
  CDWordArray loaded;
  Load(dwordBytes, loaded);
  ASSERT_EQ(1, loaded.GetSize());
  EXPECT_EQ(0x01020304u, loaded[0]);

  // 0xFFFF elements and more: WORD 0xFFFF, then the count as a DWORD.
  CByteArray big;
  big.SetSize(0x10000);
  big[0xFFFF] = 0x7E;
  Bytes bigBytes = Store(big);
  ASSERT_EQ(6u + 0x10000u, bigBytes.size());
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}), Bytes(bigBytes.begin(), bigBytes.begin() + 6));
  CByteArray bigLoaded;
  Load(bigBytes, bigLoaded);
  ASSERT_EQ(0x10000, bigLoaded.GetSize());
  EXPECT_EQ(0x7E, bigLoaded[0xFFFF]);
}

TEST(CollSerialize, Templates) {
  CArray<POINT, POINT> points;
  POINT pt = {1, -1};
  points.Add(pt);
  EXPECT_EQ((Bytes{0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), Store(points));

  CList<CString, const CString&> strings;
  strings.AddTail(CString("hi"));
  EXPECT_EQ((Bytes{0x01, 0x00, 0x02, 'h', 'i'}), Store(strings));

  // WORD keys 0x10 (bucket 1) and 0x05 (bucket 0): 0x05 is stored first.
  CMap<WORD, WORD, DWORD, DWORD> map;
  map[0x10] = 0xAABBCCDD;
  map[0x05] = 1;
  Bytes mapBytes = {0x02, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0xDD, 0xCC, 0xBB, 0xAA};
  EXPECT_EQ(mapBytes, Store(map));
  CMap<WORD, WORD, DWORD, DWORD> loaded;
  Load(mapBytes, loaded);
  DWORD dw = 0;
  EXPECT_TRUE(loaded.Lookup(0x10, dw));
  EXPECT_EQ(0xAABBCCDDu, dw);
}

TEST(CollSerialize, TruncatedInputThrows) {
  CByteArray bytes;
  EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0x03, 0x00, 0x01, 0x02}, bytes));
  CWordArray words;
  EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0x02, 0x00, 0x01, 0x00, 0x02}, words));
  CMap<WORD, WORD, DWORD, DWORD> map;
  EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0x01, 0x00, 0x05, 0x00, 0x01}, map));
  CStringList list;
  EXPECT_NE(-1, LoadFailure({0x02, 0x00, 0x02, 'h'}, list));
  // A count far beyond the data ends at the end of the data, not in a huge
  // allocation.
  CObArray objects;
  EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, objects));
}

}  // namespace
