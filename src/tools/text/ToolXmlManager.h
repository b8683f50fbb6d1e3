#pragma once

#include <QObject>
#include <QString>

namespace brindlet {

// The XML tool's model: the input text and the last result. One shared instance, made on first
// use and kept while the process runs; nothing is stored.
class ToolXmlManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
public:
    static ToolXmlManager& shared();

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    void setOutput(const QString& output);

    // The output becomes the input laid out again, one element per line; when the input is not
    // well-formed XML, the parser's message with its line and column.
    void beautify();
    // The output becomes the input's lines trimmed and joined (XmlFormatter::minify).
    void minify();

signals:
    void inputChanged(const QString& input);
    void outputChanged(const QString& output);

private:
    ToolXmlManager() = default;

    QString m_input;
    QString m_output;
};

} // namespace brindlet
