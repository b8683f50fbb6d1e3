#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace plimsworth {

// The error a command run fails with: its standard error text, or what went wrong when there is
// none. Its domain is empty and its code 0.
class ProcessError : public std::runtime_error {
public:
    explicit ProcessError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description)
    {
    }
    QString domain() const { return QString(); }
    int code() const { return 0; }
    const QString& localizedDescription() const { return m_description; }

private:
    QString m_description;
};

// Runs a command line in a child shell (`launchPath -c command`).
class Process {
public:
    using Chunk = std::function<void(const QByteArray&)>;

    // Runs the command and blocks until it has ended and both of its streams are read; each
    // chunk of output is handed to `onOutput` / `onError` as it arrives, in order, on the calling
    // thread. Returns standard output as UTF-8 text (empty when it is not UTF-8) less one final
    // line feed. Throws ProcessError when the shell cannot start, or the command fails (a non-zero
    // exit status or a crash): the error text is its standard error, or a sentence giving the
    // status when it wrote none.
    static QString run(
        const QString& launchPath, const QString& command, const Chunk& onOutput = {}, const Chunk& onError = {});

    // Starts the command detached and returns at once; throws ProcessError when it cannot be
    // launched.
    static void start(const QString& launchPath, const QString& command);
};

// One user-defaults value of any application, read and written through the `defaults` tool.
// The caller's words (host, domain, key and written text) reach the tool each as one
// shell-quoted word. Reads give false, 0 or empty text when the tool fails or is missing; writes
// and deletes throw its ProcessError.
struct Defaults {
    QString host;
    QString domain;
    QString key;

    bool readBool() const;
    void writeBool(bool value) const;
    float readFloat() const;
    void writeFloat(float value) const;
    qint64 readInt() const;
    void writeInt(qint64 value) const;
    QString readString() const;
    void writeString(const QString& value) const;
    void remove() const;

    // The command lines the operations run.
    QString readCommand(const QString& typeFlag) const;
    QString writeCommand(const QString& typeFlag, const QString& valueWord) const;
    QString deleteCommand() const;

    // `word` as one word for the shell: in single quotes, each quote inside written '\''.
    static QString shellQuoted(const QString& word);
    // The shortest decimal text that reads back as the same float ("1.0" for one).
    static QString floatText(float value);
    // How outputs read: see the operations.
    static bool boolFromOutput(const QString& output);
    static float floatFromOutput(const QString& output);
    static qint64 intFromOutput(const QString& output);
};

} // namespace plimsworth
