/*
 * Builds the day's information as plain text lines: the expanded header first, then what the info
 * plug-ins say about the date. DayInfoLines gathers the used items from the host's info table,
 * orders them by position, asks each plug-in for its text and passes that through PlainDayInfo,
 * which turns the markup into plain or terminal text.
 */
#include "host/reference/day_info.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/datetext.h"
#include "host/reference/reference_host.h"
#include "platform/component/bstr.h"

namespace korvel::host {

namespace {

constexpr int kInfoHeaderText = 17;  // text setting "InfoHeader"

}  // namespace

// Without ansi, "<B>Sun\t<FO>05:12\tMoon" becomes "Sun 05:12", then a new line with "Moon"
// indented by two spaces: a tab directly before "<FO>" is a space, another tab a line break.
// Unknown tags are copied as they stand.
std::string PlainDayInfo(const std::string& text, bool ansi) {
  static const char* const kBold[] = {"<BF>", "<B>"};
  static const char* const kPlain[] = {"<FI>", "<FO>", "<F>"};
  std::string out;
  bool bold = false;
  const auto endBold = [&] {
    if (bold && ansi) out += "\x1b[0m";
    bold = false;
  };
  for (size_t i = 0; i < text.size();) {
    bool tag = false;
    for (const char* t : kBold)
      if (text.compare(i, std::strlen(t), t) == 0) {
        // Closes a bold run still open, so each start sequence gets one reset.
        endBold();
        if (ansi) out += "\x1b[1m";
        bold = true;
        i += std::strlen(t);
        tag = true;
        break;
      }
    if (tag) continue;
    for (const char* t : kPlain)
      if (text.compare(i, std::strlen(t), t) == 0) {
        endBold();
        i += std::strlen(t);
        tag = true;
        break;
      }
    if (tag) continue;
    if (text[i] == '\t') {
      endBold();
      out += text.compare(i + 1, 4, "<FO>") == 0 ? " " : "\n  ";
      ++i;
      continue;
    }
    out += text[i++];
  }
  endBold();
  return out;
}

std::vector<std::string> DayInfoLines(ReferenceHost& host, const c_Date& date) {
  std::vector<std::string> lines{ExpandDateTokens(host.Settings().texts.Get(kInfoHeaderText).c_str(), date, 0)};
  struct Item {
    int position;
    IKorvelInfoPluginBase* info;
    int index;
  };
  std::vector<Item> items;
  auto& plugins = host.Plugins();
  // Entry 0 is the host's own standard items, which it draws itself.
  for (int p = 1; p < plugins.InfoCount(); ++p) {
    const plugins::InfoPluginEntry& entry = plugins.InfoTable()[p];
    if (!entry.info) continue;
    // The index is the plug-in's own item number, which can differ from the place in the chain.
    for (const plugins::InfoItemRecord* r = entry.firstItem; r; r = r->next)
      if (r->use == 1) items.push_back(Item{r->position, entry.info, r->index});
  }
  // Stable, so items sharing a position stay in table order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.position < b.position; });
  for (const Item& item : items) {
    component::c_Bstr text;
    if (item.info->GetDayInfo(static_cast<SHORT>(item.index), static_cast<SHORT>(date.GetMonth()),
                              static_cast<SHORT>(date.GetDay()), static_cast<SHORT>(date.GetYear()),
                              text.out()) != S_OK)
      continue;
    std::istringstream plain(PlainDayInfo(text.Text(), false));
    for (std::string line; std::getline(plain, line);)
      if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace korvel::host
