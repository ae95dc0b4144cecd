// Damaged-input driver for the library program's readers: mutated copies of
// a valid library index, template profile, message list and printer-data
// file are fed to the readers of the data and transfer layers in child
// processes, each input under a time limit (the machinery and the usage:
// platform/framework/tests/MutationDriverSupport.h). Where a file loads and
// the library writes into it, writing it twice gives the same bytes: a
// profile's title, a message list's texts, a printer-data file's title and
// key (its time stamp aside). The index is the engine's file: it is opened,
// checked and read, not compared.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "library/data/ContentsDB.h"
#include "library/transfer/Pd3File.h"
#include "library/transfer/ProfileFile.h"
#include "platform/contentsschema/ContentsSchema.h"
#include "platform/framework/include/framework.h"
#include "platform/framework/tests/MutationDriverSupport.h"

namespace {

using namespace mutation;

enum Kind { kIndex, kProfile, kMsgList, kPd3, kKinds };
const char* const kKindNames[kKinds] = {"index", "profile", "msglist", "pd3"};
const char* const kInputNames[kKinds] = {"lib\\library.idx", "in.paf", "in.pmt", "in.pd3"};

// The folders an index names, standing in for the contents document.
class CFolders : public IContentsFolders {
 public:
  BOOL FindFolder(LPCTSTR lpszPath, CONTENTS_FOLDER_INFO* pInfo) override {
    if (CString(lpszPath).CompareNoCase("Library") != 0) return FALSE;
    pInfo->nFolderId = 1;
    pInfo->nKind = 1;
    pInfo->wPrinterId = 0;
    return TRUE;
  }
  BOOL IsDeletedContentsFolder(int nId) override { return nId == 3; }
};

VARIANT Bstr(const char* psz) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = CString(psz).AllocSysString();
  return v;
}

// An index of the four tables made by the data layer, with rows of labels.
Bytes IndexSeed(const std::string& dir) {
  const std::string folder = dir + "seedlib";
  ::CreateDirectoryA(folder.c_str(), NULL);
  CFolders folders;
  {
    CContentsDB db;
    db.SetFolders(&folders);
    // No daily copy of the seed.
    db.m_dLastDailyCopy = 1e9;
    if (!db.OpenIndex(folder.c_str()) || !db.CreateContentsTransferTable() || !db.CreateFolderLibraryTable() ||
        !db.CreateFolderTransferTable() || !db.SelectTable("ContentsLibrary", FALSE))
      return Bytes();
    const char* const kNames[] = {"Address.lbl", "Shelf \xE9tiquette.lbl", "Price[1].lbl", "Cards.lbl"};
    for (int i = 0; i < 4; ++i) {
      VARIANT v[CONTENTS_COL_COUNT];
      for (VARIANT& x : v) {
        ::VariantInit(&x);
        x.vt = VT_NULL;
      }
      v[CONTENTS_COL_FOLDERID].vt = VT_I4;
      v[CONTENTS_COL_FOLDERID].lVal = i == 3 ? 3 : 1;
      v[CONTENTS_COL_FILEPATH] = Bstr((std::string("C:\\Labels\\") + kNames[i]).c_str());
      v[CONTENTS_COL_VFILENAME] = Bstr(kNames[i]);
      v[CONTENTS_COL_TITLE] = Bstr("A title");
      v[CONTENTS_COL_KEYWORD] = Bstr("shop;price");
      v[CONTENTS_COL_PRINTED].vt = VT_BOOL;
      v[CONTENTS_COL_PRINTED].boolVal = i % 2 ? VARIANT_TRUE : VARIANT_FALSE;
      v[CONTENTS_COL_TIME].vt = VT_DATE;
      v[CONTENTS_COL_TIME].date = 45000.5 + i;
      v[CONTENTS_COL_TRANSATR].vt = VT_I4;
      v[CONTENTS_COL_TRANSATR].lVal = i * 7;
      const BOOL bOk = db.PutRowValues(v, TRUE);
      for (VARIANT& x : v) ::VariantClear(&x);
      if (!bOk) return Bytes();
    }
    db.Close();
  }
  return ReadAll(folder + "\\library.idx");
}

const char kProfileSeed[] =
    "[Profile]\r\nFormatVersion=0.10\r\nLanguageID=0409\r\nProductName=Wexly HostLink\r\n"
    "Create=2026/12/01\r\nUpdate=2026/12/02\r\n"
    "[Template]\r\nTitle=Shelf labels\r\nPrinterID=4930\r\nDatabaseFile=C:\\Work\\prices.csv\r\n"
    "Width=720\r\nHeight=360\r\n";
