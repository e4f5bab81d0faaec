// TAdsConnection: a connection to a data dictionary (a connect path whose upper-cased text
// contains ".ADD") or to a folder of free tables, over the table store. Its tables and queries
// connect it on demand. Disconnecting first posts every bound table's modified pending row (a
// failed post raises and leaves everything connected and pending), then closes the bound tables
// in the order they were attached, dropping errors, makes the queries forget their prepared
// statements, and drops the store connection; a refusal of that drop is raised as AdsError only
// after the connection is marked disconnected. ConnectPath changes only while disconnected.
#pragma once

#include "ads/AdsTypes.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAdsConnectionClient;
namespace store {
class Connection;
struct ConnectOptions;
} // namespace store

class TAdsConnection : public QObject {
    Q_OBJECT
public:
    explicit TAdsConnection(QObject* owner = nullptr);
    ~TAdsConnection() override; // disconnects; a failure there is dropped

    bool isConnected() const { return m_store != nullptr; }
    void setIsConnected(bool value);

    // ANSI bytes, kept exactly as given (not trimmed, case kept).
    const std::string& connectPath() const { return m_connectPath; }
    void setConnectPath(const std::string& path);
    bool isDictionary() const; // the ".ADD" test on the connect path

    TAdsServerTypes adsServerTypes() const { return m_serverTypes; }
    void setAdsServerTypes(TAdsServerTypes types) { m_serverTypes = types; }
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool value) { m_loginPrompt = value; }
    // Sent to a dictionary only; a folder connection sends an empty user name and password.
    const std::string& username() const { return m_username; }
    void setUsername(const std::string& name) { m_username = name; }
    const std::string& password() const { return m_password; }
    void setPassword(const std::string& password) { m_password = password; }
    TAdsCompressionTypes compression() const { return m_compression; }
    void setCompression(TAdsCompressionTypes value) { m_compression = value; }

    // The store connection while connected, else nullptr. For the tables and queries.
    store::Connection* storeConnection() const { return m_store.get(); }
    // The tables and queries bound to this connection, in the order they were attached.
    std::vector<QObject*> boundObjects() const;

    using TConnectionEvent = std::function<void(TAdsConnection* connection)>;
    TConnectionEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // The seam to the store's connect, for tests that watch what is sent or make the store
    // refuse; an empty function restores store::Connection::connect.
    using StoreConnector =
        std::function<std::unique_ptr<store::Connection>(const store::ConnectOptions&)>;
    static void setStoreConnector(StoreConnector connector);

private:
    friend class TAdsConnectionClient;
    void connect();
    void disconnect();
    void disconnectForDestruction() noexcept;
    void gatherClients();
    void attachClient(TAdsConnectionClient* client);
    void detachClient(TAdsConnectionClient* client) noexcept;

    std::unique_ptr<store::Connection> m_store;
    std::string m_connectPath;
    TAdsServerTypes m_serverTypes;
    bool m_loginPrompt = true;
    std::string m_username;
    std::string m_password;
    TAdsCompressionTypes m_compression = ccAdsCompressionNotSet;
    std::vector<TAdsConnectionClient*> m_clients; // attach order
};
