// Fetching by URL: HTTP against the local servers that run_http_tests.py
// starts (suite HttpFetchChild, selected only by that script), and file
// URLs read from the disk.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
#include <wincrypt.h>

#include <atomic>
#include <string>
#include <thread>

#include "editor/html/HtmlDocument.h"
#include "editor/html/HtmlReader.h"
#include "editor/html/HtmlStyle.h"
#include "editor/html/HttpFetch.h"
#include "editor/imaging/DibUtil.h"

namespace {

std::string Md5(const BYTE* p, int n) {
  HCRYPTPROV hProv = 0;
  HCRYPTHASH hHash = 0;
  std::string hex;
  if (::CryptAcquireContextA(&hProv, NULL, NULL, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
      ::CryptCreateHash(hProv, CALG_MD5, 0, 0, &hHash) && ::CryptHashData(hHash, p, n, 0)) {
    BYTE digest[16];
    DWORD cb = sizeof(digest);
    if (::CryptGetHashParam(hHash, HP_HASHVAL, digest, &cb, 0)) {
      char buf[3];
      for (DWORD i = 0; i < cb; i++) {
        sprintf(buf, "%02x", digest[i]);
        hex += buf;
      }
    }
  }
  if (hHash) ::CryptDestroyHash(hHash);
  if (hProv) ::CryptReleaseContext(hProv, 0);
  return hex;
}

int g_nPrompts = 0;
BOOL g_bConfirm = FALSE;
BOOL ScriptedCredentials(HINTERNET) {
  g_nPrompts++;
  return g_bConfirm;
}

class HttpFetchChild : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* port = getenv("WX_TEST_HTTP_PORT");
    const char* other = getenv("WX_TEST_HTTP_OTHER_PORT");
    // Only editor_html_http (run_http_tests.py) selects these tests, and it
    // starts the servers: without their ports the run is broken.
    ASSERT_TRUE(port != NULL && *port != 0 && other != NULL) << "no local HTTP server (run_http_tests.py)";
    m_base = std::string("http://127.0.0.1:") + port;
    m_other = std::string("http://127.0.0.1:") + other;
    m_pPrev = SetHttpCredentialsProc(ScriptedCredentials);
    g_nPrompts = 0;
  }
  void TearDown() override { SetHttpCredentialsProc(m_pPrev); }
  // The requests the servers saw so far.
  std::string Log() {
    CHttpFetch f(1);
    int n = 0;
    BYTE* p = f.ReadAll((m_base + "/log").c_str(), &n);
    std::string s = p ? std::string(reinterpret_cast<char*>(p), n) : std::string();
    free(p);
    return s;
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1)) n++;
    return n;
  }
  std::string m_base, m_other;
  HTTP_CREDENTIALS_PROC m_pPrev = NULL;
};

TEST_F(HttpFetchChild, BodyStatusAndHeaders) {
  CHttpFetch f(1);
  int n = -1;
  BYTE* p = f.ReadAll((m_base + "/body.bin").c_str(), &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(n, 5000);
  EXPECT_EQ(Md5(p, n), getenv("WX_TEST_HTTP_MD5"));
  free(p);
  EXPECT_GT(f.GetLength((m_base + "/body.bin").c_str()), 0);

  // A 404 answer is read as the body.
  EXPECT_EQ(f.Open((m_base + "/missing").c_str()), 0);
  p = f.ReadAll((m_base + "/missing").c_str(), &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), "not here");
  free(p);
  // An empty body gives no block.
  p = f.ReadAll((m_base + "/empty").c_str(), &n);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(n, 0);

  std::string log = Log();
  EXPECT_NE(log.find("/body.bin Accept=text/* UA=RVN"), std::string::npos) << log;
}

TEST_F(HttpFetchChild, RedirectsFollowedOnce) {
  CHttpFetch f(1);
  int n = 0;
  BYTE* p = f.ReadAll((m_base + "/moved").c_str(), &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), "arrived");
  free(p);
  EXPECT_EQ(f.Open((m_base + "/moved-twice").c_str()), 2);
  EXPECT_EQ(f.Open((m_base + "/moved-nowhere").c_str()), 2);
  std::string log = Log();
  EXPECT_EQ(Count(log, "/there.txt"), 1) << log;
  EXPECT_EQ(Count(log, "/moved-again"), 1) << log;
  // The redirect target went to the other server.
  EXPECT_NE(log.find(m_other.substr(17) + " /there.txt"), std::string::npos) << log;
}

