/*
 * Checks the value types that configure a code editor, without creating a CodeEditorWidget. Flags,
 * indent styles, theme names and languages are compared by value; the CodeEditor constructors then
 * combine them, and the tests read the resulting fields back. Pair tables link two of the tests:
 * one pins the defaults kept per language, the next how a constructor chooses between those
 * defaults and a table given by the caller. The last test covers the form built from a plain
 * string, which differs in its flags and its source.
 */
#include "editors/native/CodeEditor.h"

#include "foundation/json/Json.h"

#include <gtest/gtest.h>

using namespace gallimont;
using plimsworth::Binding;

namespace {

// Literals are read as UTF-8 and stored as opener to closer; an empty list gives an empty table.
PairTable pairs(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    PairTable table;
    for (const auto& [open, close] : entries) {
        table.insert(QString::fromUtf8(open), QString::fromUtf8(close));
    }
    return table;
}

} // namespace

TEST(CodeEditorTest, FlagsAreAnOptionSetOverEightBits)
{
    EXPECT_EQ(Flags::editable.rawValue, 1);
    EXPECT_EQ(Flags::selectable.rawValue, 2);
    EXPECT_EQ(Flags::smartIndent.rawValue, 4);
    EXPECT_EQ(Flags::viewerDefaults, Flags { Flags::selectable });
    EXPECT_EQ(Flags::editorDefaults, (Flags { Flags::editable, Flags::selectable, Flags::smartIndent }));
    Flags flags = Flags::editorDefaults;
    // Clears one bit: 7 becomes 6, which leaves selectable (2) and smartIndent (4).
    flags.remove(Flags::editable);
    EXPECT_EQ(flags.rawValue, 6);
    EXPECT_FALSE(flags.contains(Flags::editable));
    flags.insert(Flags::editable);
    EXPECT_EQ(flags, Flags::editorDefaults);
    EXPECT_EQ(Flags::editable.unionWith(Flags::smartIndent).rawValue, 5);
    EXPECT_EQ(Flags::editorDefaults.intersection(Flags::viewerDefaults), Flags::selectable);
}

TEST(CodeEditorTest, IndentStylesCompareByCaseAndWidth)
{
    EXPECT_EQ(IndentStyle::softTab(2), IndentStyle::softTab(2));
    EXPECT_NE(IndentStyle::softTab(2), IndentStyle::softTab(4));
    EXPECT_NE(IndentStyle::softTab(2), IndentStyle::system());
    EXPECT_EQ(IndentStyle::system(), IndentStyle::system());
}

TEST(CodeEditorTest, NamesAreTypedStrings)
{
    EXPECT_EQ(ThemeName::atelierSavannaDark.rawValue(), "atelier-savanna-dark");
    EXPECT_EQ(ThemeName::defaultTheme(), ThemeName::pojoaque);
    EXPECT_EQ(Language::objectivec.rawValue(), "objectivec");
    EXPECT_LT(ThemeName::agate, ThemeName::ocean);
    EXPECT_EQ(Language(QStringLiteral("C")).rawValue(), "C"); // never normalised
    EXPECT_NE(Language(QStringLiteral("C")), Language::c);

    // A name encodes as a bare JSON string, quotes included, not as an object around rawValue.
    EXPECT_EQ(plimsworth::Json::encode(ThemeName::atelierSavannaDark), QByteArray("\"atelier-savanna-dark\""));
    EXPECT_EQ(plimsworth::Json::decode<ThemeName>(QByteArray("\"dracula\"")).rawValue(), "dracula");
}

TEST(CodeEditorTest, ListsComeFromTheHighlighterSorted)
{
    const QList<ThemeName>& themes = ThemeName::allCases();
    EXPECT_EQ(themes,
        (QList<ThemeName> { ThemeName::agate, ThemeName::atelierSavannaDark, ThemeName::atelierSavannaLight,
            ThemeName::ocean, ThemeName::pojoaque }));
    // Languages are checked for order and for five known members, not as an exact list, so a
    // further language does not break this test; the themes above are pinned one by one.
    const QList<Language>& languages = Language::allCases();
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
    for (const Language& named : { Language::c, Language::python, Language::swift, Language::yaml, Language::xml }) {
        EXPECT_TRUE(languages.contains(named)) << named.rawValue().toStdString();
    }
}

