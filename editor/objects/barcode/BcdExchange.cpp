// A barcode's data in its textual forms: the template-profile sections
// ("Barcode%d" linear, "2DBarcode%d" two-dimensional) with numbering ranges
// as "{{Num," field codes, the escaped display form of control characters,
// the value merged from a database field, the numbering step, and the
// records of the older binary label format.
//
// The numbering marker bytes 213 and 214 (0xD5, 0xD6) of the older format
// are ordinary characters in code pages 1252 and 932; the older records and
// the data page treat them as markers all the same, as the format defines.
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "editor/database/DBMerge.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/text/FieldText.h"
#include "editor/ui/ProfileWriter.h"

namespace {

// Escape k is a backslash followed by character k of this table.
const char kBcdEscapeDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWabcd";
const int kBcdEscapeCount = 37;
const int kBcdEscapeDel = 32;  // "W": byte 127 (and 208)

// Returns the table index of an escape character or -1. Zero is excluded because strchr would find
// the terminator of the table. Case matters: 'A' gives 10 but 'a' gives 33.
int BcdEscapeIndex(char ch) {
  const char* p = ch ? strchr(kBcdEscapeDigits, ch) : NULL;
  return p ? (int)(p - kBcdEscapeDigits) : -1;
}

// Escape index of a byte in the linear and display forms; -1 when the byte
// stays as it is (bytes 213..255 among them).
int BcdLinearEscape(BYTE b) {
  if (b == 127) return kBcdEscapeDel;
  // The range maps onto indexes 0 to 36, so byte 176 becomes "0", 186 becomes "A" and 212 becomes
  // "d".
  if (b >= 176 && b <= 212) return b - 176;
  return -1;
}

// The field-code escapes of one piece of data.
CString BcdEscapeFieldCode(const CString& s, bool bEscapedMode) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    const char ch = s[i];
    // Only a doubled brace would read as the edge of a field code, so just the pair is quoted:
    // "{{" becomes "'{{'" while a single brace stays. The second brace is skipped, so "{{{" gives
    // "'{{'{".
    if ((ch == '{' || ch == '}') && i + 1 < s.GetLength() && s[i + 1] == ch) {
      out += '\'';
      out += ch;
      out += ch;
      out += '\'';
      ++i;
    } else if (ch == '\\' && !bEscapedMode) {
      // In escaped mode the text has been through ToDisplayForm, which already settled its
      // backslashes; doubling them again would turn escapes into plain text.
      out += "\\\\";
    } else if (ch == ',') {
      // An unescaped comma would end an argument of the "{{Num," code.
      out += "\\,";
    } else {
      out += ch;
    }
  }
  return out;
}

// Gives the lowest or highest value of the same shape for a numbering range: "B07-x" becomes
// "A00-a" or "Z99-z". Other characters stay, so the length does too.
CString BcdRangePattern(const CString& s, bool bHigh) {
  CString out = s;
  for (int i = 0; i < out.GetLength(); ++i) {
    const char ch = out[i];
    if (ch >= '0' && ch <= '9')
      out.SetAt(i, bHigh ? '9' : '0');
    else if (ch >= 'a' && ch <= 'z')
      out.SetAt(i, bHigh ? 'z' : 'a');
    else if (ch >= 'A' && ch <= 'Z')
      out.SetAt(i, bHigh ? 'Z' : 'A');
  }
  return out;
}

// Reduces the result to exactly 1 or 0, because the callers collect it with the bitwise "bOk &=",
// where another non-zero value could clear the flag.
BOOL BcdWriteKey(LPCTSTR lpszSection, LPCTSTR lpszKey, const CString& value, LPCTSTR lpszPath) {
  return WriteProfileValue(lpszSection, lpszKey, value, lpszPath) ? TRUE : FALSE;
}

BOOL BcdWriteInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int n, LPCTSTR lpszPath) {
  CString s;
  s.Format("%d", n);
  return BcdWriteKey(lpszSection, lpszKey, s, lpszPath);
}

}  // namespace

// ---- Escaped forms ----

