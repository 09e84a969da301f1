#pragma once
// Runs the built korvel program for the end-to-end tests of its subcommands.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvel::testing {

struct KorvelRun {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error (or nothing, when merged into out)
};

// A word for the shell, quoted so that nothing in it is interpreted.
inline std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `env ENV korvel ARGS`: args and env are shell text (quote words with ShellQuote).
// mergeErr sends standard error to out; otherwise it is kept apart in a file of this run's own,
// since tests run in parallel processes.
inline KorvelRun RunKorvel(const std::string& args, const std::string& env = "", bool mergeErr = false) {
  KorvelRun run;
  std::string errFile;
  std::string redirect = " 2>&1";
  if (!mergeErr) {
    errFile = ::testing::TempDir() + "korvel_err_XXXXXX";
    const int fd = ::mkstemp(errFile.data());
    if (fd < 0) return run;
    ::close(fd);
    redirect = " 2>" + ShellQuote(errFile);
  }
  const std::string command = "env " + env + " " + ShellQuote(KORVEL_BINARY_DIR "/bin/korvel") + " " + args + redirect;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (!errFile.empty()) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    std::remove(errFile.c_str());
  }
  return run;
}

// One JSON value per non-empty line.
inline std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) rows.push_back(nlohmann::json::parse(line));
  return rows;
}

}  // namespace korvel::testing
