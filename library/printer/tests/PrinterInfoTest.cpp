// The printer module against a scripted printer system: printer search by
// model code, enumeration, special-tape set-up, media tables, resolutions,
// driver options and page layout.
#include <gtest/gtest.h>
#include <string.h>

#include "library/data/tests/LibTestFixture.h"
#include "library/printer/PrinterInfo.h"
#include "library/printer/tests/ScriptedPrinterSupport.h"

namespace {

// 1 << 18, answered under code 269 by the printers that are expected to have a special-tape
// variant.
const DWORD kBit18 = 0x40000;

// gtest builds a new fixture object for each test, so the printers, libraries and counters in
// m_sys start afresh and the order of the tests does not matter.
class PrinterTest : public LibTest {
 protected:
  // A label printer whose capability library answers code 278 with the model
  // code and 269 with the flags, both by driver name.
  ScriptedPrinter& Label(const std::string& name, const std::string& driver, const std::string& lib, int code,
                         int flags = 0, int nPrivate = 0) {
    ScriptedPrinter& p = m_sys.AddPrinter(name, driver, nPrivate);
    // Ties the driver name to its library file. Several drivers may share one file, because the
    // answers set below are kept per driver name.
    m_sys.RegisterDriver(driver, lib);
    m_sys.Library(lib).Set(driver, 278, code);
    m_sys.Library(lib).Set(driver, 269, flags);
    return p;
  }
  // The offset counts from the end of the public DEVMODEA, where the driver's private data begins.
  // The copy goes through memcpy because that place need not be aligned for a WORD.
  static void PutWord(std::vector<BYTE>& dm, int privOffset, WORD w) {
    memcpy(&dm[sizeof(DEVMODEA) + privOffset], &w, 2);
  }
  // Counts from p itself, so callers pass the start of the private data. The low byte comes first,
  // which matches what PutWord stores: bytes 04 00 read as 4.
  static WORD GetWord(const BYTE* p, int off) { return (WORD)(p[off] | (p[off + 1] << 8)); }

