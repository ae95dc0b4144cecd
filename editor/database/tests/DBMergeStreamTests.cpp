// The database link's stream body against hand-built bytes: what is read
// from each version, what is written, and that a link read from a label and
// left alone is written back byte for byte.
#include "editor/database/DBMerge.h"
#include "editor/document/tests/DocTestSupport.h"

namespace {

const wchar_t kLink[] = L"Wexly4 Database";

// One field item's image.
void PutItem(DocBytes& d, const char* name, WORD type, DWORD kind, DWORD use, const char* flags) {
  d.S(name).W(type).D(0x60).W(1).D(9).D(5).D(6);
  for (int i = 0; i < 6; ++i) d.S(i == 0 ? "t0" : "");
  d.D(kind).D(use).D(0x11).W(0x22).W(0x33);
  for (int i = 0; i < 8; ++i) d.B((BYTE)flags[i]);
}

// A version-3 body of a link bound to table "Customers" of a file that is
// not there, with two field items, a join item with one combined column and
// the grid's column widths.
std::vector<BYTE> FullBody() {
  DocBytes d;
  d.W(3).D(0).S("C:\\gone\\shop.csv").S("Shown").S("Customers").D(4).W(1);
  d.S("C:\\gone\\shop.csv").S("Customers").W(2);
  PutItem(d, "Name", 202, 0, 7, "1234567");
  PutItem(d, "[Name], [City]", 202, 1, 2, "0000000");
  d.D(0).W(1).S("C:\\gone\\shop.csv").S("Customers").W(2);
  d.S("Name").W(0).D(0);
  d.S("[Name], [City]").W(1).D(1);
  d.D(0);      // first row holds no names
  d.D(0x101);  // grid shown, opened read-only
  d.S("C:\\gone\\shop.csv").S("Customers").D(3).D(80).D(120).D((DWORD)-1);
  return d.b;
}

void LoadBody(CDBMerge& merge, const std::vector<BYTE>& body) {
  std::vector<BYTE> copy = body;
  CMemFile file(copy.data(), (UINT)copy.size());
  CArchive ar(&file, CArchive::load);
  try {
    merge.Serialize(ar);
  } catch (CException*) {
    ar.Abort();
    throw;
  }
  ar.Close();
}

std::vector<BYTE> StoreBody(CDBMerge& merge) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    merge.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  if (!v.empty()) file.Read(v.data(), (UINT)v.size());
  return v;
}

// Cause of the archive exception the body raises, -1 when none.
int LoadCause(const std::vector<BYTE>& body) {
  CDBMerge merge;
  try {
    LoadBody(merge, body);
  } catch (CArchiveException* e) {
    int n = e->m_cause;
    e->Delete();
    return n;
  }
  return -1;
}

class DBMergeStream : public DocTestBase {
 protected:
  // Opens a compound file for reading and writing.
  static IStorage* OpenStorage(const std::string& path) {
    wchar_t wPath[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wPath, MAX_PATH);
    IStorage* pStg = NULL;
    ::StgOpenStorage(wPath, NULL, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, NULL, 0, &pStg);
    return pStg;
  }
};

