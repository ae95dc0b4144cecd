// The test program runs as an editor started by the user: releasing the last
// document then leaves the message loop alone instead of posting WM_QUIT,
// which would silently end the next modal dialog of a later test.
#include <gtest/gtest.h>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxdisp.h"

namespace {

class EditorTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { AfxOleSetUserCtrl(TRUE); }
};

const ::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new EditorTestEnvironment);

}  // namespace
