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

#include <cstdlib>

#include "tests/platform/component/scratch_registry.h"

class ReferenceHostPlugins : public ScratchRegistryTest {};

// Callback 2 (the plug-in dialog after a setup window): the context names the rebuilt tables,
// and the standard items take their places and Use flags from the settings.
TEST_F(ReferenceHostPlugins, ReloadPointsTheContextAtTheNewTables) {
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
  setenv("HOME", dir_.c_str(), 1);
  unsetenv("KORVEL_USER");
  korvel::host::ReferenceHost host;
  std::string error;
  ASSERT_TRUE(host.Open("", &error)) << error;
  HostContext* c = host.Context();
  host.Settings().packed.Set(98, 5);   // place of the second standard item
  host.Settings().packed.Set(101, 0);  // its Use
  c->callbacks->reloadPlugins();
  EXPECT_EQ(c->eventPlugins, host.Plugins().EventTable());
  EXPECT_EQ(c->infoPlugins, host.Plugins().InfoTable());
  EXPECT_EQ(c->eventPluginCount, host.Plugins().EventCount());
  EXPECT_EQ(c->infoPluginCount, host.Plugins().InfoCount());
  ASSERT_GE(c->infoPluginCount, 1);
  const korvel::plugins::InfoItemRecord* second = c->infoPlugins[0].firstItem->next;
  EXPECT_EQ(second->use, 0);
  EXPECT_EQ(second->position, 5);
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", oldHome.c_str(), 1);
}
