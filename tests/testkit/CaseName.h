// The name a table-driven case shows in test output and in ctest's list: its `what` text with
// every character that is not a letter or digit turned into '_'. Cases are structs with a
// `what` member convertible to std::string.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testkit {

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

} // namespace testkit
