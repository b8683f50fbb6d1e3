/*
 * Passes the expression to the script's evaluator and cuts the answer at its commas into rows.
 * Before the value is used, stopMessage checks whether a limit ended the run, in which case the
 * Answer carries a message and no rows. Other failures give an empty Answer, so the caller sees no
 * result rather than an error.
 */
#include "tools/text/MathService.h"

#include "tools/text/JsBundleService.h"

#include <QStringList>

namespace brindlet {

namespace {

// Answers that hold one of these are the source text of a function, not a value.
const QStringList& rejectedMarkers()
{
    static const QStringList markers { QStringLiteral("function e(") };
    return markers;
}

bool isHorizontalSpace(QChar c)
{
    // Line breaks are not in this set, so they stay in the row.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start))) {
        ++start;
    }
    while (end > start && isHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start).toString();
}

} // namespace

MathService& MathService::shared()
{
    // Asking for the bundle service here builds it first, so it is destroyed after this instance
    // and the reference held stays valid.
    static MathService instance(JsBundleService::shared());
    return instance;
}

MathService::MathService(const JsBundleService& bundle)
    : m_bundle(bundle)
{
}

MathService::Answer MathService::answer(const QString& input, qsizetype maximumRows) const
{
    JSContext* context = m_bundle.context();
    if (context == nullptr) {
        return {};
    }
    const JSValue function = context->global(QStringLiteral("bundle")).property(QStringLiteral("mathEvaluate"));
    if (!function.isValid()) {
        return {};
    }
    // The context is shared, and stopMessage would otherwise take an exception left by an earlier
    // call for this one's.
    context->clearException();
    const JSValue value = function.call({ context->value(input) });
    if (const QString message = stopMessage(*context); !message.isEmpty()) {
        return Answer { {}, 0, message };
    }
    if (!value.isValid() || value.isUndefined()) {
        return {};
    }
    std::optional<QString> text = value.toString();
    if (!text) {
        return Answer { {}, 0, stopMessage(*context) }; // a text too long for the engine to make
    }
    for (const QString& marker : rejectedMarkers()) {
        if (text->contains(marker)) {
            return {};
        }
    }
    // Nested lists flatten into one: [[1, 2], [3, 4]] gives four rows.
    text->remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return rows(*text, maximumRows);
}

MathService::Answer MathService::rows(const QString& text, qsizetype maximumRows)
{
    // An answer may list millions of values: they are counted, and only the first become rows.
    Answer answer;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char(','), start);
        if (end < 0) {
            end = text.size();
        }
        // Empty pieces are neither shown nor counted: "1, 2,,3" with maximumRows 2 gives the rows
        // 1 and 2 and a count of 3.
        if (end > start) {
            if (answer.count < maximumRows) {
                answer.results.append(
                    Result { QUuid::createUuid(), trimmedHorizontally(QStringView(text).mid(start, end - start)) });
            }
            ++answer.count;
        }
        start = end + 1;
    }
    return answer;
}

QString MathService::stopMessage(const JSContext& context)
{
    // Asked first, as a stopped run has its own reason and needs no look at the exception.
    if (context.wasStopped()) {
        return QStringLiteral("The calculation %1 and was stopped.").arg(context.stopReason());
    }
    // The engine's own limits end a run with an exception of their own.
    const JSValue exception = context.exception();
    const QString text = exception.isValid() ? exception.toString().value_or(QString()) : QString();
    if (text.startsWith(QLatin1String("RangeError: Maximum call stack size exceeded"))) {
        return QStringLiteral("The expression nests too deeply to be calculated.");
    }
    if (text.startsWith(QLatin1String("RangeError: Out of memory"))
        || text.startsWith(QLatin1String("RangeError: Invalid array length"))) {
        return QStringLiteral("The calculation needed more memory than the script engine allows and was stopped.");
    }
    // An empty text means no limit was hit; other exceptions, such as a syntax error, also end
    // here.
    return {};
}

} // namespace brindlet
