#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace brindlet {

// The JSON tool's model: the input text and the last result (or the parser's error message).
// One shared instance, made on first use and kept while the process runs; nothing is stored.
class ToolJsonManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
public:
    static ToolJsonManager& shared();

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    void setOutput(const QString& output);

    // The output becomes the pretty or compact form of the input, or the error's message.
    void beautify();
    void minify();
    // The output becomes `transform(input)`; when it throws, the error's message.
    void apply(const std::function<QString(const QString&)>& transform);

signals:
    void inputChanged(const QString& input);
    void outputChanged(const QString& output);

private:
    ToolJsonManager() = default;

    QString m_input;
    QString m_output;
};

} // namespace brindlet
