// The weather plug-in object against a local server of our own, with a clock the tests move:
// downloads and their outcomes, the host's notices, the refresh throttle and cycle, the age and
// the tray icon.
#include "plugins/weather/weather_plugin.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "platform/component/bstr.h"
#include "platform/profile/profile.h"
#include "platform/tray/tray.h"
#include "platform/windows/headless.h"
#include "platform/windows/window.h"
#include "tests/plugins/weather/weather_fixtures.h"
#include "tests/support/http_server.h"

namespace korvel::weather {
namespace {

using korvel::test::c_LocalHttpServer;
using korvel::test::RecordedReply;
using korvel::test::WeatherFixture;

// Drives a WeatherPlugin against a local HTTP server, a headless user interface and a settable
// clock. Create builds it from the ini file, InitializeInfo starts the download on a worker, and
// Settle waits for that worker and then pumps messages, which brings the outcome to the tray icon
// and the host window. Two clocks are moved separately: gNow is the time the plug-in reads for
// ages and throttling, while AdvanceClock fires its timers. A test of the age therefore has to
// move both.
constexpr std::time_t kObservedAt = 1797636600;  // 2026-12-18 23:30 UTC, KJFK.TXT's time
constexpr SHORT kPluginId = -2;                  // sign-extended into wParam
constexpr UINT kHostMessage = 0x8123;

// Atomic, so that the plug-in may read the clock on its worker while a test moves it.
std::atomic<std::time_t> gNow{kObservedAt + 60};
// Filled by HostProc as messages are delivered, so it is complete only after the queue has been
// pumped.
std::vector<std::pair<WPARAM, LPARAM>> gNotices;

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kHostMessage) gNotices.emplace_back(wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// The plug-in is reference-counted: the test gives up its one reference and does not delete the
// object.
struct PluginReleaser {
  void operator()(WeatherPlugin* p) const { p->Release(); }
};
using PluginPtr = std::unique_ptr<WeatherPlugin, PluginReleaser>;

class WeatherPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_weather_XXXXXX";
    dir_ = mkdtemp(pattern);
    ini_ = dir_ + "/KVWeatherPlugin.ini";
    // Settings have to be in the ini file before Create, because the plug-in reads them when it is
    // made. Tests that need other values call Set first for the same reason.
    Set("ObservationServer", server_.Url("/decoded/"));
    Set("LocationCode", "KJFK");
    server_.Reply("/decoded/KJFK.TXT", {"200 OK", WeatherFixture("KJFK.TXT")});
    gNow = kObservedAt + 60;
    gNotices.clear();
    host_ = CreateWindowA("host", HostProc, FALSE);
  }
  void TearDown() override {
    // The plug-in goes first: releasing it ends its worker, which might otherwise still use the
    // window or the directory removed below.
    plugin_.reset();
    DestroyWindow(host_);
    std::filesystem::remove_all(dir_);
  }

  void Set(const char* key, const std::string& value) {
    WritePrivateProfileStringA("General", key, value.c_str(), ini_.c_str());
  }

  WeatherPlugin& Create(long httpTimeoutMs = 5000) {
    WeatherPluginOptions options;
    options.settingsPath = ini_;
    options.clock = [] { return gNow.load(); };
    options.httpTimeoutMilliseconds = httpTimeoutMs;
    plugin_.reset(new WeatherPlugin(options));
    // The interface takes the window as a LONG, so the handle is narrowed and must fit. This comes
    // before InitializeInfo so that the first notices are caught too.
    plugin_->SetNotification(static_cast<LONG>(reinterpret_cast<std::intptr_t>(host_)),
                             kHostMessage, kPluginId);
    return *plugin_;
  }

  // Lets the running download end and what it posted arrive.
  void Settle() {
    // The order matters: pumping first could find the queue empty and miss what the worker posts
    // as it ends.
    plugin_->WaitForDownload(kObservationItem);
    win::PumpMessages();
  }

  // GetDayInfo for today (by the test clock) + offset days; "<E_FAIL>" when refused.
  std::string DayInfo(int item, int offset = 0) {
    std::time_t t = gNow.load() + offset * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    BSTR text = nullptr;
    HRESULT hr = plugin_->GetDayInfo(static_cast<SHORT>(item), static_cast<SHORT>(local.tm_mon + 1),
                                     static_cast<SHORT>(local.tm_mday),
                                     static_cast<SHORT>(local.tm_year + 1900), &text);
    if (FAILED(hr)) return "<E_FAIL>";
    std::string s = component::BstrToText(text);
    SysFreeString(text);
    return s;
  }

