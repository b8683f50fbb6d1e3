/*
 * Runs command lines in a child shell and, on top of that, reads and writes single values through
 * the defaults tool. A Defaults operation builds its line from the quoted words, hands it to
 * Process::run and, for a typed read, parses the returned text. Reads turn a failed command into
 * empty text, which the parsers take as false or 0, while writes and deletes let the ProcessError
 * through. Nothing is cached, so each operation blocks the calling thread until its command has
 * ended.
 */
#include "ui-kit/desktop/Process.h"

#include <QProcess>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace plimsworth {

namespace {

// Runs the command lines of Defaults; shellQuoted relies on this shell's quoting rules.
const QString shell = QStringLiteral("/bin/sh");

QString strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too, instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QString exitDescription(const QProcess& process)
{
    // Checked first because the exit code means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit) {
        return QStringLiteral("The command was ended by a signal.");
    }
    return QStringLiteral("The command exited with status %1.").arg(process.exitCode());
}

} // namespace

QString Process::run(const QString& launchPath, const QString& command, const Chunk& onOutput, const Chunk& onError)
{
    QProcess process;
    process.setProgram(launchPath);
    process.setArguments({ QStringLiteral("-c"), command });
    // Keeps the error text out of the returned output, and lets a failure report standard error
    // alone.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray output;
    QByteArray error;
    // Empties both pipes into the buffers and passes on what is new. Callbacks get raw bytes,
    // since a chunk can end in the middle of a UTF-8 character; decoding waits until the whole
    // output is there.
    const auto drain = [&] {
        const QByteArray outChunk = process.readAllStandardOutput();
        if (!outChunk.isEmpty()) {
            output += outChunk;
            if (onOutput) {
                onOutput(outChunk);
            }
        }
        const QByteArray errChunk = process.readAllStandardError();
        if (!errChunk.isEmpty()) {
            error += errChunk;
            if (onError) {
                onError(errChunk);
            }
        }
    };
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        throw ProcessError(process.errorString());
    }
    while (process.state() != QProcess::NotRunning) {
        // This waits on standard output only. The 100 ms limit lets a command that writes just to
        // standard error be drained as well, and the process state be checked again.
        process.waitForReadyRead(100);
        drain();
    }
    process.waitForFinished(-1);
    drain(); // what was still in the pipes when the child ended

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errorText = strictUtf8(error);
        throw ProcessError(errorText.isEmpty() ? exitDescription(process) : errorText);
    }
    QString text = strictUtf8(output);
    // One line feed goes, not all trailing ones: "a\n\n" comes back as "a\n". Text that failed to
    // decode is empty and passes through unchanged.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

// Only a failure to launch the shell is reported. A command that fails inside the shell goes
// unnoticed, as nothing waits for its exit status.
void Process::start(const QString& launchPath, const QString& command)
{
    QProcess process;
    process.setProgram(launchPath);
    process.setArguments({ QStringLiteral("-c"), command });
    if (!process.startDetached()) {
        throw ProcessError(QStringLiteral("The command could not be launched with \"%1\".").arg(launchPath));
    }
}

// Defaults -----------------------------------------------------------------------------------

