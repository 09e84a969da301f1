#pragma once
// A test host for built plug-in modules: each test copies the module into its own scratch
// folder (so its settings file lands there), registers it in a scratch registry and loads the
// registered plug-ins exactly as the reference host does (host/plugins).
#include <elf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/plugins/plugin_host.h"
#include "tests/platform/component/scratch_registry.h"

class ModuleHostTest : public ScratchRegistryTest {
 protected:
  void TearDown() override {
    host_.Unload();
    ScratchRegistryTest::TearDown();
  }

  // Copies <build>/lib/<name>.so into the scratch folder, registers it, returns its path.
  std::string InstallModule(const std::string& name) {
    const std::string from = std::string(KORVEL_BINARY_DIR) + "/lib/" + name + ".so";
    const std::string to = dir_ + "/" + name + ".so";
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ("", korvel::host::RegisterPluginModule(to));
    return to;
  }

  // Loads every registered plug-in (nothing registered on its own) and returns the one
  // listed under name, or null.
  const korvel::host::LoadedPlugin* LoadPlugin(const std::string& name) {
    korvel::host::PluginLoadOptions options;
    options.registerBundled = false;
    auto problems = host_.Load(options);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return host_.Find(name);
  }

  korvel::host::c_PluginHost host_;
};

// The names of the symbols a shared module defines for others (its dynamic symbol table).
inline std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  const char* base = image.data();
  auto header = reinterpret_cast<const Elf64_Ehdr*>(base);
  auto sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
  for (int s = 0; s < header->e_shnum; ++s) {
    if (sections[s].sh_type != SHT_DYNSYM) continue;
    const char* strings = base + sections[sections[s].sh_link].sh_offset;
    auto symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[s].sh_offset);
    size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
    for (size_t i = 1; i < count; ++i)
      if (symbols[i].st_shndx != SHN_UNDEF) names.insert(strings + symbols[i].st_name);
  }
  return names;
}
