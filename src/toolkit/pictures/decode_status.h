// Whether what a window shows is final: picture files are decoded off the user-interface
// thread and shown when they arrive, so tests and benchmarks that look at a window ask here.
#pragma once

#include "toolkit/widgets/controls.h"

namespace tk {

// Decodes started and not yet handed back to the UI thread.
int decodesInFlight();

// Whether an image control shows its picture as it finally looks (decoded, or marked
// unreadable) rather than the look of a picture still on its way.
bool imageShown(const ImageCtl& c);

} // namespace tk
