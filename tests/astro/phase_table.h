#pragma once
// The principal phases of the Moon 1900–2100 from an independent ephemeris
// (tests/fixtures/astro/moon_phases.tsv, made by its make_moon_phases.js).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::astro::reference {

struct ReferencePhase {
  int quarter;  // 0 new, 1 first quarter, 2 full, 3 last quarter
  double jdUt;  // universal time
  double jdTt;  // terrestrial time
};

inline std::vector<ReferencePhase> LoadPhases() {
  std::vector<ReferencePhase> rows;
  std::ifstream in(KORVEL_SOURCE_DIR "/tests/fixtures/astro/moon_phases.tsv");
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ReferencePhase r{};
    if (fields >> r.quarter >> r.jdUt >> r.jdTt) rows.push_back(r);
  }
  return rows;
}

}  // namespace korvel::astro::reference
