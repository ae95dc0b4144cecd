// The URL parser, and the HTTP classes against a local server on 127.0.0.1
// (tests/run_inet_tests.py starts it and passes its port in
// WX_TEST_HTTP_PORT; without it the HTTP tests are skipped).
#include "platform/framework/include/afxinet.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace {

TEST(InetParseUrl, SplitsServiceServerObjectAndPort) {
  // Each row holds a URL and the values expected in the output parameters. Refused rows list
  // values as well, because a failed parse must also leave its outputs in a known state.
  struct Case {
    const char* url;
    BOOL ok;
    DWORD service;
    const char* server;
    const char* object;
    INTERNET_PORT port;
  } cases[] = {
      {"http://example.test/img/a.png", TRUE, AFX_INET_SERVICE_HTTP, "example.test", "/img/a.png", 80},
      {"HTTP://Example.test:8080", TRUE, AFX_INET_SERVICE_HTTP, "Example.test", "/", 8080},
      {"http://127.0.0.1:81/x?y=1&z=2#frag", TRUE, AFX_INET_SERVICE_HTTP, "127.0.0.1", "/x?y=1&z=2", 81},
      {"http://host?q", TRUE, AFX_INET_SERVICE_HTTP, "host", "/?q", 80},
      {"  https://secure.test/p  ", TRUE, AFX_INET_SERVICE_HTTPS, "secure.test", "/p", 443},
      {"ftp://user:pw@files.test/f.txt", TRUE, AFX_INET_SERVICE_FTP, "files.test", "/f.txt", 21},
      {"http://[::1]:8000/v6", TRUE, AFX_INET_SERVICE_HTTP, "::1", "/v6", 8000},
      {"file:///C:/My%20Pictures/a.png", TRUE, AFX_INET_SERVICE_FILE, "", "C:/My%20Pictures/a.png", 0},
      {"file://localhost/D|/x.css", TRUE, AFX_INET_SERVICE_FILE, "", "D|/x.css", 0},
      {"file://server/share/x.css", TRUE, AFX_INET_SERVICE_FILE, "", "//server/share/x.css", 0},
      {"mailto:someone@example.test", TRUE, AFX_INET_SERVICE_MAILTO, "", "someone@example.test", 0},
      // Refused: no scheme, unknown scheme, no host, bad ports, blanks in the host.
      {"www.example.test/a.png", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"/img/a.png", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"gizmo://host/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http:/host/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http:///x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://host:0/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://host:65536/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://host:80a/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://ho st/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
  };
  for (const Case& c : cases) {
    // The outputs start with junk so that a refused URL proves they are reset to the unknown
    // service, empty strings and port 0, not merely left alone.
    DWORD service = 12345;
    CString server = "old", object = "old";
    INTERNET_PORT port = 7;
    EXPECT_EQ(c.ok, AfxParseURL(c.url, service, server, object, port)) << c.url;
    EXPECT_EQ(c.service, service) << c.url;
    EXPECT_STREQ(c.server, server) << c.url;
    EXPECT_STREQ(c.object, object) << c.url;
    EXPECT_EQ(c.port, port) << c.url;
  }
  CString server, object, user, password;
  DWORD service;
  INTERNET_PORT port;
  // The user name ends at the first colon and the password runs up to the @, so a password may
  // contain colons itself: "ann" and "se:cret".
  ASSERT_TRUE(AfxParseURLEx("http://ann:se:cret@h.test:99/", service, server, object, port, user, password));
  EXPECT_STREQ("ann", user);
  EXPECT_STREQ("se:cret", password);
  EXPECT_STREQ("h.test", server);
  EXPECT_EQ(99, port);
  EXPECT_FALSE(AfxParseURL(NULL, service, server, object, port));
}

// ---------------------------------------------------------------------------
// HTTP against the local server

class InetHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* port = getenv("WX_TEST_HTTP_PORT");
    // Only framework_inet_http (run_inet_tests.py) selects these tests, and it
    // starts the server: without its port the run is broken.
    ASSERT_TRUE(port != NULL && *port != 0) << "no local HTTP server (run through run_inet_tests.py)";
    // A fatal assertion in SetUp keeps the test body from running, so the tests use m_nPort only
    // after it was set here.
    m_nPort = (INTERNET_PORT)atoi(port);
  }
  // The request as the label editor makes it: GET, existing connection, no
  // automatic redirect, its own Accept and User-Agent headers.
  CHttpFile* Get(CHttpConnection* pConn, LPCTSTR pszObject) {
    // The redirect flag makes a 302 visible to the caller instead of being followed. The reload
    // and no-cache-write flags make the answer come from the server and keep it out of the cache.
    // The caller owns the returned file and deletes it before the connection.
    CHttpFile* pFile = pConn->OpenRequest(CHttpConnection::HTTP_VERB_GET, pszObject, NULL, 1, NULL, NULL,
                                          INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT |
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
    EXPECT_TRUE(pFile->AddRequestHeaders("Accept: text/*\r\nUser-Agent: RVN\r\n", HTTP_ADDREQ_FLAG_ADD_IF_NEW));
    pFile->SendRequest();
    return pFile;
  }
  // Reads until Read returns 0, which marks the end of the body. Appending by count and not as a C
  // string keeps zero bytes, which /big.bin contains.
  static std::string ReadAll(CHttpFile* pFile) {
    std::string body;
    char buf[1024];
    UINT n;
    while ((n = pFile->Read(buf, 1023)) > 0) body.append(buf, n);
    return body;
  }
  INTERNET_PORT m_nPort = 0;
};

