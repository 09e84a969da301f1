#pragma once
// Reading the rise-and-set reference tables made by tools/astro-reference: one place and local
// day a row, comments starting with '#'.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::astro::reference {

inline std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(text);
  std::string cell;
  while (std::getline(in, cell, separator)) fields.push_back(cell);
  return fields;
}

// The rows of the table, each split at its commas.
inline std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') rows.push_back(SplitFields(line, ','));
  return rows;
}

// The places of the rows, each once, in the order they first appear.
template <typename Row>
std::vector<std::string> PlacesOf(const std::vector<Row>& rows) {
  std::vector<std::string> names;
  for (const Row& r : rows)
    if (std::find(names.begin(), names.end(), r.place) == names.end()) names.push_back(r.place);
  return names;
}

// An "up all day" or "down all day" day puts 0h UT into the outputs; that is a marker, not an event.
inline bool IsDayBound(double jd) { return std::fabs((jd - std::floor(jd)) - 0.5) < 1e-9; }

}  // namespace korvel::astro::reference
