/*
 * Holds one process-wide program directory and turns setting paths between their stored relative
 * form and an absolute one. The directory starts as that of the module holding this code and can
 * be replaced. The conversions look it up when called, so a replacement affects later calls but
 * not strings already returned.
 */
#include "library/settings/setting_paths.h"

#include <dlfcn.h>

#include <algorithm>

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string LibraryDirectory() {
  Dl_info info{};
  // dladdr names the loaded module that contains this function. A failed lookup, or a name without
  // a slash, falls through to "./".
  if (dladdr(reinterpret_cast<const void*>(&LibraryDirectory), &info) && info.dli_fname) {
    std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos) return file.substr(0, slash + 1);
  }
  return "./";
}

std::string& Directory() {
  static std::string dir = LibraryDirectory();
  return dir;
}

}  // namespace

const std::string& ProgramDirectory() { return Directory(); }

void SetProgramDirectory(std::string directory) { Directory() = WithSlash(std::move(directory)); }

bool IsAbsoluteSettingPath(std::string_view v) {
  if (v.empty()) return false;
  if (v[0] == '/' || v[0] == '"') return true;
  if (v.size() >= 2 && v[1] == ':') return true;
  return v.size() >= 2 && v[0] == '\\' && v[1] == '\\';
}

std::string AbsoluteSettingPath(std::string_view v) {
  if (v.empty() || IsAbsoluteSettingPath(v)) return std::string(v);
  return ProgramDirectory() + std::string(v);
}

std::string RelativeSettingPath(std::string_view v) {
  // Linux file names differ by case, so only the exact directory counts as "under" it.
  const std::string& dir = ProgramDirectory();
  // With the directory "/opt/k/", the value "/opt/k/.\Sounds\x.wav" leaves ".\Sounds\x.wav"; the
  // leading ".\" is stripped below and put back once at the end. A value equal to the directory
  // itself is returned unchanged.
  if (v.size() <= dir.size() || v.substr(0, dir.size()) != dir) return std::string(v);
  std::string rest(v.substr(dir.size()));
  std::replace(rest.begin(), rest.end(), '/', '\\');
  while (rest.size() >= 2 && rest[0] == '.' && rest[1] == '\\') rest.erase(0, 2);
  while (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);
  if (rest.empty()) return std::string(v);
  return ".\\" + rest;
}

std::string OpenableSettingPath(std::string_view v) {
  std::string out(v);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}
