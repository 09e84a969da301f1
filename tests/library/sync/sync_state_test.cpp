// The sync state file: what a sync remembers between runs, read back as written, and refused
// whole when damaged.
#include <gtest/gtest.h>

#include "library/sync/sync_engine.h"
#include "library/sync/sync_state.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::sync::SyncState;

TEST(SyncState, ReadsBackWhatItWrote) {
  korvel::testing::TestFolder folder;
  SyncState state;
  state.url = "https://cal.example.org/";
  state.user = "alice";
  state.scheme = "digest";
  // The four trailing numbers all differ, so the 4 read back as deleted below cannot have come
  // from a neighbouring counter.
  state.last = {"2026-01-02T03:04:05Z", false, "REPORT x: the server answered 500", 1, 2, 3, 4};
  korvel::sync::CalendarState cal;
  cal.url = "https://cal.example.org/alice/cal/";
  cal.name = "Caf\xC3\xA9";
  cal.list = "{00000000-0000-0000-0000-000000000001}";
  cal.token = "tok";
  cal.syncCollection = true;
  // Items are keyed by their full URL. Each holds the etag with its quotes, a map from id to
  // agreed line, and the original text.
  cal.items["https://cal.example.org/alice/cal/a.ics"] = {"\"e1\"", {{"{A}", "line a"}, {"{B}", "line b"}},
                                                          "BEGIN:VCALENDAR\r\n..."};
  state.calendars.push_back(cal);
  const std::string path = folder.File("user.sync");
  std::string error;
  // Fatal, since the load below has nothing to read if the save failed.
  ASSERT_TRUE(korvel::sync::SaveSyncState(path, state, &error)) << error;
  SyncState back;
  ASSERT_TRUE(korvel::sync::LoadSyncState(path, &back, &error)) << error;
  EXPECT_EQ(back.url, state.url);
  EXPECT_EQ(back.scheme, "digest");
  EXPECT_EQ(back.last.message, state.last.message);
  EXPECT_EQ(back.last.deleted, 4);
  ASSERT_EQ(back.calendars.size(), 1u);
  EXPECT_EQ(back.calendars[0].name, cal.name);
  EXPECT_TRUE(back.calendars[0].syncCollection);
  const auto& item = back.calendars[0].items.at("https://cal.example.org/alice/cal/a.ics");
  EXPECT_EQ(item.etag, "\"e1\"");
  EXPECT_EQ(item.lines.at("{B}"), "line b");
  // Unlike text read from XML, the original keeps its CR LF line ends through the file.
  EXPECT_EQ(item.original, "BEGIN:VCALENDAR\r\n...");
}

TEST(SyncState, AMissingFileIsNoStateAndADamagedOneIsSaidSo) {
  korvel::testing::TestFolder folder;
  SyncState state;
  std::string error;
  EXPECT_FALSE(korvel::sync::LoadSyncState(folder.File("none.sync"), &state, &error));
  // False with an empty message means there is no state yet; false with a message means the file
  // is damaged. Callers can tell a first run from a failure only by this.
  EXPECT_EQ(error, "");
  // One text for each way to fail: JSON that is cut off, valid JSON that is not an object, and an
  // object with version 99. The message has to name the file in each case.
  for (const char* text : {"{\"version\": 1", "[1,2]", "{\"version\": 99}"}) {
    SCOPED_TRACE(text);
    korvel::testing::WriteAll(folder.File("bad.sync"), text);
    EXPECT_FALSE(korvel::sync::LoadSyncState(folder.File("bad.sync"), &state, &error));
    EXPECT_NE(error.find("bad.sync"), std::string::npos) << error;
  }
}

// The line both sides compare leaves out what stays on one machine.
TEST(SyncState, TheAgreedLineIgnoresWhatStaysOnThisMachine) {
  c_Event a;
  a.SetText("Dentist");
  a.SetDateFields(c_Date(3, 5, 2027));
  c_Event b;
  // Copying first makes the two events equal, so the three setters below are the only differences
  // the line has to ignore.
  b.CopyFrom(&a);
  b.SetTimestamp(12345);
  b.SetGroupId(3);
  b.SetAcknowledgedDay(c_Date(3, 5, 2027).GetDayNumber());
  EXPECT_EQ(korvel::sync::AgreedLine(a), korvel::sync::AgreedLine(b));
  b.SetText("Dentist at nine");
  EXPECT_NE(korvel::sync::AgreedLine(a), korvel::sync::AgreedLine(b));
  c_Event c;
  c.CopyFrom(&a);
  // A suppressed date is part of what both sides agree on, so adding one must change the line,
  // unlike the timestamp, group and acknowledged day above.
  c.AddSuppressedDate(c_Date(3, 5, 2027).GetDayNumber());
  EXPECT_NE(korvel::sync::AgreedLine(a), korvel::sync::AgreedLine(c));
}

}  // namespace
