#include "platform/component/component.h"

#include <atomic>

namespace korvel::component {
namespace {
// One count per module: this file is compiled into each module that links the layer.
std::atomic<long> g_moduleLocks{0};
}  // namespace

void LockModule() { g_moduleLocks.fetch_add(1, std::memory_order_relaxed); }
void UnlockModule() { g_moduleLocks.fetch_sub(1, std::memory_order_acq_rel); }
long ModuleLockCount() { return g_moduleLocks.load(std::memory_order_acquire); }

}  // namespace korvel::component
