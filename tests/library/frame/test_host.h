#pragma once
// A host for the frame's tests: its own setting groups, stores, date and callbacks, and the host
// context that points at them, as a calendar program builds it.
#include <string>

#include "common/date.h"
#include "library/events/event_store.h"
#include "library/frame/host_context.h"
#include "library/settings/settings_file.h"

struct TestHost {
  SettingsGroups settings{false, '/'};
  c_EventGroupTable groups;
  c_EventStore events;
  c_EventStore themes;
  c_Date today{3, 5, 2025};
  GUID selected = GUID_NULL;
  HostCallbacks callbacks{};
  std::string settingsFile = "/tmp/none/Korv001.ini";
  HostContext context{};

  TestHost() { events.SetGroupTable(&groups); }

  HostContext* Context() {
    HostContext& c = context;
    c = HostContext{};
    c.events = &events;
    c.themeEvents = &themes;
    c.currentDate = &today;
    c.fonts = &settings.fonts;
    c.groups = &groups;
    c.colors = &settings.colors;
    c.customColors = &settings.customColors;
    c.weekdayColors = &settings.weekdayColors;
    c.sounds = &settings.sounds;
    c.general = &settings.packed;
    c.reals = &settings.reals;
    c.texts = &settings.texts;
    c.images = &settings.images;
    c.currentTheme = &settings.themeName;
    c.email = &settings.email;
    c.selectedList = &selected;
    c.settingsFile = settingsFile.c_str();
    c.callbacks = &callbacks;
    c.displayColors = 1 << 24;
    return &c;
  }

  // Adds an event on a date to the store (a list first when there is none).
  void AddEvent(const char* text, const c_Date& date) {
    if (events.GetListCount() == 0) events.AddList("Personal");
    c_Event* ev = events.NewEvent();
    ev->SetText(text);
    ev->SetDateFields(date);
    events.AddCopy(ev, false, nullptr);
    events.DestroyEvent(ev);
  }
};
