#include "tools/text/XmlFormatter.h"

#include <QList>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace brindlet {

namespace {

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Where the trimmed text starts in the lines of the text as given.
struct TrimmedStart {
    qint64 linesBefore = 0; // line breaks skipped
    qint64 columnsBefore = 0; // characters skipped on the line where the trimmed text starts
};

TrimmedStart trimmedStart(const QString& text, qsizetype start)
{
    TrimmedStart skipped;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < start; ++i) {
        const QChar c = text.at(i);
        // Counted as the parser counts: CR LF, CR and LF each end one line.
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != u'\n'))) {
            ++skipped.linesBefore;
            lineStart = i + 1;
        }
    }
    skipped.columnsBefore = start - lineStart;
    return skipped;
}

void writeStartElement(const QXmlStreamReader& reader, QXmlStreamWriter& writer)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    // Declarations are written as the attributes they are, so no prefix is renamed or added.
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
        const QString name = declaration.prefix().isEmpty()
            ? QStringLiteral("xmlns")
            : QStringLiteral("xmlns:") + declaration.prefix().toString();
        writer.writeAttribute(name, declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
}

} // namespace

QString XmlFormatter::ParseError::description() const
{
    return QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(message);
}

namespace {

// The document written again, or where the parser stopped (in the lines of `document`).
struct Written {
    QString text;
    bool ok = false;
    QString message;
    qint64 line = 0;
    qint64 column = 0;
};

Written write(const QString& document, qsizetype outputLimit = XmlFormatter::maximumOutputSize)
{
    Written written;
    QString& output = written.text;
    output.reserve(document.size() + document.size() / 4);
    QXmlStreamReader reader(document);
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                // The declaration as written (the writer would drop its encoding).
                const qsizetype close = document.indexOf(QStringLiteral("?>"));
                output += QStringView(document).left(close + 2);
            }
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            // Refused before the output grows with the square of the depth (indentation).
            if (++depth > XmlFormatter::maximumDepth) {
                reader.raiseError(QStringLiteral("The XML text nests deeper than %1 levels, more than can be shown")
                                      .arg(XmlFormatter::maximumDepth));
                break;
            }
            if (output.size() > outputLimit) {
                reader.raiseError(QStringLiteral("The XML text is too long to be shown beautified"));
                break;
            }
            writeStartElement(reader, writer);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                writer.writeCDATA(reader.text().toString());
            } else if (!reader.isWhitespace()) {
                writer.writeCharacters(reader.text().toString());
            }
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(
                reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        written.message = reader.errorString();
        written.line = reader.lineNumber();
        written.column = reader.columnNumber();
        output.clear();
        return written;
    }
    // The writer starts every token after the first with a line break, the first one too.
    if (output.startsWith(QLatin1Char('\n'))) {
        output.remove(0, 1);
    }
    written.ok = true;
    return written;
}

// Where a long document can be cut: after its root element's start tag, between the root's
// children, and at the root's end tag. Found by a light scan of the markup; nothing when the
// document has text or CDATA directly in its root (that changes how the writer lays out the
// root's children) or when the scan is unsure.
struct RootLayout {
    qsizetype rootStartEnd = 0; // just after the root's start tag
    qsizetype rootEnd = 0; // where the root's end tag starts
    QString rootName;
    QList<qsizetype> boundaries; // just after each child of the root
};

