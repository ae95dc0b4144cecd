// Small INI files of the library program: the editor's template profile
// (".paf") and the message list (".pmt").
#pragma once

#include "platform/framework/include/framework.h"

// An INI file through the system's private-profile functions. The path is
// one value shared by every instance: constructing an instance makes its
// path the current one for all, so only one profile file is used at a time.
// A file larger than kMostProfileBytes is damaged or foreign (an exported
// template profile is a few kilobytes, a message list of 99 messages about
// 20): it reads as empty, and nothing is written into it, since the system
// reads and rewrites the whole file on every value.
class CProfileFile {
 public:
  explicit CProfileFile(const CString& strPath);
  virtual ~CProfileFile();

  BOOL ReadString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault, CString& strText);
  BOOL ReadStringOrEmpty(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strText);
  void WriteString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue);
  void Flush();
  BOOL ReadInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue);
  void WriteProfileValue(LPCTSTR lpszKey, LPCTSTR lpszValue);
  CString ReadTemplateValue(LPCTSTR lpszKey);
  void WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue);

  static const CString& GetCurrentPath() { return s_strPath; }
  static const DWORD kMostProfileBytes = 256 * 1024;
  // Whether the file is larger than kMostProfileBytes.
  static BOOL IsOversized(LPCTSTR lpszPath);

 private:
  static CString s_strPath;
};

class CMsgListFile : public CProfileFile {
 public:
  explicit CMsgListFile(const CString& strPath);
  ~CMsgListFile() override;

  void WriteProfileHeader();
  int ReadMessageInt(LPCTSTR lpszKey);
  // The number of messages the list holds ("MaxUserMsgNum"): -1 when the
  // list gives none, else at most nMaxMessages (the converter's most) when
  // that is above 0, and never above kMostMessages, whatever a damaged file
  // claims.
  int ReadMessageCount(int nMaxMessages);
  static const int kMostMessages = 99;
  void WriteMessageValue(LPCTSTR lpszKey, const CString& strValue);
  CString ReadMsgData(LPCTSTR lpszKey, int n);
  BOOL WriteMsgText(LPCTSTR lpszKey, int n, const CString& strValue);
  BOOL WriteMsgData(LPCTSTR lpszKey, int n, int nValue);

  // Writes the "Message" values and an empty "MsgData%d" section for each of
  // nMaxMessages messages, then flushes.
  void WriteNewList(const CString& strPrinter, WORD wPrinterId, int nMaxMessages, int nMaxDisplay, int nMaxPrint);

 private:
  CString m_strUnused;
};

// TRUE for a ".paf" file whose [Profile] ProductName is "Wexly HostLink".
BOOL CheckPafProductName(const CString& strPath);

// A new message list for a printer: deletes an old file of that name, writes
// the header and, with the maxima of the printer's converter, the empty list.
BOOL CreateNewMessageList(const CString& strPath, const CString& strPrinter, WORD wPrinterId);
