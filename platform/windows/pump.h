#pragma once
// Long loops on the user interface's thread (the finder's search, printing) call this now and
// then, as the system's code called PeekMessage: on real windows it draws, takes input and fires
// due timers; on every backend it delivers the messages posted meanwhile.  A Stop or Cancel
// button pressed then is seen by the loop at its next step.
namespace korvel::win {

void PumpWaitingMessages();

}  // namespace korvel::win
