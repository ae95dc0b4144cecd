// Run-time classes, dynamic creation, exceptions and the message-box seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/include/afxarchive.h"
#include "platform/framework/include/afxfile.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/framework/include/afxstate.h"
#include "platform/framework/include/afxvariant.h"

// Checks that classes can be found and created by name, that framework exceptions travel by
// pointer and carry their details, and that message boxes can be intercepted. The small test
// classes differ in the macro they use, which decides whether they are merely known by name,
// creatable or serializable. For message boxes, RecordingHook writes into a MsgLog passed as its
// context, while ScopedHook installs and removes that hook around a block. The hook, the resource
// handle and the answer variable are process-wide settings, so tests that change them put the old
// value back before they end.
class CObjTestShape : public CObject {
  DECLARE_SERIAL(CObjTestShape)
 public:
  int n = 0;
};
IMPLEMENT_SERIAL(CObjTestShape, CObject, 1)

class CObjTestBox : public CObjTestShape {
  // The base is serializable, but this macro gives the class no schema of its own, so
  // IsSerializable on a box returns FALSE although a shape returns TRUE.
  DECLARE_DYNCREATE(CObjTestBox)
};
IMPLEMENT_DYNCREATE(CObjTestBox, CObjTestShape)

class CObjTestAbstract : public CObject {
  // Registers the name and the base link without a factory, so FromName finds the class while
  // CreateObject returns NULL.
  DECLARE_DYNAMIC(CObjTestAbstract)
};
IMPLEMENT_DYNAMIC(CObjTestAbstract, CObject)

TEST(RuntimeClass, CreatesByNameAndRefusesUnknownNames) {
  // The result is a heap object owned by the caller, hence the delete once the checks are done.
  CObject* p = CRuntimeClass::CreateObject("CObjTestBox");
  ASSERT_TRUE(p != NULL);
  EXPECT_EQ(RUNTIME_CLASS(CObjTestBox), p->GetRuntimeClass());
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObjTestShape)));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(p->IsKindOf(RUNTIME_CLASS(CFile)));
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CObjTestShape, p) != NULL);
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CFile, p) == NULL);
  delete p;

  EXPECT_EQ(NULL, CRuntimeClass::FromName("CObjTestNobody"));
  EXPECT_EQ(NULL, CRuntimeClass::CreateObject("CObjTestNobody"));
  EXPECT_EQ(NULL, CRuntimeClass::FromName("cobjtestbox"));  // names are exact
  // Known but not creatable.
  EXPECT_EQ(RUNTIME_CLASS(CObjTestAbstract), CRuntimeClass::FromName("CObjTestAbstract"));
  EXPECT_EQ(NULL, CRuntimeClass::CreateObject("CObjTestAbstract"));
}

TEST(RuntimeClass, ClassesOfTheFrameworkDllAreFoundFromHere) {
  // Registered by the DLL's own static initialisation.
  EXPECT_EQ(RUNTIME_CLASS(CMemFile), CRuntimeClass::FromName("CMemFile"));
  // Walks the base-class links between class records alone; no object is created.
  EXPECT_TRUE(RUNTIME_CLASS(CSharedFile)->IsDerivedFrom(RUNTIME_CLASS(CFile)));
  EXPECT_STREQ("CFileException", RUNTIME_CLASS(CFileException)->m_lpszClassName);
}

TEST(RuntimeClass, SchemaAndSerializability) {
  CObjTestShape shape;
  CObjTestBox box;
  EXPECT_TRUE(shape.IsSerializable());
  EXPECT_FALSE(box.IsSerializable());  // DYNCREATE only
  // The 1 is the third argument of IMPLEMENT_SERIAL above.
  EXPECT_EQ(1u, RUNTIME_CLASS(CObjTestShape)->m_wSchema);
  EXPECT_EQ((int)sizeof(CObjTestShape), RUNTIME_CLASS(CObjTestShape)->m_nObjectSize);
}

// ---------------------------------------------------------------- exceptions

