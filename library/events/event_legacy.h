#pragma once
// Events as older releases kept them in four sections of the settings file ("Events",
// "Events2", "Events3", "Alarms", key "Item%d"); read only, the first save moves them to the
// events file.
//
//   item:    month (0-1), separator (2: "-" for an application event), day (3-4), separator,
//            year (6-9), weekday digit or space (10), text (from 11)
//   events2: "-"-separated rule kind digit + count, lookahead, group letter ("0" none, "A" = 1),
//            sign ("<" earlier) + shift days, weekend rule
//   events3: acknowledged day number
//   alarms:  "*" or empty for none, else the alarm time text
#include "library/events/event.h"

// Fills ev (reset first) from the four values; the event gets a new id and the timestamp now.
// A text longer than the events file can carry is cut to that length.
void ReadLegacyEvent(const char* item, const char* events2, const char* events3, const char* alarms, c_Event& ev);
