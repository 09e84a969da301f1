#pragma once
// Sets (or, with nullptr, unsets) an environment variable for the life of a test scope and puts
// the old value back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace korvel::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const char* value) {
    if (value) setenv(name_.c_str(), value, 1);
    else unsetenv(name_.c_str());
    tzset();
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace korvel::test
