#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>

class QLocalServer;

namespace plimsworth {

// Keeps one running instance per library. Two locks held with flock decide who runs, so that
// launches started at the same moment can never both win, and a dead instance's locks go with it
// (the kernel releases them even on kill -9):
// - the runtime lock, beside the hand-over socket: its holder alone listens on the socket, and
//   alone removes a socket file left by a dead instance (one that answers no connection);
// - the library lock, beside the library: its holder alone runs on the library; it writes its
//   process id and socket into the lock file, so that a launch from another runtime folder (no
//   $XDG_RUNTIME_DIR, another session) finds the instance to hand over to.
// A launch that takes neither hands its arguments to the instance's socket once it answers, within
// a patience; when the holder never answers (it hangs, or is stopped) it gives up and does not run.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    struct Places {
        QString socket;
        QString runtimeLock;
        QString libraryLock;
    };
    enum class Claim {
        running, // this process is the instance (it listens for later launches)
        handedOver, // the instance received the arguments
        unanswered, // an instance holds the library but did not answer within the patience
    };

    // "<runtime folder>/<key>.<uid>.sock", the runtime lock beside it, and
    // "<application-group container>/<key>.instance.lock".
    static Places placesFor(const QString& key);
    static constexpr std::chrono::milliseconds defaultPatience { 10000 };

    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    SingleInstanceGuard(Places places, std::chrono::milliseconds patience, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    Claim claim(const QStringList& arguments);

    // Ends listening, keeping the locks: a launch from now on waits until this process has ended
    // (and with it its use of the library), then runs, instead of handing over to an instance
    // that is ending.
    void stopListening();

    QString socketPath() const { return m_places.socket; }
    // After a hand-over, the socket the arguments went to.
    QString handedOverTo() const { return m_handedOverTo; }
    // After `unanswered`, the process id the holder of the library wrote (0 when unknown).
    qint64 holderProcess() const { return m_holderProcess; }

signals:
    void messageReceived(const QStringList& arguments);
    // Once per claim, on the claiming thread, when it finds the instance starting (its locks held)
    // but not answering yet, and waits for it.
    void waitingForInstance();

private:
    enum class Taking { taken, held };
    Taking takePlaces();
    bool listenOnSocket();
    void readConnection();

    Places m_places;
    std::chrono::milliseconds m_patience;
    QString m_handedOverTo;
    qint64 m_holderProcess = 0;
    int m_runtimeLock = -1;
    int m_libraryLock = -1;
    QLocalServer* m_server = nullptr;
};

} // namespace plimsworth
