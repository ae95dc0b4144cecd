/*
 * Checks how a picture is taken out of a database field that holds an OLE1 object behind the
 * database's own header. The byte builders nest: BitmapFile makes the native data, Ole1Embedded
 * wraps it and FieldObject puts the header in front, so a test can break one layer and keep the
 * others intact. ByteArrayVariant and StreamOver then hand the bytes over as a field value or as a
 * stream. The smaller helpers are tested on their own, the whole path within a fixture that keeps
 * OLE initialized.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/database/OleField.h"

namespace {

typedef std::vector<BYTE> Bytes;

void PutDword(Bytes& b, DWORD v) {
  // Lowest byte first, whatever the host's order: 0x0501 becomes 01 05 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void PutWord(Bytes& b, WORD v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void PutString(Bytes& b, const char* s) {  // length-prefixed, NUL included
  // The NUL counts, so "PBrush" is stored with length 7.
  DWORD n = static_cast<DWORD>(strlen(s) + 1);
  PutDword(b, n);
  b.insert(b.end(), s, s + n);
}

// A bitmap file header claiming nFileSize bytes, followed by nBody bytes
// counting 1, 2, 3...
Bytes BitmapFile(DWORD nFileSize, DWORD nBody) {
  // The header takes 14 bytes, so a file is complete when nFileSize is 14 + nBody. The two are
  // separate so that a test can claim more or less than is there.
  Bytes b;
  PutWord(b, 0x4D42);
  PutDword(b, nFileSize);
  PutWord(b, 0);
  PutWord(b, 0);
  PutDword(b, 54);
  for (DWORD i = 0; i < nBody; ++i) b.push_back(static_cast<BYTE>(i + 1));
  return b;
}

// OLE1 embedded object stream as database picture columns hold it: version,
// format 2, class name, empty topic and item names (length 0), the native
// data with its length, then an empty presentation object.
Bytes Ole1Embedded(const char* szClass, const Bytes& native) {
  Bytes b;
  PutDword(b, 0x00000501);
  PutDword(b, 2);
  PutString(b, szClass);
  PutDword(b, 0);  // no topic
  PutDword(b, 0);  // no item
  PutDword(b, static_cast<DWORD>(native.size()));
  b.insert(b.end(), native.begin(), native.end());
  PutDword(b, 0x00000501);
  PutDword(b, 0);
  return b;
}

// The database's object header (signature, size, class and source names)
// in front of the OLE1 stream.
Bytes FieldObject(const Bytes& ole1, WORD wSignature = 0x1C15) {
  Bytes names;
  const char szName[] = "Bitmap Image";
  const char szSource[] = "Paintbrush Picture";
  names.insert(names.end(), szName, szName + sizeof(szName));
  names.insert(names.end(), szSource, szSource + sizeof(szSource));
  Bytes b;
  PutWord(b, wSignature);
  // The size covers the signature and the size field itself (4 bytes) plus both names with their
  // NULs (13 + 19), so the OLE1 stream starts at offset 36.
  PutWord(b, static_cast<WORD>(4 + names.size()));
  b.insert(b.end(), names.begin(), names.end());
  b.insert(b.end(), ole1.begin(), ole1.end());
  return b;
}

// A field value as a byte array. The variant owns the array, and VariantClear destroys both, so a
// pointer to v is good only while this object lives.
struct ByteArrayVariant {
  VARIANT v;
  explicit ByteArrayVariant(const Bytes& bytes) {
    VariantInit(&v);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    // An empty field still gets an array, one of length 0, but there is nothing to copy into it.
    if (!bytes.empty()) {
      void* p = NULL;
      SafeArrayAccessData(psa, &p);
      memcpy(p, bytes.data(), bytes.size());
      SafeArrayUnaccessData(psa);
    }
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = psa;
  }
  ~ByteArrayVariant() { VariantClear(&v); }
};

class OleFieldTest : public ::testing::Test {
 protected:
  // A thread where OLE is already initialized answers S_FALSE, which SUCCEEDED accepts; that call
  // too must be balanced by OleUninitialize.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL))); }
  void TearDown() override { OleUninitialize(); }
};

// The caller releases the stream, and the TRUE below makes that release free the memory as well.
// One byte is allocated for empty input, since a movable block of size 0 has no memory behind it.
IStream* StreamOver(const Bytes& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) {
    memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  IStream* p = NULL;
  CreateStreamOnHGlobal(h, TRUE, &p);
  ULARGE_INTEGER size;
  // GlobalAlloc may round the block up and the stream takes the block's size as its own. Setting
  // the exact size makes reads end where the test's bytes end, which the cases with missing bytes
  // depend on.
  size.QuadPart = bytes.size();
  p->SetSize(size);
  return p;
}

}  // namespace

TEST(AllocZeroedTest, NullForZeroAndZeroFilledOtherwise) {
  EXPECT_EQ(NULL, AllocZeroed(0));
  for (UINT n : {1u, 4096u}) {
    BYTE* p = static_cast<BYTE*>(AllocZeroed(n));
    ASSERT_NE(nullptr, p);
    for (UINT i = 0; i < n; ++i) ASSERT_EQ(0, p[i]) << i;
    free(p);
  }
}

// Get and Put share one position and one budget: 6 bytes, 4 read, a read of 3 refused whole, then
// 2 written at offset 4, which leaves nothing. Put writes into the caller's buffer, so that buffer
// must outlive the stream.
TEST(OleFieldStreamTest, MemoryStreamRefusesReadsPastItsBudget) {
  BYTE data[6] = {1, 2, 3, 4, 5, 6};
  MemoryOleStream* s = CreateMemoryOleStream(data, 6);
  ASSERT_NE(nullptr, s);
  LPOLESTREAM os = reinterpret_cast<LPOLESTREAM>(s);
  BYTE out[8] = {0};
  EXPECT_EQ(4u, s->lpstbl->Get(os, out, 4));
  EXPECT_EQ(3, out[2]);
  EXPECT_EQ(0u, s->lpstbl->Get(os, out, 3));  // only 2 left: nothing taken
  EXPECT_EQ(2u, s->cbRemaining);
  BYTE in[2] = {9, 8};
  // A null source is refused without using up the budget, as the next Put shows.
  EXPECT_EQ(0u, s->lpstbl->Put(os, NULL, 2));
  EXPECT_EQ(2u, s->lpstbl->Put(os, in, 2));
  EXPECT_EQ(9, data[4]);
  EXPECT_EQ(0u, s->lpstbl->Get(os, out, 1));
  FreeMemoryOleStream(s);
  EXPECT_EQ(0u, MemoryOleStream_Get(NULL, out, 1));
}

// An offset at or past the end leaves 0 bytes; the subtraction must not wrap round to a huge
// count.
TEST(OleFieldStreamTest, ArrayBytesAfterOffset) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 10);
  EXPECT_EQ(10u, GetArrayBytesAfter(psa, 0));
  EXPECT_EQ(1u, GetArrayBytesAfter(psa, 9));
  EXPECT_EQ(0u, GetArrayBytesAfter(psa, 10));
  EXPECT_EQ(0u, GetArrayBytesAfter(psa, 0xFFFF));
  SafeArrayDestroy(psa);
}

// The size in the header decides the length of the result; below 14 it could not hold the header
// itself and is refused. Data that ends early is accepted and the rest is zero.
TEST(OleFieldStreamTest, BitmapFileFromStream) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    DWORD size;
  } cases[] = {
      {"size 0", BitmapFile(0, 10), false, 0},
      {"size 13", BitmapFile(13, 10), false, 0},
      {"header only", BitmapFile(14, 0), true, 14},
      {"complete", BitmapFile(20, 6), true, 20},
      {"tail missing", BitmapFile(30, 4), true, 30},
      {"not BM", Bytes{'X', 'Y', 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, false, 0},
      {"too short for a header", Bytes{'B', 'M'}, false, 0},
  };
  for (const Case& c : cases) {
    IStream* s = StreamOver(c.bytes);
    BYTE* p = ReadBitmapFileFromStream(s);
    s->Release();
    EXPECT_EQ(c.ok, p != NULL) << c.name;
    if (p == NULL) continue;
    DWORD nSize;
    memcpy(&nSize, p + 2, 4);
    EXPECT_EQ(c.size, nSize) << c.name;
    // For "tail missing" the stream has 14 + 4 = 18 bytes of the claimed 30, so 18 are compared
    // and the remaining 12 must be zero.
    DWORD nCopied = c.bytes.size() < c.size ? static_cast<DWORD>(c.bytes.size()) : c.size;
    EXPECT_EQ(0, memcmp(p, c.bytes.data(), nCopied)) << c.name;
    for (DWORD i = nCopied; i < c.size; ++i) EXPECT_EQ(0, p[i]) << c.name << " byte " << i;
    free(p);
  }
  EXPECT_EQ(NULL, ReadBitmapFileFromStream(NULL));
}

TEST_F(OleFieldTest, PaintPictureFieldYieldsItsBitmapFile) {
  Bytes bmp = BitmapFile(26, 12);
  ByteArrayVariant value(FieldObject(Ole1Embedded("PBrush", bmp)));
  BYTE* p = LoadOleFieldObject(&value.v);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, memcmp(p, bmp.data(), bmp.size()));
  // The result is a block of its own that the caller frees.
  free(p);
  // The caller's array is untouched and can be read again.
  p = LoadOleFieldObject(&value.v);
  ASSERT_NE(nullptr, p);
  free(p);
}

TEST_F(OleFieldTest, ConvertedStorageHoldsTheNativeStream) {
  Bytes bmp = BitmapFile(20, 6);
  ByteArrayVariant value(FieldObject(Ole1Embedded("PBrush", bmp)));
  IStorage* stg = StorageFromOleFieldArray(value.v.parray);
  ASSERT_NE(nullptr, stg);
  IStream* s = NULL;
  // A storage opens its streams only with exclusive sharing. This one starts with a 4-byte length,
  // and the native data follows.
  ASSERT_EQ(S_OK, stg->OpenStream(L"\001Ole10Native", NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s));
  DWORD nLength = 0;
  ULONG cb = 0;
  s->Read(&nLength, 4, &cb);
  EXPECT_EQ(bmp.size(), nLength);
  s->Release();
  stg->Release();
}

TEST_F(OleFieldTest, BrokenFieldsYieldNothing) {
  Bytes bmp = BitmapFile(20, 6);
  Bytes good = FieldObject(Ole1Embedded("PBrush", bmp));

  Bytes headerPastEnd = good;
  // The header's size field, low byte first, now claims the whole field, so no bytes are left for
  // the OLE1 stream although they are there. In headerToEnd the header is right and the stream is
  // absent.
  headerPastEnd[2] = static_cast<BYTE>(good.size());
  headerPastEnd[3] = static_cast<BYTE>(good.size() >> 8);
  Bytes headerToEnd = FieldObject(Bytes());

  Bytes truncatedOle = good;
  // The empty presentation object takes the last 8 bytes, so cutting 14 also removes 6 of the 20
  // native bytes.
  truncatedOle.resize(good.size() - 14);  // native data claims more than is left

  // Native data that is not a bitmap file (an embedded document).
  Bytes doc{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"bare bitmap file", bmp},
      {"wrong signature", FieldObject(Ole1Embedded("PBrush", bmp), 0x1C16)},
      {"header past the end", headerPastEnd},
      {"header reaching the end", headerToEnd},
      {"truncated OLE1 stream", truncatedOle},
      {"native data not a bitmap", FieldObject(Ole1Embedded("Word.Document.6", doc))},
      {"two bytes", Bytes{0x15, 0x1C}},
      {"empty", Bytes()},
  };
  for (const Case& c : cases) {
    ByteArrayVariant value(c.bytes);
    EXPECT_EQ(NULL, LoadOleFieldObject(&value.v)) << c.name;
  }
}

TEST_F(OleFieldTest, OtherValueTypesYieldNothing) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(NULL, LoadOleFieldObject(NULL));
  EXPECT_EQ(NULL, LoadOleFieldObject(&v));  // VT_EMPTY
  // Neither VT_EMPTY nor VT_NULL owns anything, so the type can be changed without clearing the
  // variant first.
  v.vt = VT_NULL;
  EXPECT_EQ(NULL, LoadOleFieldObject(&v));
  v.vt = VT_BSTR;
  // The text begins with BM to show that the variant's type decides, not its content. The string
  // stays the caller's, unchanged, and is freed by VariantClear.
  v.bstrVal = SysAllocString(L"BM not a picture");
  EXPECT_EQ(NULL, LoadOleFieldObject(&v));
  EXPECT_EQ(0, wcscmp(L"BM not a picture", v.bstrVal));
  VariantClear(&v);
  EXPECT_EQ(NULL, LoadBitmapFromOleFieldArray(NULL));
  EXPECT_EQ(NULL, StorageFromOleFieldArray(NULL));
}
