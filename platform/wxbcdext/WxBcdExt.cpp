// Extension barcode library WxBcdExt (stand-in): one symbology, "Code 39
// Digits", drawn by the engine's protocol 0 and taking digits only. Its own
// data (the length options) is stored in the label file through the editor's
// archive; the text and its ranges are the object's. Built twice: level 2 exports
// GetCLSID, GetSerializeSize and SerializeDataEx; level 1 only SerializeData.
#include <string.h>

#include "platform/framework/include/framework.h"
#include "platform/wxbcd/Wxbcd.h"

#define WXBCDEXT_API extern "C" __declspec(dllexport)

namespace {

const int kMaxRanges = 250;
const DWORD kDataVersion = 1;
// {7D2C41A0-5B1E-4C7A-9E63-2F0B8D4E1A55}
const GUID kClassId = {0x7D2C41A0, 0x5B1E, 0x4C7A, {0x9E, 0x63, 0x2F, 0x0B, 0x8D, 0x4E, 0x1A, 0x55}};

// What the editor exchanges with the library: the current symbology, the
// text and its numbering ranges (the object stores these itself).
struct ExtState {
  int nCurrent = 0;
  CString strText;
  int nRangeCount = 0;
  int ranges[kMaxRanges][2];
  ExtState() { memset(ranges, 0xFF, sizeof(ranges)); }
};

// The library's own data, stored in the label file through the editor's
// archive: the length options of the symbology.
struct ExtData {
  int nLimit = 0;
  int nLengthAuto = 1;
};

ExtData& Data() {
  static ExtData s_data;
  return s_data;
}

ExtState& State() {
  static ExtState s_state;
  return s_state;
}

// The page that edits the data (template 100 of this library).
class CExtInputPage : public CPropertyPage {
 public:
  CExtInputPage() : CPropertyPage(100) {}
};

}  // namespace

WXBCDEXT_API CPropertyPage* WINAPI GetInputPage() {
  static CExtInputPage* s_pPage = new CExtInputPage;
  return s_pPage;
}
WXBCDEXT_API LPCSTR WINAPI GetProtocolName() { return "Code 39 Digits"; }
WXBCDEXT_API int WINAPI GetBaseProtocol() { return BCD_CODE39; }
WXBCDEXT_API void WINAPI GetDefaultInfo(BcdRequest* pRequest) {
  if (!pRequest) return;
  pRequest->protocol = 0;  // the library's symbology 0
  pRequest->narrowBar = 1;
  pRequest->checkDigit = 1;
  pRequest->ratio = 0;
  pRequest->dataLength = 0;  // length from the data
  pRequest->textLength = 1;  // text centred
  pRequest->width = 0;       // quiet zones, parentheses removed
}
WXBCDEXT_API void WINAPI SetCurrentProtocol(int n) { State().nCurrent = n; }
WXBCDEXT_API int WINAPI GetCurrentProtocol() { return State().nCurrent; }
WXBCDEXT_API int WINAPI GetProtocolCount() { return 1; }
WXBCDEXT_API void WINAPI SetBcdText(LPCSTR psz) {
  // Digits only: anything else is left out.
  CString str;
  for (const char* p = psz ? psz : ""; *p; ++p)
    if (*p >= '0' && *p <= '9') str += *p;
  State().strText = str;
}
WXBCDEXT_API LPCSTR WINAPI GetBcdText() { return State().strText; }
WXBCDEXT_API void WINAPI GetNumTbl(int* pRanges) {
  if (pRanges) memcpy(pRanges, State().ranges, sizeof(State().ranges));
}
WXBCDEXT_API void WINAPI SetNumTbl(int* pRanges) {
  if (pRanges) memcpy(State().ranges, pRanges, sizeof(State().ranges));
}
WXBCDEXT_API void WINAPI SetNumCnt(int n) { State().nRangeCount = n < 0 ? 0 : n > kMaxRanges ? kMaxRanges : n; }
WXBCDEXT_API int WINAPI GetNumCnt() { return State().nRangeCount; }
WXBCDEXT_API void WINAPI SetBcdLimitText(int n) { Data().nLimit = n; }
WXBCDEXT_API void WINAPI SetBcdLengthAuto(int n) { Data().nLengthAuto = n; }
WXBCDEXT_API int WINAPI GetBcdLengthAuto() { return Data().nLengthAuto; }
WXBCDEXT_API int WINAPI EnableOKButton() { return !State().strText.IsEmpty(); }
WXBCDEXT_API void WINAPI GetExt() {}
WXBCDEXT_API void WINAPI SetExt() {}
WXBCDEXT_API void WINAPI DataClear() { Data() = ExtData(); }
WXBCDEXT_API LPCSTR WINAPI GetTypeExplanation() { return "Code 39 of digits"; }
WXBCDEXT_API LPCSTR WINAPI GetCharExplanation() { return "0-9"; }
WXBCDEXT_API LPCSTR WINAPI GetLenExplanation() { return "1-48"; }

// The data: a version and the length options.
static void SerializeState(CArchive* pAr) {
  ExtData& d = Data();
  if (pAr->IsStoring()) {
    *pAr << kDataVersion << (DWORD)d.nLimit << (DWORD)d.nLengthAuto;
    return;
  }
  DWORD dwVersion, dwLimit, dwAuto;
  *pAr >> dwVersion;
  if (dwVersion != kDataVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  *pAr >> dwLimit >> dwAuto;
  d.nLimit = (int)dwLimit;
  d.nLengthAuto = (int)dwAuto;
}

#ifdef WXBCDEXT_LEVEL2
WXBCDEXT_API void WINAPI SerializeDataEx(CArchive* pAr) { SerializeState(pAr); }
WXBCDEXT_API GUID* WINAPI GetCLSID(GUID* pId) {
  if (pId) *pId = kClassId;
  return pId;
}
WXBCDEXT_API int WINAPI GetSerializeSize() { return 12; }
#else
WXBCDEXT_API void WINAPI SerializeData(CArchive* pAr) { SerializeState(pAr); }
#endif
