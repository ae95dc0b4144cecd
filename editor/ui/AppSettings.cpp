/*
 * Holds the application-wide preferences as one record, fills it with built-in defaults, and then
 * reads and writes it through the application's profile. On loading, the value already in a field
 * serves as the fallback for its profile entry, so the defaults must be set before anything is
 * read. Registered steps run inside the same load and save, in the order they were added, and are
 * told again once the whole record is loaded. The current record and the steps are kept as plain
 * pointers that this code does not own.
 */
#include "editor/ui/AppSettings.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

const char kLayout[] = "Layout Settings";
const char kSettings[] = "Settings";
const char kPrint[] = "Settings\\Print";
const char kColor[] = "Settings\\Color";

// Not owned. The destructor of the record it points to clears it, so GetAppSettings returns NULL
// rather than a dangling pointer.
CAppSettings* g_pCurrent = NULL;

// The list is built on the first call, so a step registered from another file's static initialiser
// does not depend on initialisation order.
std::vector<CAppSettingsStep*>& Steps() {
  static std::vector<CAppSettingsStep*> s_steps;
  return s_steps;
}

BOOL IsCp932MultiByte() {
  CPINFO info = {};
  return ::GetACP() == 932 && ::GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

// The system's workspace colour, except that the plain grey of older
// systems is lightened.
COLORREF DefaultBackgroundColor() {
  COLORREF cr = ::GetSysColor(COLOR_APPWORKSPACE);
  return cr == RGB(0x80, 0x80, 0x80) ? RGB(0x99, 0x99, 0x99) : cr;
}

// The locale reports "1" for U.S. units. The buffer starts empty, so a failed call also ends in 0,
// millimetres.
int LocaleLengthUnit() {
  char sz[4] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, sz, sizeof(sz));
  return sz[0] == '1' ? 1 : 0;
}

// The number that string 1452 holds, or nDefault when it does not load.
int AddinRegistCodeDefault(int nDefault) {
  CString s;
  if (s.LoadString(IDS_ADDIN_REGIST_CODE) && !s.IsEmpty()) return atoi(s);
  return nDefault;
}

}  // namespace

// Computed before main runs. It stays in force unless the profile holds a "Unit" entry.
int g_nLengthUnit = LocaleLengthUnit();
BOOL g_bShowDetailedToolTip = TRUE;

CAppSettings* GetAppSettings() { return g_pCurrent; }
void SetAppSettings(CAppSettings* pSettings) { g_pCurrent = pSettings; }

CAppSettings::CAppSettings() {
  SetDefaults(FALSE);
  memset(CustomColors, 0, sizeof(CustomColors));
  memset(&OsVersion, 0, sizeof(OsVersion));
  // Has to follow SetDefaults, which would put the height back to 4.
  if (IsCp932MultiByte()) LabelListHeight = 5;
}

// Assignment leaves OsVersion alone, so it is cleared here; otherwise the copy would start with an
// indeterminate version block.
CAppSettings::CAppSettings(const CAppSettings& other) {
  memset(&OsVersion, 0, sizeof(OsVersion));
  *this = other;
}

CAppSettings::~CAppSettings() {
  if (g_pCurrent == this) g_pCurrent = NULL;
}

// Writes every scalar field, so a later call discards earlier values, including the label list
// height of 5 chosen by the constructor. The custom colours, the version block and the two globals
// are not touched.
void CAppSettings::SetDefaults(BOOL bV3) {
  StartAction = bV3 ? 1 : 0;
  NewSize = 2;
  MaxMRU = 6;
  RegCntmgr = 3;
  ExtraProperty = 1;
  EditTextInPlace = bV3 ? 0 : 1;
  EditTextOnNew = bV3 ? 0 : 1;
  AutoResize = bV3 ? 0 : 1;
  AlignMode = bV3 ? 0 : 1;
  Grid = bV3 ? 0 : 1;
  GridWidth = bV3 ? 5 : 20;
  CodePage = 0;
  ViewZoom = 1000;
  ShowRuler = 1;
  DrawObject = 0x41A;
  BkgrColor = (INT32)DefaultBackgroundColor();
  ImageSize = bV3 ? 1 : 0;
  UnsupportedImage = 1;
  InsertPos = 1;
  DBFormat = 0;
  DBReadOnly = bV3 ? 0 : 1;
  PrintSettings = 0;
  TrialPrint = bV3 ? 1 : 0;
  AddinRegist = bV3 ? 4 : 1;
  LabelListHeight = bV3 ? 1 : 4;
  LabelListAutoWidth = bV3 ? 0 : 1;
  LabelListOpen = bV3 ? 1 : 0;
  AddinRegistCode = bV3 ? 0 : 1;
}

