#pragma once
// One QApplication for a suite of widget tests.
#include <QApplication>

#include "support/app_suite.h"

namespace nocturne::test {

using TQtAppSuite = TAppSuite<QApplication>;

}  // namespace nocturne::test
