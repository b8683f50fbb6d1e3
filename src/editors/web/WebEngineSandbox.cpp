/*
 * Decides whether the web engine may start by testing the exemptions in turn; the first that holds
 * gives an empty text. The overload without arguments runs the same rule on this process.
 */
#include "editors/web/WebEngineSandbox.h"

#include <QStringList>

#include <unistd.h>

namespace brindlet {

QString WebEngineSandbox::refusal(uid_t effectiveUser, const QProcessEnvironment& environment)
{
    if (effectiveUser != 0) {
        return {};
    }
    const QString variable = QString::fromLatin1(disablingVariable);
    const QString disabling = environment.value(variable);
    // An empty value counts as not set. Text other than "0" turns the sandbox off, even "false".
    if (environment.contains(variable) && !disabling.isEmpty() && disabling != QStringLiteral("0")) {
        return {};
    }
    const QStringList flags
        = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (flags.contains(QStringLiteral("--no-sandbox"))) {
        return {};
    }
    return QStringLiteral("Brindlet cannot run as root: its web engine refuses to start for root with its sandbox on. "
                          "Start Brindlet as a normal user, or set %1=1 to run it without the sandbox.")
        .arg(variable);
}

QString WebEngineSandbox::refusal()
{
    return refusal(::geteuid(), QProcessEnvironment::systemEnvironment());
}

} // namespace brindlet
