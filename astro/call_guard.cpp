/*
 * Detects overlapping calls with one process-wide flag: the constructor claims it by
 * compare-and-swap, the destructor gives it back, and a replaceable handler is told when the claim
 * fails. While the handler is null, a new guard claims nothing.
 */
#include "astro/call_guard.h"

#include <cstdio>
#include <cstdlib>

namespace korvel::astro {
namespace {

std::atomic<bool> g_busy{false};

[[maybe_unused]] void AbortOnOverlap(const char* function) {
  std::fprintf(stderr,
               "KorvelAstro: %s called while another call is running; the library must be "
               "called from one thread at a time\n",
               function);
  std::abort();
}

#if defined(NDEBUG)
std::atomic<CallGuard::OverlapHandler> g_handler{nullptr};
#else
std::atomic<CallGuard::OverlapHandler> g_handler{&AbortOnOverlap};
#endif

}  // namespace

CallGuard::CallGuard(const char* function) {
  const OverlapHandler handler = g_handler.load();
  if (handler == nullptr) return;
  bool expected = false;
  entered_ = g_busy.compare_exchange_strong(expected, true);
  if (!entered_) handler(function);
}

CallGuard::~CallGuard() {
  // A guard whose claim failed leaves the flag alone, since it still belongs to the outer call.
  if (entered_) g_busy.store(false);
}

void CallGuard::SetOverlapHandler(OverlapHandler handler) {
#if defined(NDEBUG)
  g_handler.store(handler);
#else
  g_handler.store(handler != nullptr ? handler : &AbortOnOverlap);
#endif
}

bool CallGuard::Checking() { return g_handler.load() != nullptr; }

}  // namespace korvel::astro
