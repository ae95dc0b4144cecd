// Where a record of delimited text ends, as the text engine reads it: a field
// that starts with a double quote runs to the quote that closes it (two
// quotes in a row inside it stand for one) and may hold delimiters and line
// breaks; a quote anywhere else is a plain character. The text engine and
// the editor's import preview both gather records through it, so that the
// preview shows the records the engine holds.
#pragma once

#include <stddef.h>

template <class Char>
class TDelimitedRecordScan {
 public:
  explicit TDelimitedRecordScan(Char delimiter) : m_delimiter(delimiter) {}

  // Starts a new record.
  void Reset() {
    m_bInQuotes = false;
    m_bFieldStart = true;
  }

  // Takes one line of the record, without its line end: true when the
  // record ends with it, false while a quoted field is open at its end
  // (the record goes on with the next line).
  bool TakeLine(const Char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const Char c = p[i];
      if (m_bInQuotes) {
        if (c != (Char)'"') continue;
        if (i + 1 < n && p[i + 1] == (Char)'"')
          ++i;  // a doubled quote stands for one
        else
          m_bInQuotes = false;
      } else if (c == m_delimiter) {
        m_bFieldStart = true;
      } else {
        if (c == (Char)'"' && m_bFieldStart) m_bInQuotes = true;
        m_bFieldStart = false;
      }
    }
    if (m_bInQuotes) m_bFieldStart = false;
    return !m_bInQuotes;
  }

 private:
  Char m_delimiter;
  bool m_bInQuotes = false;
  bool m_bFieldStart = true;
};
