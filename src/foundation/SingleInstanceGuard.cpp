#include "foundation/SingleInstanceGuard.h"

#include "foundation/AppPaths.h"
#include "foundation/InstanceLink.h"
#include "foundation/InstanceLock.h"
#include "foundation/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plimsworth {

namespace {

// How often a launch looks again while the instance is starting.
constexpr unsigned long kPollIntervalMs = 5;

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

// What the library's holder writes into its lock file: "<process id>\n<socket>\n<reason>\n", the
// socket empty until it listens, and the reason it cannot listen when it cannot.
struct Holder {
    qint64 process = 0;
    QString socket;
    QString notListening;
};

void writeHolder(int descriptor, const QString& socket, const QString& reason)
{
    QString oneLine = reason;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray text
        = QByteArray::number(::getpid()) + '\n' + QFile::encodeName(socket) + '\n' + oneLine.toUtf8() + '\n';
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, text.constData(), text.size(), 0) != text.size()) {
        qWarning("SingleInstanceGuard: cannot note the instance in its lock file: %s", std::strerror(errno));
    }
}

Holder readHolder(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QList<QByteArray> lines = file.read(8192).split('\n');
    // Only a whole writing (three lines ended) counts; one being written is read again later.
    if (lines.size() != 4 || !lines[3].isEmpty()) {
        return {};
    }
    return { lines[0].toLongLong(), QFile::decodeName(lines[1]), QString::fromUtf8(lines[2]) };
}

bool processRuns(qint64 process)
{
    return process > 0 && (::kill(pid_t(process), 0) == 0 || errno == EPERM);
}

QString describe(InstanceLink::Outcome outcome)
{
    switch (outcome) {
    case InstanceLink::Outcome::foreign:
        return QStringLiteral("its listener is another user's process; nothing was sent to it");
    case InstanceLink::Outcome::unconfirmed:
        return QStringLiteral("the instance took the launch but did not confirm it");
    default:
        return {};
    }
}

} // namespace

SingleInstanceGuard::Places SingleInstanceGuard::placesFor(const QString& key)
{
    const QString library = AppPaths::groupContainer() + QLatin1Char('/') + key + QStringLiteral(".instance.lock");
    const RuntimeFolder::Found runtime = RuntimeFolder::find(nativePath(AppPaths::bundleIdentifier()));
    if (runtime.path.empty()) {
        return { {}, {}, library, fromNative(runtime.problem) };
    }
    const QString base
        = fromNative(runtime.path) + QLatin1Char('/') + key + QLatin1Char('.') + QString::number(::getuid());
    return { base + QStringLiteral(".sock"), base + QStringLiteral(".lock"), library, {} };
}

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent)
    : SingleInstanceGuard(placesFor(key), defaultPatience, parent)
{
}

SingleInstanceGuard::SingleInstanceGuard(Places places, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_patience(patience)
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // The socket goes while the locks are still held, so that the next instance never finds it.
    stopListening();
    m_libraryLock.reset();
    m_runtimeLock.reset();
}

SingleInstanceGuard::Claim SingleInstanceGuard::claim(const QStringList& arguments)
{
    if (!m_places.runtimeProblem.isEmpty()) {
        m_problem = m_places.runtimeProblem;
        return Claim::fault;
    }
    const QByteArray line = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    bool waiting = false;
    while (true) {
        if (handOverTo(m_places.socket, line)) {
            return Claim::handedOver;
        }
        const Taking taking = takePlaces();
        if (taking == Taking::taken) {
            return Claim::running;
        }
        // The library's instance may listen in another runtime folder.
        const Holder holder = readHolder(m_places.libraryLock);
        if (!holder.socket.isEmpty() && holder.socket != m_places.socket && handOverTo(holder.socket, line)) {
            return Claim::handedOver;
        }
        // Never a second instance: a lock nobody can take keeps every launch out.
        if (taking == Taking::fault) {
            return Claim::fault;
        }
        // An instance that runs but cannot listen says so: waiting would not change it.
        if (!holder.notListening.isEmpty() && processRuns(holder.process)) {
            m_holderProcess = holder.process;
            m_problem = holder.notListening;
            return Claim::notListening;
        }
        // One that holds the places but does not answer (it hangs, or has been stopped) keeps them.
        if (std::chrono::steady_clock::now() >= deadline) {
            m_holderProcess = holder.process;
            return Claim::unanswered;
        }
        if (!waiting) {
            waiting = true;
            emit waitingForInstance();
        }
        QThread::msleep(kPollIntervalMs);
    }
}

