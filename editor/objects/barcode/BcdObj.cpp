/*
 * Implements a barcode object for label documents, which takes its settings from the barcode panel
 * and its content from text, and regenerates the symbol from both. The constructors go through
 * Construct, which prepares the buffers and then calls Init to empty the state, copy the panel's
 * settings and limit the bar height. SetText, CopyBarcode and loading put data and ranges in place
 * first and then call RebuildSymbol. Availability is decided in layers: an installed callback,
 * then the printer's feature bit, then a probe of the engine library.
 */
#include "editor/objects/barcode/BcdObj.h"

#include <string.h>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_SERIAL(CBcdObj, CWxObj, 0)

namespace {

// Highest stored version that Serialize reads in full; m_version returns to this value once a load
// or save has passed the settings.
const WORD kBcdObjVersion = 2;
const int kBcdMinBarHeight = 128;
const int kBcdMaxBarHeight = 720;

// While set, this callback replaces both the printer check and the engine probe.
PFN_BARCODE_AVAILABLE s_pfnBcdAvailable = NULL;

}  // namespace

// ---- Availability ----

void SetBarcodeAvailableCheck(PFN_BARCODE_AVAILABLE pfn) { s_pfnBcdAvailable = pfn; }

// Loads the engine only to test its entry points and releases it again. Only success is
// remembered: after a failure the next call probes again, so a library that appears later is
// noticed without a restart.
BOOL IsBarcodeEngineAvailable() {
  static BOOL s_bAvailable = FALSE;
  if (s_bAvailable) return TRUE;
  HMODULE hModule = ::LoadLibraryA(GetProgramFilePath("Wxbcd.dll"));
  if (!hModule) return FALSE;
  BCD_ENGINE_ENTRIES entries;
  LookupBcdEngine(hModule, &entries);
  // Evaluated before FreeLibrary, because addresses looked up in a module are no longer valid once
  // it is unloaded.
  s_bAvailable = IsBcdEngineUsable(entries);
  ::FreeLibrary(hModule);
  return s_bAvailable;
}

BOOL IsBarcodeAvailable() {
  CWxDoc* pDoc = GetCurrentDoc();
  return IsBarcodeAvailableOn(pDoc != NULL ? pDoc->GetCurrentSheet() : NULL);
}

BOOL IsBarcodeAvailableOn(const CLayoutSheet* pSheet) {
  if (s_pfnBcdAvailable) return s_pfnBcdAvailable();
  // Without a sheet (no current label, or one without a current page) the
  // current printer decides, through the feature word a sheet bound to it
  // would answer.
  if (pSheet != NULL) {
    // With a sheet, bit 0 of its media flags must be set; otherwise the engine is not even probed.
    if (!(pSheet->GetMediaFlags() & 1)) return FALSE;
  } else if (CPrinterList* pList = GetPrinterList()) {
    if (CPrinterInfo* pPrinter = pList->GetCurrentPrinter()) {
      const PRINTER_MODEL* pModel = pPrinter->GetDriverExtra();
      // Only a known model without bit 0 refuses here. A missing list, printer or model falls
      // through to the engine probe.
      if (pModel != NULL && !(pModel->dwFeatures & 1)) return FALSE;
    }
  }
  return IsBarcodeEngineAvailable();
}

// ---- Construction ----

CBcdObj::CBcdObj() { Construct(); }

CBcdObj::CBcdObj(const RECT& rect) : CWxObj(rect) { Construct(); }

void CBcdObj::Construct() {
  m_pInputPage = m_pProtocolPage = m_pSetupPage = NULL;
  m_pPdf417Page = m_pQrPage = m_pDataMatrixPage = NULL;
  m_protocolDefaulted = 0;
  m_version = kBcdObjVersion;
  // These two must be null before Init runs, since Init allocates them only when it finds null.
  m_request = NULL;
  m_postalBars = NULL;
  m_postalBarCount = 0;
  m_placeLength = 0;
  m_pdfSpare = m_pdfColumns = m_pdfRows = 0;
  m_symbolCount = m_totalColumns = m_totalRows = 0;
  // Init clears this buffer without allocating it, so it has to exist before that call.
  m_matrix = new BYTE[BCD_MAX_SYMBOLS * BCD_MATRIX_BYTES];
  // -1 means that no extension barcode is selected and m_nProtocol alone names the symbology.
  m_settings.m_nExtBarcode = -1;
  m_settings.m_nStartStop = 0;
  m_settings.m_nMiniBarcode = 0;
  Init();
}

CBcdObj::~CBcdObj() {
  delete m_request;
  delete[] m_postalBars;
  FreePdfSymbols();
  delete[] m_matrix;
}

// The list owns its symbols but holds them as untyped pointers, hence the cast before delete.
void CBcdObj::FreePdfSymbols() {
  while (!m_pdfSymbols.IsEmpty()) delete (BCD_PDF417_SYMBOL*)m_pdfSymbols.RemoveHead();
}

