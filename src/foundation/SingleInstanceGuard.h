#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace plimsworth {

// Keeps one running instance per user and key. The first process listens on a local socket;
// a later launch hands its arguments to it and ends.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the running instance (it now listens for later launches);
    // false when another instance received `arguments`.
    bool claim(const QStringList& arguments);

    // Sends `arguments` to the running instance; false when none answers.
    bool handOver(const QStringList& arguments) const;

    QString socketPath() const { return m_socketPath; }

signals:
    void messageReceived(const QStringList& arguments);

private:
    void readConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace plimsworth