TEST_F(InetHttp, GetReadsTheWholeBodyAndStatus) {
  CInternetSession session("RVN");
  CHttpConnection* pConn = session.GetHttpConnection("127.0.0.1", m_nPort);
  ASSERT_NE(pConn, (CHttpConnection*)NULL);

  CHttpFile* pFile = Get(pConn, "/hello.txt");
  // The status is queried before the body is read, and the content type after it, so header
  // information must stay available throughout.
  DWORD status = 0;
  ASSERT_TRUE(pFile->QueryInfoStatusCode(status));
  EXPECT_EQ(200u, status);
  EXPECT_EQ("Hello, label!", ReadAll(pFile));
  CString type;
  EXPECT_TRUE(pFile->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
  EXPECT_STREQ("text/plain", type);
  delete pFile;

  // A larger body arrives whole over several reads, in order.
  pFile = Get(pConn, "/big.bin");
  EXPECT_GT(pFile->GetLength(), 0u);
  std::string big = ReadAll(pFile);
  ASSERT_EQ(5000u, big.size());
  // The expected bytes repeat every 251 positions. A full read of 1023 bytes is 4 * 251 + 19, so a
  // lost, repeated or swapped block would shift the pattern and show up. The cast to char matches
  // the element type of the string for values above 127.
  for (size_t i = 0; i < big.size(); ++i) ASSERT_EQ((char)((i * 7 + 3) % 251), big[i]) << i;
  delete pFile;

  // The headers added only when new reached the server.
  pFile = Get(pConn, "/headers");
  // The server's reply echoes the headers it received, which checks the whole path from
  // AddRequestHeaders to the wire.
  EXPECT_EQ("Accept=text/*;User-Agent=RVN", ReadAll(pFile));
  delete pFile;

  // The query goes to the server with the path.
  DWORD service;
  CString server, object;
  INTERNET_PORT port;
  CString url;
  url.Format("http://127.0.0.1:%u/query?a=1&b=two", (unsigned)m_nPort);
  ASSERT_TRUE(AfxParseURL(url, service, server, object, port));
  EXPECT_EQ(m_nPort, port);
  // The object produced by the parser goes into the request unchanged, which shows that its path
  // and query form is what OpenRequest expects.
  pFile = Get(pConn, object);
  EXPECT_EQ("/query?a=1&b=two", ReadAll(pFile));
  delete pFile;
  delete pConn;
}

TEST_F(InetHttp, RedirectAndErrorStatusesAreReadable) {
  CInternetSession session("RVN");
  CHttpConnection* pConn = session.GetHttpConnection("127.0.0.1", m_nPort);
  CHttpFile* pFile = Get(pConn, "/redirect");
  DWORD status = 0;
  ASSERT_TRUE(pFile->QueryInfoStatusCode(status));
  // The redirect itself is the answer here. A 200 would mean the request had been followed to
  // /hello.txt.
  EXPECT_EQ(302u, status);
  CString headers;
  ASSERT_TRUE(pFile->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, headers));
  CString expected;
  expected.Format("Location: http://127.0.0.1:%u/hello.txt\r\n", (unsigned)m_nPort);
  // Find returns -1 when the text is absent. The line break at the end of the expected text makes
  // sure that the address ends there and is not just a prefix of a longer one.
  EXPECT_GE(headers.Find(expected), 0) << (LPCTSTR)headers;
  delete pFile;

  pFile = Get(pConn, "/missing");
  ASSERT_TRUE(pFile->QueryInfoStatusCode(status));
  // An HTTP error status is an ordinary reply: SendRequest does not throw, and the body of the
  // error page can still be read.
  EXPECT_EQ(404u, status);
  EXPECT_EQ("not here", ReadAll(pFile));
  delete pFile;
  delete pConn;
}

TEST_F(InetHttp, RefusedConnectionThrowsAnInternetException) {
  CInternetSession session("RVN", 7);
  // Port 1 on the loopback address has no server.
  CHttpConnection* pConn = session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)1);
  // Opening the request stands outside the try block, because no connection failure is expected
  // until SendRequest.
  CHttpFile* pFile = pConn->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/", NULL, 7);
  DWORD dwError = 0;
  DWORD_PTR dwContext = 0;
  char msg[256] = "";
  try {
    pFile->SendRequest();
  } catch (CInternetException* e) {
    // The values are copied out before the exception is deleted. If nothing is thrown, dwError
    // stays 0 and the first check below fails.
    dwError = e->m_dwError;
    dwContext = e->m_dwContext;
    e->GetErrorMessage(msg, sizeof(msg));
    // The exception is caught by pointer and the handler owns it, so it must call Delete.
    e->Delete();
  }
  EXPECT_NE(0u, dwError);
  // The context value 7 given to the session and the request comes back in the exception, so a
  // handler can tell which request failed.
  EXPECT_EQ(7u, dwContext);
  EXPECT_NE(0u, strlen(msg));
  delete pFile;
  delete pConn;
  // An unknown verb is refused before anything is sent.
  pConn = session.GetHttpConnection("127.0.0.1", m_nPort);
  bool thrown = false;
  try {
    // If the call returned a file after all, the delete would free it and thrown would stay false.
    delete pConn->OpenRequest(99, "/");
  } catch (CInternetException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  delete pConn;
}

}  // namespace
