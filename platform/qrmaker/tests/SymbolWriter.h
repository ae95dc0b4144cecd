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

}  // namespace qrmaker_test
