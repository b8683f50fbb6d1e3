#pragma once

#include "tools/framework/ToolChoiceManager.h"

#include <optional>

namespace brindlet {

// The Text Case tool's model: the transform chosen, the input and its rewritten output. One
// shared instance; nothing is stored.
class ToolTextCaseManager final : public ToolChoiceManager {
    Q_OBJECT
public:
    // The case styles, in button order; each button shows rawValue().
    enum class Transform {
        none,
        uppercase,
        lowercase,
        snakeCase,
        camelCase,
        titleCase,
        constantCase,
        kebabCase,
        cobolCase,
        strikeThrough,
        reverse,
    };

    static ToolTextCaseManager& shared();

    explicit ToolTextCaseManager(QObject* parent = nullptr);

    static const QList<Transform>& allCases();
    static QString rawValue(Transform transform);
    static std::optional<Transform> transform(const QString& rawValue);

    Transform transform() const { return static_cast<Transform>(choice()); }
    void setTransform(Transform transform) { setChoice(static_cast<int>(transform)); }

    // The text rewritten by the current transform.
    QString convert(const QString& text) const;
    // The text rewritten by `transform`. Words are the pieces between single spaces (U+0020;
    // empty pieces dropped, tabs and line breaks stay inside their pieces); characters are
    // extended grapheme clusters; case mappings are the full, locale-independent ones.
    static QString converted(Transform transform, const QString& text);

    QStringList choiceTitles() const override;

protected:
    Conversion conversion() const override;
};

} // namespace brindlet
