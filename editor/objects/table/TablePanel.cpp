/*
 * Moves the defaults for new tables between memory, an archive and the application's profile, and
 * hands out the panel that holds them. From either source, loaded counts pass through ClampCount
 * and loaded flags become 0 or 1. GetTablePanel looks the panel up by its runtime class; on a miss
 * it creates one, loads its settings and only then adds it to the panel list.
 */
#include "editor/objects/table/TablePanel.h"
#include "editor/objects/table/TableHelpers.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTablePanel, CWxPanel, 0)

namespace {

const char kTablePanelSection[] = "Objects\\Table";

}  // namespace

CTablePanel::CTablePanel() : m_nNumClm(2), m_nNumRow(2), m_bAutoSize(0), m_bKeepSize(1) {}

CTablePanel::~CTablePanel() {}

void CTablePanel::Serialize(CArchive& ar) {
  CWxPanel::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)m_nNumClm << (WORD)m_nNumRow << (WORD)m_bAutoSize << (WORD)m_bKeepSize;
    // Reserved; written so that the reader, which reads it, finds it.
    ar << (DWORD)0;
  } else {
    WORD c, r, a, k;
    DWORD dwReserved;
    // The reserved DWORD is read and dropped; skipping it would leave whatever is read next from
    // the archive four bytes off.
    ar >> c >> r >> a >> k >> dwReserved;
    m_nNumClm = table_detail::ClampCount(c);
    m_nNumRow = table_detail::ClampCount(r);
    m_bAutoSize = a != 0;
    m_bKeepSize = k != 0;
  }
}

void CTablePanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kTablePanelSection, "NumClm", m_nNumClm);
  pApp->WriteProfileInt(kTablePanelSection, "NumRow", m_nNumRow);
  pApp->WriteProfileInt(kTablePanelSection, "AutoSize", m_bAutoSize);
  pApp->WriteProfileInt(kTablePanelSection, "KeepSize", m_bKeepSize);
}

void CTablePanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    m_nNumClm = table_detail::ClampCount((int)pApp->GetProfileInt(kTablePanelSection, "NumClm", 2));
    m_nNumRow = table_detail::ClampCount((int)pApp->GetProfileInt(kTablePanelSection, "NumRow", 2));
    m_bAutoSize = pApp->GetProfileInt(kTablePanelSection, "AutoSize", 0) != 0;
    m_bKeepSize = pApp->GetProfileInt(kTablePanelSection, "KeepSize", 1) != 0;
  }
  // Runs even without an application object; the four members then keep the values they had.
  CWxPanel::LoadSettings();
}

CTablePanel* CTablePanel::GetTablePanel() {
  CTablePanel* pPanel = static_cast<CTablePanel*>(FindPanel(RUNTIME_CLASS(CTablePanel)));
  if (pPanel == NULL) {
    pPanel = new CTablePanel;
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}
