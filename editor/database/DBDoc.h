// The database document in its least form: the owner services that the
// access object uses (text conversions, the record-source name and the
// notifications of edits, moves and changes). The database-document work
// completes the class (record sources, sorting, undo, views).
#pragma once

#include <string>

#include "platform/framework/include/framework.h"

class CDBAccess;

class CDBDoc : public CDocument {
  DECLARE_DYNCREATE(CDBDoc)
 public:
  CDBDoc();
  virtual ~CDBDoc();

  // ANSI text to a new BSTR and wide text to a new ANSI buffer (two zero
  // bytes at the end; the caller frees it with free), in the application's
  // code page.
  virtual BSTR AnsiToBstr(LPCSTR pszText);
  virtual LPSTR BstrToAnsi(LPCWSTR pszWide, int nLength);
  // Notifications from the access object's record-set events.
  virtual int UpdateViews();
  virtual void PostDataChanged();
  virtual int CommitFormEdits();

  BOOL HasRecords() const;
  // The current record source's name as ANSI text.
  CString GetTableNameA();
  // Keeps the name of the field about to change for the one-step undo.
  void RememberEdit(LPCWSTR pszFieldName);

  CDBAccess* m_pAccess;
  CString m_strPath;            // full path of the open data source
  std::wstring m_strTable;      // current record source as the access object knows it
  std::wstring m_strUndoField;  // field of the last remembered edit
};
