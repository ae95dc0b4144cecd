/*
 * Chooses the object that walks a link's records for its callers. A registered factory is asked
 * first; when there is none, or it answers NULL, a fallback treats the link's current record as a
 * range of one. The fallback is created on first use and kept in the link's own slot, so later
 * calls get the same object.
 */
#include "editor/database/DBMergeNav.h"

#include "editor/database/DBMerge.h"

namespace {

PFN_MERGE_NAVIGATOR g_pfnFactory = NULL;

// A link without an open database document: its current record is the
// only record, whatever range is asked for.
class CClosedLinkNavigator : public IMergeNavigator {
 public:
  explicit CClosedLinkNavigator(CDBMerge* pMerge) : m_pMerge(pMerge) {}
  BOOL SetMergeRange(int, int, int) override { return TRUE; }
  void ResetMergeRange() override {}
  int CountInRange() override { return 1; }
  BOOL MoveFirst() override { return TRUE; }
  // FALSE after a successful MoveFirst ends a record loop after one pass.
  BOOL MoveNext() override { return FALSE; }
  BOOL MovePrev() override { return FALSE; }
  BOOL MoveLast() override { return TRUE; }
  BOOL MoveToRecord(int nRecord) override { return nRecord == GetCurrentRecord(); }
  int GetCurrentRecord() override { return m_pMerge->m_nCurrentRecord > 0 ? m_pMerge->m_nCurrentRecord : 1; }
  int GetRecordCount() override { return -1; }
  int GetSelectedCount() override { return 0; }
  int GetFirstSelectedRow() override { return 0; }
  BOOL StoreBookmark(VARIANT* pvar) override {
    // The variant must be initialised by the caller, since its old content is cleared before the
    // record number goes in.
    if (pvar == NULL) return FALSE;
    ::VariantClear(pvar);
    pvar->vt = VT_I4;
    pvar->lVal = GetCurrentRecord();
    return TRUE;
  }
  BOOL GotoBookmark(const VARIANT& var) override { return var.vt == VT_I4 && var.lVal == GetCurrentRecord(); }
  CString FormatRecordCounter() override {
    CString s;
    s.Format("%d/%d", GetCurrentRecord(), 1);
    return s;
  }

 private:
  CDBMerge* m_pMerge;
};

// The link keeps its navigator and deletes it with itself.
IMergeNavigator* ClosedNavigatorFor(CDBMerge* pMerge) {
  // A reference to the slot, so the assignment below stores the new object in the link.
  IMergeNavigator*& p = pMerge->m_pNavigators[1];
  if (p == NULL) p = new CClosedLinkNavigator(pMerge);
  return p;
}

}  // namespace

IMergeNavigator* GetMergeNavigator(CDBMerge* pMerge) {
  if (pMerge == NULL) return NULL;
  if (g_pfnFactory != NULL) {
    // Asked on each call, so a link can change navigators once its records become available.
    IMergeNavigator* p = g_pfnFactory(pMerge);
    if (p != NULL) return p;
  }
  return ClosedNavigatorFor(pMerge);
}

PFN_MERGE_NAVIGATOR SetMergeNavigatorFactory(PFN_MERGE_NAVIGATOR pfn) {
  PFN_MERGE_NAVIGATOR pOld = g_pfnFactory;
  g_pfnFactory = pfn;
  return pOld;
}
