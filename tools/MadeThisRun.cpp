/*
 * Takes back recorded files and folders in reverse order, so contents go before the folder
 * recorded ahead of them. A path that fails does not stop the rest; its reason joins the returned
 * sentence.
 */
#include "MadeThisRun.h"

#include <filesystem>
#include <system_error>

namespace sample {

std::string MadeThisRun::undo() {
    namespace fs = std::filesystem;
    std::size_t removed = 0;
    std::string failures;
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
        std::error_code error;
        if (it->isFolder)
            fs::remove_all(it->path, error);
        else
            fs::remove(it->path, error);
        if (error)
            failures += (failures.empty() ? "" : "; ") + ("'" + it->path + "': " + error.message());
        else
            ++removed;
    }
    // Clearing the record makes a second call answer "Nothing was made."
    m_made.clear();
    if (!failures.empty())
        return "Could not remove all that this run made: " + failures;
    if (removed == 0)
        return "Nothing was made.";
    return "Removed the " + std::to_string(removed) +
           (removed == 1 ? " file or folder" : " files and folders") + " that this run made.";
}

} // namespace sample
