// COleVariant and COleSafeArray.
#include <gtest/gtest.h>

#include "platform/framework/include/afxvariant.h"

// Covers how COleVariant and COleSafeArray choose a type tag, convert, compare and hand over
// ownership. The vt field is checked throughout because it decides which union member may be read.
// Detach and Attach move a value between a wrapper and a plain VARIANT, leaving the source
// VT_EMPTY so that only one side frees it.
TEST(OleVariant, ConstructsTheUsualTypes) {
  COleVariant s("Label 1");
  EXPECT_EQ(VT_BSTR, s.vt);
  EXPECT_EQ(0, wcscmp(L"Label 1", s.bstrVal));
  // VT_BSTRT keeps the single-byte characters, so "ab" takes 2 bytes, whereas the plain string
  // constructor above widens its text.
  COleVariant raw("ab", VT_BSTRT);
  EXPECT_EQ(VT_BSTR, raw.vt);
  EXPECT_EQ(2u, SysStringByteLen(raw.bstrVal));
  EXPECT_EQ(0, memcmp("ab", raw.bstrVal, 2));

  EXPECT_EQ(VT_I2, COleVariant((short)5).vt);
  // Any non-zero number becomes VARIANT_TRUE, so 3 is not stored as it is.
  COleVariant b((short)3, VT_BOOL);
  EXPECT_EQ(VT_BOOL, b.vt);
  EXPECT_EQ(VARIANT_TRUE, b.boolVal);
  EXPECT_EQ(VT_I4, COleVariant(7L).vt);
  COleVariant err(DISP_E_PARAMNOTFOUND, VT_ERROR);
  EXPECT_EQ(VT_ERROR, err.vt);
  EXPECT_EQ(VT_R8, COleVariant(1.5).vt);
  COleVariant date(36526.0, VT_DATE);
  EXPECT_EQ(VT_DATE, date.vt);
  EXPECT_EQ(VT_DATE, COleVariant(COleDateTime(2000, 1, 1, 0, 0, 0)).vt);
  EXPECT_EQ(VT_UI1, COleVariant((BYTE)1).vt);
  EXPECT_EQ(VT_I8, COleVariant((LONGLONG)1).vt);
}

TEST(OleVariant, ChangeTypeCopyAttachDetachAndCompare) {
  COleVariant v("42");
  v.ChangeType(VT_I4);
  EXPECT_EQ(VT_I4, v.vt);
  EXPECT_EQ(42, v.lVal);

  COleVariant copy(v);
  EXPECT_TRUE(copy == v);
  copy = 43L;
  EXPECT_TRUE(copy != v);
  EXPECT_FALSE(COleVariant(42L) == COleVariant((short)42));  // type differs
  EXPECT_TRUE(COleVariant("abc") == COleVariant(CString("abc")));
  EXPECT_FALSE(COleVariant("abc") == COleVariant("abd"));

  VARIANT raw = v.Detach();
  EXPECT_EQ(VT_EMPTY, v.vt);
  COleVariant owner;
  owner.Attach(raw);
  EXPECT_EQ(VT_EMPTY, raw.vt);
  EXPECT_EQ(42, owner.lVal);

  COleVariant text("not a number");
  bool bThrown = false;
  try {
    text.ChangeType(VT_I4);
  } catch (COleException* e) {
    bThrown = true;
    EXPECT_EQ(DISP_E_TYPEMISMATCH, e->m_sc);
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
  EXPECT_EQ(VT_BSTR, text.vt);  // unchanged after the failure
  text.Clear();
  EXPECT_EQ(VT_EMPTY, text.vt);
}

TEST(OleSafeArray, OneDimensionCreateAccessResize) {
  long values[] = {10, 20, 30};
  COleSafeArray sa;
  // 3 is the element count and the last 1 the lower bound, so valid indexes run from 1 to 3.
  sa.CreateOneDim(VT_I4, 3, values, 1);
  EXPECT_EQ(VT_ARRAY | VT_I4, sa.vt);
  EXPECT_EQ(1u, sa.GetDim());
  EXPECT_EQ(4u, sa.GetElemSize());
  long lo, hi;
  sa.GetLBound(1, &lo);
  sa.GetUBound(1, &hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(3, hi);

  long idx = 2, value = 0;
  sa.GetElement(&idx, &value);
  EXPECT_EQ(20, value);
  value = 99;
  sa.PutElement(&idx, &value);
  long* pData = NULL;
  sa.AccessData((void**)&pData);
  // The raw pointer counts from 0, so index 2 of the array is pData[1].
  EXPECT_EQ(99, pData[1]);
  // Must come before the resize, because a safe array cannot be resized while its data is locked.
  sa.UnaccessData();

  // The lower bound stays 1, so index 5 becomes valid, and added elements start at zero. Index 9
  // is still out of range and throws below.
  sa.ResizeOneDim(5);
  EXPECT_EQ(5u, sa.GetOneDimSize());
  idx = 5;
  sa.GetElement(&idx, &value);
  EXPECT_EQ(0, value);

  idx = 9;
  EXPECT_THROW(sa.GetElement(&idx, &value), COleException*);

  COleSafeArray copy(sa);
  EXPECT_TRUE(copy == sa);
  VARIANT v = copy.Detach();
  EXPECT_EQ(VT_EMPTY, copy.vt);
  COleSafeArray again;
  again.Attach(v);
  EXPECT_EQ(5u, again.GetOneDimSize());
}

TEST(OleSafeArray, TwoDimensionsAndStrings) {
  // These are element counts with lower bound 0, so the indexes run 0 to 1 and 0 to 2.
  DWORD dims[2] = {2, 3};
  COleSafeArray grid;
  grid.Create(VT_BSTR, 2, dims);
  long idx[2] = {1, 2};
  BSTR bstr = SysAllocString(L"cell");
  // For strings the BSTR itself is passed, not its address as with the long values above.
  grid.PutElement(idx, bstr);  // copies the string
  SysFreeString(bstr);
  BSTR out = NULL;
  // GetElement returns a fresh copy that the caller must free.
  grid.GetElement(idx, &out);
  EXPECT_EQ(0, wcscmp(L"cell", out));
  SysFreeString(out);
  long hi;
  // Dimensions are numbered from 1, so 2 asks for the one with three elements, whose last index is
  // 2.
  grid.GetUBound(2, &hi);
  EXPECT_EQ(2, hi);
}
