// OccursOn against the shared workload's counts of 1,000 rules over 2000-2099.
#include <gtest/gtest.h>

#include "bench/events/workload.h"

namespace {

// The size is asserted first, because a fixture that loaded short would let the loop pass with few
// rules checked. Each rule walks its own copy of the first day through the same kDays days.
TEST(RecurrenceWorkload, CountsOverACenturyMatchIndependentEngines) {
  auto rules = workload::LoadRules(KORVEL_SOURCE_DIR "/tests/fixtures/events/rules-1000.tsv");
  ASSERT_EQ(rules.size(), 1000u);
  const c_Date first(1, 1, workload::kFirstYear);
  for (const auto& r : rules) {
    c_Event e;
    workload::ApplyRule(r, &e);
    int count = 0;
    c_Date d(first);
    for (int i = 0; i < workload::kDays; ++i, d.NextDay()) count += e.OccursOn(d);
    EXPECT_EQ(count, r.expected) << "rule " << r.id << " (" << r.category << ")";
  }
}

}  // namespace
