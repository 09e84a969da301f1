// The product version every deliverable reports.
namespace korvel {
extern const char kProductVersion[] = "3.0";
}
