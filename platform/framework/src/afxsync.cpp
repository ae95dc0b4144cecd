/*
 * Wraps the Win32 critical section, mutex and event behind a common Lock/Unlock pair, with
 * CSingleLock holding one of them for the length of a scope. Mutex and event keep a kernel handle
 * in m_hObject, which the base class waits on and closes; the critical section uses its own m_sect
 * instead. A constructor that can't create its object throws. CSingleLock passes its calls on to
 * the object and records the outcome in m_bAcquired, so the object must outlive the lock.
 */
#include "platform/framework/include/afxsync.h"

#include "platform/framework/include/afxexcept.h"

// ============================================================== CSyncObject

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(LPCTSTR) : m_hObject(NULL) {}

CSyncObject::~CSyncObject() {
  if (m_hObject != NULL) ::CloseHandle(m_hObject);
  m_hObject = NULL;
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
  // A timeout and a failed wait both come back as FALSE.
  DWORD dwRet = ::WaitForSingleObject(m_hObject, dwTimeout);
  // An abandoned mutex is still acquired by this thread.
  return dwRet == WAIT_OBJECT_0 || dwRet == WAIT_ABANDONED;
}

// ========================================================= CCriticalSection

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CCriticalSection::CCriticalSection() : CSyncObject(NULL) {
  if (!::InitializeCriticalSectionAndSpinCount(&m_sect, 0)) AfxThrowMemoryException();
}

CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
  ::EnterCriticalSection(&m_sect);
  return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
  // An endless wait can block in EnterCriticalSection; a limited one has to poll, since critical
  // sections offer no timed wait.
  if (dwTimeout == INFINITE) return Lock();
  DWORD dwStart = ::GetTickCount();
  for (;;) {
    // The attempt comes before the time check, so a timeout of 0 still tries once.
    if (::TryEnterCriticalSection(&m_sect)) return TRUE;
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (::GetTickCount() - dwStart >= dwTimeout) return FALSE;
    ::Sleep(1);
  }
}

BOOL CCriticalSection::Unlock() {
  ::LeaveCriticalSection(&m_sect);
  return TRUE;
}

// =================================================================== CMutex

IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
  m_hObject = ::CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
  DWORD dwError = ::GetLastError();
  if (m_hObject == NULL) AfxThrowResourceException();
  // Callers test GetLastError() == ERROR_ALREADY_EXISTS after construction.
  ::SetLastError(dwError);
}

CMutex::~CMutex() {}

BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

// =================================================================== CEvent

IMPLEMENT_DYNAMIC(CEvent, CSyncObject)

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName) {
  // CreateEventA takes manual reset before the initial state, the reverse of this constructor's
  // order.
  m_hObject = ::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
  DWORD dwError = ::GetLastError();
  if (m_hObject == NULL) AfxThrowResourceException();
  ::SetLastError(dwError);
}

CEvent::~CEvent() {}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
// An event has nothing to give back; TRUE lets CSingleLock clear m_bAcquired.
BOOL CEvent::Unlock() { return TRUE; }

// ============================================================== CSingleLock

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject != NULL ? pObject->m_hObject : NULL), m_bAcquired(FALSE) {
  if (pObject == NULL) AfxThrowInvalidArgException();
  if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
  // Locks don't nest here: after two calls to Lock, one Unlock releases the object.
  if (m_bAcquired) return TRUE;  // held already: a second Lock would deadlock an event
  m_bAcquired = m_pObject->Lock(dwTimeOut);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  // If the release fails, m_bAcquired stays TRUE, so a later Unlock or the destructor tries again.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  // Not holding the object is success: there is nothing to release.
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lpPrevCount) {
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lpPrevCount);
  return !m_bAcquired;
}
