// One figure of this process's /proc/self/status in KiB ("VmRSS" resident now, "VmHWM" the
// peak of this process image so far: getrusage's figure would keep the parent's peak across the
// exec that started a probe), or 0 where the line is missing. The benchmarks' memory probes read
// these.
#pragma once

long processStatusKiB(const char* key);
