/*
 * Builds what one event's row shows, leaving the description unset only when both the rule kind
 * and the start of the text mark a moon condition.
 */
#include "library/events/event_row_look.h"

#include <cstring>

#include "library/events/rule_text.h"

namespace korvel::events {

korvel::ui::EventRowLook EventRowLookOf(const c_Event& event) {
  korvel::ui::EventRowLook look;
  look.text = event.GetText();
  look.clock = event.Time().GetMode() != 0;
  const bool moon = event.GetRuleKind() == kMoonConditionRule &&
                    look.text.compare(0, std::strlen(kMoonConditionText), kMoonConditionText) == 0;
  if (!moon) look.description = RuleDescription(event);
  return look;
}

}  // namespace korvel::events