// Unused slots hold -1 in both ends; m_rangeCount tells how many leading slots are in use.
void CBcdObj::ClearRanges() {
  for (auto& range : m_ranges) range[0] = range[1] = -1;
  m_rangeCount = 0;
}

// Can run again on an existing object: the request and postal buffers are reused, and old PDF417
// symbols are freed before the counts are reset.
void CBcdObj::Init() {
  m_version = kBcdObjVersion;
  if (!m_request) m_request = new BcdRequest;
  memset(m_request, 0, sizeof(*m_request));
  m_dwFlags = 0;
  m_widths.SetSize(3);
  for (int i = 0; i < 3; ++i) m_widths[i] = 0;
  if (!m_postalBars) m_postalBars = new BYTE[BCD_POSTAL_BAR_BYTES];
  memset(m_postalBars, 0, BCD_POSTAL_BAR_BYTES);
  m_postalBarCount = 0;
  FreePdfSymbols();
  m_pdfColumns = m_pdfRows = 0;
  m_totalColumns = m_totalRows = 0;
  memset(m_qrSide, 0, sizeof(m_qrSide));
  memset(m_dmColumns, 0, sizeof(m_dmColumns));
  memset(m_dmRows, 0, sizeof(m_dmRows));
  memset(m_matrix, 0, BCD_MAX_SYMBOLS * BCD_MATRIX_BYTES);
  m_postcode.Empty();
  m_placeLength = 0;
  m_symbolCount = 0;
  ClearRanges();
  m_data.Empty();
  m_mergedText.Empty();
  m_strDigit0.LoadString(IDS_BCD_DIGIT0);
  m_strDigit9.LoadString(IDS_BCD_DIGIT9);
  m_strSpace.LoadString(IDS_FULLWIDTH_SPACE);
  m_strUpperA.LoadString(IDS_BCD_UPPER_A);
  m_strUpperZ.LoadString(IDS_BCD_UPPER_Z);
  m_strLowerA.LoadString(IDS_BCD_LOWER_A);
  m_strLowerZ.LoadString(IDS_BCD_LOWER_Z);

  // The full mask with no panel given makes SetAttributes fall back to GetPanel and copy all
  // barcode settings. The protocol and height steps below depend on them.
  SetAttributes((DWORD)-1, 0, NULL);
  // A panel without a protocol gives protocol 0, and the flag records that this was a default and
  // not a choice.
  if (m_settings.m_nProtocol == BCD_PROTOCOL_NONE) {
    m_settings.m_nProtocol = 0;
    m_protocolDefaulted = 1;
  } else {
    m_protocolDefaulted = 0;
  }

  // The bar height runs along y, or along x when the object is turned by a
  // quarter; it is kept within 128 .. min(720, Height).
  const bool bTurned = m_nAngle == 90 || m_nAngle == 270;
  // References, so writing nEnd moves the edge of m_rect itself while the start edge stays put.
  LONG& nStart = bTurned ? m_rect.left : m_rect.top;
  LONG& nEnd = bTurned ? m_rect.right : m_rect.bottom;
  int nHeight = nEnd - nStart;
  if (nHeight > m_settings.m_nHeight) nHeight = m_settings.m_nHeight;
  if (nHeight > kBcdMaxBarHeight) nHeight = kBcdMaxBarHeight;
  // The minimum is applied last and therefore wins over a smaller setting. For example, top 100
  // and bottom 1000 with a setting of 500 give bottom 600; a setting of 900 is cut to 720, giving
  // bottom 820; a setting of 50 is raised to 128, giving bottom 228.
  if (nHeight < kBcdMinBarHeight) nHeight = kBcdMinBarHeight;
  nEnd = nStart + nHeight;

  m_ext.Load();
}

// ---- Attributes and panel ----

CWxPanel* CBcdObj::GetPanel() { return GetBcdPanel(); }

void CBcdObj::GetTypeName(CString& strName) { strName.LoadString(IDS_BCDOBJ_TYPENAME); }

// Copies from panel to object. Barcode settings move only as a whole, under the full mask; with
// other masks just the base class acts.
BOOL CBcdObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  BOOL bResult = CWxObj::SetAttributes(dwMask, lReserved, pPanel);
  if (!pPanel) pPanel = GetPanel();
  if (dwMask == (DWORD)-1 && pPanel && pPanel->IsKindOf(RUNTIME_CLASS(CBcdPanel))) {
    CBcdPanel* pBcd = (CBcdPanel*)pPanel;
    m_settings = pBcd->m_settings;
    m_pdf417 = pBcd->m_pdf417;
    m_qr = pBcd->m_qr;
    m_dm = pBcd->m_dm;
    return TRUE;
  }
  return bResult;
}

