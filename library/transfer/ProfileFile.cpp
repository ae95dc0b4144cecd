/*
 * Reads and writes INI values through the Windows private-profile calls, all on the one path the
 * last constructed object set. Reads and writes of the classes pass through ReadString and
 * WriteString, which test the file size before each access; the typed helpers above them only
 * choose the section and convert the value. A message list has one "Message" section with the
 * maxima and numbered "MsgData" sections counted from 1. CreateNewMessageList ties this to the
 * converter, which has to be initialised for the printer before its maxima are asked.
 */
#include "library/transfer/ProfileFile.h"

#include <cstdio>
#include <ctime>

#include "library/transfer/ConverterBinding.h"

namespace {

const char kProductName[] = "Wexly HostLink";

}  // namespace

CString CProfileFile::s_strPath;

CProfileFile::CProfileFile(const CString& strPath) { s_strPath = strPath; }

CProfileFile::~CProfileFile() {}

BOOL CProfileFile::IsOversized(LPCTSTR lpszPath) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  // A file that does not exist yet counts as not oversized, so the first write can create it.
  if (!::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &info)) return FALSE;
  return info.nFileSizeHigh != 0 || info.nFileSizeLow > kMostProfileBytes;
}

BOOL CProfileFile::ReadString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszDefault, CString& strText) {
  if (IsOversized(s_strPath)) {
    strText = lpszDefault ? lpszDefault : "";
    return FALSE;
  }
  char buf[260] = {0};
  const DWORD n =
      ::GetPrivateProfileStringA(lpszSection, lpszKey, lpszDefault ? lpszDefault : "", buf, sizeof(buf), s_strPath);
  strText = buf;
  // The system call returns 259 when it had to cut a value to the buffer, so 258 and above count
  // as too long. The cut text is still in strText; callers that must not use it have to look at
  // the result.
  return n < 258;
}

// A key without a value and an absent key both give FALSE.
BOOL CProfileFile::ReadStringOrEmpty(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strText) {
  return ReadString(lpszSection, lpszKey, "", strText) && !strText.IsEmpty();
}

void CProfileFile::WriteString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue) {
  if (IsOversized(s_strPath)) return;
  ::WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, s_strPath);
}

void CProfileFile::Flush() { ::WritePrivateProfileStringA(NULL, NULL, NULL, s_strPath); }

BOOL CProfileFile::ReadInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue) {
  CString text;
  ReadString(lpszSection, lpszKey, "9999", text);
  // "9999" marks an absent key, so a stored 9999 is also taken as absent. An oversized file ends
  // here too, because ReadString hands back the default. On FALSE nValue keeps what the caller put
  // there.
  if (text == "9999") return FALSE;
  int v = 0;
  if (sscanf(text, "%d", &v) != 1) return FALSE;
  nValue = v;
  return TRUE;
}

void CProfileFile::WriteProfileValue(LPCTSTR lpszKey, LPCTSTR lpszValue) { WriteString("Profile", lpszKey, lpszValue); }

CString CProfileFile::ReadTemplateValue(LPCTSTR lpszKey) {
  CString text;
  // An overlong value returns FALSE but leaves its cut text behind, hence the Empty().
  if (!ReadStringOrEmpty("Template", lpszKey, text)) text.Empty();
  return text;
}

void CProfileFile::WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue) {
  WriteString("Template", lpszKey, lpszValue);
}

CMsgListFile::CMsgListFile(const CString& strPath) : CProfileFile(strPath) {}

CMsgListFile::~CMsgListFile() {}

void CMsgListFile::WriteProfileHeader() {
  const time_t now = time(NULL);
  // Copied at once, because localtime returns a pointer to a buffer that later calls reuse.
  struct tm local = *localtime(&now);
  char date[32], year[8];
  strftime(date, sizeof(date), "%Y/%m/%d", &local);
  strftime(year, sizeof(year), "%Y", &local);
  CString lang, copyright;
  lang.Format("%04X", (unsigned)::GetUserDefaultLCID() & 0xFFFF);
  copyright.Format("Copyright (C) 2001-%s Dorvane Industries, Ltd. All rights reserved.", year);
  WriteProfileValue("FormatVersion", "0.10");
  WriteProfileValue("LanguageID", lang);
  WriteProfileValue("ProductName", kProductName);
  WriteProfileValue("Create", date);
  WriteProfileValue("Update", date);
  WriteProfileValue("Copyright", copyright);
}

