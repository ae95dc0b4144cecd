/*
 * Keeps sets of drawing attributes (pen, brush, colours, raster operation and arrows) in panels,
 * and holds the panels in one list for the whole program. The first panel to load its settings
 * reads them from the profile, and later ones copy from a panel already in the list. A panel must
 * therefore load before it is added. At the end SaveAndDeletePanels empties the list, and only a
 * panel of exactly the base class writes its attributes back.
 */
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/base/PenBrushRecord.h"

#include "editor/ui/AppSettings.h"
#include "editor/ui/ProfileUtil.h"

namespace {

const char kObjects[] = "Objects";

// Attribute groups as layout objects number them.
const DWORD kBrush = 0x01;
const DWORD kPen = 0x02;
const DWORD kColors = 0x08;
const DWORD kRop = 0x10;
const DWORD kArrows = 0x40;

}  // namespace

// One value shared by all panels. It travels with the profile settings but is not part of
// Serialize or CopyFrom.
int g_nAdjustDraw = 0;

// Gives 2 on the NT platform and 0 otherwise, also when the version cannot be read. The version
// kept in the settings is used once its size field shows that it has been filled in.
int GetDefaultAdjustDraw() {
  DWORD dwPlatform = 0;
  CAppSettings* pSettings = GetAppSettings();
  if (pSettings != NULL && pSettings->OsVersion.dwOSVersionInfoSize != 0) {
    dwPlatform = pSettings->OsVersion.dwPlatformId;
  } else {
    OSVERSIONINFOA vi;
    memset(&vi, 0, sizeof(vi));
    // GetVersionExA fails unless the size is set beforehand.
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (::GetVersionExA(&vi)) dwPlatform = vi.dwPlatformId;
  }
  return dwPlatform == VER_PLATFORM_WIN32_NT ? 2 : 0;
}

IMPLEMENT_SERIAL(CWxPanel, CObject, 0)

CWxPanel::CWxPanel() { SetDefaults(); }

CWxPanel::~CWxPanel() {}

// These values match the fallbacks in LoadSettings; change both together, or a new panel will
// differ from one loaded from an empty profile.
void CWxPanel::SetDefaults() {
  m_logpen.lopnStyle = 6;
  m_logpen.lopnWidth.x = 5;
  m_logpen.lopnWidth.y = 5;
  m_logpen.lopnColor = 0;
  m_logbrush.lbStyle = 1;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  m_crBack = 0xFFFFFF;
  m_nRop = 13;
  m_nArrowBegin = 0;
  m_nArrowEnd = 0;
}

void CWxPanel::Serialize(CArchive& ar) {
  // LOGBRUSH holds a pointer-sized pattern field, so both records go field by
  // field in their 32-bit stored form.
  if (ar.IsStoring()) {
    StorePenBrush(ar, m_logpen, m_logbrush);
    // The colour takes 32 bits and the other three values 16 bits each; the loading branch must
    // read the same widths in the same order.
    ar << (DWORD)m_crBack << (WORD)m_nRop << (WORD)m_nArrowBegin << (WORD)m_nArrowEnd;
  } else {
    LoadPenBrush(ar, m_logpen, m_logbrush);
    DWORD dwBack;
    WORD wRop, wBegin, wEnd;
    ar >> dwBack >> wRop >> wBegin >> wEnd;
    m_crBack = dwBack;
    m_nRop = wRop;
    // Arrows are stored as words but held as bytes, so only the low byte counts: 0x0102 loads as
    // 0x02.
    m_nArrowBegin = LOBYTE(wBegin);
    m_nArrowEnd = LOBYTE(wEnd);
  }
}

void CWxPanel::SaveSettings() {
  // "Objects" belongs to the shared base panel; kinds that keep the base
  // behaviour must not write their copies of the common attributes over it.
  if (GetRuntimeClass() != RUNTIME_CLASS(CWxPanel)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kObjects, "PenStyle", (int)m_logpen.lopnStyle);
  // Only the x width is saved. LoadSettings puts it into both x and y, so a saved 8 comes back as
  // 8 by 8.
  pApp->WriteProfileInt(kObjects, "PenWidth", (int)m_logpen.lopnWidth.x);
  WriteProfileColor(kObjects, "PenColor", m_logpen.lopnColor);
  pApp->WriteProfileInt(kObjects, "BrushStyle", (int)m_logbrush.lbStyle);
  WriteProfileColor(kObjects, "BrushColor", m_logbrush.lbColor);
  pApp->WriteProfileInt(kObjects, "BrushHatch", (int)m_logbrush.lbHatch);
  WriteProfileColor(kObjects, "BkColor", m_crBack);
  pApp->WriteProfileInt(kObjects, "ROPMode", m_nRop);
  pApp->WriteProfileInt(kObjects, "AdjustDraw", g_nAdjustDraw);
  pApp->WriteProfileInt(kObjects, "ArrowBgn", m_nArrowBegin);
  pApp->WriteProfileInt(kObjects, "ArrowEnd", m_nArrowEnd);
}

