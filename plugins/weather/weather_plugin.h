#pragma once
// WeatherPlugin: two delayed day-information items, the latest observation (item 0) and the
// city forecast (item 1), downloaded in the background, and the temperature icon in the
// notification area.
//
// Threads: the object lives on the thread that created it (the host's), which also runs its
// hidden window's timers and messages.  Each item has at most one download worker; a running
// one is cancelled and joined before a new one starts, and a stopped worker writes nothing
// more.  Workers touch the records only under the object's lock and never call window or tray
// functions: they post to the hidden window, and the object's own thread does the rest.
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/http/http.h"
#include "platform/windows/types.h"
#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"
#include "plugins/weather/report_fetch.h"
#include "plugins/weather/weather_settings.h"

namespace korvel::weather {

constexpr int kObservationItem = 0;
constexpr int kForecastItem = 1;

// Messages of the hidden window.
constexpr UINT kTrayCallbackMessage = 0x8064;  // WM_APP + 100
constexpr UINT kSubclassMessage = 0x8065;      // WM_APP + 101
constexpr UINT kObservationStored = 0x8066;    // a worker stored an observation (wParam: item)
constexpr UINT kTrayIconId = 1;
constexpr UINT kAgeTimerId = 3;  // refresh timers are item + 1
constexpr UINT kAgeTimerMilliseconds = 30000;

// One information item's state.  Shared fields are read and written under the object's lock.
struct WeatherInfoRecord {
  bool busy = false;  // the text is being formatted
  std::u16string text;
  std::string code;  // station (item 0) or forecast location (item 1)
  std::time_t lastSuccess = 0;
  std::time_t lastNotice = 0;
  std::thread worker;  // joinable until joined after its run
  long timerId = -1;
  HWND notifyWindow = nullptr;
  UINT notifyMessage = 0;
  SHORT pluginId = 0;
  SHORT item = 0;
  int status = kStatusOk;
  std::shared_ptr<http::c_HttpClient> client;  // held during one download
  unsigned generation = 0;  // a worker of an older generation was stopped
};

struct WeatherPluginOptions {
  std::string settingsPath;                  // empty: the file beside the module
  std::function<std::time_t()> clock;        // seconds since 1970; empty: the real clock
  long httpTimeoutMilliseconds = http::kDefaultTimeoutMilliseconds;
  int smallIconHeight = 16;
};

extern const plugins::PluginClass kWeatherPluginClass;

class WeatherPlugin final : public plugins::c_PluginObject {
 public:
  explicit WeatherPlugin(WeatherPluginOptions options = {});
  WeatherPlugin(const WeatherPlugin&) = delete;
  WeatherPlugin& operator=(const WeatherPlugin&) = delete;

  HRESULT SaveInfoSettings() override;
  HRESULT InitializeInfo() override;
  HRESULT Refresh(SHORT nInfoNum) override;
  HRESULT SetNotification(LONG hWnd, LONG nMessage, SHORT nPluginID) override;
  HRESULT GetTimestamp(SHORT nInfoNum, LONG* pnTimestamp) override;
  HRESULT Setup(HWND hParent) override;

  // For the host's code and tests that look inside.
  const WeatherSettings& Settings() const { return settings_; }
  HWND HiddenWindow() const { return hidden_; }
  int Status(int item) const;
  std::u16string Text(int item) const;
  std::string Tooltip() const;
  std::string Temperature() const;
  int AgeSteps() const { return ageSteps_; }
  bool Aged() const { return aged_; }
  // Waits for the item's running download to end by itself (a test's way to let it finish).
  void WaitForDownload(int item);
  // Handles one of the hidden window's messages.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  ~WeatherPlugin() override;
  bool DayInfo(int index, int month, int day, int year, std::u16string* text) override;

 private:
  std::time_t Now() const;
  // Starts a new download of an item (stopping a running one) and its periodic timer.
  void StartDownload(int item);
  void StartWorker(int item);
  void StartTimer(int item);
  void KillItemTimer(int item);
  // Cancels and joins the item's worker; tellHost: post the status change it makes.
  void StopWorker(int item, bool tellHost = true);
  void FetchObservation(int item, unsigned generation, std::shared_ptr<http::c_HttpClient> client,
                        std::string code);
  // Under the lock: stamps the notice and posts it to the host.
  void NotifyHostLocked(WeatherInfoRecord& record);
  void UpdateAge(bool fromTimer);
  void DrawTrayIcon(bool add);
  void TrayTooltipOnly();
  void RemoveTrayIcon();
  void OnTrayMouse(UINT mouseMessage);
  // The tray icon's right-click menu: setup, or refresh both items.
  void TrayMenu();

  WeatherPluginOptions options_;
  WeatherSettings settings_;
  HWND hidden_ = nullptr;
  bool trayShown_ = false;
  long ageTimer_ = -1;

  mutable std::mutex mutex_;  // guards the records and the display values below
  std::condition_variable busyCleared_;
  WeatherInfoRecord records_[2];
  std::string temperature_;              // of the last report, at most 32 characters
  std::string tooltip_ = "Latest temperature";
  std::optional<std::time_t> observedAt_;
  int ageSteps_ = 0;  // object thread only
  bool aged_ = false;
};

}  // namespace korvel::weather
