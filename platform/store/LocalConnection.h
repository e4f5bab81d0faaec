// The local engine's Connection: to a folder of free tables, or to a data dictionary whose
// login it checks. The connect path is in Windows form and resolves through winpath; table
// names in statements resolve to NAME.ADT in the folder (without regard to case) or through
// the dictionary. After disconnect() every call but disconnect() fails.
#pragma once

#include "store/DictionaryFile.h"
#include "store/Store.h"

#include <memory>
#include <optional>
#include <string>

namespace store {

class ConnectionLocks;

class LocalConnection : public Connection {
public:
    explicit LocalConnection(const ConnectOptions& options); // throws StoreError
    ~LocalConnection() override;

    bool isDictionary() const override { return m_dictionary.has_value(); }
    std::string path() const override { return m_path; }
    std::optional<std::string> defaultIndex(std::string_view tableName) const override;
    std::unique_ptr<Table> openTable(std::string_view table) override;
    std::unique_ptr<Statement> prepare(std::string_view sql) override;
    void disconnect() override;

    // The native path of the table file that a table name stands for, or none. Throws
    // ErrTableNotFound when a dictionary lists the name but its file is not there.
    std::optional<std::string> tableFile(std::string_view name) const;

private:
    void requireConnected() const;
    std::string dictionaryTableFile(const DictionaryTable& table) const;

    std::string m_path;          // as given
    std::string m_windowsFolder; // the folder, or the dictionary's folder, in Windows form
    std::optional<DictionaryFile> m_dictionary;
    bool m_connected = false;
    std::shared_ptr<ConnectionLocks> m_locks; // the record locks of this connection's tables
};

} // namespace store
