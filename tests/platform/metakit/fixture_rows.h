/*
 * Builds in code the rows a test expects to read from a stored fixture file. Letters and R make
 * the texts, and ExpectedRows lists them in storage order, which matters because tests compare
 * whole vectors.
 */
#pragma once
// The rows the Metakit fixtures hold, as their README lists them, and small file helpers.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_folder.h"

namespace korvel::testing {

using NoteRow = std::pair<int, std::string>;

inline std::string Letters(size_t n) {
  std::string s(n, 'a');
  for (size_t k = 0; k < n; ++k) s[k] = char('a' + k % 26);
  return s;
}

// The rich text a fixture note holds: R(x) in the README.
inline std::string R(const std::string& x) { return "{\\rtf1\\ansi " + x + "\\par}" + std::string(1, '\0'); }

inline std::string Fixture(const std::string& name) {
  return std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/metakit/" + name;
}

inline std::vector<NoteRow> ExpectedRows(const std::string& fixture) {
  // The length constructor is needed: a string built from the bare literal would stop at the zero
  // and be empty.
  const std::string zero(1, '\0');
  if (fixture == "notes-3.ndb")
    return {{2460315, R("Hello note")}, {2460316, zero}, {2460317, R(Letters(71662))}};
  if (fixture == "notes-empty.ndb") return {};
  if (fixture == "notes-tiny.ndb") return {{2460315, zero}, {2460316, zero}};
  if (fixture == "notes-edited.ndb")
    return {{2460325, R("first")},
            {2460335, R("second, edited " + Letters(200))},
            {2460328, R(Letters(12000))},
            {2460325, R("duplicate of first day")},
            {2460329, ""}};
  if (fixture == "notes-interrupted.ndb") {
    std::vector<NoteRow> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({2460315 + i, std::string(39, 't') + zero});
    return rows;
  }
  // A name that matches none of the cases above, even a misspelt one, also ends up here.
  std::vector<NoteRow> rows;  // notes-1000.ndb
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    if (i == 500) text = zero;
    else if (i % 100 == 99) text = R(Letters(1482));
    else text = R("Note " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i));
    // Dates run downwards, from 2461314 in row 0 to 2460315 in row 999, so storage order is not
    // date order.
    rows.push_back({2460315 + (999 - i), text});
  }
  return rows;
}

}  // namespace korvel::testing
