/*
 * Keeps the barcode settings blocks and moves them between members, the program's profile and
 * document archives. In the profile each value has its own key with a default, so a missing key
 * does no harm. In an archive there are no names: the values are plain DWORDs and strings in a
 * fixed order, so each Store and its Load must change together, and version arguments select older
 * layouts. The end of the code holds the length limits for two-dimensional data. Apart from
 * ResetDefaults, which asks the extension engine for its defaults, the blocks need no engine.
 */
#include "editor/objects/barcode/BcdSettings.h"

#include <string.h>

#include "editor/objects/barcode/BcdExtEngine.h"
#include "platform/wxbcd/Wxbcd.h"
#include "platform/wxres42/resource.h"

namespace {

const char kBarcodeSection[] = "Objects\\Barcode\\Barcode";
const char kPdf417Section[] = "Objects\\Barcode\\PDF417";
const char kQrSection[] = "Objects\\Barcode\\QRCODE";
const char kDataMatrixSection[] = "Objects\\Barcode\\DataMatrix";

// Indexed by CBcdSettings::m_nWidth; the archive holds these units and not the index, and the
// switch in CBcdSettings::Load is the inverse.
const int kBcdWidthUnits[4] = {6, 8, 12, 16};

int BcdProfileInt(const char* pszSection, const char* pszKey, int nDefault) {
  CWinApp* pApp = AfxGetApp();
  // Without an application object the default is used and the matching writers do nothing, so the
  // blocks also work outside a running program.
  return pApp ? (int)pApp->GetProfileInt(pszSection, pszKey, nDefault) : nDefault;
}

void BcdWriteInt(const char* pszSection, const char* pszKey, int nValue) {
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt(pszSection, pszKey, nValue);
}

CString BcdProfileText(const char* pszSection, const char* pszKey) {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetProfileString(pszSection, pszKey, "") : CString();
}

void BcdWriteText(const char* pszSection, const char* pszKey, const CString& str) {
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString(pszSection, pszKey, str);
}

int BcdReadInt(CArchive& ar) {
  DWORD dw;
  ar >> dw;
  // Negative values survive the trip through DWORD: -1 is written as 0xFFFFFFFF and cast back to
  // -1.
  return (int)dw;
}

void BcdWriteDword(CArchive& ar, int n) { ar << (DWORD)n; }

// Does not return: the exception leaves the Load that called it.
void ThrowBcdBadSchema() { AfxThrowArchiveException(CArchiveException::badSchema); }

}  // namespace

// ---- Protocol names ----

int GetBcdProtocolNameId(int nProtocol) {
  // The protocol numbers have gaps and the string ids do not follow them evenly (784 has 9536
  // between 9316 and 9317), so the id cannot be computed and is looked up.
  static const struct {
    int nProtocol;
    int nString;
  } kNames[] = {{0, 9301},  {1, 9302},   {2, 9303},   {3, 9304},   {4, 9305},   {5, 9306},
                {6, 9307},  {7, 9308},   {8, 9309},   {9, 9310},   {10, 9311},  {11, 9312},
                {12, 9313}, {269, 9314}, {782, 9315}, {783, 9316}, {784, 9536}, {785, 9317}};
  for (const auto& entry : kNames)
    if (entry.nProtocol == nProtocol) return entry.nString;
  return -1;
}

CString GetBcdProtocolName(int nProtocol) {
  CString str;
  const int nId = GetBcdProtocolNameId(nProtocol);
  // An unknown protocol gives -1 and so an empty name.
  if (nId >= 0) str.LoadString((UINT)nId);
  return str;
}

// An index outside 0..3 counts as index 2, which is 12 units.
int BcdWidthUnits(int nIndex) { return nIndex >= 0 && nIndex < 4 ? kBcdWidthUnits[nIndex] : kBcdWidthUnits[2]; }

// ---- Linear block ----

CBcdSettings::CBcdSettings()
    : m_nMiniBarcode(0),
      m_nExtBarcode(-1),
      m_nErrCorrect(0),
      m_nMargin(1),
      m_nStartStop(0),
      m_nProtocol(BCD_PROTOCOL_NONE),
      m_nLength(48),
      m_nWidth(2),
      m_nRatio(0),
      m_nAlign(1),
      m_nChar(1),
      m_nCheckDigit(0),
      m_nLengthAuto(1),
      m_nHeight(720),
      m_nSpare(0),
      m_nRemoveParenthesis(1) {}

