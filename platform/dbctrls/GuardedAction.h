// Runs an operator's action on a data set the way every control of this layer must: through
// the application object, so that a failure goes to the error box and the control stays usable.
// Without an application object (a library used on its own) the failure is logged instead, so
// that it never escapes into the toolkit's event dispatch.
#pragma once

#include <functional>

// Returns true when the action ran to its end, false when it raised.
bool runGuarded(const std::function<void()>& action);
