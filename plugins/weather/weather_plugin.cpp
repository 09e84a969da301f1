// The weather plug-in object: settings, downloads and their workers, timers, age and tray icon.
#include "plugins/weather/weather_plugin.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "common/date.h"
#include "platform/component/bstr.h"
#include "platform/tray/tray.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window.h"
#include "plugins/weather/observation.h"
#include "plugins/weather/temperature_icon.h"

namespace korvel::weather {

const plugins::PluginClass kWeatherPluginClass = {
    {{0xF7A05D2D, 0x1F4A, 0x4BCD, {0x87, 0x7F, 0x02, 0x45, 0x27, 0xE2, 0x30, 0x5C}},
     {0x569B9E44, 0x842A, 0x4AC1, {0x8A, 0x4A, 0x93, 0xF1, 0x99, 0xD2, 0x4C, 0x4E}},
     "KVWeatherPlugin.WeatherPlugin.1",
     "KVWeatherPlugin.WeatherPlugin",
     "WeatherPlugin Class",
     "KVWeatherPlugin 1.0 Type Library"},
    "KVWeatherPlugin"};

namespace {

constexpr const char* kHiddenWindowTitle = "Korvel Weather Plugin Hidden Window";
constexpr const char* kMessageCaption = "Korvel Weather Plugin";
constexpr const char* kConfigurationText =
    "The Korvel Weather Plugin requires configuration. Plugin setup may be accessed through the "
    "Korvel 'File|Settings|Day Information and Plugins...' menu item or by right-clicking the "
    "Weather Plugin tray icon.";
constexpr const char* kUnavailableText = "Unable to obtain weather information at this time.";
// The tray icon's menu (the plug-in's own "MNU_POPUP"; the library has another by that name).
constexpr UINT kMenuSetup = 32771;
constexpr UINT kMenuRefresh = 32772;
const win::MenuTemplate kTrayMenu{"MNU_POPUP",
                                  {{kMenuSetup, "Setup Weather Plugin..."}, {kMenuRefresh, "Refresh"}}};
KORVEL_MENU_TEMPLATE(kTrayMenu);

// GetDayInfo waits in steps of a second for a text being formatted, but not for ever.
constexpr int kMaxBusyWaitSteps = 60;
// Today and the four days after it.
constexpr int kForecastDays = 5;

plugins::PluginDescription Describe(const std::string& settingsPath) {
  plugins::PluginDescription d;
  d.name = "Weather Plugin";
  d.interfaces = plugins::kInfoInterface | plugins::kDelayedInterface | plugins::kSetupInterface;
  // The order must match kObservationItem and kForecastItem, as the item numbers index both this
  // list and the records.
  d.infoNames = {"Latest observed weather", "US forecast weather"};
  d.settingsPath = settingsPath;
  return d;
}

LRESULT HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* plugin = reinterpret_cast<WeatherPlugin*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that arrive while the window is being created come before the constructor has stored
  // the object pointer, so they get the default handling.
  if (!plugin) return DefWindowProcA(window, message, wParam, lParam);
  return plugin->OnMessage(message, wParam, lParam);
}

bool ValidItem(SHORT item) { return item == kObservationItem || item == kForecastItem; }

}  // namespace

