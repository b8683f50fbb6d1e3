// The preference's JSON form: golden bytes, member-by-member decoding, equality; and the
// Markdown option inside it.
#include "preferences/Preference.h"

#include "foundation/json/Json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace brindlet;
namespace Json = plimsworth::Json;

namespace {

// The exact stored form: keys in alphabetical order and no blanks. A renamed key or a changed
// default shows up here as a difference in bytes.
const QByteArray kDefaultEditor = R"({"darkTheme":"one_dark","fontSize":16,"id":"","indentMethod":"","indentWidth":4,)"
                                  R"("isReadOnly":false,"keyBinding":"","language":"swift","lightTheme":"github",)"
                                  R"("showsLineNumber":true,"wraps":true})";
// Uses kDefaultEditor, which has to be defined above it, as constants in one file are initialised
// in order. The accent colour and _appearance don't occur, because absent values are left out
// rather than written as null.
const QByteArray kDefaultPreference = R"({"editor":)" + kDefaultEditor
    + R"(,"enablesSync":false,"favoriteTools":[],"markdownOption":{"theme":"github"},)"
      R"("showsInMenuBar":true,"usesHaptic":false})";

// A stored preference that differs from the default in every member.
QJsonObject customObject()
{
    // The indent method "emacs" is read as IndentMethod::tab, as EveryMemberRoundTrips checks.
    return QJsonDocument::fromJson(R"({"enablesSync":true,"usesHaptic":true,"accentColorHex":"FF8800",
        "editor":{"darkTheme":"monokai","fontSize":12,"id":"x","indentMethod":"emacs","indentWidth":2,
                  "isReadOnly":true,"keyBinding":"vim","language":"json","lightTheme":"xcode",
                  "showsLineNumber":false,"wraps":false},
        "markdownOption":{"theme":"air"},"favoriteTools":["JSON","Base64"],"_appearance":{"dark":{}},
        "showsInMenuBar":false})")
        .object();
}

// Goes through bytes, so the tests use the same parsing as stored data.
Preference decode(const QJsonObject& object)
{
    return Json::decode<Preference>(Json::write(object));
}

} // namespace

TEST(Preference, DefaultsAndGoldenBytes)
{
    const Preference preference;
    EXPECT_FALSE(preference.enablesSync);
    EXPECT_FALSE(preference.usesHaptic);
    EXPECT_FALSE(preference.accentColorHex.has_value());
    EXPECT_EQ(preference.editor, Option());
    EXPECT_EQ(preference.markdownOption.theme, MarkdownOption::Theme::github);
    EXPECT_TRUE(preference.favoriteTools.isEmpty());
    EXPECT_FALSE(preference._appearance.has_value());
    // An absent _appearance is read as system, though the member itself stays empty.
    EXPECT_EQ(preference.appearance(), Preference::Appearance::system);
    EXPECT_TRUE(preference.showsInMenuBar);

    // Checked in both directions, so the writer and the reader can't drift apart together
    // unnoticed.
    EXPECT_EQ(Json::encode(preference), kDefaultPreference);
    EXPECT_EQ(Json::decode<Preference>(kDefaultPreference), preference);
}

TEST(Preference, EveryMemberRoundTrips)
{
    const Preference custom = decode(customObject());
    EXPECT_TRUE(custom.enablesSync);
    EXPECT_TRUE(custom.usesHaptic);
    EXPECT_EQ(custom.accentColorHex, "FF8800");
    EXPECT_EQ(custom.editor.language, Language::json);
    EXPECT_EQ(custom.editor.indentMethod, IndentMethod::tab);
    EXPECT_EQ(custom.markdownOption.theme, MarkdownOption::Theme::air);
    EXPECT_EQ(custom.favoriteTools, (QSet<QString> { "JSON", "Base64" }));
    EXPECT_EQ(custom._appearance, Preference::Appearance::dark);
    EXPECT_FALSE(custom.showsInMenuBar);

    const QByteArray bytes = Json::encode(custom);
    // The underscore sorts before the lower-case letters, which puts _appearance first. An
    // appearance is written as an object whose single key names the case.
    EXPECT_TRUE(bytes.startsWith(R"({"_appearance":{"dark":{}},"accentColorHex":"FF8800","editor":{)"))
        << bytes.constData();
    // The input listed "JSON" first. A QSet has no order of its own, so the names are sorted on
    // writing to keep the bytes the same from run to run.
    EXPECT_TRUE(bytes.contains(R"("favoriteTools":["Base64","JSON"])")) << "written in a stable order";
    EXPECT_EQ(Json::decode<Preference>(bytes), custom);
}