int CMsgListFile::ReadMessageInt(LPCTSTR lpszKey) {
  int v = -1;
  return ReadInt("Message", lpszKey, v) ? v : -1;
}

int CMsgListFile::ReadMessageCount(int nMaxMessages) {
  const int n = ReadMessageInt("MaxUserMsgNum");
  if (n < 0) return -1;
  // A limit of 50 turns a stored 200 into 50; a limit of 0 or of 120 leaves the cap at 99.
  const int most = nMaxMessages > 0 && nMaxMessages < kMostMessages ? nMaxMessages : kMostMessages;
  return n < most ? n : most;
}

void CMsgListFile::WriteMessageValue(LPCTSTR lpszKey, const CString& strValue) {
  WriteString("Message", lpszKey, strValue);
}

CString CMsgListFile::ReadMsgData(LPCTSTR lpszKey, int n) {
  CString section, text;
  section.Format("MsgData%d", n);
  if (!ReadStringOrEmpty(section, lpszKey, text)) text.Empty();
  return text;
}

BOOL CMsgListFile::WriteMsgText(LPCTSTR lpszKey, int n, const CString& strValue) {
  CString section;
  section.Format("MsgData%d", n);
  WriteString(section, lpszKey, strValue);
  return TRUE;
}

BOOL CMsgListFile::WriteMsgData(LPCTSTR lpszKey, int n, int nValue) {
  CString value;
  value.Format("%d", nValue);
  return WriteMsgText(lpszKey, n, value);
}

void CMsgListFile::WriteNewList(const CString& strPrinter, WORD wPrinterId, int nMaxMessages, int nMaxDisplay,
                                int nMaxPrint) {
  CString v;
  WriteMessageValue("Printer", strPrinter);
  v.Format("%04X", (unsigned)wPrinterId);
  WriteMessageValue("PrinterID", v);
  v.Format("%d", nMaxMessages);
  WriteMessageValue("MaxUserMsgNum", v);
  v.Format("%d", nMaxDisplay);
  WriteMessageValue("MaxDispMsgLen", v);
  v.Format("%d", nMaxPrint);
  WriteMessageValue("MaxPrintMsgLen", v);
  for (int n = 1; n <= nMaxMessages; ++n) {
    WriteMsgText("DispMsg", n, "");
    WriteMsgText("PrintMsg", n, "");
    WriteMsgData("Selected", n, 0);
  }
  Flush();
}

// Reads the file directly instead of through a CProfileFile, so the shared current path does not
// change.
BOOL CheckPafProductName(const CString& strPath) {
  const int dot = strPath.ReverseFind('.');
  if (dot < 0 || strPath.Mid(dot).CompareNoCase(".paf") != 0 || CProfileFile::IsOversized(strPath)) return FALSE;
  char buf[260] = {0};
  const DWORD n = ::GetPrivateProfileStringA("Profile", "ProductName", "", buf, sizeof(buf), strPath);
  return n < 258 && buf[0] && CString(buf).CompareNoCase(kProductName) == 0;
}

BOOL CreateNewMessageList(const CString& strPath, const CString& strPrinter, WORD wPrinterId) {
  ::DeleteFileA(strPath);
  // The old file has to be gone first: profile writes merge into an existing file, and sections
  // numbered above the new maximum would survive.
  CMsgListFile file(strPath);
  file.WriteProfileHeader();
  CConverterDll converter;
  // On failure the new file stays behind with its "Profile" section only. The converter object
  // must live until the maxima below have been read.
  if (!InitConverter(wPrinterId)) return FALSE;
  const int maxMessages = QueryConverterInfo(2, 0);
  file.WriteNewList(strPrinter, wPrinterId, maxMessages, QueryConverterLimit(0), QueryConverterLimit(1));
  return TRUE;
}