// The base class is initialised first, so Describe reads the settings path before options is moved
// into options_.
WeatherPlugin::WeatherPlugin(WeatherPluginOptions options)
    : c_PluginObject(Describe(options.settingsPath)), options_(std::move(options)) {
  settings_ = LoadWeatherSettings(SettingsPath());
  records_[kObservationItem].code = settings_.locationCode;
  records_[kForecastItem].code = settings_.forecastLocCode;
  for (int i = 0; i < 2; ++i) records_[i].item = static_cast<SHORT>(i);
  // The window must exist before the tray icon and the timers, which are all tied to its handle,
  // and it needs the object pointer before it can pass messages to OnMessage.
  hidden_ = CreateWindowA(kHiddenWindowTitle, HiddenWindowProc, FALSE);
  SetWindowLongPtrA(hidden_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SendMessageA(hidden_, kSubclassMessage, 0, 0);
  if (settings_.sysTray) {
    // No report has arrived yet, so this first icon shows two dashes and the initial tooltip.
    DrawTrayIcon(true);
    ageTimer_ = static_cast<long>(SetTimer(hidden_, kAgeTimerId, kAgeTimerMilliseconds, nullptr));
  }
}

// The workers are joined before the window goes, because they post to it and use this object's
// members. StopWorker is told not to post a notice, and the tray icon is removed while the window
// that identifies it still exists.
WeatherPlugin::~WeatherPlugin() {
  for (int item = 0; item < 2; ++item) {
    StopWorker(item, false);
    KillItemTimer(item);
  }
  if (ageTimer_ != -1) KillTimer(hidden_, kAgeTimerId);
  RemoveTrayIcon();
  DestroyWindow(hidden_);
}

std::time_t WeatherPlugin::Now() const {
  return options_.clock ? options_.clock() : std::time(nullptr);
}

int WeatherPlugin::Status(int item) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_[item].status;
}

std::u16string WeatherPlugin::Text(int item) const {
  // The text is copied while the lock is held, since a worker may replace it at any moment; the
  // caller gets its own copy.
  std::lock_guard<std::mutex> lock(mutex_);
  return records_[item].text;
}

std::string WeatherPlugin::Tooltip() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tooltip_;
}

std::string WeatherPlugin::Temperature() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return temperature_;
}

// ---- the plug-in interfaces ----

HRESULT WeatherPlugin::SaveInfoSettings() {
  c_PluginObject::SaveInfoSettings();
  SaveWeatherSettings(settings_, SettingsPath());
  return S_OK;
}

HRESULT WeatherPlugin::InitializeInfo() {
  {
    // The lock is confined to this block because StartDownload takes the same mutex, which is not
    // recursive; calling it with the lock held would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    // The forecast reports are not read yet: the item waits for its setup.
    WeatherInfoRecord& forecast = records_[kForecastItem];
    forecast.status = kStatusSetupRequired;
    forecast.lastSuccess = Now();
    NotifyHostLocked(forecast);
    WeatherInfoRecord& observation = records_[kObservationItem];
    // Without a station neither a download nor a timer is started, and Refresh will also leave the
    // item alone while it has this status.
    if (observation.code.empty()) {
      observation.status = kStatusSetupRequired;
      observation.lastSuccess = Now();
      NotifyHostLocked(observation);
      return S_OK;
    }
  }
  if (Infos()[kObservationItem].Use) StartDownload(kObservationItem);
  return S_OK;
}

HRESULT WeatherPlugin::Refresh(SHORT nInfoNum) {
  if (!ValidItem(nInfoNum)) return E_FAIL;
  int status;
  std::time_t lastSuccess;
  {
    // Both values are copied under the lock, which is released before StartDownload or StartTimer
    // takes it again.
    std::lock_guard<std::mutex> lock(mutex_);
    status = records_[nInfoNum].status;
    lastSuccess = records_[nInfoNum].lastSuccess;
  }
  if (status == kStatusSetupRequired) return S_OK;
  // The time runs from the last success, not the last attempt. Ten seconds after it an item with
  // kStatusOk is refused, but one that has failed since is fetched again. Before the first success
  // lastSuccess is 0, so the elapsed time is huge and the request passes.
  const std::time_t elapsed = Now() - lastSuccess;
  // Requests within 4 seconds, or within 14 seconds of a success, are ignored so that the host
  // cannot flood the server; an ignored one also leaves a running download alone.
  if (elapsed > 4 && (status != kStatusOk || elapsed > 14)) {
    StartDownload(nInfoNum);
  } else if (records_[nInfoNum].timerId == -1) {
    StartTimer(nInfoNum);  // the cycle goes on even when this request was too soon
  }
  return S_OK;
}

