/*
 * Turns the login setting into a desktop entry file and back. setEnabled either removes the file
 * or has entry build its text, with names and paths escaped on the way, and replaces the file as a
 * whole. isEnabled reads the file and lets isHidden look for the one key that switches it off.
 * Both go through entryPath, so they act on the same file.
 */
#include "foundation/LaunchAtLogin.h"

#include "foundation/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace plimsworth {

namespace {

// Returns false so that a caller can record the message and give up in one expression; a null
// error drops the message.
bool fail(QString* error, const QString& message)
{
    if (error) {
        *error = message;
    }
    return false;
}

// Whether the entry's main group holds "Hidden=true".
bool isHidden(const QByteArray& contents)
{
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // A later group header, such as one for an action, ends the main group, so a Hidden
            // key there has no effect.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.startsWith('#')) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // For "Hidden = true" the sign is at index 7; trimming both sides leaves "Hidden" and
        // "true". A line with no sign (-1) or an empty key (0) is passed over.
        if (equals > 0 && line.left(equals).trimmed() == "Hidden") {
            // The first Hidden key decides, and any value but exactly "true" leaves the entry on.
            return line.mid(equals + 1).trimmed() == "true";
        }
    }
    return false;
}

// The string rule of desktop entry values: backslash and the control characters as escapes.
QString escapedValue(const QString& text)
{
    QString value;
    value.reserve(text.size() + 8);
    // Going through the original text once keeps the added backslashes from being escaped again.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            value += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            value += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            value += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            value += QStringLiteral("\\t");
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

QString LaunchAtLogin::entryPath()
{
    return AppPaths::configHome() + QStringLiteral("/autostart/") + AppPaths::bundleIdentifier()
        + QStringLiteral(".desktop");
}

bool LaunchAtLogin::isEnabled()
{
    QFile file(entryPath());
    // A missing or unreadable file counts as switched off.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return !isHidden(file.readAll());
}

bool LaunchAtLogin::setEnabled(bool enabled, QString* error, const QString& executable)
{
    const QString path = entryPath();
    if (!enabled) {
        // exists follows links and is false for a link with a missing target, so the link test is
        // needed to have such an entry removed too.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            return true;
        }
        QFile file(path);
        return file.remove() || fail(error, file.errorString());
    }

    const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    // A relative path would depend on the folder the desktop session starts programs from.
    if (program.isEmpty() || !QDir::isAbsolutePath(program)) {
        return fail(error, QStringLiteral("The program's location is not known"));
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return fail(error, QStringLiteral("Cannot create the folder ") + QFileInfo(path).absolutePath());
    }
    const QString name = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Brindlet")
                                                                       : QCoreApplication::applicationName();
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed write makes
    // commit fail, so the result of write needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(error, file.errorString());
    }
    file.write(entry(program, name));
    if (!file.commit()) {
        return fail(error, file.errorString());
    }
    return true;
}

QByteArray LaunchAtLogin::entry(const QString& executable, const QString& name)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapedValue(name) + QLatin1Char('\n');
    // The name needs the string rule only, while the path gets the quoting rule as well. Without
    // the escapes a line break in either would start a new line of the entry.
    text += QStringLiteral("Exec=") + quotedExecArgument(executable) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

// The order of the three steps matters. The path /opt/a$b is first quoted as "/opt/a\$b", and the
// string rule then doubles the backslash: "/opt/a\\$b". A backslash in the path ends up as four,
// and 50% becomes 50%%.
QString LaunchAtLogin::quotedExecArgument(const QString& argument)
{
    // The quoting rule: inside double quotes, '"', '`', '$' and '\' take a backslash.
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // "%" starts a field code; "%%" is a literal percent sign.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Then the string rule, which a reader undoes first.
    return escapedValue(quoted);
}

} // namespace plimsworth
