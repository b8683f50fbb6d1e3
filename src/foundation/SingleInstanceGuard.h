#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class QLocalServer;

namespace plimsworth {

class InstanceLock;

// Keeps one running instance per library. Two locks (`InstanceLock`) decide who runs, so that
// launches started at the same moment can never both win, and a dead instance's locks go with it
// (the kernel releases them even on kill -9):
// - the runtime lock, beside the hand-over socket: its holder alone listens on the socket, and
//   alone replaces a socket file left by a dead instance;
// - the library lock, beside the library: its holder alone runs on the library; it writes its
//   process id and socket into the lock file (or why it could not listen), so that a launch from
//   another runtime folder (another session) finds the instance to hand over to.
// A lock that cannot be taken (its path a folder, a link, another user's file) is a fault: the
// launch runs nowhere rather than beside an instance it cannot see.
// A launch that takes neither hands its arguments to the instance's socket (`InstanceLink`); a
// hand-over counts only once the instance has replied that it took the launch. A holder that never
// answers (hung, stopped) keeps the library: after the patience the launch gives up and does not run.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    struct Places {
        QString socket;
        QString runtimeLock;
        QString libraryLock;
        // Why there is no runtime folder to use (another user's), when there is none.
        QString runtimeProblem;
    };
    enum class Claim {
        running, // this process is the instance (it listens for later launches, when it can)
        handedOver, // the instance replied that it took the arguments
        unanswered, // an instance holds the library but did not answer within the patience
        notListening, // an instance holds the library but cannot take launches (`problem` says why)
        fault, // a lock or the runtime folder cannot be used (`problem` names it); nothing runs
    };

    // "<runtime folder>/<key>.<uid>.sock", the runtime lock beside it, and
    // "<application-group container>/<key>.instance.lock".
    static Places placesFor(const QString& key);
    static constexpr std::chrono::milliseconds defaultPatience { 10000 };

    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    SingleInstanceGuard(Places places, std::chrono::milliseconds patience, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // This launch's arguments already went to an instance that did not reply (the command handed
    // them over before it became the application): the claim sends them to no instance again, so
    // a slow instance does not take one launch twice; it still runs when the locks come free.
    void assumeDelivered() { m_delivered = true; }

    Claim claim(const QStringList& arguments);

    // Ends listening, keeping the locks: a launch from now on waits until this process has ended
    // (and with it its use of the library), then runs, instead of handing over to an instance
    // that is ending.
    void stopListening();

    QString socketPath() const { return m_places.socket; }
    // After a hand-over, the socket the arguments went to.
    QString handedOverTo() const { return m_handedOverTo; }
    // After `unanswered` or `notListening`, the process id the holder of the library wrote (0 when
    // unknown).
    qint64 holderProcess() const { return m_holderProcess; }
    // After `notListening` or `fault`: why.
    QString problem() const { return m_problem; }
    // While running: why this instance does not listen for later launches (empty when it does).
    QString listeningProblem() const { return m_listeningProblem; }

signals:
    void messageReceived(const QStringList& arguments);
    // Once per claim, on the claiming thread, when it finds the instance starting (its locks held)
    // but not answering yet, and waits for it.
    void waitingForInstance();

private:
    enum class Taking { taken, held, fault };
    Taking takePlaces();
    bool handOverTo(const QString& socket, const QByteArray& line);
    QString listenOnSocket();
    void noteHolder(const QString& socket, const QString& reason);
    void readConnection();

    Places m_places;
    std::chrono::milliseconds m_patience;
    QString m_handedOverTo;
    qint64 m_holderProcess = 0;
    QString m_problem;
    QString m_listeningProblem;
    bool m_delivered = false;
    std::unique_ptr<InstanceLock> m_runtimeLock;
    std::unique_ptr<InstanceLock> m_libraryLock;
    QLocalServer* m_server = nullptr;
};

} // namespace plimsworth
