#pragma once

#include "tools/framework/ToolChoiceManager.h"

#include <optional>

namespace brindlet {

// The Hash tool's model: the algorithm chosen, the input and its digest. One shared instance;
// nothing is stored.
class ToolHashManager final : public ToolChoiceManager {
    Q_OBJECT
public:
    // The algorithms, in button order; each button shows rawValue().
    enum class Hash { none, md5, sha1, sha256, sha384, sha512 };

    static ToolHashManager& shared();

    explicit ToolHashManager(QObject* parent = nullptr);

    static const QList<Hash>& allCases();
    static QString rawValue(Hash hash);
    static std::optional<Hash> hash(const QString& rawValue);

    Hash hash() const { return static_cast<Hash>(choice()); }
    void setHash(Hash hash) { setChoice(static_cast<int>(hash)); }

    // The digest of the text in the current algorithm.
    QString convert(const QString& text) const;
    // The digest of the text's UTF-8 bytes in upper-case hexadecimal; for none, the text itself.
    static QString digest(Hash hash, const QString& text);

    QStringList choiceTitles() const override;

protected:
    Conversion conversion() const override;
};

} // namespace brindlet
