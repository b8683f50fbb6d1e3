#include "tools/text/ToolJWTManager.h"

#include "tools/text/JWTService.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/Toaster.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolJWTManager& ToolJWTManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolJWTManager* const instance = new ToolJWTManager;
    return *instance;
}

void ToolJWTManager::assign(QString& field, const QString& value)
{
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

QString ToolJWTManager::errorDescription(const std::exception& error)
{
    if (const auto* decodeError = dynamic_cast<const JWTService::DecodeError*>(&error)) {
        return decodeError->localizedDescription();
    }
    // The JSON step: the general description, not the parser's detailed message.
    return QStringLiteral("The data is not valid JSON.");
}

void ToolJWTManager::decode()
{
    JWTService::Result result;
    try {
        result = JWTService::decode(m_jwt);
    } catch (const std::exception& error) {
        plimsworth::Toaster::Banner banner;
        banner.title = QStringLiteral("Error");
        banner.subtitle = errorDescription(error);
        banner.image = plimsworth::Image::system("exclamationmark.2"_sym);
        banner.color = plimsworth::Color::accentColor();
        banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
        plimsworth::Toaster::shared().show(banner);
        return;
    }
    setHeader(result.header);
    setPayload(result.payload);
    setSignature(result.signature);
}

} // namespace brindlet
