// The commands of the store tool `brenlo-store`: sample, add-user, default-index and dump.
// Each takes its own arguments (without the command name) and answers --help; the exit
// code is 0 on success, 1 on a failure (its text on standard error), 2 on wrong usage.
#pragma once

#include <QStringList>

namespace tool {

int runSample(const QStringList& arguments);
int runAddUser(const QStringList& arguments);
int runDefaultIndex(const QStringList& arguments);
int runDump(const QStringList& arguments);

} // namespace tool