void CBcdSettings::LoadProfile() {
  const char* s = kBarcodeSection;
  // The defaults here repeat those of the constructor; change both together, or a fresh profile
  // and a fresh object will differ.
  m_nProtocol = BcdProfileInt(s, "Protocol", BCD_PROTOCOL_NONE);
  m_nLength = BcdProfileInt(s, "Length", 48);
  m_nWidth = BcdProfileInt(s, "Width", 2);
  m_nRatio = BcdProfileInt(s, "Ratio", 0);
  m_nAlign = BcdProfileInt(s, "Align", 1);
  m_nChar = BcdProfileInt(s, "Char", 1);
  m_nCheckDigit = BcdProfileInt(s, "CheckDigit", 0);
  m_nLengthAuto = BcdProfileInt(s, "LengthAuto", 1);
  m_nHeight = BcdProfileInt(s, "Height", 720);
  m_nStartStop = BcdProfileInt(s, "StartStop", 0);
  m_nMargin = BcdProfileInt(s, "Margin", 1);
  m_nRemoveParenthesis = BcdProfileInt(s, "RemoveParenthesis", 1);
  m_nErrCorrect = BcdProfileInt(s, "ErrCorrect", 0);
  m_nExtBarcode = BcdProfileInt(s, "ExtBarcode", -1);
  m_nMiniBarcode = BcdProfileInt(s, "MiniBarcode", 0);
  m_nSpare = 0;
}

void CBcdSettings::SaveProfile() const {
  const char* s = kBarcodeSection;
  BcdWriteInt(s, "Protocol", m_nProtocol);
  BcdWriteInt(s, "Length", m_nLength);
  BcdWriteInt(s, "Width", m_nWidth);
  BcdWriteInt(s, "Ratio", m_nRatio);
  BcdWriteInt(s, "Align", m_nAlign);
  BcdWriteInt(s, "Char", m_nChar);
  BcdWriteInt(s, "CheckDigit", m_nCheckDigit);
  BcdWriteInt(s, "LengthAuto", m_nLengthAuto);
  BcdWriteInt(s, "Height", m_nHeight);
  BcdWriteInt(s, "StartStop", m_nStartStop);
  BcdWriteInt(s, "Margin", m_nMargin);
  BcdWriteInt(s, "RemoveParenthesis", m_nRemoveParenthesis);
  BcdWriteInt(s, "ExtBarcode", m_nExtBarcode);
}

void CBcdSettings::ResetDefaults() {
  m_nExtBarcode = -1;
  m_nProtocol = 0;
  m_nLength = 48;
  m_nWidth = 2;
  m_nRatio = 0;
  m_nAlign = 1;
  m_nChar = 1;
  m_nCheckDigit = 0;
  m_nLengthAuto = 1;
  m_nSpare = 0;
  m_nStartStop = 0;
  m_nMargin = 1;
  m_nRemoveParenthesis = 1;
  CBcdExtEngine ext;
  // The built-in values are set first, so they stand when the extension engine cannot be loaded or
  // gives no default information.
  if (ext.Load()) TakeExtensionDefaults(ext);
}

