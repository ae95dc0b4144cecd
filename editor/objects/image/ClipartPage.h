// The clip-art page of the picture gallery (template 5104). The clip-art
// collection is not part of this version: the page only says so, offers no
// entry, and takes no object.
#pragma once

#include "editor/ui/DialogHelp.h"

class CWxObj;

class CClipartPage : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CClipartPage)
 public:
  explicit CClipartPage(int nModeFlags = 0);

  // Hands an object to the page or takes the selected entry into it; the
  // page has no entries, so nothing is exchanged.
  void ExchangeObject(CWxObj* pObj, BOOL bToPage, BOOL bNaturalSize);
  // The selected entry: always empty, the collection being absent.
  CString GetSelectedEntry() const;

  int m_nModeFlags;
};
