/*
 * Turns a text into its digest under the algorithm chosen. The choice is held by the base class as
 * a number, which hash() casts to the enum; convert() digests at once with it, while conversion()
 * packs it into a function that can run later. Both end in digest(), so they agree for the same
 * choice.
 */
#include "tools/text/ToolHashManager.h"

#include "foundation/Utf8.h"
#include "foundation/security/Crypto.h"

namespace brindlet {

using plimsworth::Crypto;

ToolHashManager& ToolHashManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolHashManager* const instance = new ToolHashManager;
    return *instance;
}

ToolHashManager::ToolHashManager(QObject* parent)
    : ToolChoiceManager(parent)
{
}

const QList<ToolHashManager::Hash>& ToolHashManager::allCases()
{
    // The order must match the enum, since the titles follow this list while hash() casts the
    // choice number directly: position 3 is SHA256 in both.
    static const QList<Hash> cases = { Hash::none, Hash::md5, Hash::sha1, Hash::sha256, Hash::sha384, Hash::sha512 };
    return cases;
}

QString ToolHashManager::rawValue(Hash hash)
{
    switch (hash) {
    case Hash::none:
        return QStringLiteral("None");
    case Hash::md5:
        return QStringLiteral("MD5");
    case Hash::sha1:
        return QStringLiteral("SHA1");
    case Hash::sha256:
        return QStringLiteral("SHA256");
    case Hash::sha384:
        return QStringLiteral("SHA384");
    case Hash::sha512:
        return QStringLiteral("SHA512");
    }
    // Reached only by a number outside the enum, which the unchecked cast in hash() would let
    // through.
    return QString();
}

std::optional<ToolHashManager::Hash> ToolHashManager::hash(const QString& rawValue)
{
    // Matches the exact title, case included: "SHA256" gives sha256, "sha256" gives nullopt.
    for (Hash candidate : allCases()) {
        if (ToolHashManager::rawValue(candidate) == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList ToolHashManager::choiceTitles() const
{
    QStringList titles;
    for (Hash candidate : allCases()) {
        titles << rawValue(candidate);
    }
    return titles;
}

QString ToolHashManager::convert(const QString& text) const
{
    return digest(hash(), text);
}

QString ToolHashManager::digest(Hash hash, const QString& text)
{
    switch (hash) {
    case Hash::none:
        return text;
    case Hash::md5:
        return Crypto::digestOfText(Crypto::Algorithm::md5, text).hexString();
    case Hash::sha1:
        return Crypto::digestOfText(Crypto::Algorithm::sha1, text).hexString();
    case Hash::sha256:
        return Crypto::digestOfText(Crypto::Algorithm::sha256, text).hexString();
    case Hash::sha384:
        return Crypto::digestOfText(Crypto::Algorithm::sha384, text).hexString();
    case Hash::sha512:
        return Crypto::digestOfText(Crypto::Algorithm::sha512, text).hexString();
    }
    return text;
}

ToolIOManager::Conversion ToolHashManager::conversion() const
{
    // Copied now, so the returned function doesn't touch the manager and keeps its algorithm if
    // the choice changes later.
    const Hash chosen = hash();
    return [chosen](const QString& text) { return digest(chosen, text); };
}

} // namespace brindlet
