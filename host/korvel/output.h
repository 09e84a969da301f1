#pragma once
// How subcommands print records: plain aligned text for people, JSON Lines (--json) for scripts.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace korvel::cli {

using Json = nlohmann::ordered_json;

// One JSON object on one line.  Texts of the system are single-byte (Windows-1252) and are
// converted to UTF-8 first, so a degree sign stays a degree sign.
inline void PrintJsonLine(const Json& record) {
  std::cout << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Windows-1252 bytes to UTF-8 (for terminals and JSON).
std::string Cp1252ToUtf8(const std::string& text);

// Why the last file replacement failed, as " (reason)" to follow a "could not write" message,
// or empty when nothing more is known.
std::string WriteFailureReason();

// "YYYY-MM-DDTHH:MM:SSZ" for a Julian date in universal time.
std::string FormatUtcInstant(double julianDateUt);

}  // namespace korvel::cli
