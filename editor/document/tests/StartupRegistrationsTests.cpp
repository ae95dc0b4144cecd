// The run-time classes that label files and clipboard blocks store must be
// creatable by name, with the schema the stored records carry, before any
// document or view exists.
#include <gtest/gtest.h>

#include "platform/framework/include/framework.h"

namespace {

struct StoredClass {
  const char* name;
  UINT schema;
};

// The document core's stored classes. Object kinds of the text, barcode,
// table, picture and database code join this table with their classes.
const StoredClass kStoredClasses[] = {
    {"CWxObj", 0},    {"CWxPanel", 0}, {"CGrpObj", 0},  {"CLayoutPage", 0}, {"CLayoutSheet", 0},
    {"CWxOleObj", 0}, {"CWxItem", 0},  {"CBkgrObj", 0}, {"CCutline", 0},    {"CDBMerge", 1},
};

}  // namespace

TEST(StartupRegistrations, StoredClassesAreCreatableByNameWithTheirSchema) {
  for (const StoredClass& c : kStoredClasses) {
    SCOPED_TRACE(c.name);
    CRuntimeClass* pClass = CRuntimeClass::FromName(c.name);
    ASSERT_NE(nullptr, pClass);
    EXPECT_STREQ(c.name, pClass->m_lpszClassName);
    EXPECT_EQ(c.schema, pClass->m_wSchema & ~VERSIONABLE_SCHEMA);
    CObject* pObject = CRuntimeClass::CreateObject(c.name);
    ASSERT_NE(nullptr, pObject);
    EXPECT_TRUE(pObject->IsKindOf(pClass));
    delete pObject;
  }
}

TEST(StartupRegistrations, UnknownNameCreatesNothing) {
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchLayoutObj"));
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchLayoutObj"));
}
