// The reference host's plug-in tables, built from real modules.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/plugins/common/module_host.h"

namespace {

using korvel::plugins::InfoItemRecord;
using korvel::plugins::PluginEventRecord;

using PluginHost = ModuleHostTest;

// Installs real plug-in modules, lets the host load them and checks the event and info tables it
// builds. Each table entry leads to a chain of records linked by next and ended by null, which the
// tests follow by hand. The tests share the fixture's host_ and the list of registered plug-ins,
// so a module has to be installed or registered before loading can find it. The later tests cover
// a module that has gone missing and the registering of a whole folder.
TEST_F(PluginHost, TablesDescribeEveryPlugin) {
  InstallModule("KVEasterPlugin");
  InstallModule("KVSampleModule");
  ASSERT_NE(nullptr, LoadPlugin("KVSampleModule"));
  ASSERT_EQ(2, host_.EventCount());
  // The host's own entry and the Sample Plugin make two; the Easter module adds events but no info
  // entry.
  ASSERT_EQ(2, host_.InfoCount());

  // Event plug-ins in list order, each with its chain of records.
  const auto* sample = &host_.EventTable()[1];
  // Takes whichever of the two entries is the Sample Plugin, so the checks do not depend on the
  // order.
  if (std::string(host_.EventTable()[0].name) == "Sample Plugin") sample = &host_.EventTable()[0];
  EXPECT_STREQ("Sample Plugin", sample->name);
  EXPECT_NE(nullptr, sample->setup);
  const PluginEventRecord* r = sample->firstEvent;
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0, r->index);
  EXPECT_EQ(0, r->timeValid);
  r = r->next;
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(1, r->index);
  EXPECT_STREQ("Equinox %UTIME%", r->name);
  EXPECT_EQ(1, r->timeValid);
  EXPECT_EQ(nullptr, r->next);

  // Info entry 0 is the host's own; the plug-in's items follow.
  const auto& standard = host_.InfoTable()[0];
  EXPECT_EQ(nullptr, standard.info);
  EXPECT_EQ(3, standard.itemCount);
  int position = 0;
  for (const InfoItemRecord* i = standard.firstItem; i; i = i->next, ++position)
    EXPECT_EQ(position, i->position);
  // The positions ran 0, 1, 2, so the chain is as long as itemCount says.
  EXPECT_EQ(3, position);
  // Switches the third item off. The change shows through the reference taken above, and the
  // position 0xFFFF reads back as kNoPosition.
  host_.SetStandardItem(2, false, 0xFFFF);
  EXPECT_EQ(0, standard.firstItem->next->next->use);
  EXPECT_EQ(korvel::plugins::kNoPosition, standard.firstItem->next->next->position);

  const auto& info = host_.InfoTable()[1];
  EXPECT_STREQ("Sample Plugin", info.name);
  EXPECT_NE(nullptr, info.info);
  EXPECT_NE(nullptr, info.setup);
  EXPECT_EQ(nullptr, info.hostPointer);  // no delayed interface
  EXPECT_EQ(1, info.itemCount);
  ASSERT_NE(nullptr, info.firstItem);
  EXPECT_STREQ("Sample notes", info.firstItem->name);
  EXPECT_EQ(1, info.firstItem->use);
  EXPECT_EQ(0, info.firstItem->position);
  EXPECT_EQ(nullptr, info.firstItem->next);

  // Reloading builds the same tables again from new objects.
  ASSERT_NE(nullptr, LoadPlugin("KVSampleModule"));
  // Still 2 and not 4: a reload replaces the entries. The pointers taken above belong to the
  // earlier load and are not used again.
  EXPECT_EQ(2, host_.EventCount());
  EXPECT_EQ(2, host_.InfoCount());
  host_.Unload();
  EXPECT_EQ(0, host_.EventCount());
  // Unloading removes the plug-ins' entries, but the host's own info entry stays.
  EXPECT_EQ(1, host_.InfoCount());
  EXPECT_EQ(0u, korvel::component::LoadedModuleCount());
}

TEST_F(PluginHost, APluginThatCannotBeCreatedIsLeftOutAndReported) {
  InstallModule("KVEasterPlugin");
  const std::string sample = InstallModule("KVSampleModule");
  // The file goes but the registration stays, so loading meets a listed module that it cannot
  // open.
  std::filesystem::remove(sample);
  korvel::host::PluginLoadOptions options;
  options.registerBundled = false;
  auto problems = host_.Load(options);
  ASSERT_EQ(1u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("KVSampleModule")) << problems[0];
  // The name is found although its case differs.
  EXPECT_NE(nullptr, host_.Find("kveasterplugin"));
  EXPECT_EQ(nullptr, host_.Find("KVSampleModule"));
  EXPECT_EQ(1, host_.EventCount());
}

TEST_F(PluginHost, FirstRunRegistersTheModulesOfAFolderOnce) {
  const std::string folder = dir_ + "/lib";
  std::filesystem::create_directory(folder);
  for (const char* name : {"KVEasterPlugin.so", "KVSampleModule.so"})
    std::filesystem::copy_file(std::string(KORVEL_BINARY_DIR) + "/lib/" + name,
                               folder + "/" + name);
  std::ofstream(folder + "/KVBrokenPlugin.so") << "not a module";
  auto problems = korvel::host::RegisterPluginsIn(folder);
  // The broken file is named like a plug-in, so it is tried and reported. KVSampleModule.so is
  // not, so it is passed over without a report.
  ASSERT_EQ(1u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("KVBrokenPlugin.so"));
  auto listed = korvel::plugins::RegisteredPlugins();
  ASSERT_EQ(1u, listed.size());  // only files named like plug-ins
  EXPECT_EQ("KVEasterPlugin", listed[0].name);

  // With a plug-in list in place, even an empty one, nothing is registered again.
  EXPECT_EQ("", korvel::host::UnregisterPluginByName("KVEasterPlugin"));
  EXPECT_TRUE(korvel::host::RegisterBundledPluginsOnFirstRun().empty());
  // This shows that nothing was registered; the empty problem list alone could also mean that all
  // went well.
  EXPECT_TRUE(korvel::plugins::RegisteredPlugins().empty());
}

}  // namespace
