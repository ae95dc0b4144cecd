// The barcode layout object: its data text, the settings of its symbology,
// the numbering ranges inside the data, the request record it hands to the
// barcode engine, the built symbol (bar pattern, postal bars, module
// matrices) and its stored form in the label file.
#pragma once

#include "editor/objects/barcode/BcdExtEngine.h"
#include "editor/objects/barcode/BcdSettings.h"
#include "editor/objects/base/WxObj.h"
#include "platform/wxbcd/Wxbcd.h"

#include <vector>

class CLayoutSheet;
class CBcdPanel;
class CBcdInputDlg;
class CBcdProtocolDlg;
class CBcdSetupDlg;
class CBcdPdf417Dlg;
class CBcdQrcodeDlg;
class CBcdDataMatrixDlg;

// Symbol status in the request's first word after a build (a built symbol
// leaves its protocol there).
enum {
  BCD_STATUS_VERSION_FAILED = 207,  // a QR version tried while sizing did not hold the data
  BCD_STATUS_CHECK_DIGIT = 223,     // the typed check digit differs from the engine's
  BCD_STATUS_UNMERGED = 239,        // bound to a field whose merged text is empty
  BCD_STATUS_INVALID = 255          // data invalid or building failed
};

// Resolution rows of the narrow-bar table: row 7 serves the screen.
enum { BCD_SCREEN_ROW = 7, BCD_RESOLUTION_ROWS = 16 };
// Narrow-bar code sent to the engine and device units per engine unit, by
// resolution row (0..15) and width index (0..3).
int GetBcdNarrowBarCode(int nRow, int nIndex);
int GetBcdWidthUnit(int nRow, int nIndex);
// Resolution row of a printer resolution along the symbol's length
// ((dpi + 45) / 90 - 1), lowered for MiniBarcode; rows above 15 use row 7.
int GetBcdResolutionRow(int nDpi, BOOL bMiniBarcode);

