#pragma once
// c_EventStore: one user's events as a doubly linked chain, the table of that user's event
// lists, a reference to the host's group table, and the events file (events_file.cpp).
//
// The virtual operations are declared in their slot order, which the host relies on.  The
// cursor is shared by every iteration of one store: an iteration that calls other operations
// that iterate (the finders) restarts with Rewind.  Save and Load walk the chain themselves and
// leave the cursor alone.
//
// Ownership: the store owns every linked event.  Add refuses some events (null or
// kDuplicateEvent); a refused event stays the caller's.  AddCopy, CreateFromIni and
// CreateFromLine make the event themselves and destroy it when Add refuses it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "library/events/event.h"
#include "library/events/event_group.h"
#include "library/events/event_list.h"
#include "platform/guid/guid.h"

// The result of Add (and of the operations that call it) for an event that duplicates the rule
// of a linked one.
inline c_Event* const kDuplicateEvent = reinterpret_cast<c_Event*>(~static_cast<std::uintptr_t>(0));

// PropagateEvent and PropagateList operations.
enum : int { kPropagateAdd = 0, kPropagateChange = 1, kPropagateDelete = 2 };

// The text (events) and name (lists) that mark a deletion in a mirror store.
inline constexpr const char* kDeletedMarker = "Korvel Internal - DeleteddeteleDDeleteddeteleD";

class c_EventStore {
 public:
  static constexpr int kMaxLists = 50;
  static constexpr int kFileVersion = 5;
  // Load's mode for the events file (anything above 1); 0 or 1 read the settings-file sections.
  static constexpr int kLoadEventsFile = 5;
  static constexpr uint32_t kNoOldestTimestamp = 0xFFFFFFFFu;

  c_EventStore();
  c_EventStore(const c_EventStore&) = delete;
  c_EventStore& operator=(const c_EventStore&) = delete;

  // --- slots 0..15
  // A new event copied from source (links cleared) and added; with import the group id and the
  // acknowledgement are cleared and duplicates are checked.
  virtual c_Event* AddCopy(const c_Event* source, bool import, c_Event* replace);
  // The legacy settings-file reader (event_legacy.h), then Add.
  virtual c_Event* CreateFromIni(const char* item, const char* events2, const char* events3, const char* alarms,
                                 bool import, c_Event* replace);
  // The event line reader, then Add.
  virtual c_Event* CreateFromLine(const char* line, bool import, c_Event* replace, int fileVersion);
  // Links ev before ref (a null ref appends) / after ref (a null ref prepends); the count grows by 1.
  virtual void InsertBefore(c_Event* ev, c_Event* ref);
  virtual void InsertAfter(c_Event* ev, c_Event* ref);
  virtual c_Event* NewEvent();
  virtual void Rewind();
  // The event at the cursor, advancing; with a list, events of other lists are skipped.  At the
  // end null, also stored in *out.
  virtual c_Event* Next(c_Event** out, const c_EventList* only);
  virtual c_Event* FindSameId(const c_Event* ev);
  virtual c_Event* FindById(const GUID* id);
  virtual c_Event* FindByText(const char* text);
  // Exchanges the contents (not the links) of two events.
  virtual void Swap(c_Event* a, c_Event* b);
  virtual void DeleteEvent(c_Event* ev);
  virtual void DestroyEvent(c_Event* ev);
  virtual void Clear();
  // Takes ev out of the chain; a cursor on ev moves on to its successor.
  virtual void Unlink(c_Event* ev);

  // --- slots 16..30
  // Writes the events file (events_file.cpp).
  virtual bool Save(const char* name, bool exportFile);
  // Reads the events file or the legacy settings-file sections; returns the file version.
  virtual int Load(const char* name, int mode, bool deleteObsolete, bool import);
  virtual void NewId(c_Event* ev);
  virtual void PropagateEvent(c_Event* ev, int operation, bool save);
  virtual void PropagateList(c_EventList* list, int operation, bool save);
  virtual void SetDefaultList(const GUID* id);
  virtual c_EventList* DefaultList();
  // Appends a copy of the record (timestamp 0 becomes now, deleted flag clear); -1 when the
  // table is full or the name cannot be written.
  virtual int AddListRecord(const c_EventList& list);
  // Appends a list with a new id; -1 as for AddListRecord.
  virtual int AddList(const char* name);
  virtual bool RemoveList(const GUID* list, const GUID* moveTo);
  // The record's position in the whole table (the position ListAt and the file use), or -1;
  // with skipDeleted a deleted record is not found.
  virtual int IndexOfList(const c_EventList* list, bool skipDeleted);
  virtual c_EventList* FindList(const GUID* id, bool skipDeleted);  // same as FindListByGuid
  virtual c_EventList* FindListByGuid(const GUID* id, bool skipDeleted);
  virtual c_EventList* FindListByName(const char* name, bool skipDeleted);
  virtual c_EventList* ListAt(int index);