// Translates the request record that the extension engine fills with its defaults into the members
// of this block. It relies on ResetDefaults having set m_nExtBarcode to -1, as that value stays
// when the record names no valid protocol.
void CBcdSettings::TakeExtensionDefaults(CBcdExtEngine& ext) {
  BcdRequest* pRequest = new BcdRequest;
  // Fields that the engine leaves alone then read as 0 and not as chance values.
  memset(pRequest, 0, sizeof(*pRequest));
  if (ext.GetDefaultInfo(pRequest)) {
    // A length of 0 means automatic: 13 sets length 13 with automatic off, 0 sets 48 with
    // automatic on.
    if (pRequest->dataLength != 0) {
      m_nLength = pRequest->dataLength;
      m_nLengthAuto = 0;
    } else {
      m_nLength = 48;
      m_nLengthAuto = 1;
    }
    m_nWidth = pRequest->narrowBar;
    m_nRatio = pRequest->ratio;
    m_nCheckDigit = pRequest->checkDigit;
    // textLength carries the placing of the human-readable text here, not a length: 0..3 is taken
    // as the alignment, and a larger value turns the text off and leaves m_nAlign alone.
    if (pRequest->textLength > 3) {
      m_nChar = 0;
    } else {
      m_nAlign = pRequest->textLength;
      m_nChar = 1;
    }
    // The low byte of width holds option bits that switch something off, so they are inverted: the
    // value 2 gives margin 1 and parenthesis removal 0.
    const BYTE byOptions = LOBYTE(pRequest->width);
    m_nMargin = (byOptions & 1) ? 0 : 1;
    m_nRemoveParenthesis = (byOptions & 2) ? 0 : 1;
    // The protocol is an index into the extension's list and valid only below its count. It must
    // be made current before GetBaseProtocol is asked, since that call takes no index.
    if (ext.GetProtocolCount() > (int)pRequest->protocol) {
      m_nExtBarcode = pRequest->protocol;
      ext.SetCurrentProtocol(m_nExtBarcode);
      m_nProtocol = ext.GetBaseProtocol();
    }
  }
  delete pRequest;
}

// Writes the block in the layout of nVersion. nExtLevel says how much about an extension barcode
// goes along: at 2 its index is added at the end, at other levels just the mark in the protocol
// word.
void CBcdSettings::Store(CArchive& ar, int nVersion, int nExtLevel) const {
  const bool bExt = m_nExtBarcode != -1;
  // The protocol uses the low 12 bits and the extension level the next 4: protocol 782 (0x30E) at
  // level 1 is written as 0x130E. Without an extension barcode the level stays 0.
  DWORD dwProtocol = (DWORD)m_nProtocol & 0xFFF;
  if (bExt) dwProtocol |= ((DWORD)nExtLevel & 0xF) << 12;
  ar << dwProtocol;
  BcdWriteDword(ar, m_nLength);
  BcdWriteDword(ar, BcdWidthUnits(m_nWidth));
  BcdWriteDword(ar, m_nRatio);
  BcdWriteDword(ar, m_nAlign);
  BcdWriteDword(ar, m_nChar);
  BcdWriteDword(ar, m_nCheckDigit);
  BcdWriteDword(ar, m_nLengthAuto);
  // The start/stop value sits in the high word and the low word is 0; Load takes it back with
  // HIWORD.
  ar << (DWORD)((DWORD)(WORD)m_nStartStop << 16);
  if (nVersion >= 1) {
    BcdWriteDword(ar, m_nMargin);
    BcdWriteDword(ar, m_nRemoveParenthesis);
    // The condition must agree with Load, which reads an index only if the level in the protocol
    // word is neither 0 nor 1.
    if (bExt && nExtLevel == 2) BcdWriteDword(ar, m_nExtBarcode);
  }
}

