// A fresh process that reads the root data path from a registry file and reports its own peak
// memory, so that the memory test measures the read alone. Prints the value read on the first
// line and the peak resident size (VmHWM, in KiB) on the second.
#include "registry/TRegIniFile.h"

#include <QString>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: registry_read_probe REGISTRY-FILE\n");
        return 2;
    }
    const TRegIniFile registry("Software", QString::fromLocal8Bit(argv[1]));
    const std::string value = registry.ReadString("Zudoriva", "Root Data Path", "<none>");
    std::printf("%s\n%ld\n", value.c_str(), peakResidentKiB());
    return 0;
}
