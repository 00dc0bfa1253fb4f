#include "engine/platform/ProcessMemory.h"

#include <gtest/gtest.h>

#include <vector>

using engine::ProcessMemory;

TEST(ProcessMemoryTest, ParsesResidentAndPeakFromStatusText) {
    const char* status =
        "Name:\tkipu\n"
        "VmPeak:\t  900000 kB\n"
        "VmHWM:\t  123456 kB\n"
        "VmRSS:\t   98765 kB\n"
        "Threads:\t1\n";
    auto m = ProcessMemory::parseStatus(status);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rssKb, 98765);
    EXPECT_EQ(m->peakRssKb, 123456);
}

TEST(ProcessMemoryTest, MissingOrBrokenResidentLineGivesNothing) {
    EXPECT_FALSE(ProcessMemory::parseStatus(""));
    EXPECT_FALSE(ProcessMemory::parseStatus("Name:\tkipu\nVmHWM:\t 10 kB\n"));
    EXPECT_FALSE(ProcessMemory::parseStatus("VmRSS:\t kB\n"));
    // Without a peak line the peak is the current figure.
    auto m = ProcessMemory::parseStatus("VmRSS:\t 42 kB");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->peakRssKb, 42);
}

#if defined(__linux__)
TEST(ProcessMemoryTest, ResidentMemoryGrowsWhenPagesAreTouched) {
    auto before = ProcessMemory::read();
    ASSERT_TRUE(before);
    EXPECT_GT(before->rssKb, 0);
    EXPECT_GE(before->peakRssKb, before->rssKb);
    // 64 MB written page by page must show up as resident.
    std::vector<char> block(64u << 20);
    for (std::size_t i = 0; i < block.size(); i += 4096) block[i] = static_cast<char>(i);
    // Read through a volatile so that the block cannot be optimised away.
    volatile char* keep = block.data();
    (void)keep[block.size() / 2];
    auto after = ProcessMemory::read();
    ASSERT_TRUE(after);
    EXPECT_GT(after->rssKb, before->rssKb + 32 * 1024);
}
#endif
