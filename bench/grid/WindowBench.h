// Benchmarks of the main window itself (TForm1 on Qt's offscreen platform): the data path
// rewrite ("ServerName") over a practice list of many rows beside raw SQLite doing the same
// row by row, and a practice-list row change onto a practice with a data dictionary (logged
// into once already) beside one onto a practice of free tables.
#pragma once

namespace windowbench {

void registerBenchmarks();
// In a fresh process: the peak memory of a row change back onto a dictionary practice, above
// the peak just before it. Prints "<before KiB> <peak KiB>".
int dictionaryMemoryProbe();

} // namespace windowbench
