#pragma once
// How subcommands print records: plain aligned text for people, JSON Lines (--json) for scripts.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace korvel::cli {

using Json = nlohmann::ordered_json;

// One JSON object on one line.  Texts of the system are single-byte (the process's code page)
// and are converted to UTF-8 first (Utf8), so a degree sign stays a degree sign.
inline void PrintJsonLine(const Json& record) {
  std::cout << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// A text of the system (in the process's code page) as UTF-8, for terminals, messages and JSON:
// the one way out of the command.
std::string Utf8(const std::string& text);

// Why the last file replacement failed, as " (reason)" to follow a "could not write" message,
// or empty when nothing more is known.
std::string WriteFailureReason();

// "YYYY-MM-DDTHH:MM:SSZ" for a Julian date in universal time.
std::string FormatUtcInstant(double julianDateUt);

}  // namespace korvel::cli
