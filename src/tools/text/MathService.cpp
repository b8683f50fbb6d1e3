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
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start))) {
        ++start;
    }
    while (end > start && isHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

MathService& MathService::shared()
{
    static MathService instance(JsBundleService::shared());
    return instance;
}

MathService::MathService(const JsBundleService& bundle)
    : m_bundle(bundle)
{
}

QList<MathService::Result> MathService::evaluate(const QString& input) const
{
    JSContext* context = m_bundle.context();
    if (context == nullptr) {
        return {};
    }
    const JSValue function = context->global(QStringLiteral("bundle")).property(QStringLiteral("mathEvaluate"));
    if (!function.isValid()) {
        return {};
    }
    const JSValue answer = function.call({ context->value(input) });
    if (!answer.isValid() || answer.isUndefined()) {
        return {};
    }
    std::optional<QString> text = answer.toString();
    if (!text) {
        return {};
    }
    for (const QString& marker : rejectedMarkers()) {
        if (text->contains(marker)) {
            return {};
        }
    }
    text->remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QList<Result> results;
    const QStringList pieces = text->split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        results.append(Result { QUuid::createUuid(), trimmedHorizontally(piece) });
    }
    return results;
}

} // namespace brindlet
