// Building the symbol of a barcode object: the data check, the linear bar
// pattern through the engine, the module matrices of the two-dimensional
// symbols through the encoder control, the status word and the size that
// follows from the symbol.
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/barcode/AddressDlg.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPages.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdQrMakerDlg.h"

namespace {

bool BcdIsEanUpcProtocol(int p) { return (p >= 2 && p <= 5) || p == 11 || p == 12; }

// Upper case only, while CBcdSettings::CheckData strips both cases from text that is not bound.
bool BcdIsStartStopLetter(char ch) { return ch >= 'A' && ch <= 'D'; }

// Indexed by the start/stop setting less one: 1 gives A, 4 gives D.
const char kBcdStartStopLetters[] = "ABCD";

// Longest data the two-dimensional symbols take from a bound field.
const int kBcdQrBoundCut = 113424;
const int kBcdDataMatrixBoundCut = 49856;

// Bytes of the largest PDF417 result the control gives back: 90 rows of at
// most 75 bytes.
const int kBcdPdf417ResultBytes = BCD_PDF417_MAX_ROWS * BCD_PDF417_ROW_BYTES;
// Joined PDF417 symbols (macro segments) that one object builds: the page's
// range of JointData, which the encoder also takes.
const int kBcdPdf417MaxSymbols = 99;

// Removes every occurrence of the separator from bytes[nStart..], stepping
// over double-byte characters whole.
void BcdRemoveSeparator(std::vector<BYTE>& bytes, size_t nStart, const char* pszSep, size_t nSep) {
  // An empty separator would match everywhere without removing a byte, and the loop would never
  // end.
  if (nSep == 0) return;
  size_t i = nStart;
  while (i < bytes.size()) {
    if (::IsDBCSLeadByte(bytes[i]) && i + 1 < bytes.size()) {
      i += 2;
      continue;
    }
    if (i + nSep <= bytes.size() && memcmp(&bytes[i], pszSep, nSep) == 0) {
      // The position stays where it is after a removal, so a run of separators goes completely:
      // "a,,b" becomes "ab".
      bytes.erase(bytes.begin() + (ptrdiff_t)i, bytes.begin() + (ptrdiff_t)(i + nSep));
      continue;
    }
    ++i;
  }
}

// Cuts a bound field's text to nMax bytes, one less when the last byte kept
// would start a double-byte character.
void BcdCutBoundText(CString& str, int nMax) {
  if (str.GetLength() <= nMax) return;
  int nKeep = nMax;
  // With a limit of 99, a lead byte at index 98 leaves 98 bytes.
  if (GetDbcsPosition((const BYTE*)(LPCSTR)str, nMax - 1) == 2) --nKeep;
  str = str.Left(nKeep);
}

}  // namespace

// ---- Helpers without an object ----

int GetDbcsPosition(const BYTE* pBytes, int nIndex) {
  // Answers 0 for no position, 1 for a single byte, 2 for a lead byte and 3 for a trail byte. The
  // text must end in NUL. It is walked from its start because a byte's value alone does not tell a
  // lead from a trail byte.
  if (nIndex < 0 || !pBytes) return 0;
  // The process's ANSI code page decides which bytes lead a double-byte
  // character.
  int i = 0;
  for (;;) {
    // A lead byte directly before the NUL has no partner and counts as a single byte, so the walk
    // cannot step over the end.
    const bool bLead = ::IsDBCSLeadByte(pBytes[i]) && pBytes[i + 1] != 0;
    if (i == nIndex) return bLead ? 2 : 1;
    if (bLead && i + 1 == nIndex) return 3;
    if (pBytes[i] == 0) return 1;
    i += bLead ? 2 : 1;
    if (i > nIndex) return 1;
  }
}

// The answer is 1 only when the engine supplied the limits. The customer protocol fills in 1 and
// 99 yet answers 0, and without a loaded engine both limits are 0, so callers must look at the
// limits and not just at the answer.
int GetBarcodeProtocolLimit(int nProtocol, int* pMin, int* pMax) {
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    if (pMin) *pMin = 1;
    if (pMax) *pMax = 99;
    return 0;
  }
  if (pMin) *pMin = 0;
  if (pMax) *pMax = 0;
  CBcdPanel* pPanel = GetBcdPanel();
  if (!pPanel || !pPanel->m_engineLoaded) return 0;
  return pPanel->EngineGetProtocolLimit(nProtocol, pMin, pMax) ? 1 : 0;
}

BOOL CBcdSettings::IsLengthValid(int nProtocol, int nLength) const {
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) return nLength >= 1 && nLength <= 99;
  return GetBcdPanel()->EngineCheckDataLength(nProtocol, nLength);
}

