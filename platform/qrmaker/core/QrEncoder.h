#pragma once
// QR Code Model 1, Model 2 and Micro QR encoders.
#include "platform/qrmaker/core/Symbol.h"

#include <vector>

namespace qrmaker {

enum class QrModel { Model1 = 1, Model2 = 2, Micro = 3 };

struct QrOptions {
  QrModel model = QrModel::Model2;
  int level = 1;    // 0 L, 1 M, 2 Q, 3 H
  int version = 0;  // 0 = smallest that holds the data (Model 1: 1..14)
  int mask = -1;    // -1 = chosen by the penalty rules; else this mask (checks)
  JointOptions joint;
};

// Builds the symbol; false (and an empty symbol) when the data does not fit
// the options or the options are not valid for the model.
bool EncodeQr(const unsigned char* data, size_t length, const QrOptions& options, Symbol& out);

// The final codeword sequence (data then error correction, interleaved) and
// the version chosen, for checks of the bit stream itself.
struct QrCodewords {
  int version = 0;
  int dataCodewords = 0;
  std::vector<unsigned char> codewords;
};
bool BuildQrCodewords(const unsigned char* data, size_t length, const QrOptions& options, QrCodewords& out);

}  // namespace qrmaker