TEST(CodeEditorTest, DefaultPairTables)
{
    const PairTable cLike
        = pairs({ { "(", ")" }, { "[", "]" }, { "{", "}" }, { "\"", "\"" }, { "'", "'" }, { "`", "`" } });
    for (const Language& language :
        { Language::c, Language::cpp, Language::objectivec, Language::swift, Language::java, Language::javascript }) {
        EXPECT_EQ(CodeEditor::defaultAutoPairs().value(language), cLike) << language.rawValue().toStdString();
    }
    EXPECT_EQ(
        CodeEditor::defaultAutoPairs().value(Language::xml), pairs({ { "<", ">" }, { "\"", "\"" }, { "'", "'" } }));
    // Six C-like languages, XML and Python make eight. Python's table, without braces, appears in
    // the next test.
    EXPECT_EQ(CodeEditor::defaultAutoPairs().size(), 8);
    // Keys match by exact spelling: "C" finds nothing although "c" has a table.
    EXPECT_FALSE(CodeEditor::defaultAutoPairs().contains(Language(QStringLiteral("C"))));
    EXPECT_FALSE(CodeEditor::defaultAutoPairs().contains(Language(QStringLiteral("XML"))));
}

TEST(CodeEditorTest, BoundFormResolvesPairsAndInset)
{
    QString text;
    const Binding<QString> source = Binding<QString>::to(text);
    struct Case {
        std::optional<Language> language;
        std::optional<PairTable> autoPairs;
        PairTable expected;
    };
    // With no table given, the language decides: Python gets five pairs, Go and a missing language
    // get none. A given table replaces the defaults as a whole, so C with the angle brackets has
    // one pair, not seven, and an empty table switches pairing off for C instead of falling back
    // to its six defaults.
    const Case cases[] = {
        { Language::python, std::nullopt,
            pairs({ { "(", ")" }, { "[", "]" }, { "\"", "\"" }, { "'", "'" }, { "`", "`" } }) },
        { Language::go, std::nullopt, {} },
        { Language::c, PairTable {}, {} },
        { Language::c, pairs({ { "<", ">" } }), pairs({ { "<", ">" } }) },
        { std::nullopt, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        const CodeEditor editor(source, std::nullopt, c.language, ThemeName::ocean, std::nullopt, Flags::editorDefaults,
            IndentStyle::system(), c.autoPairs);
        EXPECT_EQ(editor.autoPairs, c.expected) << (c.language ? c.language->rawValue().toStdString() : "none");
    }
    const CodeEditor plain(source);
    EXPECT_EQ(plain.inset, QSizeF(8, 8));
    EXPECT_EQ(plain.themeName, ThemeName::defaultTheme());
    // A zero inset is a real value and must not be taken for "not given", which yields 8 by 8 as
    // in plain above.
    const CodeEditor flush(source, std::nullopt, std::nullopt, ThemeName::ocean, std::nullopt, Flags::editorDefaults,
        IndentStyle::system(), std::nullopt, QSizeF(0, 0), false);
    EXPECT_EQ(flush.inset, QSizeF(0, 0));
    EXPECT_FALSE(flush.autoscroll);
}

TEST(CodeEditorTest, ReadOnlyFormDropsEditableOnly)
{
    const CodeEditor editor(
        QStringLiteral("let x = 1"), Language::swift, ThemeName::agate, std::nullopt, Flags::editorDefaults);
    // editorDefaults is 7; without editable (1) it is 6, so selection and smart indent survive.
    EXPECT_EQ(editor.flags.rawValue, 6);
    EXPECT_TRUE(editor.autoscroll);
    EXPECT_FALSE(editor.selection.has_value());
    EXPECT_EQ(editor.inset, QSizeF(8, 8));
    EXPECT_EQ(editor.autoPairs.size(), 6);
    // Edits cannot flow back into a plain string.
    editor.source.set(QStringLiteral("changed"));
    EXPECT_EQ(editor.source.get(), "let x = 1");

    // viewerDefaults lacks editable already, so the value stays 2.
    const CodeEditor viewer(QStringLiteral("x"), std::nullopt, ThemeName::agate, std::nullopt, Flags::viewerDefaults);
    EXPECT_EQ(viewer.flags.rawValue, 2);
}