CString ToLinearTemplateForm(const CString& strRaw) {
  CString out;
  for (int i = 0; i < strRaw.GetLength(); ++i) {
    // The cast to BYTE is needed where char is signed, as bytes from 128 up would otherwise be
    // negative. A backslash is not an escaped byte here and is copied.
    const int k = BcdLinearEscape((BYTE)strRaw[i]);
    if (k >= 0) {
      out += '\\';
      out += kBcdEscapeDigits[k];
    } else {
      out += strRaw[i];
    }
  }
  return out;
}

CString To2DTemplateForm(const CString& strRaw) {
  std::vector<BYTE> bytes;
  CBcdObj::DataToBytes(strRaw, bytes);
  // The extra zero terminates the buffer for GetDbcsPosition; n leaves it out, so it never reaches
  // the output.
  bytes.push_back(0);
  CString out;
  const int n = (int)bytes.size() - 1;
  for (int i = 0; i < n; ++i) {
    const BYTE b = bytes[(size_t)i];
    // A lead byte is copied together with its trail byte, so the trail is never examined on its
    // own and taken for a control character. A lead byte at the very end has no partner and falls
    // through to the tests below.
    if (b != 0 && GetDbcsPosition(bytes.data(), i) == 2 && i + 1 < n) {
      out += (char)b;
      out += (char)bytes[(size_t)i + 1];
      ++i;
    } else if (b == 127) {
      out += "\\W";
    } else if (b < 32) {
      out += '\\';
      // Control bytes use their own value as index, unlike the linear form with its offset of 176:
      // byte 10 becomes "\A" and byte 0 becomes "\0".
      out += kBcdEscapeDigits[b];
    } else {
      out += (char)b;
    }
  }
  return out;
}

// Writes the form that FromDisplayForm reads back and returns its length. strOut is emptied first,
// so it must not be the same string as strRaw.
int ToDisplayForm(const CString& strRaw, CString& strOut) {
  strOut.Empty();
  const int n = strRaw.GetLength();
  for (int i = 0; i < n; ++i) {
    const BYTE b = (BYTE)strRaw[i];
    const int k = BcdLinearEscape(b);
    if (k >= 0) {
      strOut += '\\';
      strOut += kBcdEscapeDigits[k];
      continue;
    }
    if (b != '\\') {
      strOut += (char)b;
      continue;
    }
    // A run of backslashes is doubled when what follows it reads like an
    // escape (an escape character) or is an escaped byte.
    int j = i;
    while (j < n && strRaw[j] == '\\') ++j;
    // Raw "\A" becomes "\\A", so it is not read back as byte 186, while "\-" and a run at the end
    // of the data stay single because nothing after them can be mistaken for an escape.
    const bool bDouble = j < n && (BcdEscapeIndex(strRaw[j]) >= 0 || BcdLinearEscape((BYTE)strRaw[j]) >= 0);
    for (int m = i; m < j; ++m) strOut += bDouble ? "\\\\" : "\\";
    // The character after the run is left to the next pass, which escapes it if needed: a
    // backslash followed by byte 186 gives "\\\A".
    i = j - 1;
  }
  return strOut.GetLength();
}

// Reverses ToDisplayForm by looking at a whole run of backslashes and the character behind it. The
// parity of the run decides whether that character is an escape or plain text.
int FromDisplayForm(const CString& strDisplay, CString& strOut) {
  strOut.Empty();
  const int n = strDisplay.GetLength();
  for (int i = 0; i < n; ++i) {
    if (strDisplay[i] != '\\') {
      strOut += strDisplay[i];
      continue;
    }
    int j = i;
    while (j < n && strDisplay[j] == '\\') ++j;
    const int nRun = j - i;
    const int k = j < n ? BcdEscapeIndex(strDisplay[j]) : -1;
    // Before a character outside the table, or at the end, the run was not doubled and is taken
    // literally.
    if (k < 0) {
      for (int m = 0; m < nRun; ++m) strOut += '\\';
      i = j - 1;
    } else if (nRun % 2 == 1) {
      // In an odd run the last backslash belongs to the escape and the others are pairs: "\\\A"
      // gives one backslash and byte 186.
      for (int m = 0; m < (nRun - 1) / 2; ++m) strOut += '\\';
      // Index 32 is read as byte 127; the other indexes add to 176.
      strOut += (char)(k == kBcdEscapeDel ? 127 : 176 + k);
      i = j;
    } else {
      // An even run holds pairs only, so "\\A" gives a backslash and a plain "A".
      for (int m = 0; m < nRun / 2; ++m) strOut += '\\';
      strOut += strDisplay[j];
      i = j;
    }
  }
  return strOut.GetLength();
}