namespace {

// The three vectors run in parallel: index i in each describes the same message box. The answer is
// handed back for all boxes until a test changes it.
struct MsgLog {
  std::vector<std::string> texts;
  std::vector<UINT> types;
  std::vector<UINT> ids;
  int answer = IDOK;
};

// Stands in for the real box: ctx must point to a MsgLog that outlives the installed hook, and the
// return value becomes the result of AfxMessageBox.
int RecordingHook(LPCTSTR text, UINT type, UINT id, void* ctx) {
  MsgLog* log = (MsgLog*)ctx;
  // Storing a std::string copies the characters, so the log stays valid after the caller's buffer
  // is gone.
  log->texts.push_back(text);
  log->types.push_back(type);
  log->ids.push_back(id);
  return log->answer;
}

// Installs the recording hook for a scope.
struct ScopedHook {
  // The default initializer of prevCtx runs before this body, so the NULL cannot overwrite the
  // context that the call stores there.
  explicit ScopedHook(MsgLog* log) { prev = AfxSetMessageBoxHook(RecordingHook, log, &prevCtx); }
  // Hook and context go back as a pair. Nested scopes must end in reverse order, which block
  // scoping ensures.
  ~ScopedHook() { AfxSetMessageBoxHook(prev, prevCtx); }
  AFX_MSGBOX_HOOK prev;
  void* prevCtx = NULL;
};

// Makes this test program's string table the resource module for a scope
// (other tests may have pointed it elsewhere).
struct ScopedOwnResources {
  // The old handle is read in the initializer list, before the body replaces it; the other order
  // would save the new handle.
  ScopedOwnResources() : hOld(AfxGetResourceHandle()) { AfxSetResourceHandle(GetModuleHandleA(NULL)); }
  ~ScopedOwnResources() { AfxSetResourceHandle(hOld); }
  HINSTANCE hOld;
};

}  // namespace