bool SingleInstanceGuard::handOverTo(const QString& socket, const QByteArray& line)
{
    // Arguments that reached an instance without a reply are not sent again: it may have taken them.
    if (m_delivered || socket.isEmpty()) {
        return false;
    }
    const InstanceLink::Outcome outcome = InstanceLink::handOver(nativePath(socket), line.toStdString());
    if (outcome == InstanceLink::Outcome::taken) {
        m_handedOverTo = socket;
        return true;
    }
    if (outcome == InstanceLink::Outcome::unconfirmed) {
        m_delivered = true;
    }
    if (const QString said = describe(outcome); !said.isEmpty()) {
        qWarning("SingleInstanceGuard: %s: %s", qPrintable(socket), qPrintable(said));
    }
    return false;
}

SingleInstanceGuard::Taking SingleInstanceGuard::takePlaces()
{
    auto runtimeLock = std::make_unique<InstanceLock>(nativePath(m_places.runtimeLock));
    const InstanceLock::State runtime = runtimeLock->take();
    QDir().mkpath(QFileInfo(m_places.libraryLock).absolutePath());
    auto libraryLock = std::make_unique<InstanceLock>(nativePath(m_places.libraryLock));
    const InstanceLock::State library = libraryLock->take();
    if (runtime == InstanceLock::State::fault || library == InstanceLock::State::fault) {
        m_problem = fromNative(runtime == InstanceLock::State::fault ? runtimeLock->problem() : libraryLock->problem());
        return Taking::fault;
    }
    if (runtime == InstanceLock::State::busy || library == InstanceLock::State::busy) {
        return Taking::held;
    }
    // Holding both, this process alone runs on the library and listens on the socket. What a
    // dead holder noted goes at once: a launch waiting meanwhile names no one's process.
    m_runtimeLock = std::move(runtimeLock);
    m_libraryLock = std::move(libraryLock);
    noteHolder({}, {});
    m_listeningProblem = listenOnSocket();
    noteHolder(m_listeningProblem.isEmpty() ? m_places.socket : QString(), m_listeningProblem);
    return Taking::taken;
}

void SingleInstanceGuard::noteHolder(const QString& socket, const QString& reason)
{
    writeHolder(m_libraryLock->descriptor(), socket, reason);
}

QString SingleInstanceGuard::listenOnSocket()
{
    const QByteArray name = QFile::encodeName(m_places.socket);
    QString problem;
    struct stat status { };
    if (size_t(name.size()) >= sizeof(sockaddr_un::sun_path)) {
        problem = QStringLiteral("the socket path %1 is too long (%2 bytes, at most %3)")
                      .arg(m_places.socket)
                      .arg(name.size())
                      .arg(sizeof(sockaddr_un::sun_path) - 1);
    } else if (::lstat(name.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            problem = QStringLiteral("a folder lies at the socket path %1").arg(m_places.socket);
        } else {
            // A socket file is a dead instance's (the runtime lock was free); anything else there
            // is in the way of ours, and replaced all the same, but not without a word.
            if (!S_ISSOCK(status.st_mode)) {
                qWarning("SingleInstanceGuard: replacing the %s at the socket path %s",
                    S_ISFIFO(status.st_mode)      ? "FIFO"
                        : S_ISLNK(status.st_mode) ? "symbolic link"
                                                  : "file",
                    name.constData());
            }
            if (::unlink(name.constData()) != 0) {
                problem = QStringLiteral("the file at the socket path %1 cannot be removed: %2")
                              .arg(m_places.socket, QString::fromLocal8Bit(std::strerror(errno)));
            }
        }
    }
    if (problem.isEmpty()) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (m_server->listen(m_places.socket)) {
            connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::readConnection);
            return {};
        }
        problem = QStringLiteral("cannot listen on %1: %2").arg(m_places.socket, m_server->errorString());
        delete m_server;
        m_server = nullptr;
    }
    // Run without taking launches rather than not at all; the locks still keep others out, and
    // the note in the library lock tells them why they are not taken.
    qWarning("SingleInstanceGuard: %s; later launches cannot reach this instance", qPrintable(problem));
    return problem;
}

void SingleInstanceGuard::stopListening()
{
    delete m_server;
    m_server = nullptr;
}

void SingleInstanceGuard::readConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The greeting tells the launch this instance is alive and reading: only then does it write.
        socket->write(InstanceLink::greeting);
        socket->flush();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
            QStringList arguments;
            for (const QJsonValue& value : document.array()) {
                arguments << value.toString();
            }
            emit messageReceived(arguments);
            // Handled: the launch may end.
            socket->write(InstanceLink::takenReply);
            socket->disconnectFromServer();
        });
    }
}

} // namespace plimsworth