// Damages one member of the custom object at a time and expects only that member to fall back to
// its default, while the others keep their custom values. The editor is one member in this sense:
// a single unknown theme resets all of it. An appearance needs exactly one known key holding an
// object; unknown keys beside it are ignored.
TEST(Preference, MembersDecodeOneByOne)
{
    const Preference custom = decode(customObject());
    const Preference defaults;
    // Custom values are the base because they differ from the defaults in every member, so a
    // fallback that spread to another member would be seen.
    const struct {
        const char* name;
        const char* key;
        QJsonValue value; // Undefined: the key is removed
        std::function<void(Preference&)> expected; // applied to `custom`
    } rows[] = {
        { "missing showsInMenuBar", "showsInMenuBar", QJsonValue::Undefined,
            [](Preference& p) { p.showsInMenuBar = true; } },
        { "missing editor", "editor", QJsonValue::Undefined, [](Preference& p) { p.editor = Option(); } },
        { "unknown dark theme", "editor", QJsonDocument::fromJson(R"({"darkTheme":"solarized"})").object(),
            [](Preference& p) { p.editor = Option(); } },
        { "markdown title instead of raw value", "markdownOption", QJsonObject { { "theme", "GitHub" } },
            [](Preference& p) { p.markdownOption = MarkdownOption(); } },
        { "sync as text", "enablesSync", "true", [](Preference& p) { p.enablesSync = false; } },
        { "tools not texts", "favoriteTools", QJsonArray { 1, 2 }, [](Preference& p) { p.favoriteTools.clear(); } },
        { "accent colour not text", "accentColorHex", 7, [](Preference& p) { p.accentColorHex.reset(); } },
        { "accent colour null", "accentColorHex", QJsonValue::Null, [](Preference& p) { p.accentColorHex.reset(); } },
        { "appearance null", "_appearance", QJsonValue::Null, [](Preference& p) { p._appearance.reset(); } },
        { "appearance missing", "_appearance", QJsonValue::Undefined, [](Preference& p) { p._appearance.reset(); } },
        { "dark and light", "_appearance", QJsonObject { { "dark", QJsonObject() }, { "light", QJsonObject() } },
            [](Preference& p) { p._appearance.reset(); } },
        { "appearance value not an object", "_appearance", QJsonObject { { "light", true } },
            [](Preference& p) { p._appearance.reset(); } },
        { "appearance with no case", "_appearance", QJsonObject { { "sepia", QJsonObject() } },
            [](Preference& p) { p._appearance.reset(); } },
        { "appearance with unknown members", "_appearance",
            QJsonObject { { "light", QJsonObject { { "x", 1 } } }, { "note", "ignored" } },
            [](Preference& p) { p._appearance = Preference::Appearance::light; } },
        { "unknown top-level member", "somethingNew", QJsonArray { 1 }, [](Preference&) {} },
    };
    for (const auto& row : rows) {
        // A fresh object for each row, so the changes don't add up.
        QJsonObject object = customObject();
        if (row.value.isUndefined()) {
            object.remove(row.key);
        } else {
            object.insert(row.key, row.value);
        }
        // Starts from the undamaged result and applies the one change the row describes.
        Preference expected = custom;
        row.expected(expected);
        EXPECT_EQ(decode(object), expected) << row.name;
    }
    EXPECT_EQ(decode(QJsonObject()), defaults) << "an empty object gives the defaults";
    // An explicit null counts as absent, and absent means system.
    EXPECT_EQ(decode(QJsonObject { { "_appearance", QJsonValue::Null } }).appearance(), Preference::Appearance::system);
}

