#pragma once
// Writes built symbols as grey-scale images (with a quiet zone) plus a
// manifest line each, for the decoder check that runs after the tests.
#include "platform/qrmaker/core/Symbol.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qrmaker_test {

// `kind`: "qr", "microqr", "datamatrix" or "pdf417"; `decoders`: comma list
// of the decoders that must read it ("zxing", "zbar", "dmtx").
void WriteSymbolImage(const std::string& name, const qrmaker::Symbol& symbol, const std::string& kind,
                      const std::vector<unsigned char>& expected, const std::string& decoders);

// Several symbols side by side in one image (a structured-append set), read
// as one message.
void WriteSymbolSetImage(const std::string& name, const std::vector<qrmaker::Symbol>& symbols, const std::string& kind,
                         const std::vector<unsigned char>& expected, const std::string& decoders);

std::vector<unsigned char> Bytes(const std::string& s);

// `count` characters repeating `unit`.
std::vector<unsigned char> Repeat(const std::string& unit, size_t count);

// `chars` code page 932 double-byte characters that the Kanji mode takes,
// cycling through the first `pairs` (at most 6) of a fixed list.
std::vector<unsigned char> KanjiText(size_t chars, size_t pairs = 6);

// Test data of the capacity edges, per mode (numeric, alphanumeric, byte,
// Kanji): [mode][0] holds the largest count that fits, [mode][1] one more.
typedef std::vector<unsigned char> CapacityData[4][2];
void MakeCapacityData(size_t numeric, size_t alnum, size_t bytes, size_t kanji, CapacityData& data,
                      size_t kanjiPairs = 6);

}  // namespace qrmaker_test