std::optional<RootLayout> rootLayout(QStringView text)
{
    RootLayout layout;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    int depth = 0;
    const auto find = [&](QStringView what, qsizetype from) { return text.indexOf(what, from); };
    // Just after the '>' that ends the tag starting at `from`, skipping quoted values.
    const auto tagEnd = [&](qsizetype from) -> qsizetype {
        QChar quote;
        for (qsizetype i = from; i < size; ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i + 1;
            }
        }
        return -1;
    };
    while (pos < size) {
        const qsizetype open = text.indexOf(u'<', pos);
        const qsizetype textEnd = open < 0 ? size : open;
        if (depth <= 1) {
            for (qsizetype i = pos; i < textEnd; ++i) {
                if (!text[i].isSpace()) {
                    return std::nullopt;
                }
            }
        }
        if (open < 0) {
            break;
        }
        const QStringView rest = text.sliced(open);
        qsizetype next = -1;
        if (rest.startsWith(u"<!--")) {
            next = find(u"-->", open + 4);
            next = next < 0 ? -1 : next + 3;
        } else if (rest.startsWith(u"<![CDATA[")) {
            if (depth <= 1) {
                return std::nullopt;
            }
            next = find(u"]]>", open + 9);
            next = next < 0 ? -1 : next + 3;
        } else if (rest.startsWith(u"<?")) {
            next = find(u"?>", open + 2);
            next = next < 0 ? -1 : next + 2;
        } else if (rest.startsWith(u"<!")) {
            if (depth != 0) {
                return std::nullopt;
            }
            // The document type declaration, with its internal subset in brackets.
            int brackets = 0;
            QChar quote;
            for (qsizetype i = open + 2; i < size && next < 0; ++i) {
                const QChar c = text[i];
                if (!quote.isNull()) {
                    quote = c == quote ? QChar() : quote;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'[') {
                    ++brackets;
                } else if (c == u']') {
                    --brackets;
                } else if (c == u'>' && brackets == 0) {
                    next = i + 1;
                }
            }
        } else if (rest.startsWith(u"</")) {
            next = text.indexOf(u'>', open);
            next = next < 0 ? -1 : next + 1;
            --depth;
            if (depth == 1 && next > 0) {
                layout.boundaries.append(next);
            } else if (depth == 0) {
                layout.rootEnd = open;
                return layout.boundaries.isEmpty() ? std::nullopt : std::optional<RootLayout>(layout);
            }
        } else {
            next = tagEnd(open + 1);
            if (next < 0) {
                return std::nullopt;
            }
            const bool empty = text[next - 2] == u'/';
            if (depth == 0) {
                if (empty) {
                    return std::nullopt;
                }
                qsizetype nameEnd = open + 1;
                while (nameEnd < size && !text[nameEnd].isSpace() && text[nameEnd] != u'>' && text[nameEnd] != u'/') {
                    ++nameEnd;
                }
                layout.rootName = text.sliced(open + 1, nameEnd - open - 1).toString();
                layout.rootStartEnd = next;
                depth = 1;
            } else if (empty) {
                if (depth == 1) {
                    layout.boundaries.append(next);
                }
            } else {
                ++depth;
            }
        }
        if (next < 0 || depth < 0) {
            return std::nullopt;
        }
        pos = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> XmlFormatter::beautifyInParts(const QString& trimmed, int parts)
{
    const std::optional<RootLayout> layout = rootLayout(trimmed);
    if (!layout || parts < 2) {
        return std::nullopt;
    }
    // Cut points: the first boundary at or after each equal share of the root's content.
    QList<qsizetype> cuts;
    const qsizetype span = layout->rootEnd - layout->rootStartEnd;
    for (int k = 1; k < parts; ++k) {
        const qsizetype target = layout->rootStartEnd + span * k / parts;
        const auto at = std::lower_bound(layout->boundaries.begin(), layout->boundaries.end(), target);
        if (at != layout->boundaries.end() && *at < layout->rootEnd && (cuts.isEmpty() || *at > cuts.last())) {
            cuts.append(*at);
        }
    }
    if (cuts.isEmpty()) {
        return std::nullopt;
    }
    // Every part is a document of its own: the prolog and the root's start tag, the part's
    // children, the root's end tag (the last part keeps what follows the root).
    const QString head = trimmed.left(layout->rootStartEnd);
    const QString close = QStringLiteral("</") + layout->rootName + QLatin1Char('>');
    QList<QString> documents;
    qsizetype from = layout->rootStartEnd;
    documents.append(trimmed.left(cuts.first()) + close);
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        const qsizetype to = i + 1 < cuts.size() ? cuts[i + 1] : trimmed.size();
        from = cuts[i];
        QString document = head;
        document += QStringView(trimmed).sliced(from, to - from);
        if (i + 1 < cuts.size()) {
            document += close;
        }
        documents.append(document);
    }
    // What the writer makes of the prolog and the root's start tag, seen around one empty child.
    const Written probe = write(head + QStringLiteral("<x/>") + close);
    const QString probeTail = QStringLiteral("\n  <x/>\n") + close;
    if (!probe.ok || !probe.text.endsWith(probeTail)) {
        return std::nullopt;
    }
    const QString header = probe.text.chopped(probeTail.size());
    const QString footer = QStringLiteral("\n") + close;

    QList<Written> written(documents.size());
    std::vector<std::thread> workers;
    // The parts share the output limit, so that together they stay within it.
    const qsizetype partLimit = maximumOutputSize / documents.size();
    for (qsizetype i = 1; i < documents.size(); ++i) {
        workers.emplace_back([&written, &documents, i, partLimit] { written[i] = write(documents[i], partLimit); });
    }
    written[0] = write(documents[0], partLimit);
    for (std::thread& worker : workers) {
        worker.join();
    }
    QString output;
    output.reserve(trimmed.size() + trimmed.size() / 4);
    for (qsizetype i = 0; i < written.size(); ++i) {
        const Written& part = written[i];
        if (!part.ok || !part.text.startsWith(header)) {
            return std::nullopt;
        }
        const bool last = i + 1 == written.size();
        if (!last && !part.text.endsWith(footer)) {
            return std::nullopt;
        }
        const qsizetype skip = i == 0 ? 0 : header.size();
        output += QStringView(part.text).sliced(skip, part.text.size() - skip - (last ? 0 : footer.size()));
    }
    return output;
}

std::variant<QString, XmlFormatter::ParseError> XmlFormatter::beautify(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isSpace()) {
        ++start;
    }
    while (end > start && text.at(end - 1).isSpace()) {
        --end;
    }
    const QString trimmed = text.mid(start, end - start);
    if (trimmed.size() >= partsThreshold) {
        const int parts = std::min(QThread::idealThreadCount(), maximumParts);
        if (std::optional<QString> output = beautifyInParts(trimmed, parts)) {
            return *std::move(output);
        }
    }
    // In one piece; also where a part failed, so that an error is told in the whole text's lines.
    Written written = write(trimmed);
    if (!written.ok) {
        const TrimmedStart skipped = trimmedStart(text, start);
        ParseError error { written.message, written.line + skipped.linesBefore, written.column };
        if (written.line == 1) {
            error.column += skipped.columnsBefore;
        }
        return error;
    }
    return std::move(written.text);
}

QString XmlFormatter::minify(const QString& text)
{
    QString output;
    output.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isNewline(text.at(i))) {
            continue;
        }
        qsizetype from = pieceStart;
        qsizetype to = i;
        while (from < to && isSpaceOrTab(text.at(from))) {
            ++from;
        }
        while (to > from && isSpaceOrTab(text.at(to - 1))) {
            --to;
        }
        output += QStringView(text).sliced(from, to - from);
        pieceStart = i + 1;
    }
    return output;
}

} // namespace brindlet
