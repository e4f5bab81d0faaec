// A data dictionary (.ADD): one SQLite file with `_brenlo_meta` (kind "dictionary"),
// `_brenlo_users` (name, Argon2id hash) and `_brenlo_tables` (name, path of the table file
// relative to the dictionary's folder in Windows form, default index or NULL). Names match
// without regard to case. Used by the connection to log in and resolve tables, and by the
// store tool to make and change dictionaries.
#pragma once

#include "store/PasswordHash.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class SqliteDatabase;

struct DictionaryTable {
    std::string name;                        // e.g. "MWTRN"
    std::string path;                        // e.g. "MWTRN.ADT", relative to the dictionary
    std::optional<std::string> defaultIndex; // none when the dictionary names no index
};

class DictionaryFile {
public:
    // Opens an existing dictionary. Throws ErrDictionaryNotFound when no file is there,
    // ErrNotAStoreFile when it is no dictionary of this store.
    explicit DictionaryFile(const std::string& nativePath);
    // Makes a new, empty dictionary. Throws ErrIo when a file is there already.
    static DictionaryFile create(const std::string& nativePath, int codePage = 1252);
    ~DictionaryFile();
    DictionaryFile(DictionaryFile&&) noexcept;
    DictionaryFile& operator=(DictionaryFile&&) noexcept;

    const std::string& path() const { return m_path; }

    // Adds the user, or gives an existing user the new password.
    void addUser(std::string_view name, std::string_view password,
                 PasswordCost cost = PasswordCost::Interactive);
    bool checkLogin(std::string_view name, std::string_view password) const;

    // Adds the table, or changes its path and default index.
    void addTable(const DictionaryTable& table);
    // Throws ErrTableNotFound when the dictionary holds no such table.
    void setDefaultIndex(std::string_view tableName, const std::optional<std::string>& indexName);
    // The table of that name ("MWTRN" or "MWTRN.ADT"), without regard to case.
    std::optional<DictionaryTable> table(std::string_view name) const;
    std::vector<DictionaryTable> tables() const;

private:
    DictionaryFile() = default;
    std::string m_path;
    std::unique_ptr<SqliteDatabase> m_db;
};

} // namespace store