// Reads what Store wrote with the same nVersion and nExtLevel. The stored protocol word also
// carries the writer's level; if it does not fit nExtLevel, the load ends with a bad-schema
// exception.
void CBcdSettings::Load(CArchive& ar, int nVersion, int nExtLevel) {
  DWORD dwProtocol;
  ar >> dwProtocol;
  m_nProtocol = (int)(dwProtocol & 0xFFF);
  const int nStoredLevel = (int)((dwProtocol >> 12) & 0xF);
  m_nLength = BcdReadInt(ar);
  // Kept aside, because its meaning depends on the version: an index in version 0, units
  // afterwards.
  const int nStoredWidth = BcdReadInt(ar);
  m_nRatio = BcdReadInt(ar);
  m_nAlign = BcdReadInt(ar);
  m_nChar = BcdReadInt(ar);
  m_nCheckDigit = BcdReadInt(ar);
  m_nLengthAuto = BcdReadInt(ar);
  DWORD dwStartStop;
  ar >> dwStartStop;
  m_nStartStop = HIWORD(dwStartStop);
  if (nVersion == 0) {
    // The oldest form stores the width index one below, with the thinnest
    // bar marked by the low word of the start/stop field.
    int nIndex = (nStoredWidth == 1 && LOWORD(dwStartStop) == 2) ? 0 : nStoredWidth + 1;
    // Stored 1 with low word 2 gives index 0; otherwise 0 gives 1, 1 gives 2 and 2 gives 3.
    // Anything outside falls back to 2.
    m_nWidth = nIndex >= 0 && nIndex <= 3 ? nIndex : 2;
    m_nMargin = 1;
    m_nRemoveParenthesis = 1;
    // Version 0 ends here in the stream; reading on would take the bytes of whatever follows.
    return;
  }
  // Turns units back into the index; 12 and unknown widths become index 2, as in BcdWidthUnits.
  switch (nStoredWidth) {
    case 6:
      m_nWidth = 0;
      break;
    case 8:
      m_nWidth = 1;
      break;
    case 16:
      m_nWidth = 3;
      break;
    default:
      m_nWidth = 2;
      break;
  }
  m_nMargin = BcdReadInt(ar);
  m_nRemoveParenthesis = BcdReadInt(ar);
  if (nStoredLevel == 0) {
    m_nExtBarcode = -1;
  } else if (nStoredLevel == 1) {
    if (nExtLevel == 2) {
      // Set before the throw, so that a caller who catches the exception does not find an
      // extension barcode in the block.
      m_nExtBarcode = -1;
      ThrowBcdBadSchema();
    }
    // Level 1 records that an extension barcode was used but not which one, so the first is
    // assumed.
    m_nExtBarcode = 0;
  } else {
    // The index is in the stream at this level and is read before the level is judged.
    m_nExtBarcode = BcdReadInt(ar);
    if (nExtLevel != 2) {
      m_nExtBarcode = -1;
      ThrowBcdBadSchema();
    }
  }
}

// ---- PDF417 ----

CBcdPdf417Settings::CBcdPdf417Settings()
    : m_nRow(90),
      m_nCol(4),
      m_nEccl(1),
      m_nRowAuto(1),
      m_nColAuto(1),
      m_nTruncate(0),
      m_nWidth(12),
      m_nAspect(3),
      m_nReserved{0, 0, 0, 0, 0},
      m_nJointFlag(0),
      m_nJointData(2),
      m_nJointSpace(8),
      m_nJointVert(0) {}

void CBcdPdf417Settings::LoadProfile() {
  const char* s = kPdf417Section;
  m_nRow = BcdProfileInt(s, "Row", 90);
  m_nCol = BcdProfileInt(s, "Col", 4);
  m_nEccl = BcdProfileInt(s, "Eccl", 1);
  m_nRowAuto = BcdProfileInt(s, "RowAuto", 1);
  m_nColAuto = BcdProfileInt(s, "ColAuto", 1);
  m_nTruncate = BcdProfileInt(s, "Truncate", 0);
  // The width is kept in units here (12), unlike the linear block, where it is an index.
  // WidthToRadio on the page expects these units.
  m_nWidth = BcdProfileInt(s, "Width", 12);
  m_nAspect = BcdProfileInt(s, "Aspect", 3);
  // The reserved values have no profile keys, yet they are part of the archive, so they get a
  // known value here.
  for (int& n : m_nReserved) n = 0;
  m_nJointFlag = BcdProfileInt(s, "JointFlag", 0);
  m_nJointData = BcdProfileInt(s, "JointData", 2);
  m_nJointSpace = BcdProfileInt(s, "JointSpace", 8);
  m_nJointVert = BcdProfileInt(s, "JointVert", 0);
}

void CBcdPdf417Settings::SaveProfile() const {
  const char* s = kPdf417Section;
  BcdWriteInt(s, "Row", m_nRow);
  BcdWriteInt(s, "Col", m_nCol);
  BcdWriteInt(s, "Eccl", m_nEccl);
  BcdWriteInt(s, "RowAuto", m_nRowAuto);
  BcdWriteInt(s, "ColAuto", m_nColAuto);
  BcdWriteInt(s, "Truncate", m_nTruncate);
  BcdWriteInt(s, "Width", m_nWidth);
  BcdWriteInt(s, "Aspect", m_nAspect);
  BcdWriteInt(s, "JointFlag", m_nJointFlag);
  BcdWriteInt(s, "JointData", m_nJointData);
  BcdWriteInt(s, "JointSpace", m_nJointSpace);
  BcdWriteInt(s, "JointVert", m_nJointVert);
}