BOOL CBcdObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  // The mask 0x80000000 bypasses the base class, and since it is not the full mask either, the
  // call returns FALSE without touching the panel.
  BOOL bResult = dwMask == 0x80000000 ? FALSE : CWxObj::GetAttributes(dwMask, nColorTarget, pPanel);
  if (!pPanel) pPanel = GetPanel();
  if (dwMask == (DWORD)-1 && pPanel && pPanel->IsKindOf(RUNTIME_CLASS(CBcdPanel))) {
    CBcdPanel* pBcd = (CBcdPanel*)pPanel;
    pBcd->m_settings = m_settings;
    pBcd->m_pdf417 = m_pdf417;
    pBcd->m_qr = m_qr;
    pBcd->m_dm = m_dm;
    return TRUE;
  }
  return bResult;
}

// ---- Text ----

void CBcdObj::GetText(CString& strText) { strText = (IsBound() && !m_mergedText.IsEmpty()) ? m_mergedText : m_data; }

// Null counts as empty text. The ranges are cleared before the rebuild so that it does not see
// those of the previous text.
void CBcdObj::SetText(LPCTSTR lpszText, int) {
  m_data = lpszText ? lpszText : "";
  ClearRanges();
  RebuildSymbol();
}

CString CBcdObj::GetCaption(int nMode) {
  if (nMode != 1) return CWxObj::GetCaption(nMode);
  if (m_settings.m_nExtBarcode == -1) return GetBcdProtocolName(m_settings.m_nProtocol);
  // The extension must be switched to this object's protocol before it is asked for a name.
  m_ext.SetCurrentProtocol(m_settings.m_nExtBarcode);
  return m_ext.GetProtocolName();
}

// ---- Queries ----

int CBcdObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  switch (nCode) {
    case 12:
      // Needs both a protocol the panel supports and at least one range.
      return GetBcdPanel()->IsProtocolSupported(m_settings.m_nProtocol) && m_rangeCount >= 1 ? 1 : 0;
    case 34:
      return 1;
    case 14:
      return 264959;
    case 22:
      return 197;
    case 30: {
      // Bit 4 overrides everything else: PDF417 answers 1026 for 0x200 but 0 for 0x204. Linear
      // protocols ignore the 0x200 bit.
      if (lParam & 4) return 0;
      const int nProtocol = m_settings.m_nProtocol;
      if (nProtocol >= 0 && nProtocol <= BCD_PROTOCOL_LINEAR_LAST) return 1024;
      if (nProtocol >= BCD_PROTOCOL_PDF417 && nProtocol <= BCD_PROTOCOL_MICROQR && (lParam & 0x200)) return 1026;
      return 0;
    }
    default:
      return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
}

BOOL CBcdObj::Rotate(int nAngle) {
  if (!CWxObj::Rotate(nAngle)) return FALSE;
  m_rect = GetNormalizedRect();
  return TRUE;
}

BOOL CBcdObj::IsDataLengthValid(int nProtocol, int nLength) {
  switch (nProtocol) {
    case BCD_PROTOCOL_PDF417:
      return CBcdPdf417Settings::MaxDataLength(nLength);
    case BCD_PROTOCOL_QR:
      return CBcdQrSettings::MaxDataLength(nLength);
    case BCD_PROTOCOL_DATAMATRIX:
      return CBcdDataMatrixSettings::MaxDataLength(nLength);
    default:
      return GetBcdPanel()->EngineCheckDataLength(nProtocol, nLength);
  }
}

BOOL CBcdObj::GetModule(int nSymbol, int x, int y) const {
  if (nSymbol < 0 || nSymbol >= BCD_MAX_SYMBOLS || x < 0 || y < 0 || x >= BCD_MATRIX_ROW_BYTES * 8 ||
      y >= BCD_MATRIX_ROWS)
    return FALSE;
  // Modules are packed eight to a byte, lowest bit first. For symbol 0, x = 10, y = 2, this reads
  // the second byte of the third row and tests mask 4.
  const BYTE* pRow = m_matrix + nSymbol * BCD_MATRIX_BYTES + y * BCD_MATRIX_ROW_BYTES;
  return (pRow[x / 8] & (1 << (x % 8))) != 0;
}

// ---- Copies ----

CWxObj* CBcdObj::Clone() {
  // Callers must expect NULL when barcodes are unavailable; otherwise they receive a new object.
  if (!IsBarcodeAvailable()) return NULL;
  CBcdObj* pCopy = new CBcdObj(m_rect);
  pCopy->CopyBarcode(*this);
  return pCopy;
}