// Walking from the start of a zero-terminated byte text: 1 when nIndex starts
// a single-byte character, 2 when it starts a double-byte one, 3 when it is
// the second byte of one; 0 for a negative index.
int GetDbcsPosition(const BYTE* pBytes, int nIndex);
// Data-length limits of a protocol: 1..99 for the customer barcode (answer
// 0), else the engine's (0 and both limits 0 without the engine).
int GetBarcodeProtocolLimit(int nProtocol, int* pMin, int* pMax);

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
  virtual void Draw(CDC* pDC, UINT nFlags);
  virtual BOOL MoveHandleTo(int nHandle, int x, int y, int nMode);
  virtual BOOL SetRect(const RECT& rect);
  virtual BOOL ResizeTo(const RECT& rect, int nMode, int nAnchor);
  virtual void MergeField(CDBMerge* pMerge, BOOL bPlaceholder);
  virtual void StepNumbering(int nStep);
  virtual UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord);
  virtual BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext);
  // The "2DBarcode%d" section of the two-dimensional protocols.
  virtual BOOL Write2DProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext);

  // Copies everything a duplicate needs from the source, the extension data
  // through the library, then rebuilds the symbol.
  void CopyBarcode(CBcdObj& source);
  // The data-length rule of the protocol.
  BOOL IsDataLengthValid(int nProtocol, int nLength);
  // Checks the data and builds the symbol; the request's first word carries
  // the status, the rectangle takes the symbol's size around the anchor.
  void RebuildSymbol();
  WORD GetStatus() const { return m_request ? m_request->protocol : (WORD)BCD_STATUS_INVALID; }
  // The data check of a protocol: 0 invalid, nonzero valid; strOut receives
  // the text that will be encoded.
  BOOL CheckData(int nProtocol, LPCSTR pszText, CString& strOut, BOOL bCheckLength, int nStartStop);
  // Builders: 0 failure, 1 success (linear: 2 for a check-digit mismatch).
  int BuildLinear(const CString& strText);
  int BuildPostal(const CString& strText);
  int BuildPdf417(const CString& strText);
  int BuildQrCode(const CString& strText);
  int BuildDataMatrix(const CString& strText);
  // Checks and builds the QR symbol with the present settings (sizing);
  // status 207 on failure.
  BOOL TryQrVersion();
  // The Data Matrix prefix rule; answers the characters put in front.
  int InsertDataPrefix(CString& strText);
  // The text as bytes, each "[NUL]" one 0 byte; answers the byte count.
  static int DataToBytes(const CString& strText, std::vector<BYTE>& bytes);
  // QR version of a symbol side (0 when none has it).
  static int QrVersionFromSide(int nModel, int nSide);
  // Quiet margin and length of the linear symbol in 1/720 inch for an engine
  // width at width index nIndex.
  int GetLinearMargin() const;
  int GetLinearLength(int nEngineWidth, int nIndex) const;

  // ---- Property editing ----
  // Runs the barcode property sheet; 0 when the protocol cannot be built.
  virtual BOOL EditProperties();
  // Object to page (nDirection 0) and back (1).
  void ExchangeInputPage(CBcdInputDlg* pPage, int nDirection);
  void ExchangeProtocolPage(CBcdProtocolDlg* pPage, int nDirection);
  void ExchangeSetupPage(CBcdSetupDlg* pPage, int nDirection);
  void ExchangePdf417Page(CBcdPdf417Dlg* pPage, int nDirection);
  void ExchangeQrPage(CBcdQrcodeDlg* pPage, int nDirection);
  void ExchangeDataMatrixPage(CBcdDataMatrixDlg* pPage, int nDirection);

  // ---- Text exchange ----
  // The profile's "Data" value: the data with its numbering ranges as
  // "{{Num,low,high,text,1}}" field codes, in the template form.
  CString BuildProfileData();
  // Steps the character at nPos up (1) or down (-1); answers the carry width
  // (0 none, 1, 2 for a double-byte character).
  int StepCharacter(int nPos, int nDirection);
  // Protocols 7 and 8 on a double-byte system other than 932, not bound: the
  // data is typed and numbered in its display form.
  BOOL IsEscapedMode();

  // ---- Sizing ----
  // The size nearest to the asked one; may change Width, the PDF417 module
  // width and row height, the cell size.
  void CalcPreferredSize(int& cx, int& cy);
  // The largest size not beyond the asked one for a drag of the handle; may
  // also change the QR version (VersionByMouse).
  void CalcHandleSize(int& cx, int& cy, int nHandle);
  // The last build gave a symbol (the status is the protocol).
  BOOL IsSymbolBuilt() const;
  // L(k): the linear symbol's length at width index k.
  int LinearLengthAt(int nIndex) const;
  // The two-dimensional symbol's size in 1/720 inch (turned with the object).
  SIZE GetSymbolSize() const;

  // ---- Drawing ----
  // Printer resolution (axis 0 horizontal, 1 vertical), at least 90; 360
  // without a document.
  int GetPrinterResolution(int nAxis);
  // The sheet's printer has at least 226 dots per inch across.
  BOOL IsHighResolution();
  BOOL GetPdfModule(const BCD_PDF417_SYMBOL& symbol, int x, int y) const;
  // A font of the OCR-B faces: "DV-OCRB" turned with the object, else
  // "WX OCR-B".
  HFONT CreateCaptionFont(int nHeight, BOOL bRotated, int nWidth);
  void DrawMessage(CDC* pDC, const RECT& rc, const CString& strText, double sy, double sx);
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
  POINT GetAnchorPoint(const RECT& rc) const;
  void KeepAnchor(const RECT& rcBefore);
  int Build2D(int nProtocol, const CString& strText);
  int GetAvailableJointExtent();
  void Get2DExtents(int* pP, int* pQ, int* pP0, int* pQ0) const;
  int LinearAcross(int nAsked) const;
  void ChooseQrVersion(int nSide, bool bLengthSide);
  SIZE Calc2DSize(int nProtocol, int nCount, int nColumns, int nRows, int nJointVert, int nJointSpace) const;
  struct DrawGeometry;
  void DrawLinear(CDC* pDC, const DrawGeometry& g, int nUnit);
  void DrawCaptionText(CDC* pDC, const DrawGeometry& g, int nUnit, int nBarSide);
  void DrawPostal(CDC* pDC, const DrawGeometry& g);
  void DrawModules(CDC* pDC, const DrawGeometry& g, int nProtocol);
};

// ---- Escaped forms of the data ----

// Linear template form: byte 127 "\W", bytes 176..212 "\" + escape digit;
// other bytes (213..255 among them) unchanged.
CString ToLinearTemplateForm(const CString& strRaw);
// Two-dimensional template form: "[NUL]" as a 0 byte, bytes 0..31 and 127
// escaped, double-byte characters unchanged.
CString To2DTemplateForm(const CString& strRaw);
// The display form both ways ("\W" always reads back as 127); answer the
// output length.
int ToDisplayForm(const CString& strRaw, CString& strOut);
int FromDisplayForm(const CString& strDisplay, CString& strOut);

// ---- Availability ----

// The printer allows barcodes (the current document's sheet media flag bit
// 0; without a document, or while it has no current page, the current
// printer's feature word bit 0) and the engine is usable.
BOOL IsBarcodeAvailable();
// The same for a given sheet (the sheet of a page being read); a null sheet
// leaves it to the current printer.
BOOL IsBarcodeAvailableOn(const CLayoutSheet* pSheet);
// Loads Wxbcd from the program's folder, checks it and frees it; a success is
// remembered for the run.
BOOL IsBarcodeEngineAvailable();
// Replaces the printer and engine check (tests; NULL restores it).
typedef BOOL (*PFN_BARCODE_AVAILABLE)();
void SetBarcodeAvailableCheck(PFN_BARCODE_AVAILABLE pfn);
