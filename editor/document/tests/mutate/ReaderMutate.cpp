// Damaged-input driver for the label editor's readers: mutated copies of
// valid label files, layout-parts files, older labels, pictures (BMP, WMF,
// EMF, and PNG, JPEG and TIFF through the image-import library) and record
// sources (CSV and text folders, workbooks, HTML tables, XML rowsets) are fed to the readers in child processes, each
// input under a time limit (the machinery: platform/framework/tests/MutationDriverSupport.h, which also gives the
// usage). An input that loads and whose format the editor writes must save twice to the same bytes: a label, layout
// parts, an older label or a picture saved as a label; a text source (its first records, about 65,000 values) written
// as CSV in the editor's dialect and read back; a workbook with a cell written.
#include "editor/document/tests/mutate/ReaderMutate.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "platform/framework/include/framework.h"

namespace readermutate {

using namespace mutation;

void PutW(Bytes& v, size_t off, WORD w) {
  v[off] = (BYTE)w;
  v[off + 1] = (BYTE)(w >> 8);
}
void PutD(Bytes& v, size_t off, DWORD d) {
  for (int i = 0; i < 4; ++i) v[off + i] = (BYTE)(d >> (8 * i));
}

namespace {
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

BOOL ReadStreams(const std::string& path, CStreams* pOut) {
  // Read from a copy of the bytes: the file may still be open.
  const Bytes file = ReadAll(path);
  if (file.empty()) return FALSE;
  ILockBytes* pBytes = NULL;
  if (FAILED(::CreateILockBytesOnHGlobal(NULL, TRUE, &pBytes))) return FALSE;
  ULARGE_INTEGER at = {};
  ULONG put = 0;
  IStorage* pStg = NULL;
  HRESULT hr = pBytes->WriteAt(at, file.data(), (ULONG)file.size(), &put);
  if (SUCCEEDED(hr)) hr = ::StgOpenStorageOnILockBytes(pBytes, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pStg);
  pBytes->Release();
  if (FAILED(hr)) return FALSE;
  IEnumSTATSTG* pEnum = NULL;
  BOOL bOk = SUCCEEDED(pStg->EnumElements(0, NULL, 0, &pEnum));
  STATSTG st;
  while (bOk && pEnum->Next(1, &st, NULL) == S_OK) {
    if (st.type == STGTY_STREAM) {
      IStream* pStream = NULL;
      if (SUCCEEDED(pStg->OpenStream(st.pwcsName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream))) {
        Bytes b((size_t)st.cbSize.QuadPart);
        ULONG got = 0;
        if (!b.empty()) pStream->Read(b.data(), (ULONG)b.size(), &got);
        b.resize(got);
        pOut->names.push_back(st.pwcsName);
        pOut->data.push_back(b);
        pStream->Release();
      }
    }
    ::CoTaskMemFree(st.pwcsName);
  }
  if (pEnum != NULL) pEnum->Release();
  pStg->Release();
  return bOk;
}

BOOL WriteStreams(const std::string& path, const CStreams& s) {
  IStorage* pStg = NULL;
  if (FAILED(::StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStg)))
    return FALSE;
  BOOL bOk = TRUE;
  for (size_t i = 0; i < s.names.size() && bOk; ++i) {
    IStream* pStream = NULL;
    bOk = SUCCEEDED(
        pStg->CreateStream(s.names[i].c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream));
    ULONG put = 0;
    if (bOk && !s.data[i].empty()) bOk = SUCCEEDED(pStream->Write(s.data[i].data(), (ULONG)s.data[i].size(), &put));
    if (pStream != NULL) pStream->Release();
  }
  pStg->Release();
  return bOk;
}

namespace {

// ---------------------------------------------------------------------------
// Seeds: one label of every stored kind the layers below make without
// outside engines, written by the program itself.

CWxObjList* SeedObjects() {
  CWxObjList* pList = new CWxObjList;
  CTextObj* pText = new CTextObj(RECT{144, 96, 2736, 336});
  pText->SetText("Ann Lee\r\n12 Arden Road", 0);
  pList->AddTail(pText);
  CTextObj* pFitted = new CTextObj(RECT{144, 400, 1500, 700});
  pFitted->SetFrameMode(1);
  pFitted->SetText("Fitted", 0);
  pList->AddTail(pFitted);
  CWxObj* pBox = new CWxObj(RECT{100, 100, 400, 300});
  CGrpObj* pGroup = new CGrpObj(RECT{0, 0, 0, 0});
  pGroup->AddChild(pBox);
  pGroup->AddChild(new CWxObj(RECT{500, 100, 800, 300}));
  pList->AddTail(pGroup);
  CTableObj* pTable = new CTableObj(RECT{200, 800, 200, 800});
  pTable->SetGrid(2, 2);
  for (int i = 0; i <= 2; ++i) {
    pTable->m_columnEdges[i] = i * 400;
    pTable->m_rowEdges[i] = i * 200;
  }
  pTable->FitRectToGrid();
  pTable->RebuildCells();
  if (CTableCell* pCell = pTable->FindCell(1, 1, FALSE)) {
    CTextObj* pCellText = pCell->CreateTextObject(FALSE, FALSE);
    if (pCellText != NULL) pCellText->SetText("Cell", 0);
  }
  pList->AddTail(pTable);
  return pList;
}

// An older label of version 49: header, one page of 122 bytes, two object
// records (a group of one child, then a plain object).
Bytes OlderSeed() {
  Bytes f(98, 0);
  PutD(f, 0, 98);
  PutW(f, 4, 0x524F);
  PutW(f, 6, 49);
  PutW(f, 0x3A, 1);
  PutD(f, 0x42, 360);
  Bytes objects;
  auto object = [&](WORD kind, WORD flags, short l, short t, short r, short b) {
    Bytes v(34, 0);
    PutD(v, 0, 34);
    PutW(v, 4, kind);
    PutW(v, 8, flags);
    PutW(v, 18, (WORD)l);
    PutW(v, 20, (WORD)t);
    PutW(v, 22, (WORD)r);
    PutW(v, 24, (WORD)b);
    objects.insert(objects.end(), v.begin(), v.end());
  };
  object(12, 0x04 | 0x02, 0, 0, 72, 72);
  object(12, 0, 0, 0, 36, 36);
  object(9, 0, 100, 50, 136, 86);
  Bytes rec(122, 0);
  PutD(rec, 0, (DWORD)(122 + objects.size()));
  PutW(rec, 4, 1);
  PutW(rec, 6, 1);
  PutD(rec, 0x3A, 720);
  PutD(rec, 0x3E, 360);
  PutD(rec, 0x42, 36);
  PutD(rec, 0x46, 18);
  PutD(rec, 0x4E, 0x00CCEEFF);
  PutD(rec, 0x52, 0x00112233);
  rec.insert(rec.end(), objects.begin(), objects.end());
  f.insert(f.end(), rec.begin(), rec.end());
  return f;
}

struct CSeeds {
  CStreams label;  // the label's streams; the main stream is mutated
  size_t nMain = 0;
  Bytes parts;
  Bytes older;
};

BOOL MakeSeeds(const std::string& dir, CSeeds* pSeeds) {
  CWxDoc* pDoc = new CWxDoc;
  BOOL bOk = pDoc->OnNewDocument();
  CWxObjList* pList = SeedObjects();
  if (bOk) {
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;)
      pDoc->AddObject((CWxObj*)pList->GetNext(pos), FALSE, NULL);
    const std::string label = dir + "seed.lbl", parts = dir + "seed.lbp";
    bOk = pDoc->OnSaveDocument(label.c_str());
    if (!bOk) fprintf(stderr, "cannot save the seed label %s\n", label.c_str());
    bOk = bOk && ReadStreams(label, &pSeeds->label);
    CWxObjList* pParts = SeedObjects();
    bOk = bOk && pDoc->ExportObjectsToFile(parts.c_str(), pParts);
    if (!bOk) fprintf(stderr, "cannot write the seeds\n");
    while (!pParts->IsEmpty()) ((CWxObj*)pParts->RemoveHead())->Delete();
    delete pParts;
    if (bOk) pSeeds->parts = ReadAll(parts);
  }
  delete pList;
  delete pDoc;
  for (size_t i = 0; i < pSeeds->label.names.size(); ++i)
    if (pSeeds->label.names[i] == L"Contents") pSeeds->nMain = i;
  pSeeds->older = OlderSeed();
  return bOk && !pSeeds->label.names.empty() && !pSeeds->parts.empty();
}

// Whether the main streams of two saved labels are the same bytes.
BOOL SameMainStream(const CStreams& a, const CStreams& b) {
  const Bytes* pa = NULL;
  const Bytes* pb = NULL;
  for (size_t i = 0; i < a.names.size(); ++i)
    if (a.names[i] == L"Contents") pa = &a.data[i];
  for (size_t i = 0; i < b.names.size(); ++i)
    if (b.names[i] == L"Contents") pb = &b.data[i];
  if (pa == NULL || pb == NULL) return FALSE;
  return CompareSaves("main streams", *pa, *pb) == kLoaded;
}

}  // namespace

