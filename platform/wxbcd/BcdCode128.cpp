// Code 128 and GS1-128. The data is first turned into a list of characters
// (ASCII 0..127 or one of the function characters), then into code values
// with the code set changes chosen by looking ahead.
#include "platform/wxbcd/BcdSymbol.h"

#include "platform/wxbcd/Wxbcd.h"

namespace wxbcd {
namespace {

// Bar and space widths (modules) of the code values 0..105; 106 is the stop.
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// 100 and 101 have two names because their meaning depends on the current set: 100 is Code B in
// sets A and C but FNC4 in set B, and 101 is Code A in sets B and C but FNC4 in set A. In set C
// the values 0 to 99 are digit pairs, so 96 to 99 have these meanings only outside it.
enum : int {
  kFnc3 = 96,
  kFnc2 = 97,
  kShift = 98,
  kCodeC = 99,
  kCodeB = 100,
  kFnc4B = 100,
  kCodeA = 101,
  kFnc4A = 101,
  kFnc1 = 102,
  kStartA = 103,
  kStartB = 104,
  kStartC = 105,
  kStop = 106,
};

// Characters of the message: 0..127 are ASCII, these stand for FNC1..FNC4.
enum : int { kChFnc1 = 1001, kChFnc2, kChFnc3, kChFnc4 };

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// Characters 32 to 95 exist in both sets A and B, so neither test holds for them. Function
// characters lie above 127 and fail both tests too.
bool NeedsA(int c) { return c >= 0 && c < 32; }
bool NeedsB(int c) { return c >= 96 && c <= 127; }

// Keeps a reference to the character list, which must outlive the encoder. Run appends to m_values
// without clearing it, so use one encoder per symbol.
class Encoder {
 public:
  explicit Encoder(const std::vector<int>& chars) : m_chars(chars) {}

  std::vector<int> Run() {
    size_t n = m_chars.size();
    size_t first = 0;
    while (first < n && m_chars[first] == kChFnc1) ++first;
    // Leading FNC1 characters are skipped because set C can carry them; the digits behind them
    // decide the start set.
    size_t run = DigitRun(first);
    // Two digits are enough for set C when they are the whole rest of the message: "12" needs just
    // Start C and the value 12.
    if (run >= 4 || (run >= 2 && first + run == n && run % 2 == 0)) {
      Start('C');
    } else {
      Start(ChooseAB(0));
    }
    size_t i = 0;
    while (i < n) {
      int c = m_chars[i];
      if (m_set == 'C') {
        if (c == kChFnc1) {
          m_values.push_back(kFnc1);
          ++i;
        } else if (DigitRun(i) >= 2) {
          // "47" becomes the single value 47.
          m_values.push_back((c - '0') * 10 + (m_chars[i + 1] - '0'));
          i += 2;
        } else {
          // Reached by a lone last digit of a run or by anything set C cannot hold. Nothing is
          // consumed here; the next pass writes the character in the new set.
          char set = ChooseAB(i);
          m_values.push_back(set == 'A' ? kCodeA : kCodeB);
          m_set = set;
        }
        continue;
      }
      size_t digits = DigitRun(i);
      bool atEnd = i + digits == n;
      // Inside the message, four digits gain nothing: Code C, two pairs and the change back take
      // four values, as many as the digits themselves. Six digits take five values instead of six.
      // At the end there is no change back, so four digits already take three.
      if (digits >= 6 || (digits >= 4 && atEnd)) {
        // For "A1234567" the 1 is written in the current set, then Code C and the pairs 23, 45,
        // 67.
        if (digits % 2) {  // one digit stays in this set so that pairs follow
          Put(c);
          ++i;
        }
        m_values.push_back(kCodeC);
        m_set = 'C';
        continue;
      }
      if ((m_set == 'A' && NeedsB(c)) || (m_set == 'B' && NeedsA(c))) {
        char other = m_set == 'A' ? 'B' : 'A';
        // A shift covers one character and leaves m_set alone, so it is used when the next
        // character does not need the other set as well. With two such characters in a row, a real
        // set change avoids a second shift.
        bool single = i + 1 >= n || !(other == 'A' ? NeedsA(m_chars[i + 1]) : NeedsB(m_chars[i + 1]));
        if (single) {
          m_values.push_back(kShift);
          PutIn(other, c);
        } else {
          m_values.push_back(other == 'A' ? kCodeA : kCodeB);
          m_set = other;
          Put(c);
        }
        ++i;
        continue;
      }
      Put(c);
      ++i;
    }
    // The start value has weight 1 and each later value is weighted by its position. "1234" gives
    // 105, 12, 34: 105 + 1*12 + 2*34 = 185, and 185 % 103 = 82 is the check value.
    int sum = m_values[0];
    for (size_t k = 1; k < m_values.size(); ++k) sum += static_cast<int>(k) * m_values[k];
    m_values.push_back(sum % 103);
    m_values.push_back(kStop);
    return m_values;
  }