const char kMsgListSeed[] =
    "[Profile]\r\nFormatVersion=0.10\r\nProductName=Wexly HostLink\r\n"
    "[Message]\r\nPrinter=Wexly LP-4930\r\nPrinterID=4930\r\nMaxUserMsgNum=4\r\nMaxDispMsgLen=16\r\n"
    "MaxPrintMsgLen=32\r\n"
    "[MsgData1]\r\nDispMsg=Hello\r\nPrintMsg=Hello, world\r\nSelected=1\r\n"
    "[MsgData2]\r\nDispMsg=\r\nPrintMsg=\r\nSelected=0\r\n"
    "[MsgData3]\r\nDispMsg=Sale \x82\xA0\r\nPrintMsg=50% off\r\nSelected=1\r\n"
    "[MsgData4]\r\nDispMsg=Last\r\nPrintMsg=The end\r\nSelected=0\r\n";

// A printer-data file: the header the library completes and a payload.
Bytes Pd3Seed() {
  Bytes f(64 + 200);
  PD3_HEADER h;
  memset(&h, 0, sizeof(h));
  h.bMagic[0] = 0x90;
  h.bMagic[1] = 0x40;
  h.wModel = 0x4930;
  h.bVersion = '3';
  h.wKind = 0x0100;
  h.wKey = 12;
  WORD sum = 0;
  for (int i = 0; i < 200; ++i) {
    f[64 + i] = (BYTE)(i * 37 + 11);
    sum = (WORD)(sum + f[64 + i]);
  }
  h.wSum = sum;
  h.dwLength = 200;
  strcpy(h.szTitle, "Shelf labels");
  memcpy(f.data(), &h, sizeof(h));
  return f;
}

// ---------------------------------------------------------------------------
// Loading

char LoadIndex(const std::string& path) {
  CFolders folders;
  CContentsDB db;
  db.SetFolders(&folders);
  // Half the openings are due for the daily copy (the whole index checked
  // first), half are not (read as it is).
  const Bytes bytes = ReadAll(path);
  const BOOL bDue = bytes.size() % 2 == 0;
  db.m_dLastDailyCopy = bDue ? 0 : 1e9;
  const std::string folder = path.substr(0, path.find_last_of('\\'));
  char c = kRefused;
  if (db.OpenIndex(folder.c_str())) {
    c = kLoaded;
    for (const char* pszTable : {"ContentsLibrary", "ContentsTransfer", "FolderLibrary", "FolderTransfer"}) {
      if (!db.TableExists(pszTable) || !db.SelectTable(pszTable, FALSE)) continue;
      if (strcmp(pszTable, "ContentsLibrary") != 0) {
        db.CloseRecordset();
        continue;
      }
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) {
        VARIANT v[CONTENTS_COL_COUNT];
        for (VARIANT& x : v) ::VariantInit(&x);
        if (!db.GetRowValues(v)) break;
        for (VARIANT& x : v) ::VariantClear(&x);
      }
      db.CloseRecordset();
    }
    // The folder's rows as the contents document asks for them.
    if (db.SelectFolderContents("Library", FALSE))
      for (db.MoveFirst(); !db.IsEOF(); db.MoveNext()) {
        VARIANT v[CONTENTS_COL_COUNT];
        for (VARIANT& x : v) ::VariantInit(&x);
        if (!db.GetRowValues(v)) break;
        for (VARIANT& x : v) ::VariantClear(&x);
      }
  }
  db.Close();
  // The daily copy (a thread of its own) may still be writing: it goes with
  // the work folder.
  return c;
}

// A profile as the transfer reads it (product name, printer, database file,
// title), its title written into a copy, and that copy written again.
char LoadProfile(const std::string& dir, const std::string& path) {
  CString title;
  {
    CProfileFile file(path.c_str());
    file.ReadTemplateValue("PrinterID");
    file.ReadTemplateValue("DatabaseFile");
    title = file.ReadTemplateValue("Title");
  }
  if (!CheckPafProductName(path.c_str())) return kRefused;
  const std::string first = dir + "first.paf", second = dir + "second.paf";
  auto write = [&](const std::string& to) {
    CProfileFile file(to.c_str());
    file.WriteTemplateValue("Title", title);
    file.Flush();
    title = file.ReadTemplateValue("Title");
  };
  if (!WriteAll(first, ReadAll(path))) return kChanged;
  write(first);
  if (!WriteAll(second, ReadAll(first))) return kChanged;
  write(second);
  return CompareSaves("profiles", ReadAll(first), ReadAll(second));
}