void CWxPanel::LoadSettings() {
  // Only the first panel of a run reads the profile; the others start with
  // its common attributes.
  CObList& list = GetPanelList();
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CObject* pOb = list.GetNext(pos);
    if (pOb != NULL && pOb->IsKindOf(RUNTIME_CLASS(CWxPanel))) {
      // Attribute groups that the two panels do not share keep their present values, and
      // g_nAdjustDraw is not touched on this path.
      CopyFrom(static_cast<CWxPanel*>(pOb));
      return;
    }
  }
  CWinApp* pApp = AfxGetApp();
  // Set before the test for the application, so the value is valid without one; it also serves as
  // the fallback for the profile entry below.
  g_nAdjustDraw = GetDefaultAdjustDraw();
  if (pApp == NULL) return;
  m_logpen.lopnStyle = pApp->GetProfileInt(kObjects, "PenStyle", 6);
  int nWidth = (int)pApp->GetProfileInt(kObjects, "PenWidth", 5);
  m_logpen.lopnWidth.x = nWidth;
  m_logpen.lopnWidth.y = nWidth;
  m_logpen.lopnColor = GetProfileColor(kObjects, "PenColor", 0);
  m_logbrush.lbStyle = pApp->GetProfileInt(kObjects, "BrushStyle", 1);
  m_logbrush.lbColor = GetProfileColor(kObjects, "BrushColor", 0);
  m_logbrush.lbHatch = pApp->GetProfileInt(kObjects, "BrushHatch", 0);
  m_crBack = GetProfileColor(kObjects, "BkColor", 0xFFFFFF);
  m_nRop = (int)pApp->GetProfileInt(kObjects, "ROPMode", 13);
  g_nAdjustDraw = (int)pApp->GetProfileInt(kObjects, "AdjustDraw", g_nAdjustDraw);
  m_nArrowBegin = (BYTE)pApp->GetProfileInt(kObjects, "ArrowBgn", 0);
  m_nArrowEnd = (BYTE)pApp->GetProfileInt(kObjects, "ArrowEnd", 0);
}

int CWxPanel::PanelQuery(WPARAM, LPARAM) { return 0; }

// Copies a group only when both panels report its bit. If this panel reports 0x5F and the source
// 0x0A, just the pen and colour groups are taken over. A null source or the panel itself changes
// nothing.
CWxPanel* CWxPanel::CopyFrom(CWxPanel* pSource) {
  if (pSource == NULL || pSource == this) return this;
  auto both = [&](DWORD dwGroup) {
    return (GetAttributeCaps(dwGroup) & dwGroup) != 0 && (pSource->GetAttributeCaps(dwGroup) & dwGroup) != 0;
  };
  if (both(kBrush)) {
    m_logbrush.lbStyle = pSource->m_logbrush.lbStyle;
    m_logbrush.lbHatch = pSource->m_logbrush.lbHatch;
  }
  if (both(kPen)) {
    m_logpen.lopnStyle = pSource->m_logpen.lopnStyle;
    m_logpen.lopnWidth = pSource->m_logpen.lopnWidth;
  }
  if (both(kArrows)) {
    m_nArrowBegin = pSource->m_nArrowBegin;
    m_nArrowEnd = pSource->m_nArrowEnd;
  }
  // Pen and brush colours belong to this group, not to the pen and brush groups, so a panel can
  // take over a pen's style and width and still keep its own colour.
  if (both(kColors)) {
    m_logbrush.lbColor = pSource->m_logbrush.lbColor;
    m_logpen.lopnColor = pSource->m_logpen.lopnColor;
    m_crBack = pSource->m_crBack;
  }
  if (both(kRop)) m_nRop = pSource->m_nRop;
  return this;
}

// The mask covers the five groups used in CopyFrom, together 0x5B, and also lets bit 0x04 through.
DWORD CWxPanel::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x5F; }

// ---------------------------------------------------------------------------
// The application's panel list

CObList& GetPanelList() {
  // Built on first use, so it is ready whenever a caller asks for it. The 10 is the step in which
  // the list allocates its nodes, not a limit.
  static CObList s_list(10);
  return s_list;
}

// The list owns what it is given: panels must come from new and be added only once, because
// emptying the list deletes each entry.
void AddToPanelList(CWxPanel* pPanel) {
  if (pPanel != NULL) GetPanelList().AddTail(pPanel);
}

// Looks for the exact class, so a panel of a derived class does not match, unlike the IsKindOf
// search in LoadSettings. The first match in list order is returned.
CWxPanel* FindPanel(CRuntimeClass* pClass) {
  CObList& list = GetPanelList();
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    CObject* pOb = list.GetNext(pos);
    if (pOb != NULL && pOb->GetRuntimeClass() == pClass) return static_cast<CWxPanel*>(pOb);
  }
  return NULL;
}

CWxPanel* GetBasePanel() {
  CWxPanel* pPanel = FindPanel(RUNTIME_CLASS(CWxPanel));
  if (pPanel == NULL) {
    pPanel = new CWxPanel;
    // Loading must come before adding: in an otherwise empty list LoadSettings would find this
    // same panel, copy it onto itself and never read the profile.
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}

// Each panel is saved while still in the list, then unlinked before it is deleted, so the list
// never holds a dead pointer. A later GetBasePanel builds a new panel from the profile.
void SaveAndDeletePanels() {
  CObList& list = GetPanelList();
  while (!list.IsEmpty()) {
    CWxPanel* pPanel = static_cast<CWxPanel*>(list.GetHead());
    if (pPanel != NULL) pPanel->SaveSettings();
    list.RemoveHead();
    delete pPanel;
  }
}

// Empties the list without saving, so attribute changes since the last save are lost.
void DeleteAllPanels() {
  CObList& list = GetPanelList();
  while (!list.IsEmpty()) delete static_cast<CWxPanel*>(list.RemoveHead());
}