HRESULT WeatherPlugin::SetNotification(LONG hWnd, LONG nMessage, SHORT nPluginID) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < 2; ++i) {
    // Both items share the window, message and plug-in id; the host tells them apart by the item
    // number in lParam. The handle goes through intptr_t because a LONG can be narrower than a
    // pointer.
    records_[i].notifyWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(hWnd));
    records_[i].notifyMessage = static_cast<UINT>(nMessage);
    records_[i].pluginId = nPluginID;
    records_[i].item = static_cast<SHORT>(i);
  }
  return S_OK;
}

HRESULT WeatherPlugin::GetTimestamp(SHORT nInfoNum, LONG* pnTimestamp) {
  // The value handed out is the time of the last notice, which also moves when a download starts
  // or fails, so it does not date the text.
  if (!ValidItem(nInfoNum) || !pnTimestamp) return E_FAIL;
  std::lock_guard<std::mutex> lock(mutex_);
  *pnTimestamp = static_cast<LONG>(records_[nInfoNum].lastNotice);
  return S_OK;
}

HRESULT WeatherPlugin::Setup(HWND) {
  for (int item = 0; item < 2; ++item) {
    // StopWorker turns a "querying" status into a failure and KillItemTimer resets the timer id to
    // -1. The Refresh calls below rely on this: one that comes too soon for a download still
    // restarts the timer.
    StopWorker(item);
    KillItemTimer(item);
  }
  // The setup pages are not offered yet: the sheet counts as cancelled.
  Refresh(kObservationItem);
  Refresh(kForecastItem);
  // TrayMenu saves the settings on S_OK, so this result keeps it from writing them.
  return E_FAIL;
}

bool WeatherPlugin::DayInfo(int index, int month, int day, int year, std::u16string* text) {
  // Month and year are checked before c_Date sees them. The day's upper limit depends on the
  // month, so the first of the month is set to get its length: April 31 is refused because 31 >
  // 30.
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9000) return false;
  c_Date asked;
  asked.SetDate(month, 1, year);
  if (day > asked.GetDaysInMonth()) return false;
  asked.SetDate(month, day, year);
  const std::time_t now = Now();
  std::tm local{};
  localtime_r(&now, &local);
  c_Date today;
  today.SetDate(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  const int offset = asked.GetDayNumber() - today.GetDayNumber();
  // An observation answers for today alone (offset 0), a forecast for offsets 0 to 4; past days
  // get nothing.
  if (offset < 0 || offset >= (index == kObservationItem ? 1 : kForecastDays)) return false;

  std::unique_lock<std::mutex> lock(mutex_);
  WeatherInfoRecord& record = records_[index];
  // wait_for releases the lock while it sleeps, which lets the worker store its text and clear
  // busy. When the steps run out, the text is used as it stands.
  for (int step = 0; record.busy && step < kMaxBusyWaitSteps; ++step)
    busyCleared_.wait_for(lock, std::chrono::milliseconds(1000));
  std::string head = index == kObservationItem ? "<BF>Latest Weather" : "<BF>Weather Forecast";
  // A failed download leaves the earlier text in the record, so the heading may say "last attempt
  // failed" above an older observation.
  head += StatusSuffix(record.status);
  *text = component::WidenText(head);
  if (index == kObservationItem) *text += record.text;
  return true;
}

// ---- downloads ----

void WeatherPlugin::StartDownload(int item) {
  if (item != kObservationItem) return;  // forecasts come with their own reader
  StartWorker(item);
  // Restarting the timer after a requested download puts the next automatic one a full interval
  // later.
  StartTimer(item);
}

void WeatherPlugin::StartTimer(int item) {
  KillItemTimer(item);
  // The interval is in minutes: 30 gives 1,800,000 milliseconds.
  const UINT period = static_cast<UINT>(settings_.updateInterval) * 60000u;
  // Timer ids are item + 1, which OnMessage turns back into the item; kAgeTimerId must stay
  // outside that range.
  UINT_PTR id = SetTimer(hidden_, static_cast<UINT_PTR>(item + 1), period, nullptr);
  std::lock_guard<std::mutex> lock(mutex_);
  records_[item].timerId = id ? static_cast<long>(id) : -1;
}

