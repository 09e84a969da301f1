// Where the zone rule comes from: TZ itself, or the footer of a zone file.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/timezone/timezone.h"

namespace {

constexpr std::streamsize kMaxZoneFile = 1 << 20;

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The POSIX rule that a version 2 (or later) zone file carries after its 64-bit data, between
// two newlines.  Empty when the file is not such a file or has no rule.
std::string ZoneFileRule(const std::string& bytes) {
  constexpr size_t kHeader = 44;
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  auto block = [&](size_t at, size_t timeSize, size_t leapSize, size_t* size) {
    if (at + kHeader > bytes.size() || std::memcmp(data + at, "TZif", 4) != 0) return false;
    const unsigned char* c = data + at + 20;
    uint64_t isut = BigEndian32(c), isstd = BigEndian32(c + 4), leap = BigEndian32(c + 8),
             time = BigEndian32(c + 12), type = BigEndian32(c + 16), chars = BigEndian32(c + 20);
    *size = kHeader + time * timeSize + time + type * 6 + chars + leap * leapSize + isstd + isut;
    return at + *size <= bytes.size();
  };
  size_t first = 0, second = 0;
  if (!block(0, 4, 8, &first) || bytes[4] < '2' || !block(first, 8, 12, &second)) return {};
  size_t footer = first + second;
  if (footer >= bytes.size() || bytes[footer] != '\n') return {};
  size_t end = bytes.find('\n', footer + 1);
  if (end == std::string::npos) return {};
  return bytes.substr(footer + 1, end - footer - 1);
}

std::string ZoneFilePath(const char* tz) {
  if (!tz) return "/etc/localtime";
  if (*tz == ':') ++tz;
  if (*tz == '/') return tz;
  const char* dir = std::getenv("TZDIR");
  return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + tz;
}

// The rule in effect: TZ when it is a rule, else the zone file's footer.  Zone files are read
// again only when they change, and each year's record is worked out once for a rule: the
// day-by-day walks of the astronomy and the agenda ask for the same year thousands of times.
class RuleSource {
 public:
  bool ForYear(int year, TIME_ZONE_INFORMATION* info) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string rule;
    if (!Current(&rule)) return false;
    if (rule != cachedRule_) {
      cachedRule_ = rule;
      years_.clear();
    }
    if (auto found = years_.find(year); found != years_.end()) {
      *info = found->second;
      return true;
    }
    if (!TimeZoneFromPosixRule(rule.c_str(), year, info)) return false;
    if (years_.size() >= kCachedYears) years_.clear();
    years_.emplace(year, *info);
    return true;
  }

 private:
  static constexpr size_t kCachedYears = 64;

  bool Current(std::string* rule) {
    const char* tz = std::getenv("TZ");
    if (tz && *tz == '\0') {
      *rule = "UTC0";
      return true;
    }
    if (tz && *tz != ':') {
      // TZ's own text is a rule when it reads as one; the answer is kept with the text.
      if (tz != tzText_) {
        tzText_ = tz;
        TIME_ZONE_INFORMATION probe;
        tzIsRule_ = TimeZoneFromPosixRule(tz, 2000, &probe);
      }
      if (tzIsRule_) {
        *rule = tz;
        return true;
      }
    }
    std::string path = ZoneFilePath(tz);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (path != path_ || st.st_mtim.tv_sec != stamp_.tv_sec || st.st_mtim.tv_nsec != stamp_.tv_nsec ||
        st.st_ino != inode_ || st.st_size != size_) {
      path_ = path;
      stamp_ = st.st_mtim;
      inode_ = st.st_ino;
      size_ = st.st_size;
      rule_ = ReadRule(path);
    }
    *rule = rule_;
    return !rule_.empty();
  }

  static std::string ReadRule(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes(kMaxZoneFile, '\0');
    in.read(bytes.data(), kMaxZoneFile);
    bytes.resize(static_cast<size_t>(in.gcount()));
    return ZoneFileRule(bytes);
  }

  std::mutex mutex_;
  std::string tzText_;
  bool tzIsRule_ = false;
  std::string cachedRule_;
  std::unordered_map<int, TIME_ZONE_INFORMATION> years_;
  std::string path_, rule_;
  timespec stamp_{};
  ino_t inode_ = 0;
  off_t size_ = -1;
};

RuleSource& Source() {
  static RuleSource source;
  return source;
}

}  // namespace

bool GetTimeZoneInformationForYear(int year, TIME_ZONE_INFORMATION* info) {
  if (!info) return false;
  *info = TIME_ZONE_INFORMATION{};
  if (year < 1 || year > 9000 || !Source().ForYear(year, info)) {
    *info = TIME_ZONE_INFORMATION{};
    return false;
  }
  return true;
}

uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  tzset();
  localtime_r(&now, &local);
  if (!GetTimeZoneInformationForYear(local.tm_year + 1900, info)) return TIME_ZONE_ID_INVALID;
  if (info->DaylightDate.wMonth == 0 || info->StandardDate.wMonth == 0) return TIME_ZONE_ID_UNKNOWN;
  return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