// ---- Template profile ----

BOOL CBcdObj::IsEscapedMode() {
  const int p = m_settings.m_nProtocol;
  return (p == 7 || p == 8) && GetBcdPanel()->m_dbcsOther && !IsBound();
}

// Joins plain pieces and numbering ranges into the quoted text of the "Data" key. With data "AB07"
// and the range 2 to 4 the result is "AB{{Num,00,99,07,1}}".
CString CBcdObj::BuildProfileData() {
  const int nProtocol = m_settings.m_nProtocol;
  // The test leaves out IsBound, unlike IsEscapedMode, since both profile writers call this only
  // for unbound objects.
  const bool bEscaped = (nProtocol == 7 || nProtocol == 8) && GetBcdPanel()->m_dbcsOther;
  auto piece = [&](int nFrom, int nTo) {
    // Positions are clamped to the data, so a range reaching past the end yields a shorter or
    // empty piece.
    nFrom = std::max(0, std::min(nFrom, m_data.GetLength()));
    nTo = std::max(nFrom, std::min(nTo, m_data.GetLength()));
    CString s = m_data.Mid(nFrom, nTo - nFrom);
    if (bEscaped) {
      CString d;
      ToDisplayForm(s, d);
      s = d;
    }
    return s;
  };
  CString out;
  int nPos = 0;
  for (int i = 0; i < m_rangeCount; ++i) {
    const int nStart = m_ranges[i][0], nEnd = m_ranges[i][1];
    // Ranges are expected in ascending order without overlap. One that starts before the end of
    // the last written range, or ends before its own start, is skipped and its characters go out
    // as plain text.
    if (nStart < nPos || nEnd < nStart) continue;
    out += BcdEscapeFieldCode(piece(nPos, nStart), bEscaped);
    const CString strRange = piece(nStart, nEnd);
    CString strCode;
    // The arguments are the lowest value, the highest value, the current value and the step 1.
    // Each is escaped on its own, so that only the commas written here separate them.
    strCode.Format("{{Num,%s,%s,%s,1}}", (LPCSTR)BcdEscapeFieldCode(BcdRangePattern(strRange, false), bEscaped),
                   (LPCSTR)BcdEscapeFieldCode(BcdRangePattern(strRange, true), bEscaped),
                   (LPCSTR)BcdEscapeFieldCode(strRange, bEscaped));
    out += strCode;
    nPos = nEnd;
  }
  out += BcdEscapeFieldCode(piece(nPos, m_data.GetLength()), bEscaped);
  if (bEscaped) return out;
  // The byte escapes come last. Done earlier, their backslashes would be doubled by
  // BcdEscapeFieldCode and no longer start an escape.
  return (nProtocol & 0x100) ? To2DTemplateForm(out) : ToLinearTemplateForm(out);
}