TEST_F(DBMergeStream, FullBodyLoadsEveryPart) {
  CDBMerge merge;
  LoadBody(merge, FullBody());
  EXPECT_FALSE(merge.HasNoFieldSets());
  EXPECT_STREQ("C:\\gone\\shop.csv", merge.GetDatabasePath());
  EXPECT_STREQ("Customers", merge.GetTableName());
  EXPECT_STREQ("Shown", merge.m_strShownTable);
  EXPECT_EQ(4, merge.m_nCurrentRecord);
  ASSERT_EQ(2, merge.m_fieldItems.GetCount());
  CDBFieldItem* pName = merge.GetFieldItem(0);
  EXPECT_STREQ("Name", pName->GetName());
  EXPECT_EQ(202, pName->m_nType);
  EXPECT_EQ(1, pName->m_nColumnIndex);
  EXPECT_STREQ("t0", pName->m_strTexts[0]);
  // Kept items count the load as one use more and hold the reserved fields
  // and the flags text at their initial values.
  EXPECT_EQ(8, pName->m_nUseCount);
  EXPECT_EQ(0u, pName->m_dwReserved1);
  EXPECT_STREQ("0000000", pName->m_szFlags);
  EXPECT_EQ(DBFIELD_COMBINED, merge.GetFieldItem(1)->m_nKind);
  EXPECT_EQ(1, merge.FindFieldIndex(merge.GetFieldItem(1)));
  EXPECT_EQ(NULL, merge.GetFieldItem(2));
  EXPECT_EQ(NULL, merge.GetFieldItem(-1));

  ASSERT_EQ(1, merge.m_joint.m_items.GetCount());
  CDBJointItem* pJoin = merge.m_joint.FindJointItem("C:\\gone\\shop.csv", "Customers");
  ASSERT_TRUE(pJoin != NULL);
  EXPECT_EQ(2, pJoin->m_columns.GetCount());
  EXPECT_EQ(0u, merge.m_dwFirstRowNames);
  EXPECT_EQ(1, merge.m_nOpenMode);
  ASSERT_EQ(3, merge.m_widths.m_widths.GetSize());
  EXPECT_EQ(-1, (INT32)merge.m_widths.m_widths[2]);

  // The combined item is linked to the join set's column of its expression.
  merge.ResolveJoinFields();
  EXPECT_EQ(pJoin->FindColumn("[Name], [City]"), merge.GetFieldItem(1)->m_pLink);
  EXPECT_EQ(NULL, pName->m_pLink);
}

TEST_F(DBMergeStream, VersionsAndDamagedBodies) {
  // Version 1: no join set and no grid state; the current record counts
  // from 0 there.
  DocBytes v1;
  v1.W(1).D(0).S("a.mdb").S("T").S("T").D(4).W(0);
  CDBMerge merge;
  LoadBody(merge, v1.b);
  EXPECT_EQ(5, merge.m_nCurrentRecord);
  EXPECT_EQ(1, merge.m_nStreamVersion);
  EXPECT_EQ(1u, merge.m_dwFirstRowNames);
  EXPECT_EQ(0, merge.m_widths.m_widths.GetSize());

  // Two sets: the last one stays.
  DocBytes two;
  two.W(2).D(0).S("a.mdb").S("T").S("T").D(1).W(2);
  two.S("a.mdb").S("First").W(0);
  two.S("a.mdb").S("Second").W(0);
  two.D(1);
  LoadBody(merge, two.b);
  EXPECT_STREQ("Second", merge.m_fieldSet.m_strTable);

  std::vector<BYTE> full = FullBody();
  std::vector<BYTE> v4 = full;
  v4[0] = 4;
  std::vector<BYTE> v0 = full;
  v0[0] = 0;
  struct {
    const char* name;
    std::vector<BYTE> body;
    int cause;
  } cases[] = {
      {"version 4", v4, CArchiveException::badIndex},
      {"version 0", v0, CArchiveException::badIndex},
      {"cut inside the items", std::vector<BYTE>(full.begin(), full.begin() + 90), CArchiveException::endOfFile},
      {"cut inside the widths", std::vector<BYTE>(full.begin(), full.end() - 3), CArchiveException::endOfFile},
      {"item count past the end",
       [] {
         DocBytes d;
         d.W(3).D(0).S("a").S("T").S("T").D(1).W(1).S("a").S("T").W(0xFFFF);
         return d.b;
       }(),
       CArchiveException::endOfFile},
      {"width count past the end",
       [] {
         DocBytes d;
         d.W(3).D(1).D(1).D(1).D(1).S("a").S("T").D(0xFFFFFFFF).D(7);
         return d.b;
       }(),
       CArchiveException::endOfFile},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cause, LoadCause(c.body));
  }
}

