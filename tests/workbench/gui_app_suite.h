#pragma once
// The workbench draws text with Qt, which needs a QGuiApplication (on the
// offscreen platform here, so no display is needed).
#include <gtest/gtest.h>

#include <QGuiApplication>

namespace nocturne::test {

class TGuiAppSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QGuiApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "nocturne-test";
    static char* argv[] = {name, nullptr};
    OwnedApp = new QGuiApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete OwnedApp;
    OwnedApp = nullptr;
  }
  static inline QGuiApplication* OwnedApp = nullptr;
};

}  // namespace nocturne::test