void CBcdPdf417Settings::Store(CArchive& ar) const {
  // This order is the archive format: columns come before rows, the joint flag follows the joint
  // data and space, and a 0 closes the block, 18 DWORDs in all.
  const int values[] = {m_nCol,         m_nRow,       m_nEccl,        m_nColAuto,     m_nRowAuto,     m_nTruncate,
                        m_nWidth,       m_nAspect,    m_nReserved[0], m_nReserved[1], m_nReserved[2], m_nReserved[3],
                        m_nReserved[4], m_nJointData, m_nJointSpace,  m_nJointFlag,   m_nJointVert,   0};
  for (int n : values) BcdWriteDword(ar, n);
}

void CBcdPdf417Settings::Load(CArchive& ar) {
  // Must list the members in the order of the array in Store; the closing 0 has no member and is
  // read separately below.
  int* const fields[] = {&m_nCol,         &m_nRow,         &m_nEccl,        &m_nColAuto,     &m_nRowAuto,
                         &m_nTruncate,    &m_nWidth,       &m_nAspect,      &m_nReserved[0], &m_nReserved[1],
                         &m_nReserved[2], &m_nReserved[3], &m_nReserved[4], &m_nJointData,   &m_nJointSpace,
                         &m_nJointFlag,   &m_nJointVert};
  for (int* p : fields) *p = BcdReadInt(ar);
  // A larger stored value is brought down to 1, so 2 loads as 1.
  if (m_nTruncate > 1) m_nTruncate = 1;
  BcdReadInt(ar);  // trailing 0
}

// ---- QR Code ----

void BCD_JOINT_FIELDS::LoadJointProfile(const char* s) {
  // QR Code and Data Matrix share these keys and defaults, each under the section name it passes
  // in, so their values stay apart in the profile.
  m_nCellSize = BcdProfileInt(s, "CellSize", 4);
  m_nSeparateFlag = BcdProfileInt(s, "SeparateFlag", 0);
  m_nSeparateKind = BcdProfileInt(s, "SeparateKind", 17);
  m_strSeparateChar = BcdProfileText(s, "SeparateChar");
  m_nJointFlag = BcdProfileInt(s, "JointFlag", 0);
  m_nJointData = BcdProfileInt(s, "JointData", 16);
  m_nJointAuto = BcdProfileInt(s, "JointAuto", 0);
  m_nJointSpace = BcdProfileInt(s, "JointSpace", 8);
  m_nJointVert = BcdProfileInt(s, "JointVert", 0);
}

void BCD_JOINT_FIELDS::SaveJointProfile(const char* s) const {
  BcdWriteInt(s, "CellSize", m_nCellSize);
  BcdWriteInt(s, "SeparateFlag", m_nSeparateFlag);
  BcdWriteInt(s, "SeparateKind", m_nSeparateKind);
  BcdWriteText(s, "SeparateChar", m_strSeparateChar);
  BcdWriteInt(s, "JointFlag", m_nJointFlag);
  BcdWriteInt(s, "JointData", m_nJointData);
  BcdWriteInt(s, "JointAuto", m_nJointAuto);
  BcdWriteInt(s, "JointSpace", m_nJointSpace);
  BcdWriteInt(s, "JointVert", m_nJointVert);
}

CBcdQrSettings::CBcdQrSettings()
    : m_nVersionByMouse(0), m_nVersionAuto(1), m_nVersion(1), m_nModel(1), m_nLevel(1), m_nFixed1(4), m_nFixed2(-1) {}

void CBcdQrSettings::LoadProfile() {
  const char* s = kQrSection;
  m_nVersionByMouse = BcdProfileInt(s, "VersionByMouse", 0);
  m_nVersionAuto = BcdProfileInt(s, "VersionAuto", 1);
  m_nVersion = BcdProfileInt(s, "Version", 1);
  m_nModel = BcdProfileInt(s, "Model", 1);
  m_nLevel = BcdProfileInt(s, "Level", 1);
  // These two are not taken from the profile but are set to the constructor's values again. An
  // archive does carry them, and Load accepts what it finds there.
  m_nFixed1 = 4;
  m_nFixed2 = -1;
  LoadJointProfile(s);
}