// The matrix, postal bars and PDF417 symbols are not copied but left to RebuildSymbol, which is
// skipped when there is no data. The target's m_request must already exist, which its constructor
// ensures.
void CBcdObj::CopyBarcode(CBcdObj& source) {
  CWxObj::CopyFrom(source);
  m_settings = source.m_settings;
  m_pdf417 = source.m_pdf417;
  m_qr = source.m_qr;
  m_dm = source.m_dm;
  m_postcode = source.m_postcode;
  m_placeLength = source.m_placeLength;
  m_symbolCount = source.m_symbolCount;
  m_request->protocol = source.m_request->protocol;
  memcpy(m_ranges, source.m_ranges, sizeof(m_ranges));
  m_rangeCount = source.m_rangeCount;
  m_data = source.m_data;
  m_mergedText = source.m_mergedText;
  m_ext.CopyFrom(source.m_ext);
  if (!m_data.IsEmpty()) RebuildSymbol();
}

// ---- Stored form ----

void CBcdObj::Serialize(CArchive& ar) {
  // The archive is a plain sequence without field tags, so the storing and loading branches must
  // keep the same order: base, version, settings, protocol block, ranges, text, extension data.
  CWxObj::Serialize(ar);
  WORD wVersion = kBcdObjVersion;
  if (ar.IsStoring()) {
    ar << m_version;
    wVersion = m_version;
  } else {
    ar >> wVersion;
    if (wVersion > kBcdObjVersion) return;
  }
  // Bound objects never carry extension data; neither does an object whose
  // extension library is not at hand when it is written.
  if (IsBound() || (ar.IsStoring() && !m_ext.IsLoaded())) m_settings.m_nExtBarcode = -1;

  const int nLevel = m_ext.GetLevel();
  if (ar.IsStoring())
    m_settings.Store(ar, wVersion, nLevel);
  else
    m_settings.Load(ar, wVersion, nLevel);

  // The protocol selects which block follows, so the settings have to be loaded before this
  // switch.
  switch (m_settings.m_nProtocol) {
    case BCD_PROTOCOL_PDF417:
      if (ar.IsStoring())
        m_pdf417.Store(ar);
      else
        m_pdf417.Load(ar);
      break;
    case BCD_PROTOCOL_QR:
      if (ar.IsStoring())
        m_qr.Store(ar, wVersion);
      else
        m_qr.Load(ar, wVersion);
      break;
    case BCD_PROTOCOL_DATAMATRIX:
      if (ar.IsStoring())
        m_dm.Store(ar);
      else
        m_dm.Load(ar);
      break;
    default:
      break;
  }
  m_version = kBcdObjVersion;

  if (ar.IsStoring()) {
    ar << (DWORD)m_rangeCount;
    for (int i = 0; i < m_rangeCount; ++i) ar << (DWORD)m_ranges[i][0] << (DWORD)m_ranges[i][1];
    ar << m_data;
  } else {
    // At most 250 ranges are kept; pairs stored beyond them are read and
    // dropped.
    DWORD dwCount;
    ar >> dwCount;
    ClearRanges();
    for (DWORD i = 0; i < dwCount; ++i) {
      DWORD dwStart, dwEnd;
      // Every stored pair is read, even one that is dropped, because the text follows directly
      // after the last pair.
      ar >> dwStart >> dwEnd;
      if (i < (DWORD)BCD_MAX_RANGES) {
        m_ranges[i][0] = (int)dwStart;
        m_ranges[i][1] = (int)dwEnd;
      }
    }
    // The comparison is done unsigned before the cast, so a huge count becomes the limit and not a
    // negative number.
    m_rangeCount = dwCount > (DWORD)BCD_MAX_RANGES ? BCD_MAX_RANGES : (int)dwCount;
    ar >> m_data;
    // These are not in the archive, so they are reset before the rebuild, which needs the ranges
    // and text just read.
    m_postcode.Empty();
    m_placeLength = 0;
    m_symbolCount = 0;
    RebuildSymbol();
  }

  // With -1 nothing is read or written here. If the extension fails, the object falls back to its
  // built-in protocol.
  if (m_settings.m_nExtBarcode != -1 && !m_ext.SerializeData(ar)) m_settings.m_nExtBarcode = -1;
  // The printer that decides is the one of the label the object belongs to:
  // while a label is read, its current page is the page being read, whose
  // sheet is already bound. The label being read is not the current one
  // when another label is active, nor when it is the first to open.
  CWxDoc* pArchiveDoc = DYNAMIC_DOWNCAST(CWxDoc, ar.m_pDocument);
  const CLayoutSheet* pSheet = pArchiveDoc != NULL ? pArchiveDoc->GetCurrentSheet() : NULL;
  // Done last, so the archive has already received or delivered the real protocol; only the object
  // in memory loses it.
  if (!(pSheet != NULL ? IsBarcodeAvailableOn(pSheet) : IsBarcodeAvailable()))
    m_settings.m_nProtocol = BCD_PROTOCOL_NONE;
}
