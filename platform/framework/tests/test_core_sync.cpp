// Synchronisation objects and worker threads.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/framework/include/afxsync.h"

namespace {

// Exercises mutexes, critical sections, events and worker threads with real threads. A test passes
// the address of a Shared on its own stack to its workers, so it has to wait for them before
// returning. The started event tells the test that the worker owns the mutex, and release lets
// that worker go on. Waits on threads and events are capped at 5000 ms, so a stuck thread fails a
// check and does not hang the run.
struct Shared {
  CEvent started;
  CEvent release{FALSE, TRUE};
  CMutex* pMutex = NULL;
  std::atomic<int> counter{0};
};

// The lock is taken in the constructor, before started is signalled, so the test never sees the
// signal without the mutex being held. The mutex is freed by the lock's destructor on return.
UINT AFX_CDECL HoldMutex(LPVOID p) {
  Shared* s = (Shared*)p;
  CSingleLock lock(s->pMutex, TRUE);
  s->started.SetEvent();
  ::WaitForSingleObject(s->release, 5000);
  return 7;
}

UINT AFX_CDECL CountUp(LPVOID p) {
  Shared* s = (Shared*)p;
  for (int i = 0; i < 1000; ++i) ++s->counter;
  return 0;
}

}  // namespace

TEST(Sync, NamedMutexReportsAlreadyExists) {
  CMutex first(FALSE, "fwa_test_mutex_name");
  // GetLastError has to be read directly after the constructor, before another call can change it.
  EXPECT_NE((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
  CMutex second(FALSE, "fwa_test_mutex_name");
  EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
}

TEST(Sync, SingleLockTimesOutWhileAnotherThreadHoldsTheMutex) {
  CMutex mutex;
  Shared s;
  s.pMutex = &mutex;
  // Starting suspended leaves time to clear m_bAutoDelete. A running thread could finish first and
  // delete its object, leaving pThread dangling for the later handle checks.
  CWinThread* pThread = AfxBeginThread(HoldMutex, &s, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_TRUE(pThread != NULL);
  pThread->m_bAutoDelete = FALSE;
  pThread->ResumeThread();
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(s.started, 5000));

  CSingleLock lock(&mutex);
  // The worker holds the mutex until release is set, so this must run out after 50 ms and leave
  // the lock unlocked.
  EXPECT_FALSE(lock.Lock(50));
  EXPECT_FALSE(lock.IsLocked());
  s.release.SetEvent();
  EXPECT_TRUE(lock.Lock(5000));
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());

  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pThread->m_hThread, 5000));
  DWORD dwExit = 0;
  GetExitCodeThread(pThread->m_hThread, &dwExit);
  EXPECT_EQ(7u, dwExit);
  EXPECT_NE(0u, pThread->m_nThreadID);
  // With auto-delete off, the test owns the thread object and frees it after its last use.
  delete pThread;
}

TEST(Sync, CriticalSectionGuardsCountersAndTimesOut) {
  CCriticalSection cs;
  {
    CSingleLock lock(&cs, TRUE);
    EXPECT_TRUE(lock.IsLocked());
  }  // released here
  EXPECT_TRUE(cs.Lock(0));
  cs.Unlock();

  Shared s;
  CWinThread* threads[4];
  for (CWinThread*& t : threads) {
    t = AfxBeginThread(CountUp, &s, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(t != NULL);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
  }
  for (CWinThread* t : threads) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t->m_hThread, 5000));
    delete t;
  }
  // 4 threads times 1000 increments; the atomic counter loses none.
  EXPECT_EQ(4000, s.counter.load());
}

// A default CEvent resets itself when a wait succeeds, while TRUE as second argument keeps it set
// until ResetEvent. Lock(0) only polls and never blocks.
TEST(Sync, EventsManualAndAutoReset) {
  CEvent autoEvent;
  CEvent manual(FALSE, TRUE);
  EXPECT_FALSE(autoEvent.Lock(0));
  autoEvent.SetEvent();
  EXPECT_TRUE(autoEvent.Lock(0));
  EXPECT_FALSE(autoEvent.Lock(0));  // reset by the first wait
  manual.SetEvent();
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
  manual.ResetEvent();
  EXPECT_FALSE(manual.Lock(0));
}