// strOut receives the checked text even when the answer is FALSE. For protocol 6 the chosen start
// and stop letter is added for the engine's check and taken off again at the end; BuildLinear puts
// it back before encoding.
BOOL CBcdSettings::CheckData(int nProtocol, LPCSTR pszText, CString& strOut, BOOL bCheckLength, int nDbcsOther,
                             BOOL bBound, int nStartStop) const {
  strOut.Empty();
  CString strText = pszText ? pszText : "";
  const bool bStartStop = nProtocol == 6 && nStartStop >= 1 && nStartStop <= 4;
  if (bStartStop) {
    // Letters already typed are removed first so that they do not stand beside the chosen one:
    // "A123B" with setting 3 is checked as "C123C" and comes back as "123". Bound text keeps its
    // own letters.
    if (!bBound) {
      CString strKept;
      for (int i = 0; i < strText.GetLength(); ++i) {
        const char ch = strText[i];
        if (!strchr("AaBbCcDd", ch) || ch == 0) strKept += ch;
      }
      strText = strKept;
    }
    const char chLetter = kBcdStartStopLetters[nStartStop - 1];
    strText = CString(chLetter) + strText + CString(chLetter);
  }

  if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    // Each "[>" is blanked in the output and takes 4 bytes off the checked length: a text of 24
    // bytes with one such mark is checked as 20.
    int nMarks = 0;
    for (int i = strText.Find("[>"); i >= 0; i = strText.Find("[>", i + 2)) {
      strText.SetAt(i, ' ');
      strText.SetAt(i + 1, ' ');
      ++nMarks;
    }
    strOut = strText;
    return bCheckLength ? IsLengthValid(nProtocol, strText.GetLength() - 4 * nMarks) : TRUE;
  }

  std::vector<char> output((size_t)strText.GetLength() + 1, 0);
  BOOL bValid = GetBcdPanel()->EngineCheckData(nProtocol, strText, output.data(), bCheckLength, nDbcsOther);
  // Whatever the engine wrote, the last byte is set to NUL so that the copy into strOut ends
  // inside the buffer.
  output.back() = 0;
  strOut = output.data();
  // Protocol 9 replaces the engine's verdict by a length test on its output: four characters fail,
  // five pass, even when no length check was asked for.
  if (nProtocol == 9) bValid = strOut.GetLength() >= 5;
  // An output too short to hold both letters becomes empty, which RebuildSymbol treats as invalid
  // data.
  if (bStartStop) strOut = strOut.GetLength() >= 2 ? strOut.Mid(1, strOut.GetLength() - 2) : CString();
  return bValid;
}

// ---- Checking ----

BOOL CBcdObj::CheckData(int nProtocol, LPCSTR pszText, CString& strOut, BOOL bCheckLength, int nStartStop) {
  // The two-dimensional symbologies check through their own settings and ignore nStartStop; the
  // others share m_settings, which also needs to know whether the text is bound.
  CBcdPanel* pPanel = GetBcdPanel();
  const BOOL bMarkerStyle = pPanel->m_dbcsOther;
  switch (nProtocol) {
    case BCD_PROTOCOL_PDF417:
      return CBcdPdf417Settings::CheckMarkedLength(nProtocol, pszText, strOut, bCheckLength, bMarkerStyle);
    case BCD_PROTOCOL_QR:
      return CBcdQrSettings::CheckMarkedLength(nProtocol, pszText, strOut, bCheckLength, bMarkerStyle);
    case BCD_PROTOCOL_DATAMATRIX:
      return CBcdDataMatrixSettings::CheckMarkedLength(nProtocol, pszText, strOut, bCheckLength, bMarkerStyle);
    default:
      return m_settings.CheckData(nProtocol, pszText, strOut, bCheckLength, pPanel->m_dbcsOther, IsBound(), nStartStop);
  }
}

// Build2D uses the answer as the first byte from which separators may be removed, which protects
// the prefix.
int CBcdObj::InsertDataPrefix(CString& strText) { return CBcdDataMatrixDlg::InsertDataPrefix(m_dm, strText); }

// Lets a text carry zero bytes: "AB[NUL]C" gives the four bytes 41 42 00 43. An incomplete mark at
// the end, such as "[NU", is copied as it stands.
int CBcdObj::DataToBytes(const CString& strText, std::vector<BYTE>& bytes) {
  bytes.clear();
  const int n = strText.GetLength();
  LPCSTR psz = strText;
  for (int i = 0; i < n;) {
    if (i + 5 <= n && memcmp(psz + i, "[NUL]", 5) == 0) {
      bytes.push_back(0);
      i += 5;
    } else {
      bytes.push_back((BYTE)psz[i++]);
    }
  }
  return (int)bytes.size();
}

// ---- The whole build ----

POINT CBcdObj::GetAnchorPoint(const RECT& rcIn) const {
  RECT rc = rcIn;
  // Ordering the edges first makes column 0 the left side and row 0 the top, even for a mirrored
  // rectangle.
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  int nColumn = AnchorColumn(m_nAnchor), nRow = AnchorRow(m_nAnchor);
  // An anchor without a column or row counts as the top left corner.
  if (nColumn < 0 || nRow < 0) nColumn = nRow = 0;
  POINT pt;
  pt.x = nColumn == 0 ? rc.left : nColumn == 1 ? (rc.left + rc.right) / 2 : rc.right;
  pt.y = nRow == 0 ? rc.top : nRow == 1 ? (rc.top + rc.bottom) / 2 : rc.bottom;
  return pt;
}

