/*
 * Works out which connection a table or query runs on and keeps the client registered there.
 * boundConnection prefers the connection set directly, else searches the owner's direct children
 * by name, and passes what it finds to registerWith. requireConnection turns a missing or refused
 * connection into an error before any connect is tried; connectOnDemand is the step that follows
 * it.
 */
#include "ads/AdsConnectionClient.h"

#include "ads/AdsConnection.h"
#include "ads/EADSDatabaseError.h"

#include "ansi/CodePage.h"

namespace {

const char* const kNoConnection =
    "One of the DatabaseName property or the AdsConnection property must have a value.";

} // namespace

TAdsConnectionClient::~TAdsConnectionClient() {
    unbindFromConnection();
}

// The QPointer reads null once the connection is destroyed, so a client that outlives it skips the
// detach. Clearing it makes the repeat call from the base destructor, after the subclass's own, do
// nothing.
void TAdsConnectionClient::unbindFromConnection() noexcept {
    if (m_registeredWith)
        m_registeredWith->detachClient(this);
    m_registeredWith = nullptr;
}

void TAdsConnectionClient::setAdsConnection(TAdsConnection* connection) {
    m_adsConnection = connection;
    if (connection)
        registerWith(connection);
}

void TAdsConnectionClient::setDatabaseName(const QString& name) {
    m_databaseName = name;
    if (!m_adsConnection)
        boundConnection(); // registers now when the connection is already there
}

TAdsConnection* TAdsConnectionClient::boundConnection() {
    TAdsConnection* connection = m_adsConnection;
    if (!connection && !m_databaseName.isEmpty()) {
        if (QObject* owner = clientOwner()) {
            const auto candidates =
                owner->findChildren<TAdsConnection*>(QString(), Qt::FindDirectChildrenOnly);
            for (TAdsConnection* candidate : candidates) {
                if (candidate->objectName().compare(m_databaseName, Qt::CaseInsensitive) == 0) {
                    connection = candidate;
                    break;
                }
            }
        }
    }
    if (connection)
        registerWith(connection);
    return connection;
}

std::string TAdsConnectionClient::componentName() {
    return ansi::toAnsi(clientObject()->objectName());
}

TAdsConnection& TAdsConnectionClient::requireConnection(bool (*canOpenOn)(const std::string&)) {
    TAdsConnection* connection = boundConnection();
    if (!connection || (canOpenOn && !canOpenOn(connection->connectPath())))
        throw EADSDatabaseError(componentName(), 0, kNoConnection);
    return *connection;
}

void TAdsConnectionClient::connectOnDemand(TAdsConnection& connection) {
    if (!connection.isConnected())
        connection.setIsConnected(true);
}

void TAdsConnectionClient::registerWith(TAdsConnection* connection) {
    // boundConnection comes here on each use; returning early keeps the client's place in the
    // attach order.
    if (m_registeredWith == connection)
        return;
    unbindFromConnection();
    connection->attachClient(this);
    m_registeredWith = connection;
}