// Writes the common keys of the base class, then the linear ones, or hands over to Write2DProfile.
// A failed key does not stop the rest; it only turns the result to FALSE.
BOOL CBcdObj::WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) {
  if (!bWrite) return FALSE;
  BOOL bOk = CWxObj::WriteProfile(bWrite, lpszPath, lpszSection, pContext);
  const int nProtocol = m_settings.m_nProtocol;
  // The call stands before bOk, so the two-dimensional keys are written even if the base class
  // failed.
  if (nProtocol >= BCD_PROTOCOL_PDF417 && nProtocol <= BCD_PROTOCOL_MICROQR)
    return Write2DProfile(bWrite, lpszPath, lpszSection, pContext) && bOk;
  if (nProtocol >= 0 && nProtocol <= BCD_PROTOCOL_LINEAR_LAST) {
    CString s;
    // The linear protocol number is written in hexadecimal, so 10 becomes "A"; Write2DProfile
    // writes a decimal number.
    s.Format("%X", nProtocol);
    bOk &= BcdWriteKey(lpszSection, "Protocol", s, lpszPath);
  } else {
    bOk = FALSE;
  }
  bOk &= BcdWriteInt(lpszSection, "Width", BcdWidthUnits(m_settings.m_nWidth), lpszPath);
  bOk &= BcdWriteInt(lpszSection, "Ratio", m_settings.m_nRatio, lpszPath);
  bOk &= BcdWriteInt(lpszSection, "CheckDigit", m_settings.m_nCheckDigit ? 1 : 0, lpszPath);
  if (nProtocol >= 0 && nProtocol <= BCD_PROTOCOL_LINEAR_LAST && nProtocol != 9) {
    static const int kAlignCode[4] = {1, 0, 2, 4};
    // Translates the alignment 0, 1, 2, 3 into the profile codes 1, 0, 2, 4; a value outside this
    // range is written as 0 and never indexes the table.
    const int nAlign = m_settings.m_nAlign >= 0 && m_settings.m_nAlign <= 3 ? kAlignCode[m_settings.m_nAlign] : 0;
    CString s;
    s.Format("%d,%d", m_settings.m_nChar, nAlign);
    bOk &= BcdWriteKey(lpszSection, "UnderChar", s, lpszPath);
  }
  if (nProtocol == 8)
    bOk &= BcdWriteInt(lpszSection, "RemoveParentheses", m_settings.m_nRemoveParenthesis ? 1 : 0, lpszPath);
  bOk &= BcdWriteInt(lpszSection, "Rotate", m_nAngle, lpszPath);
  // A bound object gets no "Data" key, as its data is the value of a field.
  if (!IsBound()) {
    CString s;
    s.Format("\"%s\"", (LPCSTR)BuildProfileData());
    bOk &= BcdWriteKey(lpszSection, "Data", s, lpszPath);
  }
  return bOk;
}

BOOL CBcdObj::Write2DProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT*) {
  if (!bWrite) return FALSE;
  int p = m_settings.m_nProtocol;
  // Micro QR shares the protocol number of QR and is told apart by the "Model" key.
  if (p == BCD_PROTOCOL_MICROQR) p = BCD_PROTOCOL_QR;
  BOOL bOk = BcdWriteInt(lpszSection, "Protocol", p - 772, lpszPath);
  // Each branch below has to set all five values, because the shared joint keys after them are
  // written from these.
  int nJointFlag, nJointData, nJointAuto, nJointSpace, nJointVert;
  if (p == BCD_PROTOCOL_PDF417) {
    bOk &= BcdWriteInt(lpszSection, "Model", m_pdf417.m_nTruncate, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "Size", m_pdf417.m_nWidth, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "ECC", m_pdf417.m_nEccl, lpszPath);
    // Zero stands for an automatic row count, as it does for the column count and the QR version.
    bOk &= BcdWriteInt(lpszSection, "Row", m_pdf417.m_nRowAuto ? 0 : m_pdf417.m_nRow, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "Column", m_pdf417.m_nColAuto ? 0 : m_pdf417.m_nCol, lpszPath);
    nJointFlag = m_pdf417.m_nJointFlag, nJointData = m_pdf417.m_nJointData, nJointAuto = 0;
    nJointSpace = m_pdf417.m_nJointSpace, nJointVert = m_pdf417.m_nJointVert;
  } else if (p == BCD_PROTOCOL_QR) {
    bOk &= BcdWriteInt(lpszSection, "Model", m_qr.m_nModel, lpszPath);
    // The cell size is written in quarters: a size of 6 gives 24.
    bOk &= BcdWriteInt(lpszSection, "Size", m_qr.m_nCellSize * 4, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "ECC", m_qr.m_nLevel, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "Version", m_qr.m_nVersionAuto ? 0 : m_qr.m_nVersion, lpszPath);
    nJointFlag = m_qr.m_nJointFlag, nJointData = m_qr.m_nJointData, nJointAuto = m_qr.m_nJointAuto;
    nJointSpace = m_qr.m_nJointSpace, nJointVert = m_qr.m_nJointVert;
  } else {
    bOk &= BcdWriteInt(lpszSection, "Model", m_dm.m_nModel, lpszPath);
    bOk &= BcdWriteInt(lpszSection, "Size", m_dm.m_nCellSize * 4, lpszPath);
    // FNC takes precedence and gives 1; otherwise macro 1 gives 2, macro 2 gives 3, and no macro
    // gives 0.
    bOk &= BcdWriteInt(lpszSection, "Macro", m_dm.m_nFnc ? 1 : m_dm.m_nMacro > 0 ? m_dm.m_nMacro + 1 : 0, lpszPath);
    nJointFlag = m_dm.m_nJointFlag, nJointData = m_dm.m_nJointData, nJointAuto = m_dm.m_nJointAuto;
    nJointSpace = m_dm.m_nJointSpace, nJointVert = m_dm.m_nJointVert;
  }
  // Without joining the count is 1, with automatic joining 0, else the chosen number of symbols.
  bOk &= BcdWriteInt(lpszSection, "JointNum", !nJointFlag ? 1 : nJointAuto ? 0 : nJointData, lpszPath);
  bOk &= BcdWriteInt(lpszSection, "JointInterval", nJointSpace, lpszPath);
  bOk &= BcdWriteInt(lpszSection, "JointVertical", nJointVert, lpszPath);
  bOk &= BcdWriteInt(lpszSection, "Rotate", m_nAngle, lpszPath);
  if (!IsBound()) {
    CString s;
    s.Format("\"%s\"", (LPCSTR)BuildProfileData());
    bOk &= BcdWriteKey(lpszSection, "Data", s, lpszPath);
  }
  return bOk;
}

