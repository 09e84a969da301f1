#pragma once
// The entry point of printing: a day's event list or information list as the parent's list
// control holds it, a month's or a year's events.
#include "common/date.h"
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// kind 0: the events of a day (the lines of list box listId in parent), 1: the events of the
// date's month, 2: of its year, 4: a day's information (list box listId).  The plug-in events
// are rebuilt for the year of date first.  Failures end the printout silently.
KV_EXPORT_C void KVPrintEvents(HWND parent, int listId, HostContext* context, c_Date* date, int kind);
