/*
 * Registers a font file of the program folder through a font resource file in the temporary
 * folder. Load belongs before this editor marks its main window and Unload after the mark is gone,
 * since FindEditorWindow finds the caller's own marked window as well.
 */
#include "editor/ui/PrivateFont.h"

#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"

CString GetProgramFontPath(LPCSTR pszName) { return JoinPath(GetProgramFilePath(""), pszName, "ttf", TRUE); }

CString GetFontResourcePath(LPCSTR pszName) { return JoinPath(GetTempFolder(), pszName, "for"); }

CPrivateFont::~CPrivateFont() { Unload(); }

BOOL CPrivateFont::Load(LPCSTR pszName) {
  CString strFont = GetProgramFontPath(pszName);
  CString strResource = GetFontResourcePath(pszName);
  if (!FileExists(strFont)) return FALSE;
  // A resource file that already exists is reused.
  if (!FileExists(strResource) && !::CreateScalableFontResourceA(0, strResource, strFont, NULL)) return FALSE;
  if (FindEditorWindow()) {
    // The first running editor added the font; share its registration.
    m_strResourcePath = strResource;
    return TRUE;
  }
  ::RemoveFontResourceA(strResource);
  if (!::AddFontResourceA(strResource)) return FALSE;
  m_strResourcePath = strResource;
  return TRUE;
}

void CPrivateFont::Unload() {
  if (m_strResourcePath.IsEmpty() || FindEditorWindow()) return;
  if (FileExists(m_strResourcePath)) {
    ::RemoveFontResourceA(m_strResourcePath);
    DeleteFileQuiet(m_strResourcePath);
  }
  // The empty path makes a second Unload, such as the destructor's, do nothing.
  m_strResourcePath.Empty();
}