  CScriptedPrinterSystem m_sys;
};

// The nearly matching printer is added first, so a search that stopped at the first acceptable
// code would answer "Near" instead of "Exact".
TEST_F(PrinterTest, FindPrinterByModelTakesTheBestMatchAskingByDriverName) {
  Label("Near", "Dorvane RK-100", "capa.dll", 0x5130);
  Label("Exact", "Dorvane RK-200", "capb.dll", 0x5030);
  char name[LIB_NAME_LEN] = "";
  ASSERT_TRUE(FindPrinterByModel(0x5030, name, 0, NULL));
  EXPECT_STREQ("Exact", name);
  // The libraries were asked with driver names only.
  for (const std::string& asked : m_sys.m_askedNames) EXPECT_EQ(0u, asked.rfind("Dorvane RK-", 0)) << asked;
  // Loads and frees must balance also for the library of the printer that was not chosen, and no
  // printer may stay open after the search.
  EXPECT_EQ(m_sys.m_libraryLoads, m_sys.m_libraryFrees);
  EXPECT_EQ(0, m_sys.m_openHandles);

  // Now the codes are 0x5130 and 0x4930. Both share just the low byte 0x30 with the wanted 0x5030,
  // and the printer added first is the answer.
  m_sys.Library("capb.dll").Set("Dorvane RK-200", 278, 0x4930);
  ASSERT_TRUE(FindPrinterByModel(0x5030, name, 0, NULL));  // only the kind byte matches
  EXPECT_STREQ("Near", name);
  // 0x5432 has the low byte 0x32, which neither printer has, so not even the weaker match applies.
  EXPECT_FALSE(FindPrinterByModel(0x5432, name, 0, NULL));
  // Bit 16 alone names no model: the lower sixteen bits are zero.
  EXPECT_FALSE(FindPrinterByModel(0x10000, name, 0, NULL));
}

TEST_F(PrinterTest, PreferredNameAndSpecialTapeVariant) {
  Label("First", "Dorvane RK-1", "a.dll", 0x4930, kBit18);
  Label("Second", "Dorvane RK-2", "b.dll", 0x4930);
  char name[LIB_NAME_LEN] = "";
  // Both printers answer 0x4930; the preferred name decides for the second although the first
  // would be found earlier.
  ASSERT_TRUE(FindPrinterByModel(0x4930, name, 0, "Second"));
  EXPECT_STREQ("Second", name);
  // An empty preference counts as none, so the order of the printers decides again.
  ASSERT_TRUE(FindPrinterByModel(0x4930, name, 0, ""));
  EXPECT_STREQ("First", name);
  // 0x14930 is 0x4930 with bit 16 set, which asks for the special-tape variant. "First" has
  // kBit18, and the name comes back with the suffix.
  ASSERT_TRUE(FindPrinterByModel(0x14930, name, 0, NULL));
  EXPECT_EQ(CString("First") + GetSpecialTapeSuffix(), CString(name));

  CPrinterInfo info;
  // An empty name together with a model code makes SetPrinter search by the code. Bit 16 is clear
  // here, so the name found carries no suffix.
  ASSERT_TRUE(info.SetPrinter("", 0x4930));
  char got[LIB_NAME_LEN];
  ASSERT_TRUE(info.GetPrinterName(got, sizeof(got)));
  EXPECT_STREQ("First", got);
  EXPECT_EQ(0x4930u, info.GetModelCode());
  CPrinterInfo none;
  // Three ways to fail: neither name nor code, a NULL name even with a code that a printer has,
  // and an unknown name without a code to search by.
  EXPECT_FALSE(none.SetPrinter("", 0));
  EXPECT_FALSE(none.SetPrinter(NULL, 0x4930));
  EXPECT_FALSE(none.SetPrinter("Missing", 0));
}

TEST_F(PrinterTest, ForeignDriversAreNeverLookedUp) {
  m_sys.AddPrinter("Office", "HP Desk 500");
  // The library is registered and would answer, so the zero counters below show that the driver's
  // name alone stops the lookup before the registry or a library is touched.
  m_sys.RegisterDriver("HP Desk 500", "hp.dll");
  m_sys.Library("hp.dll").Set("HP Desk 500", 269, 0);
  char file[LIB_NAME_LEN] = "";
  EXPECT_EQ(0, FindInfoDll(FALSE, "HP Desk 500", file, sizeof(file)));
  EXPECT_EQ(0, GetDriverInfoDll("Office", file));
  EXPECT_EQ(0, m_sys.m_regEnumCalls);
  EXPECT_EQ(0, m_sys.m_libraryLoads);
}

// Five printers give three label entries: "Tape", its special-tape variant and "Roll". The hidden
// printer is left out, and the one without a library appears in neither the label list nor the
// plain one.
TEST_F(PrinterTest, EnumLabelPrintersCountsAndTriples) {
  Label("Tape", "Dorvane RK-230S", "DVWXMIF.DLL", 0x4930, kBit18);
  Label("Roll", "Dorvane RK-220", "DVWXMIF.DLL", 0x5030);
  m_sys.AddPrinter("Office", "Plain Driver");
  m_sys.AddPrinter("Dorvane WX-9 raw", "Raw Driver");  // a label printer without a library
  Label("Hidden", "Dorvane RK-240", "DVWXMIF.DLL", 0x4930).attributes = PRINTER_ATTRIBUTE_HIDDEN;

  std::vector<LIB_PRINTER_TRIPLE> out;
  // Without an output vector the function just counts, and the count must agree with the filled
  // list.
  EXPECT_EQ(3, EnumLabelPrinters(LIB_ENUM_LABEL, NULL));
  EXPECT_EQ(3, EnumLabelPrinters(LIB_ENUM_LABEL, &out));
  ASSERT_EQ(3u, out.size());
  EXPECT_STREQ("Tape", out[0].name);
  // The variant follows its printer directly and names the same library.
  EXPECT_EQ(CString("Tape") + GetSpecialTapeSuffix(), out[1].name);
  EXPECT_STREQ("DVWXMIF.DLL", out[1].library);
  EXPECT_STREQ("Roll", out[2].name);
  out.clear();
  EXPECT_EQ(1, EnumLabelPrinters(LIB_ENUM_PLAIN, &out));
  ASSERT_EQ(1u, out.size());
  EXPECT_STREQ("Office", out[0].name);
  EXPECT_STREQ("", out[0].library);
  EXPECT_EQ(4, EnumLabelPrinters(LIB_ENUM_PLAIN | LIB_ENUM_LABEL, NULL));
  // Compares all recorded levels with a list of the same length filled with 4, so a single
  // enumeration at another level would fail.
  EXPECT_EQ(std::vector<DWORD>(m_sys.m_enumLevels.size(), 4), m_sys.m_enumLevels);  // NT: level 4

  // Replaces all attributes of "Roll", which makes it the one printer that carries the default
  // mark.
  m_sys.Printer("Roll")->attributes = PRINTER_ATTRIBUTE_DEFAULT;
  out.clear();
  EXPECT_EQ(1, EnumLabelPrinters(LIB_ENUM_DEFAULT, &out));
  EXPECT_STREQ("Roll", out[0].name);
}

TEST_F(PrinterTest, Windows9xFallsBackToLevel2Once) {
  m_sys.m_osKind = LIB_OS_WIN9X;
  // Level 5 yields no printers here, which is what makes the enumeration go on to level 2.
  m_sys.m_level5Empty = true;
  Label("Roll", "Dorvane RK-220", "DVWXMIF.DLL", 0x5030);
  EXPECT_EQ(1, EnumLabelPrinters(LIB_ENUM_LABEL, NULL));
  EXPECT_EQ((std::vector<DWORD>{5, 2}), m_sys.m_enumLevels);
  // The fallback is remembered in the profile. The second enumeration reads it and goes straight
  // to level 2, without trying level 5 again.
  EXPECT_EQ(1, m_sys.GetProfileInt("Settings\\Print", "EnumPrinter2", 0));
  m_sys.m_enumLevels.clear();
  EXPECT_EQ(1, EnumLabelPrinters(LIB_ENUM_LABEL, NULL));
  EXPECT_EQ((std::vector<DWORD>{2}), m_sys.m_enumLevels);
}

TEST_F(PrinterTest, SpecialTapeNameOpensThePlainPrinterAndSwitchesTheDriver) {
  Label("Tape", "Dorvane RK-230S", "rk.dll", 0x4930, kBit18, 300);
  // Word 0 of the private data decides whether the data counts as valid; 3030 is accepted, as
  // PrivateDataOptionsAndValidity shows.
  PutWord(m_sys.Printer("Tape")->devmode, 0, 3030);
  CPrinterInfo info;
  ASSERT_TRUE(info.SetPrinter(CString("Tape") + GetSpecialTapeSuffix(), 0));
  // Two names are kept: the device opened has no suffix, while the requested name still has it.
  EXPECT_STREQ("Tape", info.m_szDevice);
  EXPECT_TRUE(HasSpecialTapeSuffix(info.m_szRequested));
  EXPECT_GE(m_sys.m_appliedDevModes, 1);
  // The printer's own DEVMODE changed, not merely the copy in info: private word 8 now holds 4.
  // The next line checks that bit 2 of private word 2 is clear in that copy.
  EXPECT_EQ(4, GetWord(&m_sys.Printer("Tape")->devmode[sizeof(DEVMODEA)], 8));
  EXPECT_EQ(0, GetWord(info.PrivateData(), 2) & 4);
  // The model code 0x4930 of the library gets bit 16 because the variant was asked for.
  EXPECT_EQ(0x14930u, info.GetModelCode());
  EXPECT_EQ(0, m_sys.m_openHandles);

  // Back to the plain name: the driver is switched back.
  CPrinterInfo plain;
  ASSERT_TRUE(plain.SetPrinter("Tape", 0));
  EXPECT_EQ(0, GetWord(&m_sys.Printer("Tape")->devmode[sizeof(DEVMODEA)], 8));
  EXPECT_EQ(0x4930u, plain.GetModelCode());
}

// The two name buffers are both input and output: one known name is enough, and the other is
// filled in. For 0x4930 an empty metric name with 3/8" gives "9mm" and id 258. Names that are not
// found stay as they were, as does the "x" beside "A6".
TEST_F(PrinterTest, LookupMediaNamesByModel) {
  CPrinterInfo info;
  struct Case {
    DWORD code;
    const char *metric, *inch;
    int kind;
    WORD id;
    const char *metricOut, *inchOut;
  } cases[] = {
      {0x4930, "3.5mm", "", 1, 263, "3.5mm", "9/64\""},
      {0x4930, "", "3/8\"", 1, 258, "9mm", "3/8\""},
      {0x5030, "62mm x 29mm", "", 10, 274, "62mm x 29mm", "2-3/7\" x 1-1/7\""},
      {0x5130, "62mm", "2-3/7\"", 1, 259, "62mm", "2-3/7\""},
      {0x5030, "58mm Dia", "", 13, 273, "58mm Dia", "2-1/3\" Dia"},
      {0x5032, "A6", "x", 2, 70, "A6", "x"},
      {0x4931, "anything", "", 10, 0, "anything", ""},
      {0x4930, "Nothing", "", 0, 0, "Nothing", ""},
  };
  for (const Case& c : cases) {
    char metric[50], inch[50];
    lstrcpyA(metric, c.metric);
    lstrcpyA(inch, c.inch);
    // Starts at 0, so the rows that expect id 0 hold whether the function writes a zero or leaves
    // the value alone.
    WORD id = 0;
    EXPECT_EQ(c.kind, info.LookupMediaNames(c.code, metric, inch, &id)) << c.metric;
    EXPECT_EQ(c.id, id) << c.metric;
    EXPECT_STREQ(c.metricOut, metric);
    EXPECT_STREQ(c.inchOut, inch);
  }
}

// Covers four kinds of driver paper name: a known metric and inch pair split at the bar, a round
// label, a name that is not recognised and one of 60 characters.
TEST_F(PrinterTest, MediaTableFromDriverNamesAndShapes) {
  ScriptedPrinter& p = m_sys.AddPrinter("Roll", "Dorvane RK-500");
  p.paperNames = {"62mm|2-3/7\"", "58mm Dia|2-1/3\" Dia", "Strange paper", std::string(60, 'n')};
  p.paperIds = {301, 302, 303, 304};
  p.paperSizes = {{620, 1000}, {580, 580}, {100, 100}, {100, 100}};
  p.physPage = {{301, {732, 1181}}};
  p.printOffset = {{301, {18, 12}}, {302, {20, 20}}, {303, {25, 25}}, {304, {25, 25}}};
  CPrinterInfo info;
  ASSERT_TRUE(info.SetDevice("Roll"));
  info.m_miniType = 5;
  // The model code takes part in recognising the names: under 0x5130, "62mm" has id 259, the same
  // as in LookupMediaNamesByModel.
  info.m_dev.modelCode = 0x5130;
  ASSERT_TRUE(info.BuildMediaTableFromDriver(TRUE));
  const std::vector<LIB_MEDIA_ENTRY>& m = info.m_dev.media;
  ASSERT_EQ(4u, m.size());
  // The entry keeps both numbers: the id known to the library program and the driver's own paper
  // id, needed to find the paper in a DEVMODE.
  EXPECT_EQ(259, m[0].id);
  EXPECT_EQ(301, m[0].driverPaperId);
  EXPECT_STREQ("62mm", m[0].metricName);
  EXPECT_STREQ("2-3/7\"", m[0].inchName);
  EXPECT_EQ(0u, m[0].flags);
  EXPECT_EQ(620, m[0].widthTenths);
  EXPECT_EQ(732, m[0].physWidth);
  // The left offset of 18 dots is taken off on both sides: 732 - 2 * 18 = 696.
  EXPECT_EQ(732 - 36, m[0].printWidth);
  EXPECT_EQ(0x1610u, m[1].flags);
  for (DWORD margin : m[1].margins) EXPECT_EQ(232u, margin);
  EXPECT_EQ(LIB_MEDIA_NOT_RECOGNISED, (int)m[2].flags);
  // The name of 60 characters is cut to 49, which with the terminator makes 50 bytes.
  EXPECT_EQ(49u, strlen(m[3].metricName));
  // Comes from the first paper, whose offset is 18; the other papers have 20 and 25.
  EXPECT_EQ(18, info.m_dev.margins[0]);
  EXPECT_EQ(1, m[0].copies);
}

TEST_F(PrinterTest, ResolutionSortAndChoiceByQuality) {
  CPrinterInfo info;
  info.m_resolutions = {{300, 300}, {600, 600}, {360, 360}, {720, 360}};
  info.SortResolutions();
  // Width alone is not the sorting key: 720 x 360 has 259200 dots to the square inch and goes
  // before 600 x 600 with 360000.
  const LONG sorted[][2] = {{300, 300}, {360, 360}, {720, 360}, {600, 600}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sorted[i][0], info.m_resolutions[i].x);
    EXPECT_EQ(sorted[i][1], info.m_resolutions[i].y);
  }
  // With four resolutions, -1 takes the first of the sorted list, -3 the second, -2 the third and
  // -4 the last, so the quality numbers do not follow the order of the resolutions.
  const struct {
    int quality;
    LONG x, y;
  } four[] = {{-4, 600, 600}, {-3, 360, 360}, {-2, 720, 360}, {-1, 300, 300}};
  for (const auto& c : four) {
    info.ChooseResolutionByQuality(c.quality);
    EXPECT_EQ(c.x, info.m_xRes) << c.quality;
    EXPECT_EQ(c.y, info.m_yRes) << c.quality;
  }
  // With three left, -2 and -3 have no choice and set both values to 0. The loop above ended at
  // 300, so the zeros are really written.
  info.m_resolutions.resize(3);
  for (int q : {-2, -3}) {
    info.ChooseResolutionByQuality(q);
    EXPECT_EQ(0, info.m_xRes);
    EXPECT_EQ(0, info.m_yRes);
  }
  // With two left, -2 has a choice again and takes the lower one.
  info.m_resolutions.resize(2);
  info.ChooseResolutionByQuality(-2);
  EXPECT_EQ(300, info.m_xRes);
}

