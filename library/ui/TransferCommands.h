// The Transfer Manager commands behind the main frame's menu entries: the
// transfer of selected items into a printer's memory, the receipt of files
// into a new dated backup folder, the deletion of every file in the
// printer, a new message list for a printer and the start of the printer
// settings tool. The main frame gathers the selection and refreshes its
// views; these functions do the work.
#pragma once

#include <vector>

#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/Pd3File.h"
#include "platform/framework/include/framework.h"

class CEditorAutomation;
class CMsgListDlg;

// One selected item of the contents list.
struct TRANSFER_ITEM {
  CString strFilePath;
  CString strTitle;
  UINT nKeyNumber = 0;     // the storage key the printer keeps the file under; 0 none
  PD3_HEADER header = {};  // for a file listed from the printer
};

class CTransferCommands {
 public:
  explicit CTransferCommands(CContMgrDoc* pDoc) : m_pDoc(pDoc) {}
  virtual ~CTransferCommands() {}

  // Converts the items of a printer's configuration or backup folder into
  // printer-data files and sends them; every temporary file is deleted on
  // every way out.
  void Transfer(CFolderNode* pFolder, const std::vector<TRANSFER_ITEM>& items);
  // Fetches the items from the printer into a new dated folder on disk and
  // a new backup folder of the printer that lists them; FALSE when the user
  // cancelled or no folder could be made.
  BOOL Receive(const std::vector<TRANSFER_ITEM>& items);
  // After the user's confirmation, deletes every file the printer holds;
  // FALSE when cancelled.
  BOOL DeleteAllPrinterFiles();
  // A new message list for the printer of a configuration folder (or of its
  // direct subfolder); FALSE when the folder belongs to no printer.
  BOOL NewMessageList(CFolderNode* pFolder);
  // Starts the settings tool of the given folder with the model code in
  // decimal in double quotes, or without parameters for a code of 0.
  static BOOL StartSettingsTool(const CString& strFolder, int nModelCode, HWND hOwner);

  // folder\~title.pd3 with one more "~" each time such a file exists.
  static CString MakeFreeTempName(const CString& strWorkFolder, const CString& strBase);
  // folder\<received>\<model "%x">\<YYYYMMDDhhmmss>\ (made with every level).
  static CString MakeReceiveFolder(const CString& strTransferFolder, DWORD dwModelCode, const SYSTEMTIME& st);

  // The printer-data files the last transfer handed to the send, in order.
  const std::vector<CString>& GetSendList() const { return m_sendList; }
  const CString& GetReceivedFolderPath() const { return m_strReceivedFolder; }

 protected:
  // The choice among several ready printers of one driver; FALSE when the
  // user did not choose.
  virtual BOOL ChoosePrinter(const std::vector<CPrinterInfo*>& printers, CString& strName);
  virtual INT_PTR RunMessageListDialog(CMsgListDlg& dlg);
  // The new backup folder for the moment: made through the folder tree when
  // it is there, else in the document; its internal path, empty for none.
  virtual CString MakeBackupFolder(const COleDateTime& when);

 private:
  // Makes the item's printer-data file and puts it on the send list; an
  // ITEM_RESULT of the .cpp (sent, skipped, or the whole command stops).
  int AddItem(const TRANSFER_ITEM& item, BOOL bConfig, const CString& strWork, const CString& strPrinter,
              CEditorAutomation& editor, std::vector<CString>& tempList);

  CContMgrDoc* m_pDoc;
  std::vector<CString> m_sendList;
  CString m_strReceivedFolder;
};
