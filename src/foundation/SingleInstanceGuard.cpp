#include "foundation/SingleInstanceGuard.h"

#include "foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plimsworth {

namespace {

constexpr int kTimeoutMs = 2000;
// How often a launch looks again while the instance is starting.
constexpr unsigned long kPollIntervalMs = 5;

enum class Lock { held, busy, unavailable };

// Takes an exclusive flock on the file at `path` (made when missing) without waiting. `held`: the
// descriptor left in `descriptor` holds it until it is closed or the process ends; `busy`: another
// holds it; `unavailable`: the file cannot be opened, is not this user's own, or its file system
// takes no locks.
Lock tryLock(const QString& path, int& descriptor)
{
    descriptor = -1;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Lock::unavailable;
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
        ::close(fd);
        return Lock::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        descriptor = fd;
        return Lock::held;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK || error == EINTR ? Lock::busy : Lock::unavailable;
}

void release(int& descriptor)
{
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

// What the library's holder writes into its lock file: "<process id>\n<socket>\n" (an empty
// socket when it could not listen).
struct Holder {
    qint64 process = 0;
    QString socket;
};

void writeHolder(int descriptor, const QString& socket)
{
    const QByteArray text = QByteArray::number(::getpid()) + '\n' + QFile::encodeName(socket) + '\n';
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, text.constData(), text.size(), 0) != text.size()) {
        qWarning("SingleInstanceGuard: cannot note the instance in its lock file: %s", std::strerror(errno));
    }
}

Holder readHolder(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QList<QByteArray> lines = file.read(4096).split('\n');
    // Only a whole writing (both lines ended) counts; one being written is read again later.
    if (lines.size() < 3) {
        return {};
    }
    return { lines[0].toLongLong(), QFile::decodeName(lines[1]) };
}

// Whether an instance listens on the socket at `path` (a socket file nobody listens on refuses).
bool connectTo(QLocalSocket& socket, const QString& path)
{
    socket.connectToServer(path);
    return socket.waitForConnected(kTimeoutMs);
}

void disconnect(QLocalSocket& socket)
{
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kTimeoutMs);
    }
}

bool answers(const QString& path)
{
    QLocalSocket socket;
    if (!connectTo(socket, path)) {
        return false;
    }
    disconnect(socket);
    return true;
}

// Sends `arguments` (one line, a JSON array of strings) to the instance listening at `path`; false
// when none answers.
bool sendTo(const QString& path, const QStringList& arguments)
{
    QLocalSocket socket;
    if (!connectTo(socket, path)) {
        return false;
    }
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    socket.write(message + '\n');
    socket.waitForBytesWritten(kTimeoutMs);
    disconnect(socket);
    return true;
}

} // namespace

SingleInstanceGuard::Places SingleInstanceGuard::placesFor(const QString& key)
{
    const QString base
        = AppPaths::runtimeDirectory() + QLatin1Char('/') + key + QLatin1Char('.') + QString::number(::getuid());
    return { base + QStringLiteral(".sock"), base + QStringLiteral(".lock"),
        AppPaths::groupContainer() + QLatin1Char('/') + key + QStringLiteral(".instance.lock") };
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
    release(m_libraryLock);
    release(m_runtimeLock);
}

SingleInstanceGuard::Claim SingleInstanceGuard::claim(const QStringList& arguments)
{
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    bool waiting = false;
    while (true) {
        if (sendTo(m_places.socket, arguments)) {
            m_handedOverTo = m_places.socket;
            return Claim::handedOver;
        }
        if (takePlaces() == Taking::taken) {
            return Claim::running;
        }
        // The library's instance may listen in another runtime folder.
        const Holder holder = readHolder(m_places.libraryLock);
        if (!holder.socket.isEmpty() && holder.socket != m_places.socket && sendTo(holder.socket, arguments)) {
            m_handedOverTo = holder.socket;
            return Claim::handedOver;
        }
        // Never a second instance: one that holds the places but does not answer (it hangs, or
        // has been stopped) keeps them.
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

SingleInstanceGuard::Taking SingleInstanceGuard::takePlaces()
{
    int runtimeLock = -1;
    if (tryLock(m_places.runtimeLock, runtimeLock) == Lock::busy) {
        return Taking::held;
    }
    QDir().mkpath(QFileInfo(m_places.libraryLock).absolutePath());
    int libraryLock = -1;
    if (tryLock(m_places.libraryLock, libraryLock) == Lock::busy) {
        release(runtimeLock);
        return Taking::held;
    }
    // Holding the runtime lock, this process alone may listen on the socket; an instance listening
    // there all the same took no runtime lock (its folder takes none), and gets the launch. A
    // socket file nobody answers on is a dead instance's: listening replaces it.
    if (answers(m_places.socket)) {
        release(libraryLock);
        release(runtimeLock);
        return Taking::held;
    }
    m_runtimeLock = runtimeLock;
    m_libraryLock = libraryLock;
    // What a dead holder noted goes at once: a launch waiting meanwhile names no one's process.
    if (m_libraryLock >= 0) {
        writeHolder(m_libraryLock, QString());
    }
    const bool listening = listenOnSocket();
    if (m_libraryLock >= 0) {
        writeHolder(m_libraryLock, listening ? m_places.socket : QString());
    }
    return Taking::taken;
}

bool SingleInstanceGuard::listenOnSocket()
{
    QLocalServer::removeServer(m_places.socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_places.socket)) {
        // Run without taking launches rather than not at all; the locks still keep others out.
        qWarning("SingleInstanceGuard: cannot listen on %s: %s", qPrintable(m_places.socket),
            qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::readConnection);
    return true;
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
                QStringList arguments;
                for (const QJsonValue& value : document.array()) {
                    arguments << value.toString();
                }
                emit messageReceived(arguments);
            }
        });
    }
}

} // namespace plimsworth
