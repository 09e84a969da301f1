#include "library/events/events_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>

#include "library/events/event_line.h"
#include "library/events/event_store.h"
#include "library/events/file_columns.h"
#include "platform/profile/input_file.h"
#include "platform/profile/profile.h"
#include "platform/profile/replace_file.h"
#include "platform/windows/message_box.h"

// --- header and names

bool FormatEventsHeader(const EventsFileHeader& h, std::string* out) {
  if (h.version < 0 || h.version > 99 || h.valueA < 0 || h.valueA > 9 || h.listCount < 0 || h.listCount > 99 ||
      h.groupCount < 0 || h.groupCount > 0xFFF)
    return false;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "<%02d>%08x%08x%1d%02d%03x", h.version, h.newestTimestamp, h.valueB, h.valueA,
                h.listCount, h.groupCount);
  *out = buffer;
  return true;
}

bool ReadEventsHeader(const std::string& raw, EventsFileHeader* out) {
  const std::string line = korvel::events::WithoutLineEnd(raw);
  if (line.empty() || line[0] != '<') return false;
  EventsFileHeader h;
  h.version = std::atoi(line.c_str() + 1);
  auto close = line.find('>');
  if (close != std::string::npos) {
    korvel::events::Columns c(line);
    c.Skip(close + 1);
    long v = 0;
    if (c.Number(8, 16, &v)) h.newestTimestamp = static_cast<uint32_t>(v);
    if (c.Number(8, 16, &v)) h.valueB = static_cast<uint32_t>(v);
    if (c.Number(1, 10, &v)) h.valueA = static_cast<int>(v);
    if (c.Number(2, 10, &v) && v > 0) h.listCount = static_cast<int>(v);
    if (c.Number(3, 16, &v) && v > 0) h.groupCount = static_cast<int>(v);
  }
  *out = h;
  return true;
}

namespace {

// Position of the extension's "." in the file name part, or npos.
size_t ExtensionAt(const std::string& name) {
  size_t dot = name.find_last_of('.');
  size_t separator = name.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string::npos;
  return dot;
}

void SaveError(const std::string& text) { MessageBoxA(nullptr, text.c_str(), kErrorTitle, MB_OK | MB_ICONERROR); }

// Reads whole lines, however long, without their line end ("\n" or "\r\n").
class LineReader {
 public:
  explicit LineReader(FILE* in) : in_(in) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { std::free(buffer_); }
  bool Read(std::string* line) {
    ssize_t n = in_ ? getline(&buffer_, &capacity_, in_) : -1;
    if (n < 0) return false;
    line->assign(buffer_, static_cast<size_t>(n));
    if (!line->empty() && line->back() == '\n') line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
  }

