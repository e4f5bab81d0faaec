/*
 * Opens a connection in one of two forms and turns table names into native file paths for it. The
 * constructor either opens a dictionary and checks the login, or checks that a folder exists, and
 * marks the connection open as its last step. From then on, whether m_dictionary holds a value
 * decides how a name is looked up. Tables and statements made here share one set of record locks
 * with the connection.
 */
#include "store/LocalConnection.h"

#include "ansi/CodePage.h"
#include "store/ConnectionLocks.h"
#include "store/LocalStatement.h"
#include "store/LocalTable.h"
#include "winpath/WinPath.h"

#include <sys/stat.h>

namespace store {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A drive letter with a colon is enough, as in C:MWTRN.ADT, and so is a leading separator of
// either kind.
bool isAbsoluteWindowsPath(std::string_view path) {
    return (!path.empty() && isSeparator(path[0])) ||
           (path.size() >= 2 && ansi::isAsciiLetter(static_cast<unsigned char>(path[0])) &&
            path[1] == ':');
}

// The folder part of a file path in Windows form ("" for a bare file name).
std::string folderOf(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string inFolder(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    return isSeparator(folder.back()) ? folder + std::string(name)
                                      : folder + "\\" + std::string(name);
}

bool isRegularFile(const std::string& nativePath) {
    struct stat info {};
    return ::stat(nativePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name without an extension in its last component gets ".ADT".
std::string withTableExtension(std::string_view path) {
    // The search for a dot skips the folder part, so D:\V1.2\MWTRN becomes D:\V1.2\MWTRN.ADT.
    const auto slash = path.find_last_of("\\/");
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string_view::npos)
        return std::string(path) + ".ADT";
    return std::string(path);
}

} // namespace

bool isDictionaryPath(std::string_view connectPath) {
    return ansi::upperAscii(connectPath).find(".ADD") != std::string::npos;
}

std::unique_ptr<Connection> Connection::connect(const ConnectOptions& options) {
    return std::make_unique<LocalConnection>(options);
}

LocalConnection::LocalConnection(const ConnectOptions& options)
    : m_path(options.path), m_locks(std::make_shared<ConnectionLocks>()) {
    if ((options.serverTypes & ServerLocal) == 0)
        throw StoreError(
            ErrNoServerType,
            "No server of the allowed kinds is available (only the local server exists)");
    if (isDictionaryPath(options.path)) {
        const std::string native = winpath::toNative(options.path);
        if (!isRegularFile(native))
            throw StoreError(ErrDictionaryNotFound,
                             "The data dictionary '" + options.path + "' does not exist");
        try {
            m_dictionary.emplace(native);
        } catch (const StoreError& error) {
            // The file may have gone since the check above. These two errors are thrown anew so
            // that their text shows the path as given; others pass unchanged.
            if (error.code() == ErrDictionaryNotFound)
                throw StoreError(ErrDictionaryNotFound,
                                 "The data dictionary '" + options.path + "' does not exist");
            if (error.code() == ErrNotAStoreFile)
                throw StoreError(ErrNotAStoreFile,
                                 "Not a data dictionary of this store: " + options.path);
            throw;
        }
        if (!m_dictionary->checkLogin(options.user, options.password))
            throw StoreError(ErrLoginRefused, "The user name or password is not valid");
        m_windowsFolder = folderOf(options.path);
    } else {
        if (options.path.empty() || !winpath::folderExists(options.path))
            throw StoreError(ErrFolderNotFound, "The folder '" + options.path + "' does not exist");
        m_windowsFolder = options.path;
    }
    m_connected = true;
}

LocalConnection::~LocalConnection() = default;

// Callers run this before they look at m_dictionary: disconnect() empties it, and a closed
// dictionary connection would otherwise be handled as a folder.
void LocalConnection::requireConnected() const {
    if (!m_connected)
        throw StoreError(ErrGeneric, "The connection is closed");
}

std::optional<std::string> LocalConnection::defaultIndex(std::string_view tableName) const {
    requireConnected();
    if (!m_dictionary)
        return std::nullopt;
    // An unknown table and a table without a default index both give none, as a folder connection
    // does.
    const auto table = m_dictionary->table(tableName);
    return table ? table->defaultIndex : std::nullopt;
}

std::string LocalConnection::dictionaryTableFile(const DictionaryTable& table) const {
    const std::string windowsPath =
        isAbsoluteWindowsPath(table.path) ? table.path : inFolder(m_windowsFolder, table.path);
    return winpath::toNative(windowsPath);
}

std::unique_ptr<Table> LocalConnection::openTable(std::string_view table) {
    requireConnected();
    const std::string given(table);
    // A name the dictionary lacks fails here, but whether the listed file exists is not checked,
    // unlike in tableFile.
    if (m_dictionary) {
        const auto entry = m_dictionary->table(table);
        if (!entry)
            throw StoreError(ErrTableNotFound, "Table not found: " + given);
        return std::make_unique<LocalTable>(dictionaryTableFile(*entry), given, m_locks);
    }
    return std::make_unique<LocalTable>(winpath::toNative(withTableExtension(table)), given,
                                        m_locks);
}

std::optional<std::string> LocalConnection::tableFile(std::string_view name) const {
    if (m_dictionary) {
        const auto entry = m_dictionary->table(name);
        // None lets LocalStatement pass over a candidate name without attaching a file; if the
        // engine does need that table, the statement then fails as not found.
        if (!entry)
            return std::nullopt;
        std::string native = dictionaryTableFile(*entry);
        if (!isRegularFile(native))
            throw StoreError(ErrTableNotFound, "Table not found: " + std::string(name));
        return native;
    }
    // A folder lookup takes bare names alone: MWTRN in D:\DATA is looked for as D:\DATA\MWTRN.ADT,
    // and a name with a separator gives none.
    if (name.empty() || name.find_first_of("\\/") != std::string_view::npos)
        return std::nullopt;
    const std::string native =
        winpath::toNative(inFolder(m_windowsFolder, withTableExtension(name)));
    if (!isRegularFile(native))
        return std::nullopt;
    return native;
}

std::unique_ptr<Statement> LocalConnection::prepare(std::string_view sql) {
    requireConnected();
    // The callback captures this, but LocalStatement calls it in its constructor alone and does
    // not store it.
    return std::make_unique<LocalStatement>(
        sql, [this](std::string_view name) { return tableFile(name); }, m_locks);
}

// The locks stay in place, as open tables and statements may still share them. A second call
// changes nothing.
void LocalConnection::disconnect() {
    m_connected = false;
    m_dictionary.reset();
}

} // namespace store
