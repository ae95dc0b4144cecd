// Property pages of the two-dimensional settings blocks: PDF417 (page 9004),
// QR Code (9005) and Data Matrix (9253): the pages' values, the copy between
// a block and its page, the rules that do not need the page's window
// (ranges, the Micro QR level list, the Data Matrix prefix) and the windows
// themselves (lists, spins, the enabling of controls, data exchange).
#pragma once

#include "editor/objects/barcode/BcdSettings.h"
#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"

class CBcdPdf417Dlg : public CPropertyPageHelp {
 public:
  CBcdPdf417Dlg() : CPropertyPageHelp(IDD_BCD_PDF417_PAGE) {}

  // Block to page and back; bHighRes: the printer has at least 226 dots per
  // inch (module width 6 is offered only then).
  void LoadFrom(const CBcdPdf417Settings& s, BOOL bHighRes);
  void SaveTo(CBcdPdf417Settings& s, BOOL bHighRes) const;
  // The ranges checked when the page is left: 0 when they hold, else the
  // control id of the first value out of range.
  int CheckRanges() const;

  static int WidthToRadio(int nWidth, BOOL bHighRes);
  static int RadioToWidth(int nRadio, BOOL bHighRes);

  int m_nCol = 4, m_nRow = 90, m_nEccl = 1, m_nColAuto = 1, m_nRowAuto = 1, m_nTruncate = 0;
  int m_nWidthRadio = 1;
  int m_nJointFlag = 0, m_nJointVert = 0, m_nJointData = 2, m_nJointSpace = 8;
  // The printer has at least 226 dots per inch (set before the page opens).
  BOOL m_bHighRes = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRuleChanged();
  afx_msg void OnEcclChanged();
  void ApplyRules();
  DECLARE_MESSAGE_MAP()
};

class CBcdQrcodeDlg : public CPropertyPageHelp, public BCD_JOINT_FIELDS {
 public:
  CBcdQrcodeDlg() : CPropertyPageHelp(IDD_BCD_QRCODE_PAGE) {}

  void LoadFrom(const CBcdQrSettings& s);
  void SaveTo(CBcdQrSettings& s) const;
  // The model rule's effect on the values: Micro QR offers levels 0..2, so
  // a level beyond moves to the last one.
  void ApplyModel(int nModel);
  int GetVersionMax() const { return m_nModel == 2 ? 4 : m_nModel == 0 ? 14 : 40; }
  // 0 when the values may leave the page, else the failing control id
  // (9195 for an empty custom separator while it is on).
  int CheckRanges() const;

  BOOL m_bMicroQr = FALSE;
  int m_nModel = 1, m_nLevel = 1, m_nVersion = 1, m_nVersionAuto = 1, m_nVersionByMouse = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnKillActive() override;
  afx_msg void OnModelChanged();
  afx_msg void OnRuleChanged();
  void ApplyRules();
  DECLARE_MESSAGE_MAP()
};

class CBcdDataMatrixDlg : public CPropertyPageHelp, public BCD_JOINT_FIELDS {
 public:
  CBcdDataMatrixDlg() : CPropertyPageHelp(IDD_BCD_DATAMATRIX_PAGE) {}

  void LoadFrom(const CBcdDataMatrixSettings& s);
  void SaveTo(CBcdDataMatrixSettings& s) const;
  int CheckRanges() const;
  // Puts the FNC1 or macro prefix, or an escaping "@", in front of the data;
  // answers the number of characters put in front.
  static int InsertDataPrefix(const CBcdDataMatrixSettings& s, CString& strData);

  int m_nModel = 0, m_nMacro = 0, m_nFnc = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnKillActive() override;
  afx_msg void OnRuleChanged();
  void ApplyRules();
  DECLARE_MESSAGE_MAP()
};
