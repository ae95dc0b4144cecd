// Settings blocks of barcode objects: the linear block CBcdSettings and one
// block per two-dimensional symbology (PDF417, QR Code, Data Matrix). The
// barcode panel holds one of each as the defaults of new objects and keeps
// them in the profile; every barcode object holds its own copy and stores the
// linear block and the block of its current protocol in the label file.
#pragma once

#include "platform/framework/include/framework.h"

class CBcdExtEngine;

// Protocols (symbologies) of barcode objects.
enum {
  BCD_PROTOCOL_LINEAR_LAST = 12,  // 0..12: linear symbologies of the engine
  BCD_PROTOCOL_NONE = 255,        // barcodes not available; the profile's default
  BCD_PROTOCOL_CUSTOMER = 269,    // 4-state postal customer barcode
  BCD_PROTOCOL_PDF417 = 782,
  BCD_PROTOCOL_QR = 783,
  BCD_PROTOCOL_DATAMATRIX = 784,
  BCD_PROTOCOL_MICROQR = 785  // name only: QR Code with Model 2
};

// Name string of a protocol; -1 for a protocol outside the table.
int GetBcdProtocolNameId(int nProtocol);
// The protocol's name, empty when it has none.
CString GetBcdProtocolName(int nProtocol);

// Narrow-bar width of the index 0..3 in 1/720 inch (6, 8, 12, 16).
int BcdWidthUnits(int nIndex);

class CBcdSettings {
 public:
  CBcdSettings();

  // Reads "Objects\Barcode\Barcode" (Spare becomes 0); writes the keys the
  // editor owns ("ErrCorrect" and "MiniBarcode" are read only).
  void LoadProfile();
  void SaveProfile() const;
  // The built-in defaults, then those of the extension library when one is
  // installed (a temporary binding made and freed here).
  void ResetDefaults();
  // The defaults the extension library answers through an already bound
  // engine (the step of ResetDefaults after the built-in ones).
  void TakeExtensionDefaults(CBcdExtEngine& ext);

  // The data check of the linear and customer protocols through the engine
  // (protocol 6 with a start/stop letter checks the letter at both ends).
  BOOL CheckData(int nProtocol, LPCSTR pszText, CString& strOut, BOOL bCheckLength, int nDbcsOther, BOOL bBound,
                 int nStartStop) const;
  // The data length rule: 1..99 for the customer barcode, else the engine's.
  BOOL IsLengthValid(int nProtocol, int nLength) const;

  // Stored form: nVersion is the format version of the object's part (0..2),
  // nExtLevel the extension library's support level (1 or 2). Reading throws
  // the archive's bad-schema exception when the stored extension level does
  // not suit the library.
  void Store(CArchive& ar, int nVersion, int nExtLevel) const;
  void Load(CArchive& ar, int nVersion, int nExtLevel);

  int m_nMiniBarcode;
  int m_nExtBarcode;
  int m_nErrCorrect;
  int m_nMargin;
  int m_nStartStop;
  int m_nProtocol;
  int m_nLength;
  int m_nWidth;
  int m_nRatio;
  int m_nAlign;
  int m_nChar;
  int m_nCheckDigit;
  int m_nLengthAuto;
  int m_nHeight;
  int m_nSpare;
  int m_nRemoveParenthesis;
};

class CBcdPdf417Settings {
 public:
  CBcdPdf417Settings();
  void LoadProfile();
  void SaveProfile() const;
  void Store(CArchive& ar) const;
  void Load(CArchive& ar);

  // Data length rule of the symbology: 1 <= length <= its cap.
  static BOOL MaxDataLength(int nLength);
  // Copies the data to strOut; with bCheckLength, MaxDataLength of its length
  // less the numbering markers (2 per range in the marker style, else 4).
  static BOOL CheckMarkedLength(int nProtocol, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle);

  int m_nRow;
  int m_nCol;
  int m_nEccl;
  int m_nRowAuto;
  int m_nColAuto;
  int m_nTruncate;
  int m_nWidth;
  int m_nAspect;
  int m_nReserved[5];
  int m_nJointFlag;
  int m_nJointData;
  int m_nJointSpace;
  int m_nJointVert;
};

// The cell size, separator and joining fields that the QR Code and Data
// Matrix settings and their pages share, with their defaults and the keys
// both profile sections use for them.
struct BCD_JOINT_FIELDS {
  int m_nCellSize = 4;
  int m_nSeparateFlag = 0;
  int m_nSeparateKind = 17;
  CString m_strSeparateChar;
  int m_nJointFlag = 0;
  int m_nJointData = 16;
  int m_nJointAuto = 0;
  int m_nJointSpace = 8;
  int m_nJointVert = 0;

  void LoadJointProfile(const char* pszSection);
  void SaveJointProfile(const char* pszSection) const;
};

class CBcdQrSettings : public BCD_JOINT_FIELDS {
 public:
  CBcdQrSettings();
  void LoadProfile();
  void SaveProfile() const;
  // nVersion: the caller's format version (the object passes its own, the
  // panel 2).
  void Store(CArchive& ar, int nVersion) const;
  void Load(CArchive& ar, int nVersion);

  // Data length rule of the symbology: 1 <= length <= its cap.
  static BOOL MaxDataLength(int nLength);
  // Copies the data to strOut; with bCheckLength, MaxDataLength of its length
  // less the numbering markers (2 per range in the marker style, else 4).
  static BOOL CheckMarkedLength(int nProtocol, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle);

  int m_nVersionByMouse;
  int m_nVersionAuto;
  int m_nVersion;
  int m_nModel;
  int m_nLevel;
  int m_nFixed1;
  int m_nFixed2;
};

class CBcdDataMatrixSettings : public BCD_JOINT_FIELDS {
 public:
  CBcdDataMatrixSettings();
  virtual ~CBcdDataMatrixSettings();
  void LoadProfile();
  void SaveProfile() const;
  void Store(CArchive& ar) const;
  void Load(CArchive& ar);

  // Data length rule of the symbology: 1 <= length <= its cap.
  static BOOL MaxDataLength(int nLength);
  // Copies the data to strOut; with bCheckLength, MaxDataLength of its length
  // less the numbering markers (2 per range in the marker style, else 4).
  static BOOL CheckMarkedLength(int nProtocol, LPCSTR pszData, CString& strOut, BOOL bCheckLength, BOOL bMarkerStyle);

  int m_nModel;
  int m_nFnc;
  int m_nMacro;
};

// Separator bits of SeparateKind.
enum {
  BCD_SEPARATE_COMMA = 1,
  BCD_SEPARATE_PERIOD = 2,
  BCD_SEPARATE_SPACE = 4,
  BCD_SEPARATE_HYPHEN = 8,
  BCD_SEPARATE_CRLF = 16,
  BCD_SEPARATE_CUSTOM = 32
};
