/*
 * Owns the one barcode panel, its default settings and the outside modules that barcodes depend
 * on. The constructor loads or probes each resource and records the outcome in availability flags;
 * IsProtocolSupported, LoadSettings, SaveSettings and Serialize then decide by these flags. Calls
 * to the linear engine go through a table of function pointers, which stays zeroed unless a usable
 * engine is bound, so the wrappers answer 0 without one. GetBcdPanel creates the panel on first
 * use and caches the pointer.
 */
#include "editor/objects/barcode/BcdPanel.h"

#include <string.h>

#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdQrMakerDlg.h"
#include "editor/ui/PathUtil.h"
#include "platform/common/ProcAddress.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CBcdPanel, CWxPanel)

// {26AEC825-A641-11D4-9673-00C04FCB6C59}
const CLSID CLSID_BcdQrMaker = {0x26AEC825, 0xA641, 0x11D4, {0x96, 0x73, 0x00, 0xC0, 0x4F, 0xCB, 0x6C, 0x59}};

namespace {

const char kPanelSection[] = "Objects\\Barcode\\Barcode";

// A cached pointer only; the destructor clears it, so a later GetBcdPanel searches again and does
// not return a dead panel.
CBcdPanel* s_pBcdPanel = NULL;

CString ProgramFileOfString(UINT nId) {
  CString strName;
  if (!strName.LoadString(nId) || strName.IsEmpty()) return CString();
  return GetProgramFilePath(strName);
}

}  // namespace

// ---- Engine entries ----

void LookupBcdEngine(HMODULE hModule, BCD_ENGINE_ENTRIES* p) {
  // Clearing first gives a null module the same result as a module without entries:
  // IsBcdEngineUsable rejects both.
  memset(p, 0, sizeof(*p));
  if (!hModule) return;
  p->pfnGetVersion = GetProcAs<PFN_Bcd_GetVersion>(hModule, "Bcd_GetVersion");
  p->pfnCheckProtocol = GetProcAs<PFN_Bcd_CheckProtocol>(hModule, "Bcd_CheckProtocol");
  p->pfnGetProtocolLimit = GetProcAs<PFN_Bcd_GetProtocolLimit>(hModule, "Bcd_GetProtocolLimit");
  p->pfnCheckDataLength = GetProcAs<PFN_Bcd_CheckDataLength>(hModule, "Bcd_CheckDataLength");
  p->pfnCheckData = GetProcAs<PFN_Bcd_CheckData>(hModule, "Bcd_CheckData");
  p->pfnGetControlParam = GetProcAs<PFN_Bcd_GetControlParam>(hModule, "Bcd_GetControlParam");
  p->pfnGetBarcode = GetProcAs<PFN_Bcd_GetBarcode>(hModule, "Bcd_GetBarcode");
}

BOOL IsBcdEngineUsable(const BCD_ENGINE_ENTRIES& e) {
  // The pointers have to be tested before the version, because reading the version already calls
  // into the engine.
  if (!e.pfnGetVersion || !e.pfnCheckProtocol || !e.pfnGetProtocolLimit || !e.pfnCheckDataLength || !e.pfnCheckData ||
      !e.pfnGetControlParam || !e.pfnGetBarcode)
    return FALSE;
  return e.pfnGetVersion() >= WXBCD_MIN_VERSION;
}

char GetBcdCheckDigit(int nProtocol, const BcdRequest& request) {
  const size_t nText = strnlen(request.text, sizeof(request.text));
  // The shorter of the stated length and the real text length counts, so a wrong textLength cannot
  // lead past the text. For protocol 3 with "12345" and textLength 5 the answer is '5'; for
  // protocol 11 a text of 12 characters gives 0.
  const size_t nLength = request.textLength < nText ? request.textLength : nText;
  if (nProtocol >= 2 && nProtocol <= 5) return nLength > 0 ? request.text[nLength - 1] : 0;
  if (nProtocol == 11 || nProtocol == 12) return nLength >= 13 ? request.text[12] : 0;
  return 0;
}

// ---- Panel ----

CBcdPanel::CBcdPanel()
    : m_removeCtlcodeUnderchar(1),
      m_qrAvailable(1),
      m_pdf417Available(1),
      m_postcodeAvailable(1),
      m_dbcsOther(0),
      m_japanese(0),
      m_engineLoaded(0),
      m_postcodeModule(NULL),
      m_engineModule(NULL),
      m_spare(0) {
  memset(&m_engine, 0, sizeof(m_engine));
  SetCodePageFlags(::GetACP());
  AddFonts();
  LoadPostcodeModule();
  LoadEngine();
  ProbeQrControl();
  // PDF417 is encoded by the same control as QR Code, so one probe decides for both. This line
  // must follow ProbeQrControl.
  m_pdf417Available = m_qrAvailable;
}

