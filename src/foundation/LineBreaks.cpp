#include "foundation/LineBreaks.h"

#include <array>

namespace plimsworth {

QString lineBreakText(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::crlf:
        return QStringLiteral("\r\n");
    case LineBreak::cr:
        return QStringLiteral("\r");
    case LineBreak::lf:
        break;
    }
    return QStringLiteral("\n");
}

std::optional<LineBreak> dominantLineBreak(const QString& text)
{
    std::array<qsizetype, 3> counts {};
    std::array<qsizetype, 3> firstAt { -1, -1, -1 };
    const auto note = [&](LineBreak lineBreak, qsizetype at) {
        const auto index = static_cast<std::size_t>(lineBreak);
        if (counts[index]++ == 0) {
            firstAt[index] = at;
        }
    };
    const QChar* characters = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (characters[i] == u'\n') {
            note(LineBreak::lf, i);
        } else if (characters[i] == u'\r') {
            if (i + 1 < text.size() && characters[i + 1] == u'\n') {
                note(LineBreak::crlf, i);
                ++i;
            } else {
                note(LineBreak::cr, i);
            }
        }
    }
    std::optional<LineBreak> best;
    for (const LineBreak candidate : { LineBreak::lf, LineBreak::crlf, LineBreak::cr }) {
        const auto index = static_cast<std::size_t>(candidate);
        if (counts[index] == 0) {
            continue;
        }
        const auto bestIndex = best ? static_cast<std::size_t>(*best) : 0;
        if (!best || counts[index] > counts[bestIndex]
            || (counts[index] == counts[bestIndex] && firstAt[index] < firstAt[bestIndex])) {
            best = candidate;
        }
    }
    return best;
}

QString withLineBreaks(const QString& text, LineBreak lineBreak, std::vector<qsizetype>* offsets)
{
    const QString replacement = lineBreakText(lineBreak);
    QString result;
    result.reserve(text.size() + (lineBreak == LineBreak::crlf ? text.count(u'\n') + text.count(u'\r') : 0));
    if (offsets != nullptr) {
        offsets->assign(std::size_t(text.size()) + 1, 0);
    }
    const QChar* characters = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (offsets != nullptr) {
            (*offsets)[std::size_t(i)] = result.size();
        }
        const QChar character = characters[i];
        if (character != u'\n' && character != u'\r') {
            result.append(character);
            continue;
        }
        if (character == u'\r' && i + 1 < text.size() && characters[i + 1] == u'\n') {
            ++i;
            if (offsets != nullptr) {
                (*offsets)[std::size_t(i)] = result.size();
            }
        }
        result.append(replacement);
    }
    if (offsets != nullptr) {
        (*offsets)[std::size_t(text.size())] = result.size();
    }
    return result;
}

} // namespace plimsworth
