// The main window's menus on the printers a user has: the barcode command of
// the Insert menu follows the current printer's permission for barcodes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Registers two fake tape printers of the same model, has a main window complete the label menu
// with one of them current, and compares the command ids left in the Insert pop-up. The fixture
// fills the driver before the window is created. CompletedInsertMenu then sets the barcode bit
// itself, so the result hangs on that bit and not on the printer's name.
const char kAllowing[] = "Menu Tape Barcodes";
const char kForbidding[] = "Menu Tape No Barcodes";

class MainFrameMenus : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    SetOsKindOverride(OS_KIND_NT, 1);
    GetPrinterList()->RemoveAll();
    m_driver.Add(TapePrinter62(kAllowing, "Dorvane WX-410"));
    m_driver.Add(TapePrinter62(kForbidding, "Dorvane WX-410"));
    m_driver.RegisterDriverKey("Dorvane WX-410", "DVWXMIF.dll");
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  }
  void TearDown() override {
    if (m_pFrame != nullptr) m_pFrame->DestroyWindow();  // deletes itself
    GetPrinterList()->RemoveAll();
    SetOsKindOverride(0, -1);
    EdProfileTest::TearDown();
  }
  // The label window's menu completed on the named printer, whose record's
  // feature word (bit 0: barcodes may be printed) says bBarcodes.
  std::set<UINT> CompletedInsertMenu(const char* pszPrinter, BOOL bBarcodes) {
    CPrinterInfo* pPrinter = GetPrinterList()->FindOrCreatePrinter(pszPrinter, 0);
    EXPECT_NE(nullptr, pPrinter) << pszPrinter;
    // ASSERT_NE cannot be used in a function that returns a value, so a null printer is reported
    // by EXPECT_NE and left here with an empty set.
    if (pPrinter == nullptr) return {};
    EXPECT_NE(nullptr, pPrinter->GetDriverExtra()) << pszPrinter << ": no model block";
    // Only bit 0 changes: 0x41 becomes 0x40 when barcodes are forbidden, and the other feature
    // bits stay.
    if (bBarcodes)
      pPrinter->m_model.dwFeatures |= 1;
    else
      pPrinter->m_model.dwFeatures &= ~1u;
    // CompleteMenu takes only the menu, so the printer has to be made current before the call.
    GetPrinterList()->SetCurrent(pPrinter);
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_WXLABELTYPE));
    m_pFrame->CompleteMenu(&menu);
    std::set<UINT> ids;
    CMenu* pInsert = menu.GetSubMenu(3);
    for (UINT i = 0; pInsert != nullptr && i < pInsert->GetMenuItemCount(); i++) ids.insert(pInsert->GetMenuItemID(i));
    return ids;
  }
  CFakePrinterDriver m_driver;
  CMainFrame* m_pFrame = nullptr;
};

}  // namespace

TEST_F(MainFrameMenus, InsertBarcodeFollowsThePrintersPermission) {
  const std::set<UINT> forbidding = CompletedInsertMenu(kForbidding, FALSE);
  EXPECT_EQ(0u, forbidding.count(ID_INSERT_BARCODE)) << "a printer without barcodes offers Insert > Barcode";
  // An empty set would also pass the check above; finding the text command proves the pop-up was
  // read.
  EXPECT_EQ(1u, forbidding.count(ID_INSERT_TEXT));
  const std::set<UINT> allowing = CompletedInsertMenu(kAllowing, TRUE);
  EXPECT_EQ(1u, allowing.count(ID_INSERT_BARCODE)) << "a printer with barcodes lacks Insert > Barcode";
}
