#pragma once
// Data Matrix ECC 200 encoder, square and rectangular symbols.
#include "platform/qrmaker/core/Symbol.h"

#include <vector>

namespace qrmaker {

enum class DataMatrixShape { Square = 1, Rectangle = 2 };

struct DataMatrixOptions {
  DataMatrixShape shape = DataMatrixShape::Square;
  JointOptions joint;  // up to 16 symbols
};

bool EncodeDataMatrix(const unsigned char* data, size_t length, const DataMatrixOptions& options, Symbol& out);

// Data codewords (before padding) of one symbol, for checks of the encodation.
bool BuildDataMatrixCodewords(const unsigned char* data, size_t length, const DataMatrixOptions& options,
                              std::vector<unsigned char>& out);

}  // namespace qrmaker
