/*
 * Loads a CSV file into one flat list of fields, in file order. Load joins physical lines into
 * records through ReadRecord and hands each to ParseRecord, which appends its fields; the first
 * record's fields therefore lead the list.
 */
#include "xlat/CsvFieldReader.h"

#include <cstring>

#include "xlat/Xlat.h"
#include "xlat/XlatState.h"

namespace {

// The text before its first carriage return or line feed.
std::string CutAtLineEnd(const std::string& s) { return s.substr(0, s.find_first_of("\r\n")); }

}  // namespace

// The result of Load is dropped here; after a failure the field list is empty.
CCsvFieldReader::CCsvFieldReader(LPCSTR path, bool stopAtTemplate) : m_stopAtTemplate(stopAtTemplate) { Load(path); }

CCsvFieldReader::~CCsvFieldReader() {
  if (m_pStream != nullptr) Close();
}

int CCsvFieldReader::Load(LPCSTR path) {
  m_path = path ? path : "";
  m_fields.clear();
  m_firstRecordFields = 0;
  m_records = 0;
  if (m_pStream != nullptr) Close();

  CFileException error;
  if (!Open(m_path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) {
    error.ReportError();
    XlatSetLastError(XLAT_ERR_CSV_LINK);
    return 0;
  }
  std::string record;
  while (ReadRecord(record)) {
    if (m_stopAtTemplate && record.find(',') == std::string::npos && record.find("[Template]") != std::string::npos)
      break;
    ParseRecord(record);
  }
  return 1;
}

// An odd number of quotes means a quoted field is still open, so the next line is joined on.
// Doubled quotes add two and leave the parity alone.
bool CCsvFieldReader::ReadRecord(std::string& record) {
  record.clear();
  size_t quotes = 0;
  char line[4096];
  while (ReadString(line, sizeof(line)) != nullptr) {
    for (const char* p = line; *p; ++p)
      if (*p == '"') ++quotes;
    record += line;
    if (quotes % 2 == 0) break;
  }
  return !record.empty();
}

void CCsvFieldReader::ParseRecord(const std::string& record) {
  // The added comma ends the last field like the others: "a,b" is split as "a,b,".
  std::string s = record + ",";
  int count = 0;
  while (!s.empty()) {
    const size_t e = s.find_first_of(",\"");
    if (e == std::string::npos) break;
    if (s[e] == ',') {
      m_fields.push_back(CutAtLineEnd(s.substr(0, e)));
      ++count;
      s.erase(0, e + 1);
      continue;
    }
    // A quoted field: runs to the next quote that is not doubled.
    s.erase(0, e + 1);
    size_t close = std::string::npos;
    // For "x ""y""" the doubled quotes are skipped and the last one closes, giving x "y".
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '"') continue;
      if (i + 1 < s.size() && s[i + 1] == '"') {
        ++i;
        continue;
      }
      close = i;
      break;
    }
    if (close == std::string::npos) break;  // unterminated: the record ends, the open field is dropped
    std::string field;
    for (size_t i = 0; i < close; ++i) {
      field += s[i];
      if (s[i] == '"') ++i;  // a doubled quote stands for one
    }
    m_fields.push_back(CutAtLineEnd(field));
    ++count;
    s.erase(0, close + 1);
    const size_t comma = s.find(',');
    if (comma == std::string::npos) break;
    s.erase(0, comma + 1);
  }
  // A record without fields leaves this at 0, so the next one sets it.
  if (m_firstRecordFields == 0) m_firstRecordFields = count;
  ++m_records;
}
