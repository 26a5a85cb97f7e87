/*
 * Checks the text of a byte count in whole KB, MB or GB.
 */
#include "model/bytesize.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatByteSize, CutsDownToTheUnit)
{
    // The unit changes only above 1024 of the smaller one: 1048576 stays "1024KB", one byte more
    // gives "1MB".
    const std::pair<int64_t, const char*> cases[] = {
        {-1, "0KB"},
        {0, "0KB"},
        {1, "1KB"},
        {1024, "1KB"},
        {1025, "1KB"},
        {2048, "2KB"},
        {1048576, "1024KB"},
        {1048577, "1MB"},
        {5000000, "4MB"},
        {1073741824, "1024MB"},
        {1073741825, "1GB"},
        {int64_t{5} << 30, "5GB"},
        {INT64_MAX, "8589934591GB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(FormatByteSize(size), text) << size;
}

} // namespace
