// Field names of the CSV database that travels with a template: the text,
// barcode and table writers look a column up among the fields of its first
// record. The data ends at the first record that holds no comma and
// contains "[Template]".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/framework/include/afxfile.h"

class CCsvFieldReader : public CStdioFile {
 public:
  // Constructs and loads path. A reader that does not stop at "[Template]"
  // reads every record of the file.
  explicit CCsvFieldReader(LPCSTR path, bool stopAtTemplate = true);
  virtual ~CCsvFieldReader();

  // Reads the file. Returns 1, or 0 with the module's last error 1 when it
  // cannot be opened (the file error is shown to the user first).
  int Load(LPCSTR path);

  int GetFirstRecordFieldCount() const { return m_firstRecordFields; }
  int GetRecordCount() const { return m_records; }
  const std::vector<std::string>& GetFields() const { return m_fields; }

  // Splits one record into fields and appends them (exposed for the tests).
  void ParseRecord(const std::string& record);

 private:
  bool ReadRecord(std::string& record);

  std::string m_path;
  bool m_stopAtTemplate = true;
  std::vector<std::string> m_fields;  // fields of every record read, in order
  int m_firstRecordFields = 0;
  int m_records = 0;
};
