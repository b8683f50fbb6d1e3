#pragma once

#include "tools/framework/NewestOnlyWorker.h"

#include <QFuture>
#include <QObject>
#include <QString>

namespace brindlet {

// The JWT tool's model: the token as typed, and its decoded header, payload and signature. One
// shared instance, made on first use and kept while the process runs; nothing is stored.
//
// A token is decoded on the manager's worker, so a long or hostile one (megabytes of payload,
// hundreds of thousands of keys) never holds the window; only the newest decode's answer is
// shown. A token over JWTService::maximumTokenLength is refused at once, before any work.
class ToolJWTManager final : public QObject {
    Q_OBJECT
public:
    static ToolJWTManager& shared();

    const QString& jwt() const { return m_jwt; }
    void setJwt(const QString& jwt);
    // The token as the "JWT String" pane gives it (typed, pasted): one over
    // JWTService::maximumTokenLength is refused before any work, with the "Error" toast saying
    // why, and the token stays as it was.
    void enterJwt(const QString& jwt);
    const QString& header() const { return m_header; }
    void setHeader(const QString& header);
    const QString& payload() const { return m_payload; }
    void setPayload(const QString& payload);
    const QString& signature() const { return m_signature; }
    void setSignature(const QString& signature);
    // The header, payload and signature as their panes give them: refused like a token (enterJwt)
    // over the same length.
    void enterHeader(const QString& header);
    void enterPayload(const QString& payload);
    void enterSignature(const QString& signature);
    // The "Error" toast saying a text is too long: a pane's page refused one itself.
    static void refuseTooLongText();

    // Decodes the token into the header, payload and signature, on the worker; the panes change
    // on the main thread when it ends, unless a newer decode was asked for meanwhile. When the
    // token cannot be decoded, shows the "Error" toast with what is wrong and leaves the three as
    // they were. The future finishes then (or once the decode is overtaken).
    QFuture<void> decode();
    // From the start of a decode until the newest one has answered.
    bool isDecoding() const { return m_decoding; }

    // What the "Error" toast says about a failed decode.
    static QString errorDescription(const std::exception& error);

signals:
    // Any of the four texts changed.
    void changed();
    void decodingChanged(bool decoding);

private:
    ToolJWTManager() = default;
    void assign(QString& field, const QString& value);
    // Assigns a text entered in a pane unless it is too long, which the toast says instead.
    void enter(QString& field, const QString& value);
    void setDecoding(bool decoding);
    static void showError(const QString& description);

    QString m_jwt;
    QString m_header;
    QString m_payload;
    QString m_signature;
    bool m_decoding = false;
    NewestOnlyWorker m_decodes { QStringLiteral("ToolJWTManager") };
};

} // namespace brindlet
