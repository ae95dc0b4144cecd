// Host of the two-dimensional encoder control: sets the symbology and its
// options as control properties, hands over the data, lets the control
// encode one symbol at a time and reads the size and the module bits back.
// The host lives for one encoding or one check and is never shown.
#pragma once

#include "platform/framework/include/framework.h"

// Bytes of one symbol's module matrix (177 rows of 23 bytes).
#define BCD_QR_RESULT_BUFFER 4071

class CBcdQrMakerDlg {
 public:
  CBcdQrMakerDlg();
  virtual ~CBcdQrMakerDlg();
  CBcdQrMakerDlg(const CBcdQrMakerDlg&) = delete;
  CBcdQrMakerDlg& operator=(const CBcdQrMakerDlg&) = delete;

  // Creates the control from its class id; FALSE when it cannot be made.
  BOOL Create();
  // Releases the control (the host's window ends with it).
  void DestroyWindow();
  BOOL HasControl() const { return m_pControl != NULL; }

  // Setters: 1 when the property was set, 0 for a value outside its range
  // (the property is then left alone).
  int SetSymbolType(int nType);  // 0 QR, 1 Data Matrix, 2 PDF417
  int SetQrModel(int nModel);    // 0..2
  int SetQrLevel(int nLevel);    // 0..3
  int SetQrVersion(int nVersion);
  int SetDataMatrixShape(int nShape);  // 0..1
  int SetPdf417Type(int nType);        // 1..3
  int SetPdf417Level(int nLevel);      // 0..9
  int SetPdf417Columns(int nColumns);  // 0..30
  int SetPdf417Rows(int nRows);        // 0 or 3..90
  int SetPdf417Aspect(int nAspect);    // 1..7
  void SetSymbolCount(int nCount);
  void SetSymbolIndex(int nIndex);  // 0-based

  // Hands over the data as an array of unsigned bytes (length 0: empty).
  int SetData(const BYTE* pData, int nLength);
  void Refresh();
  int GetSymbolWidth();
  int GetSymbolHeight();
  // Decodes the module bits into pOut (at most nOutSize bytes; the rest of
  // a longer result is dropped); *pnLength receives the bytes copied.
  int GetResultBits(BYTE* pOut, int nOutSize, int* pnLength);

  // One byte from a pair of hexadecimal characters as the control writes
  // them ('0'-'9', 'A'-'Z' = 10..; anything else counts 0).
  static BYTE DecodeHexPair(char chHigh, char chLow);

 protected:
  // Writes one property (virtual so that a test can record the writes).
  virtual BOOL PutProperty(DISPID id, const VARIANT& value);
  BOOL PutInt(DISPID id, LONG nValue, VARTYPE vt);
  BOOL GetProperty(DISPID id, VARIANT* pValue);

  IDispatch* m_pControl;
  BOOL m_bComInit;
};
