// Locale conventions from the C library's LC_TIME data.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/locale/locale.h"

#include "platform/codepage/codepage.h"

namespace {

// Builds the names, pictures and week start used to show dates and times, from the C library's
// locale data or a fixed English set. LocaleTimeInfoFor opens a locale, and InfoOf reads it,
// converting names to the process's code page and strftime formats to Windows pictures.
// UserLocaleTimeInfo picks the locale from the environment and caches the result under a mutex.
// FormatDate and FormatTime pass that result to the picture formatters.
LocaleTimeInfo EnglishInfo() {
  static const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[12] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
  LocaleTimeInfo info;
  for (int i = 0; i < 7; ++i) {
    info.dayNames[i] = kDays[i];
    info.shortDayNames[i] = std::string(kDays[i], 3);
  }
  for (int i = 0; i < 12; ++i) {
    info.monthNames[i] = kMonths[i];
    info.shortMonthNames[i] = std::string(kMonths[i], 3);
  }
  info.shortDatePicture = "M/d/yyyy";
  info.longDatePicture = "dddd, MMMM d, yyyy";
  info.timePicture = "h:mm:ss tt";
  info.timePictureNoSeconds = "h:mm tt";
  return info;
}

// These names take the built-in English data without asking the C library. The empty name, meaning
// that no variable is set, is among them; "en_GB" is not and is looked up.
bool IsEnglishName(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 ||
         name.rfind("en_US", 0) == 0;
}

std::string UserLocaleName() {
  // This is the POSIX order of precedence, and a variable set to an empty string counts as unset.
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

// Text in the locale's character set to the process's code page; what it cannot show becomes '?'.
class ToCodePage {
 public:
  // Opens the converter once for many strings. If iconv does not know the pair, cd_ holds iconv's
  // error value of -1, and the call operator then returns its text unconverted.
  explicit ToCodePage(const char* codeset)
      : cd_(iconv_open(("CP" + std::to_string(korvel::codepage::Active()) + "//TRANSLIT").c_str(), codeset)) {}
  ~ToCodePage() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // The object owns the iconv descriptor, and a copy would close it a second time.
  ToCodePage(const ToCodePage&) = delete;
  ToCodePage& operator=(const ToCodePage&) = delete;

  std::string operator()(const char* text) const {
    std::string in(text ? text : "");
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return in;
    std::string out;
    char buf[256];
    char* src = in.data();
    size_t left = in.size();
    // Puts the descriptor back into its initial state, so a string that ended in an error does not
    // affect the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      // iconv moves src and dst on and lowers left and room, so each pass continues where the last
      // one stopped.
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      // E2BIG only means that buf is full: its contents were appended above and the loop goes on.
      // Other errors step over one input byte, so the loop also ends on malformed or cut-off text.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        out += '?';
        ++src;
        --left;
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// A strftime format as a Windows picture; letters outside the conversions are quoted.
std::string PictureOf(const std::string& format, const std::string& ampmFormat) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 == format.size()) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'')
        out += c == '\'' ? std::string("''") : std::string("'") + c + "'";
      else
        out += c;
      continue;
    }
    char k = format[++i];
    bool unpadded = false;
    // Skips the flags between the percent sign and the conversion letter. Only "-" changes the
    // picture: "%-d.%-m.%Y" gives "d.M.yyyy", while "%d.%m.%Y" gives "dd.MM.yyyy".
    while ((k == '-' || k == '_' || k == '0' || k == 'E' || k == 'O') && i + 1 < format.size()) {
      unpadded = unpadded || k == '-';
      k = format[++i];
    }
    switch (k) {
      case 'd': out += unpadded ? "d" : "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += unpadded ? "M" : "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'b': case 'h': out += "MMM"; break;
      case 'B': out += "MMMM"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'H': out += unpadded ? "H" : "HH"; break;
      case 'k': out += "H"; break;
      case 'I': out += unpadded ? "h" : "hh"; break;
      case 'l': out += "h"; break;
      case 'M': out += "mm"; break;
      case 'S': out += "ss"; break;
      case 'p': case 'P': out += "tt"; break;
      case 'T': out += "HH:mm:ss"; break;
      case 'R': out += "HH:mm"; break;
      // The inner call gets an empty 12-hour format, so a "%r" inside the locale's own format
      // falls back to the default, which contains none, and the recursion ends.
      case 'r': out += PictureOf(ampmFormat.empty() ? "%I:%M:%S %p" : ampmFormat, {}); break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      case '%': out += '%'; break;
      default: break;  // time zones, week numbers and the like have no picture
    }
  }
  return out;
}

// The time picture without its seconds and the separator before them.
std::string WithoutSeconds(const std::string& picture) {
  size_t s = picture.find("ss");
  if (s == std::string::npos) s = picture.find('s');
  if (s == std::string::npos) return picture;
  size_t end = s;
  while (end < picture.size() && picture[end] == 's') ++end;
  size_t begin = s;
  while (begin > 0 && std::strchr("mhH's", picture[begin - 1]) == nullptr) --begin;
  return picture.substr(0, begin) + picture.substr(end);
}