TEST_F(PrinterTest, ResolutionByMediaMeasuresInFractions) {
  CPrinterInfo info;
  LIB_MEDIA_ENTRY e;
  ZeroMemory(&e, sizeof(e));
  // 696 dots over 59.0 mm are 696 * 254 / 590 = 299.6 dots per inch, which must count as 300.
  // Cutting the fraction off would give 299 and miss the list entry.
  e.physWidth = 696;
  e.widthTenths = 590;
  e.physHeight = 696;
  e.heightTenths = 590;
  info.m_dev.media.push_back(e);
  // FALSE says that no listed resolution matched, since the list is still empty; the measured 300
  // is stored all the same.
  EXPECT_FALSE(info.ChooseResolutionByMedia());
  EXPECT_EQ(300, info.m_xRes);
  EXPECT_EQ(300, info.m_yRes);
  info.m_resolutions = {{203, 203}, {300, 300}, {600, 600}};
  EXPECT_TRUE(info.ChooseResolutionByMedia());
  EXPECT_EQ(300, info.m_xRes);
}

// Runs SetPrinter from the name to the finished layout: the library supplies the model, flags and
// media, the driver supplies paper ids and dot sizes, and the two media lists have to be joined.
TEST_F(PrinterTest, FullSetUpFromTheCapabilityLibrary) {
  ScriptedPrinter& p = Label("Roll", "Dorvane RK-220", "DVWXMIF.DLL", 0x5030, (1 << 28) | (1 << 0) | (1 << 5), 300);
  PutWord(p.devmode, 0, 3030);
  p.copies = 9;
  p.fields |= DM_COPIES;
  // These names equal the metric names in the library's media records below. The ids differ, 260
  // against 259 and 261 against 271, so they cannot serve to pair the entries.
  p.paperNames = {"Roll 62", "Label 29x90"};
  p.paperIds = {260, 261};
  p.paperSizes = {{590, 1000}, {290, 900}};
  p.physPage = {{260, {696, 1181}}, {261, {342, 1063}}};
  p.printOffset = {{260, {12, 10}}, {261, {20, 10}}};
  ScriptedCapabilityLibrary& lib = m_sys.Library("DVWXMIF.DLL");
  std::vector<BYTE> media = MakeMediaRecord(259, 590, 1000, 0, 0, 0, 0, "Roll 62", "2-3/7\"");
  std::vector<BYTE> label = MakeMediaRecord(271, 290, 900, 0, 0, 0, 0, "Label 29x90", "1-1/7\" x 3-1/2\"");
  // Code 257 answers the number of records, here 2, and delivers them one after the other in a
  // single block.
  media.insert(media.end(), label.begin(), label.end());
  lib.Set("Dorvane RK-220", 257, 2, media);
  lib.Set("Dorvane RK-220", 274, MAKELONG(3, 4));
  // Selects paper 260 in the DEVMODE, low byte first: 260 is 0x0104, stored as 04 01. The layout
  // must later show the medium paired with it, id 259 and 696 dots wide.
  p.devmode[offsetof(DEVMODEA, dmPaperSize)] = 260 & 0xFF;
  p.devmode[offsetof(DEVMODEA, dmPaperSize) + 1] = 260 >> 8;

  CPrinterInfo info;
  ASSERT_TRUE(info.SetPrinter("Roll", 0));
  LIB_DEVICE_INFO* dev = info.GetDeviceInfo();
  ASSERT_TRUE(dev != NULL);
  EXPECT_EQ(0x5030u, dev->modelCode);
  EXPECT_EQ(1, info.m_miniType);  // DVWXMI library with its own media
  ASSERT_EQ(2u, dev->media.size());
  EXPECT_EQ(260, dev->media[0].driverPaperId);
  EXPECT_EQ(261, dev->media[1].driverPaperId);
  EXPECT_EQ(696, dev->media[0].physWidth);
  EXPECT_EQ(300, dev->xRes);  // 696 dots over 59.0 mm
  EXPECT_EQ(0x55u | 0x20u, dev->capability);
  EXPECT_EQ(9, dev->copiesLimit);
  // The low word of the answer to code 274, which was MAKELONG(3, 4).
  EXPECT_EQ(3, info.m_offset.x);
  EXPECT_EQ(259, info.m_layout.mediaId);
  EXPECT_EQ(696, info.m_layout.width);
  EXPECT_NE(0u, info.m_setupFlags & LIB_SETUP_DONE);
  EXPECT_EQ(m_sys.m_libraryLoads, m_sys.m_libraryFrees);
  EXPECT_EQ(0, m_sys.m_openHandles);
}

