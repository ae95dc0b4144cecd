// The editor's document manager: files that are not labels (layout parts,
// HTML, text, pictures) go into the current label; database files are
// refused without one; the open and save dialogs get the editor's filters;
// the label file types are registered with the shell.
#pragma once

#include "editor/document/EditorFileTypes.h"
#include "platform/framework/include/framework.h"

class CWxDoc;

class CEditorDocManager : public CDocManager {
  DECLARE_DYNAMIC(CEditorDocManager)
 public:
  CEditorDocManager();
  ~CEditorDocManager() override;

  void OnFileNew() override;
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate) override;

  // Registers a file type from a document string ('\n'-fields: 5 the type
  // id, 6 its name, 4 the extension). With nIcon >= 0 also its icon and the
  // open, print and printto verbs through DDE. The first failing write
  // stops the rest; FALSE then (and without a type id).
  BOOL RegisterFileType(LPCTSTR lpszDocString, int nIcon);
  BOOL RegisterFileTypeById(UINT nIdString, int nIcon);
  // Creates HKEY_CLASSES_ROOT\key and writes its default value, or the
  // named REG_SZ value.
  BOOL SetRegValue(LPCTSTR lpszKey, LPCTSTR lpszValue, LPCTSTR lpszValueName = NULL);

  // The file-type table: the index of an extension (without the dot,
  // compared without case), -1 when absent; the extension of entry n & 7.
  static int FindFileTypeExt(LPCTSTR lpszExt);
  static LPCTSTR GetFileTypeExt(int n);
  // The table index of a path's extension, -1 when absent.
  static int FindFileTypeOfPath(LPCTSTR lpszPath);

  // The address-book program is installed (its folder exists); the answer
  // is kept until the program ends.
  static BOOL IsAddressBookInstalled();
  static void ForgetAddressBookAnswer();

 protected:
  // The current label, null when none (hooks a test may replace).
  virtual CWxDoc* GetCurrentLabel();
  // Inserts the file into the label's view; FALSE when it cannot.
  virtual BOOL ImportIntoLabel(CWxDoc* pDoc, LPCTSTR lpszPath);
  // Opens the path as a label through the framework.
  virtual CDocument* OpenAsLabel(LPCTSTR lpszPath);
  // Reports that a file cannot be opened (message 61697), unless the editor
  // was started for embedding.
  virtual void ReportOpenFailure();
};
