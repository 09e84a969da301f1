// Calls before AstroSetup compute for latitude 0, longitude 0, height 0, twilight −18° with the
// geocentric radius 0.9985.  Its own program, so that nothing has set the observer before.
#include <gtest/gtest.h>

#include "astro/exports.h"
#include "astro/korvel_astro.h"

namespace {

TEST(Defaults, BeforeTheFirstSetup) {
  using namespace korvel::astro;
  EXPECT_EQ(Site().latitudeDegrees, 0.0);
  EXPECT_EQ(Site().longitudeDegrees, 0.0);
  EXPECT_EQ(Site().heightMetres, 0.0);
  EXPECT_EQ(Site().twilightAltitudeDegrees, -18.0);
  EXPECT_EQ(Site().geocentricRadius, 0.9985);

  double before[6];
  AstroCalcDay(2460389.5, &before[0], &before[1], &before[2], &before[3], &before[4], &before[5]);
  AstroSetup(0.0, 0.0, 0.0, -18.0);
  double after[6];
  AstroCalcDay(2460389.5, &after[0], &after[1], &after[2], &after[3], &after[4], &after[5]);
  // The same place; the default radius is 10 km short of the equator's, which moves the Moon's
  // parallax, and its rise and set, by a second or so.
  for (int i = 0; i < 6; ++i) {
    EXPECT_GT(before[i], 2460389.5) << i;
    EXPECT_NEAR(before[i], after[i], 5.0 / 86400.0) << i;
  }
}

}  // namespace
