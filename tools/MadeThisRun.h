// What one run of the store tool has made, so that a run that fails can take it away again
// and leave the disk as it found it: files, and folders with everything in them (the run
// makes a folder only when it was not there, so all it holds is the run's own).
#pragma once

#include <string>
#include <vector>

namespace sample {

class MadeThisRun {
public:
    void file(const std::string& path) { m_made.push_back({path, false}); }
    void folder(const std::string& path) { m_made.push_back({path, true}); }

    // Removes what was made, the last first, and says so in a sentence: what was removed, or
    // which paths could not be and why.
    std::string undo();

private:
    struct Made {
        std::string path;
        bool isFolder;
    };
    std::vector<Made> m_made;
};

} // namespace sample
