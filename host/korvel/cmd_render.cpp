// korvel render: draws the calendar's looks into PNG files, so that they can be looked at.
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "library/settings/fill_drawing.h"
#include "library/settings/settings_file.h"

namespace korvel::cli {
namespace {

const char kUsage[] =
    "usage: korvel render fill OUT.png [--size WxH] [--settings FILE.ini [--color N]]\n"
    "                          [--corners C0[,C1,C2,C3]] [--image PATH] [--kind K]\n"
    "                          [--halign A] [--valign A] [--json]\n"
    "\n"
    "  Draws a background fill into a PNG picture of WxH pixels (default 200x150).\n"
    "  --settings FILE.ini  takes the fill of colour N's fill group (default 12, the\n"
    "                       window background) from a settings file\n"
    "  --corners            colours, six hex digits each (bbggrr): one for a plain fill,\n"
    "                       four (top left, top right, bottom left, bottom right) for a gradient\n"
    "  --image PATH         the picture; --kind 0 colour, 1 stretch, 2 tile, 3 fit width,\n"
    "                       4 fit height, 5 single, 6 fit width or height\n"
    "  --halign, --valign   0 left/top, 1 centre, 2 right/bottom (default 1)\n";

std::array<ColorRef, 4> ParseCorners(const std::string& text) {
  std::vector<ColorRef> colours;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto c = ParseColor(part);
    if (part.size() != 6 || !c) throw UsageError("--corners takes six hex digits per colour: \"" + part + "\"");
    colours.push_back(*c);
  }
  if (colours.size() == 1) return {colours[0], colours[0], colours[0], colours[0]};
  if (colours.size() != 4) throw UsageError("--corners takes one colour or four");
  return {colours[0], colours[1], colours[2], colours[3]};
}

int RenderFill(Args& args) {
  const bool json = args.Flag("--json");
  int width = 200, height = 150;
  if (auto size = args.Option("--size")) {
    const size_t x = size->find('x');
    if (x == std::string::npos) throw UsageError("--size takes WxH: \"" + *size + "\"");
    width = static_cast<int>(ParseInteger(size->substr(0, x), 1, 8192, "width"));
    height = static_cast<int>(ParseInteger(size->substr(x + 1), 1, 8192, "height"));
  }
  BackgroundFill fill;
  fill.valid = true;
  fill.corners = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};
  const auto settings = args.OptionPath("--settings");
  const auto colour = args.Option("--color");
  if (colour && !settings) throw UsageError("--color needs --settings");
  if (settings) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*settings, ec)) throw UsageError("no such settings file: \"" + *settings + "\"");
    SettingsGroups groups;
    ReadSettingsFile(*settings, groups);
    const int base = colour ? static_cast<int>(ParseInteger(*colour, 0, ColorSettings::kCount - 1, "--color")) : 12;
    fill = LoadFillFromSettings(base, groups.colors, groups.packed, groups.images);
  }
  if (auto corners = args.Option("--corners")) fill.corners = ParseCorners(*corners);
  if (auto image = args.OptionPath("--image")) fill.image = *image;
  if (auto kind = args.Option("--kind")) fill.kind = static_cast<int>(ParseInteger(*kind, 0, kFillAuto, "--kind"));
  const auto halign = args.Option("--halign");
  const auto valign = args.Option("--valign");
  const std::string out = args.RequiredPath("OUT.png");
  args.Done();

  Picture picture = Picture::ForFill(fill);
  if (halign) picture.hAlign = static_cast<int>(ParseInteger(*halign, 0, 2, "--halign"));
  if (valign) picture.vAlign = static_cast<int>(ParseInteger(*valign, 0, 2, "--valign"));
  const bool wantsPicture = fill.kind >= kFillStretch && !fill.image.empty();
  if (wantsPicture && picture.Status() != Picture::kLoaded)
    std::cerr << "korvel render: cannot read the picture \"" << fill.image << "\"; the fill colour shows instead\n";

  kv::canvas::Image image(width, height);
  {
    kv::canvas::Canvas canvas(image);
    DrawFill(canvas, picture, fill.kind, kv::canvas::Rect{0, 0, width, height});
  }
  if (!image.SavePng(out)) {
    std::cerr << "korvel render: could not write \"" << out << "\"" << WriteFailureReason() << '\n';
    return 1;
  }
  if (json) {
    Json j;
    j["file"] = out;
    j["width"] = width;
    j["height"] = height;
    j["kind"] = ResolveFillKind(picture, fill.kind, kv::canvas::Rect{0, 0, width, height});
    j["gradient"] = picture.Gradient();
    j["image"] = picture.HasImage() ? Json(Utf8(fill.image)) : Json(nullptr);
    PrintJsonLine(j);
  } else {
    std::cout << "wrote " << out << " (" << width << "x" << height << ")\n";
  }
  return 0;
}

int Run(Args& args) {
  const std::string what = args.Required("what to render (fill)");
  if (what == "fill") return RenderFill(args);
  throw UsageError("unknown thing to render \"" + Utf8(what) + "\" (fill)");
}

}  // namespace

KORVEL_COMMAND("render", "draw a background fill into a PNG file", kUsage, Run);

}  // namespace korvel::cli
