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

// Where the reader stopped, when it stopped on an error: the document is not written.
bool failed(const QXmlStreamReader& reader, Written& written)
{
    if (!reader.hasError()) {
        return false;
    }
    written.message = reader.errorString();
    written.line = reader.lineNumber();
    written.column = reader.columnNumber();
    written.text.clear();
    return true;
}

// Which elements hold text of their own: words (not only white space) or an entity reference
// directly in them, indexed by the order of their start tags. Such an element's content is
// written as it stands, on the lines it has. Nesting deeper than the limit is refused here, so
// that no output is made for it.
std::optional<std::vector<bool>> elementsWithText(const QString& document, Written& written)
{
    std::vector<bool> mixed;
    QXmlStreamReader reader(document);
    std::vector<size_t> open; // the open elements, by index in `mixed`
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (open.size() >= size_t(XmlFormatter::maximumDepth)) {
                reader.raiseError(QStringLiteral("The XML text nests deeper than %1 levels, more than can be shown")
                                      .arg(XmlFormatter::maximumDepth));
                break;
            }
            open.push_back(mixed.size());
            mixed.push_back(false);
            break;
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && !reader.isCDATA() && !reader.isWhitespace()) {
                mixed[open.back()] = true;
            }
            break;
        case QXmlStreamReader::EntityReference:
            if (!open.empty()) {
                mixed[open.back()] = true;
            }
            break;
        default:
            break;
        }
    }
    if (failed(reader, written)) {
        return std::nullopt;
    }
    return mixed;
}

// Lays the document's tokens out: every element, CDATA section, comment and processing
// instruction on a line of its own, indented two spaces per level, except inside an element
// with text of its own, where everything is written as it stands.
class LineWriter {
public:
    LineWriter(QString& output, const std::vector<bool>& mixed)
        : m_output(output)
        , m_writer(&output)
        , m_mixed(mixed)
    {
    }

    QXmlStreamWriter& writer() { return m_writer; }

    // Before a token that takes a line of its own where the layout allows it.
    void beginLine()
    {
        if (inText()) {
            return;
        }
        if (!m_open.empty()) {
            m_open.back().hasLines = true;
        }
        m_writer.writeCharacters(indentation(m_open.size()));
    }

    void startElement(const QXmlStreamReader& reader)
    {
        beginLine();
        writeStartElement(reader);
        const bool hasText = m_mixed[m_started++];
        m_open.push_back({ inText() || hasText, false });
    }

    void endElement()
    {
        const Open element = m_open.back();
        m_open.pop_back();
        if (!element.inText && element.hasLines) {
            m_writer.writeCharacters(indentation(m_open.size()));
        }
        m_writer.writeEndElement();
    }

    // Text is written only inside an element with text of its own; elsewhere it is white space
    // between lines.
    void characters(const QXmlStreamReader& reader)
    {
        if (reader.isCDATA()) {
            beginLine();
            m_writer.writeCDATA(reader.text().toString());
        } else if (inText()) {
            m_writer.writeCharacters(reader.text().toString());
        }
    }

    // The output starts with the first token, not with a line break.
    QString& finish()
    {
        if (m_output.startsWith(QLatin1Char('\n'))) {
            m_output.remove(0, 1);
        }
        return m_output;
    }

private:
    struct Open {
        bool inText; // its content is written as it stands
        bool hasLines; // a child took a line of its own
    };

    bool inText() const { return !m_open.empty() && m_open.back().inText; }

    const QString& indentation(size_t depth)
    {
        while (m_indents.size() <= depth) {
            m_indents.push_back(QLatin1Char('\n') + QString(qsizetype(2 * m_indents.size()), QLatin1Char(' ')));
        }
        return m_indents[depth];
    }

    void writeStartElement(const QXmlStreamReader& reader)
    {
        m_writer.writeStartElement(reader.qualifiedName().toString());
        // Declarations are written as the attributes they are, so no prefix is renamed or added.
        for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
            const QString name = declaration.prefix().isEmpty()
                ? QStringLiteral("xmlns")
                : QStringLiteral("xmlns:") + declaration.prefix().toString();
            m_writer.writeAttribute(name, declaration.namespaceUri().toString());
        }
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            m_writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        }
    }

    QString& m_output;
    QXmlStreamWriter m_writer;
    const std::vector<bool>& m_mixed;
    size_t m_started = 0;
    std::vector<Open> m_open;
    std::vector<QString> m_indents;
};

Written write(const QString& document, qsizetype outputLimit = XmlFormatter::maximumOutputSize)
{
    Written written;
    const std::optional<std::vector<bool>> mixed = elementsWithText(document, written);
    if (!mixed) {
        return written;
    }
    QString& output = written.text;
    output.reserve(document.size() + document.size() / 4);
    QXmlStreamReader reader(document);
    LineWriter lines(output, *mixed);
    QXmlStreamWriter& writer = lines.writer();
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
            lines.beginLine();
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            // Refused before the output grows past its limit (deep indentation repeated).
            if (output.size() > outputLimit) {
                reader.raiseError(QStringLiteral("The XML text is too long to be shown beautified"));
                break;
            }
            lines.startElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            lines.endElement();
            break;
        case QXmlStreamReader::Characters:
            lines.characters(reader);
            break;
        case QXmlStreamReader::Comment:
            lines.beginLine();
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            lines.beginLine();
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
    if (failed(reader, written)) {
        return written;
    }
    lines.finish();
    written.ok = true;
    return written;
}

// Where a long document can be cut: after its root element's start tag, between the root's
// children, and at the root's end tag. Found by a light scan of the markup; nothing when the
// document has text directly in its root (the root's content is then kept as it stands), a CDATA
// section there, or when the scan is unsure.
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