// Moves the new rectangle so that its anchor point lies where the old one was. With a centre
// anchor, a width growing from 0..100 to 0..160 moves the middle from 50 to 80, so the rectangle
// shifts by -30 to -30..130.
void CBcdObj::KeepAnchor(const RECT& rcBefore) {
  const POINT ptBefore = GetAnchorPoint(rcBefore);
  const POINT ptAfter = GetAnchorPoint(m_rect);
  ::OffsetRect(&m_rect, ptBefore.x - ptAfter.x, ptBefore.y - ptAfter.y);
}

// Leaves its outcome in the protocol word of m_request: the protocol itself after success,
// otherwise a status value. The builders answer 0 for failure and 1 for success; BuildLinear can
// also answer 2 for a check digit that differs.
void CBcdObj::RebuildSymbol() {
  if (!m_request) return;
  // The builders grow the symbol from its top left corner, so the old rectangle is needed
  // afterwards to restore the anchor.
  const RECT rcBefore = m_rect;
  // Bars of an earlier postal symbol must not survive a change of protocol or a failed build.
  m_postalBarCount = 0;
  if (m_postalBars) memset(m_postalBars, 0, BCD_POSTAL_BAR_BYTES);

  const int nProtocol = m_settings.m_nProtocol;
  const CString strText = IsBound() ? m_mergedText : m_data;
  // A bound object without merged text is a state of its own, not an error; its rectangle stays as
  // it is.
  if (IsBound() && strText.IsEmpty()) {
    m_request->protocol = BCD_STATUS_UNMERGED;
    return;
  }
  CString strOut;
  // The length is not checked here because BuildLinear applies its own length rules, which may
  // shorten the text.
  const BOOL bValid = CheckData(nProtocol, strText, strOut, FALSE, m_settings.m_nStartStop) && !strOut.IsEmpty();
  int nResult = 0;
  if (bValid && GetBcdPanel()->IsProtocolSupported(nProtocol)) {
    switch (nProtocol) {
      case BCD_PROTOCOL_CUSTOMER:
        nResult = BuildPostal(strOut);
        break;
      case BCD_PROTOCOL_PDF417:
        nResult = BuildPdf417(strOut);
        break;
      case BCD_PROTOCOL_QR:
        nResult = BuildQrCode(strOut);
        break;
      case BCD_PROTOCOL_DATAMATRIX:
        nResult = BuildDataMatrix(strOut);
        break;
      default:
        nResult = BuildLinear(strOut);
        break;
    }
  }
  KeepAnchor(rcBefore);
  // The status is written last, since BuildLinear clears the whole request and stores its own
  // protocol there.
  m_request->protocol = nResult == 0   ? (WORD)BCD_STATUS_INVALID
                        : nResult == 2 ? (WORD)BCD_STATUS_CHECK_DIGIT
                                       : (WORD)(nProtocol & 0xFFFF);
}

// Follows the QR branch of RebuildSymbol, but any failed check or build is reported as a version
// failure. m_request must exist.
BOOL CBcdObj::TryQrVersion() {
  const RECT rcBefore = m_rect;
  const CString strText = IsBound() ? m_mergedText : m_data;
  if (IsBound() && strText.IsEmpty()) {
    m_request->protocol = BCD_STATUS_UNMERGED;
    return FALSE;
  }
  CString strOut;
  int nResult = 0;
  if (CheckData(BCD_PROTOCOL_QR, strText, strOut, FALSE, 0) && !strOut.IsEmpty() &&
      GetBcdPanel()->IsProtocolSupported(BCD_PROTOCOL_QR))
    nResult = BuildQrCode(strOut);
  KeepAnchor(rcBefore);
  m_request->protocol = nResult ? (WORD)m_settings.m_nProtocol : (WORD)BCD_STATUS_VERSION_FAILED;
  return nResult != 0;
}

// ---- Linear symbols ----

int CBcdObj::GetLinearMargin() const {
  // Reads the protocol from the request, not from the settings, so BuildLinear has to fill the
  // request before it asks for the length.
  const bool bMargin =
      m_settings.m_nMargin == 1 || (m_settings.m_nChar == 1 && BcdIsEanUpcProtocol(m_request->protocol));
  return bMargin ? 368 : 8;
}

int CBcdObj::GetLinearLength(int nEngineWidth, int nIndex) const {
  // An engine width of 95 with the small margin gives 95 * 2 + 8 = 198 at index 0 and 95 * 4 + 8 =
  // 388 at the other indexes. Protocol 9 uses 16 for each width unit at every index.
  const int nUnit = m_settings.m_nProtocol == 9 ? 16 : nIndex == 0 ? 2 : 4;
  return GetLinearMargin() + nEngineWidth * nUnit;
}

