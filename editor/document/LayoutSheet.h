// One page's medium and geometry: the bound printer, the medium, the width
// across the feed and the length along it, margins, orientation, automatic
// length, ink and paper colours, labels side by side, background theme and
// the inset rectangles the printer reports. All lengths in 1/720 inch.
#pragma once

#include <windows.h>

#include "platform/framework/include/framework.h"

class CPrinterInfo;
struct PRINTER_PAGE;

// Request flags of CLayoutSheet::GetPrintArea (low bits go to the printer).
enum {
  SHEET_REQ_MEDIA = 0x1,
  SHEET_REQ_WIDTH = 0x2,
  SHEET_REQ_LENGTH = 0x4,
  SHEET_REQ_MARGINS = 0x8,
  SHEET_REQ_ORIENTATION = 0x10,
  SHEET_REQ_MEDIA_SIZES = 0x100,
  SHEET_REQ_SIZE_ITEM = 0x200,
  SHEET_REQ_PRINTER_MASK = 0x31F,
  SHEET_REQ_ALL = 542,  // 0x21E
  SHEET_REQ_KEEP_LENGTH = 0x10000000,
  SHEET_REQ_NO_MARGINS = 0x20000000,
  SHEET_REQ_REMEMBER_AUTO = 0x40000000,
  SHEET_REQ_NO_READBACK = 0x80000000
};

class CLayoutSheet : public CObject {
  DECLARE_SERIAL(CLayoutSheet)
 public:
  CLayoutSheet();
  virtual ~CLayoutSheet();

  void Serialize(CArchive& ar) override;
  virtual void SerializeReserved(CArchive& ar);
  // id -1 takes a CLayoutSheet* and id 2048 a BKGR_THEME_LAYOUT* as value.
  virtual int SetValue(int nId, LONG_PTR nValue, BOOL bAdjustMargins, const RECT* pRect);
  virtual int GetPrintArea(DWORD dwFlags);
  virtual BOOL SetMargins(const RECT* pMargins);
  virtual void GetMediaDescription(CString& strText) const;

  void BindPrinter(CPrinterInfo* pPrinter);
  CPrinterInfo* GetPrinter() const { return m_pPrinter; }
  void CopyFrom(const CLayoutSheet* pSheet);

  void GetPageRect(RECT* pRect) const;
  BOOL DeflateByMargins(RECT* pOut, const RECT* pRect) const;
  BOOL DeflateByInset1(RECT* pOut, const RECT* pRect) const;
  BOOL DeflateByInset2(RECT* pOut, const RECT* pRect) const;
  BOOL DeflateByInset3(RECT* pOut, const RECT* pRect) const;
  BOOL DeflateByInset4(RECT* pOut, const RECT* pRect) const;
  int GetMarginAt(int nSide) const;
  int SetMarginAt(int nSide, int nValue);
  void GetMarginLimits(int nSide, int* pMin, int* pMax) const;
  void SetDefaultMargins(BOOL bAlong, BOOL bAcross);

  BOOL IsTapeKind() const { return m_wKind == 0 || m_wKind == 4; }
  BOOL IsStamp() const { return m_wKind == 10; }
  BOOL IsDefaultKind() const { return m_wKind == 2; }
  DWORD GetModelCode() const;
  int GetPrinterName(LPSTR pszBuffer, int nSize) const;
  DWORD GetMediaFlags() const;
  BOOL IsRollModel() const;
  BOOL IsTapeModelNotAG() const;
  BOOL IsStampModel5() const;
  BOOL IsStampWithMediaFlag() const;
  BOOL TestMediaBits() const;
  BOOL HasPrinterType() const;
  int GetResolutionOption() const;
  void GetDeviceResolution(POINT* pOut) const;
  void SwitchResolution(POINT* pOld, POINT ptNew);
  void GetMediaExtents(int* pExtents) const;
  void GetMediaPageRect(RECT* pPage, RECT* pPrintable) const;
  void GetBandSize(SIZE* pOut, BOOL bQuality) const;
  void UpdateInkPaperMode();
  void SetInkPaperColors(COLORREF crPaper, COLORREF crInk, BOOL bRemember);
  WORD FindMediaBySize(int a, int b) const;
  DWORD GetMediaAttributes(int nId) const;

  // Module defaults kept in the profile.
  static void LoadSheetDefaults(LPCSTR pszSection);
  static void SaveSheetDefaults(LPCSTR pszSection);
  BOOL LoadSheetSize();
  void SaveSheetSize() const;

  static COLORREF s_crPaper;
  static COLORREF s_crInk;
  static BOOL s_bShowTheme;
  static BOOL s_bShowThemePreview;
  static int s_nTheme;
  static BOOL s_bAutoLength;
  static DWORD s_dwDirectPrint;  // bit 28 set by the user, bits 0-27 value
  static BOOL s_bMonoDraft;
  static int s_nXBand;
  static int s_nYBand;

  // Fields, in order.
  CPrinterInfo* m_pPrinter;  // not owned
  INT32 m_nMediaId;
  WORD m_wKind;
  INT32 m_nWidth;
  INT32 m_nLength;
  RECT m_rcMargins;
  INT32 m_bPortrait;
  INT32 m_bAutoLength;
  INT32 m_bInkPaper;
  COLORREF m_crPaper;
  COLORREF m_crInk;
  INT32 m_nCopies;
  INT32 m_nTheme;
  DWORD m_dwMediaAttributes;
  INT32 m_nReserved;
  INT32 m_nMinLength;
  RECT m_rcInset2;
  RECT m_rcInset1;
  RECT m_rcInset3;
  RECT m_rcInset4;

 private:
  void MapToPage(const RECT* pSheet, RECT* pPage) const;
  void ResetThemeUnlessShown();
  void FillRequest(PRINTER_PAGE* pPage, int nLength, DWORD dwFlags) const;
  int SetSizeFromRect(const RECT* pRect, BOOL bAdjustMargins, BOOL bKeepAutoLength);
  int SetMarginPair(BOOL bAlong, int nValue);
  void ReadBack(const PRINTER_PAGE* pPage, DWORD dwRequest);
};
