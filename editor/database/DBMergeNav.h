// Record navigation of a label's database link as the print loop and the
// print preview use it: the merge range, counting and walking its records,
// the current record, bookmarks and the record counter text. Callers reach
// it through GetMergeNavigator so that the merge engine (or a test double)
// can stand behind it; a link without an open database document behaves as
// one current record, so that a label with bound fields still prints once
// with the values it shows.
#pragma once

#include "platform/framework/include/framework.h"

class CDBMerge;

// Merge range modes of SetMergeRange.
enum {
  MERGE_RANGE_SELECTED = 0,  // the selected grid rows
  MERGE_RANGE_FROM_TO = 1,   // records nFrom..nTo, 0-based
  MERGE_RANGE_CURRENT = 2,   // the current record
  MERGE_RANGE_ALL = 3        // every record
};

class IMergeNavigator {
 public:
  virtual ~IMergeNavigator() {}
  // FALSE when the range cannot be set (nothing to print).
  virtual BOOL SetMergeRange(int nMode, int nFrom, int nTo) = 0;
  virtual void ResetMergeRange() = 0;
  // Records in the merge range.
  virtual int CountInRange() = 0;
  virtual BOOL MoveFirst() = 0;
  // FALSE after the last record of the range.
  virtual BOOL MoveNext() = 0;
  virtual BOOL MovePrev() = 0;
  virtual BOOL MoveLast() = 0;
  virtual BOOL MoveToRecord(int nRecord) = 0;
  // 1-based; 0 when there is no current record.
  virtual int GetCurrentRecord() = 0;
  // -1 without a database document.
  virtual int GetRecordCount() = 0;
  virtual int GetSelectedCount() = 0;
  // The first selected grid row (1-based) or 0.
  virtual int GetFirstSelectedRow() = 0;
  virtual BOOL StoreBookmark(VARIANT* pvarBookmark) = 0;
  virtual BOOL GotoBookmark(const VARIANT& varBookmark) = 0;
  // "%d/%d": the current record and the record count.
  virtual CString FormatRecordCounter() = 0;
};

// The navigator of a link (null for a null link): the registered
// factory's answer, else the link's own least form. The navigator belongs
// to the link's side; callers do not delete it.
IMergeNavigator* GetMergeNavigator(CDBMerge* pMerge);
typedef IMergeNavigator* (*PFN_MERGE_NAVIGATOR)(CDBMerge* pMerge);
// Returns the previous registration.
PFN_MERGE_NAVIGATOR SetMergeNavigatorFactory(PFN_MERGE_NAVIGATOR pfn);
