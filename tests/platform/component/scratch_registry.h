#pragma once
// A scratch folder with its own registry file for one test: KORVEL_REGISTRY points into it
// while the test runs, so no test sees the user's registry or another test's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class ScratchRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv_scratch_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    registry_ = dir_ + "/registry";
    setenv("KORVEL_REGISTRY", registry_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KORVEL_REGISTRY");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_, registry_;
};
