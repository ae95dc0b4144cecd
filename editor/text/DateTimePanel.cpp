/*
 * Moves one settings record between memory and two stores: named values in the profile, and a
 * fixed run of DWORDs in an archive. The stores differ in content: the marked festival days go
 * only to the archive, and neither keeps the fixed date, the time or the offset. The font part
 * comes from the shared font panel on loading and from the base class in an archive.
 */
#include "editor/text/DateTimePanel.h"

#include "editor/ui/ProfileUtil.h"

IMPLEMENT_DYNCREATE(CDateTimePanel, CFontPanel)

namespace {

const char kSection[] = "Objects\\DateTime";

}  // namespace

CDateTimePanel::CDateTimePanel() {}

CDateTimePanel::~CDateTimePanel() {}

void CDateTimePanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  auto readInt = [&](LPCSTR key, int nDefault) {
    return pApp != NULL ? (int)pApp->GetProfileInt(kSection, key, nDefault) : nDefault;
  };
  m_Settings.m_nMode = readInt("Mode", 0);
  m_Settings.m_nFormat = readInt("Format", 0);
  m_Settings.m_bCurrent = readInt("Option", 0);
  m_Settings.m_bVertical = readInt("Orient", 0);
  m_Settings.m_nTopWeek = readInt("TopWeek", 0);
  m_Settings.m_crFestival = (INT32)GetProfileColor(kSection, "FestColor", RGB(0, 255, 0));
  m_Settings.m_crHoliday = (INT32)GetProfileColor(kSection, "HoliColor", RGB(255, 0, 0));
  // The circle flag is kept as a colour text: the flag 1 is red 1.
  m_Settings.m_bFestivalCircle = (INT32)GetProfileColor(kSection, "HoliCircle", 0);
  // Bit 6 stands for the first weekday entry and bit 0 for the last; the default 65 = 64 + 1 sets
  // these two and clears the five between.
  const int nFlags = readInt("HoliFlag", 65);
  for (int i = 0; i < 7; ++i) m_Settings.m_bHolidayWeekday[i] = (nFlags >> (6 - i)) & 1;
  if (CFontPanel* pFonts = GetFontPanel()) Assign(pFonts);
  CWxPanel::LoadSettings();
}

void CDateTimePanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kSection, "Mode", m_Settings.m_nMode);
  pApp->WriteProfileInt(kSection, "Format", m_Settings.m_nFormat);
  pApp->WriteProfileInt(kSection, "Option", m_Settings.m_bCurrent);
  pApp->WriteProfileInt(kSection, "Orient", m_Settings.m_bVertical);
  pApp->WriteProfileInt(kSection, "TopWeek", m_Settings.m_nTopWeek);
  WriteProfileColor(kSection, "FestColor", (COLORREF)m_Settings.m_crFestival);
  WriteProfileColor(kSection, "HoliColor", (COLORREF)m_Settings.m_crHoliday);
  WriteProfileColor(kSection, "HoliCircle", (COLORREF)m_Settings.m_bFestivalCircle);
  int nFlags = 0;
  for (int i = 0; i < 7; ++i)
    if (m_Settings.m_bHolidayWeekday[i]) nFlags |= 1 << (6 - i);
  pApp->WriteProfileInt(kSection, "HoliFlag", nFlags);
}

void CDateTimePanel::Serialize(CArchive& ar) {
  CFontPanel::Serialize(ar);
  CDateTimeSettings& s = m_Settings;
  // Both directions walk this table, so its order is the archive layout; moving an entry would
  // misread stored data. The font part is followed by 1 + 8 + 31 + 7 = 47 DWORDs.
  INT32* const fields[] = {&s.m_nMode,    &s.m_nFormat,         &s.m_bCurrent,   &s.m_bVertical,
                           &s.m_nTopWeek, &s.m_bFestivalCircle, &s.m_crFestival, &s.m_crHoliday};
  if (ar.IsStoring()) {
    ar << (DWORD)0;
    for (INT32* p : fields) ar << (DWORD)*p;
    for (INT32 v : s.m_bFestivalDay) ar << (DWORD)v;
    for (INT32 v : s.m_bHolidayWeekday) ar << (DWORD)v;
  } else {
    DWORD d;
    // Read to step over it; the value is not examined.
    ar >> d;  // version
    for (INT32* p : fields) {
      ar >> d;
      *p = (INT32)d;
    }
    for (INT32& v : s.m_bFestivalDay) {
      ar >> d;
      v = (INT32)d;
    }
    for (INT32& v : s.m_bHolidayWeekday) {
      ar >> d;
      v = (INT32)d;
    }
  }
}