// The counterpart to the fallback for single members: when the top level is no object, there is
// nothing to decode member by member, and the whole call throws.
TEST(Preference, OnlyANonObjectFailsAsAWhole)
{
    // In order: an array, a text, an object cut off in the middle, a null and no bytes at all.
    for (const QByteArray& bad : { QByteArray("[]"), QByteArray("\"preference\""), QByteArray("{\"enablesSync\":"),
             QByteArray("null"), QByteArray("") }) {
        EXPECT_THROW(Json::decode<Preference>(bad), plimsworth::JsonError) << bad.constData();
    }
}

TEST(Preference, EqualityComparesEveryMember)
{
    Preference absent;
    Preference system;
    system._appearance = Preference::Appearance::system;
    // Equality compares the stored member, not the appearance that follows from it.
    EXPECT_NE(absent, system) << "absent and system both follow the system but differ";
    EXPECT_EQ(absent.appearance(), system.appearance());

    Preference first;
    first.favoriteTools = { "A", "B", "C" };
    // The default bytes are copied first, as replace changes the array it is called on. "A" occurs
    // twice in the list and collapses, leaving the same three names as in first.
    const Preference second = Json::decode<Preference>(
        QByteArray(kDefaultPreference).replace(R"("favoriteTools":[])", R"("favoriteTools":["C","A","B","A"])"));
    EXPECT_EQ(first, second) << "favourites are a set";

    Preference other;
    other.editor.id = QStringLiteral("x");
    EXPECT_NE(other, Preference());
    // Reset to the defaults, so the next comparison differs in the colour alone.
    other = Preference();
    // The optional now holds a value, if an empty one, which differs from having none.
    other.accentColorHex = QString();
    EXPECT_NE(other, Preference()) << "an empty colour is not an absent one";
    // The order is part of the check: system, dark, light.
    EXPECT_EQ(Preference::allAppearances(),
        (QList<Preference::Appearance> {
            Preference::Appearance::system, Preference::Appearance::dark, Preference::Appearance::light }));
}

TEST(MarkdownOption, ThemesRawValuesAndTitles)
{
    const QList<MarkdownOption::Theme>& cases = MarkdownOption::Theme::allCases();
    // Fatal, because the loop below indexes five entries in each list.
    ASSERT_EQ(cases.size(), 5);
    // Both arrays follow the order of allCases, so a new theme needs an entry at the same place in
    // each.
    const char* raw[] = { "air", "bootstrap", "elegant", "github", "spendor" };
    const char* titles[] = { "Air", "Bootstrap", "Elegant", "GitHub", "Spendor" };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cases[i].rawValue(), raw[i]);
        EXPECT_EQ(cases[i].title(), titles[i]);
        // Puts the raw value into the one-member form, for example {"theme":"air"}, which has to
        // come back byte for byte after decoding and encoding.
        const QByteArray json = QByteArray(R"({"theme":")") + raw[i] + R"("})";
        EXPECT_EQ(Json::decode<MarkdownOption>(json).theme, cases[i]);
        EXPECT_EQ(Json::encode(Json::decode<MarkdownOption>(json)), json);
    }
    // Raw values match exactly: a title, a capital letter, an empty text and a trailing blank are
    // all refused.
    for (const char* bad : { "GitHub", "Air", "", "github " }) {
        EXPECT_FALSE(MarkdownOption::Theme::fromRawValue(QString::fromLatin1(bad)).has_value()) << bad;
    }
    EXPECT_EQ(Json::encode(MarkdownOption()), R"({"theme":"github"})");
    // The unknown member "size" is ignored and doesn't spoil the theme.
    EXPECT_EQ(Json::decode<MarkdownOption>(R"({"theme":"elegant","size":3})").theme, MarkdownOption::Theme::elegant);
    // Decoded by itself, the option throws on a wrong or missing theme. Inside a Preference the
    // same wrong value gives the default option instead, as the "markdownOption" row above shows.
    EXPECT_THROW(Json::decode<MarkdownOption>(R"({"theme":"GitHub"})"), plimsworth::JsonError);
    EXPECT_THROW(Json::decode<MarkdownOption>(R"({"theme":1})"), plimsworth::JsonError);
    EXPECT_THROW(Json::decode<MarkdownOption>(R"({})"), plimsworth::JsonError);
}
