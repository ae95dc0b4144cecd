// Inside the engine: a symbol being built unit by unit, and the encoders of
// the symbologies behind the protocols (see Wxbcd.h for the table).
#pragma once
#include <string>
#include <vector>

namespace wxbcd {

// A symbol in engine units: per unit whether the first and the second layer
// have a bar there, and the human-readable text.
struct BcdSymbol {
  std::vector<unsigned char> layer1;
  std::vector<unsigned char> layer2;
  std::string text;

  int Width() const { return static_cast<int>(layer1.size()); }
  // Appends a bar of `units` units to the first layer; `second` also puts it
  // into the second layer.
  void Bar(int units, bool second = false);
  // Appends a bar that exists in the second layer only (POSTNET short bars).
  void SecondOnly(int units);
  void Space(int units);
  // Appends modules written as '1' (bar) and '0' (space), each `module` units.
  void Modules(const char* bits, int module, bool second = false);
};

// Element widths of the two-width symbologies, in engine units.
struct BcdWidths {
  int narrow;
  int wide;
};

// GS1 modulo 10 check digit of a digit string (weights 3, 1, 3 ... from the
// right-most digit); '0'..'9'.
char Mod10CheckDigit(const std::string& digits);

// Each encoder validates its input (already free of numbering markers) and
// answers false for data it cannot encode.
bool EncodeCode39(const std::string& data, bool checkDigit, BcdWidths w, BcdSymbol& out);
bool EncodeCodabar(const std::string& data, bool checkDigit, BcdWidths w, BcdSymbol& out);
// Interleaved 2 of 5; `itfForm`: odd data length 3..15 and a check digit always (odd data, check digit always).
bool EncodeInterleaved(const std::string& data, bool checkDigit, bool itfForm, BcdWidths w, BcdSymbol& out);
// Protocols 2, 3, 4, 5, 11, 12.
bool EncodeEanUpc(int protocol, const std::string& data, int module, BcdSymbol& out);
// Code 128 (gs1 = false) and GS1-128 (gs1 = true) from the engine's data bytes.
bool EncodeCode128(const std::string& data, bool gs1, int module, BcdSymbol& out);
bool EncodePostnet(const std::string& data, BcdSymbol& out);

}  // namespace wxbcd