CBcdPanel::~CBcdPanel() {
  // A name is still set only if its font was added, so each removal matches one successful
  // AddFontResourceA.
  if (!m_fontFile1.IsEmpty()) ::RemoveFontResourceA(m_fontFile1);
  if (!m_fontFile2.IsEmpty()) ::RemoveFontResourceA(m_fontFile2);
  if (m_engineModule) ::FreeLibrary(m_engineModule);
  if (m_postcodeModule) ::FreeLibrary(m_postcodeModule);
  if (s_pBcdPanel == this) s_pBcdPanel = NULL;
}

void CBcdPanel::SetCodePageFlags(UINT nCodePage) {
  m_japanese = 0;
  m_dbcsOther = 0;
  CPINFO info;
  // At most one of the two flags is set: 932 sets m_japanese, another double-byte page such as 949
  // sets m_dbcsOther, and a single-byte page such as 1252 leaves both 0.
  if (::GetCPInfo(nCodePage, &info) && info.MaxCharSize >= 2) {
    if (nCodePage == 932)
      m_japanese = 1;
    else
      m_dbcsOther = 1;
  }
}

void CBcdPanel::AddFonts() {
  // The files provide the faces of the human-readable text; a file that
  // cannot be added is not reported.
  m_fontFile1 = ProgramFileOfString(IDS_BARCODE_FONT_FILE1);
  m_fontFile2 = ProgramFileOfString(IDS_BARCODE_FONT_FILE2);
  // AddFontResourceA answers the number of fonts added; at 0 the name is dropped so that the
  // destructor does not remove a font that was not added here.
  if (!m_fontFile1.IsEmpty() && ::AddFontResourceA(m_fontFile1) == 0) m_fontFile1.Empty();
  if (!m_fontFile2.IsEmpty() && ::AddFontResourceA(m_fontFile2) == 0) m_fontFile2.Empty();
}

void CBcdPanel::LoadPostcodeModule() {
  if (!m_postcodeAvailable) return;
  CString strPath = ProgramFileOfString(IDS_ADDRESS_SEARCH_LIBRARY);
  m_postcodeModule = strPath.IsEmpty() ? NULL : ::LoadLibraryA(strPath);
  // With the flag at 0, IsProtocolSupported refuses BCD_PROTOCOL_CUSTOMER.
  if (!m_postcodeModule) m_postcodeAvailable = 0;
}

BOOL CBcdPanel::LoadEngine() {
  if (m_engineLoaded) return TRUE;
  HMODULE hModule = ::LoadLibraryA(GetProgramFilePath("Wxbcd.dll"));
  BCD_ENGINE_ENTRIES entries;
  LookupBcdEngine(hModule, &entries);
  // The module is kept only together with a complete table; otherwise it is freed below and the
  // table zeroed, so no pointer into an unloaded library remains.
  if (hModule && IsBcdEngineUsable(entries)) {
    m_engineModule = hModule;
    m_engine = entries;
    m_engineLoaded = 1;
    return TRUE;
  }
  if (hModule) ::FreeLibrary(hModule);
  m_engineModule = NULL;
  memset(&m_engine, 0, sizeof(m_engine));
  m_engineLoaded = 0;
  return FALSE;
}

BOOL CBcdPanel::AttachEngine(const BCD_ENGINE_ENTRIES& entries) {
  if (m_engineModule) ::FreeLibrary(m_engineModule);
  // The module behind the given entries still belongs to the caller. With NULL here the destructor
  // does not free it, and the caller must keep it loaded while the panel uses the entries.
  m_engineModule = NULL;
  if (!IsBcdEngineUsable(entries)) {
    memset(&m_engine, 0, sizeof(m_engine));
    m_engineLoaded = 0;
    return FALSE;
  }
  m_engine = entries;
  m_engineLoaded = 1;
  return TRUE;
}

void CBcdPanel::ProbeQrControl() {
  // The control is usable when the encoder host can create it.
  CBcdQrMakerDlg host;
  // Only the yes or no survives: the control made for the probe is released at once.
  m_qrAvailable = host.Create() ? 1 : 0;
  host.DestroyWindow();
}

BOOL CBcdPanel::IsProtocolSupported(int nProtocol) {
  switch (nProtocol) {
    case BCD_PROTOCOL_CUSTOMER:
      return m_postcodeAvailable != 0;
    case BCD_PROTOCOL_PDF417:
      return m_pdf417Available != 0;
    case BCD_PROTOCOL_QR:
    case BCD_PROTOCOL_DATAMATRIX:
      return m_qrAvailable != 0;
    default:
      return m_engineLoaded && EngineCheckProtocol(nProtocol);
  }
}