// Answers 0, 1 or 2 as RebuildSymbol expects. The order matters: letters and parentheses are
// settled first, then the length, then the engine calls, and m_rect changes only when all of them
// succeeded.
int CBcdObj::BuildLinear(const CString& strIn) {
  CBcdPanel* pPanel = GetBcdPanel();
  const int nProtocol = m_settings.m_nProtocol;
  CString strText = strIn;
  const int nStartStop = m_settings.m_nStartStop;
  if (nProtocol == 6 && nStartStop >= 1 && nStartStop <= 4) {
    const char chLetter = kBcdStartStopLetters[nStartStop - 1];
    strText = CString(chLetter) + strText + CString(chLetter);
  }
  // Parentheses go before the length is worked out, so they do not count towards it.
  if (nProtocol == 8 && m_settings.m_nRemoveParenthesis) {
    strText.Remove('(');
    strText.Remove(')');
  }

  char chUserCheck = 0;
  int nLength = strText.GetLength();
  if (m_settings.m_nLengthAuto) {
    int nMin = 0, nMax = 0;
    GetBarcodeProtocolLimit(nProtocol, &nMin, &nMax);
    if (strText.GetLength() < nMin) return 0;
    // Text at or above the maximum is cut to it, and the special rules below apply only to shorter
    // text.
    if (strText.GetLength() >= nMax) {
      nLength = nMax;
    } else if (nProtocol == 9) {
      // Protocol 9 takes 5 or 9 characters here: a text of 7 is cut to 5.
      nLength = strText.GetLength() < 9 ? 5 : 9;
    } else if (nProtocol == 10) {
      // Protocol 10 gets an odd length: 12 characters are cut to 11, while 11 stay.
      nLength = (strText.GetLength() & 1) ? strText.GetLength() : strText.GetLength() - 1;
    }
  } else {
    nLength = m_settings.m_nLength;
    if (strText.GetLength() < nLength) return 0;
    // With a fixed length of 12 and a text of 13 characters, the thirteenth is taken as the user's
    // own check digit and compared with the engine's later.
    if (strText.GetLength() > nLength && m_settings.m_nErrCorrect == 0) chUserCheck = strText[nLength];
  }
  // An empty text under protocol 10 would come out as -1.
  if (nLength < 0) nLength = 0;
  // The length includes the start and stop letters, so a cut that drops the closing letter makes
  // protocol 6 fail below.
  strText = strText.Left(nLength);

  if (nProtocol == 6) {
    // The start and stop letters stand first and last (inside numbering
    // markers) and nowhere else.
    const char chOpen = pPanel->m_dbcsOther ? '>' : (char)BCD_MARK_OPEN;
    const char chClose = pPanel->m_dbcsOther ? '<' : (char)BCD_MARK_CLOSE;
    int nFirst = 0, nLast = strText.GetLength() - 1;
    if (nFirst <= nLast && strText[nFirst] == chOpen) ++nFirst;
    if (nLast >= nFirst && strText[nLast] == chClose) --nLast;
    // At least two positions are needed, so a lone "A" is refused; "A12B" passes and "A1C2B" fails
    // on its inner letter.
    if (nLast <= nFirst || !BcdIsStartStopLetter(strText[nFirst]) || !BcdIsStartStopLetter(strText[nLast])) return 0;
    for (int i = nFirst + 1; i < nLast; ++i)
      if (BcdIsStartStopLetter(strText[i])) return 0;
  }

  // Tested before the request is cleared, so a text that is too long leaves the previous data in
  // place.
  if (strText.GetLength() >= BCD_DATA_SIZE) return 0;
  memset(m_request, 0, sizeof(*m_request));
  memcpy(m_request->data, (LPCSTR)strText, (size_t)strText.GetLength());
  m_request->dataLength = (WORD)strText.GetLength();
  m_request->protocol = (WORD)nProtocol;
  m_request->checkDigit = (WORD)(m_settings.m_nCheckDigit ? 1 : 0);
  m_request->ratio = (WORD)m_settings.m_nRatio;

  m_widths.SetSize(3);
  // Collects the symbol width for each of the three bar codes. Every call overwrites the request's
  // result, so the call for the chosen width has to follow the loop.
  for (int nCode = 0; nCode < 3; ++nCode) {
    m_request->narrowBar = (WORD)nCode;
    if (!pPanel->EngineGetBarcode(m_request)) return 0;
    m_widths[nCode] = m_request->width;
  }
  // A width setting outside 0 to 3 is moved to the nearer end: -1 becomes 0 and 7 becomes 3.
  const int nIndex = m_settings.m_nWidth < 0 ? 0 : m_settings.m_nWidth > 3 ? 3 : m_settings.m_nWidth;
  m_request->narrowBar = (WORD)GetBcdNarrowBarCode(BCD_SCREEN_ROW, nIndex);
  if (!pPanel->EngineGetBarcode(m_request)) return 0;

  // A zero or a space in that place is not compared, nor is anything when the engine gives no
  // check digit. On a mismatch the rectangle keeps its old size.
  if (chUserCheck != 0 && chUserCheck != '0' && chUserCheck != ' ') {
    const char chEngine = GetBcdCheckDigit(nProtocol, *m_request);
    if (chEngine != 0 && chEngine != chUserCheck) return 2;
  }

  const bool bTurned = m_nAngle == 90 || m_nAngle == 270;
  const int nSymbolLength = GetLinearLength(m_request->width, nIndex);
  RECT rc = GetNormalizedRect();
  // These are references into rc, so setting the end along the bars changes the bottom edge of a
  // symbol turned by 90 or 270 degrees and the right edge otherwise.
  LONG& nAlongStart = bTurned ? rc.top : rc.left;
  LONG& nAlongEnd = bTurned ? rc.bottom : rc.right;
  LONG& nAcrossStart = bTurned ? rc.left : rc.top;
  LONG& nAcrossEnd = bTurned ? rc.right : rc.bottom;
  nAlongEnd = nAlongStart + nSymbolLength;
  // The extent across the bars is the user's and is kept: 40 stays 40, but a value below 18, such
  // as 10, becomes 72. Protocol 9 is fixed at 100.
  int nAcross = nAcrossEnd - nAcrossStart;
  if (nProtocol == 9)
    nAcross = 100;
  else if (nAcross < 18)
    nAcross = 72;
  nAcrossEnd = nAcrossStart + nAcross;
  m_rect = rc;
  return 1;
}