// A loaded label saved, opened and saved again: the two main streams match.
char SaveTwice(CWxDoc* pDoc, const std::string& first, const std::string& second) {
  CStreams a, b;
  CWxDoc* pAgain = new CWxDoc;
  const char* pszFailed = NULL;
  if (!pDoc->OnSaveDocument(first.c_str()) || !ReadStreams(first, &a)) pszFailed = "the first save";
  // Opened from a copy: the saved label may keep its file.
  else if (!WriteAll(first + ".copy", ReadAll(first)) || !pAgain->OnOpenDocument((first + ".copy").c_str()))
    pszFailed = "opening the first save";
  else if (!pAgain->OnSaveDocument(second.c_str()) || !ReadStreams(second, &b))
    pszFailed = "the second save";
  delete pAgain;
  if (pszFailed != NULL) {
    if (Explaining()) fprintf(stderr, "%s failed\n", pszFailed);
    return kChanged;
  }
  return SameMainStream(a, b) ? kLoaded : kChanged;
}

namespace {

char LoadLabel(const std::string& dir, const std::string& in) {
  const std::string first = dir + "first.lbl", second = dir + "second.lbl";
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  if (pDoc->OnOpenDocument(in.c_str())) {
    c = kLoaded;
    // Saved, loaded and saved again: the main stream stays the same.
    c = SaveTwice(pDoc, first, second);
  }
  delete pDoc;
  return c;
}

char LoadParts(const std::string& dir, const std::string& in) {
  const std::string first = dir + "first.lbp", second = dir + "second.lbp";
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  if (pDoc->OnNewDocument()) {
    CWxObjList list, again;
    if (pDoc->ImportObjectsFromFile(in.c_str(), &list)) {
      c = kLoaded;
      if (!pDoc->ExportObjectsToFile(first.c_str(), &list) || !pDoc->ImportObjectsFromFile(first.c_str(), &again) ||
          !pDoc->ExportObjectsToFile(second.c_str(), &again))
        c = kChanged;
      if (c == kLoaded) c = CompareSaves("parts", ReadAll(first), ReadAll(second));
    }
    while (!list.IsEmpty()) ((CWxObj*)list.RemoveHead())->Delete();
    while (!again.IsEmpty()) ((CWxObj*)again.RemoveHead())->Delete();
  }
  delete pDoc;
  return c;
}

char LoadOlder(const std::string& dir, const std::string& in) {
  const std::string first = dir + "first.lbl", second = dir + "second.lbl";
  CWxDoc* pDoc = new CWxDoc;
  char c = kRefused;
  CFile file;
  if (pDoc->OnNewDocument() && file.Open(in.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
    pDoc->GetCurrentSheet()->BindPrinter(NULL);
    const BOOL bOk = pDoc->ImportOlderLabel(&file) == 1;
    file.Close();
    if (bOk) {
      c = kLoaded;
      c = SaveTwice(pDoc, first, second);
    }
  }
  delete pDoc;
  return c;
}

enum LabelKind { kLabel, kParts, kOlder, kLabelKinds };
const char* const kLabelKindNames[kLabelKinds] = {"label", "parts", "older"};
const char* const kLabelInputNames[kLabelKinds] = {"in.lbl", "in.lbp", "in.old"};

class CEditorReaders : public CMutationReaders {
 public:
  int KindCount() const override { return kLabelKinds + kSourceKinds; }
  const char* KindName(int nKind) const override {
    return nKind < kLabelKinds ? kLabelKindNames[nKind] : kSourceKindNames[nKind - kLabelKinds];
  }
  std::string InputName(int nKind) const override {
    return nKind < kLabelKinds ? kLabelInputNames[nKind] : kSourceInputNames[nKind - kLabelKinds];
  }
  BOOL MakeSeeds(const std::string& dir) override {
    return ::readermutate::MakeSeeds(dir, &m_seeds) && MakeSourceSeeds(dir);
  }
  BOOL WriteInput(int nKind, CRandom& rnd, const std::string& path, BOOL bMutate) override {
    if (nKind >= kLabelKinds) return WriteSourceInput(nKind - kLabelKinds, rnd, path, bMutate);
    if (nKind == kLabel) {
      CStreams label = m_seeds.label;
      // Mostly the main stream; now and then another of the label's streams.
      size_t nStream = rnd.Below(4) != 0 ? m_seeds.nMain : rnd.Below((unsigned)label.names.size());
      if (bMutate) MutateBinary(label.data[nStream], rnd);
      return WriteStreams(path, label);
    }
    Bytes flat = nKind == kParts ? m_seeds.parts : m_seeds.older;
    if (bMutate) MutateBinary(flat, rnd);
    return WriteAll(path, flat);
  }
  char Load(int nKind, const std::string& dir, const std::string& path) override {
    switch (nKind) {
      case kLabel:
        return LoadLabel(dir, path);
      case kParts:
        return LoadParts(dir, path);
      case kOlder:
        return LoadOlder(dir, path);
      default:
        return LoadSource(nKind - kLabelKinds, dir, path);
    }
  }

 private:
  CSeeds m_seeds;
};

}  // namespace
}  // namespace readermutate

int main(int argc, char** argv) {
  CWinApp app("WxReaderMutate");
  app.SetRegistryKey("Wexly Mutate");
  if (HMODULE hRes = ::LoadLibraryA("Wxres42.dll")) AfxSetResourceHandle(hRes);
  ::CoInitialize(NULL);
  // The readers report refused files in message boxes: answered at once.
  ::SetEnvironmentVariableA("WX_MSGBOX_AUTO", "1");
  // Texts take their format from the font panel.
  CFontPanel* pFontPanel = new CFontPanel;
  pFontPanel->LoadSettings();
  AddToPanelList(pFontPanel);
  AdoptRegisteredFontPanel();
  readermutate::CEditorReaders readers;
  return mutation::RunMutationDriver(argc, argv, "editor_reader_mutate", readers);
}
