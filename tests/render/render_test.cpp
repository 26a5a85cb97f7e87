/*
 * Passes with an empty body, showing just that the test program builds and runs.
 */
#include <gtest/gtest.h>
TEST(Render, Builds) {}
