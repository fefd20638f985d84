// A kept record stays within its bound and keeps the newest entries in order.

#include "platform/base/recent_record.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trackpaws {
namespace {

using ::testing::ElementsAre;

TEST(RecentRecord, DropsTheOldestHalfOnceFullAndKeepsTheNewestInOrder) {
  std::vector<int> record;
  for (int entry = 1; entry <= 9; ++entry) {
    keep_recent(record, entry, 4);
    EXPECT_LE(record.size(), 4u);
    EXPECT_EQ(record.back(), entry);
  }
  EXPECT_THAT(record, ElementsAre(7, 8, 9));
}

}  // namespace
}  // namespace trackpaws