  // Members are destroyed in reverse order, so the user interface and the server outlive plugin_.
  win::c_HeadlessUi ui_;
  c_LocalHttpServer server_;
  std::string dir_, ini_;
  HWND host_ = nullptr;
  PluginPtr plugin_;
};

TEST_F(WeatherPluginTest, DownloadsTheStationsReportAndTellsTheHost) {
  WeatherPlugin& p = Create();
  ASSERT_EQ(p.InitializeInfo(), S_OK);
  Settle();
  EXPECT_EQ(p.Status(kObservationItem), kStatusOk);
  const std::string info = DayInfo(kObservationItem);
  EXPECT_EQ(info.rfind("<BF>Latest Weather\t<FI>New York, Kennedy International Airport", 0), 0u) << info;
  EXPECT_NE(info.find("\t<F>Temperature:  -3.7 F (-19.8 C)"), std::string::npos);

  ASSERT_EQ(server_.RequestCount(), 1);
  const std::string request = server_.Requests()[0];
  EXPECT_EQ(request.rfind("GET /decoded/KJFK.TXT HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nPragma: no-cache"), std::string::npos);

  // The forecast item waits for its setup (notice 1); the download posts "querying" and its
  // outcome; each notice carries the plug-in id, sign-extended, and the item.
  const WPARAM id = static_cast<WPARAM>(static_cast<std::intptr_t>(kPluginId));
  // The order is checked as well as the content, which is why nothing may be pumped or refreshed
  // before this point beyond the first download.
  EXPECT_EQ(gNotices, (std::vector<std::pair<WPARAM, LPARAM>>{{id, 1}, {id, 0}, {id, 0}}));
  LONG stamp = 0;
  EXPECT_EQ(p.GetTimestamp(kObservationItem, &stamp), S_OK);
  // The timestamp is the time of the download by the test clock, 60 seconds after the observation
  // itself.
  EXPECT_EQ(stamp, static_cast<LONG>(gNow.load()));
  EXPECT_EQ(p.GetTimestamp(2, &stamp), E_FAIL);
  EXPECT_EQ(p.Tooltip(), "Temperature at 12/18/2026 11:30 PM (Fahrenheit)");
}