TEST_F(HttpFetchChild, CredentialsAskedAndResentOnce) {
  CHttpFetch f(1);
  g_bConfirm = FALSE;
  EXPECT_EQ(f.Open((m_base + "/secret").c_str()), 1);
  EXPECT_EQ(g_nPrompts, 1);
  EXPECT_EQ(Count(Log(), "/secret"), 1);
  g_bConfirm = TRUE;
  EXPECT_EQ(f.Open((m_base + "/secret").c_str()), 0);
  EXPECT_EQ(g_nPrompts, 2);
  EXPECT_EQ(Count(Log(), "/secret"), 3);
  // Without a prompt (a program that may show no window) 401 is code 1.
  SetHttpCredentialsProc(NULL);
  EXPECT_EQ(f.Open((m_base + "/secret").c_str()), 1);
  EXPECT_EQ(Count(Log(), "/secret"), 4);
}

// The standard prompt in a run that answers message boxes itself, and in a
// program whose main window is not shown: no dialog, code 1, no resend.
TEST_F(HttpFetchChild, TheStandardPromptRefusesWhenNobodySeesIt) {
  SetHttpCredentialsProc(ShowHttpCredentialsDialog);
  ASSERT_NE(getenv("WX_MSGBOX_AUTO"), nullptr) << "run_http_tests.py runs with WX_MSGBOX_AUTO";
  CHttpFetch f(1);
  int before = Count(Log(), "/secret");
  EXPECT_EQ(f.Open((m_base + "/secret").c_str()), 1);
  EXPECT_EQ(Count(Log(), "/secret"), before + 1);
  CWnd* pMain = AfxGetMainWnd();
  ASSERT_TRUE(pMain == NULL || pMain->GetSafeHwnd() == NULL || !::IsWindowVisible(pMain->GetSafeHwnd()))
      << "a shown main window would let the dialog appear";
  const std::string saved = std::string("WX_MSGBOX_AUTO=") + getenv("WX_MSGBOX_AUTO");
  _putenv("WX_MSGBOX_AUTO=");
  int code = f.Open((m_base + "/secret").c_str());
  _putenv(saved.c_str());
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Count(Log(), "/secret"), before + 2);
}

// Style sheets that LINKs name over http are read and their rules apply,
// also one that the system's cache may not keep (no-store).
TEST_F(HttpFetchChild, LinkedStyleSheetsOverHttp) {
  std::string page = "Version:0.9\r\nSourceURL:" + m_base +
                     "/shop/page.htm\r\n<HTML><HEAD><LINK REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"site.css\">"
                     "<LINK REL=stylesheet TYPE=text/css HREF=\"/shop/nostore.css\"></HEAD><BODY>";
  CHtmlReader r(page.c_str(), static_cast<int>(page.size()) + 1, 0);
  CHtmlStyleSheet sheet;
  sheet.ReadLinkedSheets(r);
  EXPECT_NE(sheet.FindRuleSet("EM"), nullptr);
  CHtmlStyle s;
  s.PushStyle(HTML_SPAN, "SPAN CLASS=big", &sheet);
  EXPECT_DOUBLE_EQ(s.GetFontSize(NULL), 20.0);
  EXPECT_NE(sheet.FindRuleSet("STRONG"), nullptr) << "the sheet the cache does not keep";
  std::string log = Log();
  EXPECT_GE(Count(log, " /shop/site.css Accept=text/* UA=RVN"), 1) << log;
  EXPECT_GE(Count(log, " /shop/nostore.css Accept=text/* UA=RVN"), 1) << log;
}

