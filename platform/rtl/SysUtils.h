// The run-time library's exception family. Every failure the system raises is an Exception
// whose message is single-byte text in the ANSI code page; className() names its class for the
// last-resort error box. EAbort is the silent exception: the application drops it unshown.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }
    virtual const char* className() const { return "Exception"; }

private:
    std::string m_message;
};

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    const char* className() const override { return "EAbort"; }
};
