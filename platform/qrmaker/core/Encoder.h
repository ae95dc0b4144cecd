#pragma once
// One encoding request of the control: the symbology, its options and the
// data, as the control's properties hold them.
#include "platform/qrmaker/core/Symbol.h"

#include <vector>

namespace qrmaker {

enum Symbology { kSymbologyQr = 0, kSymbologyPdf417 = 16, kSymbologyDataMatrix = 17 };

struct EncodeRequest {
  int symbology = kSymbologyQr;
  int qrModel = 2;     // 1 Model 1, 2 Model 2, 3 Micro QR
  int qrLevel = 1;     // 0..3
  int qrVersion = 0;   // 0 = automatic
  int dmShape = 1;     // 1 square, 2 rectangle
  int pdfType = 1;     // 1 standard, 2 truncated, 3 standard
  int pdfLevel = 2;    // 0..9
  int pdfColumns = 0;  // 0 = automatic
  int pdfRows = 0;     // 0 = automatic
  int pdfAspect = 5;   // 1..7
  int count = 1;       // joint symbols
  int index = 1;       // 1-based symbol to build
  std::vector<unsigned char> data;
};

// Builds the selected symbol; false (and an empty symbol) when the data does
// not fit the options.
bool Encode(const EncodeRequest& request, Symbol& out);

}  // namespace qrmaker
