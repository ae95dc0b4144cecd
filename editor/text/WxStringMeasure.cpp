// Measuring a run: the LOGFONT it is measured and drawn with.
#include "editor/text/WxString.h"

#include <string.h>

#include "editor/text/TextEnvironment.h"

void CWxString::BuildLogFont(LOGFONTA& lf, BOOL bDropSynthetic) const {
  lf = m_Format.lf;
  int nEscapement = m_nAngle;
  if (m_bVertical && !m_bNoVerticalFace && IsMultiByteCharSet(m_Format)) {
    // The vertical variant of the face; a name that fills the field loses
    // its last character rather than its terminator.
    char szFace[LF_FACESIZE];
    szFace[0] = '@';
    strncpy(szFace + 1, m_Format.lf.lfFaceName, LF_FACESIZE - 2);
    szFace[LF_FACESIZE - 1] = '\0';
    memcpy(lf.lfFaceName, szFace, LF_FACESIZE);
    nEscapement += 900;
  }
  if (GetTextPlatformId() != VER_PLATFORM_WIN32_WINDOWS) nEscapement = 3600 - nEscapement;
  nEscapement = ((nEscapement % 3600) + 3600) % 3600;
  lf.lfEscapement = nEscapement;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  if (bDropSynthetic) {
    if (m_Format.IsSynthItalic()) lf.lfItalic = 0;
    if (m_Format.IsSynthBold()) lf.lfWeight = FW_NORMAL;
  }
}
