#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor_ui.h"
#include "xvfb_server.h"

namespace test_support {

// An end-to-end test of the running editor on an Xvfb display of its own; skipped where Xvfb or
// the accessibility tools are missing.
class EditorE2ETest : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
    xvfb = std::make_unique<XvfbServer>();
  }
  std::unique_ptr<XvfbServer> xvfb;
};

}  // namespace test_support
