/*
 * Takes a connection through connect and disconnect while keeping the tables and queries
 * registered with it in step. Connecting gathers clients, settles the credentials, opens the store
 * and, for a dictionary, informs each client. Disconnecting runs the other way: pending rows are
 * posted, clients close and let go of their handles, and the store is released last. The client
 * list and each client's pointer back to the connection must agree, so destruction clears those
 * pointers.
 */
#include "ads/AdsConnection.h"

#include "ads/AdsConnectionClient.h"
#include "ads/AdsConnectionError.h"
#include "ads/AdsError.h"
#include "ads/AdsTablePath.h"
#include "ads/EADSDatabaseError.h"

#include "ansi/CodePage.h"
#include "db/DBError.h"
#include "db/LoginHook.h"
#include "store/Store.h"

#include <algorithm>
#include <optional>

namespace {

TAdsConnection::StoreConnector& installedConnector() {
    // Made on first use, so a connector can be installed even during static initialisation. While
    // it is empty, connect() opens the store directly.
    static TAdsConnection::StoreConnector connector;
    return connector;
}

unsigned storeServerTypes(TAdsServerTypes types) {
    // An empty set would otherwise map to 0, allowing no server type. A set of local and AIS gives
    // ServerLocal | ServerInternet.
    if (types == TAdsServerTypes())
        return store::ServerLocal | store::ServerRemote; // no choice made: the client's default
    unsigned result = 0;
    if (types.testFlag(stADS_LOCAL))
        result |= store::ServerLocal;
    if (types.testFlag(stADS_REMOTE))
        result |= store::ServerRemote;
    if (types.testFlag(stADS_AIS))
        result |= store::ServerInternet;
    return result;
}

void fire(const TAdsConnection::TConnectionEvent& event, TAdsConnection* connection) {
    if (event)
        event(connection);
}

} // namespace

void TAdsConnection::setStoreConnector(StoreConnector connector) {
    installedConnector() = std::move(connector);
}

TAdsConnection::TAdsConnection(QObject* owner) : QObject(owner) {}

TAdsConnection::~TAdsConnection() {
    disconnectForDestruction();
    // Clients can outlive the connection; without this they would keep a pointer to a destroyed
    // object.
    for (TAdsConnectionClient* client : m_clients)
        client->m_registeredWith = nullptr;
}

bool TAdsConnection::isDictionary() const {
    return isDictionaryPath(m_connectPath);
}

void TAdsConnection::setConnectPath(const std::string& path) {
    if (isConnected())
        throw AdsConnectionError(
            "The TAdsConnection.ConnectPath may not be changed when IsConnected is TRUE");
    m_connectPath = path;
}

void TAdsConnection::setIsConnected(bool value) {
    if (value)
        connect();
    else
        disconnect();
}

std::vector<QObject*> TAdsConnection::boundObjects() const {
    std::vector<QObject*> objects;
    for (TAdsConnectionClient* client : m_clients)
        objects.push_back(client->clientObject());
    return objects;
}

void TAdsConnection::attachClient(TAdsConnectionClient* client) {
    // Attaching twice keeps one entry, so a client is not told of the same event twice.
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
        m_clients.push_back(client);
}

void TAdsConnection::detachClient(TAdsConnectionClient* client) noexcept {
    std::erase(m_clients, client);
}

// Tables and queries that name this connection by DatabaseName and have not used it yet.
void TAdsConnection::gatherClients() {
    QObject* owner = parent();
    if (!owner || objectName().isEmpty())
        return;
    // Searches just the owner's direct children. Names are compared without case, so "Main"
    // matches "MAIN".
    const auto siblings = owner->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject* sibling : siblings) {
        auto* client = dynamic_cast<TAdsConnectionClient*>(sibling);
        if (client && !client->m_adsConnection &&
            client->m_databaseName.compare(objectName(), Qt::CaseInsensitive) == 0)
            client->registerWith(this);
    }
}

void TAdsConnection::connect() {
    if (isConnected())
        return;
    gatherClients();
    fire(BeforeConnect, this);
    // Checked after BeforeConnect, so a handler can still set the path.
    if (m_connectPath.empty())
        throw AdsConnectionError(
            "Must specify connection string before getting a server connection.");

    store::ConnectOptions options;
    options.path = m_connectPath;
    options.serverTypes = storeServerTypes(m_serverTypes);
    const bool dictionary = isDictionary();
    if (dictionary) {
        // Credentials matter for dictionaries alone; a folder connect passes none. The dialog
        // starts with the stored user name, and both values are stored only once it is accepted. A
        // missing or cancelled dialog throws before the store is touched.
        if (m_loginPrompt) {
            QString user = ansi::CodePage::current().toUnicode(m_username);
            QString password;
            const TLoginDialogProc& ask = loginDialogProc();
            if (!ask || !ask(objectName(), user, password))
                throw EDatabaseError("Cannot connect to database '" + ansi::toAnsi(objectName()) +
                                     "'");
            m_username = ansi::toAnsi(user);
            m_password = ansi::toAnsi(password);
        }
        options.user = m_username;
        options.password = m_password;
    }
    try {
        const StoreConnector& connector = installedConnector();
        m_store = connector ? connector(options) : store::Connection::connect(options);
    } catch (const store::StoreError& e) {
        m_store.reset();
        throw EADSDatabaseError(std::string(), e.code(), e.what());
    }
    if (dictionary) {
        // Works on a copy, because a client that attaches or detaches during the call would
        // invalidate the iteration.
        const std::vector<TAdsConnectionClient*> clients = m_clients;
        for (TAdsConnectionClient* client : clients)
            client->connectedToDictionary(*m_store);
    }
    fire(AfterConnect, this);
}

void TAdsConnection::disconnect() {
    if (!isConnected())
        return;
    // Picks up clients created since the connect, so their pending rows are posted too.
    gatherClients();
    const std::vector<TAdsConnectionClient*> clients = m_clients;
    // Nothing typed is dropped: a modified pending row is posted before anything closes, and a
    // post that fails stops the disconnect with the row still pending.
    for (TAdsConnectionClient* client : clients)
        client->postPendingRow();

    fire(BeforeDisconnect, this);
    for (TAdsConnectionClient* client : clients) {
        try {
            client->closeForDisconnect();
        } catch (...) {
            // one data set that fails to close does not keep the others open
        }
    }
    // A separate pass, so a client whose close threw still gives up its handles before the store
    // disconnects.
    for (TAdsConnectionClient* client : clients)
        client->dropStoreHandles();

    // The refusal is held back until the store is released and AfterDisconnect has fired. The
    // caller gets the error, but the connection is closed all the same.
    std::optional<std::string> refusal;
    try {
        m_store->disconnect();
    } catch (const store::StoreError& e) {
        refusal = e.what();
    }
    m_store.reset();
    fire(AfterDisconnect, this);
    if (refusal)
        throw AdsError(*refusal);
}

void TAdsConnection::disconnectForDestruction() noexcept {
    if (!isConnected())
        return;
    // Unlike disconnect(), this posts no pending rows and fires no events, and it lets no store
    // error out of the destructor.
    const std::vector<TAdsConnectionClient*> clients = m_clients;
    for (TAdsConnectionClient* client : clients)
        client->closeForDestruction();
    try {
        m_store->disconnect();
    } catch (...) {
        // nobody is left to tell
    }
    m_store.reset();
}
