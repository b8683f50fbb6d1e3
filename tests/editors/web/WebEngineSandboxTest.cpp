/*
 * Checks the decision whether web pages may start for a given user id and environment. Both are
 * passed in as plain values, so neither root rights nor changes to the real environment are
 * needed. An empty answer means no refusal.
 */
#include "editors/web/WebEngineSandbox.h"

#include <gtest/gtest.h>

using brindlet::WebEngineSandbox;

TEST(WebEngineSandbox, OnlyRootWithTheSandboxOnIsRefused)
{
    // Only user 0 can be refused. A variable set to "0" or to nothing does not switch the sandbox
    // off, and the Chromium flag must match as a whole word: "--no-sandboxes" does not count.
    const struct {
        uid_t user;
        QList<std::pair<QString, QString>> variables;
        bool refused;
    } cases[] = {
        { 1000, {}, false },
        { 0, {}, true },
        { 0, { { "QTWEBENGINE_DISABLE_SANDBOX", "1" } }, false },
        { 0, { { "QTWEBENGINE_DISABLE_SANDBOX", "0" } }, true },
        { 0, { { "QTWEBENGINE_DISABLE_SANDBOX", "" } }, true },
        { 0, { { "QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox" } }, false },
        { 0, { { "QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandboxes" } }, true },
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        QString shown;
        for (const auto& [name, value] : c.variables) {
            environment.insert(name, value);
            shown += name + u'=' + value + u' ';
        }
        const QString refusal = WebEngineSandbox::refusal(c.user, environment);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.user << " " << shown.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"))) << "names the way out";
        }
    }
}
