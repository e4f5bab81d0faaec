// What a table or query shares: the connection it runs on, named by its AdsConnection setting
// or by its DatabaseName (the name of a connection among its owner's children, compared without
// regard to case; AdsConnection wins when both are set). A client is registered with its
// connection once it is bound, in that order, so that a disconnect closes the clients in the
// order in which they were attached. Clients and connections may be destroyed in either order.
#pragma once

#include "ads/AdsConnection.h"

#include <QPointer>
#include <QString>

#include <string>

namespace store {
class Connection;
}

class TAdsConnectionClient {
public:
    TAdsConnectionClient() = default;
    virtual ~TAdsConnectionClient();
    TAdsConnectionClient(const TAdsConnectionClient&) = delete;
    TAdsConnectionClient& operator=(const TAdsConnectionClient&) = delete;

    TAdsConnection* adsConnection() const { return m_adsConnection; }
    void setAdsConnection(TAdsConnection* connection);
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);

    // The connection this client runs on now, registered with it; nullptr when none is named
    // or the name matches no connection.
    TAdsConnection* boundConnection();

protected:
    // The table or query itself, and the object whose children are searched for the
    // connection that DatabaseName names.
    virtual QObject* clientObject() = 0;
    virtual QObject* clientOwner() const = 0;
    // The table's or query's name in the process's code page, as its error messages give it.
    std::string componentName();
    // The bound connection. Raises EADSDatabaseError "<component>: One of the DatabaseName
    // property or the AdsConnection property must have a value." when none is bound, or when
    // `canOpenOn` refuses the connection's connect path.
    TAdsConnection& requireConnection(bool (*canOpenOn)(const std::string& connectPath) = nullptr);
    // Connects the connection when it is not connected yet; it stays connected after the use.
    static void connectOnDemand(TAdsConnection& connection);
    // Cuts the bond at once (the subclass's destructor, before its handles go).
    void unbindFromConnection() noexcept;

private:
    friend class TAdsConnection;
    // Called by the connection while it disconnects or connects.
    virtual void postPendingRow() {}       // a modified pending row is posted; raises on failure
    virtual void closeForDisconnect() = 0; // an error here is dropped by the connection
    virtual void dropStoreHandles() noexcept = 0; // nothing of the store connection may outlive it
    virtual void closeForDestruction() noexcept { dropStoreHandles(); }
    virtual void connectedToDictionary(store::Connection& connection) { (void)connection; }

    void registerWith(TAdsConnection* connection);

    QPointer<TAdsConnection> m_adsConnection;
    QString m_databaseName;
    QPointer<TAdsConnection> m_registeredWith;
};
