// Collections: arrays, lists and maps (templates and the concrete classes),
// block sizes, hash-table sizes and the typed pointer wrappers.
#include "platform/framework/include/afxcoll.h"
#include "platform/framework/include/afxtempl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs f and reports whether it threw CInvalidArgException.
template <class F>
bool ThrowsInvalidArg(F f) {
  // The framework throws exceptions as pointers, so the handler catches a pointer and releases it
  // with Delete. Another exception type is not caught here and passes on to the test.
  try {
    f();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

// GetNext returns the element at pos and moves pos on, so the loop has no step of its own; pos
// turns NULL after the tail. An empty list starts with NULL and gives an empty vector.
template <class LIST>
std::vector<std::string> ListText(const LIST& list) {
  std::vector<std::string> out;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) out.push_back((LPCSTR)list.GetNext(pos));
  return out;
}

typedef std::vector<std::string> Strings;

// ---------------------------------------------------------------------------
// Arrays

TEST(CollArray, SizeGrowInsertRemove) {
  CArray<int, int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(-1, a.GetUpperBound());
  a.SetSize(3, 16);
  EXPECT_EQ(3, a.GetSize());
  EXPECT_EQ(0, a[0]);  // new elements start at zero
  EXPECT_EQ(3, a.Add(7));
  // Four elements (0 0 0 7) become ten: index 9 gets the value and the gap at 4 to 8 is filled
  // with zeros.
  a.SetAtGrow(9, 9);
  EXPECT_EQ(10, a.GetCount());
  EXPECT_EQ(0, a[8]);
  EXPECT_EQ(9, a.GetUpperBound());

  a.RemoveAll();
  for (int i = 0; i < 5; ++i) a.Add(i);  // 0 1 2 3 4
  a.InsertAt(2, 42, 2);                  // 0 1 42 42 2 3 4
  a.RemoveAt(0);                         // 1 42 42 2 3 4
  a.RemoveAt(3, 2);                      // 1 42 42 4
  a.InsertAt(6, 8);                      // past the end: grows
  // Copies the contents through the raw buffer, which also shows that the elements lie one after
  // another in memory.
  std::vector<int> got(a.GetData(), a.GetData() + a.GetSize());
  EXPECT_EQ((std::vector<int>{1, 42, 42, 4, 0, 0, 8}), got);

  CArray<int, int> b;
  b.Copy(a);
  b.Append(b);  // appending an array to itself doubles it
  EXPECT_EQ(14, b.GetSize());
  EXPECT_EQ(8, b[13]);
  // Inserts the whole of a in front of index 1, so 14 + 7 = 21. b[2] is then a[1], and b[8] is the
  // element that stood at index 1 before; both are 42.
  b.InsertAt(1, &a);
  EXPECT_EQ(21, b.GetSize());
  EXPECT_EQ(42, b[2]);
  EXPECT_EQ(42, b[8]);
  // Shrinking drops the tail, and FreeExtra may then move the remaining two elements to a smaller
  // block, so their values are checked again afterwards.
  b.SetSize(2);
  b.FreeExtra();
  EXPECT_EQ(2, b.GetSize());
  EXPECT_EQ(1, b[0]);

  // a holds seven elements, so index 7 is the first invalid one, and removing two from index 6
  // would reach past the end. The size check after these calls shows that a refused call leaves
  // the array's length alone.
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(7); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.ElementAt(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(6, 2); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));
  EXPECT_EQ(7, a.GetSize());
}

TEST(CollArray, StringElementsSurviveGrowth) {
  CStringArray a;
  a.Add("first");
  // Each Add passes an element of the array itself while the array grows.
  for (int i = 0; i < 100; ++i) a.Add(a[i]);
  EXPECT_EQ(101, a.GetSize());
  for (int i = 0; i < 101; ++i) EXPECT_STREQ("first", a[i]);
  // The value comes from the array that is being shifted, so the insertion must still have the
  // text after its source element has moved.
  a.InsertAt(0, a[100], 3);
  EXPECT_STREQ("first", a[0]);
  // RemoveAt(0) moves the element at index 1 down to 0, which is where the "x" is then expected.
  a.SetAt(1, CString("x"));
  a.RemoveAt(0);
  EXPECT_STREQ("x", a[0]);
  CStringArray b;
  b.Append(a);
  EXPECT_EQ(a.GetSize(), b.GetSize());
}

// ---------------------------------------------------------------------------
// Lists

