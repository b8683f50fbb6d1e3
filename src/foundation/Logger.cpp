/*
 * Writes text, or the what() of an exception read as UTF-8, as debug messages under a named Qt
 * category.
 */
#include "foundation/Logger.h"

namespace plimsworth {

const Logger& Logger::main()
{
    static const Logger logger("plimsworth.main");
    return logger;
}

Logger::Logger(const char* name)
    : m_category(name, QtInfoMsg) // debug messages start disabled
{
}

void Logger::log(const QString& errorDescription) const
{
    // The filter is checked here because QMessageLogger::debug() called without a category does
    // not check it.
    if (!m_category.isDebugEnabled()) {
        return;
    }
    QMessageLogger(nullptr, 0, nullptr, m_category.categoryName()).debug().noquote() << errorDescription;
}

void Logger::log(const std::exception& error) const
{
    log(QString::fromUtf8(error.what()));
}

} // namespace plimsworth
