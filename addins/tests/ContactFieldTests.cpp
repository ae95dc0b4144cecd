// The address template language and the contact field table, over a fake
// contact, with the texts of the add-in's resource library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addins/mailplug/ContactFields.h"
#include "addins/mailplug/HandOver.h"
#include "addins/tests/FakeOutlook.h"

namespace {

// The path is cut just after its last backslash, so "C:\t\x.exe" gives "C:\t\". With no backslash,
// npos + 1 wraps to 0 and the result is an empty string.
std::string BinFolder() {
  char sz[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

class ContactFieldTest : public ::testing::Test {
 protected:
  // The library is mapped as data only, so none of its code runs. A failed load leaves the handle
  // NULL, which TemplateCases asserts on before it uses any text.
  static void SetUpTestSuite() {
    s_hRes = ::LoadLibraryExA((BinFolder() + "Addins\\Wexly_OutRes.dll").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    SetAddinResources(s_hRes);
  }
  static void TearDownTestSuite() {
    // The add-in must let go of the handle before the library is freed, or it would keep a module
    // that is no longer mapped.
    SetAddinResources(NULL);
    if (s_hRes) ::FreeLibrary(s_hRes);
  }
  static HMODULE s_hRes;
};
HMODULE ContactFieldTest::s_hRes = NULL;

// FormatContactAddress consumes one reference, so one is added first and the caller's own survives
// any number of expansions. The '#' filling makes output that was never written show up in the
// comparison.
std::wstring Expand(CFakeObject* c, const char* templ, int capacity = 32768) {
  std::vector<wchar_t> out(capacity, L'#');
  c->AddRef();
  FormatContactAddress(c, templ, out.data(), capacity);
  return out.data();
}

TEST_F(ContactFieldTest, TemplateCases) {
  ASSERT_NE(nullptr, s_hRes);
  // The first row depends on this text: a contact with a name but no Suffix gets it from
  // [AddSuffix], while jr gets his own "Jr." and nobody, without a name, gets nothing.
  EXPECT_EQ(L"Esq.", LoadResStringW(4007));
  const std::wstring mark = L"\x3012", sep = L", ";
  CFakeObject* ann = NewFakeContact(L"Ann Lee", L"1 Main St", L"");
  ann->SetString(L"Title", L"Dr.");
  ann->SetString(L"MailingAddressCity", L"Paris");
  CFakeObject* spaced = NewFakeContact(L"Bo ", L"", L"");
  CFakeObject* jr = NewFakeContact(L"Cy", L"", L"123-4567");
  jr->SetString(L"Suffix", L"Jr.");
  jr->SetString(L"JobTitle", L"Chef");
  CFakeObject* nobody = NewFakeContact(L"", L"", L"");
  // The Tail pieces add a separator only after output that doesn't already end in one. In
  // "[TailLF][Name][TailLF][TailLF]x" the first adds nothing to empty output, the second adds the
  // line break and the third is dropped.
  const struct {
    CFakeObject* contact;
    const char* templ;
    std::wstring want;
  } cases[] = {
      {ann, "[Name][AddSuffix][TailLF][Address]", L"Ann LeeEsq.\r\n1 Main St"},
      {ann, "[TailLF][Name][TailLF][TailLF]x", L"Ann Lee\r\nx"},
      {ann, "[TailSpace][Name][TailSpace][Title]", L"Ann Lee Dr."},
      {spaced, "[Name][TailSpace]|", L"Bo |"},
      {ann, "[MarkCode][Name]", L"Ann Lee"},
      {jr, "[MarkCode][Name]", mark + L"123-4567Cy"},
      {ann, "[TailSeparator][Name][TailSeparator][City]", L"Ann Lee" + sep + L"Paris"},
      {ann, "[Name][TailLF][Nothing][TailLF][City]", L"Ann Lee\r\nParis"},
      {ann, "[Name] and [City", L"Ann Lee and "},
      {ann, "[name]/[titleorjobtitle]/[TitleOrJobTitle]", L"Ann Lee//Dr."},
      {jr, "[TitleOrJobTitle] [AddSuffix]", L"Chef Jr."},
      {nobody, "<[AddSuffix]>", L"<>"},
      {ann, "plain text", L"plain text"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, Expand(c.contact, c.templ)) << c.templ;
  // The output stops at once when a piece would reach the capacity.
  EXPECT_EQ(L"", Expand(ann, "[Name]", 7));
  // "ab" plus the seven characters of the name makes 9, over the capacity of 8, so the name is
  // left out whole and "cd" is not tried, although it would fit.
  EXPECT_EQ(L"ab", Expand(ann, "ab[Name]cd", 8));
  // Ten characters and the terminator fill the 11 places exactly.
  EXPECT_EQ(L"ab Ann Lee", Expand(ann, "ab [Name]", 11));
  for (CFakeObject* p : {ann, spaced, jr, nobody}) p->Release();
}

TEST_F(ContactFieldTest, FieldsAreReadWithoutLosingReferences) {
  CFakeObject* c = NewFakeContact(L"Dana Fox", L"2 Side Rd", L"99");
  c->SetString(L"Email1Address", L"dana@example.org");
  // Room for five characters and the terminator, so "Dana Fox" must come back cut to "Dana ".
  wchar_t buf[6];
  const struct {
    const char* field;
    std::wstring want;
  } cases[] = {{"Name", L"Dana "}, {"EMAIL", L"dana@"}, {"Code", L"99"}, {"Unknown", L""}, {"Suffix", L""}};
  for (const auto& f : cases) {
    // GetContactField consumes a reference as well; the count checked at the end of the test
    // covers these calls too.
    c->AddRef();
    GetContactField(c, f.field, buf, 6);
    EXPECT_EQ(f.want, std::wstring(buf)) << f.field;
  }
  // Every expansion consumes exactly the reference it was given, however
  // many fields it reads.
  c->AddRef();
  std::vector<wchar_t> out(200);
  FormatContactAddress(c, "[Name][AddSuffix][MarkCode][TitleOrJobTitle][Address][Code]", out.data(), 200);
  // The creation reference plus this AddRef makes 2. A higher count means a reference leaked, a
  // lower one that too many were released. The two Releases below then free the contact.
  EXPECT_EQ(2u, c->AddRef());
  c->Release();
  c->Release();
}

// The hand-over layout of a copied text, built without Windows' clipboard.
TEST(HandOverText, ClipboardRecordsAndLimits) {
  HandOverText t;
  const char ansi[] = "abc\r\ndef";
  // The length is in bytes without the terminator: 3 + 2 + 3 = 8.
  ASSERT_TRUE(BuildClipboardText(ansi, 8, false, &t));
  // The record holds the first line as its name, then the whole text: 8 + 1 + 3 + 1 + 8 + 2 = 23
  // bytes. The literal is split after \x02 because "abc" are hex digits and would be read as part
  // of the escape.
  EXPECT_EQ(std::string("00000001\x02"
                        "abc\x01"
                        "abc\r\ndef\x01\x01",
                        23),
            t.bytes);
  // The same HandOverText is used again: a successful build replaces the earlier bytes and doesn't
  // append to them.
  ASSERT_TRUE(BuildClipboardText("abc", 3, false, &t));
  EXPECT_EQ(std::string("00000001\x02"
                        "abc\x01"
                        "abc\x01\x01",
                        18),
            t.bytes);
  // Six UTF-16 units make the 12 bytes passed below. The lone \r doesn't end the first line, so
  // the name part is "x\ry".
  const wchar_t wide[] = L"x\ry\r\nz";
  ASSERT_TRUE(BuildClipboardText(wide, 12, true, &t));
  EXPECT_TRUE(t.utf16);
  std::wstring rec(L"\x02x\ry\x01x\ry\r\nz\x01\x01");
  // The eight header characters stay single bytes even when the record after them is UTF-16.
  EXPECT_EQ("u0000001" + std::string((const char*)rec.data(), rec.size() * 2), t.bytes);
  // 65,529 bytes and more never fit; the largest record that fits leaves
  // the terminator inside the block.
  std::string big(65529, 'a');
  EXPECT_FALSE(BuildClipboardText(big.data(), big.size(), false, &t));
  // One line goes in twice, as name and as text: 8 + 1 + 32758 + 1 + 32758 + 2 = 65528.
  std::string fits(32758, 'a');
  ASSERT_TRUE(BuildClipboardText(fits.data(), fits.size(), false, &t));
  EXPECT_EQ(65528u, t.bytes.size());
  EXPECT_FALSE(BuildClipboardText(fits.data(), fits.size() + 10, false, &t));

  HandOverText c;
  ASSERT_TRUE(AppendContactRecord(L"A", L"B", L"C", &c));
  // The second record keeps its separators though two fields are empty, and the header digits stay
  // at 1.
  ASSERT_TRUE(AppendContactRecord(L"", L"", L"9", &c));
  std::wstring recs(
      L"\x02"
      L"A\x01"
      L"B\x01"
      L"C\x02\x01\x01"
      L"9");
  EXPECT_EQ("u0000001" + std::string((const char*)recs.data(), recs.size() * 2), c.bytes);
  HandOverText full;
  // The first record takes 8 + 2 * 32003 = 64014 bytes. The second would add 2 * 804 = 1608,
  // making 65622, more than the 65536 of the block.
  std::wstring huge(32000, L'n');
  ASSERT_TRUE(AppendContactRecord(huge, L"", L"", &full));
  EXPECT_FALSE(AppendContactRecord(L"x", std::wstring(800, L'y'), L"", &full)) << "the block would overflow";
}

}  // namespace