int CBcdObj::BuildPostal(const CString& strTextIn) {
  // The dialog object serves only as the connection to the library and gets no window here. Its
  // destructor closes the search block on every return and leaves the panel's module loaded.
  CBcdAddressDlg dlg;
  dlg.Attach(GetBcdPanel()->m_postcodeModule);
  if (!m_postalBars) m_postalBars = new BYTE[BCD_POSTAL_BAR_BYTES];
  memset(m_postalBars, 0, BCD_POSTAL_BAR_BYTES);
  m_postalBarCount = 0;
  CString strText = strTextIn;
  if (IsBound()) {
    BcdCutBoundText(strText, 99);
    // Each bound record has its own address, so the postcode and place length of the previous one
    // are dropped and ComposeCustomerData finds them anew.
    m_postcode.Empty();
    m_placeLength = 0;
  }
  BCD_CUSTOMER_DATA data;
  data.strText = strText;
  data.nLength = strText.GetLength();
  BOOL bData = FALSE;
  if (CBcdAddressDlg::IsCustomerBarcodeData(strText)) {
    // Without the hyphen the first seven characters are the postcode: "100-00011-2-3" becomes
    // "10000011-2-3", and "1000001" is looked up.
    if (strText.GetLength() > 3 && strText[3] == '-') strText.Delete(3);
    data.strText = strText;
    data.nLength = strText.GetLength();
    bData = dlg.Search(strText.Left(7), FALSE);
  } else {
    bData = dlg.ComposeCustomerData(data, m_postcode, m_placeLength);
  }
  // The bars were cleared above, so a failure leaves an empty symbol.
  if (!bData) return 0;
  EncodeCustomerBarcode(data);
  memcpy(m_postalBars, data.bars, std::min((int)BCD_POSTAL_BAR_BYTES, (int)BCD_CUSTOMER_BAR_BYTES));
  m_postalBarCount = data.nBarCount;

  const bool bTurned = m_nAngle == 90 || m_nAngle == 270;
  RECT rc = GetNormalizedRect();
  LONG& nAlongStart = bTurned ? rc.top : rc.left;
  LONG& nAlongEnd = bTurned ? rc.bottom : rc.right;
  LONG& nAcrossStart = bTurned ? rc.left : rc.top;
  LONG& nAcrossEnd = bTurned ? rc.right : rc.bottom;
  // With 67 bars the length is 32 * 67 + 112 = 2256.
  nAlongEnd = nAlongStart + 32 * m_postalBarCount + 112;
  nAcrossEnd = nAcrossStart + 228;
  m_rect = rc;
  return 1;
}

// ---- Two-dimensional symbols ----

int CBcdObj::BuildPdf417(const CString& strText) { return Build2D(BCD_PROTOCOL_PDF417, strText); }

int CBcdObj::BuildQrCode(const CString& strText) { return Build2D(BCD_PROTOCOL_QR, strText); }

int CBcdObj::BuildDataMatrix(const CString& strText) { return Build2D(BCD_PROTOCOL_DATAMATRIX, strText); }

int CBcdObj::GetAvailableJointExtent() {
  CWxDoc* pDoc = m_pDocument ? m_pDocument : GetCurrentDoc();
  CLayoutSheet* pSheet = pDoc ? pDoc->GetCurrentSheet() : NULL;
  // Without a sheet there is no limit, so the search in Build2D stops at the first count that
  // encodes.
  if (!pSheet) return INT_MAX;
  RECT rcPage, rcInner;
  pSheet->GetPageRect(&rcPage);
  if (!pSheet->DeflateByMargins(&rcInner, &rcPage)) rcInner = rcPage;
  return pSheet->m_bPortrait ? rcInner.right - rcInner.left : rcInner.bottom - rcInner.top;
}

