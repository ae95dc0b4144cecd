// Damaged-input driver of the label editor's readers (editor_reader_mutate):
// the parts its two sources share. ReaderMutate.cpp holds the label kinds
// (label files, layout parts, older labels) and the program;
// ReaderMutateSources.cpp the pictures and the record sources.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/tests/MutationDriverSupport.h"

class CWxDoc;

namespace readermutate {

using mutation::Bytes;

// The streams of a compound file, top level only (a label's streams, a
// workbook's).
struct CStreams {
  std::vector<std::wstring> names;
  std::vector<Bytes> data;
};
BOOL ReadStreams(const std::string& path, CStreams* pOut);
BOOL WriteStreams(const std::string& path, const CStreams& s);

void PutW(Bytes& v, size_t off, WORD w);
void PutD(Bytes& v, size_t off, DWORD d);

// A loaded label saved, opened and saved again: kLoaded when the two main
// streams match, else kChanged.
char SaveTwice(CWxDoc* pDoc, const std::string& first, const std::string& second);

// Pictures and record sources: their kinds follow the label kinds.
enum SourceKind { kBmp, kWmf, kEmf, kPng, kJpeg, kTiff, kCsv, kText, kWorkbook, kHtml, kXml, kSourceKinds };
extern const char* const kSourceKindNames[kSourceKinds];
// File names of the inputs (a text folder's table is its file).
extern const char* const kSourceInputNames[kSourceKinds];
BOOL MakeSourceSeeds(const std::string& dir);
BOOL WriteSourceInput(int nKind, mutation::CRandom& rnd, const std::string& path, BOOL bMutate);
char LoadSource(int nKind, const std::string& dir, const std::string& path);

}  // namespace readermutate
