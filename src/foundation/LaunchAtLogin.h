#pragma once

#include <QByteArray>
#include <QString>

namespace plimsworth {

// Whether the application starts when the user logs in. The record is the desktop's autostart
// entry "$XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop" (the XDG autostart rules) and
// nothing else: it is read again at every question, so a change made outside the application
// (a desktop's startup settings, a deleted file) shows the next time.
//
//     if (!LaunchAtLogin::setEnabled(true, &error)) { ... }   // writes the entry
//     LaunchAtLogin::isEnabled();                             // true
class LaunchAtLogin {
public:
    // Where the entry lives.
    static QString entryPath();
    // Whether the entry exists and is not switched off ("Hidden=true" in its main group).
    static bool isEnabled();
    // Writes the entry for `executable` (an absolute path; empty: the running program) in one
    // step, or removes it. On failure the entry is as it was and `error` says why.
    static bool setEnabled(bool enabled, QString* error = nullptr, const QString& executable = QString());

    // The entry's text: an application named `name` that runs `executable` without arguments.
    static QByteArray entry(const QString& executable, const QString& name);
    // `argument` as one quoted argument of an "Exec" value, escaped for the quoting and the
    // string rules of desktop entries ("%" doubled, so no field code can be formed).
    static QString quotedExecArgument(const QString& argument);
};

} // namespace plimsworth
