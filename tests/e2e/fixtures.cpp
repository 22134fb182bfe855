#include "tests/e2e/fixtures.h"

#include <algorithm>

namespace qingwu::e2e {

std::wstring CurrentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return L"outside_test";
  std::wstring name = FromUtf8(std::string(info->test_suite_name()) + "." + info->name());
  std::replace_if(
      name.begin(), name.end(), [](wchar_t c) { return c == L'/' || c == L'\\' || c == L':'; }, L'_');
  return name;
}

void SaveWindowShot(const App& app, const std::wstring& suffix) {
  if (!app.running() || !app.main()) return;
  try {
    app.WindowShot().Save(CurrentTestName() + (suffix.empty() ? L"" : L"-" + suffix));
  } catch (const std::exception&) {
    // A screenshot is a help, never a reason to fail.
  }
}

App* SharedApp::app_ = nullptr;

void SharedApp::SetUp() {
  if (app_ == nullptr) app_ = new App;
  if (!app_->running()) app_->Start();
}

void SharedApp::TearDown() {
  if (HasFailure()) {
    SaveWindowShot(*app_, L"failed");
    app_->Kill();
  }
}

void SharedApp::TearDownTestSuite() {
  delete app_;  // ends the program
  app_ = nullptr;
}

void SharedApp::Restart() {
  app_->Kill();
  app_->Start();
}

void OwnApp::TearDown() {
  if (HasFailure()) SaveWindowShot(app_, L"failed");
  app_.Kill();
}

}  // namespace qingwu::e2e
