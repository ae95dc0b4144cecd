// The seven entries of the engine: protocol rules (limits, character sets,
// which settings apply) and the request that turns data into a bar pattern.
#include "platform/wxbcd/Wxbcd.h"

#include "platform/wxbcd/BcdSymbol.h"

#include <cstring>
#include <string>

using namespace wxbcd;

namespace {

struct ProtocolRule {
  int minLength;
  int maxLength;
  // Show states of the record items 0..8 (items 9 and 10 are the caller's).
  unsigned char show[9];
};

// Items: length auto, check digit, ratio, text, alignment, width, keypad,
// start/stop, parentheses. Settings that a symbology fixes are hidden.
const ProtocolRule kRules[BCD_PROTOCOL_COUNT] = {
    {1, 255, {5, 5, 5, 5, 5, 5, 0, 0, 0}},  // 0 Code 39
    {1, 255, {5, 5, 5, 5, 5, 5, 0, 0, 0}},  // 1 Interleaved 2 of 5
    {11, 11, {0, 0, 0, 5, 0, 5, 0, 0, 0}},  // 2 UPC-A
    {6, 7, {5, 0, 0, 5, 0, 5, 0, 0, 0}},    // 3 UPC-E
    {12, 12, {0, 0, 0, 5, 0, 5, 0, 0, 0}},  // 4 EAN-13
    {7, 7, {0, 0, 0, 5, 0, 5, 0, 0, 0}},    // 5 EAN-8
    {3, 255, {5, 5, 5, 5, 5, 5, 0, 5, 0}},  // 6 Codabar
    {1, 255, {5, 0, 0, 5, 5, 5, 5, 0, 0}},  // 7 Code 128
    {1, 255, {5, 0, 0, 5, 5, 5, 5, 0, 5}},  // 8 GS1-128
    {5, 11, {5, 0, 0, 0, 0, 0, 0, 0, 0}},   // 9 POSTNET
    {3, 15, {5, 0, 5, 5, 5, 5, 0, 0, 0}},   // 10 ITF
    {14, 14, {0, 0, 0, 5, 0, 5, 0, 0, 0}},  // 11 EAN-13 + 2
    {17, 17, {0, 0, 0, 5, 0, 5, 0, 0, 0}},  // 12 EAN-13 + 5
};

bool Known(int protocol) { return protocol >= 0 && protocol < BCD_PROTOCOL_COUNT; }

bool LengthAllowed(int protocol, int length) {
  if (!Known(protocol)) return false;
  const ProtocolRule& r = kRules[protocol];
  if (length < r.minLength || length > r.maxLength) return false;
  if (protocol == BCD_POSTNET) return length == 5 || length == 9 || length == 11;
  if (protocol == BCD_ITF) return length % 2 == 1;
  return true;
}

bool IsFullAscii(int protocol) { return protocol == BCD_CODE128 || protocol == BCD_GS1_128; }

// A data byte as the protocol encodes it (small letters made capitals where
// the symbology has none); -1 when the protocol refuses it.
int MapChar(int protocol, unsigned char b) {
  if (IsFullAscii(protocol)) {
    if ((b >= 32 && b <= 127) || (b >= BCD_KEY_CONTROL_FIRST && b <= BCD_KEY_FNC4)) return b;
    return -1;
  }
  if (b >= '0' && b <= '9') return b;
  if (protocol == BCD_CODE39) {
    if (b >= 'a' && b <= 'z') return b - 'a' + 'A';
    if ((b >= 'A' && b <= 'Z') || std::strchr("-. $/+%", b)) return b;
  } else if (protocol == BCD_CODABAR) {
    if (b >= 'a' && b <= 'd') return b - 'a' + 'A';
    if ((b >= 'A' && b <= 'D') || std::strchr("-$:/.+", b)) return b;
  }
  return -1;
}

// The structure a symbology needs whatever the length: Codabar's start and
// stop letters, UPC-E's number system, GS1's element strings.
bool WellFormed(int protocol, const std::string& data) {
  if (data.empty()) return false;
  if (protocol == BCD_CODABAR) {
    for (size_t i = 0; i < data.size(); ++i) {
      bool letter = data[i] >= 'A' && data[i] <= 'D';
      bool edge = i == 0 || i + 1 == data.size();
      if (letter != edge) return false;
    }
    return data.size() >= 3;
  }
  if (protocol == BCD_UPCE && data.size() == 7) return data[0] == '0' || data[0] == '1';
  if (protocol == BCD_GS1_128) {
    BcdSymbol probe;
    return EncodeCode128(data, true, 1, probe);
  }
  return true;
}

BcdWidths WidthsFor(int narrowCode, int ratio) {
  int n = narrowCode + 2;
  int wide = 3 * n;
  if (ratio == 1)
    wide = (5 * n + 1) / 2;
  else if (ratio == 2)
    wide = 2 * n;
  return {n, wide};
}

bool Encode(int protocol, const std::string& data, int narrowCode, int ratio, bool checkDigit, BcdSymbol& out) {
  BcdWidths w = WidthsFor(narrowCode, ratio);
  switch (protocol) {
    case BCD_CODE39:
      return EncodeCode39(data, checkDigit, w, out);
    case BCD_INTERLEAVED:
      return EncodeInterleaved(data, checkDigit, false, w, out);
    case BCD_ITF:
      return EncodeInterleaved(data, true, true, w, out);
    case BCD_CODABAR:
      return EncodeCodabar(data, checkDigit, w, out);
    case BCD_CODE128:
      return EncodeCode128(data, false, w.narrow, out);
    case BCD_GS1_128:
      return EncodeCode128(data, true, w.narrow, out);
    case BCD_POSTNET:
      return EncodePostnet(data, out);
    default:
      return EncodeEanUpc(protocol, data, w.narrow, out);
  }
}

void ClearResult(BcdRequest* r) {
  std::memset(r->pattern, 0, sizeof(r->pattern));
  r->width = 0;
  std::memset(r->text, 0, sizeof(r->text));
  r->textLength = 0;
}

}  // namespace