void WeatherPlugin::KillItemTimer(int item) {
  long id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The id is taken and set to -1 in one locked step, and KillTimer is called after the lock is
    // released. A second call finds -1 and does nothing.
    id = std::exchange(records_[item].timerId, -1);
  }
  if (id != -1) KillTimer(hidden_, static_cast<UINT_PTR>(id));
}

void WeatherPlugin::StartWorker(int item) {
  // The old worker must be joined first: assigning a new thread over one that is still joinable
  // ends the program.
  StopWorker(item);
  auto client = std::make_shared<http::c_HttpClient>();
  client->SetTimeoutMilliseconds(options_.httpTimeoutMilliseconds);
  std::lock_guard<std::mutex> lock(mutex_);
  WeatherInfoRecord& record = records_[item];
  record.client = client;
  // The thread starts while the lock is held, and its first step is to take that lock, so it
  // cannot see a half-filled record. Generation, client and code are passed along, so a later
  // change to the record does not affect this run.
  record.worker = std::thread(&WeatherPlugin::FetchObservation, this, item, record.generation,
                              client, record.code);
}

// Works in three steps: mark the run as outdated and cancel it under the lock, join it without the
// lock, then tidy the record under the lock again. The worker needs the mutex to reach its exit,
// so joining with the lock held could deadlock.
void WeatherPlugin::StopWorker(int item, bool tellHost) {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    WeatherInfoRecord& record = records_[item];
    ++record.generation;  // whatever the old worker still does is no longer stored
    if (record.client) record.client->Cancel();
    // The outdated worker returns without touching busy, so it is cleared here and DayInfo is
    // woken; otherwise the flag would stay set.
    if (record.busy) {
      record.busy = false;
      busyCleared_.notify_all();
    }
    // Moving the thread out leaves the record with an empty one, so it cannot be joined twice.
    worker = std::move(record.worker);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(mutex_);
  WeatherInfoRecord& record = records_[item];
  record.client.reset();
  // A download cut short did not succeed; left at "querying" the item would claim one runs.
  if (record.status == kStatusQuerying) {
    record.status = kStatusFailed;
    if (tellHost) NotifyHostLocked(record);
  }
}

void WeatherPlugin::WaitForDownload(int item) {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    worker = std::move(records_[item].worker);
  }
  // The generation is left alone and nothing is cancelled, so the worker still stores its result.
  // The join runs without the lock because the worker needs it to finish.
  if (worker.joinable()) worker.join();
}

void WeatherPlugin::NotifyHostLocked(WeatherInfoRecord& record) {
  // The notice is stamped even when no host window is registered, so GetTimestamp still moves on.
  // Posting does not wait for the receiver, which matters because the caller holds the lock.
  record.lastNotice = Now();
  if (record.notifyWindow)
    PostMessageA(record.notifyWindow, record.notifyMessage,
                 static_cast<WPARAM>(static_cast<std::intptr_t>(record.pluginId)),
                 static_cast<LPARAM>(record.item));
}

