#pragma once

#include <QObject>
#include <QString>

namespace brindlet {

// The JWT tool's model: the token as typed, and its decoded header, payload and signature. One
// shared instance, made on first use and kept while the process runs; nothing is stored.
class ToolJWTManager final : public QObject {
    Q_OBJECT
public:
    static ToolJWTManager& shared();

    const QString& jwt() const { return m_jwt; }
    void setJwt(const QString& jwt);
    const QString& header() const { return m_header; }
    void setHeader(const QString& header);
    const QString& payload() const { return m_payload; }
    void setPayload(const QString& payload);
    const QString& signature() const { return m_signature; }
    void setSignature(const QString& signature);

    // Decodes the token into the header, payload and signature. When it cannot be decoded, shows
    // the "Error" toast with what is wrong and leaves the three as they were.
    void decode();

    // What the "Error" toast says about a failed decode.
    static QString errorDescription(const std::exception& error);

signals:
    // Any of the four texts changed.
    void changed();

private:
    ToolJWTManager() = default;
    void assign(QString& field, const QString& value);

    QString m_jwt;
    QString m_header;
    QString m_payload;
    QString m_signature;
};

} // namespace brindlet
