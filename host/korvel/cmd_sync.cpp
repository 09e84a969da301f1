// korvel sync: the user's events kept in step with CalDAV calendars on a server the person
// already runs, so that the same calendar is on every machine they use.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/ical/ical_text.h"
#include "library/sync/caldav_client.h"
#include "library/sync/credentials.h"
#include "library/sync/sync_engine.h"
#include "library/sync/sync_state.h"
#include "library/sync/sync_user.h"

namespace korvel::cli {
namespace {

using korvel::host::ReferenceHost;
namespace sync = korvel::sync;

// Longest password accepted, in bytes, not counting a line end. ReadPasswordFrom may hold one byte
// more than this, which is how it tells a password that just fits from one that is too long.
constexpr std::size_t kMaxPasswordBytes = 4096;

// One line from a file descriptor, the line end dropped.
bool ReadPasswordFrom(int fd, std::string* password) {
  password->clear();
  char c;
  // The test is <= so that the loop can store byte 4097: a password of 4096 bytes ends at its
  // newline and passes, while a longer one stops the loop at 4097 and fails the size check at the
  // end.
  while (password->size() <= kMaxPasswordBytes) {
    // Reads a single byte at a time, so nothing after the line end is taken from the descriptor.
    const ssize_t n = ::read(fd, &c, 1);
    // A signal that interrupts the read is no end of input; the same byte is asked for again.
    if (n < 0 && errno == EINTR) continue;
    // End of input closes the line just as a newline does, so a password piped in without a final
    // newline still works.
    if (n <= 0 || c == '\n') break;
    *password += c;
  }
  // Drops the CR of a CRLF line end. This comes before the size check, so the CR does not count
  // towards the limit.
  if (!password->empty() && password->back() == '\r') password->pop_back();
  return password->size() <= kMaxPasswordBytes;
}

// Asks on the terminal with echo off.
bool AskPassword(const std::string& prompt, std::string* password) {
  // Opens the controlling terminal rather than stdin, so the question reaches the person even when
  // the standard streams are redirected.
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return false;
  const int fd = ::fileno(tty);
  termios before{};
  // Does two jobs: it shows whether this is a terminal, and it saves the settings that are put
  // back after the read.
  const bool isTerminal = ::tcgetattr(fd, &before) == 0;
  if (isTerminal) {
    termios quiet = before;
    // Clears only the echo bit and leaves the other modes alone, so line editing such as backspace
    // works as it did before. TCSAFLUSH also discards anything typed ahead of the prompt.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::fputs(prompt.c_str(), tty);
  // The answer is read straight from the descriptor, past the stdio buffer, so the prompt has to
  // be pushed out first or it could appear after the typing.
  std::fflush(tty);
  const bool ok = ReadPasswordFrom(fd, password);
  // Runs whether or not the password was accepted, so a refused one does not leave the terminal
  // without echo.
  if (isTerminal) ::tcsetattr(fd, TCSAFLUSH, &before);
  // The Enter key was not echoed either, so the line is ended here.
  std::fputs("\n", tty);
  std::fclose(tty);
  return ok && isTerminal;
}

// An empty verb stands for the plain command: "setup" gives "sync setup", "" gives "sync". The
// verb must not be null, as its first character is read.
bool OpenSyncUser(ReferenceHost& host, const char* verb, ReferenceHost::Access access) {
  return OpenUser(host, std::nullopt, *verb ? std::string("sync ") + verb : std::string("sync"), access);
}

// Works from the least to the most lasting step: arguments and password, then the server's
// calendars, then the event lists, then the stored password, and the sync state last. A failure on
// the way returns before SaveSyncState, so the state file is not replaced by a half-made setup.
int RunSetup(Args& args) {
  const auto login = args.OptionPath("--user");
  const auto fdText = args.Option("--password-fd");
  const auto caFile = args.OptionPath("--ca-file");
  // Collects each --calendar given; left empty, it means every calendar the server lists.
  std::vector<std::string> wanted;
  while (auto name = args.OptionPath("--calendar")) wanted.push_back(*name);
  const std::string url = args.RequiredPath("the server URL");
  args.Done();
  // Checked before the password is asked, so a mistyped URL costs the person nothing.
  if (sync::OriginOf(url).empty()) throw UsageError("\"" + url + "\" is not an http or https URL");

  std::string password;
  // Without --user no password is read and the account is used with an empty login.
  if (login) {
    if (fdText) {
      const int fd = static_cast<int>(ParseInteger(*fdText, 0, 1 << 20, "--password-fd"));
      if (!ReadPasswordFrom(fd, &password)) {
        std::cerr << "korvel sync setup: the password from descriptor " << fd << " is too long\n";
        return 1;
      }
    } else if (!AskPassword("Password for " + *login + " at " + url + ": ", &password)) {
      std::cerr << "korvel sync setup: no terminal to ask the password on; give it on a file descriptor with "
                   "--password-fd N (never on the command line)\n";
      return 1;
    }
  }
  // Only warns, and setup goes on. The local patterns end in a colon, so a host whose name merely
  // begins with "localhost" still gets the warning.
  if (url.rfind("http://", 0) == 0 && login && sync::OriginOf(url).find("://127.0.0.1:") == std::string::npos &&
      sync::OriginOf(url).find("://localhost:") == std::string::npos)
    std::cerr << "korvel sync setup: warning: " << url
              << " is not https; the password and the events cross the network unencrypted\n";

  ReferenceHost host;
  if (!OpenSyncUser(host, "setup", ReferenceHost::Access::kChange)) return 1;
  const std::string statePath = sync::SyncStatePath(host.User().settingsFile);
  const std::string passwordFile = sync::PasswordFilePath(host.User().settingsFile);
  sync::SyncState previous, state;
  std::string error;
  // A false result with no error text means there was no earlier setup, which is normal and passes
  // silently; only a false result with a text is reported.
  if (!sync::LoadSyncState(statePath, &previous, &error) && !error.empty()) {
    std::cerr << "korvel sync setup: " << error << "; starting afresh\n";
    previous = {};
  }

  sync::Account account{url, login.value_or(""), password, caFile.value_or(""), http::AuthScheme::kBasicOrDigest};
  sync::c_CalDavClient client(account);
  std::vector<sync::CalendarInfo> found;
  if (!client.Discover(&found)) {
    std::cerr << "korvel sync setup: " << client.Error() << "; nothing was set up\n";
    return 1;
  }
  std::vector<sync::CalendarInfo> chosen;
  if (wanted.empty()) {
    chosen = found;
  } else {
    for (const std::string& name : wanted) {
      // Names must match exactly, case included; if two calendars share a name, the first one
      // found is taken.
      auto it = std::find_if(found.begin(), found.end(), [&](const sync::CalendarInfo& c) { return c.name == name; });
      if (it == found.end()) {
        std::string names;
        for (const auto& c : found) names += (names.empty() ? "\"" : ", \"") + c.name + "\"";
        std::cerr << "korvel sync setup: the server has no calendar named \"" << name
                  << "\" (its calendars: " << (names.empty() ? "none" : names) << ")\n";
        // A wrong calendar name gives exit code 2, where the other failures in this function give
        // 1.
        return 2;
      }
      chosen.push_back(*it);
    }
  }
  // Reached only when no name was given and the server listed nothing, since an unknown name has
  // already returned above.
  if (chosen.empty()) {
    std::cerr << "korvel sync setup: the server has no calendar for this user; make one there first\n";
    return 1;
  }

  state.url = url;
  state.user = login.value_or("");
  // Saves the scheme the client reports after Discover, not the kBasicOrDigest it was started
  // with.
  state.scheme = sync::AuthSchemeName(client.Scheme());
  state.caFile = caFile.value_or("");
  // The last run's result is carried over only for the same URL; for another server its counts
  // would mean nothing.
  state.last = previous.url == url ? previous.last : sync::LastRun{};
  c_EventStore& store = host.Events();
  bool listsAdded = false;
  for (const sync::CalendarInfo& c : chosen) {
    // A calendar known from an earlier setup at the same URL starts from its old entry, keeping
    // its list, items and tokens, so repeating setup does not lose the sync position. Earlier
    // calendars that are not chosen now drop out, because the new state starts empty.
    sync::CalendarState cal;
    for (const auto& old : previous.calendars)
      if (old.url == c.url && previous.url == url) cal = old;
    // Refreshed even for a known calendar, as its name or abilities may have changed on the
    // server.
    cal.url = c.url;
    cal.name = c.name;
    cal.syncCollection = c.syncCollection;
    GUID listId{};
    c_EventList* list = nullptr;
    // The remembered id is tried first, so a list the user has renamed is still found; the
    // calendar's name is the second choice, and a new list the last.
    if (CLSIDFromString(cal.list.c_str(), &listId) == S_OK) list = store.FindListByGuid(&listId, true);
    const std::string listName = ical::FromUtf8(c.name).value_or("Calendar");
    if (!list) list = store.FindListByName(listName.c_str(), true);
    if (!list) {
      const int index = store.AddList(listName.empty() ? "Calendar" : listName.c_str());
      // A negative index means no list was added; it becomes null so that one check covers both
      // ways of failing.
      list = index >= 0 ? store.ListAt(index) : nullptr;
      if (!list) {
        std::cerr << "korvel sync setup: no more event lists can be made; nothing was set up\n";
        return 1;
      }
      store.PropagateList(list, kPropagateAdd, false);
      listsAdded = true;
    }
    // The items, token and ctag describe a sync with the list remembered before. Once the calendar
    // is tied to a different list they no longer apply, so they are cleared together with the
    // change of id.
    if (cal.list != ical::GuidText(list->Id())) {
      cal.list = ical::GuidText(list->Id());
      cal.items.clear();
      cal.token.clear();
      cal.ctag.clear();
    }
    state.calendars.push_back(cal);
    std::printf("calendar \"%s\" (%s) -> event list \"%s\"\n", c.name.c_str(), c.url.c_str(),
                Utf8(list->Name()).c_str());
  }
  // The new lists are written before the sync state, so the saved state does not name a list that
  // is absent from the events file.
  if (listsAdded) {
    store.SetDirty(1);
    if (!host.SaveEvents()) {
      std::cerr << "korvel sync setup: could not write the events file; nothing was set up\n";
      return 1;
    }
  }
  if (login) {
    const sync::StoredSecret secret = sync::StorePassword(url, *login, password, passwordFile);
    if (!secret.ok) {
      std::cerr << "korvel sync setup: " << secret.error << "; nothing was set up\n";
      return 1;
    }
    if (secret.inFile)
      std::cerr << "korvel sync setup: warning: no desktop secret store is running; the password is kept in "
                << secret.where << ", readable only by you\n";
  } else {
    // Uses the previous URL and user, because that is the account whose password may still be
    // stored; the new setup has none.
    sync::ForgetPassword(previous.url, previous.user, passwordFile);
  }
  if (!sync::SaveSyncState(statePath, state, &error)) {
    std::cerr << "korvel sync setup: " << error << '\n';
    return 1;
  }
  std::printf("Set up %zu calendar%s; run korvel sync.\n", state.calendars.size(),
              state.calendars.size() == 1 ? "" : "s");
  return 0;
}

// Does one sync and reports it: progress lines as it runs, then a summary, with errors on stderr
// in both output modes.
int RunOnce(Args& args) {
  const bool json = args.Flag("--json");
  args.Done();
  ReferenceHost host;
  if (!OpenSyncUser(host, "", ReferenceHost::Access::kChange)) return 1;
  // The library's own message boxes (a failed save) go to the terminal, not to a window.
  c_TerminalMessages messages("sync", false);
  // Handed to the sync so that it decides when to save. The store is marked dirty first, and on
  // failure the reason goes into *why.
  auto saveEvents = [&](std::string* why) {
    host.Events().SetDirty(1);
    if (host.SaveEvents()) return true;
    *why = "could not write the events file";
    return false;
  };
  auto progress = [&](const std::string& line) {
    if (json)
      PrintJsonLine(Json{{"progress", line}});
    else
      std::printf("%s\n", line.c_str());
    // Piped output is buffered in blocks, so without the flush the progress would show up only at
    // the end.
    std::fflush(stdout);
  };
  const sync::UserSyncResult r =
      sync::SyncUserEvents(host.User().settingsFile, host.Events(), host.Today(), saveEvents, progress);
  // Without a setup there is nothing to count, so no summary is printed, not even with --json.
  if (!r.setUp) {
    std::cerr << "korvel sync: " << r.error << '\n';
    return 1;
  }
  const sync::SyncCounts& counts = r.counts;
  // Printed even when the sync failed partway, so the counts show what was done before the error;
  // the exit code then still becomes 1.
  if (json) {
    PrintJsonLine(Json{{"ok", r.ok},
                       {"pulled", counts.pulled},
                       {"pushed", counts.pushed},
                       {"conflicts", counts.conflicts},
                       {"deleted", counts.deleted},
                       {"requests", r.requests},
                       {"error", r.error}});
  } else {
    std::printf("%d pulled, %d pushed, %d conflicts, %d deleted.\n", counts.pulled, counts.pushed, counts.conflicts,
                counts.deleted);
  }
  if (!r.ok) {
    std::cerr << "korvel sync: " << r.error << "; the rest was not synced\n";
    return 1;
  }
  return 0;
}

int RunStatus(Args& args) {
  const bool json = args.Flag("--json");
  args.Done();
  ReferenceHost host;
  if (!OpenSyncUser(host, "status", ReferenceHost::Access::kRead)) return 1;
  sync::SyncState state;
  std::string error;
  const bool set = sync::LoadSyncState(sync::SyncStatePath(host.User().settingsFile), &state, &error);
  // Not being set up is a valid answer here, not a failure: only a load that gives an error text
  // ends with 1.
  if (!set && !error.empty()) {
    std::cerr << "korvel sync status: " << error << '\n';
    return 1;
  }
  // Gives an empty name when the saved id does not parse or its list is gone, so status still
  // prints the calendar.
  auto listName = [&](const std::string& idText) {
    GUID id{};
    c_EventList* list = CLSIDFromString(idText.c_str(), &id) == S_OK ? host.Events().FindListByGuid(&id, true) : nullptr;
    return list ? Utf8(list->Name()) : std::string();
  };
  // Comes before the check for a missing setup, so scripts get the same keys either way, with
  // set_up false and the other values from an empty state. sync_token only says whether a token is
  // held, not what it is.
  if (json) {
    Json calendars = Json::array();
    for (const auto& c : state.calendars)
      calendars.push_back(Json{{"name", c.name}, {"url", c.url}, {"list", listName(c.list)},
                               {"items", c.items.size()}, {"sync_token", !c.token.empty()}});
    PrintJsonLine(Json{{"set_up", set},
                       {"url", state.url},
                       {"user", state.user},
                       {"calendars", calendars},
                       {"last_sync", state.last.when},
                       {"last_ok", state.last.ok},
                       {"last_error", state.last.message},
                       {"pulled", state.last.pulled},
                       {"pushed", state.last.pushed},
                       {"conflicts", state.last.conflicts},
                       {"deleted", state.last.deleted}});
    return 0;
  }
  if (!set) {
    std::printf("Not set up; run korvel sync setup URL.\n");
    return 0;
  }
  std::printf("Server: %s%s%s\n", state.url.c_str(), state.user.empty() ? "" : " as ", state.user.c_str());
  for (const auto& c : state.calendars)
    std::printf("calendar \"%s\" -> event list \"%s\": %zu items\n", c.name.c_str(), listName(c.list).c_str(),
                c.items.size());
  // The empty time is tested first, since without a run the ok flag and the counts say nothing.
  if (state.last.when.empty())
    std::printf("Never synced.\n");
  else if (state.last.ok)
    std::printf("Last sync %s: %d pulled, %d pushed, %d conflicts, %d deleted.\n", state.last.when.c_str(),
                state.last.pulled, state.last.pushed, state.last.conflicts, state.last.deleted);
  else
    std::printf("Last sync %s failed: %s\n", state.last.when.c_str(), state.last.message.c_str());
  return 0;
}

// Peeks first and takes the word only if it is a known verb, so setup finds the URL as its next
// argument. Any other word is left for RunOnce, whose args.Done() meets it.
int RunSync(Args& args) {
  const auto verb = args.Peek();
  if (verb == "setup") {
    args.Next();
    return RunSetup(args);
  }
  if (verb == "status") {
    args.Next();
    return RunStatus(args);
  }
  return RunOnce(args);
}

}  // namespace

// The options described here are parsed by name in RunSetup, RunOnce and RunStatus, and the JSON
// keys are written there, so a change to either has to be made in both places.
KORVEL_COMMAND("sync", "keep the events in step with CalDAV calendars on a server",
               "usage: korvel sync setup URL [--user NAME] [--calendar NAME]... [--password-fd N] [--ca-file FILE]\n"
               "       korvel sync [--json]\n"
               "       korvel sync status [--json]\n"
               "\n"
               "setup: finds the calendars of the account at URL (a CalDAV server: its root, the\n"
               "user's principal or one calendar) and ties each one chosen with --calendar (all,\n"
               "without it) to the event list of its name, made when there is none. --user is the\n"
               "account's name on the server; the password is asked on the terminal or read from\n"
               "the file descriptor --password-fd (never from the command line) and kept in the\n"
               "desktop's secret store, else in a file only you can read. https checks the\n"
               "server's certificate against the system's authorities, or those in --ca-file.\n"
               "sync: one sync of each calendar: what changed on the server comes in, what changed\n"
               "here goes out, deletions travel both ways; when both sides changed an event, the\n"
               "newer change stays and the other is kept as a copy marked \"(conflict copy)\".\n"
               "A progress line per calendar, then a summary; --json prints them as JSON lines\n"
               "(the last with keys ok, pulled, pushed, conflicts, deleted, requests, error).\n"
               "status: the server, the calendars and their lists, and the last sync.\n"
               "The default user's events are synced (KORVEL_USER chooses another).\n",
               RunSync);

}  // namespace korvel::cli
