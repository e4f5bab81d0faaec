// brenlo-store: makes and inspects the table store's files (sample data, users, default
// indexes, CSV dumps). The first argument names the command; each command takes --help.
#include "StoreTool.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Printed both as requested help and after errors, so it has to read well in either place.
const char* const kUsage =
    "Usage: brenlo-store COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  sample ROOT [--practices N] [--transactions N] [--seed N] [--password-file FILE]\n"
    "  add-user DICT NAME [--empty-password]   (password from standard input)\n"
    "  default-index DICT TABLE INDEX | default-index DICT TABLE --none\n"
    "  dump TABLE-FILE [--index NAME]\n"
    "\n"
    "brenlo-store COMMAND --help tells more about a command.\n";

} // namespace

int main(int argc, char* argv[]) {
    // Must exist before arguments() is called. The name set next is what parse() puts in front of
    // each command's arguments.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("brenlo-store");
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // isEmpty() comes first because first() needs a non-empty list. Requested help goes to
    // standard output with code 0; a missing command counts as wrong usage.
    if (arguments.isEmpty() || arguments.first() == "--help" || arguments.first() == "-h") {
        std::fputs(kUsage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    // Takes the command off the list, since the run functions count their positionals without it.
    const QString command = arguments.takeFirst();
    if (command == "sample")
        return tool::runSample(arguments);
    if (command == "add-user")
        return tool::runAddUser(arguments);
    if (command == "default-index")
        return tool::runDefaultIndex(arguments);
    if (command == "dump")
        return tool::runDump(arguments);
    std::fprintf(stderr, "brenlo-store: unknown command '%s'\n\n%s", qPrintable(command), kUsage);
    return 2;
}