TEST(CollList, InsertRemoveAndIterate) {
  CStringList list;
  // The position is kept while other nodes are added around it; it still names "b" when "c" goes
  // in after it.
  POSITION posB = list.AddTail("b");
  list.AddHead("a");
  list.AddTail("d");
  list.InsertAfter(posB, "c");
  list.InsertBefore(list.GetHeadPosition(), "0");
  // With a NULL position, InsertBefore adds at the head and InsertAfter adds at the tail, as the
  // order checked below shows.
  list.InsertBefore(NULL, "<");
  list.InsertAfter(NULL, ">");
  EXPECT_EQ((Strings{"<", "0", "a", "b", "c", "d", ">"}), ListText(list));

  std::vector<std::string> backwards;
  for (POSITION pos = list.GetTailPosition(); pos != NULL;) backwards.push_back((LPCSTR)list.GetPrev(pos));
  EXPECT_EQ((Strings{">", "d", "c", "b", "a", "0", "<"}), backwards);

  EXPECT_STREQ("<", list.RemoveHead());
  EXPECT_STREQ(">", list.RemoveTail());
  // What is left here is 0 a b c d. Taking out "b", then the head "0" and the tail "d", leaves a
  // and c.
  list.RemoveAt(list.Find("b"));
  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.GetTailPosition());
  EXPECT_EQ((Strings{"a", "c"}), ListText(list));
  list.SetAt(list.FindIndex(1), "C");
  EXPECT_STREQ("C", list.GetTail());
  // An index outside the list gives NULL and not an exception, unlike the array's element access.
  EXPECT_EQ(NULL, list.FindIndex(2));
  EXPECT_EQ(NULL, list.FindIndex(-1));

  // The source grows while it is being copied, so the copy has to stop at the count it started
  // with or it would not end. Two elements become four here and eight in the next call.
  list.AddTail(&list);  // a list appended to itself
  list.AddHead(&list);
  EXPECT_EQ((Strings{"a", "C", "a", "C", "a", "C", "a", "C"}), ListText(list));
  POSITION first = list.Find("C");
  EXPECT_EQ(list.FindIndex(1), first);
  // A search with a start position begins after that node: from index 1 the next "C" is at index
  // 3. Starting at the node itself would find the same one again.
  EXPECT_EQ(list.FindIndex(3), list.Find("C", first));
  EXPECT_EQ(NULL, list.Find("zz"));
}

TEST(CollList, EmptyListAndBadPositions) {
  CObList list;
  // Removing from an empty list and using a NULL position both raise the exception, and the count
  // must still be 0 at the end.
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(NULL); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(NULL); }));
  EXPECT_EQ(0, list.GetCount());
}

TEST(CollList, BlockSizesAndNodeReuse) {
  // Block sizes from one node per block to many: contents and order are the
  // same, and nodes freed in the middle are reused.
  for (INT_PTR nBlockSize : {1, 2, 7, 10, 1000}) {
    CList<int, int> list(nBlockSize);
    for (int i = 0; i < 50; ++i) list.AddTail(i);
    // A round removes the 25 even numbers and puts the same 25 back at the head, so count and sum
    // stay constant while freed nodes are taken up again.
    for (int round = 0; round < 3; ++round) {
      for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on before the node is removed. Removing at pos first would leave the
        // loop stepping from a freed node.
        POSITION cur = pos;
        if (list.GetNext(pos) % 2 == 0) list.RemoveAt(cur);
      }
      for (int i = 0; i < 25; ++i) list.AddHead(i * 2);
    }
    ASSERT_EQ(50, list.GetCount()) << nBlockSize;
    int sum = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) sum += list.GetNext(pos);
    // The even numbers 0 to 48 add up to 25 * 24 = 600 and the odd numbers 1 to 49 to 25 * 25 =
    // 625.
    EXPECT_EQ(25 * 24 + 25 * 25, sum) << nBlockSize;
    while (!list.IsEmpty()) list.RemoveHead();
    list.AddTail(5);  // usable again after the last node went
    EXPECT_EQ(5, list.GetHead());
  }
}

// ---------------------------------------------------------------------------
// Maps