TEST_F(PrinterTest, OptionMaskAndCapabilityWord) {
  CPrinterInfo info;
  info.m_osKind = LIB_OS_NT;
  info.m_modelFlags = (1u << 28) | (1u << 0) | (1u << 5);
  info.m_maxCopies = 5;
  info.BuildOptionMask();
  EXPECT_EQ(0x55u, info.m_dev.capability);
  // With a single copy 0x55 falls to 0x05, so bits 4 and 6 depend on the copy limit and the other
  // two on the model flags.
  info.m_maxCopies = 1;
  info.BuildOptionMask();
  EXPECT_EQ(0x05u, info.m_dev.capability);
  EXPECT_EQ(2u, info.m_dev.colour);
  info.m_modelFlags = (1u << 24) | (1u << 26) | (1u << 7);
  info.BuildOptionMask();
  EXPECT_EQ(4u, info.m_dev.colour);
  // The whole word is compared, so a bit left over from the two earlier builds would fail here.
  EXPECT_EQ((1u << 6) | (1u << 10) | (1u << 26) | (1u << 16), info.m_optionMask);
}

// Bit 26 of the stored word is the reverse of option bit 10: it is set while bit 10 is clear. Bit
// 10 itself is not stored, so reading back has to derive it from bit 26.
TEST_F(PrinterTest, OptionWordsRoundTripWithBit26) {
  CPrinterInfo info;
  info.m_optionMask = (1u << 10) | (1u << 26) | 1;
  info.m_optionValue = 1;  // bit 10 clear
  DWORD stored = info.GetOptionFlags();
  EXPECT_EQ(1u | (1u << 26), stored);
  info.SetOptionFlags(stored);
  EXPECT_EQ(1u, info.m_optionValue);
  // The other direction: with bit 10 set the stored word is just 1, and the missing bit 26 brings
  // bit 10 back.
  info.m_optionValue = 1 | (1u << 10);
  stored = info.GetOptionFlags();
  EXPECT_EQ(1u, stored);
  info.SetOptionFlags(stored);
  EXPECT_EQ(1u | (1u << 10), info.m_optionValue);
}