QString Defaults::shellQuoted(const QString& word)
{
    QString quoted = word;
    // A single-quoted shell word cannot hold a single quote, so each one closes the word, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '' and still
    // counts as an argument.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

namespace {

// "defaults", the host words when there are any, the verb, the domain and the key.
QString commandStart(const Defaults& defaults, const QString& verb)
{
    QString line = QStringLiteral("defaults");
    // An empty host must add nothing, because a quoted empty word would reach the tool as an extra
    // argument.
    if (!defaults.host.isEmpty()) {
        line += QLatin1Char(' ') + Defaults::shellQuoted(defaults.host);
    }
    return line + QLatin1Char(' ') + verb + QLatin1Char(' ') + Defaults::shellQuoted(defaults.domain) + QLatin1Char(' ')
        + Defaults::shellQuoted(defaults.key);
}

} // namespace

QString Defaults::readCommand(const QString& typeFlag) const
{
    const QString line = commandStart(*this, QStringLiteral("read"));
    return typeFlag.isEmpty() ? line : line + QLatin1Char(' ') + typeFlag;
}

// The value word goes into the line as it is, so the caller must quote it or pass text without
// special shell characters. With flag -int and value 5 the line ends in 'key' -int 5.
QString Defaults::writeCommand(const QString& typeFlag, const QString& valueWord) const
{
    QString line = commandStart(*this, QStringLiteral("write"));
    if (!typeFlag.isEmpty()) {
        line += QLatin1Char(' ') + typeFlag;
    }
    return line + QLatin1Char(' ') + valueWord;
}

QString Defaults::deleteCommand() const
{
    // A delete never names the host.
    return QStringLiteral("defaults delete ") + shellQuoted(domain) + QLatin1Char(' ') + shellQuoted(key);
}

namespace {

// Swallows the failure, so a caller cannot tell a missing key from a stored false, 0 or empty
// text.
QString readOutput(const QString& command)
{
    try {
        return Process::run(shell, command);
    } catch (const ProcessError&) {
        return QString();
    }
}

} // namespace

bool Defaults::boolFromOutput(const QString& output)
{
    // Case is ignored but spaces are not: "YES" gives true, while "2" or " 1" gives false.
    const QString lower = output.toLower();
    return lower == QLatin1String("1") || lower == QLatin1String("yes") || lower == QLatin1String("true");
}

float Defaults::floatFromOutput(const QString& output)
{
    QByteArray text = output.toUtf8();
    // std::from_chars takes no leading plus, so one is removed by hand. A second sign is refused,
    // or "+-5" would read as -5.
    if (text.startsWith('+')) {
        text.remove(0, 1);
        if (text.startsWith('-') || text.startsWith('+')) {
            return 0;
        }
    }
    if (text.isEmpty()) {
        return 0;
    }
    float value = 0;
    const char* end = text.constData() + text.size();
    const auto [rest, error] = std::from_chars(text.constData(), end, value);
    // The whole text must be a number in range: "3 px" gives 0, not 3, and so does a value too
    // large for a float.
    if (error != std::errc() || rest != end) {
        return 0;
    }
    return value;
}

qint64 Defaults::intFromOutput(const QString& output)
{
    QByteArray text = output.toUtf8();
    if (text.startsWith('+')) {
        text.remove(0, 1);
        // Only a minus needs the check here, since std::from_chars refuses a second plus by
        // itself.
        if (text.startsWith('-')) {
            return 0;
        }
    }
    if (text.isEmpty()) {
        return 0;
    }
    qint64 value = 0;
    const char* end = text.constData() + text.size();
    const auto [rest, error] = std::from_chars(text.constData(), end, value, 10);
    // "3.7" stops at the point and gives 0, as does 9223372036854775808, one above the largest
    // qint64.
    if (error != std::errc() || rest != end) {
        return 0;
    }
    return value;
}

QString Defaults::floatText(float value)
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    const float magnitude = std::fabs(value);
    char buffer[64];
    // Plain decimals between 1e-4 and 2^24, where every integer is exact; exponents beyond.
    if (magnitude == 0 || (magnitude >= 1e-4F && magnitude < 16777216.0F)) {
        // Without a precision, std::to_chars writes the fewest digits that read back as the same
        // float. 100 comes out as "100" and gets ".0" below.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        QString text = QString::fromLatin1(buffer, result.ptr - buffer);
        if (!text.contains(QLatin1Char('.'))) {
            text += QStringLiteral(".0");
        }
        return text;
    }
    // 16777216 becomes "1.6777216e+07" and 0.00005 becomes "5e-05".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool Defaults::readBool() const
{
    return boolFromOutput(readOutput(readCommand(QStringLiteral("-bool"))));
}

void Defaults::writeBool(bool value) const
{
    Process::run(
        shell, writeCommand(QStringLiteral("-bool"), value ? QStringLiteral("true") : QStringLiteral("false")));
}

float Defaults::readFloat() const
{
    return floatFromOutput(readOutput(readCommand(QStringLiteral("-float"))));
}

void Defaults::writeFloat(float value) const
{
    // floatText yields only letters, digits, points and signs, so the word needs no quoting.
    Process::run(shell, writeCommand(QStringLiteral("-float"), floatText(value)));
}

qint64 Defaults::readInt() const
{
    return intFromOutput(readOutput(readCommand(QStringLiteral("-int"))));
}

void Defaults::writeInt(qint64 value) const
{
    Process::run(shell, writeCommand(QStringLiteral("-int"), QString::number(value)));
}

QString Defaults::readString() const
{
    return readOutput(readCommand(QString()));
}

void Defaults::writeString(const QString& value) const
{
    // Free text is the one value that has to be quoted before it joins the line.
    Process::run(shell, writeCommand(QString(), shellQuoted(value)));
}

void Defaults::remove() const
{
    Process::run(shell, deleteCommand());
}

} // namespace plimsworth
