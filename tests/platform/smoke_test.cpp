/*
 * Checks that creating a TempHome points HOME at its folder.
 */
#include <gtest/gtest.h>
#include "tests/common/TestSupport.h"
TEST(Smoke, TempHomeIsolatesHome) {
    testing_support::TempHome home;
    EXPECT_EQ(wxString::FromUTF8(getenv("HOME")), home.Path());
}