void CBcdQrSettings::SaveProfile() const {
  const char* s = kQrSection;
  BcdWriteInt(s, "VersionByMouse", m_nVersionByMouse);
  BcdWriteInt(s, "VersionAuto", m_nVersionAuto);
  BcdWriteInt(s, "Version", m_nVersion);
  BcdWriteInt(s, "Model", m_nModel);
  BcdWriteInt(s, "Level", m_nLevel);
  SaveJointProfile(s);
}

// The head is the same in every version; the tail differs. Version 2 and later keep space,
// direction and the symbol version, version 1 just space and direction, and version 0 a coarse
// space alone.
void CBcdQrSettings::Store(CArchive& ar, int nVersion) const {
  const int head[] = {m_nModel, m_nLevel, m_nFixed1, m_nFixed2, m_nCellSize, m_nSeparateFlag, m_nSeparateKind};
  for (int n : head) BcdWriteDword(ar, n);
  ar << m_strSeparateChar;
  BcdWriteDword(ar, m_nJointFlag);
  BcdWriteDword(ar, m_nJointData);
  BcdWriteDword(ar, m_nJointAuto);
  if (nVersion >= 2) {
    const int tail[] = {m_nJointSpace, m_nJointVert, m_nVersionAuto, m_nVersion, m_nVersionByMouse, 0};
    for (int n : tail) BcdWriteDword(ar, n);
  } else if (nVersion == 1) {
    BcdWriteDword(ar, m_nJointSpace);
    BcdWriteDword(ar, m_nJointVert);
  } else {
    // Version 0 keeps the space in steps of 4, at most 2: 8 is written as 2, 6 as 1 and 40 as 2.
    // Load multiplies by 4, so 6 comes back as 4 and 40 as 8.
    int nQuarter = m_nJointSpace / 4;
    if (nQuarter > 2) nQuarter = 2;
    BcdWriteDword(ar, nQuarter);
  }
}

void CBcdQrSettings::Load(CArchive& ar, int nVersion) {
  int* const head[] = {&m_nModel, &m_nLevel, &m_nFixed1, &m_nFixed2, &m_nCellSize, &m_nSeparateFlag, &m_nSeparateKind};
  for (int* p : head) *p = BcdReadInt(ar);
  ar >> m_strSeparateChar;
  m_nJointFlag = BcdReadInt(ar);
  m_nJointData = BcdReadInt(ar);
  m_nJointAuto = BcdReadInt(ar);
  if (nVersion >= 2) {
    m_nJointSpace = BcdReadInt(ar);
    m_nJointVert = BcdReadInt(ar);
    m_nVersionAuto = BcdReadInt(ar);
    m_nVersion = BcdReadInt(ar);
    m_nVersionByMouse = BcdReadInt(ar);
    // Has to be consumed although its value is not used, or the next object would start one DWORD
    // early.
    BcdReadInt(ar);  // trailing 0
    return;
  }
  if (nVersion == 1) {
    m_nJointSpace = BcdReadInt(ar);
    m_nJointVert = BcdReadInt(ar);
  } else {
    m_nJointSpace = BcdReadInt(ar) * 4;
  }
  // Older layouts carry no symbol version, so the block goes back to automatic and does not keep
  // values from before the load.
  m_nVersionByMouse = 0;
  m_nVersionAuto = 1;
  m_nVersion = 1;
}

// ---- Data Matrix ----

CBcdDataMatrixSettings::CBcdDataMatrixSettings() : m_nModel(0), m_nFnc(0), m_nMacro(0) {}

CBcdDataMatrixSettings::~CBcdDataMatrixSettings() {}

void CBcdDataMatrixSettings::LoadProfile() {
  const char* s = kDataMatrixSection;
  m_nModel = BcdProfileInt(s, "Model", 0);
  m_nFnc = BcdProfileInt(s, "Fnc", 0);
  m_nMacro = BcdProfileInt(s, "Macro", 0);
  // The base part comes from this block's own section; the separator and joint values of QR Code
  // are not touched.
  LoadJointProfile(s);
}

void CBcdDataMatrixSettings::SaveProfile() const {
  const char* s = kDataMatrixSection;
  BcdWriteInt(s, "Model", m_nModel);
  BcdWriteInt(s, "Fnc", m_nFnc);
  BcdWriteInt(s, "Macro", m_nMacro);
  SaveJointProfile(s);
}

