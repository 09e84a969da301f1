// Home of the events subsystem; the record, line format, recurrence and store live in their own files.
namespace korvel::events {
extern const int kEventsSubsystem = 1;
}
