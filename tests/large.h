// large: the fixture of tests whose inputs are too large for valgrind,
// which skip themselves under memcheck (PATHCOUNT_MEMCHECK set).
#pragma once

#include <gtest/gtest.h>

#include "run.h"

struct Large : ::testing::Test {
  void SetUp() override { SKIP_UNDER_MEMCHECK(); }
};