TEST_F(DBMergeStream, WrittenBodiesMatchTheLayout) {
  // An unbound link without a database: version 3, no binding, an empty
  // join set, the first-row option after Clear and no grid state.
  CDBMerge empty;
  EXPECT_EQ((std::vector<BYTE>{3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), StoreBody(empty));

  // A bound link writes its path, tables, record and set; kept items have
  // their reserved fields at 0 and the initial flags text; the grid's state
  // read with the label stays.
  CDBMerge merge;
  LoadBody(merge, FullBody());
  DocBytes d;
  d.W(3).D(0).S("C:\\gone\\shop.csv").S("Shown").S("Customers").D(4).W(1);
  d.S("C:\\gone\\shop.csv").S("Customers").W(2);
  static const char kFlags[8] = "0000000";
  for (auto& it : {std::make_pair("Name", 0u), std::make_pair("[Name], [City]", 1u)}) {
    d.S(it.first).W(202).D(0x60).W(1).D(0).D(5).D(6);  // reserved 4 is not kept either
    for (int i = 0; i < 6; ++i) d.S(i == 0 ? "t0" : "");
    d.D(it.second).D(it.second ? 3 : 8).D(0).W(0).W(0);
    for (char c : kFlags) d.B((BYTE)c);
  }
  d.D(0).W(1).S("C:\\gone\\shop.csv").S("Customers").W(2);
  d.S("Name").W(0).D(0).S("[Name], [City]").W(1).D(1);
  d.D(0).D(0x101).S("C:\\gone\\shop.csv").S("Customers").D(3).D(80).D(120).D((DWORD)-1);
  std::vector<BYTE> body = StoreBody(merge);
  EXPECT_EQ(d.b, body);

  // Read back, the written body gives the same link (one use more).
  CDBMerge again;
  LoadBody(again, body);
  EXPECT_EQ(9, again.GetFieldItem(0)->m_nUseCount);
  EXPECT_EQ(3, again.m_widths.m_widths.GetSize());
}

TEST_F(DBMergeStream, UnchangedLinkIsWrittenBackAsRead) {
  std::vector<BYTE> body = FullBody();
  std::string source = TempPath("source.lbl"), copy = TempPath("copy.lbl");
  WriteCompoundFile(source, {0}, &body);
  WriteCompoundFile(copy, {0});

  CDBMerge merge;
  IStorage* pIn = OpenStorage(source);
  ASSERT_TRUE(pIn != NULL);
  ASSERT_TRUE(merge.LoadFromStorage(pIn));
  pIn->Release();

  IStorage* pOut = OpenStorage(copy);
  ASSERT_TRUE(pOut != NULL);
  ASSERT_TRUE(merge.SaveToStorage(pOut));
  pOut->Commit(STGC_DEFAULT);
  pOut->Release();
  EXPECT_EQ(body, ReadStream(copy, kLink));

  // A changed link is written as it now is.
  CDBFieldItem city;
  city.m_strName = "City";
  city.m_nType = 202;
  ASSERT_TRUE(merge.FindOrAddFieldItem(&city) != NULL);
  pOut = OpenStorage(copy);
  ASSERT_TRUE(merge.SaveToStorage(pOut));
  pOut->Commit(STGC_DEFAULT);
  pOut->Release();
  std::vector<BYTE> changed = ReadStream(copy, kLink);
  EXPECT_NE(body, changed);
  EXPECT_EQ(StoreBody(merge), changed);

  // No stream: FALSE and nothing changed; an empty stream reads nothing.
  std::string none = TempPath("none.lbl"), empty = TempPath("empty.lbl");
  std::vector<BYTE> nothing;
  WriteCompoundFile(none, {0});
  WriteCompoundFile(empty, {0}, &nothing);
  CDBMerge fresh;
  IStorage* pNone = OpenStorage(none);
  EXPECT_FALSE(fresh.LoadFromStorage(pNone));
  pNone->Release();
  IStorage* pEmpty = OpenStorage(empty);
  EXPECT_TRUE(fresh.LoadFromStorage(pEmpty));
  pEmpty->Release();
  EXPECT_TRUE(fresh.HasNoFieldSets());
}

}  // namespace
