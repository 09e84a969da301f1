/*
 * Keeps the current skin in one atomic pointer, so replacing it returns the previous one in a
 * single step.
 */
#include "platform/windows/dialog_skin.h"

#include <atomic>

namespace korvel::win {

namespace {
std::atomic<c_DialogSkin*> g_skin{nullptr};
}

c_DialogSkin* SetDialogSkin(c_DialogSkin* skin) { return g_skin.exchange(skin); }
c_DialogSkin* DialogSkin() { return g_skin.load(); }

}  // namespace korvel::win