 private:
  size_t DigitRun(size_t i) const {
    size_t k = i;
    while (k < m_chars.size() && IsDigit(m_chars[k])) ++k;
    return k - i;
  }
  // The set A or B that the next characters from `i` need first.
  char ChooseAB(size_t i) const {
    // Digits, capitals and other characters found in both sets are passed over until one settles
    // the choice; with none, set B is taken.
    for (size_t k = i; k < m_chars.size(); ++k) {
      if (NeedsA(m_chars[k])) return 'A';
      if (NeedsB(m_chars[k])) return 'B';
    }
    return 'B';
  }
  void Start(char set) {
    m_set = set;
    m_values.push_back(set == 'A' ? kStartA : set == 'B' ? kStartB : kStartC);
  }
  void Put(int c) { PutIn(m_set, c); }
  void PutIn(char set, int c) {
    switch (c) {
      case kChFnc1:
        m_values.push_back(kFnc1);
        return;
      case kChFnc2:
        m_values.push_back(kFnc2);
        return;
      case kChFnc3:
        m_values.push_back(kFnc3);
        return;
      case kChFnc4:
        // FNC4 has the number that would otherwise switch to the set already in use, so it depends
        // on the set being written.
        m_values.push_back(set == 'A' ? kFnc4A : kFnc4B);
        return;
    }
    if (set == 'A')
      m_values.push_back(c < 32 ? c + 64 : c - 32);
    else
      m_values.push_back(c - 32);
  }

  const std::vector<int>& m_chars;
  std::vector<int> m_values;
  char m_set = 'B';
};

// One character of the engine's data bytes (keypad codes included); -1 when
// the byte is not allowed.
int CharOf(unsigned char b) {
  if (b >= 32 && b <= 127) return b;
  if (b >= BCD_KEY_CONTROL_FIRST && b <= BCD_KEY_CONTROL_LAST) return b - BCD_KEY_CONTROL_FIRST;
  if (b == BCD_KEY_DEL_ALT) return 127;
  // Relies on the keypad codes and the kChFnc constants both running in order from FNC1 to FNC4.
  if (b >= BCD_KEY_FNC1 && b <= BCD_KEY_FNC4) return kChFnc1 + (b - BCD_KEY_FNC1);
  return -1;
}

// Application identifiers whose element has a predefined length (GS1 general
// specifications): the first two digits of the AI and the length of AI plus
// data. These need no FNC1 after them.
struct FixedAi {
  const char* prefix;
  size_t length;
};
const FixedAi kFixedAi[] = {{"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},
                            {"12", 8},  {"13", 8},  {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},
                            {"18", 8},  {"19", 8},  {"20", 4},  {"31", 10}, {"32", 10}, {"33", 10},
                            {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16}};

// Compares two digits only, so a four-digit identifier such as 3102 matches "31". The caller has
// already made sure that ai has at least two digits.
const FixedAi* FindFixed(const std::string& ai) {
  for (const FixedAi& f : kFixedAi)
    if (ai.compare(0, 2, f.prefix) == 0) return &f;
  return nullptr;
}

// "(01)12345678901231(10)AB" into characters with FNC1 separators.
bool ParseGs1Elements(const std::string& data, std::vector<int>& chars) {
  size_t i = 0;
  while (i < data.size()) {
    if (data[i] != '(') return false;
    size_t close = data.find(')', i);
    if (close == std::string::npos) return false;
    std::string ai = data.substr(i + 1, close - i - 1);
    if (ai.size() < 2 || ai.size() > 4) return false;
    for (char c : ai)
      if (!IsDigit(c)) return false;
    size_t next = data.find('(', close + 1);
    if (next == std::string::npos) next = data.size();
    std::string value = data.substr(close + 1, next - close - 1);
    if (value.empty() || value.find(')') != std::string::npos) return false;
    const FixedAi* fixed = FindFixed(ai);
    // The table length counts the identifier too: "01" plus 14 data digits makes 16.
    if (fixed && ai.size() + value.size() != fixed->length) return false;
    for (char c : ai) chars.push_back(c);
    for (char c : value) {
      int ch = CharOf(static_cast<unsigned char>(c));
      // Element strings hold printable characters only.
      if (ch < 33 || ch > 126) return false;
      chars.push_back(ch);
    }
    // A variable-length element needs a separator unless it is the last one: "(10)AB(21)5" gives
    // 10AB, FNC1, 215.
    if (!fixed && next < data.size()) chars.push_back(kChFnc1);
    i = next;
  }
  return true;
}

}  // namespace

// All checks come before the first bar is drawn, so out is untouched when the result is false.
bool EncodeCode128(const std::string& data, bool gs1, int module, BcdSymbol& out) {
  if (data.empty()) return false;
  std::vector<int> chars;
  // FNC1 right after the start character is what marks the symbol as GS1-128.
  if (gs1) chars.push_back(kChFnc1);
  if (gs1 && data.find('(') != std::string::npos) {
    if (!ParseGs1Elements(data, chars)) return false;
  } else {
    // Without brackets the data is taken as it stands, so separators between elements must come as
    // FNC1 key codes in the data. A closing bracket alone is a malformed element string.
    if (gs1 && data.find(')') != std::string::npos) return false;
    for (unsigned char b : data) {
      int ch = CharOf(b);
      if (ch < 0) return false;
      chars.push_back(ch);
    }
  }
  Encoder encoder(chars);
  for (int v : encoder.Run()) {
    bool bar = true;
    // Patterns start with a bar and alternate. "212222" at module 2 gives widths 4, 2, 4, 4, 4, 4.
    // The stop pattern has a seventh width, so the symbol ends in a bar.
    for (const char* p = kPatterns[v]; *p; ++p, bar = !bar) {
      int units = (*p - '0') * module;
      if (bar)
        out.Bar(units);
      else
        out.Space(units);
    }
  }
  out.text = data;
  return true;
}

}  // namespace wxbcd
