/*
 * Holds a token and its decoded parts, and runs the decoding off the main thread. Text from the
 * panes passes a length check in enter() before assign() stores it and signals the change; the
 * plain setters skip that check. decode() hands a copy of the token to the worker, whose answer
 * comes back as a Decoded value and is either stored through the setters or shown as a toast.
 */
#include "tools/text/ToolJWTManager.h"

#include "tools/text/JWTService.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/Toaster.h"

#include <optional>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// What a decode on the worker gives: the parts, or what the toast says.
struct Decoded {
    // Empty exactly when the decode failed; only then does error hold a text.
    std::optional<JWTService::Result> result;
    QString error;
};

Decoded decoded(const QString& token)
{
    // A failure becomes a value here, so the answer handler can tell it by the empty result and no
    // std::exception leaves the worker's task.
    try {
        return Decoded { JWTService::decode(token), QString() };
    } catch (const std::exception& error) {
        return Decoded { std::nullopt, ToolJWTManager::errorDescription(error) };
    }
}

QString tooLongDescription()
{
    return JWTService::DecodeError(JWTService::DecodeError::Code::tooLong).localizedDescription();
}

} // namespace

ToolJWTManager& ToolJWTManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolJWTManager* const instance = new ToolJWTManager;
    return *instance;
}

void ToolJWTManager::assign(QString& field, const QString& value)
{
    // An equal text emits nothing, so listeners don't reload for no change.
    if (field == value) {
        return;
    }
    field = value;
    emit changed();
}

void ToolJWTManager::setJwt(const QString& jwt)
{
    assign(m_jwt, jwt);
}

void ToolJWTManager::enter(QString& field, const QString& value)
{
    // A text of exactly the maximum length is still accepted; size() counts UTF-16 units, not
    // characters.
    if (value.size() > JWTService::maximumTokenLength) {
        refuseTooLongText();
        return;
    }
    assign(field, value);
}

void ToolJWTManager::enterJwt(const QString& jwt)
{
    enter(m_jwt, jwt);
}

void ToolJWTManager::enterHeader(const QString& header)
{
    enter(m_header, header);
}

void ToolJWTManager::enterPayload(const QString& payload)
{
    enter(m_payload, payload);
}

void ToolJWTManager::enterSignature(const QString& signature)
{
    enter(m_signature, signature);
}

void ToolJWTManager::refuseTooLongText()
{
    showError(tooLongDescription());
}

void ToolJWTManager::setHeader(const QString& header)
{
    assign(m_header, header);
}

void ToolJWTManager::setPayload(const QString& payload)
{
    assign(m_payload, payload);
}

void ToolJWTManager::setSignature(const QString& signature)
{
    assign(m_signature, signature);
}

void ToolJWTManager::setDecoding(bool decoding)
{
    // A second decode started while one runs emits nothing, so the indicator stays on without a
    // flicker.
    if (decoding == m_decoding) {
        return;
    }
    m_decoding = decoding;
    emit decodingChanged(decoding);
}

QString ToolJWTManager::errorDescription(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for another exception type instead of throwing.
    if (const auto* decodeError = dynamic_cast<const JWTService::DecodeError*>(&error)) {
        return decodeError->localizedDescription();
    }
    // The JSON step: the general description, not the parser's detailed message.
    return QStringLiteral("The data is not valid JSON.");
}

void ToolJWTManager::showError(const QString& description)
{
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Error");
    banner.subtitle = description;
    banner.image = plimsworth::Image::system("exclamationmark.2"_sym);
    banner.color = plimsworth::Color::accentColor();
    banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
    plimsworth::Toaster::shared().show(banner);
}

QFuture<void> ToolJWTManager::decode()
{
    // Checked again because setJwt() stores a token of any length.
    if (m_jwt.size() > JWTService::maximumTokenLength) {
        // Refused before any work; a decode still running is overtaken by the refusal.
        m_decodes.overtake();
        // The overtaken decode won't deliver its answer, so the flag has to be cleared here.
        setDecoding(false);
        refuseTooLongText();
        return QtFuture::makeReadyFuture();
    }
    setDecoding(true);
    // The token is copied into the task, so typing during a decode can't change what the worker
    // reads.
    return m_decodes.run(
        this, [token = m_jwt] { return decoded(token); },
        [this](const Decoded& answer) {
            setDecoding(false);
            if (!answer.result) {
                showError(answer.error);
                return;
            }
            // Each part that differs emits changed() by itself, so listeners may briefly see new
            // and old parts together.
            setHeader(answer.result->header);
            setPayload(answer.result->payload);
            setSignature(answer.result->signature);
        });
}

} // namespace brindlet
