/*
 * Turns the key into a sscanf pattern and tries it line by line, so the key must not hold a
 * percent sign.
 */
#include "ProcessStatus.h"

#include <cstdio>
#include <string>

long processStatusKiB(const char* key) {
    long kib = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::string format = std::string(key) + ": %ld kB";
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, format.c_str(), &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib;
}
