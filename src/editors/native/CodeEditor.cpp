/*
 * Supplies the named languages and themes and turns constructor arguments into a complete set of
 * editor settings. The lists of names come from a highlighter made only to be asked, while the
 * auto-pair table is written out here. Both constructors end in the bound one, which settles what
 * was left open: the pairs from the language, the inset from a fixed size. The lists, the default
 * theme and the pair table are shared by the whole process and handed out by reference, so a
 * change made through one of them reaches later readers.
 */
#include "editors/native/CodeEditor.h"

#include "editors/native/Highlighter.h"

#include <algorithm>
#include <memory>

namespace gallimont {

Language Language::accesslog(QStringLiteral("accesslog"));
Language Language::actionscript(QStringLiteral("actionscript"));
Language Language::ada(QStringLiteral("ada"));
Language Language::apache(QStringLiteral("apache"));
Language Language::applescript(QStringLiteral("applescript"));
Language Language::bash(QStringLiteral("bash"));
Language Language::basic(QStringLiteral("basic"));
Language Language::brainfuck(QStringLiteral("brainfuck"));
Language Language::c(QStringLiteral("c"));
Language Language::cpp(QStringLiteral("cpp"));
Language Language::cs(QStringLiteral("cs"));
Language Language::css(QStringLiteral("css"));
Language Language::diff(QStringLiteral("diff"));
Language Language::dockerfile(QStringLiteral("dockerfile"));
Language Language::go(QStringLiteral("go"));
Language Language::http(QStringLiteral("http"));
Language Language::java(QStringLiteral("java"));
Language Language::javascript(QStringLiteral("javascript"));
Language Language::json(QStringLiteral("json"));
Language Language::lua(QStringLiteral("lua"));
Language Language::markdown(QStringLiteral("markdown"));
Language Language::makefile(QStringLiteral("makefile"));
Language Language::nginx(QStringLiteral("nginx"));
Language Language::objectivec(QStringLiteral("objectivec"));
Language Language::pgsql(QStringLiteral("pgsql"));
Language Language::php(QStringLiteral("php"));
Language Language::python(QStringLiteral("python"));
Language Language::ruby(QStringLiteral("ruby"));
Language Language::rust(QStringLiteral("rust"));
Language Language::shell(QStringLiteral("shell"));
Language Language::smalltalk(QStringLiteral("smalltalk"));
Language Language::sql(QStringLiteral("sql"));
Language Language::swift(QStringLiteral("swift"));
Language Language::tcl(QStringLiteral("tcl"));
Language Language::tex(QStringLiteral("tex"));
Language Language::twig(QStringLiteral("twig"));
Language Language::typescript(QStringLiteral("typescript"));
Language Language::vbnet(QStringLiteral("vbnet"));
Language Language::vbscript(QStringLiteral("vbscript"));
Language Language::xml(QStringLiteral("xml"));
Language Language::yaml(QStringLiteral("yaml"));

ThemeName ThemeName::pojoaque(QStringLiteral("pojoaque"));
ThemeName ThemeName::agate(QStringLiteral("agate"));
ThemeName ThemeName::ocean(QStringLiteral("ocean"));
// The raw value keeps its hyphens, which a C++ identifier cannot have, so the two spellings differ
// here.
ThemeName ThemeName::atelierSavannaLight(QStringLiteral("atelier-savanna-light"));
ThemeName ThemeName::atelierSavannaDark(QStringLiteral("atelier-savanna-dark"));

namespace {

// Names from a highlighter of its own, wrapped and sorted by raw value.
template <typename Name> QList<Name> sortedNames(QStringList (Highlighter::*list)() const)
{
    // `list` is a pointer to a member function, so one body serves both languages and themes.
    // Without a highlighter the loop is skipped and the list stays empty.
    QList<Name> names;
    if (const std::unique_ptr<Highlighter> highlighter = Highlighter::create()) {
        for (const QString& raw : ((*highlighter).*list)()) {
            names.append(Name(raw));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Works on its own copy, so the caller's flags stay as they were. For example 7 (editable,
// selectable, smartIndent) becomes 6, and 2 stays 2 because the bit is already clear.
Flags withoutEditable(Flags flags)
{
    flags.remove(Flags::editable);
    return flags;
}

} // namespace

// Function-local statics: made once, on first use, under the compiler's thread-safe guard.
QList<Language>& Language::allCases()
{
    // The guard covers only the making of the list. The reference is mutable, so threads that
    // change it afterwards need their own locking.
    static QList<Language> cases = sortedNames<Language>(&Highlighter::supportedLanguages);
    return cases;
}

ThemeName& ThemeName::defaultTheme()
{
    // A copy, so assigning through the returned reference changes the default without touching
    // `pojoaque`. Constructor calls that omit the theme read it anew each time, so they pick up
    // the change.
    static ThemeName theme = pojoaque;
    return theme;
}

QList<ThemeName>& ThemeName::allCases()
{
    static QList<ThemeName> cases = sortedNames<ThemeName>(&Highlighter::availableThemes);
    return cases;
}

QHash<Language, PairTable>& CodeEditor::defaultAutoPairs()
{
    // The lambda runs once, when the table is made. A language without an entry here, such as go,
    // ends up with no default pairs.
    static QHash<Language, PairTable> table = [] {
        const QString quote = QStringLiteral("\"");
        const QString apostrophe = QStringLiteral("'");
        const QString backquote = QStringLiteral("`");
        const PairTable cLike {
            { QStringLiteral("("), QStringLiteral(")") },
            { QStringLiteral("["), QStringLiteral("]") },
            { QStringLiteral("{"), QStringLiteral("}") },
            { quote, quote },
            { apostrophe, apostrophe },
            { backquote, backquote },
        };
        QHash<Language, PairTable> result;
        for (const Language& language : { Language::c, Language::cpp, Language::objectivec, Language::swift,
                 Language::java, Language::javascript }) {
            result.insert(language, cLike);
        }
        // Angle brackets replace the round, square and curly ones here, since they delimit tags.
        result.insert(Language::xml,
            PairTable {
                { QStringLiteral("<"), QStringLiteral(">") },
                { quote, quote },
                { apostrophe, apostrophe },
            });
        result.insert(Language::python,
            PairTable {
                { QStringLiteral("("), QStringLiteral(")") },
                { QStringLiteral("["), QStringLiteral("]") },
                { quote, quote },
                { apostrophe, apostrophe },
                { backquote, backquote },
            });
        return result;
    }();
    return table;
}

// An explicit table wins even when it is empty, which is how a caller turns pairing off for a
// language that has defaults. The lookup uses `value`, which gives an empty table for an unlisted
// language and, unlike `operator[]`, adds no entry to the shared table.
PairTable CodeEditor::resolvedPairs(const std::optional<PairTable>& autoPairs, const std::optional<Language>& language)
{
    if (autoPairs) {
        return *autoPairs;
    }
    if (language) {
        return defaultAutoPairs().value(*language);
    }
    return {};
}

// `language` is copied, not moved, because the parameter is read again further down to resolve the
// pairs. They are resolved only here: assigning another `language` to the finished value leaves
// `autoPairs` as it was.
CodeEditor::CodeEditor(plimsworth::Binding<QString> source, std::optional<plimsworth::Binding<TextRange>> selection,
    std::optional<Language> language, ThemeName themeName, std::optional<plimsworth::Binding<double>> fontSize,
    Flags flags, IndentStyle indentStyle, std::optional<PairTable> autoPairs, std::optional<QSizeF> inset,
    bool autoscroll)
    : source(std::move(source))
    , selection(std::move(selection))
    , fontSize(std::move(fontSize))
    , language(language)
    , themeName(std::move(themeName))
    , flags(flags)
    , indentStyle(indentStyle)
    , autoPairs(resolvedPairs(autoPairs, language))
    , inset(inset.value_or(QSizeF(8, 8)))
    , autoscroll(autoscroll)
{
}

// Wraps the string in a binding whose getter returns a captured copy and whose setter drops what
// it is given, so nothing can be written back to the caller. The editable flag is cleared even if
// the caller passed it.
CodeEditor::CodeEditor(const QString& source, std::optional<Language> language, ThemeName themeName,
    std::optional<plimsworth::Binding<double>> fontSize, Flags flags, IndentStyle indentStyle,
    std::optional<PairTable> autoPairs, std::optional<QSizeF> inset)
    : CodeEditor(plimsworth::Binding<QString>([source] { return source; }, [](const QString&) {}), std::nullopt,
        std::move(language), std::move(themeName), std::move(fontSize), withoutEditable(flags), indentStyle,
        std::move(autoPairs), inset, true)
{
}

} // namespace gallimont