TEST_F(PrinterTest, PrivateDataOptionsAndValidity) {
  // A length word is valid as 30 + 150 * count, so 180 goes with count 1 and 30 with count 0,
  // while 181 fails; 3030 is accepted with count 0 too. Bit 16 of the value follows byte 265 in
  // the RK-300 rows and byte 269 in the RK-220 rows.
  struct Case {
    const char* driver;
    WORD validity, count;
    BYTE b22, b23, b265, b269;
    bool valid;
    DWORD value;  // under the mask 0x10007 | 0xF000 bits added by byte 23
  } cases[] = {
      {"Dorvane RK-300", 180, 1, 0x05, 0x30, 1, 0, true, 0x05 | 0x1000 | 0x10000},
      {"Dorvane RK-220", 3030, 0, 0x02, 0x40, 1, 0, true, 0x02 | 0x4000},
      {"Dorvane RK-220", 30, 0, 0x00, 0x00, 0, 1, true, 0x10000},
      {"Dorvane RK-300", 181, 1, 0x07, 0x10, 1, 1, false, 0x0},
  };
  for (const Case& c : cases) {
    // A system of its own for each case, so that every case can add a printer "P" with fresh
    // private data.
    CScriptedPrinterSystem sys;
    ScriptedPrinter& p = sys.AddPrinter("P", c.driver, 400);
    std::vector<BYTE>& dm = p.devmode;
    PutWord(dm, 0, c.validity);
    PutWord(dm, 14, c.count);
    dm[sizeof(DEVMODEA) + 22] = c.b22;
    dm[sizeof(DEVMODEA) + 23] = c.b23;
    dm[sizeof(DEVMODEA) + 265] = c.b265;
    dm[sizeof(DEVMODEA) + 269] = c.b269;
    CPrinterInfo info;
    ASSERT_TRUE(info.SetDevice("P"));
    lstrcpyA(info.m_szDriver, c.driver);
    EXPECT_EQ(c.valid, !!info.IsPrivateDataValid()) << c.validity;
    info.m_modelFlags = 1u << 23;
    // Limits what byte 22 and the extra byte may contribute: the low three bits and bit 16.
    info.m_optionMask = 0x10007;
    info.ReadDriverOptions();
    // The invalid row has option bits set in its bytes and still must give 0, because data that
    // fails the check is not read.
    EXPECT_EQ(c.value, info.m_optionValue) << c.validity;
    EXPECT_EQ(c.value, info.m_effectiveOptions);
  }
}

TEST_F(PrinterTest, DriverMarkerGivesTheOptionWordOfMiniDrivers) {
  std::vector<BYTE> data(64, 0);
  memcpy(&data[30], "DorvaneWXM", 10);
  DWORD v = 0x1234;
  memcpy(&data[42], &v, 4);
  // The answer is the address of the marker's first character, so the caller can reach the data
  // behind it.
  EXPECT_EQ(&data[30], CPrinterInfo::FindDriverMarker(&data[0], 64));
  memcpy(&data[0], "DorvaneWXM", 10);  // the first byte is never searched
  // Removes the marker at 30, which leaves the one at the very start as the only candidate.
  memset(&data[30], 0, 10);
  EXPECT_EQ(NULL, CPrinterInfo::FindDriverMarker(&data[0], 64));
}

