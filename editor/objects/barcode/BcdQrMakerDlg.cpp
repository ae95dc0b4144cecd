/*
 * Drives a COM encoder control through IDispatch, by dispatch id and without a type library.
 * Create starts COM and makes the control, the setters turn the program's values into the
 * control's numbering and put them as properties, Refresh makes it encode, and the getters then
 * read size and module bits. Options and data therefore have to be set before Refresh, and results
 * read after it. Without a control, puts are dropped and reads answer 0. DestroyWindow undoes
 * Create and may be called repeatedly.
 */
#include "editor/objects/barcode/BcdQrMakerDlg.h"

#include <string.h>

#include "editor/objects/barcode/BcdPanel.h"

namespace {

// Dispatch ids of the encoder control.
enum : DISPID {
  kQrDispModel = 6,
  kQrDispWidth = 7,
  kQrDispIndex = 15,
  kQrDispCount = 16,
  kQrDispLevel = 17,
  kQrDispSymbology = 26,
  kQrDispVersion = 35,
  kQrDispPdfType = 37,
  kQrDispPdfLevel = 38,
  kQrDispDmShape = 39,
  kQrDispPdfColumns = 40,
  kQrDispPdfRows = 41,
  kQrDispPdfAspect = 43,
  kQrDispHeight = 44,
  kQrDispResult = 46,
  kQrDispData = 47,
  kQrDispRefresh = -550
};

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  // Letters beyond F are accepted as well: 'A' (65) gives 10 and 'Z' (90) gives 35.
  if (ch >= 'A' && ch <= 'Z') return ch - 55;
  return 0;
}

}  // namespace

CBcdQrMakerDlg::CBcdQrMakerDlg() : m_pControl(NULL), m_bComInit(FALSE) {}

CBcdQrMakerDlg::~CBcdQrMakerDlg() { DestroyWindow(); }

BOOL CBcdQrMakerDlg::Create() {
  // Releases an earlier control first, so calling Create twice neither leaks it nor leaves COM
  // initialized once too often.
  DestroyWindow();
  // Each successful CoInitialize, S_FALSE included, needs one CoUninitialize. After a failure none
  // is due, and the control is still tried, as the thread may already run COM in another mode.
  m_bComInit = SUCCEEDED(::CoInitialize(NULL));
  HRESULT hr = ::CoCreateInstance(CLSID_BcdQrMaker, NULL, CLSCTX_INPROC_SERVER, IID_IDispatch, (void**)&m_pControl);
  if (FAILED(hr)) m_pControl = NULL;
  return m_pControl != NULL;
}

void CBcdQrMakerDlg::DestroyWindow() {
  // The control has to be released before CoUninitialize, which may unload the library its code
  // lives in.
  if (m_pControl) m_pControl->Release();
  m_pControl = NULL;
  if (m_bComInit) ::CoUninitialize();
  m_bComInit = FALSE;
}

BOOL CBcdQrMakerDlg::PutProperty(DISPID id, const VARIANT& value) {
  if (!m_pControl) return FALSE;
  // Invoke wants a pointer to a non-const argument, hence this copy. It is shallow: a string or
  // array inside still belongs to the caller.
  VARIANT v = value;
  // A property put must name its one argument DISPID_PROPERTYPUT, otherwise IDispatch
  // implementations refuse the call.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&v, &named, 1, 1};
  return SUCCEEDED(
      m_pControl->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, NULL, NULL, NULL));
}

BOOL CBcdQrMakerDlg::PutInt(DISPID id, LONG nValue, VARTYPE vt) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = vt;
  // The value has to sit in the union member that matches vt; VT_I2 keeps just the low 16 bits.
  if (vt == VT_I2)
    v.iVal = (SHORT)nValue;
  else
    v.lVal = nValue;
  return PutProperty(id, v);
}

BOOL CBcdQrMakerDlg::GetProperty(DISPID id, VARIANT* pValue) {
  ::VariantInit(pValue);
  if (!m_pControl) return FALSE;
  DISPPARAMS none = {NULL, NULL, 0, 0};
  return SUCCEEDED(
      m_pControl->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, pValue, NULL, NULL));
}

