/*
 * Turns file names into source kinds, opening a .pd3 file for the kind in its header, and passes
 * this lookup down to the index database with the converter's own.
 */
#include "library/transfer/TransferKinds.h"

#include "library/data/ContentsDB.h"
#include "library/data/LibPathUtil.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/Pd3File.h"

WORD KindFromExtension(LPCTSTR lpszExtension) {
  const CString ext = lpszExtension ? lpszExtension : "";
  if (ext.CompareNoCase("paf") == 0) return PD3_KIND_TEMPLATE;
  if (ext.CompareNoCase("csv") == 0) return PD3_KIND_CSV;
  if (ext.CompareNoCase("bmp") == 0) return PD3_KIND_BITMAP;
  if (ext.CompareNoCase("pmt") == 0) return PD3_KIND_MSGLIST;
  return 0;
}

// A .pd3 file that cannot be read gives 0, the same answer as an unknown extension.
WORD GetSourceKind(LPCTSTR lpszPath) {
  CString ext = GetPathExtension(lpszPath);
  if (!ext.IsEmpty()) ext = ext.Mid(1);
  if (ext.CompareNoCase("lbl") == 0) return PD3_KIND_TEMPLATE;
  if (ext.CompareNoCase("pd3") == 0) {
    try {
      CPd3File file(lpszPath, CFile::modeRead | CFile::shareDenyNone);
      return file.GetPd3Kind();
    } catch (CException* e) {
      e->Delete();
      return 0;
    }
  }
  return KindFromExtension(ext);
}

void InstallContentsConverterServices() {
  // Static because only the table's address is handed over, so it must outlive this call.
  static const CONTENTS_CONVERTER_SERVICES s_services = {GetSourceKind, CanAssignKey, QueryConverterLimit, GetKeyCount};
  SetContentsConverterServices(&s_services);
}
