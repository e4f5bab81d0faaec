#include "ads/AdsConnectionClient.h"

#include "ads/AdsConnection.h"

TAdsConnectionClient::~TAdsConnectionClient() {
    unbindFromConnection();
}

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

void TAdsConnectionClient::registerWith(TAdsConnection* connection) {
    if (m_registeredWith == connection)
        return;
    unbindFromConnection();
    connection->attachClient(this);
    m_registeredWith = connection;
}
