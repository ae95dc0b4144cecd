#include "editor/objects/image/ClipartPage.h"

#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CClipartPage, CPropertyPageHelp)

CClipartPage::CClipartPage(int nModeFlags) : CPropertyPageHelp(IDD_CLIPART_PAGE), m_nModeFlags(nModeFlags) {}

void CClipartPage::ExchangeObject(CWxObj* /*pObj*/, BOOL /*bToPage*/, BOOL /*bNaturalSize*/) {}

CString CClipartPage::GetSelectedEntry() const { return CString(); }
