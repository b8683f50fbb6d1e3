#pragma once

// The library's one log channel, "plimsworth.main". It writes debug messages only, and they
// are off unless enabled, e.g. QT_LOGGING_RULES="plimsworth.main.debug=true".
//
//   Logger::main().log(QStringLiteral("The cache folder could not be made."));
//   Logger::main().log(exception);   // its what()

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace plimsworth {

class Logger {
public:
    // subsystem "plimsworth", category "main".
    static const Logger& main();

    explicit Logger(const char* name);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const QLoggingCategory& category() const { return m_category; }
    // Writes the error's description as one debug message, when debug messages are enabled.
    void log(const QString& errorDescription) const;
    void log(const std::exception& error) const;

private:
    QLoggingCategory m_category;
};

} // namespace plimsworth
