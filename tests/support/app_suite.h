#pragma once
// One Qt application object for a suite of tests, made unless the process
// has one already, and removed with the suite that made it. App is
// QApplication for widget tests, QGuiApplication where only painting is used.
#include <gtest/gtest.h>

namespace nocturne::test {

template <class App>
class TAppSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (App::instance()) return;
    static int argc = 1;
    static char name[] = "nocturne-test";
    static char* argv[] = {name, nullptr};
    OwnedApp = new App(argc, argv);
  }
  static void TearDownTestSuite() {
    delete OwnedApp;
    OwnedApp = nullptr;
  }
  static inline App* OwnedApp = nullptr;
};

}  // namespace nocturne::test
