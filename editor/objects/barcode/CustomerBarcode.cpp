// The postal customer barcode: its data (a 7-digit postcode and the number
// part of the address), found from a free address through the postcode
// database, and its 67 bars of four kinds. Addresses and the database's notes
// are code page 932 texts whatever the process's code page is, so the lead
// bytes are those of code page 932 here.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "editor/objects/barcode/AddressDlg.h"
#include "platform/framework/include/framework.h"

namespace {

// Answer of a conversion that found nothing.
const int kCbNotConvertible = 9525;

// Code page 932 words.
const char kCbOpen[] = "\x81\x69";                                       // full-width "("
const char kCbChiwari[] = "\x92\x6E\x8A\x84";                            // chiwari
const char kCbChome[] = "\x92\x9A\x96\xDA";                              // chome
const char kCbBanchi[] = "\x94\xD4\x92\x6E";                             // banchi
const char kCbGo[] = "\x8D\x86";                                         // go
const char kCbOaza[] = "\x91\xE5\x8E\x9A";                               // oaza
const char kCbNoteChome[] = "\x81\x69\x92\x9A\x96\xDA\x81\x6A";          // "(chome)"
const char kCbNoteBanchi[] = "\x81\x69\x94\xD4\x92\x6E\x81\x6A";         // "(banchi)"
const char kCbNoteOaza[] = "\x81\x69\x91\xE5\x8E\x9A\x81\x6A";           // "(oaza)"
const char kCbBanchiClose[] = "\x94\xD4\x92\x6E\x81\x6A";                // "banchi)"
const char kCbGoClose[] = "\x8D\x86\x81\x6A";                            // "go)"
const char kCbNoteOther[] = "\x81\x69\x82\xBB\x82\xCC\x91\xBC\x81\x6A";  // "(other)"
// "(except the following buildings)"
const char kCbNoteExceptBuildings[] = "\x81\x69\x8E\x9F\x82\xCC\x83\x72\x83\x8B\x82\xF0\x8F\x9C\x82\xAD\x81\x6A";
// The premises of a power station, a place of its own without a street
// number, and the words that name it in an address.
const char kCbNotePowerStation[] =
    "\x81\x69\x93\x8C\x8B\x9E\x93\x64\x97\xCD\x95\x9F\x93\x87\x91\xE6\x93\xF1\x8C\xB4\x8E\x71\x97\xCD\x94\xAD\x93\x64"
    "\x8F\x8A\x8D\x5C\x93\xE0\x81\x6A";
const char kCbPowerStation[] =
    "\x93\x8C\x8B\x9E\x93\x64\x97\xCD\x95\x9F\x93\x87\x91\xE6\x93\xF1\x8C\xB4\x8E\x71\x97\xCD";
// Words after which the number part of an address begins.
const char* const kCbNumberWords[] = {
    "\x92\x6E\x8A\x84",  // chiwari
    "\x92\x9A\x96\xDA",  // chome
    "\x92\x9A",          // cho
    "\x94\xD4\x92\x6E",  // banchi
    "\x94\xD4",          // ban
    "\x8D\x86",          // go
    "\x90\xFC",          // sen
    "\x82\xCC",          // no (hiragana)
    "\x83\x6D",          // no (katakana)
};
// Kanji numerals: zero to nine, ten, the old forms of one, two, three,
// hundred, the old five, thousand, ten thousand, the old ten and ten
// thousand.
const char kCbKanjiNumerals[] =
    "\x81\x5A\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8C\xDC\x98\x5A\x8E\xB5\x94\xAA\x8B\xE3\x8F\x5C\x88\xEB\x93\xF3\x8E\x51"
    "\x95\x53\x8C\xDE\x90\xE7\x96\x9C\x8F\x45\xE4\xDD";
// The characters that may follow a kanji number: cho, ban, go, sen, no, no.
const char kCbNumeralFollowers[] = "\x92\x9A\x94\xD4\x8D\x86\x90\xFC\x82\xCC\x83\x6D";
// The trail bytes run from 0x4F for zero to 0x58 for nine, which ParseNumberPair uses to turn a
// digit into its value.
const char kCbFullDigits[] = "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58";
const char kCbFullHyphen[] = "\x81\x7C";
// Full-width forms of ASCII 0x21..0x7E.
const WORD kCbFullWidthAscii[] = {
    0x8149, 0xEEFC, 0x8194, 0x8190, 0x8193, 0x8195, 0xEEFB, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144,
    0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, 0x8146, 0x8147, 0x8183,
    0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269,
    0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277,
    0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286,
    0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294,
    0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};
const WORD kCbFullSpace = 0x8140;
const WORD kCbFullMiddleDot = 0x8145;
const char kCbHalfMiddleDot = '\xA5';

// Bars of the table's characters: "0".."9", "-", CC1..CC8 (the start and
// stop bars are written apart).
const BYTE kCbBars[19][3] = {
    {1, 4, 4}, {1, 1, 4}, {1, 3, 2}, {3, 1, 2}, {1, 2, 3}, {1, 4, 1}, {3, 2, 1}, {2, 1, 3}, {2, 3, 1}, {4, 1, 1},
    {4, 1, 4}, {3, 2, 4}, {3, 4, 2}, {2, 3, 4}, {4, 3, 2}, {2, 4, 3}, {4, 2, 3}, {4, 4, 1}, {1, 1, 1},
};
// The values up to 18 index the rows of kCbBars. kCbSymbols counts the data symbols without the
// check symbol, so a code has 21 symbols of three bars plus two start and two stop bars: 67.
enum { kCbHyphen = 10, kCbCC1 = 11, kCbCC4 = 14, kCbSymbols = 20 };

// The half-width katakana at 0xA1..0xDF lie between the two ranges and so count as single bytes.
bool CbLead(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A lead byte at the very end of the text counts as one byte, so a walk never steps past the end.
// The result is at least 1, which lets every loop built on it finish.
int CbStep(const CString& s, int i) { return CbLead((BYTE)s[i]) && i + 1 < s.GetLength() ? 2 : 1; }

// The character at i is one of the set's (double-byte characters whole).
bool CbCharIn(const CString& s, int i, LPCSTR pszSet) {
  // Callers may pass the end of the text as i, as ReplaceKanjiNumerals does for a run that closes
  // the text.
  if (i < 0 || i >= s.GetLength()) return false;
  const int n = CbStep(s, i);
  for (LPCSTR p = pszSet; *p != 0;) {
    const int m = CbLead((BYTE)*p) && p[1] != 0 ? 2 : 1;
    if (m == n && memcmp(p, (LPCSTR)s + i, n) == 0) return true;
    p += m;
  }
  return false;
}

// The byte offset of the word at a character boundary from nStart, or -1.
int CbFind(const CString& s, LPCSTR pszWord, int nStart = 0) {
  const int nWord = (int)strlen(pszWord);
  // The walk goes character by character because a trail byte may equal a lead byte or an ASCII
  // character; a plain byte search could match across two characters. An empty word is found at
  // nStart.
  for (int i = nStart; i + nWord <= s.GetLength(); i += CbStep(s, i))
    if (memcmp((LPCSTR)s + i, pszWord, nWord) == 0) return i;
  return -1;
}

bool CbContains(const CString& s, LPCSTR pszWord) { return CbFind(s, pszWord) >= 0; }

bool CbStartsWith(const CString& s, const CString& strWord) {
  // An empty word matches any text, so callers for whom that would be wrong test for it first.
  return s.GetLength() >= strWord.GetLength() && memcmp(s, strWord, strWord.GetLength()) == 0;
}

// Byte offsets of the characters' starts.
std::vector<int> CbCharStarts(const CString& s) {
  std::vector<int> starts;
  for (int i = 0; i < s.GetLength(); i += CbStep(s, i)) starts.push_back(i);
  return starts;
}

// Used to strip the brackets around a note; a text of two characters or fewer gives an empty
// string.
CString CbWithoutEnds(const CString& s) {
  const std::vector<int> starts = CbCharStarts(s);
  if (starts.size() < 2) return CString();
  return s.Mid(CbStep(s, 0), starts.back() - CbStep(s, 0));
}

bool CbIsNote(const CString& strName) { return CbStartsWith(strName, kCbOpen); }

CString CbFieldText(const BYTE* p, int nWidth) {
  // The width limit matters for a field filled to its last byte, which has no closing zero.
  int n = 0;
  while (n < nWidth && p[n] != 0) n++;
  return CString((LPCSTR)p, n);
}

CString CbRecordName(const BYTE* pRec) {
  if (pRec == NULL || pRec[ZIPDB_REC_KIND] == 1) return CString();
  return CbFieldText(pRec + ZIPDB_REC_NAME, ZIPDB_REC_NAME_SIZE);
}

// A name that is nothing but a note becomes empty, which the caller has to test before searching
// for it.
CString CbCutBeforeNote(const CString& s) {
  const int n = CbFind(s, kCbOpen);
  return n >= 0 ? s.Left(n) : s;
}

// A digit or hyphen, full-width or ASCII.
bool CbIsNumberChar(const CString& s, int i) {
  if (i < 0 || i >= s.GetLength()) return false;
  const char c = s[i];
  if ((c >= '0' && c <= '9') || c == '-') return true;
  return CbCharIn(s, i, kCbFullDigits) || CbCharIn(s, i, kCbFullHyphen);
}

// Needs two bytes at i. The multipliers (ten, hundred, thousand, ten thousand) give -1, which
// tells CbKanjiValue to close the number collected so far.
int CbKanjiDigit(const CString& s, int i) {
  static const char* const kDigits[] = {"\x81\x5A", "\x88\xEA", "\x93\xF1", "\x8E\x4F", "\x8E\x6C",
                                        "\x8C\xDC", "\x98\x5A", "\x8E\xB5", "\x94\xAA", "\x8B\xE3"};
  static const struct {
    const char* psz;
    int n;
  } kOld[] = {{"\x88\xEB", 1}, {"\x93\xF3", 2}, {"\x8E\x51", 3}, {"\x8C\xDE", 5}};
  for (int d = 0; d < 10; d++)
    if (memcmp((LPCSTR)s + i, kDigits[d], 2) == 0) return d;
  for (const auto& o : kOld)
    if (memcmp((LPCSTR)s + i, o.psz, 2) == 0) return o.n;
  return -1;
}

// The value of a run of kanji numerals.
int CbKanjiValue(const CString& strRun) {
  // Digits collect in nRunning until a multiplier stores them in its own place. Two, ten, three
  // gives nTens = 2 and nRunning = 3, so 23; one, zero, five has no multiplier and is read by
  // position as 105.
  long long nTenThousands = 0, nThousands = 0, nHundreds = 0, nTens = 0, nRunning = 0;
  bool bRunning = false;
  for (int i = 0; i + 1 < strRun.GetLength(); i += 2) {
    const int d = CbKanjiDigit(strRun, i);
    if (d >= 0) {
      // The remainder keeps a very long run from overflowing; its last eight digits survive.
      nRunning = (nRunning * 10 + d) % 100000000;
      bRunning = true;
      continue;
    }
    // A multiplier with no digit before it counts once, so ten, five is 1 * 10 + 5 = 15.
    const long long nStored = bRunning ? nRunning : 1;
    LPCSTR p = (LPCSTR)strRun + i;
    if (memcmp(p, "\x8F\x5C", 2) == 0 || memcmp(p, "\x8F\x45", 2) == 0)  // ten, old ten
      nTens = nStored;
    else if (memcmp(p, "\x95\x53", 2) == 0)  // hundred
      nHundreds = nStored;
    else if (memcmp(p, "\x90\xE7", 2) == 0)  // thousand
      nThousands = nStored;
    else  // ten thousand, old ten thousand
      nTenThousands = nStored;
    nRunning = 0;
    bRunning = false;
  }
  const long long n =
      nTenThousands * 10000 + (nThousands % 10) * 1000 + (nHundreds % 10) * 100 + (nTens % 10) * 10 + nRunning;
  // The result has at most nine digits, so it fits an int and the 16-byte buffer of
  // ReplaceKanjiNumerals.
  return (int)(n % 1000000000);
}

bool CbIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool CbIsDigit(char c) { return c >= '0' && c <= '9'; }

// Two bars share a byte, the even-numbered one in the high half. The other half is preserved, and
// a bar beyond the array's capacity is dropped.
void CbPutBar(BCD_CUSTOMER_DATA& data, int nKind) {
  if (data.nBarCount >= 2 * BCD_CUSTOMER_BAR_BYTES) return;
  BYTE& b = data.bars[data.nBarCount / 2];
  if (data.nBarCount % 2 == 0)
    b = (BYTE)((b & 0x0F) | (nKind << 4));
  else
    b = (BYTE)((b & 0xF0) | nKind);
  data.nBarCount++;
}

}  // namespace

// ---- Text forms ----

CString ReplaceKanjiNumerals(const CString& strText) {
  CString strOut;
  int i = 0;
  while (i < strText.GetLength()) {
    if (!CbCharIn(strText, i, kCbKanjiNumerals)) {
      strOut += strText.Mid(i, CbStep(strText, i));
      i += CbStep(strText, i);
      continue;
    }
    int j = i;
    while (CbCharIn(strText, j, kCbKanjiNumerals)) j += 2;
    const CString strRun = strText.Mid(i, j - i);
    // A run is converted only when a counting word follows, so numerals inside place names stay as
    // they are. Three before chome becomes "3", while the two that begins the name Nijo is copied
    // unchanged.
    if (CbCharIn(strText, j, kCbNumeralFollowers) || CbStartsWith(strText.Mid(j), kCbChiwari)) {
      char sz[16];
      sprintf(sz, "%d", CbKanjiValue(strRun));
      strOut += sz;
    } else {
      strOut += strRun;
    }
    i = j;
  }
  return strOut;
}

CString CBcdAddressDlg::NormalizeAddressNumber(const CString& strText) {
  // Numerals have to be converted first, while the words after them are still there to recognise
  // them; the steps below turn those words into hyphens. "3 chome 10 ban 5 go" in Japanese script
  // without spaces becomes "3----10--5--", then "3-10-5-", and finally "3-10-5".
  const CString strNumerals = ReplaceKanjiNumerals(strText);
  // Single-byte forms, upper case, without "&", "/", the middle dot and ".".
  CString s;
  for (int i = 0; i < strNumerals.GetLength();) {
    const int n = CbStep(strNumerals, i);
    char c = strNumerals[i];
    if (n == 2) {
      const WORD w = (WORD)(((BYTE)strNumerals[i] << 8) | (BYTE)strNumerals[i + 1]);
      int nSingle = -1;
      if (w == kCbFullSpace)
        nSingle = ' ';
      else if (w == kCbFullMiddleDot)
        nSingle = (BYTE)kCbHalfMiddleDot;
      // The position in the table gives the ASCII code: 0x824F stands at index 15, and 0x21 + 15
      // is 0x30, the digit "0".
      for (int k = 0; nSingle < 0 && k < (int)(sizeof(kCbFullWidthAscii) / sizeof(kCbFullWidthAscii[0])); k++)
        if (kCbFullWidthAscii[k] == w) nSingle = 0x21 + k;
      // Characters without a single-byte form, such as kanji, keep both bytes here and become
      // hyphens in the next pass.
      if (nSingle < 0) {
        s += strNumerals.Mid(i, 2);
        i += 2;
        continue;
      }
      c = (char)nSingle;
    }
    i += n;
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    // These leave no hyphen behind, so the characters on either side join: "1/2" becomes "12".
    if (c == '&' || c == '/' || c == kCbHalfMiddleDot || c == '.') continue;
    s += c;
  }
  // Digits and hyphens stay; runs of letters become hyphens, a floor's "F"
  // after a number too; anything else is a hyphen (two for a double-byte
  // character).
  CString t;
  for (int i = 0; i < s.GetLength();) {
    const char c = s[i];
    if (CbIsDigit(c) || c == '-') {
      t += c;
      i++;
    } else if (CbIsLetter(c)) {
      // The length of the run decides. A single letter is kept unless it is an "F" after a digit:
      // "B1F" becomes "B1-" here and "B1" in the end, while "ABC" becomes three hyphens.
      int j = i;
      while (j < s.GetLength() && CbIsLetter(s[j])) j++;
      if (j - i >= 2)
        t += CString('-', j - i);
      else if (c == 'F' && i > 0 && CbIsDigit(s[i - 1]))
        t += '-';
      else
        t += c;
      i = j;
    } else {
      const int n = CbStep(s, i);
      t += CString('-', n);
      i += n;
    }
  }
  // One pass turns four hyphens into two, so the replacement repeats until it finds no pair.
  while (t.Replace("--", "-") > 0) {
  }
  CString u;
  for (int i = 0; i < t.GetLength(); i++) {
    // A letter already separates the numbers around it, so hyphens touching one are dropped:
    // "3-B-5" becomes "3B5". The test reads t, not u, so earlier removals do not affect it.
    if (t[i] == '-' && ((i > 0 && CbIsLetter(t[i - 1])) || (i + 1 < t.GetLength() && CbIsLetter(t[i + 1])))) continue;
    u += t[i];
  }
  // Runs of hyphens were reduced to one above, so removing a single hyphen at each end is enough.
  if (!u.IsEmpty() && u[0] == '-') u = u.Mid(1);
  if (!u.IsEmpty() && u[u.GetLength() - 1] == '-') u = u.Left(u.GetLength() - 1);
  return u;
}

void CBcdAddressDlg::ParseNumberPair(const CString& strNumber, int& nMajor, int& nMinor) {
  // "12-3" gives 12 and 3, and "5" gives 5 and 0. A second hyphen ends the reading; other
  // characters are skipped without ending a number.
  nMajor = nMinor = 0;
  bool bMinor = false, bDone = false;
  for (int i = 0; i < strNumber.GetLength() && !bDone;) {
    const int n = CbStep(strNumber, i);
    int d = -1;
    if (n == 1 && CbIsDigit(strNumber[i]))
      d = strNumber[i] - '0';
    else if (n == 2 && CbCharIn(strNumber, i, kCbFullDigits))
      d = (BYTE)strNumber[i + 1] - 0x4F;
    if (d >= 0) {
      int& v = bMinor ? nMinor : nMajor;
      // Further digits are ignored once the value reaches 100000000. The largest result is
      // 99999999 * 10 + 9, which still fits an int.
      if (v < 100000000) v = v * 10 + d;
    } else if (strNumber[i] == '-' || CbCharIn(strNumber, i, kCbFullHyphen)) {
      if (bMinor) bDone = true;
      bMinor = true;
    }
    i += n;
  }
}

BOOL CBcdAddressDlg::MatchNumberRange(const CString& strAddress, LPCSTR pszWord, const CString& strNote) {
  // An empty word stands for a number at the very end of the address. Otherwise the number must
  // stand directly before the first occurrence of the word.
  const int nEnd = pszWord != NULL && pszWord[0] != 0 ? CbFind(strAddress, pszWord) : strAddress.GetLength();
  if (nEnd < 0) return FALSE;
  // Code page 932 text cannot be walked backwards reliably, so the character starts are collected
  // from the front and then visited in reverse.
  const std::vector<int> starts = CbCharStarts(strAddress);
  int nStart = nEnd;
  for (int k = (int)starts.size() - 1; k >= 0; k--) {
    if (starts[k] >= nEnd) continue;
    if (!CbIsNumberChar(strAddress, starts[k])) break;
    nStart = starts[k];
  }
  if (nStart == nEnd) return FALSE;
  // The note's first two numbers.
  std::vector<CString> numbers;
  for (int i = 0; i < strNote.GetLength() && numbers.size() < 2;) {
    if (!CbIsNumberChar(strNote, i)) {
      i += CbStep(strNote, i);
      continue;
    }
    int j = i;
    while (j < strNote.GetLength() && CbIsNumberChar(strNote, j)) j += CbStep(strNote, j);
    numbers.push_back(strNote.Mid(i, j - i));
    i = j;
  }
  if (numbers.empty()) return FALSE;
  // A note with one number is a range holding just that number.
  if (numbers.size() == 1) numbers.push_back(numbers[0]);
  int a[3][2];
  ParseNumberPair(strAddress.Mid(nStart, nEnd - nStart), a[0][0], a[0][1]);
  ParseNumberPair(numbers[0], a[1][0], a[1][1]);
  ParseNumberPair(numbers[1], a[2][0], a[2][1]);
  // Pairs compare by the first number, then by the second. For a note with the numbers 3-1 and 4,
  // address 3-2 is inside, since (3,1) <= (3,2) <= (4,0), but 4-1 is outside because (4,1) is
  // greater than (4,0).
  const auto le = [](const int* x, const int* y) { return x[0] < y[0] || (x[0] == y[0] && x[1] <= y[1]); };
  return le(a[1], a[0]) && le(a[0], a[2]);
}

BOOL CBcdAddressDlg::MatchNote(const CString& strAddress, const CString& strNote) {
  // The first three tests need no number: a note holding just the word covers any address that
  // contains it. Number ranges come next, and the note's own text is tried last.
  if (CbContains(strNote, kCbNoteChome) && CbContains(strAddress, kCbChome)) return TRUE;
  if (CbContains(strNote, kCbNoteBanchi) && CbContains(strAddress, kCbBanchi)) return TRUE;
  if (CbContains(strNote, kCbNoteOaza) && CbContains(strAddress, kCbOaza)) return TRUE;
  if (CbContains(strNote, kCbBanchiClose) && MatchNumberRange(strAddress, kCbBanchi, strNote)) return TRUE;
  if (CbContains(strNote, kCbGoClose) && MatchNumberRange(strAddress, kCbGo, strNote)) return TRUE;
  // The closing bracket takes the last two bytes, so this looks at the character before it. A
  // digit there means a range without a counting word, compared with the number at the end of the
  // address.
  if (strNote.GetLength() >= 4 && CbIsNumberChar(strNote, strNote.GetLength() - 4) &&
      MatchNumberRange(strAddress, "", strNote))
    return TRUE;
  if (strNote.GetLength() < 4) return FALSE;
  // Drops the two-byte brackets. The inner text must not be empty, since an empty word would be
  // found in every address.
  const CString strInner = strNote.Mid(2, strNote.GetLength() - 4);
  return !strInner.IsEmpty() && CbContains(strAddress, strInner);
}

void CBcdAddressDlg::CutBeforeNumber(CString& strText, int nPos) {
  if (nPos > strText.GetLength()) nPos = strText.GetLength();
  int i = nPos;
  // Steps back over double-byte digits and kanji numerals from nPos, which must be a character
  // boundary. ASCII digits stop the walk.
  while (i >= 2 && CbLead((BYTE)strText[i - 2]) &&
         (CbCharIn(strText, i - 2, kCbFullDigits) || CbCharIn(strText, i - 2, kCbKanjiNumerals)))
    i -= 2;
  // Nothing is cut when no number stands before nPos, or when the number reaches back to the
  // start, which would leave an empty place.
  if (i < nPos && i > 0) strText = strText.Left(i);
}

BOOL CBcdAddressDlg::IsCustomerBarcodeData(LPCSTR pszText) {
  if (pszText == NULL) return FALSE;
  const int n = (int)strlen(pszText);
  if (n < 7) return FALSE;
  // A hyphen in fourth place means the eight-character form of the postcode. Whatever follows the
  // postcode may be empty.
  const int nCode = n >= 8 && pszText[3] == '-' ? 8 : 7;
  if (GetPostcodeKind(CString(pszText, nCode)) != 7) return FALSE;
  for (int i = nCode; i < n; i++)
    if (!CbIsLetter(pszText[i]) && !CbIsDigit(pszText[i]) && pszText[i] != '-') return FALSE;
  return TRUE;
}

// ---- Address conversion ----

void CBcdAddressDlg::SelectLevelRecord(int nLevel, int nIndex) {
  // The selection lies 6 bytes into the level's entry, behind the 4-byte array address and the
  // 2-byte count, low byte first.
  BYTE* p = m_pBlock + ZIPDB_OFS_LEVEL + nLevel * ZIPDB_LEVEL_STRIDE + 6;
  p[0] = (BYTE)nIndex;
  p[1] = (BYTE)(nIndex >> 8);
  // Mode 2 refines the places already found instead of starting a new search, so the counts of the
  // deeper levels must be read again after this call.
  m_pBlock[ZIPDB_OFS_SEARCH_MODE] = 2;
  m_pfnSearch(m_pBlock);
}

int CBcdAddressDlg::FindPlaceLevels(const CString& strAddress, CString& strWork) {
  // Shortens strWork from its end, one character at a time, until a search succeeds and the levels
  // are clear enough to settle on. The result is the deepest usable level, and strWork is left
  // holding the place part of the address; -1 means the text ran out.
  while (!strWork.IsEmpty()) {
    int N = -1;  // stays -1 when the working text must be shortened
    if (Search(strWork, FALSE)) {
      // Counts the leading levels with exactly one record. At 2 the town is still ambiguous or
      // absent; at 3 the area level decides.
      int nOne = 0;
      while (nOne < 3 && GetLevelCount(nOne) == 1) nOne++;
      // strWork is a prefix of strAddress throughout, so its length is also the offset of the
      // remaining text.
      const CString strRest = strAddress.Mid(strWork.GetLength());
      if (nOne == 2) {
        const int n2 = GetLevelCount(2);
        if (n2 > 0 && GetLevelRecord(2, 0)[ZIPDB_REC_KIND] == 1) {
          N = 2;
        } else if (n2 == 2) {
          for (int c = 0; c < 2 && N < 0; c++) {
            // The areas of a town can be seen only after it is selected, so each candidate is
            // selected in turn and the successful one stays selected.
            SelectLevelRecord(2, c);
            const int n3 = GetLevelCount(3);
            CString strName = CbRecordName(GetLevelRecord(3, 0));
            if (CbContains(strName, kCbOpen)) strName = CbWithoutEnds(strName);
            if (n3 >= 2 || (n3 == 1 && CbContains(strAddress, strName))) {
              N = 3;
            } else if (n3 == 1 && c == 1) {
              // Neither candidate led to an area, so the selection moved by the loop is put back
              // to the first town.
              SelectLevelRecord(2, 0);
              N = 2;
            }
          }
        } else if (n2 > 0) {
          for (int c = 0; c < n2 && N < 0; c++) {
            SelectLevelRecord(2, c);
            if (GetLevelCount(3) > 0) N = 3;
          }
        }
      } else if (nOne == 3) {
        const int n3 = GetLevelCount(3);
        const CString strFirst = CbRecordName(GetLevelRecord(3, 0));
        if (n3 == 0)
          N = 2;
        else if (n3 == 1 && (CbIsNote(strFirst) || CbStartsWith(strFirst, strRest)))
          N = 3;
        else if (n3 >= 2 && CbIsNote(strFirst))
          N = 3;
      }
    }
    if (N >= 0) return N;
    const std::vector<int> starts = CbCharStarts(strWork);
    // Cuts at the start of the last character, so a double-byte character is never split. strWork
    // is not empty here, so starts has an entry.
    strWork = strWork.Left(starts.back());
  }
  return -1;
}

int CBcdAddressDlg::ConvertAddress(CString& strAddress, CString& strPostcode) {
  if (m_pBlock == NULL) {
    // Without the database only a leading postcode can be taken.
    if (strAddress.GetLength() < 7) return kCbNotConvertible;
    const int nCode = strAddress.GetLength() >= 8 && strAddress[3] == '-' ? 8 : 7;
    if (GetPostcodeKind(strAddress.Left(nCode)) != 7) return kCbNotConvertible;
    strPostcode = strAddress = strAddress.Left(nCode);
    return 0;
  }
  CString strWork = strAddress;
  const int N = FindPlaceLevels(strAddress, strWork);
  if (N < 0) return kCbNotConvertible;

  // Takes the places' names off the front while they match; the first level
  // that does not match decides.
  int sel[ZIPDB_LEVELS];
  // The selections are copied so that the choices below change only this array and not the search
  // block.
  for (int k = 0; k < ZIPDB_LEVELS; k++) sel[k] = GetLevelCount(k) > 0 ? GetLevelSelection(k) : 0;
  BOOL bAreaMatched = FALSE;
  CString strLeft = strWork;
  for (int k = 0; k <= N; k++) {
    // A place without a usable name (kind 1) names nothing in the address.
    const CString strName = CbRecordName(GetLevelRecord(k, sel[k]));
    if (!strName.IsEmpty() && CbStartsWith(strLeft, strName)) {
      strLeft = strLeft.Mid(strName.GetLength());
      continue;
    }
    // An address may leave out its first level, so a mismatch there is passed over and the next
    // name is tried against the same text.
    if (k == 0) continue;
    if (k == 2 && N == 3) {
      // In an address with street directions the area comes before the town, so the area's name is
      // tried where the town's was expected.
      const CString strArea = CbRecordName(GetLevelRecord(3, sel[3]));
      if (!strArea.IsEmpty() && CbStartsWith(strLeft, strArea)) bAreaMatched = TRUE;
    } else if (k == 2 && N == 2 && GetLevelRecord(2, 0)[ZIPDB_REC_KIND] == 1 && GetLevelCount(2) > 1) {
      const BYTE* pSecond = GetLevelRecord(2, 1);
      BOOL bHit = FALSE;
      if (pSecond[ZIPDB_REC_KIND] == 2)
        bHit = CbContains(strAddress.Mid(strWork.GetLength()), kCbBanchi);
      else if (CbRecordName(pSecond) == kCbNotePowerStation)
        bHit = CbContains(strAddress, kCbPowerStation);
      if (bHit) sel[2] = 1;
    } else if (k == 1 || k == 3) {
      const int n3 = GetLevelCount(3);
      if (n3 > 0 && CbRecordName(GetLevelRecord(3, 0)) == kCbNoteExceptBuildings) {
        for (int i = 1; i < n3; i++) {
          // The building's own note is cut off because the address would not contain it.
          const CString strBuilding = CbCutBeforeNote(CbRecordName(GetLevelRecord(3, i)));
          if (!strBuilding.IsEmpty() && CbContains(strAddress, strBuilding)) {
            sel[3] = i;
            break;
          }
        }
      } else if (!CbContains(strAddress, kCbChiwari)) {
        for (int i = 0; i < n3; i++) {
          const CString strNote = CbRecordName(GetLevelRecord(3, i));
          // Only the notes at the head of the list are tried; the first ordinary name ends the
          // search.
          if (!CbIsNote(strNote)) break;
          // "(other)" is kept as a fallback while the loop goes on, so a later note that matches
          // replaces it.
          if (strNote == kCbNoteOther) {
            sel[3] = i;
          } else if (MatchNote(strAddress, strNote)) {
            sel[3] = i;
            break;
          }
        }
      }
    }
    break;
  }
  const BYTE* pPlace = GetLevelRecord(N, sel[N]);
  // A place without a postcode gives an empty one and still returns 0, so callers must test the
  // text as well as the result.
  strPostcode = pPlace != NULL && pPlace[ZIPDB_REC_HAS_POSTCODE] == 1
                    ? CbFieldText(pPlace + ZIPDB_REC_POSTCODE, ZIPDB_REC_POSTCODE_SIZE)
                    : CString();
  // When the area matched, number words inside its name belong to the place and must not be cut.
  // Otherwise each word is looked up in the text as already shortened, and a number at the end
  // without any word is removed last.
  if (!bAreaMatched) {
    for (LPCSTR pszWord : kCbNumberWords) {
      const int nPos = CbFind(strWork, pszWord);
      if (nPos >= 0) CutBeforeNumber(strWork, nPos);
    }
    CutBeforeNumber(strWork, strWork.GetLength());
  }
  strAddress = strWork;
  return 0;
}

BOOL CBcdAddressDlg::ComposeCustomerData(BCD_CUSTOMER_DATA& data, CString& strPostcode, int& nPlaceLength) {
  const CString strAddress = data.strText;
  // A postcode passed in is used together with the caller's nPlaceLength. Without one, both are
  // found here, and a failed conversion leaves data and both arguments unchanged.
  if (strPostcode.IsEmpty()) {
    CString strPlace = strAddress, strFound;
    if (ConvertAddress(strPlace, strFound) != 0 || strFound.IsEmpty()) return FALSE;
    strPostcode = strFound;
    // ConvertAddress reduces strPlace to a prefix of the address, so its length is where the
    // number part begins.
    nPlaceLength = strPlace.GetLength();
  }
  if (nPlaceLength < 0) nPlaceLength = 0;
  CString strCode = strPostcode;
  strCode.Remove('-');
  data.strText = strCode + NormalizeAddressNumber(strAddress.Mid(nPlaceLength));
  data.nLength = data.strText.GetLength();
  return TRUE;
}

// ---- Bars ----

void EncodeCustomerBarcode(BCD_CUSTOMER_DATA& data) {
  CString strText = data.strText;
  // A negative nLength means the whole text.
  if (data.nLength >= 0 && data.nLength < strText.GetLength()) strText = strText.Left(data.nLength);
  std::vector<int> symbols;
  for (int i = 0; i < strText.GetLength() && (int)symbols.size() < kCbSymbols; i++) {
    const char c = strText[i] >= 'a' && strText[i] <= 'z' ? (char)(strText[i] - 'a' + 'A') : strText[i];
    if (CbIsDigit(c)) {
      symbols.push_back(c - '0');
    } else if (c == '-') {
      symbols.push_back(kCbHyphen);
    } else if (c >= 'A' && c <= 'Z') {
      // A letter takes two symbols, a control code for its group of ten and a digit within it: "B"
      // is CC1 and 1, "K" is CC2 and 0, "Z" is CC3 and 5.
      symbols.push_back(kCbCC1 + (c - 'A') / 10);
      // A control symbol in the last place loses its digit.
      if ((int)symbols.size() < kCbSymbols) symbols.push_back((c - 'A') % 10);
    }
  }
  while ((int)symbols.size() < kCbSymbols) symbols.push_back(kCbCC4);
  int nSum = 0;
  for (int s : symbols) nSum += s;
  // The check symbol brings the sum to a multiple of 19: a sum of 100 leaves 5, so the check is 14
  // and the total 114. A remainder of 0 is handled apart because 19 would lie outside the table.
  const int nCheck = nSum % 19 == 0 ? 0 : 19 - nSum % 19;
  symbols.push_back(nCheck);

  // The 67 bars end in the middle of a byte, so clearing the array first leaves the unused half
  // and any bytes after it at zero.
  memset(data.bars, 0, sizeof(data.bars));
  data.nBarCount = 0;
  CbPutBar(data, 1);  // start
  CbPutBar(data, 3);
  for (int s : symbols)
    for (int k = 0; k < 3; k++) CbPutBar(data, kCbBars[s][k]);
  // The stop bars mirror the start bars, 3 then 1 against 1 then 3.
  CbPutBar(data, 3);  // stop
  CbPutBar(data, 1);
}
