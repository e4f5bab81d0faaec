// Runs the store tool as a child process with a given standard input, its standard output
// captured or sent where writes fail (/dev/full, a pipe nobody reads), and optionally a limit
// on the size of the files it may write, as a full disk would set.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <string>

enum class ToolOutput { Captured, DevFull, ClosedPipe, ClosedPipeSignalIgnored };

struct ToolProcessRun {
    int status = -1000; // the exit code, or minus the signal that ended it
    std::string out;
    std::string err;
};

ToolProcessRun runToolProcess(const QStringList& arguments, const QByteArray& input,
                              ToolOutput output = ToolOutput::Captured, long fileSizeLimit = 0);
