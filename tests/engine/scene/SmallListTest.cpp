#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SmallList.h"

using engine::SmallList;

// Past its room in place the list goes on in the heap, and back again, keeping every item.
TEST(SmallList, KeepsItsItemsInOrderAcrossItsRoomInPlace) {
    SmallList<std::string, 4> list;
    EXPECT_TRUE(list.empty());
    list.pop_back();  // nothing to drop
    for (int i = 0; i < 10; ++i) list.push_back("item" + std::to_string(i));
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], "item" + std::to_string(i));
    for (int i = 0; i < 7; ++i) list.pop_back();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), "item2");
    for (int i = 3; i < 6; ++i) list.push_back("again" + std::to_string(i));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[2], "item2");
    EXPECT_EQ(list[3], "again3");
    EXPECT_EQ(list[5], "again5");
}
