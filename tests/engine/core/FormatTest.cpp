/*
 * Checks Format's numbered holes and brace escapes, and a few string helpers.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"

using namespace engine;

TEST(Format, PositionalHolesAndBraces) {
    EXPECT_EQ(Format("{0}/{1}", 3, 7), "3/7");
    EXPECT_EQ(Format("{1} {0}", "a", "b"), "b a");
    EXPECT_EQ(Format("impuls {0}", 2.5f), "impuls 2.5");
    // Doubled braces print as single ones, so the first {0} is plain text and only the second
    // takes the argument.
    EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
    EXPECT_EQ(Format("{2}", 1), "{2}");  // missing argument stays visible
    EXPECT_EQ(Format("{0}%", 50), "50%");
}

TEST(Format, StringHelpers) {
    EXPECT_EQ(ToUpper("version"), "VERSION");
    EXPECT_EQ(ReplaceAll("Body (Instance) (Instance)", " (Instance)", ""), "Body");
    EXPECT_TRUE(Contains("Material_Paint", "Paint"));
}
