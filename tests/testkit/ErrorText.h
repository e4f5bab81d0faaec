// What an action raised, as one comparable text: its message or its class name, and
// "(no error)" when it raised nothing. Only Exception and its descendants are caught; anything
// else goes on to the test, which then fails loudly.
#pragma once

#include <functional>
#include <string>

namespace testkit {

std::string errorOf(const std::function<void()>& action);
std::string classOf(const std::function<void()>& action);

} // namespace testkit