// ---- Merging ----

void CBcdObj::MergeField(CDBMerge* pMerge, BOOL) {
  if (IsBound()) {
    GetFieldDisplayText(m_fieldText, m_pField);
    // The ranges are offsets into the old data and would point at unrelated characters of the new
    // value.
    ClearRanges();
    CString strValue;
    // Without a merge source the value stays empty, and so do the data and the merged text.
    if (pMerge) pMerge->GetFieldValueText(strValue, m_pField, 0, FALSE);
    m_data = strValue;
    m_mergedText = strValue;
  }
  RebuildSymbol();
}

// ---- Numbering ----

void CBcdObj::StepNumbering(int nStep) {
  // INT_MIN is left out because its negation does not fit into an int. The symbol is rebuilt even
  // when nothing is stepped.
  if (nStep != 0 && nStep != INT_MIN) {
    const int nDirection = nStep > 0 ? 1 : -1;
    const int nTimes = nStep > 0 ? nStep : -nStep;
    // Each step counts every range by one unit, so a step of 3 runs three full passes with their
    // carries.
    for (int t = 0; t < nTimes; ++t) {
      for (int r = 0; r < m_rangeCount; ++r) {
        const int nStart = m_ranges[r][0];
        int nPos = m_ranges[r][1] - 1;
        // Works from the last character to the left: "A99" stepped up becomes "A90", "A00" and
        // then "B00". A carry past the start of the range is dropped, so a range "99" turns into
        // "00".
        while (nPos >= nStart && nPos < m_data.GetLength()) {
          const int nCarry = StepCharacter(nPos, nDirection);
          if (nCarry == 0) break;
          nPos -= nCarry;
        }
      }
    }
  }
  RebuildSymbol();
}

