// The add-in setup program: its application object and command line.
#pragma once

#include "platform/framework/include/framework.h"

// "/noadd" (any case) selects the actions-only mode.
class CSetupCommandLineInfo : public CCommandLineInfo {
 public:
  BOOL m_bNoAdd = FALSE;
  void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;
};

class CSetupApp : public CWinApp {
 public:
  BOOL m_bNoAdd = FALSE;
  BOOL InitInstance() override;
};
