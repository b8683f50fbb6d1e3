#pragma once

#include "editors/native/TypedString.h"
#include "ui-kit/Binding.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>

class QWidget;

namespace gallimont {

// A range of character positions (extended grapheme clusters) of a text, lower bound first.
struct TextRange {
    qsizetype lowerBound = 0;
    qsizetype upperBound = 0;

    bool isEmpty() const { return lowerBound == upperBound; }
    bool operator==(const TextRange&) const = default;
};

// The name of a language as the highlighter knows it; any text is a valid language.
struct Language : TypedString<Language> {
    using TypedString::TypedString;

    static Language accesslog, actionscript, ada, apache, applescript, bash, basic, brainfuck, c, cpp, cs, css, diff,
        dockerfile, go, http, java, javascript, json, lua, markdown, makefile, nginx, objectivec, pgsql, php, python,
        ruby, rust, shell, smalltalk, sql, swift, tcl, tex, twig, typescript, vbnet, vbscript, xml, yaml;

    // The languages the highlighter supports, ascending by raw value; built once, on first use
    // (empty when the highlighter cannot be made).
    static QList<Language>& allCases();
};

// The name of a colour theme as the highlighter knows it.
struct ThemeName : TypedString<ThemeName> {
    using TypedString::TypedString;

    static ThemeName pojoaque, agate, ocean, atelierSavannaLight, atelierSavannaDark;
    // The theme every new text view starts with: `pojoaque` as it is when first read.
    static ThemeName& defaultTheme();
    // The themes the highlighter offers, ascending by raw value; built once, on first use.
    static QList<ThemeName>& allCases();
};

// Editable, selectable and smart-indent switches.
struct Flags {
    std::uint8_t rawValue = 0;

    constexpr Flags() = default;
    constexpr explicit Flags(std::uint8_t raw)
        : rawValue(raw)
    {
    }
    constexpr Flags(std::initializer_list<Flags> members)
    {
        for (const Flags member : members) {
            rawValue |= member.rawValue;
        }
    }

    static const Flags editable; // 1: the text view accepts edits
    static const Flags selectable; // 2: the text view allows selecting
    static const Flags smartIndent; // 4: a new line repeats the indentation of the line it breaks
    static const Flags viewerDefaults; // selectable
    static const Flags editorDefaults; // editable, selectable, smartIndent

    constexpr bool contains(Flags member) const { return (rawValue & member.rawValue) == member.rawValue; }
    constexpr Flags unionWith(Flags other) const { return Flags(std::uint8_t(rawValue | other.rawValue)); }
    constexpr Flags intersection(Flags other) const { return Flags(std::uint8_t(rawValue & other.rawValue)); }
    constexpr void insert(Flags member) { rawValue |= member.rawValue; }
    constexpr void remove(Flags member) { rawValue &= std::uint8_t(~member.rawValue); }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool operator==(const Flags&) const = default;
};

inline constexpr Flags Flags::editable { std::uint8_t(1) };
inline constexpr Flags Flags::selectable { std::uint8_t(2) };
inline constexpr Flags Flags::smartIndent { std::uint8_t(4) };
inline constexpr Flags Flags::viewerDefaults { std::uint8_t(2) };
inline constexpr Flags Flags::editorDefaults { std::uint8_t(7) };

// What the Tab key inserts: `width` spaces (softTab) or a tab character (system).
class IndentStyle {
public:
    static IndentStyle softTab(int width) { return IndentStyle(width); }
    static IndentStyle system() { return IndentStyle(std::nullopt); }

    bool isSoftTab() const { return m_width.has_value(); }
    // The soft tab's width (0 for system).
    int width() const { return m_width.value_or(0); }
    bool operator==(const IndentStyle&) const = default;

private:
    explicit IndentStyle(std::optional<int> width)
        : m_width(width)
    {
    }
    std::optional<int> m_width;
};

// Opening text to the closing text inserted after it.
using PairTable = QHash<QString, QString>;

// The configuration of a native code editor: a plain value that its owner rebuilds and hands
// to a CodeEditorWidget (`setConfig`), which shows it and writes the user's edits back into
// the bindings.
//
//     QString text;
//     CodeEditor editor(plimsworth::Binding<QString>::to(text), std::nullopt, Language::python);
//     widget->setConfig(editor);            // pairs: the python table, inset 8 x 8
//     CodeEditor viewer(QStringLiteral("let x = 1"), Language::swift);   // read-only
struct CodeEditor {
    plimsworth::Binding<QString> source;
    std::optional<plimsworth::Binding<TextRange>> selection;
    std::optional<plimsworth::Binding<double>> fontSize;
    std::optional<Language> language;
    ThemeName themeName;
    Flags flags;
    IndentStyle indentStyle;
    PairTable autoPairs;
    QSizeF inset;
    bool autoscroll;

    // The bound form: edits flow back into `source`. No `autoPairs`: the language's default
    // table (empty without one); no `inset`: 8 by 8 points.
    CodeEditor(plimsworth::Binding<QString> source,
        std::optional<plimsworth::Binding<TextRange>> selection = std::nullopt,
        std::optional<Language> language = std::nullopt, ThemeName themeName = ThemeName::defaultTheme(),
        std::optional<plimsworth::Binding<double>> fontSize = std::nullopt, Flags flags = Flags::editorDefaults,
        IndentStyle indentStyle = IndentStyle::system(), std::optional<PairTable> autoPairs = std::nullopt,
        std::optional<QSizeF> inset = std::nullopt, bool autoscroll = true);

    // The read-only form over a plain string: never editable (the other flags stay), no shared
    // selection, autoscroll on.
    CodeEditor(const QString& source, std::optional<Language> language = std::nullopt,
        ThemeName themeName = ThemeName::defaultTheme(),
        std::optional<plimsworth::Binding<double>> fontSize = std::nullopt, Flags flags = Flags::viewerDefaults,
        IndentStyle indentStyle = IndentStyle::system(), std::optional<PairTable> autoPairs = std::nullopt,
        std::optional<QSizeF> inset = std::nullopt);

    // Language raw value -> pair table, built once on first use.
    static QHash<Language, PairTable>& defaultAutoPairs();
    static PairTable resolvedPairs(const std::optional<PairTable>& autoPairs, const std::optional<Language>& language);
};

} // namespace gallimont