int CBcdQrMakerDlg::SetSymbolType(int nType) {
  // Indexed by nType, so 1 is sent as 17 and 2 as 16. As in the other setters, the returned 1 says
  // that the argument was in range; the result of PutInt is not passed on.
  static const LONG kSymbology[] = {0, 17, 16};
  if (nType < 0 || nType > 2) return 0;
  PutInt(kQrDispSymbology, kSymbology[nType], VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetQrModel(int nModel) {
  if (nModel < 0 || nModel > 2) return 0;
  // The control counts models from 1, so 0..2 is sent as 1..3.
  PutInt(kQrDispModel, nModel + 1, VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetQrLevel(int nLevel) {
  if (nLevel < 0 || nLevel > 3) return 0;
  PutInt(kQrDispLevel, nLevel, VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetQrVersion(int nVersion) {
  PutInt(kQrDispVersion, nVersion, VT_I2);
  return 1;
}

int CBcdQrMakerDlg::SetDataMatrixShape(int nShape) {
  if (nShape < 0 || nShape > 1) return 0;
  PutInt(kQrDispDmShape, nShape + 1, VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetPdf417Type(int nType) {
  if (nType < 1 || nType > 3) return 0;
  PutInt(kQrDispPdfType, nType, VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetPdf417Level(int nLevel) {
  if (nLevel < 0 || nLevel > 9) return 0;
  PutInt(kQrDispPdfLevel, nLevel, VT_I4);
  return 1;
}

int CBcdQrMakerDlg::SetPdf417Columns(int nColumns) {
  if (nColumns < 0 || nColumns > 30) return 0;
  PutInt(kQrDispPdfColumns, nColumns, VT_I2);
  return 1;
}

int CBcdQrMakerDlg::SetPdf417Rows(int nRows) {
  // 0 is let through although it lies outside 3..90; 1 and 2 are refused.
  if (nRows != 0 && (nRows < 3 || nRows > 90)) return 0;
  PutInt(kQrDispPdfRows, nRows, VT_I2);
  return 1;
}

int CBcdQrMakerDlg::SetPdf417Aspect(int nAspect) {
  if (nAspect < 1 || nAspect > 7) return 0;
  PutInt(kQrDispPdfAspect, nAspect, VT_I4);
  return 1;
}

void CBcdQrMakerDlg::SetSymbolCount(int nCount) { PutInt(kQrDispCount, nCount, VT_I2); }

void CBcdQrMakerDlg::SetSymbolIndex(int nIndex) { PutInt(kQrDispIndex, nIndex + 1, VT_I2); }

int CBcdQrMakerDlg::SetData(const BYTE* pData, int nLength) {
  if (nLength < 0 || (nLength > 0 && !pData)) return 0;
  // The bytes are copied into an array of this call's own, so pData need not outlive it. For
  // length 0 an empty array is sent.
  SAFEARRAY* pArray = ::SafeArrayCreateVector(VT_UI1, 0, (ULONG)nLength);
  if (!pArray) return 0;
  void* pBytes = NULL;
  if (FAILED(::SafeArrayAccessData(pArray, &pBytes))) {
    ::SafeArrayDestroy(pArray);
    return 0;
  }
  if (nLength > 0) memcpy(pBytes, pData, (size_t)nLength);
  ::SafeArrayUnaccessData(pArray);
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = pArray;
  // The caller keeps ownership of the argument of a put, so the array is destroyed here whether or
  // not the put succeeded.
  PutProperty(kQrDispData, v);
  ::SafeArrayDestroy(pArray);
  return 1;
}

void CBcdQrMakerDlg::Refresh() {
  if (!m_pControl) return;
  DISPPARAMS none = {NULL, NULL, 0, 0};
  m_pControl->Invoke(kQrDispRefresh, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, NULL, NULL, NULL);
}

int CBcdQrMakerDlg::GetSymbolWidth() {
  VARIANT v;
  if (!GetProperty(kQrDispWidth, &v)) return 0;
  // Converts in place, because the control may answer in another numeric type; 0 stands for a
  // failed conversion as well as for a failed read.
  int n = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_I4)) ? (int)v.lVal : 0;
  ::VariantClear(&v);
  return n;
}

int CBcdQrMakerDlg::GetSymbolHeight() {
  VARIANT v;
  if (!GetProperty(kQrDispHeight, &v)) return 0;
  int n = SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_I4)) ? (int)v.lVal : 0;
  ::VariantClear(&v);
  return n;
}

BYTE CBcdQrMakerDlg::DecodeHexPair(char chHigh, char chLow) {
  // "4F" gives 64 + 15 = 79. The mask keeps the shifted high digit within one byte.
  return (BYTE)(((HexValue(chHigh) << 4) & 0xFF) + HexValue(chLow));
}

int CBcdQrMakerDlg::GetResultBits(BYTE* pOut, int nOutSize, int* pnLength) {
  if (pnLength) *pnLength = 0;
  VARIANT v;
  if (!GetProperty(kQrDispResult, &v)) return 0;
  if (v.vt != VT_BSTR) {
    ::VariantClear(&v);
    return 0;
  }
  CString strHex(v.bstrVal);  // converted to the ANSI code page
  ::VariantClear(&v);
  // Two characters make one byte, and an odd last character is ignored: 5 characters give 2 bytes.
  const int nBytes = strHex.GetLength() / 2;
  // The caller's buffer bounds the copy; a longer result is cut there.
  const int nCopy = pOut && nOutSize > 0 ? (nBytes < nOutSize ? nBytes : nOutSize) : 0;
  LPCSTR psz = strHex;
  for (int i = 0; i < nCopy; ++i) pOut[i] = DecodeHexPair(psz[2 * i], psz[2 * i + 1]);
  // Reports the bytes copied, not the bytes available, so a cut result cannot be told from one
  // that fits exactly.
  if (pnLength) *pnLength = nCopy;
  return 1;
}
