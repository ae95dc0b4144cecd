/*
 * Holds the constant theme rows and the linear searches over them. GetThemeTable turns a table
 * number into a view of rows and count, which the Find functions then scan; a number out of range
 * gives a count of 0, so their loops end before the null row pointer is read. Picture and name ids
 * go through a separate alias table that does not depend on the table number. The data is
 * constant, so calls may come in any order.
 */
#include "bkgrtheme/BkgrThemeData.h"

#include "bkgrtheme/WxBkgr2.h"

namespace bkgr {
namespace {

// The editor lists the themes in table order, so the order of the rows is data.
const BKGR_THEME_ENTRY kGeneral[] = {
    {540, 0}, {541, 0}, {542, 0}, {543, 0}, {544, 0}, {545, 0}, {550, 0}, {551, 0}, {552, 0}, {553, 0},
    {560, 0}, {561, 0}, {562, 0}, {563, 0}, {564, 0}, {565, 0}, {566, 0}, {567, 0}, {568, 0}, {590, 0},
    {591, 0}, {592, 0}, {593, 0}, {594, 0}, {597, 0}, {598, 0}, {596, 0}, {600, 0}, {601, 0},
};

// Die-cut label printers: each row carries the media id of its sheet.
const BKGR_THEME_ENTRY kDieCut[] = {
    {620, 271}, {621, 272}, {622, 274}, {623, 269}, {624, 275}, {625, 275}, {640, 270}, {641, 269},
    {642, 258}, {643, 258}, {626, 273}, {632, 258}, {631, 257}, {553, 257}, {644, 362}, {645, 363},
    {646, 370}, {627, 366}, {650, 257}, {651, 258}, {652, 259}, {653, 260},
};

// Against kGeneral this adds 570-574, 580-583, 595 and 610-615 and has no row for 596, 600 or 601.
const BKGR_THEME_ENTRY kGeneralJapan[] = {
    {540, 0}, {541, 0}, {542, 0}, {543, 0}, {544, 0}, {545, 0}, {550, 0}, {551, 0}, {552, 0}, {553, 0}, {560, 0},
    {561, 0}, {562, 0}, {563, 0}, {564, 0}, {565, 0}, {566, 0}, {567, 0}, {568, 0}, {570, 0}, {571, 0}, {572, 0},
    {573, 0}, {574, 0}, {580, 0}, {581, 0}, {582, 0}, {583, 0}, {590, 0}, {591, 0}, {592, 0}, {593, 0}, {594, 0},
    {595, 0}, {597, 0}, {598, 0}, {610, 0}, {611, 0}, {612, 0}, {613, 0}, {614, 0}, {615, 0},
};

const BKGR_THEME_ENTRY kDieCutShort[] = {
    {620, 271}, {621, 272}, {622, 274}, {623, 269}, {624, 275}, {625, 275}, {640, 270},
    {641, 269}, {626, 273}, {627, 366}, {650, 257}, {651, 258}, {652, 259}, {653, 260},
};

// The theme ids repeat those of kDieCut with other sheets: 620 is paired with 257 here and with
// 271 there.
const BKGR_THEME_ENTRY kDieCutMini[] = {
    {620, 257}, {621, 258}, {622, 259}, {623, 260}, {624, 261}, {625, 262},
};

// Indexed by the BKGR_TABLE_ constants, so the order must follow that enum.
const ThemeTable kTables[BKGR_TABLE_COUNT] = {
    {kGeneral, ARRAYSIZE(kGeneral)},           {kDieCut, ARRAYSIZE(kDieCut)},
    {kGeneralJapan, ARRAYSIZE(kGeneralJapan)}, {kDieCutShort, ARRAYSIZE(kDieCutShort)},
    {kDieCutMini, ARRAYSIZE(kDieCutMini)},
};

// Several themes share one picture (all address-label themes show the same
// label sheet) or one name.
const BKGR_THEME_ALIAS kAliases[] = {
    {601, 600, 601}, {620, 600, 620}, {621, 600, 621}, {622, 600, 622}, {623, 600, 623}, {640, 596, 640},
    {646, 645, 646}, {630, 540, 540}, {631, 550, 550}, {632, 580, 580}, {642, 592, 592}, {643, 593, 593},
};

const BKGR_THEME_ALIAS* FindAlias(int theme) {
  for (int i = ARRAYSIZE(kAliases) - 1; i >= 0; --i) {
    if (kAliases[i].nThemeID == theme) return &kAliases[i];
  }
  return nullptr;
}

}  // namespace

ThemeTable GetThemeTable(int table) {
  if (table == BKGR_TABLE_GENERAL && GetACP() == 932) table = BKGR_TABLE_GENERAL_JAPAN;
  // The unsigned comparison also catches negative numbers: -1 becomes 4294967295.
  if (static_cast<unsigned>(table) >= static_cast<unsigned>(BKGR_TABLE_COUNT)) return {nullptr, 0};
  return kTables[table];
}

int FindThemeIndex(const ThemeTable& t, int theme) {
  for (int i = t.count - 1; i >= 0; --i) {
    if (t.rows[i].nThemeID == theme) return i;
  }
  return -1;
}

// Sheet ids repeat, so row order decides: in kDieCut sheet 258 is carried by 642, 643, 632 and
// 651, and 642 is returned.
const BKGR_THEME_ENTRY* FindFirstBySheet(const ThemeTable& t, int sheet) {
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].nSheetID == sheet) return &t.rows[i];
  }
  return nullptr;
}

const BKGR_THEME_ENTRY* FindFirstByTheme(const ThemeTable& t, int theme) {
  for (int i = 0; i < t.count; ++i) {
    if (t.rows[i].nThemeID == theme) return &t.rows[i];
  }
  return nullptr;
}

// One step only: 620 gives 600, which is not looked up again.
int PictureIdOf(int theme) {
  const BKGR_THEME_ALIAS* a = FindAlias(theme);
  return a ? a->nPictureID : theme;
}

int NameIdOf(int theme) {
  const BKGR_THEME_ALIAS* a = FindAlias(theme);
  return a ? a->nNameID : theme;
}

}  // namespace bkgr
