#pragma once
// PDF417 encoder: codeword stream (byte compaction, macro control block for
// joint symbols, Reed-Solomon check codewords), row layout and sizing.
#include "platform/qrmaker/core/Symbol.h"

#include <vector>

namespace qrmaker {

struct Pdf417Options {
  bool truncated = false;
  int level = 2;    // 0..8; 9 = chosen from the amount of data
  int columns = 0;  // data columns 1..30, 0 = automatic
  int rows = 0;     // rows 3..90, 0 = automatic
  int aspect = 5;   // 1..7: preferred width to height when both are automatic
  JointOptions joint;
};

// Codeword matrix of one symbol: rows x columns data-area codewords (length
// descriptor, data, padding, check codewords) plus the layout values.
struct Pdf417Codewords {
  int rows = 0;
  int columns = 0;
  int level = 0;
  std::vector<int> codewords;
};

bool BuildPdf417Codewords(const unsigned char* data, size_t length, const Pdf417Options& options, Pdf417Codewords& out);

// Left and right row indicator codewords of row `row`.
int Pdf417LeftIndicator(const Pdf417Codewords& cw, int row);
int Pdf417RightIndicator(const Pdf417Codewords& cw, int row);

// The 17-module bar-space pattern of `codeword` (0..928) in `cluster` (0, 3
// or 6), first module in bit 16; false for any other cluster or value.
bool ClusterPattern(int cluster, int codeword, unsigned& pattern);

// Module matrix (one matrix row per symbol row, rows one module high).
// False when the codewords do not fit the options.
bool EncodePdf417(const unsigned char* data, size_t length, const Pdf417Options& options, Symbol& out);

}  // namespace qrmaker
