/*
 * Moves the values of three two-dimensional settings blocks into their property pages and back,
 * and tests them before they may leave. LoadFrom fills a page from a block, the page edits its own
 * copy, CheckRanges answers 0 or the control id of the first failing value, and SaveTo writes the
 * copy back. SaveTo tests nothing itself, so CheckRanges has to pass first.
 */
#include "editor/objects/barcode/BcdPages.h"

namespace {

bool BcdPageInRange(int n, int nMin, int nMax) { return n >= nMin && n <= nMax; }

// Custom separator on with an empty text cannot leave the page.
bool BcdSeparatorMissing(int nFlag, int nKind, const CString& str) {
  return nFlag && (nKind & BCD_SEPARATE_CUSTOM) && str.IsEmpty();
}

}  // namespace

// ---- PDF417 ----

int CBcdPdf417Dlg::WidthToRadio(int nWidth, BOOL bHighRes) {
  // At low resolution width 6 selects choice 2, which RadioToWidth turns into 8 on the way back.
  // An unlisted width such as 10 selects choice 1 and comes back as 12.
  switch (nWidth) {
    case 16:
      return 0;
    case 12:
      return 1;
    case 8:
      return 2;
    case 6:
      return bHighRes ? 3 : 2;
    default:
      return 1;
  }
}

int CBcdPdf417Dlg::RadioToWidth(int nRadio, BOOL bHighRes) {
  switch (nRadio) {
    case 0:
      return 16;
    case 2:
      return 8;
    case 3:
      return bHighRes ? 6 : 8;
    default:
      return 12;
  }
}

void CBcdPdf417Dlg::LoadFrom(const CBcdPdf417Settings& s, BOOL bHighRes) {
  m_nCol = s.m_nCol;
  m_nRow = s.m_nRow;
  m_nEccl = s.m_nEccl;
  m_nColAuto = s.m_nColAuto;
  m_nRowAuto = s.m_nRowAuto;
  m_nTruncate = s.m_nTruncate;
  m_nWidthRadio = WidthToRadio(s.m_nWidth, bHighRes);
  m_nJointFlag = s.m_nJointFlag;
  m_nJointVert = s.m_nJointVert;
  m_nJointData = s.m_nJointData;
  m_nJointSpace = s.m_nJointSpace;
}

void CBcdPdf417Dlg::SaveTo(CBcdPdf417Settings& s, BOOL bHighRes) const {
  s.m_nCol = m_nCol;
  s.m_nRow = m_nRow;
  s.m_nEccl = m_nEccl;
  s.m_nColAuto = m_nColAuto;
  s.m_nRowAuto = m_nRowAuto;
  s.m_nTruncate = m_nTruncate;
  s.m_nWidth = RadioToWidth(m_nWidthRadio, bHighRes);
  s.m_nJointFlag = m_nJointFlag;
  s.m_nJointVert = m_nJointVert;
  s.m_nJointData = m_nJointData;
  s.m_nJointSpace = m_nJointSpace;
}

int CBcdPdf417Dlg::CheckRanges() const {
  if (!BcdPageInRange(m_nJointData, 2, 99)) return 9232;
  if (!BcdPageInRange(m_nJointSpace, 1, 99)) return 9235;
  // An automatic count is not tested, so a leftover number there cannot hold the page. With both
  // counts fixed the product counts too: 30 by 30 gives 900 and passes, 30 by 31 gives 930 and
  // fails with the id of the row value.
  if (!m_nColAuto && !BcdPageInRange(m_nCol, 1, 30)) return 9170;
  if (!m_nRowAuto && !BcdPageInRange(m_nRow, 3, 90)) return 9174;
  // A PDF417 symbol holds at most 928 codewords.
  if (!m_nColAuto && !m_nRowAuto && m_nCol * m_nRow > 928) return 9174;
  return 0;
}

// ---- QR Code ----

