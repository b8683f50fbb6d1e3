#pragma once

#include <QString>

namespace benchsupport {

// At least `length` units of mixed text: words, addresses, code, accents, emoji, line breaks.
inline QString mixedText(qsizetype length)
{
    const QString paragraph = QStringLiteral(
        "The quick brown fox jumps over the lazy dog 42 times; mail ann_lee@example.com, bob@mail.com or "
        "eve@example.org. Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich! let total = "
        "items.map { $0.price }.reduce(0, +) // €\nA second line, with émoji 👩‍💻, cc team@corp.com, "
        "dev@host.com, ops@site.com, x@y.com.\n\n");
    return paragraph.repeated(length / paragraph.size() + 1);
}

} // namespace benchsupport
