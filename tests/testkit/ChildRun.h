// Runs a piece of test code in a child process under a time limit, so that a read that
// blocks (a named pipe's open, a device read without end) fails the test instead of holding
// it: the child is killed when the limit passes.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The text `work` returned in the child; nullopt when the child did not end within `seconds`
// or ended without answering.
std::optional<std::string> runInChild(const std::function<std::string()>& work, int seconds);