// Answers 1 when all symbols were read and 0 on any failure. The steps depend on their order: the
// options and data must be in the host before an encoding, and the symbol count must be settled
// before the stored matrices are replaced.
int CBcdObj::Build2D(int nProtocol, const CString& strIn) {
  const bool bQr = nProtocol == BCD_PROTOCOL_QR;
  const bool bDm = nProtocol == BCD_PROTOCOL_DATAMATRIX;
  const bool bPdf = nProtocol == BCD_PROTOCOL_PDF417;
  CBcdQrMakerDlg host;
  if (!host.Create()) return 0;

  // 1. Symbology and options.
  if (bPdf) {
    host.SetSymbolType(2);
    host.SetPdf417Type(m_pdf417.m_nTruncate + 1);
    host.SetPdf417Level(m_pdf417.m_nEccl);
    // An automatic dimension is passed as 0. The aspect is set only when rows and columns are both
    // automatic.
    if (!m_pdf417.m_nRowAuto) {
      host.SetPdf417Rows(m_pdf417.m_nRow);
      host.SetPdf417Columns(m_pdf417.m_nColAuto ? 0 : m_pdf417.m_nCol);
    } else if (m_pdf417.m_nColAuto) {
      host.SetPdf417Rows(0);
      host.SetPdf417Columns(0);
      host.SetPdf417Aspect(5);
    } else {
      host.SetPdf417Rows(0);
      host.SetPdf417Columns(m_pdf417.m_nCol);
    }
  } else if (bQr) {
    host.SetSymbolType(0);
    host.SetQrModel(m_qr.m_nModel);
    host.SetQrLevel(m_qr.m_nLevel);
    host.SetQrVersion(m_qr.m_nVersionAuto ? 0 : m_qr.m_nVersion);
  } else {
    host.SetSymbolType(1);
    host.SetDataMatrixShape(m_dm.m_nModel);
  }

  // 2. A bound field's text is cut to what the symbology holds.
  CString strText = strIn;
  if (IsBound()) {
    if (bQr) BcdCutBoundText(strText, kBcdQrBoundCut);
    if (bDm) BcdCutBoundText(strText, kBcdDataMatrixBoundCut);
    // Makes step 5 work out the count again for every bound record.
    m_symbolCount = 0;
  }

  // 3. Data Matrix prefix, then the bytes.
  int nPrefix = 0;
  if (bDm) nPrefix = InsertDataPrefix(strText);
  std::vector<BYTE> bytes;
  // Converted before separators are removed, so that a custom separator such as "[" cannot break a
  // [NUL] mark.
  DataToBytes(strText, bytes);

  // 4. Separators.
  const int nSeparateFlag = bQr ? m_qr.m_nSeparateFlag : bDm ? m_dm.m_nSeparateFlag : 0;
  if (nSeparateFlag) {
    // The kinds are bits and can be combined: comma and hyphen together turn "1,2-3" into "123".
    const int nKind = bQr ? m_qr.m_nSeparateKind : m_dm.m_nSeparateKind;
    const CString strCustom = bQr ? m_qr.m_strSeparateChar : m_dm.m_strSeparateChar;
    if (nKind & BCD_SEPARATE_CUSTOM)
      BcdRemoveSeparator(bytes, (size_t)nPrefix, strCustom, (size_t)strCustom.GetLength());
    static const struct {
      int nBit;
      const char* psz;
    } kSeparators[] = {{BCD_SEPARATE_COMMA, ","},
                       {BCD_SEPARATE_PERIOD, "."},
                       {BCD_SEPARATE_SPACE, " "},
                       {BCD_SEPARATE_HYPHEN, "-"},
                       {BCD_SEPARATE_CRLF, "\r\n"}};
    for (const auto& sep : kSeparators)
      if (nKind & sep.nBit) BcdRemoveSeparator(bytes, (size_t)nPrefix, sep.psz, strlen(sep.psz));
  }

  // 5. Symbol count.
  bool bSearch = false;
  int nCount = 1;
  if (bPdf) {
    nCount = m_pdf417.m_nJointFlag ? m_pdf417.m_nJointData : 1;
  } else {
    const int nJointFlag = bQr ? m_qr.m_nJointFlag : m_dm.m_nJointFlag;
    const int nJointData = bQr ? m_qr.m_nJointData : m_dm.m_nJointData;
    const int nJointAuto = bQr ? m_qr.m_nJointAuto : m_dm.m_nJointAuto;
    // A count other than 0 is kept from an earlier build and goes before the joint settings; 0
    // asks for a new one.
    if (m_symbolCount == 0) m_symbolCount = nJointFlag ? nJointData : 1;
    if (nJointFlag && nJointAuto) bSearch = true;
    // Model 2 is built as a single symbol whatever the joint settings say.
    if (bQr && m_qr.m_nModel == 2) {
      m_symbolCount = 1;
      bSearch = false;
    }
    nCount = m_symbolCount;
  }
  // QR Code and Data Matrix keep their symbols in fixed arrays of 16; the
  // PDF417 symbols are a list, and the encoder joins up to 99 of them, as the
  // page allows and the template profile states.
  if (nCount < 1) nCount = 1;
  const int nMaxCount = bPdf ? kBcdPdf417MaxSymbols : BCD_MAX_SYMBOLS;
  if (nCount > nMaxCount) nCount = nMaxCount;

  // 6. Data, then a first encoding of the known count.
  if (!host.SetData(bytes.empty() ? NULL : bytes.data(), (int)bytes.size())) return 0;
  const int nCellUnits = 4 * (bQr ? m_qr.m_nCellSize : m_dm.m_nCellSize);
  if (!bSearch) {
    host.SetSymbolCount(nCount);
    for (int i = 0; i < nCount; ++i) {
      // For PDF417 only the first and last symbols are tried here: with five, indexes 0 and 4.
      // Step 8 checks every one when it reads them.
      if (bPdf && i != 0 && i != nCount - 1) continue;
      host.SetSymbolIndex(i);
      host.Refresh();
      // Width 0 means the data did not encode. Returning here, before step 8, leaves the stored
      // matrices untouched.
      if (host.GetSymbolWidth() == 0) return 0;
    }
  } else {
    // 7. The smallest count whose symbols fit across the available extent.
    const int nJointVert = bQr ? m_qr.m_nJointVert : m_dm.m_nJointVert;
    const int nAvailable = GetAvailableJointExtent();
    int nBest = 0;
    for (int n = 1; n <= BCD_MAX_SYMBOLS; ++n) {
      host.SetSymbolCount(n);
      int nLargest = 0;
      bool bAll = true;
      for (int i = 0; i < n && bAll; ++i) {
        host.SetSymbolIndex(i);
        host.Refresh();
        const int nWidth = host.GetSymbolWidth();
        if (nWidth == 0) {
          bAll = false;
          break;
        }
        // Stacked symbols lie across the extent with their width, symbols in a row with their
        // height.
        const int nCross = nJointVert ? nWidth : host.GetSymbolHeight();
        nLargest = std::max(nLargest, nCross);
      }
      // A count that does not encode is passed over, since with more symbols each has less data to
      // hold.
      if (!bAll) continue;
      // Recorded before the fit is tested, so when no count fits, the largest one that encoded is
      // used.
      nBest = n;
      // The 4 is the same border that Calc2DSize adds. With cell size 3 a cell is 12 units, and a
      // largest side of 57 needs (57 + 4) * 12 = 732.
      if ((nLargest + 4) * nCellUnits <= nAvailable) break;
    }
    nCount = nBest > 0 ? nBest : 1;
    m_symbolCount = nCount;
    // The loop may have ended on a later count than the one chosen, so the host is set back to it.
    host.SetSymbolCount(nCount);
  }

  // 8. Read the symbols.
  if (bPdf) FreePdfSymbols();
  memset(m_matrix, 0, BCD_MAX_SYMBOLS * BCD_MATRIX_BYTES);
  std::vector<BYTE> result((size_t)kBcdPdf417ResultBytes);
  int nSumColumns = 0, nSumRows = 0, nMaxColumns = 0, nMaxRows = 0;
  for (int i = 0; i < nCount; ++i) {
    host.SetSymbolIndex(i);
    host.Refresh();
    const int nHeight = host.GetSymbolHeight();
    const int nWidth = host.GetSymbolWidth();
    if (nHeight <= 0 || nWidth <= 0) return 0;
    int nBytes = 0;
    const int nBufferSize = bPdf ? kBcdPdf417ResultBytes : BCD_MATRIX_BYTES;
    // Cleared for each symbol, so no bits of the one before remain.
    std::fill(result.begin(), result.end(), 0);
    if (!host.GetResultBits(result.data(), nBufferSize, &nBytes)) return 0;
    // Rows are padded to whole bytes: 21 columns take 3 bytes, 25 take 4.
    const int nRowBytes = (nWidth + 7) / 8;
    if (bPdf) {
      // The symbol's rows are fixed arrays, so a larger result is refused before anything is
      // copied.
      if (nHeight > BCD_PDF417_MAX_ROWS || nRowBytes > BCD_PDF417_ROW_BYTES) return 0;
      BCD_PDF417_SYMBOL* pSymbol = new BCD_PDF417_SYMBOL;
      memset(pSymbol, 0, sizeof(*pSymbol));
      pSymbol->nRows = nHeight;
      pSymbol->nColumns = nWidth;
      for (int r = 0; r < nHeight && (r + 1) * nRowBytes <= nBytes; ++r)
        memcpy(pSymbol->rows[r], &result[(size_t)(r * nRowBytes)], (size_t)nRowBytes);
      m_pdfSymbols.AddTail(pSymbol);
    } else {
      if (nHeight > BCD_MATRIX_ROWS || nRowBytes > BCD_MATRIX_ROW_BYTES) return 0;
      BYTE* pMatrix = m_matrix + i * BCD_MATRIX_BYTES;
      // The result packs its rows at nRowBytes, while the matrix keeps a fixed row width, hence
      // the copy row by row. It stops at the bytes the host reported, and later rows stay zero.
      for (int r = 0; r < nHeight && (r + 1) * nRowBytes <= nBytes; ++r)
        memcpy(pMatrix + r * BCD_MATRIX_ROW_BYTES, &result[(size_t)(r * nRowBytes)], (size_t)nRowBytes);
      if (bQr) {
        m_qrSide[i] = nHeight;
        // The version the encoder chose is stored back into the settings, from the first symbol
        // only. A side that matches no version leaves the setting alone.
        if (i == 0 && m_qr.m_nVersionAuto) {
          const int nVersion = QrVersionFromSide(m_qr.m_nModel, nHeight);
          if (nVersion > 0) m_qr.m_nVersion = nVersion;
        }
      } else {
        m_dmColumns[i] = nWidth;
        m_dmRows[i] = nHeight;
      }
    }
    nSumColumns += nWidth;
    nSumRows += nHeight;
    nMaxColumns = std::max(nMaxColumns, nWidth);
    nMaxRows = std::max(nMaxRows, nHeight);
  }
  if (!bPdf) m_symbolCount = nCount;

  // 9. Totals and the size that follows.
  const int nJointVert = bPdf ? m_pdf417.m_nJointVert : bQr ? m_qr.m_nJointVert : m_dm.m_nJointVert;
  const int nJointSpace = bPdf ? m_pdf417.m_nJointSpace : bQr ? m_qr.m_nJointSpace : m_dm.m_nJointSpace;
  // Two symbols of 21 by 21 make 42 columns and 21 rows side by side, or 21 columns and 42 rows
  // when stacked.
  const int nColumns = nJointVert ? nMaxColumns : nSumColumns;
  const int nRows = nJointVert ? nSumRows : nMaxRows;
  if (bPdf) {
    m_pdfColumns = nColumns;
    m_pdfRows = nRows;
  } else {
    m_totalColumns = nColumns;
    m_totalRows = nRows;
  }
  SIZE size = Calc2DSize(nProtocol, nCount, nColumns, nRows, nJointVert, nJointSpace);
  RECT rc = GetNormalizedRect();
  const bool bTurned = m_nAngle == 90 || m_nAngle == 270;
  // A turned symbol swaps its extents. The top left corner is held here, and the caller's
  // KeepAnchor moves the result into place.
  rc.right = rc.left + (bTurned ? size.cy : size.cx);
  rc.bottom = rc.top + (bTurned ? size.cx : size.cy);
  m_rect = rc;
  return 1;
}