 private:
  FILE* in_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string EventsFileProblem(const std::string& path) {
  std::string bytes;
  const auto read = korvel::platform::ReadInputFile(path, korvel::platform::kMaxTextFileBytes, &bytes);
  if (!read.ok()) return read.problem;
  // Even an empty store writes its header line.
  if (bytes.empty()) return "it is empty, and an events file has at least its header line";
  if (bytes.find('\0') != std::string::npos) return "it holds NUL bytes, which no events file has";
  for (size_t cr = bytes.find('\r'); cr != std::string::npos; cr = bytes.find('\r', cr + 1))
    if (cr + 1 == bytes.size() || bytes[cr + 1] != '\n') return "its lines end in a carriage return alone";
  const std::string first = bytes.substr(0, bytes.find('\n'));
  EventsFileHeader header;
  const bool isHeader = first.size() > 3 && first[0] == '<' && std::isdigit(static_cast<unsigned char>(first[1])) &&
                        std::isdigit(static_cast<unsigned char>(first[2])) && first[3] == '>' &&
                        ReadEventsHeader(first, &header);
  if (isHeader) return "";
  // A file of version 0 starts with its first event.
  c_Event event;
  const EventLineRead line = ReadEventLine(first.c_str(), 0, event);
  if (line == EventLineRead::Complete || line == EventLineRead::Partial) return "";
  return "its first line is neither an events-file header nor an event";
}

std::string EventsFileName(const std::string& name) {
  size_t dot = ExtensionAt(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".evt";
}

bool HasExtension(const std::string& name, const char* ext) {
  size_t dot = ExtensionAt(name);
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, ext) == 0;
}

// --- Save

bool c_EventStore::Save(const char* name, bool exportFile) {
  if (!name || !*name) return false;
  const std::string target = exportFile ? std::string(name) : EventsFileName(name);
  const bool fromSettingsFile = HasExtension(name, ".ini");

  // The temporary file sits beside the target, so that the final rename replaces the events
  // file in one step: there is no moment without a complete events file.
  korvel::platform::ReplacementFile file;
  if (!file.Open(target, "krv", ".tmp")) {
    SaveError(kSaveCouldNotWrite);
    return false;
  }
  FILE* out = file.stream();
  auto internalError = [&] {
    file.Discard();
    SaveError(kSaveInternalError);
    return false;
  };

  EventsFileHeader header;
  header.version = kFileVersion;
  header.newestTimestamp = newestTimestamp_;
  header.valueB = headerValueB_;
  header.valueA = headerValueA_;
  header.listCount = listCount_;
  header.groupCount = groupTable_ ? static_cast<int>(groupTable_->size()) : 0;
  if (groupTable_ && groupTable_->size() > kMaxGroups) return internalError();
  std::string line;
  if (!FormatEventsHeader(header, &line)) return internalError();
  std::fprintf(out, "%s\n", line.c_str());

  const c_EventList* defaultList = DefaultList();
  for (int i = 0; i < listCount_; ++i) {
    if (!FormatListLine(lists_[i], &lists_[i] == defaultList, &line)) return internalError();
    std::fprintf(out, "%s\n", line.c_str());
  }
  if (groupTable_) {
    const std::string programFolder = ProgramFolder();
    for (const auto& group : *groupTable_) {
      if (!FormatGroupLine(group, programFolder, &line)) return internalError();
      std::fprintf(out, "%s\n", line.c_str());
    }
  }

  char eventLine[kEventLineBuffer];
  for (c_Event* ev = head_; ev; ev = ev->GetNext()) {
    c_EventList* list = FindListByGuid(&ev->GetListId(), true);
    if (!list) list = DefaultList();
    if (!list) list = ListAt(0);
    int index = list ? IndexOfList(list, true) : 0;
    ev->SetListIndex(index < 0 ? 0 : index);
    // The real list index also goes into an export: its list lines are in the file and the
    // reader assigns lists by index.
    if (!ev->Format(eventLine, false)) return internalError();
    std::fputs(eventLine, out);
    std::fputc('\n', out);
    for (int k = 0; k < ev->GetSuppressedCount(); ++k) std::fprintf(out, "%d\n", ev->GetSuppressedDate(k));
  }

  if (!file.Close()) {
    file.Discard();
    SaveError(kSaveCouldNotWrite);
    return false;
  }
  bool renamed = false;
  for (int attempt = 0; attempt < 6 && !renamed; ++attempt) renamed = file.Commit();
  if (!renamed) {
    file.Keep();  // the message tells the user how to recover it
    std::string text(std::strlen(kSaveRenameFailed) + file.temp_path().size() + target.size(), '\0');
    std::snprintf(text.data(), text.size(), kSaveRenameFailed, file.temp_path().c_str(), target.c_str());
    SaveError(text.c_str());
    return false;
  }
  if (!exportFile) {
    if (fromSettingsFile)
      for (const char* section : {"Events", "Events2", "Events3", "Alarms"})
        WritePrivateProfileStringA(section, nullptr, nullptr, name);
    // An export writes another file: this store's own events file is still behind.
    dirty_ = 0;
  }
  return true;
}

// --- Load

int c_EventStore::Load(const char* name, int mode, bool deleteObsolete, bool import) {
  if (!name) return 0;
  c_Date today;
  today.SetToday();
  const std::string fileName = import ? std::string(name) : EventsFileName(name);
  std::unique_ptr<FILE, FileCloser> in;
  // An import compares every event read with every linked one; an index of their rules keeps
  // that from growing with the square of the events.  It lives for this load only.
  struct IndexScope {
    std::unique_ptr<RuleIndex>& index;
    ~IndexScope() { index.reset(); }
  } scope{ruleIndex_};
  if (import && !ruleIndex_) {
    ruleIndex_ = std::make_unique<RuleIndex>();
    for (c_Event* e = head_; e; e = e->GetNext()) IndexRule(e);
  }
  if (mode > 1) {
    // Never blocks on a FIFO, never reads a device without end, never a file past the limit.
    korvel::platform::InputResult opened;
    in.reset(korvel::platform::OpenInputStream(fileName, korvel::platform::kMaxTextFileBytes, &opened));
    if (!in) return 0;
  } else {
    dirty_ = 1;
  }
  fileVersion_ = 0;
  newestTimestamp_ = 0;
  const uint32_t loadTime = c_Event::Now();

  // What every read event goes through once it is linked.
  auto settle = [&](c_Event* ev) {
    if (ev->GetTimestamp() == 0) {
      ev->SetTimestamp(loadTime);
      dirty_ = 1;
    }
    if (ev->GetTimestamp() > newestTimestamp_) newestTimestamp_ = ev->GetTimestamp();
    if (ev->GetTimestamp() < oldestTimestamp_) oldestTimestamp_ = ev->GetTimestamp();
    bool obsolete = ev->IsObsolete(today);
    ev->SetObsolete(obsolete ? 1 : 0);
    if ((deleteObsolete || ev->GetDeleteWhenObsolete()) && obsolete) {
      DeleteEvent(ev);
      dirty_ = 1;
      return;
    }
    if (import)
      if (c_EventList* list = DefaultList()) ev->SetListId(list->Id());
  };

  if (mode <= 1) {
    for (int i = 0;; ++i) {
      char key[32], item[512], events2[255], events3[255], alarms[255];
      std::snprintf(key, sizeof key, "Item%d", i);
      if (GetPrivateProfileStringA("Events", key, "", item, sizeof item, name) == 0) break;
      GetPrivateProfileStringA("Events2", key, "00-31", events2, sizeof events2, name);
      GetPrivateProfileStringA("Events3", key, "0", events3, sizeof events3, name);
      GetPrivateProfileStringA("Alarms", key, "*", alarms, sizeof alarms, name);
      c_Event* ev = CreateFromIni(item, events2, events3, alarms, import, nullptr);
      // A refused event is passed over; the store is dirty already.
      if (ev && ev != kDuplicateEvent) settle(ev);
    }
    return fileVersion_;
  }

  LineReader lines(in.get());
  std::string line;
  bool pending = false;  // line holds the first event line of a file without a header
  if (lines.Read(&line)) {
    EventsFileHeader header;
    if (!ReadEventsHeader(line, &header)) {
      dirty_ = 1;
      pending = true;
    } else {
      fileVersion_ = header.version;
      if (fileVersion_ != kFileVersion) dirty_ = 1;
      newestTimestamp_ = header.newestTimestamp;
      headerValueB_ = header.valueB;
      headerValueA_ = header.valueA;
      for (int i = 0; i < header.listCount && lines.Read(&line); ++i) {
        c_EventList record;
        bool isDefault = false;
        std::string written;
        // A record the writer would refuse is mended here, or no later save could succeed.
        if (!ReadListLine(line, &record, &isDefault) || !FormatListLine(record, isDefault, &written)) {
          // Keep the table's positions: the events refer to their lists by index.
          GUID id;
          CoCreateGuid(&id);
          record = c_EventList(id, "", 0);
          dirty_ = 1;
        }
        if (record.GetTimestamp() == 0) dirty_ = 1;
        c_EventList* added = ListAt(AddListRecord(record));
        if (!added) {
          dirty_ = 1;  // beyond the table: its events go to the default list
          continue;
        }
        if (isDefault) defaultListId_ = added->Id();
        // The record as stored: a timestamp of 0 became now, which the next save writes.
        if (added->GetTimestamp() > newestTimestamp_) newestTimestamp_ = added->GetTimestamp();
      }
      if (!DefaultList() && listCount_ > 0) defaultListId_ = lists_[0].Id();
      if (header.groupCount > 0 && groupTable_) groupTable_->clear();
      const std::string programFolder = ProgramFolder();
      for (int i = 0; i < header.groupCount && lines.Read(&line); ++i) {
        if (!groupTable_) continue;
        c_EventGroup group;
        std::string written;
        // A group the writer would refuse is dropped: one odd line must not block every save.
        if (ReadGroupLine(line, &group) && FormatGroupLine(group, programFolder, &written))
          groupTable_->push_back(std::move(group));
        else
          dirty_ = 1;
      }
    }
  }

  while (pending || lines.Read(&line)) {
    pending = false;
    int suppressed = 0;
    c_Event* ev = AddFromLine(line.c_str(), import, nullptr, fileVersion_, &suppressed);
    if (ev == nullptr || ev == kDuplicateEvent) {
      // A refused line (a blank line, an event without text) is passed over and the rest of the
      // file still read; the next save writes the file without it.
      if (ev == nullptr) dirty_ = 1;
      for (int k = 0; k < suppressed && lines.Read(&line); ++k) {
      }
      continue;
    }
    c_EventList* list = ListAt(ev->GetListIndex());
    if (!list) list = DefaultList();
    if (!list) list = ListAt(0);
    if (list) ev->SetListId(list->Id());
    if (char written[kEventLineBuffer]; !ev->Format(written, false)) {
      // An event its own line cannot carry would make every later save fail.
      for (int k = 0; k < suppressed && lines.Read(&line); ++k) {
      }
      DeleteEvent(ev);
      dirty_ = 1;
      continue;
    }
    if (suppressed > 0) {
      ev->SetSuppressedCount(0);
      for (int k = 0; k < suppressed && lines.Read(&line); ++k) ev->AddSuppressedDate(std::atoi(line.c_str()));
    }
    settle(ev);
  }
  return fileVersion_;
}
