#pragma once
// One QApplication for a suite of widget tests, made unless the process has
// one already, and removed with the suite that made it.
#include <gtest/gtest.h>

#include <QApplication>

namespace nocturne::test {

class TQtAppSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "nocturne-test";
    static char* argv[] = {name, nullptr};
    OwnedApp = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete OwnedApp;
    OwnedApp = nullptr;
  }
  static inline QApplication* OwnedApp = nullptr;
};

}  // namespace nocturne::test
