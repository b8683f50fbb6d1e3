/*
 * Checks the curl command line built from a request, in a one-line and a multi-line form. The
 * table compares exact text, including quoting, masked credentials and bodies that are left out.
 * The last test instead gives the arguments to a real POSIX shell and looks at the words that come
 * out, which shows that the quoting works and not just that it looks as expected. It needs
 * /bin/sh.
 */
#include "foundation/net/UrlRequest.h"

#include <gtest/gtest.h>

#include <QProcess>

using plimsworth::UrlRequest;

namespace {

// The map sorts headers by name, upper case before lower case, which is why Cookie comes before
// authorization in the expected commands. No body and an empty body are different inputs.
UrlRequest request(const char* url, const char* method = "GET", QMap<QString, QString> headers = {},
    std::optional<QByteArray> body = std::nullopt)
{
    UrlRequest made { QUrl(QString::fromUtf8(url)) };
    made.method = QString::fromLatin1(method);
    made.headers = std::move(headers);
    made.body = std::move(body);
    return made;
}

// The arguments a POSIX shell hands to the program of a command line.
QStringList shellArguments(const QString& commandLine)
{
    QProcess shell;
    // The shell makes the command line its own positional parameters, then prints each one
    // followed by a zero byte. An argument cannot contain that byte, so splitting on it is
    // unambiguous even when arguments hold spaces or line breaks.
    shell.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("set -- %1; printf '%s\\0' \"$@\"").arg(commandLine) });
    shell.waitForFinished(10000);
    QStringList arguments = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
    // The zero byte after the last argument leaves an empty piece at the end of the split.
    arguments.removeLast();
    return arguments;
}

} // namespace

TEST(CurlCommand, Table)
{
    struct Case {
        const char* name;
        UrlRequest request;
        const char* singleLine;
        const char* multiLine;
    };
    // Without a body the text ends in its separator, a space or a backslash with a line break. An
    // empty body and one that is not UTF-8 both give no --data part. A single quote is written by
    // closing the quoted text, adding an escaped quote and opening it again: it's becomes
    // 'it'\''s'.
    const Case cases[] = {
        { "plain get", request("https://example.com/a?"), "curl -X GET 'https://example.com/a?' ",
            "curl --request GET \\\n--url 'https://example.com/a?' \\\n" },
        { "no method is GET", request("https://example.com", ""), "curl -X GET 'https://example.com' ",
            "curl --request GET \\\n--url 'https://example.com' \\\n" },
        { "method case kept", request("https://example.com", "post"), "curl -X post 'https://example.com' ",
            "curl --request post \\\n--url 'https://example.com' \\\n" },
        { "headers and body",
            request("https://example.com/i", "POST", { { "Accept", "*/*" }, { "Content-Type", "text/plain" } }, "hi"),
            "curl -X POST 'https://example.com/i' -H 'Accept: */*' -H 'Content-Type: text/plain' --data 'hi'",
            "curl --request POST \\\n--url 'https://example.com/i' \\\n--header 'Accept: */*' \\\n"
            "--header 'Content-Type: text/plain' \\\n--data 'hi'" },
        { "quotes escaped", request("https://example.com/it's", "PUT", { { "X-Name", "O'Brien" } }, "it's"),
            R"(curl -X PUT 'https://example.com/it'\''s' -H 'X-Name: O'\''Brien' --data 'it'\''s')",
            "curl --request PUT \\\n--url 'https://example.com/it'\\''s' \\\n--header 'X-Name: O'\\''Brien' \\\n"
            "--data 'it'\\''s'" },
        { "empty body", request("https://example.com", "POST", {}, QByteArray("")),
            "curl -X POST 'https://example.com' ", "curl --request POST \\\n--url 'https://example.com' \\\n" },
        { "body not UTF-8", request("https://example.com", "POST", {}, QByteArray("\xff\xfe", 2)),
            "curl -X POST 'https://example.com' ", "curl --request POST \\\n--url 'https://example.com' \\\n" },
        { "no address", request("", "GET"), "curl -X GET '' ", "curl --request GET \\\n--url '' \\\n" },
        { "credentials masked",
            request(
                "https://example.com", "GET", { { "authorization", "Bearer secret" }, { "Cookie", "session=secret" } }),
            "curl -X GET 'https://example.com' -H 'Cookie: <redacted>' -H 'authorization: <redacted>' ",
            "curl --request GET \\\n--url 'https://example.com' \\\n--header 'Cookie: <redacted>' \\\n"
            "--header 'authorization: <redacted>' \\\n" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request.curlCommand(false).toStdString(), c.singleLine) << c.name;
        EXPECT_EQ(c.request.curlCommand(true).toStdString(), c.multiLine) << c.name;
    }
}

TEST(CurlCommand, AShellPassesEveryQuotedTextToCurlUnchanged)
{
    // Quotes, a variable, a command substitution and a backslash are all things a shell would
    // change if the quoting let them through.
    const QString awkward = QStringLiteral("it's \"quoted\" $HOME `date` \\ end");
    const UrlRequest made = request("https://example.com/x", "POST", { { "X-Awkward", awkward } }, awkward.toUtf8());
    // A backslash before a line break continues the line in a shell, so both forms must give the
    // same words.
    for (bool multiline : { false, true }) {
        const QString command = made.curlCommand(multiline);
        ASSERT_TRUE(command.startsWith("curl "));
        // Dropping the five characters of the program name leaves only arguments, so curl itself
        // is never run.
        const QStringList arguments = shellArguments(command.mid(5));
        EXPECT_TRUE(arguments.contains(QStringLiteral("X-Awkward: ") + awkward)) << arguments.join('|').toStdString();
        ASSERT_FALSE(arguments.isEmpty());
        // The body is the last argument in both forms.
        EXPECT_EQ(arguments.last(), awkward);
        EXPECT_TRUE(arguments.contains(QStringLiteral("https://example.com/x")));
    }
}
