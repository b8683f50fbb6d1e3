#include "tools/text/XmlFormatter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

    QString output;
    output.reserve(trimmed.size() + trimmed.size() / 4);
    QXmlStreamReader reader(trimmed);
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                // The declaration as written (the writer would drop its encoding).
                const qsizetype close = trimmed.indexOf(QStringLiteral("?>"));
                output += QStringView(trimmed).left(close + 2);
            }
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            writeStartElement(reader, writer);
            break;
        case QXmlStreamReader::EndElement:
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
        const TrimmedStart skipped = trimmedStart(text, start);
        ParseError error { reader.errorString(), reader.lineNumber() + skipped.linesBefore, reader.columnNumber() };
        if (reader.lineNumber() == 1) {
            error.column += skipped.columnsBefore;
        }
        return error;
    }
    // The writer starts every line after the first token with a line break, the first one too.
    if (output.startsWith(QLatin1Char('\n'))) {
        output.remove(0, 1);
    }
    return output;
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
