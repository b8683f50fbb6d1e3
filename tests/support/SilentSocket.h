#pragma once

// A local socket that takes connections and never says anything, as a hung server or bus would:
// for checking that a client gives up after its own time limit instead of waiting for ever.
//
//   testsupport::SilentSocket silent;
//   places.sessionBusAddress = silent.busAddress();

#include <QLocalServer>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class SilentSocket {
public:
    SilentSocket()
    {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_listening = m_folder.isValid() && m_server.listen(m_folder.filePath(QStringLiteral("bus")));
    }

    bool isListening() const { return m_listening; }
    // The folder holding the socket, which is named "bus".
    QString folder() const { return m_folder.path(); }
    // The socket as a D-Bus address.
    QString busAddress() const { return QStringLiteral("unix:path=") + m_server.fullServerName(); }

private:
    QTemporaryDir m_folder;
    QLocalServer m_server;
    bool m_listening = false;
};

} // namespace testsupport
