// The process's code page set for the life of one test: the page before is put back when the
// guard goes, also when the test fails or throws, so that no later test runs on another page.
// Header-only, for the tests of the lowest layers that link nothing else of the test kit.
#pragma once

#include "ansi/CodePage.h"

namespace testkit {

class ScopedCodePage {
public:
    explicit ScopedCodePage(int number) : m_previous(ansi::CodePage::current().number()) {
        ansi::CodePage::setCurrent(number);
    }
    ~ScopedCodePage() { ansi::CodePage::setCurrent(m_previous); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    int m_previous; // a page that was current, so setting it back cannot fail
};

} // namespace testkit
