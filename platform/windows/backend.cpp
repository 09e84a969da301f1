/*
 * Keeps the current backend in an atomic pointer; while that is null, callers get a headless
 * backend that is built on first use and lives until exit.
 */
#include "platform/windows/backend.h"

#include <atomic>

#include "platform/windows/headless.h"

namespace korvel::win {

namespace {
c_HeadlessBackend& ProcessHeadless() {
  static c_HeadlessBackend backend;
  return backend;
}
std::atomic<c_UiBackend*> g_current{nullptr};
}  // namespace

c_UiBackend& CurrentBackend() {
  c_UiBackend* b = g_current.load();
  return b ? *b : ProcessHeadless();
}

c_UiBackend* SetBackend(c_UiBackend* backend) {
  c_UiBackend* previous = g_current.exchange(backend);
  return previous;
}

}  // namespace korvel::win