// There is one layout without a version argument. It differs from the QR Code one: the cell size
// follows the model directly, and the FNC1 and macro values stand between joint space and
// direction.
void CBcdDataMatrixSettings::Store(CArchive& ar) const {
  BcdWriteDword(ar, m_nModel);
  BcdWriteDword(ar, m_nCellSize);
  BcdWriteDword(ar, m_nSeparateFlag);
  BcdWriteDword(ar, m_nSeparateKind);
  ar << m_strSeparateChar;
  const int tail[] = {m_nJointFlag, m_nJointData, m_nJointAuto, m_nJointSpace, m_nFnc, m_nMacro, m_nJointVert, 0};
  for (int n : tail) BcdWriteDword(ar, n);
}

void CBcdDataMatrixSettings::Load(CArchive& ar) {
  m_nModel = BcdReadInt(ar);
  m_nCellSize = BcdReadInt(ar);
  m_nSeparateFlag = BcdReadInt(ar);
  m_nSeparateKind = BcdReadInt(ar);
  ar >> m_strSeparateChar;
  // Same order as the tail in Store, less the closing 0, which is read after the loop.
  int* const tail[] = {&m_nJointFlag, &m_nJointData, &m_nJointAuto, &m_nJointSpace, &m_nFnc, &m_nMacro, &m_nJointVert};
  for (int* p : tail) *p = BcdReadInt(ar);
  BcdReadInt(ar);  // trailing 0
}

// ---- Length rules of two-dimensional data ----

namespace {

// Empty data fails too, since the lower bound is 1.
BOOL BcdLengthWithin(int nLength, int nCap) { return nLength >= 1 && nLength <= nCap; }

// Counts the ranges marked in the text: ">" opens one in the marker style,
// "[>" otherwise.
int CountMarkedRanges(LPCSTR pszText, BOOL bMarkerStyle) {
  const char* pszOpen = bMarkerStyle ? ">" : "[>";
  const size_t nOpen = strlen(pszOpen);
  int nCount = 0;
  // Searching goes on behind the opening just found, so openings are counted without overlap. The
  // end of a range is not looked for.
  for (const char* p = strstr(pszText, pszOpen); p; p = strstr(p + nOpen, pszOpen)) ++nCount;
  return nCount;
}

// Copies the data to strOut and tests its length without the range marks, which are not encoded as
// data. strOut keeps the marks, and null data counts as empty.
BOOL BcdCheckMarked(int nCap, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle) {
  strOut = pszData ? pszData : "";
  // Without the length check everything passes, empty data included.
  if (!bCheckLength) return TRUE;
  // Each opening stands for its closing mark as well, hence 2 or 4 characters per range. A text of
  // 8 characters with one "[>" counts as 4; "[>" alone gives -2 and fails.
  const int nMarkers = CountMarkedRanges(strOut, bMarkerStyle) * (bMarkerStyle ? 2 : 4);
  return BcdLengthWithin(strOut.GetLength() - nMarkers, nCap);
}

}  // namespace

// Despite its name this answers whether nLength is allowed. The cap appears again in
// CheckMarkedLength below and must be changed in both places, for all three blocks.
BOOL CBcdPdf417Settings::MaxDataLength(int nLength) { return BcdLengthWithin(nLength, 5000); }
BOOL CBcdQrSettings::MaxDataLength(int nLength) { return BcdLengthWithin(nLength, 113424); }
BOOL CBcdDataMatrixSettings::MaxDataLength(int nLength) { return BcdLengthWithin(nLength, 49856); }

// The unnamed first argument is ignored; the cap comes from the type of the block alone.
BOOL CBcdPdf417Settings::CheckMarkedLength(int, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle) {
  return BcdCheckMarked(5000, pszData, strOut, bCheckLength, bMarkerStyle);
}
BOOL CBcdQrSettings::CheckMarkedLength(int, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle) {
  return BcdCheckMarked(113424, pszData, strOut, bCheckLength, bMarkerStyle);
}
BOOL CBcdDataMatrixSettings::CheckMarkedLength(int, LPCSTR pszData, CString& strOut, BOOL bCheckLength,
                                               BOOL bMarkerStyle) {
  return BcdCheckMarked(49856, pszData, strOut, bCheckLength, bMarkerStyle);
}