// Fields are copied one by one: a new setting needs a line here as well as in SetDefaults,
// LoadAppSettings and SaveAppSettings.
CAppSettings& CAppSettings::operator=(const CAppSettings& o) {
  if (this == &o) return *this;
  // The scalars and the colours; the version block stays this record's own.
  StartAction = o.StartAction;
  NewSize = o.NewSize;
  MaxMRU = o.MaxMRU;
  RegCntmgr = o.RegCntmgr;
  ExtraProperty = o.ExtraProperty;
  EditTextInPlace = o.EditTextInPlace;
  EditTextOnNew = o.EditTextOnNew;
  AutoResize = o.AutoResize;
  AlignMode = o.AlignMode;
  Grid = o.Grid;
  GridWidth = o.GridWidth;
  CodePage = o.CodePage;
  ViewZoom = o.ViewZoom;
  ShowRuler = o.ShowRuler;
  DrawObject = o.DrawObject;
  BkgrColor = o.BkgrColor;
  ImageSize = o.ImageSize;
  UnsupportedImage = o.UnsupportedImage;
  InsertPos = o.InsertPos;
  DBFormat = o.DBFormat;
  DBReadOnly = o.DBReadOnly;
  PrintSettings = o.PrintSettings;
  TrialPrint = o.TrialPrint;
  AddinRegist = o.AddinRegist;
  LabelListHeight = o.LabelListHeight;
  LabelListAutoWidth = o.LabelListAutoWidth;
  LabelListOpen = o.LabelListOpen;
  AddinRegistCode = o.AddinRegistCode;
  memcpy(CustomColors, o.CustomColors, sizeof(CustomColors));
  return *this;
}

// Byte 0 is the lowest. With DBFormat 0x00030201, n = 1 gives 0x02. The shift is unsigned so that
// a set top bit is not smeared into the result; n outside 0 to 3 gives 0.
int CAppSettings::GetPackedByte(int n) const {
  if (n < 0 || n > 3) return 0;
  return (int)(((UINT32)DBFormat >> (8 * n)) & 0xFF);
}

// Replaces one byte and keeps the other three: 0x00030201 with n = 1 and v = 5 becomes 0x00030501.
// Only the low 8 bits of v are used, and n outside 0 to 3 changes nothing.
void CAppSettings::SetPackedByte(int n, int v) {
  if (n < 0 || n > 3) return;
  UINT32 mask = 0xFFu << (8 * n);
  DBFormat = (INT32)(((UINT32)DBFormat & ~mask) | (((UINT32)v & 0xFF) << (8 * n)));
}

void CAppSettings::LoadAppSettings() {
  CWinApp* pApp = AfxGetApp();
  memset(&OsVersion, 0, sizeof(OsVersion));
  // GetVersionExA requires the structure size to be filled in before the call.
  OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  ::GetVersionExA(&OsVersion);
  // Without an application object the fields keep their present values and no step is called; only
  // the version block has been refreshed.
  if (!pApp) return;

  // Any non-empty text counts, even "0". This must come before the reads below, because they take
  // their fallbacks from the fields.
  if (!GetProfileStringEx(kSettings, "CompatibleV3", "").IsEmpty()) SetDefaults(TRUE);

  auto Int = [&](LPCSTR pszSection, LPCSTR pszValue, INT32 nDefault) {
    return (INT32)pApp->GetProfileInt(pszSection, pszValue, nDefault);
  };
  StartAction = Int(kLayout, "StartAction", StartAction);
  NewSize = Int(kLayout, "NewSize", NewSize);
  MaxMRU = Int(kSettings, "MaxMRU", MaxMRU);
  g_nLengthUnit = Int(kLayout, "Unit", g_nLengthUnit);
  RegCntmgr = Int(kSettings, "RegCntmgr", RegCntmgr);
  ExtraProperty = Int(kLayout, "ExtraProperty", ExtraProperty);
  // Two flags share one entry: bit 0 is EditTextInPlace and bit 1 is EditTextOnNew. A stored 2
  // therefore means on for new objects and off in place; the normal defaults give 3.
  INT32 nEditText = Int(kLayout, "EditText", (EditTextOnNew ? 2 : 0) + (EditTextInPlace ? 1 : 0));
  EditTextInPlace = nEditText & 1;
  EditTextOnNew = (nEditText >> 1) & 1;
  AutoResize = Int(kLayout, "AutoResize", AutoResize);
  AlignMode = Int(kLayout, "AlignMode", AlignMode);
  Grid = Int(kLayout, "Grid", Grid);
  GridWidth = Int(kLayout, "GridWidth", GridWidth);
  // Keeps the grid width within 5 to 360 whatever the profile holds: 0 becomes 5 and 1000 becomes
  // 360.
  if (GridWidth < 5) GridWidth = 5;
  if (GridWidth > 360) GridWidth = 360;
  CodePage = Int(kLayout, "CodePage", CodePage);
  ViewZoom = Int(kLayout, "ViewZoom", ViewZoom);
  ShowRuler = Int(kLayout, "ShowRuler", ShowRuler);
  DrawObject = Int(kLayout, "DrawObject", DrawObject);
  BkgrColor = (INT32)GetProfileColor(kSettings, "BkgrColor", DefaultBackgroundColor());
  ImageSize = Int(kLayout, "ImageSize", ImageSize);
  UnsupportedImage = Int(kLayout, "UnsupportedImage", UnsupportedImage);
  InsertPos = Int(kLayout, "InsertPos", InsertPos);
  DBFormat = Int(kLayout, "DBFormat", DBFormat);
  DBReadOnly = Int(kLayout, "DBReadOnly", DBReadOnly);
  AddinRegist = Int(kLayout, "AddinRegist", AddinRegist);
  LabelListHeight = Int(kLayout, "LabelListHeight", LabelListHeight);
  LabelListAutoWidth = Int(kLayout, "LabelListAutoWidth", LabelListAutoWidth);
  LabelListOpen = Int(kLayout, "LabelListOpen", LabelListOpen);
  // The fallback here is the number in the resource string when that loads, and the field's own
  // default otherwise.
  AddinRegistCode = Int(kLayout, "AddinRegistCode", AddinRegistCodeDefault(AddinRegistCode));
  PrintSettings = Int(kPrint, "PrintSettings", PrintSettings);
  TrialPrint = Int(kPrint, "TrialPrint", TrialPrint);

  // The record's scalars are loaded by now, but the custom colours and the tooltip flag are not. A
  // step that depends on the finished record belongs in SettingsLoaded.
  for (CAppSettingsStep* pStep : Steps()) pStep->LoadStep();

  for (int i = 0; i < 16; i++) {
    CString strName;
    strName.Format("Color%d", i);
    CustomColors[i] = GetProfileColor(kColor, strName, RGB(255, 255, 255));
  }
  g_bShowDetailedToolTip = Int(kLayout, "ShowDetailedToolTipText", g_bShowDetailedToolTip);

  for (CAppSettingsStep* pStep : Steps()) pStep->SettingsLoaded(*this);
}