// The lambdas capture nothing, so they convert to plain function pointers and fit in one table.
// All are caught as CException, and the run-time class then tells which type was really thrown.
TEST(Exceptions, ThrownByPointerAndCaughtAsBase) {
  struct Case {
    const char* name;
    void (*thrower)();
    CRuntimeClass* pClass;
  } cases[] = {
      {"memory", [] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {"not supported", [] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
      {"invalid arg", [] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
      {"user", [] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
      {"resource", [] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
      {"archive", [] { AfxThrowArchiveException(CArchiveException::badClass, "x.lbl"); },
       RUNTIME_CLASS(CArchiveException)},
      {"file", [] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL); }, RUNTIME_CLASS(CFileException)},
      {"ole", [] { AfxThrowOleException(E_NOINTERFACE); }, RUNTIME_CLASS(COleException)},
      {"dispatch", [] { AfxThrowOleDispatchException(0x10, "Bad index"); }, RUNTIME_CLASS(COleDispatchException)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so a thrower that returns normally leaves NULL and fails the comparison
    // below.
    CRuntimeClass* pCaught = NULL;
    TRY { c.thrower(); }
    CATCH(CException, e) {
      // Read the class first, because Delete may free the object e points to.
      pCaught = e->GetRuntimeClass();
      e->Delete();  // the static memory exception survives this
    }
    END_CATCH
    EXPECT_EQ(c.pClass, pCaught);
  }
  // The memory exception can be thrown again after Delete.
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    // With this flag FALSE, Delete leaves the object alone, which is why one shared instance can
    // be thrown repeatedly.
    EXPECT_FALSE(e->m_bAutoDelete);
    e->Delete();
  }
}

// Process turns an exception into a result code: a COleException gives its own m_sc, a memory
// exception E_OUTOFMEMORY, a dispatch exception DISP_E_EXCEPTION, and the user exception, having
// no code of its own, E_UNEXPECTED.
TEST(Exceptions, OleProcessAndDispatchFields) {
  COleException ole;
  ole.m_sc = E_ACCESSDENIED;
  // FALSE turns off auto-delete, as these objects live on the stack and must not be freed with
  // delete.
  CMemoryException mem(FALSE);
  CUserException user(FALSE);
  EXPECT_EQ(E_ACCESSDENIED, COleException::Process(&ole));
  EXPECT_EQ(E_OUTOFMEMORY, COleException::Process(&mem));
  EXPECT_EQ(E_UNEXPECTED, COleException::Process(&user));

  try {
    AfxThrowOleDispatchException(7, "Label not found", 42);
  } catch (COleDispatchException* e) {
    EXPECT_EQ(7, e->m_wCode);
    EXPECT_STREQ("Label not found", e->m_strDescription);
    EXPECT_EQ(42u, e->m_dwHelpContext);
    EXPECT_EQ(DISP_E_EXCEPTION, COleException::Process(e));
    e->Delete();
  }
}

TEST(Exceptions, FileOpenFailureFillsTheExceptionAndReportsThroughMessageBox) {
  CFile file;
  CFileException ex;
  // With an exception object passed in, Open returns FALSE and fills it instead of throwing. The
  // directory itself is missing, so the cause is badPath and not fileNotFound.
  EXPECT_FALSE(file.Open("C:\\fwa-no-such-dir\\missing.lbl", CFile::modeRead, &ex));
  EXPECT_EQ(CFileException::badPath, ex.m_cause);
  EXPECT_EQ((LONG)ERROR_PATH_NOT_FOUND, ex.m_lOsError);
  EXPECT_STREQ("C:\\fwa-no-such-dir\\missing.lbl", ex.m_strFileName);
  EXPECT_EQ(CFile::hFileNull, file.m_hFile);

  MsgLog log;
  ScopedHook hook(&log);
  ex.ReportError(MB_OK | MB_ICONSTOP);
  ASSERT_EQ(1u, log.texts.size());
  EXPECT_NE(std::string::npos, log.texts[0].find("missing.lbl")) << log.texts[0];
  EXPECT_EQ((UINT)(MB_OK | MB_ICONSTOP), log.types[0]);

  // The throwing constructor carries the same details.
  try {
    CFile f2("C:\\fwa-no-such-dir\\missing.lbl", CFile::modeRead);
    // Reached only if the constructor returns, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ((LONG)ERROR_PATH_NOT_FOUND, e->m_lOsError);
    e->Delete();
  }
}

// Known system codes map to specific causes; 12345 has no entry of its own and shows the fallback
// to genericException.
TEST(Exceptions, OsErrorsMapToCauses) {
  struct Case {
    LONG os;
    int cause;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {12345, CFileException::genericException},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cause, CFileException::OsErrorToException(c.os)) << c.os;
}

// ----------------------------------------------------------- message boxes

TEST(MsgBox, HookSeesTextTypeAndIdAndScriptsTheAnswer) {
  MsgLog log;
  // Differs from the IDOK default, so the IDNO results below can only come from this log.
  log.answer = IDNO;
  ScopedHook hook(&log);
  ScopedOwnResources resources;
  EXPECT_EQ(IDNO, AfxMessageBox("Plain text", MB_YESNO));
  // The id overload loads its text from the current resource module, so it depends on
  // ScopedOwnResources above. The text overload reports id 0.
  EXPECT_EQ(IDNO, AfxMessageBox(61202, MB_YESNOCANCEL | MB_ICONQUESTION));
  ASSERT_EQ(2u, log.texts.size());
  EXPECT_EQ("Plain text", log.texts[0]);
  EXPECT_EQ((UINT)MB_YESNO, log.types[0]);
  EXPECT_EQ(0u, log.ids[0]);
  EXPECT_EQ("Save changes to the label?", log.texts[1]);  // from this module's string table
  EXPECT_EQ(61202u, log.ids[1]);
  EXPECT_EQ((UINT)(MB_YESNOCANCEL | MB_ICONQUESTION), log.types[1]);
}

TEST(MsgBox, StringsComeFromTheResourceHandle) {
  MsgLog log;
  ScopedHook hook(&log);
  ScopedOwnResources resources;
  // ScopedOwnResources has already run, so this is the test program's own module, not the handle
  // from before the test.
  HINSTANCE hOld = AfxGetResourceHandle();
  // A module without our string table: the text is empty, the id still shown.
  AfxSetResourceHandle(GetModuleHandleA("kernel32.dll"));
  AfxMessageBox(61201);
  AfxSetResourceHandle(hOld);
  AfxMessageBox(61201);
  ASSERT_EQ(2u, log.texts.size());
  EXPECT_EQ("", log.texts[0]);
  EXPECT_EQ("Label file is damaged.", log.texts[1]);
  EXPECT_EQ(61201u, log.ids[0]);
}

TEST(MsgBox, HooksNestAndRestore) {
  MsgLog outer, inner;
  // Starts as a non-null value that the call below has to overwrite, since it is later passed back
  // together with prev0.
  void* prevCtx = (void*)1;
  AFX_MSGBOX_HOOK prev0 = AfxSetMessageBoxHook(RecordingHook, &outer, &prevCtx);
  {
    // The inner hook replaces the outer one and does not chain to it, so each log ends with
    // exactly one text.
    ScopedHook hook(&inner);
    AfxMessageBox("inner");
  }
  AfxMessageBox("outer");
  // One call does two jobs: its return value proves that ScopedHook put the outer hook back, and
  // its arguments restore the state from before the test.
  EXPECT_EQ(RecordingHook, AfxSetMessageBoxHook(prev0, prevCtx));
  EXPECT_EQ(1u, inner.texts.size());
  EXPECT_EQ(1u, outer.texts.size());
}

TEST(MsgBox, EnvironmentAnswersWithoutHook) {
  // The test run sets WX_MSGBOX_AUTO=1; a test may ask for another answer.
  char szOld[16] = "";
  DWORD n = GetEnvironmentVariableA("WX_MSGBOX_AUTO", szOld, sizeof(szOld));
  void* pPrevCtx = NULL;
  // Removes any installed hook, so that the answer has to come from the environment variable.
  AFX_MSGBOX_HOOK pfnPrev = AfxSetMessageBoxHook(NULL, NULL, &pPrevCtx);
  // The variable holds the numeric button id; 6 is IDYES.
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", "6");
  EXPECT_EQ(IDYES, AfxMessageBox("Replace the existing label?", MB_YESNO));
  // Passing NULL deletes the variable, so one that was not set before (n is 0) ends up unset
  // again.
  SetEnvironmentVariableA("WX_MSGBOX_AUTO", n > 0 ? szOld : NULL);
  AfxSetMessageBoxHook(pfnPrev, pPrevCtx);
}
