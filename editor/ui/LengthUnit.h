// Display units for lengths of 1/720 inch: millimetres, inches or points.
// Formats lengths for dialogs in the user's locale, parses them back and
// steps spin controls on the display grid.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/framework/include/framework.h"

// The whole text of a window (an edit box); empty for no window.
CString GetControlText(HWND hWnd);

class CLengthUnit {
 public:
  CLengthUnit();  // the stored "Unit" setting, resolution 720
  CLengthUnit(int nUnit, int nResolution) { Set(nUnit, nResolution); }

  void Set(int nUnit, int nResolution);

  double ToDisplay(int nLength) const;
  int FromDisplay(double dValue) const;
  int StepsToLength(int nSteps) const;
  int LengthToSteps(int nLength) const;

  CString FormatLengthText(int nLength, BOOL bWithUnit, BOOL bFine = FALSE) const;
  void SetLengthText(HWND hWnd, int nLength, BOOL bFine = FALSE) const;
  int GetLengthText(HWND hWnd, int nDefault) const;
  int ParseLengthText(LPCSTR pszText, int nDefault) const;
  double ParseNumberText(LPCSTR pszText, double dDefault) const;

  // Handles UDN_DELTAPOS of a spin control whose position is a length:
  // rewrites the notification's delta so that the new position lies on the
  // display grid and answers that position.
  int OnSpinDelta(NMUPDOWN* pNotify) const;
  // The same step without a control: position, delta in display steps and
  // the control's range; answers the new position.
  int SpinTarget(int nPos, int nDelta, int nLower, int nUpper) const;

  int GetStepsPer10Inches() const;
  int GetDecimals(BOOL bFine) const;
  UINT GetUnitStringId() const;

  // The locale whose separators and number format the texts use; the
  // user's locale unless a caller pinned another (tests do).
  static void SetLocale(LCID lcid);
  static LCID GetLocale();

  int m_nUnit;        // 0 millimetres, 1 inches, 2 points
  int m_nResolution;  // units per inch (720)
};

// The user locale's numeric value of an item, 0 when it cannot be read; with
// a positive maximum the text is first cut to that many characters (at most
// 15).
int GetLocaleInt(LCTYPE nItem, int nMaxLength);
CString GetLocaleString(LCTYPE nItem, LPCSTR pszDefault);
BOOL IsLocaleImperial();
// The unit setting as stored when bRaw is set or it is not 2; for 2 the
// locale's unit (1 inches, 0 millimetres).
int GetMeasureUnit(BOOL bRaw);