// A message list read as the message-list window reads it, its rows written
// back into a copy (as the window's OK does), and that copy read and
// written again.
char LoadMsgList(const std::string& dir, const std::string& path) {
  // The most messages of the converter the list is for, as the window
  // asks it (the message-list converters keep 10).
  const int kMaxMessages = 10;
  auto read = [&](const std::string& from, CStringArray* pDisp, CStringArray* pPrint) {
    CMsgListFile file(from.c_str());
    const int count = file.ReadMessageCount(kMaxMessages);
    for (int n = 1; n <= count; ++n) {
      pDisp->Add(file.ReadMsgData("DispMsg", n));
      pPrint->Add(file.ReadMsgData("PrintMsg", n));
    }
    return count;
  };
  auto write = [&](const std::string& to, const CStringArray& disp, const CStringArray& print) {
    CMsgListFile file(to.c_str());
    const int count = file.ReadMessageCount(kMaxMessages);
    for (int i = 0; i < count; ++i) {
      const BOOL row = i < disp.GetSize();
      file.WriteMsgText("DispMsg", i + 1, row ? disp[i] : CString());
      file.WriteMsgText("PrintMsg", i + 1, row ? print[i] : CString());
      file.WriteMsgData("Selected", i + 1, 1);
    }
    file.Flush();
  };
  CStringArray disp, print;
  if (read(path, &disp, &print) < 0) return kRefused;
  const std::string first = dir + "first.pmt", second = dir + "second.pmt";
  if (!WriteAll(first, ReadAll(path))) return kChanged;
  write(first, disp, print);
  CStringArray disp2, print2;
  read(first, &disp2, &print2);
  if (!WriteAll(second, ReadAll(first))) return kChanged;
  write(second, disp2, print2);
  return CompareSaves("message lists", ReadAll(first), ReadAll(second));
}

// The header without its time stamp (rewritten on every write).
Bytes WithoutTime(Bytes b) {
  for (size_t i = offsetof(PD3_HEADER, ftTime); i < offsetof(PD3_HEADER, ftTime) + 8 && i < b.size(); ++i) b[i] = 0;
  return b;
}

// A printer-data file as the transfer checks it (model, kind, key, title,
// payload sum), its title and key rewritten in a copy, and once more.
char LoadPd3(const std::string& dir, const std::string& path) {
  CString title;
  WORD wKey = 0;
  try {
    CPd3File file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    // A payload whose sum is wrong is reported by the transfer, not refused
    // here: the header is read all the same.
    WORD wSum = 0;
    if (file.GetLength() < sizeof(PD3_HEADER)) return kRefused;
    file.VerifySum(&wSum);
    file.GetModelCode();
    file.GetPd3Kind();
    title = file.GetTitle();
    wKey = file.GetKeyNumber();
  } catch (CException* e) {
    e->Delete();
    return kRefused;
  }
  if (ReadPd3ModelCode(path.c_str()) == 0) return kRefused;
  const std::string first = dir + "first.pd3", second = dir + "second.pd3";
  if (!WriteAll(first, ReadAll(path)) || !RewritePd3TitleAndKey(first.c_str(), title, (WORD)(wKey + 1)))
    return kChanged;
  try {
    CPd3File file(first.c_str(), CFile::modeRead | CFile::shareDenyNone);
    title = file.GetTitle();
    wKey = file.GetKeyNumber();
  } catch (CException* e) {
    e->Delete();
    return kChanged;
  }
  if (!WriteAll(second, ReadAll(first)) || !RewritePd3TitleAndKey(second.c_str(), title, wKey)) return kChanged;
  return CompareSaves("printer-data files", WithoutTime(ReadAll(first)), WithoutTime(ReadAll(second)));
}

class CLibraryReaders : public CMutationReaders {
 public:
  int KindCount() const override { return kKinds; }
  const char* KindName(int nKind) const override { return kKindNames[nKind]; }
  std::string InputName(int nKind) const override { return kInputNames[nKind]; }
  BOOL MakeSeeds(const std::string& dir) override {
    ::CreateDirectoryA((dir + "lib").c_str(), NULL);
    m_seeds[kIndex] = IndexSeed(dir);
    m_seeds[kProfile] = Bytes(kProfileSeed, kProfileSeed + strlen(kProfileSeed));
    m_seeds[kMsgList] = Bytes(kMsgListSeed, kMsgListSeed + strlen(kMsgListSeed));
    m_seeds[kPd3] = Pd3Seed();
    if (m_seeds[kIndex].empty()) fprintf(stderr, "cannot make the seed index\n");
    return !m_seeds[kIndex].empty();
  }
  BOOL WriteInput(int nKind, CRandom& rnd, const std::string& path, BOOL bMutate) override {
    Bytes b = m_seeds[nKind];
    if (bMutate) {
      if (nKind == kProfile || nKind == kMsgList)
        MutateText(b, rnd);
      else
        MutateBinary(b, rnd);
    }
    return WriteAll(path, b);
  }
  char Load(int nKind, const std::string& dir, const std::string& path) override {
    switch (nKind) {
      case kIndex:
        return LoadIndex(path);
      case kProfile:
        return LoadProfile(dir, path);
      case kMsgList:
        return LoadMsgList(dir, path);
      default:
        return LoadPd3(dir, path);
    }
  }

 private:
  Bytes m_seeds[kKinds];
};

}  // namespace

int main(int argc, char** argv) {
  CWinApp app("WxLibReaderMutate");
  app.SetRegistryKey("Wexly Mutate");
  if (HMODULE hRes = ::LoadLibraryExA("WxLibRes.dll", NULL, LOAD_LIBRARY_AS_DATAFILE)) AfxSetResourceHandle(hRes);
  ::CoInitialize(NULL);
  // The readers report refused files in message boxes: answered at once.
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  CLibraryReaders readers;
  return RunMutationDriver(argc, argv, "library_reader_mutate", readers);
}
