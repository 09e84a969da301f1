// libFuzzer target for the settings texts a user's or a theme's file can hold: the packed,
// real and colour strings, font specifications and paths.  Whatever comes in, the groups must
// write back strings of their fixed widths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/settings/color_settings.h"
#include "library/settings/font_settings.h"
#include "library/settings/packed_settings.h"
#include "library/settings/real_settings.h"
#include "library/settings/setting_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  PackedSettings packed;
  packed.Parse(text);
  if (packed.Format().size() != PackedSettings::kStringLength) std::abort();
  packed.ParseTheme(text);
  if (packed.Format().size() != PackedSettings::kStringLength) std::abort();

  RealSettings reals;
  reals.Parse(text);
  if (reals.Format().size() != RealSettings::kStringLength) std::abort();

  ColorSettings colors;
  colors.Parse(text);
  colors.ParseTheme(text);
  if (colors.Format().size() != 6u * ColorSettings::kCount) std::abort();
  WeekdayColors weekdays;
  weekdays.Parse(text);
  if (weekdays.Format().size() != 6u * WeekdayColors::kCount) std::abort();

  FontSettings fonts;
  for (int i = 0; i < FontSettings::kCount; i += 9) {
    fonts.ParseFont(i, text);
    // What is written reads back as the same text.
    const std::string written = fonts.FormatFont(i);
    FontSpec again = fonts.Get(i);
    ParseFontSpec(written, again);
    if (!written.empty() && FormatFontSpec(again) != written) std::abort();
  }

  const std::string absolute = AbsoluteSettingPath(text);
  (void)RelativeSettingPath(absolute);
  (void)OpenableSettingPath(absolute);
  return 0;
}
