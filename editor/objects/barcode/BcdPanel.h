// The barcode panel: the defaults new barcode objects copy, kept in the
// profile, and the program-wide resources of barcodes: the linear engine
// Wxbcd, the postcode module, the availability of the two-dimensional encoder
// control, the two OCR-B font files and the code-page flags.
#pragma once

#include "editor/objects/barcode/BcdSettings.h"
#include "editor/objects/base/WxPanel.h"
#include "platform/wxbcd/Wxbcd.h"

// The seven entries of Wxbcd.
struct BCD_ENGINE_ENTRIES {
  PFN_Bcd_GetVersion pfnGetVersion;
  PFN_Bcd_CheckProtocol pfnCheckProtocol;
  PFN_Bcd_GetProtocolLimit pfnGetProtocolLimit;
  PFN_Bcd_CheckDataLength pfnCheckDataLength;
  PFN_Bcd_CheckData pfnCheckData;
  PFN_Bcd_GetControlParam pfnGetControlParam;
  PFN_Bcd_GetBarcode pfnGetBarcode;
};

// Looks the seven entries up by their plain names.
void LookupBcdEngine(HMODULE hModule, BCD_ENGINE_ENTRIES* pEntries);
// The engine is usable: every entry exists and the version is at least 220.
BOOL IsBcdEngineUsable(const BCD_ENGINE_ENTRIES& entries);
// The engine's check digit in the human-readable text of a built request:
// the last character for protocols 2-5, the 13th for 11 and 12; 0 for other
// protocols or a text too short.
char GetBcdCheckDigit(int nProtocol, const BcdRequest& request);

// The encoder control's class id.
extern const CLSID CLSID_BcdQrMaker;

class CBcdPanel : public CWxPanel {
  DECLARE_DYNCREATE(CBcdPanel)
 public:
  CBcdPanel();
  virtual ~CBcdPanel();

  virtual void Serialize(CArchive& ar);
  virtual void SaveSettings();
  virtual void LoadSettings();

  BOOL LoadEngine();
  // Binds an engine given as entries (an engine inside the program, tests);
  // answers whether it is usable (kept only then).
  BOOL AttachEngine(const BCD_ENGINE_ENTRIES& entries);
  void ProbeQrControl();
  void ValidateProtocol();
  BOOL IsProtocolSupported(int nProtocol);
  // Sets m_japanese and m_dbcsOther from a code page.
  void SetCodePageFlags(UINT nCodePage);

  // Engine calls; 0 when the engine is not loaded.
  BOOL EngineCheckProtocol(int nProtocol);
  BOOL EngineGetProtocolLimit(int nProtocol, int* pMin, int* pMax);
  BOOL EngineCheckDataLength(int nProtocol, int nLength);
  BOOL EngineCheckData(int nProtocol, LPCSTR pszData, LPSTR pszOutput, int nCheckLength, int nDbcsFlag);
  BOOL EngineGetControlParam(int nProtocol, int* pRecord);
  BOOL EngineGetBarcode(BcdRequest* pRequest);

  int m_removeCtlcodeUnderchar;
  int m_qrAvailable;
  int m_pdf417Available;
  int m_postcodeAvailable;
  int m_dbcsOther;
  int m_japanese;
  int m_engineLoaded;
  HMODULE m_postcodeModule;
  HMODULE m_engineModule;
  BYTE m_spare;
  CString m_fontFile1;
  CString m_fontFile2;
  CBcdSettings m_settings;
  CBcdPdf417Settings m_pdf417;
  CBcdQrSettings m_qr;
  CBcdDataMatrixSettings m_dm;

 private:
  void AddFonts();
  void LoadPostcodeModule();
  BCD_ENGINE_ENTRIES m_engine;
};

// The one barcode panel: made, loaded and put into the panel list on first
// use.
CBcdPanel* GetBcdPanel();