// Runs on the worker thread. Between its locked blocks the item may be stopped, so each block
// compares the generation again before it writes anything.
void WeatherPlugin::FetchObservation(int item, unsigned generation,
                                     std::shared_ptr<http::c_HttpClient> client, std::string code) {
  // The reference stays valid because the records are part of the object and the destructor joins
  // the worker.
  WeatherInfoRecord& record = records_[item];
  std::string url, include;
  bool metric;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (record.generation != generation) return;
    record.status = kStatusQuerying;
    NotifyHostLocked(record);
    // The settings are copied here so that the download and the formatting can run without the
    // lock.
    url = settings_.observationServer;
    include = settings_.include;
    metric = settings_.metric;
  }
  // Ends the run: stores the status (unless this worker was stopped meanwhile) and tells the host.
  auto finish = [&](int status) {
    // Takes the lock itself, so it must not be called with the lock held. A false result means the
    // run was stopped and nothing was stored.
    std::lock_guard<std::mutex> lock(mutex_);
    if (record.generation != generation) return false;
    record.status = status;
    // This drops the record's share alone; the worker's own client pointer keeps the object alive
    // until it returns.
    record.client.reset();
    NotifyHostLocked(record);
    return true;
  };
  FetchedReport report = FetchReport(*client, url, code);
  if (report.status != kStatusOk) {
    finish(report.status);
    return;
  }

  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (record.generation != generation) return;
    // Set after the download, so DayInfo waits for the short formatting step and not for the
    // network.
    record.busy = true;
  }
  ObservationResult result;
  const bool formatted = FormatObservation(report.body, include, metric, &result) > 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (record.generation != generation) return;  // the stop cleared the busy flag
    record.busy = false;
    busyCleared_.notify_all();
    // A report that cannot be formatted leaves the last text, temperature and tooltip in place;
    // the status below becomes kStatusFailed.
    if (formatted) {
      record.text = component::WidenText(result.text);
      record.lastSuccess = Now();
      temperature_ = result.temperature;
      // Without an observation time the earlier time and tooltip are kept, though the temperature
      // is already the new one.
      if (result.observedAt) {
        observedAt_ = result.observedAt;
        tooltip_ = ObservationTooltip(result.localTime, metric);
      }
    }
  }
  // Drawing the tray icon belongs to the object's thread, so the worker posts a message, and
  // UpdateAge does the rest there. A stopped run posts nothing.
  if (finish(formatted ? kStatusOk : kStatusFailed))
    PostMessageA(hidden_, kObservationStored, static_cast<WPARAM>(item), 0);
}

// ---- the hidden window, the age and the tray icon ----

LRESULT WeatherPlugin::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kSubclassMessage:
      return 0;
    case WM_TIMER:
      if (wParam == kAgeTimerId) {
        UpdateAge(true);
      } else if (wParam == kObservationItem + 1 || wParam == kForecastItem + 1) {
        const int item = static_cast<int>(wParam) - 1;
        // The window timer repeats by itself, so a tick starts just the worker; StartDownload
        // would also set the timer anew.
        if (item == kObservationItem) StartWorker(item);
      }
      return 0;
    case kObservationStored:
      UpdateAge(false);
      return 0;
    case kTrayCallbackMessage:
      OnTrayMouse(static_cast<UINT>(lParam));
      return 0;
    default:
      return DefWindowProcA(hidden_, message, wParam, lParam);
  }
}

void WeatherPlugin::UpdateAge(bool fromTimer) {
  std::optional<std::time_t> observedAt;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observedAt = observedAt_;
  }
  int steps = 0;
  bool aged = false;
  if (observedAt) {
    // An observation time ahead of the clock counts as age zero.
    const std::time_t age = std::max<std::time_t>(0, Now() - *observedAt);
    // A full bar spans two hours whatever the icon's size.
    const std::time_t stepLength = IconSide(options_.smallIconHeight) == 12 ? 600 : 450;
    // At 3,700 seconds a 16-pixel icon has 3700 / 450 = 8 red steps and a 12-pixel one 3700 / 600
    // = 6. The cap at 1000 keeps the value well within an int.
    steps = static_cast<int>(std::min<std::time_t>(age / stepLength, 1000));
    // The time-out counts half hours, and 0 turns it off. A value of 4 means 120 minutes; as the
    // age is in whole minutes and must exceed that, the icon turns red at 121.
    aged = settings_.redTimeout != 0 && age / 60 > static_cast<std::time_t>(settings_.redTimeout) * 30;
  }
  // The comparison must come before the new values are stored. They are stored even without a tray
  // icon, so AgeSteps and Aged stay current.
  const bool unchanged = steps == ageSteps_ && aged == aged_;
  ageSteps_ = steps;
  aged_ = aged;
  if (!trayShown_) return;
  // A timer tick that changes nothing refreshes just the tooltip. A newly stored observation
  // redraws the icon even at equal age, as the temperature may differ.
  if (fromTimer && unchanged) TrayTooltipOnly();
  else DrawTrayIcon(false);
}

