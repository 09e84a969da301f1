// korvel render: draws the calendar's looks into PNG files, so that they can be looked at.
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "library/settings/fill_drawing.h"
#include "library/settings/settings_file.h"
#include "library/ui/calendar/calendar_render.h"

namespace korvel::cli {
namespace {

// Draws either one background fill or the sample calendar into an image in memory and saves it as
// a PNG. Run chooses the renderer by its first word. Both renderers read their options and the
// output path, call args.Done(), draw through a canvas, save, and then report as text or as one
// JSON record. Bad options end in a UsageError before anything is drawn, and a picture that cannot
// be written gives exit status 1.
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
    "  --halign, --valign   0 left/top, 1 centre, 2 right/bottom (default 1)\n"
    "\n"
    "usage: korvel render preview OUT.png [--settings FILE.ini] [--monday] [--tab events|note|info]\n"
    "                             [--size WxH] [--json]\n"
    "\n"
    "  Draws the options preview's sample calendar (September 1997) with the looks of a\n"
    "  settings file (default: every setting at its default).  --size draws at a client\n"
    "  size instead of the size the settings ask for; --json prints the rectangles of the\n"
    "  controls and elements.\n";

// The four numbers are edges, not a position and a size: [10, 20, 110, 70] is 100 wide and 50
// high.
Json RectJson(const kv::canvas::Rect& r) {
  return Json::array({r.left, r.top, r.right, r.bottom});
}

// Writes the picture; false (with the reason on the terminal) when it cannot be written.
bool SavePicture(const kv::canvas::Image& image, const std::string& out) {
  if (image.SavePng(out)) return true;
  std::cerr << "korvel render: could not write \"" << out << "\"" << WriteFailureReason() << '\n';
  return false;
}

// Splits at the first lower-case "x" and checks each side by itself: "640x480" gives 640 and 480,
// each allowed from 1 to 8192. "640X480" has no separator and is refused.
kv::canvas::Size ParseSize(const std::string& size) {
  const size_t x = size.find('x');
  if (x == std::string::npos) throw UsageError("--size takes WxH: \"" + size + "\"");
  return kv::canvas::Size{static_cast<int>(ParseInteger(size.substr(0, x), 1, 8192, "width")),
                          static_cast<int>(ParseInteger(size.substr(x + 1), 1, 8192, "height"))};
}

// Takes one colour for all corners or four in the order top left, top right, bottom left, bottom
// right. Two, three or no colours are refused.
std::array<ColorRef, 4> ParseCorners(const std::string& text) {
  std::vector<ColorRef> colours;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto c = ParseColor(part);
    // The length is checked as well as the parse, so that a shorter or longer form which
    // ParseColor might accept is still refused. An empty part between two commas fails here too.
    if (part.size() != 6 || !c) throw UsageError("--corners takes six hex digits per colour: \"" + part + "\"");
    colours.push_back(*c);
  }
  if (colours.size() == 1) return {colours[0], colours[0], colours[0], colours[0]};
  if (colours.size() != 4) throw UsageError("--corners takes one colour or four");
  return {colours[0], colours[1], colours[2], colours[3]};
}

// Builds the fill in layers, each over the one before: a plain default, then the settings file,
// then the single options. So --settings with --corners keeps the file's picture and kind but
// takes the new colours.
int RenderFill(Args& args) {
  const bool json = args.Flag("--json");
  int width = 200, height = 150;
  if (auto size = args.Option("--size")) {
    const kv::canvas::Size wanted = ParseSize(*size);
    width = wanted.cx;
    height = wanted.cy;
  }
  BackgroundFill fill;
  fill.valid = true;
  // Four equal corners make a plain fill, here a light grey.
  fill.corners = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};
  const auto settings = args.OptionPath("--settings");
  const auto colour = args.Option("--color");
  if (colour && !settings) throw UsageError("--color needs --settings");
  if (settings) {
    // The error_code form does not throw, so a path that cannot be examined is reported in the
    // same way as one that does not exist.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*settings, ec)) throw UsageError("no such settings file: \"" + *settings + "\"");
    SettingsGroups groups;
    ReadSettingsFile(*settings, groups);
    const int base = colour ? static_cast<int>(ParseInteger(*colour, 0, ColorSettings::kCount - 1, "--color")) : 12;
    // Replaces the whole fill, the grey default included. The single options must therefore be
    // applied after it.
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
  // Alignment is set on the picture and not in the fill, so it has to follow ForFill, whose values
  // it overrides.
  if (halign) picture.hAlign = static_cast<int>(ParseInteger(*halign, 0, 2, "--halign"));
  if (valign) picture.vAlign = static_cast<int>(ParseInteger(*valign, 0, 2, "--valign"));
  // Kinds below kFillStretch show no picture, so an image given with kind 0 causes no warning. An
  // unreadable picture only warns: the PNG is still drawn and the exit status can still be 0.
  const bool wantsPicture = fill.kind >= kFillStretch && !fill.image.empty();
  if (wantsPicture && picture.Status() != Picture::kLoaded)
    std::cerr << "korvel render: cannot read the picture \"" << fill.image << "\"; the fill colour shows instead\n";

  kv::canvas::Image image(width, height);
  {
    // The block ends the canvas's life before the image is saved.
    kv::canvas::Canvas canvas(image);
    DrawFill(canvas, picture, fill.kind, kv::canvas::Rect{0, 0, width, height});
  }
  if (!SavePicture(image, out)) return 1;
  if (json) {
    Json j;
    j["file"] = out;
    j["width"] = width;
    j["height"] = height;
    // Reports the kind worked out for this picture and rectangle, which can differ from the one
    // asked for, as with kFillAuto. The rectangle must be the same one that was drawn.
    j["kind"] = ResolveFillKind(picture, fill.kind, kv::canvas::Rect{0, 0, width, height});
    j["gradient"] = picture.Gradient();
    j["image"] = picture.HasImage() ? Json(Utf8(fill.image)) : Json(nullptr);
    PrintJsonLine(j);
  } else {
    std::cout << "wrote " << out << " (" << width << "x" << height << ")\n";
  }
  return 0;
}

// Draws the sample calendar from settings alone; no user's events are opened.
int RenderPreview(Args& args) {
  using namespace korvel::ui;
  const bool json = args.Flag("--json");
  const bool monday = args.Flag("--monday");
  // A zero size means that none was asked for, and the layout then takes the size from the
  // settings.
  kv::canvas::Size size{};
  if (auto text = args.Option("--size")) size = ParseSize(*text);
  PaneTab tab = PaneTab::kEvents;
  if (auto text = args.Option("--tab")) {
    if (*text == "events") tab = PaneTab::kEvents;
    else if (*text == "note") tab = PaneTab::kNote;
    else if (*text == "info") tab = PaneTab::kInfo;
    else throw UsageError("--tab takes events, note or info: \"" + Utf8(*text) + "\"");
  }
  // Without --settings the groups stay as constructed, which is how every setting comes to have
  // its default.
  SettingsGroups groups;
  if (auto settings = args.OptionPath("--settings")) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*settings, ec)) throw UsageError("no such settings file: \"" + *settings + "\"");
    ReadSettingsFile(*settings, groups);
  }
  const std::string out = args.RequiredPath("OUT.png");
  args.Done();

  CalendarData data = SampleCalendar(groups, monday ? 1 : 0);
  data.pane.tab = tab;
  // The layout comes before the image because it decides the window's size. The same layout is
  // used for painting and for the JSON rectangles, so the two agree.
  const CalendarLayout layout = LayOutCalendar(groups, data.month, size);
  kv::canvas::Image image(layout.window.Width(), layout.window.Height());
  {
    kv::canvas::Canvas canvas(image);
    CalendarPictures pictures;
    PaintCalendar(canvas, groups, layout, data, layout.window, pictures);
  }
  if (!SavePicture(image, out)) return 1;
  if (json) {
    Json j;
    j["file"] = out;
    j["width"] = layout.window.Width();
    j["height"] = layout.window.Height();
    j["extent"] = Json::array({layout.extent.cx, layout.extent.cy});
    Json controls = Json::object();
    // JSON object keys are strings, so each control's number is written as text.
    for (const auto& [id, r] : layout.controls) controls[std::to_string(id)] = RectJson(r);
    j["controls"] = controls;
    Json elements = Json::object();
    // The keys are slot numbers, and empty rectangles are left out, so a reader must expect gaps
    // in the numbering.
    for (int e = 0; e < kPreviewElementSlots; ++e)
      if (const kv::canvas::Rect& r = layout.elements[static_cast<size_t>(e)]; !r.Empty())
        elements[std::to_string(e)] = RectJson(r);
    j["elements"] = elements;
    PrintJsonLine(j);
  } else {
    std::cout << "wrote " << out << " (" << layout.window.Width() << "x" << layout.window.Height() << ")\n";
  }
  return 0;
}

int Run(Args& args) {
  const std::string what = args.Required("what to render (fill, preview)");
  if (what == "fill") return RenderFill(args);
  if (what == "preview") return RenderPreview(args);
  throw UsageError("unknown thing to render \"" + Utf8(what) + "\" (fill, preview)");
}

}  // namespace

// kUsage and Run sit in the unnamed namespace, so other command sources can use the same names
// without a clash at link time.
KORVEL_COMMAND("render", "draw a background fill or the calendar preview into a PNG file", kUsage, Run);

}  // namespace korvel::cli
