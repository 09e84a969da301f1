#pragma once
// The recorded reports of tests/fixtures/weather/, in the service's decoded format.
#include <fstream>
#include <sstream>
#include <string>

namespace korvel::test {

inline std::string WeatherFixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/weather/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace korvel::test
