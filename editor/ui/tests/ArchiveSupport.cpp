/*
 * Runs an object's Serialize over a memory file, in either direction, so that stored layouts can
 * be tested without touching the disk.
 */
#include "editor/ui/tests/ArchiveSupport.h"

#include <stdlib.h>

std::vector<BYTE> StoreToBytes(CObject& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    // Closing flushes the archive's buffer, without which GetLength could miss bytes.
    ar.Close();
  }
  ULONGLONG n = file.GetLength();
  BYTE* p = file.Detach();
  std::vector<BYTE> bytes(p, p + n);
  free(p);
  return bytes;
}

bool LoadFromBytes(CObject& obj, const std::vector<BYTE>& bytes) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
  bool ok = true;
  try {
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  }
  return ok;
}