TEST_F(PrinterTest, ApplyDevModeAdjustsMiniDriverPapers) {
  m_sys.AddPrinter("WX", "Dorvane WX-410");
  CPrinterInfo info;
  ASSERT_TRUE(info.SetDevice("WX"));
  lstrcpyA(info.m_szDriver, "Dorvane WX-410");
  info.m_miniType = 1;
  // Sized by m_devModeSize and not by sizeof(DEVMODEA), so that the driver's private data is
  // copied along.
  std::vector<BYTE> copy(info.m_devModeSize);
  DEVMODEA* dm = (DEVMODEA*)&copy[0];
  memcpy(dm, info.GetDevMode(), copy.size());
  dm->dmPaperWidth = 59;
  dm->dmPaperLength = 500;
  ASSERT_TRUE(info.ApplyDevMode(dm));
  // The width and length flags are not yet set, so 59 and 500 reach the printer unchanged.
  EXPECT_EQ(59, CScriptedPrinterSystem::DevMode(*m_sys.Printer("WX"))->dmPaperWidth);
  EXPECT_EQ(500, CScriptedPrinterSystem::DevMode(*m_sys.Printer("WX"))->dmPaperLength);
  // With the flags set the sizes count, and the mini driver adjustment turns 59 into 60 and 500
  // into 542.
  dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  ASSERT_TRUE(info.ApplyDevMode(dm));
  EXPECT_EQ(60, info.GetDevMode()->dmPaperWidth);
  EXPECT_EQ(542, info.GetDevMode()->dmPaperLength);

  // When the driver refuses, the call fails and info keeps its last accepted DEVMODE, with 542 and
  // not the new 100.
  m_sys.Printer("WX")->refuseProperties = true;
  dm->dmPaperLength = 100;
  EXPECT_FALSE(info.ApplyDevMode(dm));
  EXPECT_EQ(542, info.GetDevMode()->dmPaperLength);  // kept
}

TEST_F(PrinterTest, RepairDevModeStaysInTheScriptedSystem) {
  ScriptedPrinter& p = m_sys.AddPrinter("WX", "Dorvane WX-530");
  p.paperNames = {"Small", "Big"};
  p.paperIds = {300, 301};
  p.paperSizes = {{100, 100}, {620, 1000}};
  CPrinterInfo info;
  ASSERT_TRUE(info.SetDevice("WX"));
  // 620 x 1000 is the size of "Big", so the repair has to find paper 301 by its measurements.
  info.GetDevMode()->dmPaperWidth = 620;
  info.GetDevMode()->dmPaperLength = 1000;
  EXPECT_FALSE(info.RepairDevMode());  // no per-user DEVMODE
  // FALSE does not mean that nothing happened: the printer has already been given the repaired
  // DEVMODE through SetPrinter.
  EXPECT_EQ(1, m_sys.m_setPrinterCalls);
  EXPECT_EQ(301, CScriptedPrinterSystem::DevMode(*m_sys.Printer("WX"))->dmPaperSize);
  EXPECT_STREQ("Big", (const char*)info.GetDevMode()->dmFormName);
  EXPECT_EQ(DMORIENT_LANDSCAPE, info.GetDevMode()->dmOrientation);
  // Both size flags are cleared, since the paper is now chosen by its id.
  EXPECT_EQ(0u, info.GetDevMode()->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH));

  // Once the per-user value exists, the repair copies its bytes unchanged to DevModes2 and answers
  // TRUE.
  m_sys.WriteRegValue(HKEY_CURRENT_USER, "Printers\\DevModePerUser", "WX", REG_BINARY, (const BYTE*)"\1\2\3", 3);
  EXPECT_TRUE(info.RepairDevMode());
  std::vector<BYTE> copied;
  DWORD type = 0;
  ASSERT_TRUE(m_sys.ReadRegValue(HKEY_CURRENT_USER, "Printers\\DevModes2", "WX", FALSE, &type, copied));
  EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), copied);
}

TEST_F(PrinterTest, PageLayoutOfSyntheticDevModes) {
  m_sys.AddPrinter("P", "Dorvane RK-300", 400);
  CPrinterInfo info;
  ASSERT_TRUE(info.SetDevice("P"));
  info.m_xRes = info.m_yRes = 300;
  LIB_MEDIA_ENTRY e;
  ZeroMemory(&e, sizeof(e));
  // The same number for all three ids, so the medium is found whichever of them a layout looks
  // for.
  e.id = e.linkedId = e.driverPaperId = 259;
  e.physWidth = 696;
  e.physHeight = 1181;
  e.leftOffset = 12;
  e.topOffset = 10;
  e.printWidth = 660;
  e.printHeight = 1150;
  e.copies = 1;
  info.m_dev.media.push_back(e);
  info.m_offset = {3, 4};
  info.m_offset2 = {1, 2};
  DEVMODEA* dm = info.GetDevMode();
  dm->dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm->dmPaperSize = 259;
  dm->dmOrientation = 1;

  // Plain driver: the medium's sizes, the DEVMODE's tenths written back.
  ASSERT_TRUE(info.ComputePageLayout());
  EXPECT_EQ(696, info.m_layout.width);
  EXPECT_EQ(1181, info.m_layout.length);
  // 696 dots at 300 dots per inch are 696 * 254 / 300 = 589.28 tenths of a millimetre, cut to 589.
  EXPECT_EQ(589, dm->dmPaperWidth);
  // Right and bottom are what remains of the sheet: 696 - 12 - 660 = 24 and 1181 - 10 - 1150 = 21.
  const RECT paper = {12, 10, 24, 21};
  EXPECT_TRUE(EqualRect(&paper, &info.m_layout.paperMargins));
  // The paper margins with m_offset2 added, 1 to left and right and 2 to top and bottom.
  const RECT print = {13, 12, 25, 23};
  EXPECT_TRUE(EqualRect(&print, &info.m_layout.printMargins));
  // m_offset goes in twice, once for each pair of sides.
  const RECT offsets = {3, 4, 3, 4};
  EXPECT_TRUE(EqualRect(&offsets, &info.m_layout.offsets));

  // New private layout: paper id and label length from the driver's data.
  info.m_modelFlags = 1u << 23;
  BYTE* p = info.PrivateData();
  const WORD words[][2] = {{0, 3030}, {4, 0x03}, {6, 259}};
  for (const auto& w : words) memcpy(p + w[0], &w[1], 2);
  // Replaces the medium's own length of 1181 dots; the width still comes from the medium.
  DWORD len = 2400;
  memcpy(p + 18, &len, 4);
  ASSERT_TRUE(info.ComputePageLayout());
  EXPECT_EQ(696, info.m_layout.width);
  EXPECT_EQ(2400, info.m_layout.length);

  // Old layout in landscape: the DEVMODE's width is the length.
  info.m_modelFlags = 1u << 19;
  dm->dmFields |= DM_PAPERWIDTH;
  dm->dmOrientation = 2;
  // 254 tenths of a millimetre are one inch, so at 300 dots per inch the length becomes 300.
  dm->dmPaperWidth = 254;
  ASSERT_TRUE(info.ComputePageLayout());
  EXPECT_EQ(300, info.m_layout.length);
}

