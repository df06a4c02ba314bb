// A fixture with the platform kit up for its whole suite (on the dummy drivers in a headless
// program): the kit starts once, before the suite's first test, and stops after its last.
// with_kit<> stands on ::testing::Test; with_kit<some_fixture> adds the kit to that fixture.
#pragma once

#include <gtest/gtest.h>

#include "platform/system.h"

template <class Base = ::testing::Test>
class with_kit : public Base {
 protected:
  static void SetUpTestSuite() {
    pf::ScreenSetup setup;
    setup.title = "test";
    ASSERT_TRUE(pf::init(setup));
  }
  static void TearDownTestSuite() { pf::shutdown(); }
};
