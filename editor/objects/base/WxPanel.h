// Settings panels: one object per kind of layout object that holds the
// defaults new objects of that kind receive. CWxPanel carries the attributes
// common to every kind (pen, brush, colours, raster operation, arrows), keeps
// them in the profile section "Objects" and copies them between panels. The
// application keeps every panel in one list for the whole run.
#pragma once

#include "platform/framework/include/framework.h"

class CWxPanel : public CObject {
  DECLARE_SERIAL(CWxPanel)
 public:
  CWxPanel();
  virtual ~CWxPanel();

  // Panel record: pen (16 bytes), brush (12 bytes), background colour,
  // raster operation and the two arrows as words.
  virtual void Serialize(CArchive& ar);
  // Writes the keys of "Objects" (derived panels write only their own
  // section).
  virtual void SaveSettings();
  // Copies the common attributes of the first panel of the application's
  // panel list, or reads "Objects" when there is none.
  virtual void LoadSettings();
  // Reserved slot; no panel answers anything but 0.
  virtual int PanelQuery(WPARAM wParam, LPARAM lParam);
  // Copies the attribute groups both panels support; answers this panel.
  virtual CWxPanel* CopyFrom(CWxPanel* pSource);
  // The attribute groups of the kind: every group except rotation (0x20).
  virtual DWORD GetAttributeCaps(DWORD dwMask);

  // Same meanings as the matching fields of a layout object.
  LOGPEN m_logpen;
  LOGBRUSH m_logbrush;
  COLORREF m_crBack;
  int m_nRop;
  BYTE m_nArrowBegin;
  BYTE m_nArrowEnd;

  // Built-in defaults: pen 6/5/5/black, hollow brush, white background,
  // raster operation 13, no arrows.
  void SetDefaults();
};

// The application-wide "AdjustDraw" value, read and written with the base
// panel's settings; pen adjustment of drawn rectangles is active above 0.
extern int g_nAdjustDraw;

// The default of "AdjustDraw": 2 on Windows NT-family systems, else 0 (the
// platform id of the application settings' version block, or the system's
// when no settings record is registered).
int GetDefaultAdjustDraw();

// The application's panel list (block size 10). Panels are appended in the
// order they are created; the list owns them.
CObList& GetPanelList();
void AddToPanelList(CWxPanel* pPanel);
// The first panel whose class is exactly pClass, in list order; null when
// there is none.
CWxPanel* FindPanel(CRuntimeClass* pClass);
// The shared base panel of plain layout objects: created with the defaults
// on first use, loaded and appended to the panel list; later calls answer
// the same instance.
CWxPanel* GetBasePanel();
// End of the run: every panel saves its settings and is deleted, in list
// order; the list is left empty.
void SaveAndDeletePanels();
// Deletes every panel without saving (the list is left empty).
void DeleteAllPanels();