TEST_F(PrinterTest, PrinterListFindsCreatesAndSelects) {
  Label("Roll", "Dorvane RK-220", "DVWXMIF.DLL", 0x5030);
  Label("Tape", "Dorvane RK-230S", "DVWXMIF.DLL", 0x4930);
  CPrinterList list;
  // A model code finds its printer when the name does not.
  CPrinterInfo* p = list.FindOrCreate("Gone", 0x4930);
  ASSERT_TRUE(p != NULL);
  // The new entry carries the name of the printer that was found, not the name asked for.
  EXPECT_STREQ("Tape", p->m_szRequested);
  // The same pointer shows that the existing entry is reused. The failed request after it must not
  // add one, so the count stays at 1.
  EXPECT_EQ(p, list.FindOrCreate("Tape", 0));
  EXPECT_EQ(NULL, list.FindOrCreate("Gone", 0));
  EXPECT_EQ(1, list.GetCount());

  // Refuses "Tape", so the enumeration rebuilds the list with "Roll" alone, and the entry made
  // above is no longer in it.
  SetTransferSupportedHook([](LPCSTR name) -> BOOL { return strcmp(name, "Tape") != 0; });
  EXPECT_TRUE(list.EnumerateTransferPrinters());
  EXPECT_EQ(1, list.GetCount());
  EXPECT_STREQ("Roll", list.GetAt(0)->m_szRequested);
  EXPECT_TRUE(list.SelectPrinter("Tape", TRUE));  // falls back to the first
  CString name;
  ASSERT_TRUE(list.GetCurrentName(name));
  EXPECT_STREQ("Roll", name);
  EXPECT_EQ(0x5030, list.m_currentModel);
  // Without permission to fall back, a name that is not in the list fails.
  EXPECT_FALSE(list.SelectPrinter("Tape", FALSE));
  // The hook is not part of the fixture and would stay in force for later tests.
  SetTransferSupportedHook(NULL);
}

// The type comes from the registry value MiniDriver, from the library's name together with
// InboxVersion, or from the driver's name. The lower-case "dorvane hn-300" is registered nowhere
// and still gives type 3, so its name is compared without regard to case.
TEST_F(PrinterTest, MiniDriverTypes) {
  const std::string base = "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\";
  m_sys.RegisterDriver("Dorvane WX-510", "");
  m_sys.SetRegDword(HKEY_LOCAL_MACHINE, base + "Dorvane WX-510", "MiniDriver", 7);
  m_sys.RegisterDriver("Dorvane RK-220", "DVWXMIF.DLL");
  m_sys.Library("DVWXMIF.DLL").Set("Dorvane RK-220", 269, 0);
  // InboxVersion makes the difference between types: in FullSetUpFromTheCapabilityLibrary the same
  // driver and library without this value end as type 1.
  m_sys.SetRegDword(HKEY_LOCAL_MACHINE, base + "Dorvane RK-220", "InboxVersion", 3);
  m_sys.RegisterDriver("Other RK", "other.dll");
  m_sys.Library("other.dll").Set("Other RK", 269, 0);
  const struct {
    const char* driver;
    int type;
    DWORD value;
  } cases[] = {{"Dorvane WX-510", 5, 7},
               {"Dorvane RK-220", 2, 3},
               {"Other RK", 0, 0},
               {"dorvane hn-300", 3, 0},
               {"Unknown", 0, 0}};
  for (const auto& c : cases) {
    // A new object for each driver, so a type or value of the previous case cannot pass for this
    // one's.
    CPrinterInfo info;
    EXPECT_EQ(c.type, GetMiniDriverType(&info, c.driver)) << c.driver;
    EXPECT_EQ(c.type, info.m_miniType);
    EXPECT_EQ(c.value, info.m_miniValue) << c.driver;
  }
}

