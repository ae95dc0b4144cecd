// Synchronisation objects and worker threads.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxthread.h"

class FW_API CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)
 public:
  explicit CSyncObject(LPCTSTR pstrName);
  virtual ~CSyncObject();

  operator HANDLE() const { return m_hObject; }

  // TRUE when the object was acquired within dwTimeout milliseconds.
  virtual BOOL Lock(DWORD dwTimeout = INFINITE);
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG /*lCount*/, LPLONG /*lpPrevCount*/ = NULL) { return TRUE; }

  HANDLE m_hObject;

 private:
  CSyncObject(const CSyncObject&) = delete;
  void operator=(const CSyncObject&) = delete;
};

class FW_API CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)
 public:
  CCriticalSection();
  virtual ~CCriticalSection();

  operator CRITICAL_SECTION*() { return &m_sect; }

  BOOL Lock();
  // A time-out other than INFINITE is honoured by polling TryEnter.
  virtual BOOL Lock(DWORD dwTimeout);
  virtual BOOL Unlock();
  using CSyncObject::Unlock;

  CRITICAL_SECTION m_sect;
};

// Named or anonymous mutex. When a named mutex already existed,
// GetLastError() right after construction returns ERROR_ALREADY_EXISTS.
// Construction failure throws CResourceException.
class FW_API CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
  virtual ~CMutex();

  virtual BOOL Unlock();
  using CSyncObject::Unlock;
};

class FW_API CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
  virtual ~CEvent();

  BOOL SetEvent();
  BOOL PulseEvent();
  BOOL ResetEvent();
  virtual BOOL Unlock();
  using CSyncObject::Unlock;
};

// Holds one synchronisation object for a scope; unlocks in the destructor.
class FW_API CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
  ~CSingleLock();

  BOOL Lock(DWORD dwTimeOut = INFINITE);
  BOOL Unlock();
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired;

 private:
  CSingleLock(const CSingleLock&) = delete;
  void operator=(const CSingleLock&) = delete;
};