void CAppSettings::SaveAppSettings() {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return;
  auto Put = [&](LPCSTR pszSection, LPCSTR pszValue, INT32 n) { pApp->WriteProfileInt(pszSection, pszValue, n); };
  Put(kLayout, "StartAction", StartAction);
  Put(kLayout, "NewSize", NewSize);
  Put(kSettings, "MaxMRU", MaxMRU);
  Put(kLayout, "Unit", g_nLengthUnit);
  Put(kSettings, "RegCntmgr", RegCntmgr);
  Put(kLayout, "ExtraProperty", ExtraProperty);
  // Packs the two flags the way LoadAppSettings unpacks them.
  Put(kLayout, "EditText", (EditTextOnNew ? 2 : 0) + (EditTextInPlace ? 1 : 0));
  Put(kLayout, "AutoResize", AutoResize);
  Put(kLayout, "AlignMode", AlignMode);
  Put(kLayout, "Grid", Grid);
  Put(kLayout, "GridWidth", GridWidth);
  Put(kLayout, "CodePage", CodePage);
  Put(kLayout, "ViewZoom", ViewZoom);
  Put(kLayout, "ShowRuler", ShowRuler);
  Put(kLayout, "DrawObject", DrawObject);
  WriteProfileColor(kSettings, "BkgrColor", (COLORREF)BkgrColor);
  Put(kLayout, "ImageSize", ImageSize);
  Put(kLayout, "UnsupportedImage", UnsupportedImage);
  Put(kLayout, "InsertPos", InsertPos);
  Put(kLayout, "DBFormat", DBFormat);
  Put(kLayout, "DBReadOnly", DBReadOnly);
  Put(kPrint, "PrintSettings", PrintSettings);
  Put(kLayout, "AddinRegist", AddinRegist);
  Put(kLayout, "LabelListHeight", LabelListHeight);
  Put(kLayout, "LabelListAutoWidth", LabelListAutoWidth);
  Put(kLayout, "LabelListOpen", LabelListOpen);
  Put(kLayout, "AddinRegistCode", AddinRegistCode);
  // "TrialPrint" is only ever set by hand and is not written back.
  for (CAppSettingsStep* pStep : Steps()) pStep->SaveStep();

  // Colours are written compacted: white and black entries are skipped, and
  // numbers above the last one written keep what an earlier run stored.
  int nWritten = 0;
  for (int i = 0; i < 16; i++) {
    // Drops the unused top byte so that the comparisons see only the colour.
    COLORREF cr = CustomColors[i] & 0xFFFFFF;
    if (cr == RGB(255, 255, 255) || cr == 0) continue;
    CString strName;
    // The number advances only for colours that are written. Red, white, blue is stored as Color0
    // red and Color1 blue, so blue moves from slot 2 to slot 1 at the next load.
    strName.Format("Color%d", nWritten++);
    WriteProfileColor(kColor, strName, cr);
  }
  Put(kLayout, "ShowDetailedToolTipText", g_bShowDetailedToolTip);
}

// NULL and steps already in the list are ignored, so no step runs twice in a pass.
void AddAppSettingsStep(CAppSettingsStep* pStep) {
  if (pStep != NULL && std::find(Steps().begin(), Steps().end(), pStep) == Steps().end()) Steps().push_back(pStep);
}

// A step must be removed before it is destroyed, as the list holds bare pointers. Removing one
// that is not listed does nothing.
void RemoveAppSettingsStep(CAppSettingsStep* pStep) {
  Steps().erase(std::remove(Steps().begin(), Steps().end(), pStep), Steps().end());
}
