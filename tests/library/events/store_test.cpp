/*
 * Tests the event store through its public calls: the linked chain and its cursor, the checks made
 * on adding, the lookups, the table of lists and the passing of changes to mirror stores. Stores
 * are local to the test that uses them, so nothing carries over between tests. Events come from
 * MakeEvent, which leaves them unlinked, or from AddEvent, which also adds them without duplicate
 * checking. A refused event stays with the caller, which must give it back through DestroyEvent.
 * The expected values are mostly the chain's texts in order, with the count and the end pointers
 * checked beside them.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/events/event_store.h"
#include "tests/library/events/store_helpers.h"

namespace {

using korvel::testing::AddEvent;
using korvel::testing::ChainTexts;
using korvel::testing::ChainTextsBackwards;
using korvel::testing::MakeEvent;

TEST(StoreChain, LinksStayConsistentThroughReordering) {
  c_EventStore store;
  c_Event* a = AddEvent(store, "a");
  c_Event* b = AddEvent(store, "b");
  c_Event* c = AddEvent(store, "c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(ChainTexts(store), "a,b,c");

  // Reordering is unlink + insert: the count must stay the chain's length throughout.
  store.Unlink(c);
  // With c taken out the chain is a,b, and inserting before its first event must also move the
  // head to c.
  store.InsertBefore(c, a);
  EXPECT_EQ(ChainTexts(store), "c,a,b");
  store.Unlink(a);
  // b is the last event at this point, so the insert must move the tail to a.
  store.InsertAfter(a, b);
  EXPECT_EQ(ChainTexts(store), "c,b,a");
  store.Unlink(b);
  store.InsertBefore(b, nullptr);  // null ref appends
  EXPECT_EQ(ChainTexts(store), "c,a,b");
  store.Unlink(b);
  store.InsertAfter(b, nullptr);  // null ref prepends
  EXPECT_EQ(ChainTexts(store), "b,c,a");
  // The forward walk reads only the next links. Walking back from the tail shows that the four
  // moves kept the previous links in step.
  EXPECT_EQ(ChainTextsBackwards(store), "b,c,a");
  EXPECT_EQ(store.GetEventCount(), 3);

  store.DeleteEvent(b);  // the head
  store.DeleteEvent(a);  // the tail
  EXPECT_EQ(ChainTexts(store), "c");
  // The one event left has to be head and tail at once.
  EXPECT_EQ(store.GetHead(), c);
  EXPECT_EQ(store.GetTail(), c);
  EXPECT_EQ(store.GetEventCount(), 1);

  // Unlinking an event that is not in the chain changes nothing.
  c_Event* loose = MakeEvent(store, "loose");
  // c is still in the chain, so an Unlink that lowered the count without checking membership would
  // leave 0 here.
  store.Unlink(loose);
  EXPECT_EQ(store.GetEventCount(), 1);
  store.DestroyEvent(loose);

  store.Clear();
  EXPECT_EQ(store.GetHead(), nullptr);
  EXPECT_EQ(store.GetTail(), nullptr);
  EXPECT_EQ(store.GetEventCount(), 0);
}

TEST(StoreChain, IterationFiltersByListAndSurvivesDeletingTheCurrentEvent) {
  c_EventStore store;
  c_EventList* home = store.ListAt(store.AddList("Home"));
  c_EventList* work = store.ListAt(store.AddList("Work"));
  // The first letter picks the list. The chain h1,w1,h2,w2 alternates, so the filter must step
  // over foreign events both before and between its matches.
  for (const char* t : {"h1", "w1", "h2", "w2"}) {
    c_Event* e = AddEvent(store, t);
    e->SetListId(t[0] == 'h' ? home->Id() : work->Id());
  }
  std::string seen;
  c_Event* out = nullptr;
  store.Rewind();
  while (store.Next(&out, work)) seen += out->GetText();
  EXPECT_EQ(seen, "w1w2");
  // The call that ends the loop also sets the out pointer to null, so it does not keep the last
  // match.
  EXPECT_EQ(out, nullptr);

  // Deleting what the cursor points at moves the cursor on instead of leaving it dangling.
  store.Rewind();
  // After Rewind the cursor stands on h1, the head. Deleting h1 leaves it on w1, which is then the
  // first event the loop below receives.
  store.DeleteEvent(store.GetCursor());
  ASSERT_NE(store.GetCursor(), nullptr);
  EXPECT_STREQ(store.GetCursor()->GetText(), "w1");
  seen.clear();
  // A null list means no filter, and the out pointer may be null because the event is also the
  // return value.
  while (c_Event* e = store.Next(nullptr, nullptr)) {
    seen += e->GetText();
    // The event just handed out is deleted inside the loop, and the walk must still reach the ones
    // after it.
    store.DeleteEvent(e);
  }
  EXPECT_EQ(seen, "w1h2w2");
  EXPECT_EQ(store.GetEventCount(), 0);
}

// The two objects keep their places while text, date, suppressed dates and id change sides. A
// pointer held across Swap therefore shows the other event's contents, and code that wants to
// follow an event must go by its id.
TEST(StoreChain, SwapExchangesContentsNotLinks) {
  c_EventStore store;
  c_Event* a = AddEvent(store, "a", 1, 2, 2020);
  c_Event* b = AddEvent(store, "b", 5, 6, 2021);
  a->AddSuppressedDate(123);
  // Taken before the swap, because afterwards this id is expected on b.
  GUID idA = a->Id();
  store.Swap(a, b);
  EXPECT_EQ(store.GetHead(), a);
  EXPECT_STREQ(a->GetText(), "b");
  EXPECT_EQ(a->GetMonth(), 5);
  EXPECT_STREQ(b->GetText(), "a");
  EXPECT_EQ(b->GetSuppressedCount(), 1);
  EXPECT_EQ(b->Id(), idA);
  // The head is still the object a, but it now carries the text "b", so the chain reads b,a.
  EXPECT_EQ(ChainTextsBackwards(store), "b,a");
}

TEST(StoreAdd, RefusesWhatTheFileCannotCarry) {
  struct Case {
    const char* name;
    // A lambda without captures converts to this plain function pointer, so a new case can use
    // only the event it is given.
    void (*spoil)(c_Event&);
  } cases[] = {
      {"no text", [](c_Event& e) { e.SetText(""); }},
      {"text over 255 bytes", [](c_Event& e) { e.SetText(std::string(256, 'x').c_str()); }},
      {"group id over FFFF", [](c_Event& e) { e.SetGroupId(0x10000); }},
      {"shift of 100 days", [](c_Event& e) { e.SetShiftDays(100); }},
      {"count over FFFFFF", [](c_Event& e) { e.SetCount(0x1000000); }},
  };
  c_EventStore store;
  ASSERT_NE(AddEvent(store, "kept"), nullptr);
  EXPECT_EQ(store.Add(nullptr, false, nullptr), nullptr);
  // Each case starts from a valid event and breaks a single rule, so a refusal can only come from
  // that rule. The values lie just past the limit, such as 256 bytes where 255 still fit, or
  // 0x10000 where FFFF is the highest.
  for (const auto& c : cases) {
    c_Event* ev = MakeEvent(store, "text");
    c.spoil(*ev);
    EXPECT_EQ(store.Add(ev, false, nullptr), nullptr) << c.name;
    EXPECT_EQ(store.AddCopy(ev, false, nullptr), nullptr) << c.name;
    // Neither call took the event over: Add refused it, and AddCopy works on a copy.
    store.DestroyEvent(ev);
  }
  EXPECT_EQ(ChainTexts(store), "kept");
  EXPECT_EQ(store.GetEventCount(), 1);

  // The longest text a line can carry is accepted.
  EXPECT_NE(AddEvent(store, std::string(255, 'y')), nullptr);
}

TEST(StoreAdd, DuplicatesAndTheImportResetOnlyWhenChecking) {
  c_EventStore store;
  c_EventList* home = store.ListAt(store.AddList("Home"));
  c_EventList* other = store.ListAt(store.AddList("Other"));
  // Must be set before the checked adds below, which move new events into this list.
  store.SetDefaultList(&home->Id());
  c_Event* first = AddEvent(store, "Dentist");
  first->SetGroupId(3);

  // Without duplicate checking the event keeps its group and list.
  c_Event* plain = MakeEvent(store, "Dentist");
  plain->SetGroupId(2);
  plain->SetListId(other->Id());
  ASSERT_EQ(store.Add(plain, false, nullptr), plain);
  EXPECT_EQ(plain->GetGroupId(), 2);
  EXPECT_EQ(plain->GetListId(), other->Id());

  // With it, the same rule and text is a duplicate, and a new one is reset into the default list.
  c_Event* again = MakeEvent(store, "Dentist");
  // again has an id of its own and was given no group, while the stored events hold groups 3 and
  // 2. Neither difference stops it from being a duplicate.
  EXPECT_EQ(store.Add(again, true, nullptr), kDuplicateEvent);
  store.DestroyEvent(again);
  // The text is the same, but 1 April instead of 14 March makes it another rule, so it is no
  // duplicate.
  c_Event* fresh = MakeEvent(store, "Dentist", 4, 1, 2025);
  fresh->SetGroupId(5);
  fresh->SetListId(other->Id());
  ASSERT_EQ(store.Add(fresh, true, nullptr), fresh);
  EXPECT_EQ(fresh->GetGroupId(), 0);
  EXPECT_EQ(fresh->GetListId(), home->Id());

  // AddCopy with import also clears the acknowledgement; the copy is a new object.
  c_Event source;
  source.SetText("Copied");
  source.SetGroupId(4);
  source.SetAcknowledgedDay(2460000);
  source.SetPastAcknowledgedThrough(2460001);
  c_Event* copy = store.AddCopy(&source, true, nullptr);
  ASSERT_NE(copy, nullptr);
  // A caller has to rule out both null and the duplicate marker before using the result as an
  // event.
  ASSERT_NE(copy, kDuplicateEvent);
  EXPECT_NE(copy, &source);
  EXPECT_EQ(copy->GetGroupId(), 0);
  EXPECT_EQ(copy->GetAcknowledgedDay(), 0);
  EXPECT_EQ(copy->GetPastAcknowledgedThrough(), 0);
  // The first import is now in the store, so the same source is refused the second time. The count
  // of 4 below is first, plain, fresh and copy.
  EXPECT_EQ(store.AddCopy(&source, true, nullptr), kDuplicateEvent);
  EXPECT_EQ(store.GetEventCount(), 4);
}

TEST(StoreAdd, ReplacementTakesThePlaceInTheChain) {
  c_EventStore store;
  AddEvent(store, "a");
  c_Event* b = AddEvent(store, "b");
  c_Event* c = AddEvent(store, "c");
  c_Event* nb = MakeEvent(store, "B");
  // The third argument names the event to replace. The new one goes between a and c instead of to
  // the end, and the count does not grow.
  EXPECT_EQ(store.Add(nb, false, b), nb);
  EXPECT_EQ(ChainTexts(store), "a,B,c");
  c_Event* nc = MakeEvent(store, "C");
  // c is the tail, so replacing it must also move the tail pointer.
  EXPECT_EQ(store.Add(nc, false, c), nc);
  EXPECT_EQ(store.GetTail(), nc);
  EXPECT_EQ(ChainTextsBackwards(store), "a,B,C");
  EXPECT_EQ(store.GetEventCount(), 3);
}

TEST(StoreFind, ByIdTextAndSameId) {
  c_EventStore store;
  c_Event* a = AddEvent(store, "Alpha");
  c_Event* b = AddEvent(store, "Beta");
  EXPECT_EQ(store.FindById(&b->Id()), b);
  EXPECT_EQ(store.FindSameId(a), a);
  EXPECT_EQ(store.FindByText("Beta"), b);
  EXPECT_EQ(store.FindByText("beta"), nullptr);  // case matters
  GUID unknown;
  CoCreateGuid(&unknown);
  EXPECT_EQ(store.FindById(&unknown), nullptr);
}

TEST(StoreLists, TableOfFiftyNeverOverruns) {
  c_EventStore store;
  for (int i = 0; i < c_EventStore::kMaxLists; ++i)
    ASSERT_EQ(store.AddList(("List " + std::to_string(i)).c_str()), i);
  // A full table refuses both ways in, by name and by record, with -1 in place of an index.
  EXPECT_EQ(store.AddList("One too many"), -1);
  c_EventList record(GUID_NULL, "Also too many", 5);
  EXPECT_EQ(store.AddListRecord(record), -1);
  EXPECT_EQ(store.GetListCount(), 50);
  EXPECT_EQ(store.ListAt(49)->Name(), "List 49");
  EXPECT_EQ(store.ListAt(50), nullptr);
  EXPECT_EQ(store.ListAt(-1), nullptr);
  // The count is held within 0 to 50: 80 becomes 50 and -3 becomes 0.
  store.SetListCount(80);
  EXPECT_EQ(store.GetListCount(), 50);
  store.SetListCount(-3);
  EXPECT_EQ(store.GetListCount(), 0);
}

TEST(StoreLists, LookupsAndPositionsWithDeletedRecords) {
  c_EventStore store;
  // Read before the add, so a time stamped during the add cannot be smaller.
  uint32_t before = c_Event::Now();
  store.AddList("A");
  c_EventList copied(GUID_NULL, "B", 0);
  GUID bId;
  CoCreateGuid(&bId);
  copied.SetId(bId);
  // Marked deleted on purpose, so the check below shows that adding resets the mark.
  copied.SetDeleted(1);
  ASSERT_EQ(store.AddListRecord(copied), 1);
  c_EventList* b = store.ListAt(1);
  EXPECT_GE(b->GetTimestamp(), before);  // timestamp 0 becomes now
  EXPECT_EQ(b->GetDeleted(), 0);         // the copy starts undeleted
  store.AddList("C");
  c_EventList* c = store.ListAt(2);

  b->SetDeleted(1);
  // With true a deleted record is passed over; with false it is still found.
  EXPECT_EQ(store.FindListByGuid(&bId, true), nullptr);
  EXPECT_EQ(store.FindListByGuid(&bId, false), b);
  EXPECT_EQ(store.FindList(&bId, false), b);
  EXPECT_EQ(store.FindListByName("B", true), nullptr);
  EXPECT_EQ(store.FindListByName("C", true), c);
  EXPECT_EQ(store.FindListByName("c", false), nullptr);
  // The position is the record's place in the whole table, as ListAt and the file use it.
  EXPECT_EQ(store.IndexOfList(c, true), 2);
  EXPECT_EQ(store.IndexOfList(b, true), -1);
  EXPECT_EQ(store.IndexOfList(b, false), 1);
  c_EventList outside(c->Id(), "C elsewhere", 1);  // a record of another store, found by id
  EXPECT_EQ(store.IndexOfList(&outside, true), 2);

  EXPECT_EQ(store.DefaultList(), nullptr);
  store.SetDefaultList(&c->Id());
  EXPECT_EQ(store.DefaultList(), c);
  store.SetDefaultList(&bId);  // a deleted list is no default
  EXPECT_EQ(store.DefaultList(), nullptr);
}

TEST(StoreLists, RemoveMovesOrDeletesTheEvents) {
  c_EventStore store;
  c_EventList* a = store.ListAt(store.AddList("A"));
  c_EventList* b = store.ListAt(store.AddList("B"));
  c_EventList* c = store.ListAt(store.AddList("C"));
  for (const char* t : {"a1", "b1", "a2", "b2"}) AddEvent(store, t)->SetListId(t[0] == 'a' ? a->Id() : b->Id());

  // With a target list the events stay in the chain and only change their list id.
  EXPECT_TRUE(store.RemoveList(&a->Id(), &c->Id()));
  EXPECT_EQ(a->GetDeleted(), 1);
  EXPECT_EQ(store.FindByText("a1")->GetListId(), c->Id());
  EXPECT_FALSE(store.RemoveList(&a->Id(), nullptr));  // already deleted: not found

  // Without a target the events are deleted with their list. a1 and a2 survive because they belong
  // to C by now.
  EXPECT_TRUE(store.RemoveList(&b->Id(), nullptr));
  EXPECT_EQ(ChainTexts(store), "a1,a2");
  EXPECT_EQ(store.GetEventCount(), 2);
  // A list without events is still removed; the result says no event belonged to it.
  c_EventList* d = store.ListAt(store.AddList("D"));
  // False thus has two meanings: above, no such list was found; here the list was removed but held
  // no events. The deleted mark tells them apart.
  EXPECT_FALSE(store.RemoveList(&d->Id(), nullptr));
  EXPECT_EQ(d->GetDeleted(), 1);
  EXPECT_EQ(store.GetEventCount(), 2);
}

TEST(StorePropagate, MirrorsReceiveAddsChangesAndDeletions) {
  c_EventStore store, mirror1, mirror2;
  store.SetMirror(1, &mirror1, "");
  store.SetMirror(2, &mirror2, "");
  c_Event* ev = AddEvent(store, "Shared");
  // An old value makes it visible that propagating stamps the event anew.
  ev->SetTimestamp(5);
  store.PropagateEvent(ev, kPropagateAdd, false);
  EXPECT_GT(ev->GetTimestamp(), 5u);
  EXPECT_EQ(store.GetNewestTimestamp(), ev->GetTimestamp());
  for (c_EventStore* m : {&mirror1, &mirror2}) {
    ASSERT_NE(m->FindSameId(ev), nullptr);
    EXPECT_EQ(m->GetNewestTimestamp(), ev->GetTimestamp());
  }
  ev->SetText("Changed");
  store.PropagateEvent(ev, kPropagateChange, false);
  EXPECT_STREQ(mirror1.FindSameId(ev)->GetText(), "Changed");
  store.PropagateEvent(ev, kPropagateDelete, false);
  // A deletion reaches the mirror as a marker in place of the text. The event stays there under
  // its id, so the count remains 1.
  EXPECT_STREQ(mirror2.FindSameId(ev)->GetText(), kDeletedMarker);
  EXPECT_EQ(mirror2.GetEventCount(), 1);

  c_EventList* list = store.ListAt(store.AddList("Tab"));
  store.PropagateList(list, kPropagateAdd, false);
  ASSERT_NE(mirror1.FindListByGuid(&list->Id(), false), nullptr);
  list->SetName("Renamed");
  store.PropagateList(list, kPropagateChange, false);
  EXPECT_EQ(mirror2.FindListByGuid(&list->Id(), false)->Name(), "Renamed");
  store.PropagateList(list, kPropagateDelete, false);
  // Lists are treated like events: the record keeps its id and its place, and the marker replaces
  // its name.
  EXPECT_EQ(mirror1.FindListByGuid(&list->Id(), false)->Name(), kDeletedMarker);
  EXPECT_EQ(mirror1.GetListCount(), 1);

  // Without mirrors only the timestamps move.
  c_EventStore alone;
  c_Event* solo = AddEvent(alone, "Solo");
  solo->SetTimestamp(1);
  alone.PropagateEvent(solo, kPropagateChange, false);
  EXPECT_EQ(alone.GetNewestTimestamp(), solo->GetTimestamp());
}

}  // namespace