// Steps one character and returns how many bytes StepNumbering must move left for the carry: 0
// when the count is complete, 1 after a single byte, 2 after a double-byte character. A character
// that cannot be counted also passes the carry on.
int CBcdObj::StepCharacter(int nPos, int nDirection) {
  const int nProtocol = m_settings.m_nProtocol;
  if (nPos < 0 || nPos >= m_data.GetLength()) return 0;
  if (nProtocol >= BCD_PROTOCOL_PDF417 && nProtocol <= BCD_PROTOCOL_DATAMATRIX) {
    // Tests each start from which the five characters of "[NUL]" would cover nPos, so that no
    // letter inside such a token is counted and the token survives.
    for (int i = std::max(0, nPos - 4); i <= nPos; ++i)
      if (m_data.Mid(i, 5) == "[NUL]") return 1;
  }
  // For protocol 6 the first and last characters of the data are kept, even if a range includes
  // them.
  if (nProtocol == 6 && (nPos == 0 || nPos == m_data.GetLength() - 1)) return 1;
  // The character after a backslash names an escape; counting it would change the encoded byte.
  if (IsEscapedMode() && nPos > 0 && m_data[nPos - 1] == '\\') return 1;

  const BYTE* pBytes = (const BYTE*)(LPCSTR)m_data;
  // nPos comes from the right, so it stands on the trail byte if the byte before it is a lead
  // byte.
  if (nPos > 0 && GetDbcsPosition(pBytes, nPos - 1) == 2) {
    // A double-byte character: its forms of the digits, letters and space
    // follow the single-byte rules on the second byte.
    CString strChar = m_data.Mid(nPos - 1, 2);
    CString strNew;
    bool bCarry = false;
    // Also ensures a length of two, so it has to stand before each use of second() in the
    // conditions below.
    auto sameLead = [&](const CString& s) { return s.GetLength() == 2 && s[0] == strChar[0]; };
    const BYTE b = (BYTE)strChar[1];
    auto second = [](const CString& s) { return (BYTE)s[1]; };
    if (nDirection > 0) {
      if (strChar == m_strDigit9)
        strNew = m_strDigit0, bCarry = true;
      else if (strChar == m_strSpace) {
        strNew = m_strDigit0;
        strNew.SetAt(1, (char)(second(m_strDigit0) + 1));
        bCarry = true;
      } else if (strChar == m_strLowerZ)
        strNew = m_strLowerA, bCarry = true;
      else if (strChar == m_strUpperZ)
        strNew = m_strUpperA, bCarry = true;
      else if ((sameLead(m_strDigit0) && b >= second(m_strDigit0) && b < second(m_strDigit9)) ||
               (sameLead(m_strLowerA) && b >= second(m_strLowerA) && b < second(m_strLowerZ)) ||
               (sameLead(m_strUpperA) && b >= second(m_strUpperA) && b < second(m_strUpperZ))) {
        // Within one run of digits or letters the forms differ only in the second byte, so the
        // lead byte is kept.
        strNew = strChar;
        strNew.SetAt(1, (char)(b + 1));
      }
    } else {
      if (strChar == m_strDigit0 || strChar == m_strSpace)
        strNew = m_strDigit9, bCarry = true;
      else if (strChar == m_strLowerA)
        strNew = m_strLowerZ, bCarry = true;
      else if (strChar == m_strUpperA)
        strNew = m_strUpperZ, bCarry = true;
      else if ((sameLead(m_strDigit0) && b > second(m_strDigit0) && b <= second(m_strDigit9)) ||
               (sameLead(m_strLowerA) && b > second(m_strLowerA) && b <= second(m_strLowerZ)) ||
               (sameLead(m_strUpperA) && b > second(m_strUpperA) && b <= second(m_strUpperZ))) {
        strNew = strChar;
        strNew.SetAt(1, (char)(b - 1));
      }
    }
    if (strNew.IsEmpty()) return 2;  // another character passes the carry on
    m_data.SetAt(nPos - 1, strNew[0]);
    m_data.SetAt(nPos, strNew[1]);
    return bCarry ? 2 : 0;
  }

  const char ch = m_data[nPos];
  char chNew = ch;
  bool bCarry = false;
  bool bStepped = true;
  if (nDirection > 0) {
    if (ch == '9')
      chNew = '0', bCarry = true;
    else if (ch == ' ')
      chNew = '1', bCarry = true;
    else if (ch == 'z')
      chNew = 'a', bCarry = true;
    else if (ch == 'Z')
      chNew = 'A', bCarry = true;
    else if ((ch >= '0' && ch <= '8') || (ch >= 'a' && ch <= 'y') || (ch >= 'A' && ch <= 'Y'))
      chNew = (char)(ch + 1);
    else
      bStepped = false;
  } else {
    if (ch == '0' || ch == ' ')
      chNew = '9', bCarry = true;
    else if (ch == 'a')
      chNew = 'z', bCarry = true;
    else if (ch == 'A')
      chNew = 'Z', bCarry = true;
    else if ((ch >= '1' && ch <= '9') || (ch >= 'b' && ch <= 'z') || (ch >= 'B' && ch <= 'Z'))
      chNew = (char)(ch - 1);
    else
      bStepped = false;
  }
  // A separator is passed over unchanged: "09-9" stepped up becomes "10-0".
  if (!bStepped) return 1;
  m_data.SetAt(nPos, chNew);
  return bCarry ? 1 : 0;
}