TEST_F(WeatherPluginTest, EveryOutcomeOfADownloadKeepsTheLastGoodText) {
  // The redirected case leads here; its first reply carries no report of its own.
  server_.Reply("/decoded/NEW.TXT", {"200 OK", WeatherFixture("KTSP.TXT")});
  struct Case {
    const char* name;
    RecordedReply reply;
    int status;
    bool replaced;  // the text is the fresh one
  } cases[] = {
      {"missing", {"404 Not Found", "<html>Not Found</html>"}, kStatusFailed, false},
      {"empty", {"200 OK", ""}, kStatusFailed, false},
      {"html error page", {"200 OK", WeatherFixture("error.html")}, kStatusFailed, false},
      {"cut off", {"200 OK", WeatherFixture("KTSP.TXT").substr(0, 200), "", 0, 500}, kStatusFailed, false},
      {"slower than the time-out", {"200 OK", WeatherFixture("KTSP.TXT"), "", 3000}, kStatusTimedOut, false},
      {"another report", {"200 OK", WeatherFixture("KTSP.TXT")}, kStatusOk, true},
      {"redirected", {"301 Moved Permanently", "", "Location: /decoded/NEW.TXT\r\n"}, kStatusOk, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Reply("/decoded/KJFK.TXT", {"200 OK", WeatherFixture("KJFK.TXT")});
    // The time-out of 300 ms is what the reply delayed by 3000 ms runs into. It applies to the
    // first, good download as well.
    WeatherPlugin& p = Create(300);
    p.InitializeInfo();
    Settle();
    ASSERT_EQ(p.Status(kObservationItem), kStatusOk);
    // Kept to compare with the text after the second download: a failure changes the status but
    // must leave this text in place.
    const std::u16string good = p.Text(kObservationItem);
    server_.Reply("/decoded/KJFK.TXT", c.reply);
    // A minute takes the refresh past the throttle; without it no second request would be made.
    gNow += 60;
    ASSERT_EQ(p.Refresh(kObservationItem), S_OK);
    Settle();
    EXPECT_EQ(p.Status(kObservationItem), c.status);
    EXPECT_EQ(p.Text(kObservationItem) != good, c.replaced);
    // Create makes the new object before it drops the old one, so releasing here keeps two
    // plug-ins from existing at once.
    plugin_.reset();
  }
}

TEST_F(WeatherPluginTest, WithoutAStationBothItemsAskForSetup) {
  Set("LocationCode", "");
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  EXPECT_EQ(DayInfo(kObservationItem), "<BF>Latest Weather - setup required");
  EXPECT_EQ(DayInfo(kForecastItem), "<BF>Weather Forecast - setup required");
  // Refreshing without a station is not an error: it returns S_OK and sends nothing.
  EXPECT_EQ(p.Refresh(kObservationItem), S_OK);
  Settle();
  EXPECT_EQ(server_.RequestCount(), 0);
  // Double-clicking the tray icon asks for the setup.
  ASSERT_TRUE(tray::ClickTrayIcon(p.HiddenWindow(), kTrayIconId, WM_LBUTTONDBLCLK));
  win::PumpMessages();
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Korvel Weather Plugin");
  EXPECT_EQ(ui_.MessageBoxes()[0].text.rfind("The Korvel Weather Plugin requires configuration.", 0), 0u);
}

TEST_F(WeatherPluginTest, DayInfoAnswersForTodayAndTheForecastDays) {
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  // The observation answers for today only, the forecast for today and the four days after it.
  // Both refuse the past.
  struct Case {
    int item, offset;
    bool answers;
  } cases[] = {{0, 0, true}, {0, -1, false}, {0, 1, false}, {1, 0, true},
               {1, 4, true}, {1, 5, false}, {1, -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(DayInfo(c.item, c.offset) != "<E_FAIL>", c.answers) << c.item << " " << c.offset;
  BSTR text = nullptr;
  // February 30 is not a date and 2 is not an item; either one is enough for a refusal.
  EXPECT_EQ(p.GetDayInfo(0, 2, 30, 2026, &text), E_FAIL);
  EXPECT_EQ(p.GetDayInfo(2, 12, 18, 2026, &text), E_FAIL);
}

TEST_F(WeatherPluginTest, RefreshIsThrottledSoTheServerIsNotFlooded) {
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  ASSERT_EQ(server_.RequestCount(), 1);
  const std::time_t success = gNow.load();
  // A success blocks refreshing for the next 14 seconds and allows it at 15. The request made at
  // 15 succeeds and starts the wait again, so the step at 16, one second later, adds none.
  struct Step {
    std::time_t after;  // seconds after the success
    int requests;       // total requests once the refresh ran
  } steps[] = {{3, 1}, {4, 1}, {10, 1}, {14, 1}, {15, 2}, {16, 2}};
  for (const Step& s : steps) {
    // Steps count from the first success, not from the step before.
    gNow = success + s.after;
    p.Refresh(kObservationItem);
    Settle();
    EXPECT_EQ(server_.RequestCount(), s.requests) << s.after;
  }
  // After a failure only the 4-second rule holds.
  server_.Reply("/decoded/KJFK.TXT", {"500 Internal Server Error", "down"});
  // Long enough after the good download at 15 seconds for this one, the third request, to go out
  // and fail.
  gNow += 20;
  p.Refresh(kObservationItem);
  Settle();
  ASSERT_EQ(p.Status(kObservationItem), kStatusFailed);
  const std::time_t lastSuccess = gNow.load();
  // A failure does not start a new wait: two seconds after it the refresh goes out as the fourth
  // request.
  gNow = lastSuccess + 2;
  p.Refresh(kObservationItem);
  Settle();
  EXPECT_EQ(server_.RequestCount(), 4);  // within 4 s of the last success (still the fresh one)
  EXPECT_EQ(p.Refresh(5), E_FAIL);
}

TEST_F(WeatherPluginTest, TheRefreshCycleRunsOnTheIntervalKeptInASaneRange) {
  // The interval is in minutes and is held between 1 and 1440, so 0 and -3 both give 60000 ms and
  // 999999 gives one day.
  struct Case {
    const char* interval;
    UINT periodMs;
  } cases[] = {{"5", 5 * 60000}, {"0", 60000}, {"-3", 60000}, {"999999", 1440u * 60000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    Set("UpdateInterval", c.interval);
    WeatherPlugin& p = Create();
    p.InitializeInfo();
    Settle();
    const int before = server_.RequestCount();
    // Stopping one millisecond short and then adding it pins the period exactly. gNow stands still
    // throughout, so the cycle's download goes out although by that clock no time has passed since
    // the last success: the throttle on Refresh does not hold it back.
    ui_.AdvanceClock(c.periodMs - 1);
    Settle();
    EXPECT_EQ(server_.RequestCount(), before);
    ui_.AdvanceClock(1);
    Settle();
    EXPECT_EQ(server_.RequestCount(), before + 1);
    plugin_.reset();
  }
}

TEST_F(WeatherPluginTest, TheAgeBarGrowsAndTheTemperatureTurnsRed) {
  Set("RedTimeout", "2");  // an hour
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  // One step is 450 seconds, so 449 gives 0, 450 gives 1 and 3600 gives 8; at 7200 all 16 columns
  // of the bar are red. The temperature itself turns red at 3660 seconds, not yet at 3659.
  struct Step {
    std::time_t age;  // seconds since the observation
    int steps;
    bool aged;
  } steps[] = {{60, 0, false}, {449, 0, false}, {450, 1, false}, {3600, 8, false},
               {3659, 8, false}, {3660, 8, true}, {7200, 16, true}};
  for (const Step& s : steps) {
    gNow = kObservedAt + s.age;
    // The icon catches up with the moved clock when the age timer fires.
    ui_.AdvanceClock(kAgeTimerMilliseconds);
    win::PumpMessages();
    EXPECT_EQ(p.AgeSteps(), s.steps) << s.age;
    EXPECT_EQ(p.Aged(), s.aged) << s.age;
    // Looked up again in each pass so that the pixels read are those of the current icon.
    const tray::TrayIconState* icon = tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId);
    ASSERT_TRUE(icon);
    int red = 0;
    // The number of red pixels in the bottom row is the length of the bar.
    for (int x = 0; x < 16; ++x) red += icon->icon.Pixel(x, 15) == kv::canvas::Rgb(255, 0, 0);
    EXPECT_EQ(red, s.steps) << s.age;
  }
}

TEST_F(WeatherPluginTest, RedTimeoutZeroNeverAges) {
  Set("RedTimeout", "0");
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  gNow = kObservedAt + 48 * 3600;
  ui_.AdvanceClock(kAgeTimerMilliseconds);
  EXPECT_FALSE(p.Aged());
  // Zero switches off only the red temperature; the steps go on counting. 48 hours make 384 of
  // them, well beyond the 16 columns of the icon.
  EXPECT_GT(p.AgeSteps(), 16);
}

TEST_F(WeatherPluginTest, TheTrayIconShowsTheTemperatureAndComesBackWhenLost) {
  Set("Metric", "1");
  WeatherPlugin& p = Create();
  // The icon is there as soon as the plug-in is made, with a general tip until the first report
  // arrives.
  const tray::TrayIconState* icon = tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->tip, "Latest temperature");
  EXPECT_EQ(icon->callbackMessage, kTrayCallbackMessage);
  p.InitializeInfo();
  // The worker leaves the icon to the plug-in's own thread: nothing changes until its messages
  // are delivered.
  p.WaitForDownload(kObservationItem);
  // The download has ended, but its messages are still queued, so the old tip must still show.
  EXPECT_EQ(tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId)->tip, "Latest temperature");
  win::PumpMessages();
  icon = tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->tip, "Temperature at 12/18/2026 11:30 PM (Celsius)");
  // "-19" and the degree sign: the minus glyph's bar in white, and the sign at the right.
  EXPECT_EQ(icon->icon.Pixel(1, 7), kv::canvas::Rgb(255, 255, 255));
  EXPECT_EQ(icon->icon.Pixel(14, 3), kv::canvas::Rgb(255, 255, 255));

  tray::ClearTrayIcons();  // the desktop's tray restarted
  // Nothing tells the plug-in that its icon is gone; the age timer puts it back.
  ui_.AdvanceClock(kAgeTimerMilliseconds);
  EXPECT_TRUE(tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId));
  // Saved now because p refers to an object that no longer exists after the reset.
  const HWND hidden = p.HiddenWindow();
  plugin_.reset();
  EXPECT_FALSE(tray::FindTrayIcon(hidden, kTrayIconId));
  EXPECT_FALSE(IsWindow(hidden));
}

