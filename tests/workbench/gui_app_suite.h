#pragma once
// The workbench draws text with Qt, which needs a QGuiApplication (on the
// offscreen platform, as the test command sets it, so no display is needed).
#include <QGuiApplication>

#include "support/app_suite.h"

namespace nocturne::test {

using TGuiAppSuite = TAppSuite<QGuiApplication>;

}  // namespace nocturne::test
