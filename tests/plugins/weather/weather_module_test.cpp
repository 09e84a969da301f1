// The built KVWeatherPlugin module, registered and created as the host does.
#include <gtest/gtest.h>

#include "platform/component/bstr.h"
#include "tests/plugins/common/module_host.h"

namespace {

// Loads the built module the way the host does and checks what the host learns from it: names,
// available interfaces, item count and the answer for today. The helper converts a returned BSTR
// and frees it, as the caller owns such strings, so a string may be passed to it only once.
std::string Text(BSTR b) {
  std::string s = korvel::component::BstrToText(b);
  SysFreeString(b);
  return s;
}

using WeatherModuleTest = ModuleHostTest;

TEST_F(WeatherModuleTest, TheHostFindsTheWeatherPluginAndItsTwoDelayedItems) {
  InstallModule("KVWeatherPlugin");
  const korvel::host::LoadedPlugin* p = LoadPlugin("KVWeatherPlugin");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->progId, "KVWeatherPlugin.WeatherPlugin");
  EXPECT_EQ(p->displayName, "Weather Plugin");
  EXPECT_FALSE(p->events);
  ASSERT_TRUE(p->info && p->delayed && p->setup);
  SHORT count = 0;
  ASSERT_EQ(p->info->GetNumberOfInfos(&count), S_OK);
  EXPECT_EQ(count, 2);
  BSTR name = nullptr;
  ASSERT_EQ(p->info->GetInfoName(0, &name), S_OK);
  EXPECT_EQ(Text(name), "Latest observed weather");
  ASSERT_EQ(p->info->GetInfoName(1, &name), S_OK);
  EXPECT_EQ(Text(name), "US forecast weather");
  // Valid indexes are 0 and 1; one past the end must be refused.
  EXPECT_EQ(p->info->GetInfoName(2, &name), E_FAIL);
  // No station in the fresh settings file beside the module: nothing is downloaded.
  ASSERT_EQ(p->info->InitializeInfo(), S_OK);
  // GetDayInfo takes a calendar date, so 1 is added to tm's zero-based month and 1900 to its year.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  BSTR info = nullptr;
  ASSERT_EQ(p->info->GetDayInfo(0, static_cast<SHORT>(local.tm_mon + 1), static_cast<SHORT>(local.tm_mday),
                                static_cast<SHORT>(local.tm_year + 1900), &info),
            S_OK);
  EXPECT_EQ(Text(info), "<BF>Latest Weather - setup required");
}

}  // namespace