  // --- slots 31..54
  virtual int GetEventCount() const { return eventCount_; }
  virtual void SetDirty(int dirty) { dirty_ = dirty; }
  virtual int GetDirty() const { return dirty_; }
  virtual void SetNewestTimestamp(uint32_t t) { newestTimestamp_ = t; }
  virtual uint32_t GetNewestTimestamp() const { return newestTimestamp_; }
  // Links ev (see the ownership note above): null for an event without text or one that the
  // events file cannot carry, kDuplicateEvent for a duplicate rule when checking duplicates.
  virtual c_Event* Add(c_Event* ev, bool checkDuplicates, c_Event* replace);
  virtual void SetFileVersion(int version) { fileVersion_ = version; }
  virtual int GetFileVersion() const { return fileVersion_; }
  virtual void SetEventCount(int count) { eventCount_ = count; }
  // Kept within 0 .. kMaxLists, so the table is never read or written past its end.
  virtual void SetListCount(int count);
  virtual void SetHead(c_Event* ev) { head_ = ev; }
  virtual void SetCursor(c_Event* ev) { cursor_ = ev; }
  virtual void SetTail(c_Event* ev) { tail_ = ev; }
  virtual int GetListCount() const { return listCount_; }
  virtual c_Event* GetHead() const { return head_; }
  virtual c_Event* GetCursor() const { return cursor_; }
  virtual c_Event* GetTail() const { return tail_; }
  virtual void SetHeaderValueA(int value) { headerValueA_ = value; }
  virtual int GetHeaderValueA() const { return headerValueA_; }
  virtual void SetHeaderValueB(uint32_t value) { headerValueB_ = value; }
  virtual uint32_t GetHeaderValueB() const { return headerValueB_; }
  virtual void SetOldestTimestamp(uint32_t t) { oldestTimestamp_ = t; }
  virtual uint32_t GetOldestTimestamp() const { return oldestTimestamp_; }
  virtual void SetGroupTable(c_EventGroupTable* table) { groupTable_ = table; }

  virtual ~c_EventStore();

  // Not virtual: additions of this library.
  c_EventGroupTable* GroupTable() const { return groupTable_; }
  const GUID& DefaultListId() const { return defaultListId_; }
  // Mirror i (1 or 2) receives a copy of every propagated change and is saved under file.
  void SetMirror(int i, c_EventStore* mirror, const std::string& file);

 private:
  friend class EventsFileReader;

  // Reads one event line and adds it; *suppressed gets the line's suppressed-date count even
  // when the event is refused, so that the caller can pass over its date lines.
  c_Event* AddFromLine(const char* line, bool import, c_Event* replace, int fileVersion, int* suppressed);
  // The end of AddCopy, CreateFromIni and CreateFromLine: the import resets, then Add; a
  // refused event is destroyed.
  c_Event* AddMade(c_Event* ev, bool import, c_Event* replace);
  void Link(c_Event* ev, c_Event* before, c_Event* after);
  // While a Load with import runs, the linked events by a key of their rule, so that the
  // duplicate check of Add compares an event with the few of equal key instead of every one.
  using RuleIndex = std::unordered_multimap<size_t, c_Event*>;
  static size_t RuleKey(const c_Event* ev);
  void IndexRule(c_Event* ev);
  void UnindexRule(c_Event* ev);

  c_EventGroupTable* groupTable_ = nullptr;
  c_EventList lists_[kMaxLists];
  int eventCount_ = 0;
  int listCount_ = 0;
  int dirty_ = 0;
  int fileVersion_ = 0;
  int headerValueA_ = 0;
  uint32_t headerValueB_ = 0;
  uint32_t newestTimestamp_ = 0;
  uint32_t oldestTimestamp_ = kNoOldestTimestamp;
  c_Event* head_ = nullptr;
  c_Event* cursor_ = nullptr;
  c_Event* tail_ = nullptr;
  c_EventStore* mirror_[2] = {nullptr, nullptr};
  std::string mirrorFile_[2];
  GUID defaultListId_ = GUID_NULL;
  std::unique_ptr<RuleIndex> ruleIndex_;
};