void WeatherPlugin::DrawTrayIcon(bool add) {
  TemperatureIconStyle style;
  style.size = options_.smallIconHeight;
  style.metric = settings_.metric;
  style.transparent = settings_.transparent;
  style.ageBar = settings_.ageBar;
  style.aged = aged_;
  style.ageSteps = ageSteps_;
  style.textColour = settings_.textColor;
  style.agedColour = settings_.agedText;
  NOTIFYICONDATAA data;
  data.hWnd = hidden_;
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallbackMessage;
  // Declared outside the locked block because data.hIcon points to it until the Shell_NotifyIconA
  // calls are done.
  kv::canvas::Image icon;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    icon = DrawTemperatureIcon(temperature_, style);
    // Copies at most one character less than the field holds, so a longer tooltip is cut.
    std::strncpy(data.szTip, tooltip_.c_str(), sizeof data.szTip - 1);
  }
  data.hIcon = &icon;
  // A change to an icon that is gone (the desktop's tray restarted) puts it back.
  if (add || !Shell_NotifyIconA(NIM_MODIFY, &data)) Shell_NotifyIconA(NIM_ADD, &data);
  trayShown_ = true;
}

void WeatherPlugin::TrayTooltipOnly() {
  NOTIFYICONDATAA data;
  data.hWnd = hidden_;
  data.uID = kTrayIconId;
  data.uFlags = NIF_TIP;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::strncpy(data.szTip, tooltip_.c_str(), sizeof data.szTip - 1);
  }
  // When the change is refused the icon is taken to be gone, and a complete one is added, since
  // this data carries no image or callback message.
  if (!Shell_NotifyIconA(NIM_MODIFY, &data)) DrawTrayIcon(true);
}

void WeatherPlugin::RemoveTrayIcon() {
  if (!trayShown_) return;
  NOTIFYICONDATAA data;
  data.hWnd = hidden_;
  data.uID = kTrayIconId;
  // The icon is identified by its window handle and id, so this has to happen before the window is
  // destroyed.
  Shell_NotifyIconA(NIM_DELETE, &data);
  trayShown_ = false;
}

void WeatherPlugin::OnTrayMouse(UINT mouseMessage) {
  if (mouseMessage == WM_RBUTTONUP) {
    TrayMenu();
    return;
  }
  // Mouse messages other than a right-button release and a left double-click are ignored.
  if (mouseMessage != WM_LBUTTONDBLCLK) return;
  bool setupRequired, bothHaveText;
  {
    // The answers are collected under the lock and the message boxes shown after it is released; a
    // box held open under the lock would block the workers.
    std::lock_guard<std::mutex> lock(mutex_);
    setupRequired = records_[0].status == kStatusSetupRequired ||
                    records_[1].status == kStatusSetupRequired;
    bothHaveText = !records_[0].text.empty() && !records_[1].text.empty();
  }
  // Missing setup takes precedence over missing text, and one item in that state is enough.
  if (setupRequired) MessageBoxA(nullptr, kConfigurationText, kMessageCaption, MB_OK);
  else if (!bothHaveText) MessageBoxA(nullptr, kUnavailableText, kMessageCaption, MB_OK);
}

void WeatherPlugin::TrayMenu() {
  HMENU bar = LoadMenuA(win::ThisModule(), "MNU_POPUP");
  POINT at;
  GetCursorPos(&at);
  // The hidden window comes forward first, so the menu closes when the user clicks elsewhere.
  SetForegroundWindow(hidden_);
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(GetSubMenu(bar, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hidden_, nullptr));
  // With TPM_RETURNCMD the choice comes back as the return value, so the menu can be destroyed
  // before it is acted on. Closing the menu without a choice gives 0, which matches neither
  // command.
  DestroyMenu(bar);
  if (chosen == kMenuSetup) {
    if (Setup(nullptr) == S_OK) SaveInfoSettings();
  } else if (chosen == kMenuRefresh) {
    // Menu refreshes go through the same limits as the host's, so choosing this again within
    // seconds of a success downloads nothing.
    Refresh(kObservationItem);
    Refresh(kForecastItem);
  }
}

}  // namespace korvel::weather
