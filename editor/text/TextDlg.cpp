#include "editor/text/TextDlg.h"

#include <string.h>

IMPLEMENT_DYNCREATE(CTextDlg, CPropertyPageHelp)

namespace {
// The page's dialog template in the resource library.
const UINT kTextPageTemplate = 14101;
}  // namespace

CTextDlg::CTextDlg()
    : CPropertyPageHelp(kTextPageTemplate),
      m_nHAlign(0),
      m_nVAlign(-1),
      m_nFrameKind(3),
      m_nCharPitch(0),
      m_nLinePitch(0),
      m_bChanged(FALSE),
      m_bVertical(FALSE),
      m_nAngle(0) {
  memset(&m_Options, 0, sizeof(m_Options));
}

CTextDlg::~CTextDlg() {}