// Model 2 knows the sides 11, 13, 15 and 17 as versions 1 to 4. Otherwise side 21 is version 1 and
// each version adds 4, up to 73 for model 0 and 177 for the rest. Any other side gives 0.
int CBcdObj::QrVersionFromSide(int nModel, int nSide) {
  if (nModel == 2) {
    for (int v = 1; v <= 4; ++v)
      if (9 + 2 * v == nSide) return v;
    return 0;
  }
  const int nLast = nModel == 0 ? 14 : 40;
  for (int v = 1; v <= nLast; ++v)
    if (17 + 4 * v == nSide) return v;
  return 0;
}

SIZE CBcdObj::Calc2DSize(int nProtocol, int nCount, int nColumns, int nRows, int nJointVert, int nJointSpace) const {
  // The gaps count only in the direction of joining. Two QR symbols in a row with 42 columns in
  // total, 21 rows, spacing 3 and cell size 2 give (42 + 4 + 3) * 8 = 392 by (21 + 4) * 8 = 200.
  const int nGap = (nCount - 1) * nJointSpace;
  const int nColumnExtent = nColumns + 4 + (nJointVert ? 0 : nGap);
  SIZE size;
  if (nProtocol == BCD_PROTOCOL_PDF417) {
    // The aspect stretches the rows but not the border: 10 rows at aspect 3 make 34, which at
    // width 2 is a height of 68.
    const int nRowExtent = m_pdf417.m_nAspect * nRows + 4 + (nJointVert ? nGap : 0);
    size.cx = m_pdf417.m_nWidth * nColumnExtent;
    size.cy = m_pdf417.m_nWidth * nRowExtent;
  } else {
    const int nCell = 4 * (nProtocol == BCD_PROTOCOL_QR ? m_qr.m_nCellSize : m_dm.m_nCellSize);
    const int nRowExtent = nRows + 4 + (nJointVert ? nGap : 0);
    size.cx = nCell * nColumnExtent;
    size.cy = nCell * nRowExtent;
  }
  return size;
}