void CBcdPanel::ValidateProtocol() {
  if (!IsProtocolSupported(m_settings.m_nProtocol)) m_settings.ResetDefaults();
  // Starting from the reset protocol, this steps up to the first number that is supported. The
  // upper bound ends the search when the engine accepts none, and without an engine stepping is
  // pointless.
  while (!IsProtocolSupported(m_settings.m_nProtocol) && m_settings.m_nProtocol <= 17) {
    if (!m_engineLoaded) break;
    ++m_settings.m_nProtocol;
  }
  // Without the linear engine QR Code becomes the default whenever its control exists, whatever
  // the steps above left.
  if (!m_engineLoaded && m_qrAvailable) m_settings.m_nProtocol = BCD_PROTOCOL_QR;
}

void CBcdPanel::LoadSettings() {
  m_settings.LoadProfile();
  if (m_pdf417Available) m_pdf417.LoadProfile();
  if (m_qrAvailable) {
    m_qr.LoadProfile();
    m_dm.LoadProfile();
  }
  CWxPanel::LoadSettings();
  // Must come after the profile is read, since the stored protocol may need a module that this
  // machine does not have.
  ValidateProtocol();
  CWinApp* pApp = AfxGetApp();
  m_removeCtlcodeUnderchar = pApp ? (int)pApp->GetProfileInt(kPanelSection, "RemoveCtlcodeUnderchar", 1) : 1;
}

void CBcdPanel::SaveSettings() {
  m_settings.SaveProfile();
  if (m_pdf417Available) m_pdf417.SaveProfile();
  if (m_qrAvailable) {
    m_qr.SaveProfile();
    m_dm.SaveProfile();
  }
}

void CBcdPanel::Serialize(CArchive& ar) {
  CWxPanel::Serialize(ar);
  if (ar.IsStoring()) {
    // Both branches must use the same block order, the same tests and the same version arguments,
    // because the stream has no marker telling which blocks follow.
    m_settings.Store(ar, 2, 1);
    if (m_pdf417Available) m_pdf417.Store(ar);
    if (m_qrAvailable) m_qr.Store(ar, 2);
  } else {
    m_settings.Load(ar, 2, 1);
    if (m_pdf417Available) m_pdf417.Load(ar);
    if (m_qrAvailable) m_qr.Load(ar, 2);
  }
}

// ---- Engine calls ----

BOOL CBcdPanel::EngineCheckProtocol(int nProtocol) {
  return m_engine.pfnCheckProtocol && m_engine.pfnCheckProtocol(nProtocol) != 0;
}

BOOL CBcdPanel::EngineGetProtocolLimit(int nProtocol, int* pMin, int* pMax) {
  // The outputs are zeroed first, so a caller who ignores the result reads 0 to 0 when there is no
  // engine.
  if (pMin) *pMin = 0;
  if (pMax) *pMax = 0;
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    if (pMin) *pMin = 1;
    if (pMax) *pMax = 99;
    return TRUE;
  }
  return m_engine.pfnGetProtocolLimit && m_engine.pfnGetProtocolLimit(nProtocol, pMin, pMax) != 0;
}

BOOL CBcdPanel::EngineCheckDataLength(int nProtocol, int nLength) {
  // This protocol is answered without the engine; the bounds 1 and 99 repeat those in
  // EngineGetProtocolLimit and must change with them.
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) return nLength >= 1 && nLength <= 99;
  return m_engine.pfnCheckDataLength && m_engine.pfnCheckDataLength(nProtocol, nLength) != 0;
}

BOOL CBcdPanel::EngineCheckData(int nProtocol, LPCSTR pszData, LPSTR pszOutput, int nCheckLength, int nDbcsFlag) {
  return m_engine.pfnCheckData && m_engine.pfnCheckData(nProtocol, pszData, pszOutput, nCheckLength, nDbcsFlag) != 0;
}

BOOL CBcdPanel::EngineGetControlParam(int nProtocol, int* pRecord) {
  return m_engine.pfnGetControlParam && m_engine.pfnGetControlParam(nProtocol, pRecord) != 0;
}

BOOL CBcdPanel::EngineGetBarcode(BcdRequest* pRequest) {
  return m_engine.pfnGetBarcode && m_engine.pfnGetBarcode(pRequest) != 0;
}

CBcdPanel* GetBcdPanel() {
  if (!s_pBcdPanel) {
    // A panel may already be in the list without having come through here, so the list is searched
    // before a second one is made.
    if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CBcdPanel))) {
      s_pBcdPanel = (CBcdPanel*)p;
    } else {
      CBcdPanel* pPanel = new CBcdPanel;
      pPanel->LoadSettings();
      AddToPanelList(pPanel);
      s_pBcdPanel = pPanel;
    }
  }
  return s_pBcdPanel;
}
