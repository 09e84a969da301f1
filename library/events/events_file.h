#pragma once
// The events file: a header line, one line per event list, one per event group, then per event
// its event line followed by one decimal day-number line per suppressed date.  Lines end in
// "\n".  c_EventStore::Save and c_EventStore::Load (events_file.cpp) write and read it.
//
//   header: "<%02d>%08x%08x%1d%02d%03x": format version, newest timestamp, header value B,
//   header value A, list count, group count.  A file without it is version 0.
#include <cstdint>
#include <string>

struct EventsFileHeader {
  int version = 0;
  uint32_t newestTimestamp = 0;
  uint32_t valueB = 0;
  int valueA = 0;
  int listCount = 0;
  int groupCount = 0;
};

// False when a value does not fit its column.
bool FormatEventsHeader(const EventsFileHeader& header, std::string* out);
// False when the line does not start with "<" (a file of version 0); fields the line lacks read 0.
bool ReadEventsHeader(const std::string& line, EventsFileHeader* out);

// Why the file at path cannot be read as an events file, in a few words for a message ("it is
// not a regular file", "it is empty", "its first line is neither a header nor an event"), or
// empty when it can.  For the commands, which must tell a bogus file from an empty store;
// c_EventStore::Load itself reads what it can of any file.
std::string EventsFileProblem(const std::string& path);

// name with its extension (from the last "." of the file name) replaced by ".evt", or ".evt"
// appended when it has none.
std::string EventsFileName(const std::string& name);
// Whether the file name's extension is ext, compared without regard to case.
bool HasExtension(const std::string& name, const char* ext);

// The messages of a failed save (title "Korvel Error", error icon, no owner).
inline constexpr const char* kSaveCouldNotWrite = "Could not write events file!";
inline constexpr const char* kSaveInternalError =
    "There has been an internal error while writing the events file. The events file has not been written.";
// Filled with the temporary file's name and the events file's name.
inline constexpr const char* kSaveRenameFailed =
    "Korvel wrote the events to a temporary file, but was unable to rename it as required. To recover the "
    "events, exit Korvel and rename the file %s to %s.";
inline constexpr const char* kErrorTitle = "Korvel Error";