// The weekday the locale's weeks start on (0 = Sunday): the C library keeps a reference day
// (a date as yyyymmdd) and the first day's place counted from it, 1 being the reference day.
int FirstWeekdayOf(locale_t loc) {
  // For this item glibc returns the number itself in place of a pointer, so the result is cast and
  // must not be dereferenced. The item below is a real pointer, whose first byte is the value.
  const auto reference = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, loc)));
  const int first = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc)[0]);
  int y = static_cast<int>(reference / 10000), m = static_cast<int>(reference / 100 % 100), d = static_cast<int>(reference % 100);
  // Locale data that makes no sense falls back to Sunday; the month check also guards the table
  // index below.
  if (y <= 0 || m < 1 || m > 12 || d < 1 || first < 1 || first > 7) return 0;
  // Sakamoto's weekday of the reference day, 0 = Sunday.
  static const int kMonthShift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) --y;
  // For 19971130 the sum is 1997 + 499 - 19 + 4 + 2 + 30 = 2513, which 7 divides, so the reference
  // day is a Sunday. A first day of 2 then gives (0 + 2 - 1) % 7 = 1, Monday.
  const int referenceDay = (y + y / 4 - y / 100 + y / 400 + kMonthShift[m - 1] + d) % 7;
  return (referenceDay + first - 1) % 7;
}

LocaleTimeInfo InfoOf(locale_t loc) {
  LocaleTimeInfo info;
  info.firstWeekday = FirstWeekdayOf(loc);
  // The locale's strings are in its own character set, so the converter is opened from that set's
  // name.
  ToCodePage convert(nl_langinfo_l(CODESET, loc));
  for (int i = 0; i < 7; ++i) {
    // DAY_1 is Sunday, which matches the weekday numbers used by the formatters.
    info.dayNames[i] = convert(nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), loc));
    // The cut comes after the conversion, so it counts bytes in the process's code page and not in
    // the locale's character set.
    info.shortDayNames[i] = convert(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), loc)).substr(0, 3);
  }
  for (int i = 0; i < 12; ++i) {
    info.monthNames[i] = convert(nl_langinfo_l(static_cast<nl_item>(MON_1 + i), loc));
    info.shortMonthNames[i] = convert(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), loc)).substr(0, 3);
  }
  std::string dateFormat = nl_langinfo_l(D_FMT, loc);
  std::string timeFormat = nl_langinfo_l(T_FMT, loc);
  std::string ampmFormat = nl_langinfo_l(T_FMT_AMPM, loc);
  info.am = convert(nl_langinfo_l(AM_STR, loc));
  info.pm = convert(nl_langinfo_l(PM_STR, loc));

  info.shortDatePicture = PictureOf(dateFormat, ampmFormat);
  size_t day = info.shortDatePicture.find('d');
  size_t month = info.shortDatePicture.find('M');
  size_t year = info.shortDatePicture.find('y');
  // The order of the fields in the short picture decides the long one. "dd.MM.yyyy" has the day at
  // 0 and the month at 3, giving "dddd, d MMMM yyyy"; "yyyy-MM-dd" gives "yyyy MMMM d, dddd".
  info.dayFirst = day != std::string::npos && day < month;
  bool yearFirst = year != std::string::npos && year < day && year < month;
  info.longDatePicture = info.dayFirst ? "dddd, d MMMM yyyy"
                         : yearFirst   ? "yyyy MMMM d, dddd"
                                       : "dddd, MMMM d, yyyy";

  info.timePicture = PictureOf(timeFormat, ampmFormat);
  // Letter case matters here: "h" is the 12-hour field and "H" the 24-hour one.
  info.twelveHour = info.timePicture.find('h') != std::string::npos;
  // Where the mark stands is a property of the 12-hour form, whichever form is in use.
  std::string twelveHourPicture = PictureOf(ampmFormat.empty() ? timeFormat : ampmFormat, {});
  size_t mark = twelveHourPicture.find('t');
  // In "tt hh:mm:ss" the mark at 0 comes before the hour at 3, so it is first; in "hh:mm:ss tt" it
  // is not.
  info.amPmFirst = mark != std::string::npos && mark < twelveHourPicture.find_first_of("hH");
  info.timePictureNoSeconds = WithoutSeconds(info.timePicture);
  return info;
}

// The mutex guards the other fields. The loaded flag is needed because an empty name is a valid
// key and equals the initial value of name.
struct Cache {
  std::mutex mutex;
  std::string name;
  bool loaded = false;
  LocaleTimeInfo info;
};

}  // namespace

LocaleTimeInfo LocaleTimeInfoFor(const std::string& localeName) {
  if (IsEnglishName(localeName)) return EnglishInfo();
  // LC_CTYPE is loaded along with LC_TIME because the character set InfoOf asks for belongs to it.
  locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0));
  // A locale that is not installed gets the English data, so callers have no error to handle.
  if (loc == static_cast<locale_t>(0)) return EnglishInfo();
  LocaleTimeInfo info = InfoOf(loc);
  // The strings from nl_langinfo_l belong to the locale, so it is freed only after InfoOf has
  // copied them.
  freelocale(loc);
  return info;
}

const LocaleTimeInfo& UserLocaleTimeInfo() {
  static Cache cache;
  std::lock_guard<std::mutex> lock(cache.mutex);
  // The environment is read on each call, so a changed variable takes effect at the next one,
  // while the locale is loaded again only when the name differs.
  std::string name = UserLocaleName();
  if (!cache.loaded || name != cache.name) {
    cache.info = LocaleTimeInfoFor(name);
    cache.name = name;
    cache.loaded = true;
  }
  return cache.info;
}

// A date that FormatDatePicture rejects gives an empty string here too.
std::string FormatDate(const SYSTEMTIME& date, bool shortForm) {
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  return FormatDatePicture(info, date, shortForm ? info.shortDatePicture : info.longDatePicture);
}

std::string FormatTime(const SYSTEMTIME& time, bool withSeconds) {
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  return FormatTimePicture(info, time, withSeconds ? info.timePicture : info.timePictureNoSeconds);
}

#if defined(__SANITIZE_ADDRESS__)
// The C library keeps the search list it builds from LOCPATH in newlocale for the life of the
// process; the leak checker is told so rather than failing every program that reads a locale.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\nleak:__argz_create_sep\n";
}
#endif