TEST(CollMap, LookupSetRemove) {
  CMapStringToString map;
  EXPECT_EQ(17u, map.GetHashTableSize());
  EXPECT_EQ(NULL, map.GetStartPosition());
  map.SetAt("one", "1");
  // The index operator adds the key when it is missing and otherwise gives access to the existing
  // value, so the count stays at 2 after "one" is set again.
  map["two"] = "2";
  map["one"] = "uno";  // replaces
  EXPECT_EQ(2, map.GetCount());
  CString value;
  EXPECT_TRUE(map.Lookup("one", value));
  EXPECT_STREQ("uno", value);
  EXPECT_FALSE(map.Lookup("three", value));
  EXPECT_TRUE(map.RemoveKey("one"));
  // Removing a key that is no longer there returns FALSE and does not throw.
  EXPECT_FALSE(map.RemoveKey("one"));
  EXPECT_FALSE(map.Lookup("one", value));
  EXPECT_TRUE(map.RemoveKey("two"));
  EXPECT_TRUE(map.IsEmpty());
  map["again"] = "yes";  // usable after the last entry went
  EXPECT_TRUE(map.Lookup("again", value));

  CMapPtrToPtr ptrs;
  int a, b;
  ptrs[&a] = &b;
  void* p = NULL;
  EXPECT_TRUE(ptrs.Lookup(&a, p));
  EXPECT_EQ(&b, p);
  // &b is stored as a value, not as a key, so looking it up fails.
  EXPECT_FALSE(ptrs.Lookup(&b, p));

  CMapWordToPtr words;
  CMapPtrToWord back;
  for (WORD w = 0; w < 300; ++w) {
    // The value is the key plus one, so key 0 does not store a NULL pointer. The second map holds
    // the reverse: pointer 256 leads back to 255.
    words[w] = (void*)(UINT_PTR)(w + 1);
    back[(void*)(UINT_PTR)(w + 1)] = w;
  }
  WORD w = 0;
  EXPECT_TRUE(back.Lookup((void*)(UINT_PTR)256, w));
  EXPECT_EQ(255, w);
  EXPECT_TRUE(words.Lookup(299, p));
  EXPECT_EQ((void*)(UINT_PTR)300, p);
}

// Entries are visited bucket by bucket (hash % table size), and a new entry
// goes in front of its bucket. String hash: h = h * 33 + c, so "q" = 113
// (bucket 11 of 17), "a" = 97 and "r" = 114 (both bucket 12).
TEST(CollMap, IterationFollowsHashBuckets) {
  CMapStringToPtr map;
  map["a"] = (void*)1;
  map["q"] = (void*)2;
  map["r"] = (void*)3;
  Strings order;
  for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
    CString key;
    void* value;
    // GetNextAssoc fills in key and value and moves pos to the next entry, or sets it to NULL
    // after the last one.
    map.GetNextAssoc(pos, key, value);
    order.push_back((LPCSTR)key);
  }
  // "r" was added after "a" and so stands in front of it in their shared bucket.
  EXPECT_EQ((Strings{"q", "r", "a"}), order);

  // Integer keys drop their low four bits: 0x20 -> 2, 0x10 -> 1, 0x110 -> 17 % 17 = 0.
  CMap<int, int, int, int> ints;
  ints[0x20] = 1;
  ints[0x10] = 2;
  ints[0x110] = 3;
  std::vector<int> keys;
  for (POSITION pos = ints.GetStartPosition(); pos != NULL;) {
    int k, v;
    ints.GetNextAssoc(pos, k, v);
    keys.push_back(k);
  }
  EXPECT_EQ((std::vector<int>{0x110, 0x10, 0x20}), keys);
}

TEST(CollMap, HashTableSizesAndBlockSizes) {
  // One bucket puts all 500 entries in a single chain, while 4099 buckets outnumber the entries.
  for (UINT nHashSize : {1u, 17u, 101u, 4099u}) {
    for (INT_PTR nBlockSize : {1, 10, 64}) {
      CMap<int, int, int, int> map(nBlockSize);
      map.InitHashTable(nHashSize);
      EXPECT_EQ(nHashSize, map.GetHashTableSize());
      for (int i = 0; i < 500; ++i) map[i * 7] = i;
      // Removes the entries with an even i, which leaves 250 with odd values; the loop below
      // checks that the survivors still pair key and value correctly.
      for (int i = 0; i < 500; i += 2) EXPECT_TRUE(map.RemoveKey(i * 7));
      ASSERT_EQ(250, map.GetCount());
      INT_PTR nVisited = 0;
      for (POSITION pos = map.GetStartPosition(); pos != NULL; ++nVisited) {
        int k, v;
        map.GetNextAssoc(pos, k, v);
        EXPECT_EQ(k, v * 7);
        EXPECT_EQ(1, v % 2);
      }
      EXPECT_EQ(250, nVisited) << nHashSize << "/" << nBlockSize;
    }
  }
  // Resizing a filled table keeps its entries.
  CMapStringToOb map;
  map["k"] = NULL;
  map.InitHashTable(7);
  EXPECT_EQ(7u, map.GetHashTableSize());
  // Starts as a non-NULL marker that is not dereferenced. The stored value is NULL, so this proves
  // that Lookup wrote the result and did not merely leave p alone.
  CObject* p = (CObject*)1;
  EXPECT_TRUE(map.Lookup("k", p));
  EXPECT_EQ(nullptr, p);
  // A bucket is chosen by hash % table size, so a table of size zero cannot work and is refused.
  EXPECT_TRUE(ThrowsInvalidArg([&] { map.InitHashTable(0); }));
}

