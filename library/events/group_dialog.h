#pragma once
// The event-group dialog ("DLG_GROUP"): a group's name, its day-tile colours (the fill picker),
// its symbol text (character map) and font (font chooser), the symbol's offset from the tile's
// centre, its icon (icon browser), the three flags and the group alarm, with a sample tile.
#include "library/events/event_group.h"
#include "library/settings/font_spec.h"
#include "platform/windows/window.h"

namespace korvel::events {

struct GroupDialogHost {
  FontSpec eventsFont;            // the character map shows the symbol's characters in it
  long displayColors = 1 << 24;   // the host's display colours, for the fill picker
  COLORREF* customColors = nullptr;
};

// Edits group (a new one has id 0); OK checks the name with the group rules (the dialog stays
// open after a refusal).  True on OK.
bool RunGroupDialog(HWND owner, c_EventGroup& group, const c_EventGroupTable& table, const GroupDialogHost& host);

constexpr int kGrpName = 701, kGrpUseColour = 702, kGrpColours = 703, kGrpUseSymbol = 704, kGrpSymbol = 705,
              kGrpSymbolInsert = 706, kGrpFont = 707, kGrpUp = 708, kGrpDown = 709, kGrpLeft = 710,
              kGrpRight = 711, kGrpCentre = 712, kGrpIcon = 713, kGrpResetIcon = 714, kGrpSymbolIsIcon = 715,
              kGrpIconInList = 716, kGrpAlarm = 717, kGrpSample = 718, kGrpOffsetText = 719, kGrpIconPath = 720,
              kGrpNameLabel = 721, kGrpSymbolLabel = 722;

}  // namespace korvel::events