TEST_F(PrinterTest, PrinterWithoutCapabilityLibraryUsesTheDriver) {
  ScriptedPrinter& p = m_sys.AddPrinter("Office", "Plain Driver");
  p.fields |= DM_COLOR;
  p.paperNames = {"A4", "Letter|8.5x11"};
  p.paperIds = {9, 1};
  p.paperSizes = {{2100, 2970}, {2159, 2794}};
  p.physPage = {{9, {2480, 3508}}, {1, {2550, 3300}}};
  p.printOffset = {{9, {50, 50}}, {1, {50, 50}}};
  // The width is in the low word and the length in the high word, in tenths of a millimetre.
  p.maxExtent = MAKELONG(2159, 3556);
  p.minExtent = MAKELONG(1000, 1000);
  CPrinterInfo info;
  ASSERT_TRUE(info.SetPrinter("Office", 0));
  LIB_DEVICE_INFO* dev = info.GetDeviceInfo();
  ASSERT_TRUE(dev != NULL);  // the driver's papers count as loaded
  EXPECT_EQ(0x51u, dev->capability);
  EXPECT_EQ(9, dev->mediaFlags & 0x0F);
  EXPECT_EQ(0xFFFFFFu, dev->colour);
  EXPECT_EQ(8u, info.m_optionMask & 8);
  EXPECT_EQ(2, dev->modelKind);
  ASSERT_EQ(2u, dev->media.size());
  EXPECT_STREQ("Letter|8.5x11", dev->media[1].metricName);  // no split without a library
  EXPECT_EQ(300, dev->xRes);                                // 2480 dots over 210 mm
  // 2159 * 300 / 254 is exactly 2550 dots. The minimum on the next line is 1181.1, raised to 1182
  // so that it does not fall below the driver's limit.
  EXPECT_EQ(2159 * 300 / 254, dev->maxWidth);
  EXPECT_EQ(1000 * 300 / 254 + 1, dev->minWidth);
}

TEST_F(PrinterTest, CustomMediaFromBothPrivateLayouts) {
  // Room for the largest new layout used here, 3030 bytes, and for the records of the old one.
  m_sys.AddPrinter("P", "Dorvane RK-300", 3200);
  CPrinterInfo info;
  ASSERT_TRUE(info.SetDevice("P"));
  LIB_MEDIA_ENTRY e;
  ZeroMemory(&e, sizeof(e));
  e.id = e.linkedId = 259;
  e.copies = 1;
  e.physWidth = 696;
  info.m_dev.media.push_back(e);
  BYTE* p = info.PrivateData();
  // The length word is 2 * 150 + 30 = 330 for the count of 2 at offset 14; a mismatch would make
  // the data invalid.
  const WORD newWords[][2] = {{0, 2 * 150 + 30}, {14, 2}};
  for (const auto& w : newWords) memcpy(p + w[0], &w[1], 2);
  for (int i = 0; i < 2; ++i) {
    LIB_CUSTOM_MEDIA c;
    ZeroMemory(&c, sizeof(c));
    c.id = (WORD)(400 + i);
    lstrcpyA(c.name1, "Custom");
    c.linkedId = 259;
    // The first record leaves its width at 0 to show that the linked medium fills it in; the
    // second keeps its own 500.
    c.width = (WORD)(i ? 500 : 0);
    c.height = 800;
    memcpy(p + 30 + i * 150, &c, 150);
  }
  info.m_modelFlags = 1u << 23;
  info.ReadCustomMedia();
  ASSERT_EQ(2u, info.m_dev.custom.size());
  EXPECT_EQ(696, info.m_dev.custom[0].width);  // the linked medium's width
  EXPECT_EQ(500, info.m_dev.custom[1].width);
  EXPECT_EQ(1, info.m_dev.custom[0].copies);
  EXPECT_EQ(0x100, info.m_dev.mediaFlags & 0x100);

  // Old layout: count at 109, 73-byte records from 112.
  ZeroMemory(p, info.PrivateSize());
  p[109] = 1;
  memcpy(p + 112, "Old", 4);
  const WORD driverId = 259, width = 450;
  // Offsets within the 73-byte record: the driver's paper id at 64, the height as a single byte at
  // 68 and the width at 69. The last is an odd address, hence memcpy.
  memcpy(p + 112 + 64, &driverId, 2);
  p[112 + 68] = 90;
  memcpy(p + 112 + 69, &width, 2);
  info.m_modelFlags = 1u << 19;
  info.ReadCustomMedia();
  ASSERT_EQ(1u, info.m_dev.custom.size());
  EXPECT_EQ(306, info.m_dev.custom[0].id);
  EXPECT_STREQ("Old", info.m_dev.custom[0].name2);
  // The medium's 696 wins over the 450 in the record.
  EXPECT_EQ(696, info.m_dev.custom[0].width);  // the media entry at 259 - 259
  EXPECT_EQ(90, info.m_dev.custom[0].height);
}

TEST_F(PrinterTest, NameHelpers) {
  // For these models the low byte 0x30 becomes 0x51; 0x4E30 is left alone, and bit 16 survives the
  // change.
  EXPECT_EQ(0x5051u, NormalizeModelCode(0x5030));
  EXPECT_EQ(0x5151u, NormalizeModelCode(0x5130));
  EXPECT_EQ(0x4E30u, NormalizeModelCode(0x4E30));
  EXPECT_EQ(0x15051u, NormalizeModelCode(0x15030));
  CString tape = AppendSpecialTapeSuffix("X");
  // Appending to a name that already has the suffix must not add a second one.
  EXPECT_EQ(tape, AppendSpecialTapeSuffix(tape));
  EXPECT_STREQ("X", RemoveSpecialTapeSuffix(tape));
  // The profile string has the form name, driver, port; the middle part is not handed out.
  m_sys.m_systemDevice = "Roll,winspool,Ne01:";
  CString name, port;
  ASSERT_TRUE(GetDefaultPrinter(name, port));
  EXPECT_STREQ("Roll", name);
  EXPECT_STREQ("Ne01:", port);
  // A string of commas splits into empty parts, and an empty name counts as no default printer.
  m_sys.m_systemDevice = ",,,";
  EXPECT_FALSE(GetDefaultPrinter(name, port));
}

}  // namespace
