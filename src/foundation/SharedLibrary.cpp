/*
 * The constructor opens the library and address() looks up symbols in it, both leaving the reason
 * for a failure in m_failure, which reportFailure() words for the user.
 */
#include "foundation/SharedLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace plimsworth {

namespace {

QString lastError()
{
    const char* error = ::dlerror();
    return QString::fromLocal8Bit(error != nullptr ? error : "unknown error");
}

} // namespace

// RTLD_NOW binds every function at once, so an unresolved one shows up here and not at a later
// call.
SharedLibrary::SharedLibrary(const char* fileName)
    : m_fileName(fileName)
    , m_handle(::dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    if (m_handle == nullptr) {
        m_failure = lastError();
    }
}

QString SharedLibrary::reportFailure(const QString& what) const
{
    const QString message
        = QStringLiteral("The %1 (%2) cannot be loaded: %3").arg(what, QString::fromUtf8(m_fileName), m_failure);
    std::fprintf(stderr, "brindlet: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    return message;
}

void* SharedLibrary::address(const char* symbol)
{
    // Returns early so that m_failure keeps the reason the opening failed.
    if (m_handle == nullptr) {
        return nullptr;
    }
    ::dlerror();
    void* found = ::dlsym(m_handle, symbol);
    if (found == nullptr) {
        m_failure
            = QStringLiteral("%1: no entry point %2").arg(QString::fromUtf8(m_fileName), QString::fromUtf8(symbol));
    }
    return found;
}

} // namespace plimsworth