void CBcdQrcodeDlg::LoadFrom(const CBcdQrSettings& s) {
  m_nModel = s.m_nModel;
  m_nLevel = s.m_nLevel;
  m_nVersion = s.m_nVersion;
  m_nVersionAuto = s.m_nVersionAuto;
  m_nVersionByMouse = s.m_nVersionByMouse;
  // The cast assigns just the shared base part; the page's own members were copied one by one
  // above.
  static_cast<BCD_JOINT_FIELDS&>(*this) = s;
}

void CBcdQrcodeDlg::SaveTo(CBcdQrSettings& s) const {
  s.m_nModel = m_nModel;
  s.m_nLevel = m_nLevel;
  s.m_nVersion = m_nVersion;
  s.m_nVersionAuto = m_nVersionAuto;
  s.m_nVersionByMouse = m_nVersionByMouse;
  static_cast<BCD_JOINT_FIELDS&>(s) = *this;
}

void CBcdQrcodeDlg::ApplyModel(int nModel) {
  m_nModel = nModel;
  // Level 3 becomes 2 when nModel is 2. The old level is not kept, so changing the model back does
  // not restore it.
  const int nLastLevel = nModel == 2 ? 2 : 3;
  if (m_nLevel > nLastLevel) m_nLevel = nLastLevel;
}

int CBcdQrcodeDlg::CheckRanges() const {
  if (!BcdPageInRange(m_nJointData, 2, 16)) return 9198;
  if (!BcdPageInRange(m_nJointSpace, 1, 99)) return 9201;
  if (m_strSeparateChar.GetLength() > 30) return 9195;
  // The upper bound follows m_nModel: version 20 passes with model 1 (up to 40) and fails with
  // model 0 (up to 14).
  if (!m_nVersionAuto && !BcdPageInRange(m_nVersion, 1, GetVersionMax())) return 9251;
  if (BcdSeparatorMissing(m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar)) return 9195;
  return 0;
}

// ---- Data Matrix ----

void CBcdDataMatrixDlg::LoadFrom(const CBcdDataMatrixSettings& s) {
  m_nModel = s.m_nModel > 1 ? 1 : s.m_nModel;
  m_nMacro = s.m_nMacro;
  m_nFnc = s.m_nFnc;
  static_cast<BCD_JOINT_FIELDS&>(*this) = s;
}

void CBcdDataMatrixDlg::SaveTo(CBcdDataMatrixSettings& s) const {
  s.m_nModel = m_nModel;
  s.m_nMacro = m_nMacro;
  s.m_nFnc = m_nFnc;
  static_cast<BCD_JOINT_FIELDS&>(s) = *this;
}

int CBcdDataMatrixDlg::CheckRanges() const {
  if (!BcdPageInRange(m_nJointData, 2, 16)) return 9198;
  if (!BcdPageInRange(m_nJointSpace, 1, 99)) return 9201;
  if (m_strSeparateChar.GetLength() > 30) return 9195;
  if (BcdSeparatorMissing(m_nSeparateFlag, m_nSeparateKind, m_strSeparateChar)) return 9195;
  return 0;
}

int CBcdDataMatrixDlg::InsertDataPrefix(const CBcdDataMatrixSettings& s, CString& strData) {
  // FNC1 is tested first, so a macro set at the same time has no effect.
  if (s.m_nFnc) {
    strData = "@1" + strData;
    return 2;
  }
  if (s.m_nMacro == 1 || s.m_nMacro == 2) {
    strData = (s.m_nMacro == 1 ? "@5" : "@6") + strData;
    return 2;
  }
  // A leading "@" is doubled so that it is not taken for a prefix: "@AB" becomes "@@AB" and 1 is
  // returned. When "@" itself is the active custom separator it has to stay single.
  const bool bLoneAtSeparator =
      s.m_nSeparateFlag && (s.m_nSeparateKind & BCD_SEPARATE_CUSTOM) && s.m_strSeparateChar == "@";
  if (strData.GetLength() > 0 && strData[0] == '@' && !bLoneAtSeparator) {
    strData = "@" + strData;
    return 1;
  }
  return 0;
}