TEST_F(HttpFetchChild, NoRequestForOtherSchemesOrTheCacheOnlyForm) {
  std::string before = Log();
  CHttpFetch f(1);
  EXPECT_EQ(f.Open(("https://127.0.0.1:" + m_base.substr(17) + "/body.bin").c_str()), 1);
  EXPECT_EQ(f.Open("ftp://127.0.0.1/x"), 1);
  EXPECT_EQ(f.Open("not a url"), 1);
  CHttpFetch cache(0);
  int n = 5;
  EXPECT_EQ(cache.GetLength((m_base + "/nothing-cached").c_str()), 0);
  EXPECT_EQ(cache.ReadAll((m_base + "/nothing-cached").c_str(), &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Count(Log(), "\n"), Count(before, "\n"));
}

// A page's picture: the cache first, then the network for a picture's
// extension only; the bytes are fetched once per resource.
TEST_F(HttpFetchChild, PictureResourcesFetchedOnce) {
  CHtmlResource picture;
  picture.SetUrl((m_base + "/pics/logo.bmp").c_str());
  int n = -1;
  const char* p = picture.GetData(&n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(200, n);
  EXPECT_EQ(p, picture.GetData(&n)) << "the fetched bytes again";
  EXPECT_EQ(Md5(reinterpret_cast<const BYTE*>(p), n), getenv("WX_TEST_HTTP_MD5_200"))
      << "the first 200 bytes of the body";
  // What is no picture comes only from the cache.
  CHtmlResource notes;
  notes.SetUrl((m_base + "/data/notes.bin").c_str());
  EXPECT_EQ(nullptr, notes.GetData(&n));
  EXPECT_EQ(0, n);
  // The conversion's fetcher reads through the same resource.
  CHtmlPictureFetcher fetcher;
  DWORD cb = 0;
  BYTE* pBlock = fetcher.Fetch((m_base + "/pics/logo.bmp").c_str(), &cb);
  ASSERT_NE(pBlock, nullptr);
  EXPECT_EQ(200u, cb);
  DibFree(pBlock);
  std::string log = Log();
  EXPECT_EQ(0, Count(log, "/data/notes.bin")) << log;
  EXPECT_LE(Count(log, "/pics/logo.bmp"), 2) << log;
  EXPECT_GE(Count(log, "/pics/logo.bmp"), 1) << log;
}

TEST(HttpFetchLocal, FileUrls) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string dir = std::string(szTemp) + "wx html fetch";
  ::CreateDirectoryA(dir.c_str(), NULL);
  std::string path = dir + "\\pic one.txt";
  FILE* fp = fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  fputs("picture bytes", fp);
  fclose(fp);
  std::string url = "file:///" + path;
  for (char& c : url)
    if (c == '\\') c = '/';
  std::string escaped;
  for (char c : url) escaped += c == ' ' ? std::string("%20") : std::string(1, c);

  EXPECT_EQ(GetUrlServiceType(escaped.c_str()), static_cast<DWORD>(AFX_INET_SERVICE_FILE));
  EXPECT_EQ(std::string(UrlToLocalPath(escaped.c_str())), path);
  EXPECT_EQ(GetLocalUrlLength(escaped.c_str()), 13);
  CHttpFetch f(0);
  EXPECT_EQ(f.GetLength(escaped.c_str()), 13);
  int n = 0;
  BYTE* p = f.ReadAll(escaped.c_str(), &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), "picture bytes");
  free(p);
  // A path over 511 characters is refused; a missing file has no bytes.
  std::string longUrl = "file:///C:/" + std::string(509, 'a');
  EXPECT_EQ(std::string(UrlToLocalPath(longUrl.c_str())).size(), 512u);
  n = 7;
  EXPECT_EQ(ReadLocalUrl(longUrl.c_str(), &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ReadLocalUrl("file:///C:/no/such/file.gif", &n), nullptr);
  EXPECT_EQ(GetLocalUrlLength("file:///C:/no/such/file.gif"), 0);
  EXPECT_EQ(GetUrlServiceType("nonsense"), 0u);
  ::DeleteFileA(path.c_str());
  ::RemoveDirectoryA(dir.c_str());
}

}  // namespace

namespace {

// While another thread keeps cutting a file to 16 bytes and stretching it to
// 64 KB again, every read of its URL gives a size no larger than the bytes
// read: the first 16 are the text, the rest the zeros of the stretch. The
// stretch writes the zeros: Wine's SetEndOfFile lengthens a file by writing
// one byte past the new end and cutting it off again, so a read between the
// two would see 64 KB and one byte.
TEST(HttpFetchLocal, SizeIsWhatTheReadGave) {
  char szTemp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, szTemp);
  std::string path = std::string(szTemp) + "wx_html_changing.bin";
  FILE* fp = fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  fputs("0123456789abcdef", fp);
  fclose(fp);
  std::atomic<bool> stop(false);
  std::thread resizer([&] {
    static const BYTE kZeros[65536 - 16] = {};
    for (int i = 0; !stop; ++i) {
      HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               NULL, OPEN_EXISTING, 0, NULL);
      if (h == INVALID_HANDLE_VALUE) continue;
      ::SetFilePointer(h, 16, NULL, FILE_BEGIN);
      if (i % 2) {
        ::SetEndOfFile(h);
      } else {
        DWORD cb = 0;
        ::WriteFile(h, kZeros, sizeof(kZeros), &cb, NULL);
      }
      ::CloseHandle(h);
    }
  });
  std::string url = "file:///" + path;
  for (char& c : url)
    if (c == '\\') c = '/';
  int nRead = 0, nBad = 0;
  for (int i = 0; i < 3000; ++i) {
    int n = -1;
    BYTE* p = ReadLocalUrl(url.c_str(), &n);
    if (p == NULL) continue;
    ++nRead;
    bool ok = n >= 16 && n <= 65536 && memcmp(p, "0123456789abcdef", 16) == 0;
    for (int k = 16; ok && k < n; ++k) ok = p[k] == 0;
    if (!ok) ++nBad;
    free(p);
  }
  stop = true;
  resizer.join();
  ::DeleteFileA(path.c_str());
  EXPECT_GT(nRead, 0);
  EXPECT_EQ(nBad, 0) << "reads whose size is not the bytes they hold";
}

}  // namespace
