// Started by check_html_paste_screenshot.py in the prefix of a running
// editor on an X display. PutPage puts a copied web page on the clipboard as
// a browser does ("HTML Format" with its header, and its plain text) and
// keeps it there while the script presses Ctrl+V in the editor; CopyPasted
// selects and copies what the paste put on the label and checks the classes
// in the copied layout data. Not part of the program's own run (suites named
// *Child).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

#include "editor/app/tests/EditorWindowSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// A page of paragraphs, a list and a bordered table; "Café" in UTF-8 as a
// browser copies it.
const char kBody[] =
    "<h2>Spring sale</h2><p>All week long at the Caf\xc3\xa9.</p>"
    "<ul><li>Tulips</li><li>Roses</li></ul>"
    "<table border=1><caption>Prices</caption><tr><th>Flower</th><th>Price</th></tr>"
    "<tr><td>Tulips</td><td>3.50</td></tr><tr><td>Roses</td><td>4.20</td></tr></table>";

// The clipboard's HTML with its header, the offsets counted.
std::string ClipboardHtml() {
  const std::string html = std::string("<html><body><!--StartFragment-->") + kBody + "<!--EndFragment--></body></html>";
  const char* kHeader =
      "Version:0.9\r\nStartHTML:%08d\r\nEndHTML:%08d\r\nStartFragment:%08d\r\nEndFragment:%08d\r\n"
      "SourceURL:http://shop.example.test/sale/index.html\r\n";
  char szHeader[300];
  int nHeader = snprintf(szHeader, sizeof szHeader, kHeader, 0, 0, 0, 0);
  const int nStartFragment = nHeader + (int)html.find("<!--StartFragment-->") + 20;
  const int nEndFragment = nHeader + (int)html.find("<!--EndFragment-->");
  snprintf(szHeader, sizeof szHeader, kHeader, nHeader, nHeader + (int)html.size(), nStartFragment, nEndFragment);
  return szHeader + html;
}

HGLOBAL GlobalText(const std::string& text) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  memcpy(::GlobalLock(h), text.data(), text.size());
  ::GlobalUnlock(h);
  return h;
}

}  // namespace

TEST(EditorHtmlPasteChild, PutPage) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ASSERT_TRUE(::OpenClipboard(NULL));
  ::EmptyClipboard();
  ASSERT_NE(nullptr, ::SetClipboardData(::RegisterClipboardFormatA("HTML Format"), GlobalText(ClipboardHtml())));
  ASSERT_NE(nullptr, ::SetClipboardData(CF_TEXT, GlobalText("Spring sale\r\nAll week long.")));
  ::CloseClipboard();
  printf("PAGE ON CLIPBOARD\n");
  fflush(stdout);
  PrintClientRect("VIEW", hView);
  // The data stays offered while the script pastes it.
  ::Sleep(8000);
}

TEST(EditorHtmlPasteChild, CopyPasted) {
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::SendMessageA(hMain, WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
  ::Sleep(500);
  ::SendMessageA(hMain, WM_COMMAND, ID_EDIT_COPY, 0);
  ::Sleep(500);
  ASSERT_TRUE(::OpenClipboard(NULL));
  std::vector<BYTE> layout = ClipboardBytes(::RegisterClipboardFormatA("Wexly Layout40"));
  ::CloseClipboard();
  ASSERT_FALSE(layout.empty()) << "nothing on the label to copy";
  EXPECT_TRUE(ContainsText(layout, "CTextObj")) << "no text objects";
  EXPECT_TRUE(ContainsText(layout, "CTableObj")) << "no table object";
  EXPECT_TRUE(ContainsText(layout, "CTableCell"));
  printf("COPIED %u BYTES\n", (unsigned)layout.size());
  fflush(stdout);
}
