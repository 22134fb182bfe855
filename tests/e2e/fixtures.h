// Fixtures shared by the end-to-end suites.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver.h"

namespace qingwu::e2e {

// The current test's name, usable as a file name.
std::wstring CurrentTestName();

// Saves a screenshot of the main window named after the current test and
// `suffix`; for failures and for people looking at the run afterwards.
void SaveWindowShot(const App& app, const std::wstring& suffix);

// One program for the whole suite, started on first use. A failed test
// leaves the program in an unknown state, so the next test gets a new one.
class SharedApp : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void TearDownTestSuite();

  static App& app() { return *app_; }
  static void Restart();

 private:
  static App* app_;
};

// A program of its own for each test.
class OwnApp : public ::testing::Test {
 protected:
  void TearDown() override;
  App app_;
};

}  // namespace qingwu::e2e
