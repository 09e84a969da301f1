// The reference host's callback table as the library sees it through the host context.
#include <gtest/gtest.h>

#include "host/reference/reference_host.h"

TEST(HostCallbacks, MoonPhaseDayFlags) {
  korvel::host::ReferenceHost host;
  HostCallbacks* callbacks = host.Context()->callbacks;
  ASSERT_NE(callbacks, nullptr);
  ASSERT_NE(callbacks->dayFlags, nullptr);
  // 2024 in UTC: new moon 8 April, first quarter 15 April, full moon 23 April, last quarter 1 May.
  struct Case {
    int month, day;
    std::uint32_t flags;
  } cases[] = {{4, 8, 0x2000}, {4, 15, 0x4000}, {4, 23, 0x1000}, {5, 1, 0x8000}, {4, 9, 0}, {4, 20, 0}};
  for (const Case& c : cases) {
    c_Date date(c.month, c.day, 2024);
    EXPECT_EQ(callbacks->dayFlags(&date, 7), c.flags) << c.month << "/" << c.day;
  }
  c_Date newMoon(4, 8, 2024);
  EXPECT_EQ(callbacks->dayFlags(&newMoon, 3), 0u);  // only what = 7 asks for moon phases
  EXPECT_EQ(callbacks->dayFlags(nullptr, 7), 0u);
}
