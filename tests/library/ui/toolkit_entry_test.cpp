// Every entry point's copy-in puts the host's dialog scheme on the dialogs it opens.
#include <gtest/gtest.h>

#include "library/frame/library_state.h"
#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/schemes.h"

namespace {

using namespace korvel::ui;

TEST(SchemeEntryTest, TheCopyInAppliesTheHostsSchemeEachTime) {
  SettingsGroups host(false, '/');
  HostContext context{};
  context.colors = &host.colors;
  context.general = &host.packed;
  context.images = &host.images;
  context.fonts = &host.fonts;
  for (int scheme : {7, 20, -1}) {
    LoadNamedScheme(scheme, host);
    ASSERT_TRUE(CopyIn(&context));
    EXPECT_EQ(CurrentDialogScheme(), SchemeFromSettings(host)) << scheme;
  }
  EXPECT_EQ(CurrentDialogScheme().matte.corners[0], kSystemButtonFace);
}

}  // namespace