WXBCD_API int WINAPI Bcd_GetVersion(void) { return WXBCD_VERSION; }

WXBCD_API int WINAPI Bcd_CheckProtocol(int protocol) { return Known(protocol) ? 1 : 0; }

WXBCD_API int WINAPI Bcd_GetProtocolLimit(int protocol, int* minLength, int* maxLength) {
  if (!Known(protocol)) return 0;
  if (minLength) *minLength = kRules[protocol].minLength;
  if (maxLength) *maxLength = kRules[protocol].maxLength;
  return 1;
}

WXBCD_API int WINAPI Bcd_CheckDataLength(int protocol, int length) { return LengthAllowed(protocol, length) ? 1 : 0; }

WXBCD_API int WINAPI Bcd_CheckData(int protocol, const char* data, char* output, int checkLength, int dbcsFlag) {
  if (!data || !output) return 0;
  size_t length = std::strlen(data);
  if (!Known(protocol)) {
    output[0] = 0;
    return 0;
  }
  const unsigned char open = dbcsFlag ? '>' : BCD_MARK_OPEN;
  const unsigned char close = dbcsFlag ? '<' : BCD_MARK_CLOSE;
  std::string out;    // what is written back: data and markers
  std::string plain;  // the data alone
  bool refused = false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    if (b == open || b == close) {
      out += static_cast<char>(b);
      continue;
    }
    int mapped = MapChar(protocol, b);
    if (mapped < 0) {
      refused = true;
      // A double-byte character is left out whole, never half of it.
      if (b >= 0x80 && IsDBCSLeadByte(b) && i + 1 < length) ++i;
      continue;
    }
    out += static_cast<char>(mapped);
    plain += static_cast<char>(mapped);
  }
  // `out` never grows beyond `data`, so it fits the caller's length + 1 bytes.
  std::memcpy(output, out.c_str(), out.size() + 1);
  if (refused || !WellFormed(protocol, plain)) return 0;
  if (checkLength && !LengthAllowed(protocol, static_cast<int>(plain.size()))) return 0;
  return 1;
}

WXBCD_API int WINAPI Bcd_GetControlParam(int protocol, int* record) {
  if (!Known(protocol) || !record) return 0;
  for (int i = 0; i < 9; ++i) record[i] = kRules[protocol].show[i];
  return 1;
}

WXBCD_API int WINAPI Bcd_GetBarcode(BcdRequest* request) {
  if (!request) return 0;
  ClearResult(request);
  if (request->protocol & 0xFF00) return 0;
  int protocol = request->protocol & 0x7F;
  bool second = (request->protocol & BCD_SECOND_LAYER) != 0;
  int narrowCode = request->narrowBar;
  if (!Known(protocol) || narrowCode > 2) return 0;
  size_t stored = strnlen(request->data, sizeof(request->data));
  if (stored == sizeof(request->data)) return 0;  // not terminated
  size_t length = request->dataLength ? request->dataLength : stored;
  if (length > stored) return 0;
  std::string data;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(request->data[i]);
    if (b == BCD_MARK_OPEN || b == BCD_MARK_CLOSE) continue;  // numbering markers are no data
    int mapped = MapChar(protocol, b);
    if (mapped < 0) return 0;
    data += static_cast<char>(mapped);
  }
  BcdSymbol symbol;
  if (!Encode(protocol, data, narrowCode, request->ratio, request->checkDigit != 0, symbol)) return 0;
  int width = symbol.Width();
  if (width <= 0 || width > BCD_PATTERN_SIZE * 8 || symbol.text.size() >= sizeof(request->text)) return 0;
  const std::vector<unsigned char>& layer = second ? symbol.layer2 : symbol.layer1;
  for (int i = 0; i < width; ++i)
    if (layer[i]) request->pattern[i / 8] |= static_cast<BYTE>(1u << (i % 8));
  request->width = static_cast<WORD>(width);
  std::memcpy(request->text, symbol.text.c_str(), symbol.text.size() + 1);
  request->textLength = static_cast<WORD>(symbol.text.size());
  return 1;
}
