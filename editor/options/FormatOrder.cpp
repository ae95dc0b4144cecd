/*
 * Holds the paste order in one static array and moves it to and from the application's profile.
 * Loading fills the caller's array or the shared one; saving first copies the caller's array into
 * the shared one and then writes that, so the two agree. The last slot is kept at 0 as an end
 * mark. Two further routines supply layout-style paths.
 */
#include "editor/options/FormatOrder.h"

#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"

namespace {

const char kLayoutSettings[] = "Layout Settings";

int g_formatOrder[FORMAT_ORDER_COUNT + 1] = {1, 2, 3, 4, 5, 6, 7, 0};

}  // namespace

int* GetCurrentFormatOrder() { return g_formatOrder; }

void LoadFormatOrder(int* pOrder, BOOL bReset) {
  // A caller's array needs room for eight integers, because the end mark is written behind the
  // seven entries.
  int* p = pOrder != NULL ? pOrder : g_formatOrder;
  int values[FORMAT_ORDER_COUNT] = {0};
  if (!bReset) {
    CWinApp* pApp = AfxGetApp();
    CString strValue = pApp != NULL ? pApp->GetProfileString(kLayoutSettings, "FormatOrder", "") : CString();
    ParseIntList(strValue, values, 0, FORMAT_ORDER_COUNT);
  }
  if (bReset || values[0] == 0) {
    for (int i = 0; i < FORMAT_ORDER_COUNT; i++) values[i] = i + 1;
  }
  for (int i = 0; i < FORMAT_ORDER_COUNT; i++) p[i] = values[i];
  p[FORMAT_ORDER_COUNT] = 0;
}

void SaveFormatOrder(const int* pOrder) {
  if (pOrder != NULL && pOrder != g_formatOrder) {
    for (int i = 0; i < FORMAT_ORDER_COUNT; i++) g_formatOrder[i] = pOrder[i];
  }
  g_formatOrder[FORMAT_ORDER_COUNT] = 0;
  CString strValue, strEntry;
  for (int i = 0; i < FORMAT_ORDER_COUNT; i++) {
    strEntry.Format("%d,", g_formatOrder[i]);
    strValue += strEntry;
  }
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->WriteProfileString(kLayoutSettings, "FormatOrder", strValue);
}

CString GetTemplatePath() {
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL ? pApp->GetProfileString(kLayoutSettings, "TemplatePath", "") : CString();
}

CString GetLayoutStyleIniPath(int nWhich) {
  CString strFolder = nWhich == 0 ? GetDefaultFolder(8) : GetFolderPart(GetDefaultFolder(4));
  return strFolder + "\\LayoutStyle.ini";
}
