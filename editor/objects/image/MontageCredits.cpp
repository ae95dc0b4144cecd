// The montage page's hidden credits: the entries and their scripts.
#include "editor/objects/image/MontageObj.h"
#include "platform/wxres42/resource.h"

namespace {

// The script loop stops at any first byte with the high bit set, so a step can never begin with a
// negative part number.
const signed char kEnd = -128;
const signed char kEffects = '2';

// Each script names its parts (the pair of a part is not moved with it).
const signed char kPlain[] = {kEffects, 0, 0, 0, kEnd};
// A step is four bytes: part, move right, move down, size step. Here parts 4 and 5 both go up by
// 10, each with its own step.
const signed char kEyesUp[] = {4, 0, -10, 0, 5, 0, -10, 0, kEnd};
const signed char kFirstEffect[] = {kEffects, 1, 0, 0, kEnd};
// Size step 3 becomes command 36313, which makes the part wider and lower.
const signed char kWideMouth[] = {8, 0, 0, 3, kEnd};
const signed char kSecondEffect[] = {kEffects, 0, 1, 0, kEnd};
const signed char kEyesApart[] = {4, -8, 0, 0, 5, 8, 0, 0, kEnd};
const signed char kSmallNose[] = {3, 0, 0, 2, kEnd};
const signed char kMixedEffects[] = {kEffects, 2, 0, 1, kEnd};
const signed char kBrowsUp[] = {10, 0, -12, 0, kEnd};
const signed char kTallMouth[] = {8, 0, 6, 4, kEnd};
const signed char kBolderEffects[] = {kEffects, 0, 2, 2, kEnd};
const signed char kGlassesUp[] = {11, 0, -20, 0, kEnd};
// After kEffects the three bytes are the new values of nEffect, not a move and a size.
const signed char kAllEffects[] = {kEffects, 3, 3, 4, kEnd};
const signed char kGlassesDown[] = {11, 0, 40, 0, kEffects, 0, 0, 0, kEnd};
const signed char kBigEyes[] = {4, 0, 0, 1, 5, 0, 0, 1, kEnd};
const signed char kNoseUp[] = {3, 0, -6, 0, 8, 0, -6, 0, kEnd};

}  // namespace

// StepCredits walks the entries in this order up to MONTAGE_CREDITS. The numbers are indexed by
// part, and positions 4 and 5, like 6 and 7, carry equal values in each row.
const MONTAGE_CREDIT g_montageCredits[MONTAGE_CREDITS] = {
    {IDS_MONTAGE_CREDIT_FIRST + 0, 0, {30, 79, 53, 43, 27, 27, 1, 1, 36, 15, 0, 0, 0}, kPlain},
    {IDS_MONTAGE_CREDIT_FIRST + 1, 1, {12, 5, 20, 10, 40, 40, 3, 3, 12, 0, 4, 0, 0}, kEyesUp},
    {IDS_MONTAGE_CREDIT_FIRST + 2, 2, {44, 60, 70, 22, 8, 8, 7, 7, 20, 30, 10, 2, 1}, kFirstEffect},
    {IDS_MONTAGE_CREDIT_FIRST + 3, 3, {5, 101, 11, 61, 90, 90, 12, 12, 42, 0, 31, 0, 3}, kWideMouth},
    {IDS_MONTAGE_CREDIT_FIRST + 4, 4, {21, 33, 44, 5, 55, 55, 9, 9, 3, 70, 0, 6, 0}, kSecondEffect},
    {IDS_MONTAGE_CREDIT_FIRST + 5, 5, {54, 0, 86, 33, 66, 66, 0, 0, 25, 12, 20, 0, 5}, kEyesApart},
    {IDS_MONTAGE_CREDIT_FIRST + 6, 0, {1, 109, 0, 65, 12, 12, 14, 14, 40, 44, 2, 10, 0}, kSmallNose},
    {IDS_MONTAGE_CREDIT_FIRST + 7, 1, {37, 48, 29, 17, 77, 77, 5, 5, 8, 0, 16, 0, 11}, kMixedEffects},
    {IDS_MONTAGE_CREDIT_FIRST + 8, 2, {9, 88, 63, 1, 33, 33, 2, 2, 30, 60, 25, 14, 0}, kBrowsUp},
    {IDS_MONTAGE_CREDIT_FIRST + 9, 3, {26, 14, 7, 50, 95, 95, 11, 11, 15, 5, 8, 0, 7}, kTallMouth},
    {IDS_MONTAGE_CREDIT_FIRST + 10, 4, {48, 70, 38, 28, 1, 1, 6, 6, 0, 22, 32, 18, 2}, kBolderEffects},
    {IDS_MONTAGE_CREDIT_FIRST + 11, 5, {17, 2, 81, 40, 50, 50, 8, 8, 33, 0, 12, 20, 0}, kGlassesUp},
    {IDS_MONTAGE_CREDIT_FIRST + 12, 0, {33, 95, 15, 12, 20, 20, 13, 13, 10, 72, 5, 4, 9}, kAllEffects},
    {IDS_MONTAGE_CREDIT_FIRST + 13, 1, {3, 40, 50, 60, 70, 70, 4, 4, 21, 0, 18, 8, 0}, kGlassesDown},
    {IDS_MONTAGE_CREDIT_FIRST + 14, 2, {50, 20, 25, 9, 85, 85, 10, 10, 5, 50, 28, 0, 4}, kBigEyes},
    {IDS_MONTAGE_CREDIT_FIRST + 15, 0, {30, 79, 53, 43, 27, 27, 1, 1, 36, 15, 0, 0, 0}, kNoseUp},
};

// Applies the steps to the regions as they stand, so running a script twice moves the parts twice.
// A null script does nothing.
void RunMontageScript(MONTAGE_SETTINGS* p, const signed char* pScript) {
  for (const signed char* step = pScript; step != NULL && (step[0] & 0x80) == 0; step += 4) {
    if (step[0] == kEffects) {
      for (int i = 0; i < 3; ++i) p->nEffect[i] = (BYTE)step[1 + i];
      continue;
    }
    const int nPart = step[0];
    // An unknown part skips its own step; the steps after it still run.
    if (nPart >= MONTAGE_PARTS) continue;
    ::OffsetRect(&p->rgn[nPart], step[1], step[2]);
    // Sizing follows the move and works about the moved centre, so the move is kept. Size step 0
    // leaves the size alone, although command 36310 itself would restore the default size.
    if (step[3] != 0) SizeMontagePart(p, nPart, 36310u + (BYTE)step[3]);
  }
}