TEST_F(WeatherPluginTest, TheTrayMenuOffersSetupAndRefreshAtThePointer) {
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  ASSERT_EQ(server_.RequestCount(), 1);
  ui_.SetCursorPos(POINT{1200, 1000});
  // Choosing the setup item also ends in a download, which takes the total from 2 to 3.
  struct Case {
    std::vector<win::MenuPick> picks;  // none: dismissed
    int requests;                      // total once the menu's command ran
  } cases[] = {{{}, 1}, {{win::MenuPick("Refresh")}, 2}, {{win::MenuPick("Setup Weather Plugin...")}, 3}};
  for (const Case& c : cases) {
    gNow += 20;  // past the refresh throttle
    // Picks are queued before the click because the menu takes its answer while it is open. An
    // empty list leaves it dismissed.
    for (const win::MenuPick& pick : c.picks) ui_.PickMenuItems({pick});
    ASSERT_TRUE(tray::ClickTrayIcon(p.HiddenWindow(), kTrayIconId, WM_RBUTTONUP));
    // Delivers the click, which runs the menu and its command; only then is there a download for
    // Settle to wait for.
    win::PumpMessages();
    Settle();
    EXPECT_EQ(server_.RequestCount(), c.requests);
  }
  ASSERT_EQ(ui_.Menus().size(), 3u);
  const win::MenuRecord menu = ui_.Menus()[0];
  EXPECT_EQ(menu.owner, p.HiddenWindow());
  EXPECT_EQ(menu.at.x, 1200);
  EXPECT_EQ(menu.at.y, 1000);
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].text, "Setup Weather Plugin...");
  EXPECT_EQ(menu.items[1].text, "Refresh");
  // A right button press alone, or a left click, shows no menu.
  tray::ClickTrayIcon(p.HiddenWindow(), kTrayIconId, WM_RBUTTONDOWN);
  win::PumpMessages();
  EXPECT_EQ(ui_.Menus().size(), 3u);
}