// ---------------------------------------------------------------------------
// Run-time classes and the typed wrappers

class CFwbThing : public CObject {
  // Gives the class run-time type information for IsKindOf, and needs the matching
  // IMPLEMENT_DYNAMIC below. It does not make the class serializable or creatable by name.
  DECLARE_DYNAMIC(CFwbThing)
 public:
  explicit CFwbThing(int n = 0) : m_n(n) {}
  int m_n;
};
IMPLEMENT_DYNAMIC(CFwbThing, CObject)

TEST(CollTyped, PointerWrappers) {
  // The objects live on the stack, and the collections below hold plain pointers to them without
  // owning them.
  CFwbThing t1(1), t2(2), t3(3);
  CTypedPtrList<CObList, CFwbThing*> list;
  list.AddTail(&t1);
  list.AddTail(&t2);
  list.AddHead(&t3);
  int sum = 0;
  // Builds a decimal number from the elements, so the result shows their order as well: 3, 1, 2
  // gives 312.
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) sum = sum * 10 + list.GetNext(pos)->m_n;
  EXPECT_EQ(312, sum);
  EXPECT_EQ(3, list.RemoveHead()->m_n);
  EXPECT_TRUE(list.Find(&t2) != NULL);

  CTypedPtrArray<CObArray, CFwbThing*> array;
  array.Add(&t1);
  // The array has one element, so storing at index 2 also creates index 1, which is NULL.
  array.SetAtGrow(2, &t3);
  EXPECT_EQ(nullptr, array[1]);
  EXPECT_EQ(3, array.GetAt(2)->m_n);

  CTypedPtrMap<CMapStringToOb, CString, CFwbThing*> map;
  map.SetAt("two", &t2);
  CFwbThing* found = NULL;
  EXPECT_TRUE(map.Lookup("two", found));
  EXPECT_EQ(2, found->m_n);
  POSITION pos = map.GetStartPosition();
  CString key;
  map.GetNextAssoc(pos, key, found);
  EXPECT_STREQ("two", key);
  // The map has a single entry, so reading it already ends the iteration.
  EXPECT_EQ(NULL, pos);

  CTypedPtrList<CPtrList, int*> ints;
  int x = 5;
  ints.AddTail(&x);
  EXPECT_EQ(5, *ints.GetHead());
}

TEST(CollTyped, RuntimeClasses) {
  // Finds the class by its name and creates the object on the heap; the caller has to delete it.
  CObject* p = CRuntimeClass::CreateObject("CStringList");
  ASSERT_NE(nullptr, p);
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CStringList)));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
  // Being a list is not enough: CStringList derives from CObject and not from CObList.
  EXPECT_FALSE(p->IsKindOf(RUNTIME_CLASS(CObList)));
  delete p;
  for (const char* name : {"CObList", "CObArray", "CByteArray", "CWordArray", "CDWordArray", "CStringArray",
                           "CMapWordToOb", "CMapStringToOb", "CMapStringToString"}) {
    CObject* q = CRuntimeClass::CreateObject(name);
    ASSERT_NE(nullptr, q) << name;
    EXPECT_TRUE(q->IsSerializable()) << name;
    delete q;
  }
  // Raw pointers have no meaning in a stored file, so this class has a run-time class and a name
  // but is not serializable.
  CPtrArray ptrs;
  EXPECT_FALSE(ptrs.IsSerializable());
  EXPECT_STREQ("CPtrArray", ptrs.GetRuntimeClass()->m_lpszClassName);
}

}  // namespace
