#include "editor/text/FontDlg.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CFontDlg, CPropertyPageHelp)

CFontDlg::CFontDlg()
    : CPropertyPageHelp(IDD_WX_FONTPAGE), m_bSingleByteFace(TRUE), m_bImportMode(FALSE), m_nMixedFlags(0) {}

CFontDlg::~CFontDlg() {}
