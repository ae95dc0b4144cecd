// The barcode layout object: its data text, the settings of its symbology,
// the numbering ranges inside the data, the request record it hands to the
// barcode engine, the built symbol (bar pattern, postal bars, module
// matrices) and its stored form in the label file.
#pragma once

#include "editor/objects/barcode/BcdExtEngine.h"
#include "editor/objects/barcode/BcdSettings.h"
#include "editor/objects/base/WxObj.h"
#include "platform/wxbcd/Wxbcd.h"

class CBcdPanel;

enum {
  BCD_MAX_RANGES = 250,
  BCD_MAX_SYMBOLS = 16,
  BCD_MATRIX_ROWS = 177,
  BCD_MATRIX_ROW_BYTES = 23,
  BCD_MATRIX_BYTES = BCD_MATRIX_ROWS * BCD_MATRIX_ROW_BYTES,  // 4071: one symbol
  BCD_POSTAL_BAR_BYTES = 100,
  BCD_PDF417_MAX_ROWS = 90,
  BCD_PDF417_ROW_BYTES = 75
};

// One PDF417 symbol: its extent and its module rows (one bit per module).
struct BCD_PDF417_SYMBOL {
  INT32 nRows;
  INT32 nColumns;
  BYTE rows[BCD_PDF417_MAX_ROWS][BCD_PDF417_ROW_BYTES];
};
static_assert(sizeof(BCD_PDF417_SYMBOL) == 6760, "PDF417 symbol record");

class CBcdObj : public CWxObj {
  DECLARE_SERIAL(CBcdObj)
 public:
  CBcdObj();
  explicit CBcdObj(const RECT& rect);
  virtual ~CBcdObj();

  // Back to the panel's defaults (see the constructor).
  void Init();

  virtual void Serialize(CArchive& ar);
  virtual void GetTypeName(CString& strName);
  virtual CWxPanel* GetPanel();
  virtual BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL);
  virtual BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL);
  virtual CWxObj* Clone();
  virtual BOOL Rotate(int nAngle);
  virtual int QueryInfo(int nCode, LPARAM lParam, void* pOut);
  virtual void GetText(CString& strText);
  virtual void SetText(LPCTSTR lpszText, int nMode);
  virtual CString GetCaption(int nMode);

  // Copies everything a duplicate needs from the source, the extension data
  // through the library, then rebuilds the symbol.
  void CopyBarcode(CBcdObj& source);
  // The data-length rule of the protocol.
  BOOL IsDataLengthValid(int nProtocol, int nLength);
  // Builds the symbol from the data (the symbol building completes it,
  // issue 33); the request's first word carries the status.
  void RebuildSymbol();
  // Module (x, y) of two-dimensional symbol nSymbol.
  BOOL GetModule(int nSymbol, int x, int y) const;
  BOOL IsBound() const { return m_pField != NULL; }
  void ClearRanges();

  // ---- Fields, in the order of the object's data ----
  CBcdExtEngine m_ext;
  CPropertyPage* m_pInputPage;
  CPropertyPage* m_pProtocolPage;
  CPropertyPage* m_pSetupPage;
  CPropertyPage* m_pPdf417Page;
  CPropertyPage* m_pQrPage;
  CPropertyPage* m_pDataMatrixPage;
  int m_protocolDefaulted;
  WORD m_version;
  CString m_strDigit0, m_strDigit9, m_strUpperA, m_strUpperZ, m_strLowerA, m_strLowerZ, m_strSpace;
  int m_ranges[BCD_MAX_RANGES][2];
  int m_rangeCount;
  CString m_data;
  CString m_mergedText;
  CString m_fieldText;
  CBcdSettings m_settings;
  BcdRequest* m_request;
  CUIntArray m_widths;
  BYTE* m_postalBars;
  int m_postalBarCount;
  CString m_postcode;
  int m_placeLength;
  CBcdPdf417Settings m_pdf417;
  int m_pdfSpare;
  int m_pdfColumns;
  int m_pdfRows;
  CBcdQrSettings m_qr;
  int m_symbolCount;
  int m_totalColumns;
  int m_totalRows;
  int m_qrSide[BCD_MAX_SYMBOLS];
  BYTE* m_matrix;         // BCD_MAX_SYMBOLS x BCD_MATRIX_BYTES
  CPtrList m_pdfSymbols;  // BCD_PDF417_SYMBOL*, owned
  CBcdDataMatrixSettings m_dm;
  int m_dmColumns[BCD_MAX_SYMBOLS];
  int m_dmRows[BCD_MAX_SYMBOLS];

 private:
  void Construct();
  void FreePdfSymbols();
};

// ---- Availability ----

// The printer allows barcodes (the current document's sheet media flag bit
// 0; without a document the current printer's driver-private byte 52, bit 0)
// and the engine is usable.
BOOL IsBarcodeAvailable();
// Loads Wxbcd from the program's folder, checks it and frees it; a success is
// remembered for the run.
BOOL IsBarcodeEngineAvailable();
// Replaces the printer and engine check (tests; NULL restores it).
typedef BOOL (*PFN_BARCODE_AVAILABLE)();
void SetBarcodeAvailableCheck(PFN_BARCODE_AVAILABLE pfn);
