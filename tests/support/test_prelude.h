#pragma once

// The headers that nearly every test file parses, compiled once per build as the test programs' precompiled header
// (tests/CMakeLists.txt). Test files still include what they use themselves.

#include "nas_core/api/client.h"
#include "support/page_fixture.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