// ---- Older binary records ----

UINT CBcdObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  // Reads one record from the current position into this object and returns the number of bytes it
  // took, or 0 when a read fails. Settings are assigned only once the whole record has been read.
  BYTE header[64];
  const UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  // The cast makes a negative result of ImportLegacyHeader count as failure, as zero does.
  if ((int)nHeader <= 0) return 0;
  WORD wKind = 0;
  if (pFile->Read(&wKind, 2) != 2) return 0;
  CBcdPanel* pPanel = GetBcdPanel();
  if (wKind == 64) {
    BYTE q[20];
    if (pFile->Read(q, sizeof q) != sizeof q) return 0;
    // Words are put together from bytes with the low byte first, independent of alignment in the
    // buffer.
    auto word = [&](int nOffset) { return (WORD)(q[nOffset] | (q[nOffset + 1] << 8)); };
    const WORD wCell = word(0), wLevel = word(2), wSeparator = word(6), wLength = word(10);
    std::string data(wLength, '\0');
    if (wLength && pFile->Read(&data[0], wLength) != wLength) return 0;
    m_settings.m_nProtocol = BCD_PROTOCOL_QR;
    m_qr.m_nModel = 0;
    // Renumbers the level: 1 becomes 0, 2 and 3 stay, and any other value becomes 1.
    m_qr.m_nLevel = wLevel == 1 ? 0 : wLevel == 2 ? 2 : wLevel == 3 ? 3 : 1;
    // Maps the old size to one of three cell sizes: 0 and 1 give 2, 2 and 3 give 4, larger ones
    // give 6.
    m_qr.m_nCellSize = wCell < 2 ? 2 : wCell <= 3 ? 4 : 6;
    m_qr.m_nFixed1 = 4;
    m_qr.m_nFixed2 = -1;
    m_qr.m_nSeparateFlag = (wSeparator & 0x8000) ? 0 : 1;
    // The high byte holds the separator in its low seven bits and the flag in its top bit: 0x2D00
    // means the flag is set to 1 and the separator is "-".
    const char chSep = (char)((wSeparator >> 8) & 0x7F);
    m_qr.m_strSeparateChar.Empty();
    if (chSep == 0 || chSep == ',')
      m_qr.m_nSeparateKind = 16 + 1;
    else if (chSep == ' ')
      m_qr.m_nSeparateKind = 16 + 4;
    else if (chSep == '-')
      m_qr.m_nSeparateKind = 16 + 8;
    else if (chSep == '.')
      m_qr.m_nSeparateKind = 16 + 2;
    else {
      // A separator without a kind of its own is kept as the character itself.
      m_qr.m_nSeparateKind = 16 + 32;
      m_qr.m_strSeparateChar = CString(chSep);
    }
    m_qr.m_nJointFlag = 0;
    m_qr.m_nJointAuto = 0;
    m_qr.m_nJointData = 16;
    m_qr.m_nJointSpace = 2;
    // The length is passed along, so that a zero byte inside the data does not cut it short.
    m_data = CString(data.c_str(), (int)data.size());
    ClearRanges();
    RebuildSymbol();
    // 22 is the kind word of 2 bytes plus the fixed part of 20.
    return nHeader + 22 + wLength;
  }

  const UINT nRecord = nVersion == 1 ? 54 : 113;
  BYTE rec[113];
  memset(rec, 0, sizeof rec);
  if (pFile->Read(rec, nRecord) != nRecord) return 0;
  auto word = [&](int nOffset) { return (int)(WORD)(rec[nOffset] | (rec[nOffset + 1] << 8)); };
  int nKind = wKind;
  // Later records number the kinds differently unless the panel is Japanese: 6 and 7 become 11 and
  // 12, and those above 7 move down by two, so 8 becomes 6.
  if (nVersion != 1 && !pPanel->m_japanese) {
    if (nKind == 6 || nKind == 7)
      nKind += 5;
    else if (nKind > 7)
      nKind -= 2;
  }
  m_settings.m_nProtocol = nKind;
  // The stored width counts from zero: 0 gives 1, 1 gives 2, and anything from 2 up gives 3.
  m_settings.m_nWidth = std::max(0, std::min(3, word(0) + 1));
  const int nLength = word(4);
  // A stored length of zero means automatic; the length is then preset to the maximum of the
  // protocol.
  if (nLength == 0) {
    int nMin = 0, nMax = 0;
    GetBarcodeProtocolLimit(nKind, &nMin, &nMax);
    m_settings.m_nLengthAuto = 1;
    m_settings.m_nLength = nMax;
  } else {
    m_settings.m_nLengthAuto = 0;
    m_settings.m_nLength = nLength;
  }
  // The stored flag has the opposite sense: 0 turns the characters on.
  m_settings.m_nChar = word(8) == 0 ? 1 : 0;
  m_settings.m_nAlign = word(10);
  m_settings.m_nCheckDigit = word(12);
  m_settings.m_nRatio = word(14);
  // The zero-terminated data from byte 18 (to the flag word at 109 in later
  // records, to the record's end in version 1).
  const int nDataEnd = nVersion == 1 ? (int)nRecord : 109;
  std::string raw;
  // The end limit keeps data that fills its field completely, without a terminating zero, from
  // running into the flag bytes or past the record.
  for (int i = 18; i < nDataEnd && rec[i]; ++i) raw += (char)rec[i];
  ClearRanges();
  if (nVersion == 1) {
    m_data = raw.c_str();
    // Version 1 has no markers: a non-zero word at 16 makes the whole data one numbering range,
    // unless it is empty.
    if (word(16) && !raw.empty()) {
      m_ranges[0][0] = 0;
      m_ranges[0][1] = (int)raw.size();
      m_rangeCount = 1;
    }
  } else {
    const DWORD dwNoMarkers =
        (DWORD)rec[109] | ((DWORD)rec[110] << 8) | ((DWORD)rec[111] << 16) | ((DWORD)rec[112] << 24);
    // A non-zero flag means the marker characters are ordinary text, so the data is taken over
    // unchanged and without ranges.
    if (dwNoMarkers) {
      m_data = raw.c_str();
    } else {
      // The casts to char let the markers match the characters of the data where char is signed.
      const char chOpen = pPanel->m_dbcsOther ? '>' : (char)BCD_MARK_OPEN;
      const char chClose = pPanel->m_dbcsOther ? '<' : (char)BCD_MARK_CLOSE;
      CString strData;
      int nOpen = -1;
      // Markers are removed and the positions are measured in the text without them: "AB", open,
      // "07", close gives "AB07" with the range 2 to 4. A second opening marker inside a range, or
      // a closing one outside, is kept as text.
      for (char ch : raw) {
        if (ch == chOpen && nOpen < 0) {
          nOpen = strData.GetLength();
        } else if (ch == chClose && nOpen >= 0) {
          // Once the table is full, further marker pairs are still removed but give no range.
          if (m_rangeCount < BCD_MAX_RANGES) {
            m_ranges[m_rangeCount][0] = nOpen;
            m_ranges[m_rangeCount][1] = strData.GetLength();
            ++m_rangeCount;
          }
          nOpen = -1;
        } else {
          strData += ch;
        }
      }
      m_data = strData;
    }
  }
  RebuildSymbol();
  // 56 and 115 are the 54 or 113 bytes of the record plus the kind word.
  return nHeader + (nVersion == 1 ? 56 : 115);
}