TEST_F(WeatherPluginTest, NoTrayIconWhenSysTrayIsOff) {
  Set("SysTray", "0");
  WeatherPlugin& p = Create();
  p.InitializeInfo();
  Settle();
  EXPECT_FALSE(tray::FindTrayIcon(p.HiddenWindow(), kTrayIconId));
}

TEST_F(WeatherPluginTest, AStoppedDownloadWritesNothingAndNoWorkerOutlivesThePlugin) {
  // The reply is held back for 20 seconds and the time-out below is 30, so within the test only a
  // cancel can end the download.
  server_.Reply("/decoded/KJFK.TXT", {"200 OK", WeatherFixture("KJFK.TXT"), "", 20000});
  WeatherPlugin& p = Create(30000);
  p.InitializeInfo();
  while (server_.RequestCount() == 0) std::this_thread::yield();
  // Setup stops the download; its pages are not there yet, so it answers as cancelled.
  EXPECT_EQ(p.Setup(nullptr), E_FAIL);
  win::PumpMessages();
  // A stopped download must not count as a success, nor leave any text behind.
  EXPECT_NE(p.Status(kObservationItem), kStatusOk);
  EXPECT_TRUE(p.Text(kObservationItem).empty());
  // The object goes while the refresh's download runs: the worker is cancelled and joined.
  while (server_.RequestCount() < 2) std::this_thread::yield();
  plugin_.reset();
  // Getting here is the result: a worker that ignored the cancel would keep the reset above
  // waiting for the late reply.
  SUCCEED();
}

TEST_F(WeatherPluginTest, SettingsAreWrittenBackButNotTheWindowPosition) {
  Set("xPos", "40");
  Set("UpdateInterval", "0");
  WeatherPlugin& p = Create();
  // With the file gone, whatever is read below was written by SaveInfoSettings and is not left
  // over from Set.
  std::filesystem::remove(ini_);
  ASSERT_EQ(p.SaveInfoSettings(), S_OK);
  // The 0 was raised to the minimum of 1 on loading, and the corrected value is what gets saved.
  EXPECT_EQ(GetPrivateProfileIntA("General", "UpdateInterval", -1, ini_.c_str()), 1);
  // Getting back the default of -7 shows that the key was not written.
  EXPECT_EQ(GetPrivateProfileIntA("General", "xPos", -7, ini_.c_str()), -7);
  EXPECT_EQ(GetPrivateProfileIntA("DayInfo1", "Use", -7, ini_.c_str()), 1);
  char include[128];
  GetPrivateProfileStringA("General", "Include", "", include, sizeof include, ini_.c_str());
  // With no Include setting given, all 99 places are on; the buffer of 128 has room for them and
  // the terminator.
  EXPECT_EQ(std::string(include), std::string(99, '1'));
  // Red occupies the lowest byte of a colour value, so 255 is pure red.
  EXPECT_EQ(p.Settings().agedText, 255u);
}

}  // namespace
}  // namespace korvel::weather
