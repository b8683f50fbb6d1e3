// The code editor's vocabulary: languages, themes, indentation, key bindings, options and the
// language table behind file extensions.
#include "editors/web/Annotation.h"
#include "editors/web/Events.h"
#include "editors/web/Language.h"
#include "editors/web/LanguageInfo.h"
#include "editors/web/Option.h"
#include "editors/web/Theme.h"

#include <gtest/gtest.h>

#include "foundation/json/Json.h"

#include <QJsonDocument>
#include <QSet>

using namespace brindlet;

// Pins the value types that describe an editor's settings: their order, raw values, titles and
// lookups, and how they travel through JSON. Raw values tie the tests together, since the option's
// JSON stores languages, themes, indentation and key bindings by them and decoding looks them up
// again. The option tests start from one golden JSON text and change single members of it. Much of
// this is exact by design, so adding a case or a field means updating counts, rows and golden
// bytes together.
TEST(Language, HasEveryModeInDeclarationOrderAndRoundTripsRawValues)
{
    const QList<Language>& cases = Language::allCases();
    ASSERT_EQ(cases.size(), 171);
    EXPECT_EQ(cases.first().rawValue(), "abap");
    EXPECT_EQ(cases[15].rawValue(), "c_cpp");
    EXPECT_EQ(cases.last().rawValue(), "zeek");
    // A raw value used twice could not lead back to both languages, so duplicates are caught
    // before the round trip is tried.
    QSet<QString> seen;
    for (const Language language : cases) {
        const QString raw = language.rawValue();
        EXPECT_FALSE(seen.contains(raw)) << raw.toStdString();
        seen.insert(raw);
        const auto back = Language::fromRawValue(raw);
        ASSERT_TRUE(back.has_value()) << raw.toStdString();
        EXPECT_EQ(*back, language);
    }
}

TEST(Language, RawValueMatchIsExact)
{
    EXPECT_EQ(Language::fromRawValue(u"swift"), Language::swift);
    // Each of these is close to a real raw value or empty; lookup neither folds case nor trims, so
    // "swift " with its trailing space finds nothing.
    for (const char* other : { "Swift", "swift ", "", "perl 6", "c++", "SWIFT" }) {
        EXPECT_FALSE(Language::fromRawValue(QString::fromLatin1(other)).has_value()) << other;
    }
}

// Only the first letter is raised and underscores stay, so apache_conf becomes "Apache_conf".
// Theme titles follow another rule and turn underscores into spaces.
TEST(Language, TitlesCapitaliseWordsAndKeepUnderscores)
{
    const std::pair<Language, const char*> rows[] = {
        { Language::javascript, "Javascript" },
        { Language::swift, "Swift" },
        { Language::apache_conf, "Apache_conf" },
        { Language::c9search, "C9search" },
        { Language::json5, "Json5" },
        { Language::php_laravel_blade, "Php_laravel_blade" },
        { Language::d, "D" },
    };
    for (const auto& [language, title] : rows) {
        EXPECT_EQ(language.title(), QString::fromLatin1(title));
    }
}

TEST(Language, SortedCasesFollowTheTitles)
{
    const QList<Language>& sorted = Language::sortedCases();
    ASSERT_EQ(sorted.size(), 171);
    // With the size check above, 171 distinct members show that sorting neither dropped nor
    // repeated a language.
    EXPECT_EQ(QSet<Language>(sorted.begin(), sorted.end()).size(), 171);
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        // Strictly less, so two languages with equal titles would fail here as well as a wrong
        // order.
        EXPECT_LT(sorted[i - 1].title(), sorted[i].title());
    }
    const auto position = [&](Language language) { return sorted.indexOf(language); };
    // The order is by character code: '9' comes before '_', which puts "C9search" ahead of
    // "C_cpp". Likewise "Json" precedes its own extension "Json5", and '5' precedes the 'i' of
    // "Jsoniq".
    EXPECT_LT(position(Language::c9search), position(Language::c_cpp));
    EXPECT_LT(position(Language::json), position(Language::json5));
    EXPECT_LT(position(Language::json5), position(Language::jsoniq));
}

TEST(Language, IconWords)
{
    // Related languages share one word, and the word picks the icon file. It is not a plain cut at
    // the underscore: assembly_x86 gives "assembly", but c_cpp stays whole.
    const std::pair<Language, const char*> rows[] = {
        { Language::jsx, "javascript" },
        { Language::ejs, "javascript" },
        { Language::sjs, "javascript" },
        { Language::plain_text, "text" },
        { Language::perl6, "perl" },
        { Language::perl, "perl" },
        { Language::tsx, "typescript" },
        { Language::rhtml, "html" },
        { Language::html_ruby, "html" },
        { Language::sqlserver, "sql" },
        { Language::pgsql, "sql" },
        { Language::swift, "swift" },
        { Language::c_cpp, "c_cpp" },
        { Language::assembly_x86, "assembly" },
        { Language::hjson, "json" },
        { Language::jsoniq, "json" },
        { Language::livescript, "script" },
        { Language::vbscript, "script" },
        { Language::text, "text" },
    };
    for (const auto& [language, word] : rows) {
        EXPECT_EQ(language.iconWord(), QString::fromLatin1(word)) << language.rawValue().toStdString();
    }
}

TEST(Theme, OrderTitlesAndLightness)
{
    const QList<Theme>& cases = Theme::allCases();
    ASSERT_EQ(cases.size(), 39);
    // Chaos stands between dreamweaver and eclipse, so the list keeps its own order and is not
    // sorted by name.
    EXPECT_EQ(cases[8], Theme::dreamweaver);
    EXPECT_EQ(cases[9], Theme::chaos);
    EXPECT_EQ(cases[10], Theme::eclipse);
    EXPECT_EQ(cases.last(), Theme::one_dark);
    EXPECT_EQ(cases.last().rawValue(), "one_dark");

    int lightCount = 0;
    QSet<QString> titles;
    for (const Theme theme : cases) {
        lightCount += theme.isLight() ? 1 : 0;
        titles.insert(theme.title());
        EXPECT_EQ(Theme::fromRawValue(theme.rawValue()), theme);
    }
    // With 39 themes in total this leaves 24 dark ones; a new theme changes this count or the
    // total alone, depending on its lightness.
    EXPECT_EQ(lightCount, 15);
    EXPECT_EQ(titles.size(), 39) << "themes are told apart by title";

    EXPECT_FALSE(Theme(Theme::one_dark).isLight());
    EXPECT_FALSE(Theme(Theme::solarized_dark).isLight());
    EXPECT_TRUE(Theme(Theme::github).isLight());
    EXPECT_TRUE(Theme(Theme::xcode).isLight());

    EXPECT_EQ(Theme(Theme::clouds_midnight).title(), "Clouds Midnight");
    EXPECT_EQ(Theme(Theme::tomorrow_night_eighties).title(), "Tomorrow Night Eighties");
    EXPECT_EQ(Theme(Theme::kr_theme).title(), "Kr Theme");
    EXPECT_EQ(Theme(Theme::github).title(), "Github");
    EXPECT_FALSE(Theme::fromRawValue(u"solarized").has_value());
    EXPECT_FALSE(Theme::fromRawValue(u"Github").has_value());
}

TEST(IndentMethodAndKeyBinding, RawValuesAreTheStoredForm)
{
    // The stored word differs from the case name: tab is written as "emacs", so the words "tab"
    // and "space" are refused on reading. Renaming a case is harmless to stored options, while
    // changing its raw value is not.
    EXPECT_EQ(IndentMethod::fromRawValue(u"emacs"), IndentMethod::tab);
    EXPECT_EQ(IndentMethod::fromRawValue(u""), IndentMethod::space);
    EXPECT_FALSE(IndentMethod::fromRawValue(u"tab").has_value());
    EXPECT_FALSE(IndentMethod::fromRawValue(u"space").has_value());
    EXPECT_EQ(IndentMethod(IndentMethod::space).rawValue(), "");
    EXPECT_EQ(IndentMethod(IndentMethod::tab).rawValue(), "emacs");
    EXPECT_EQ(IndentMethod(IndentMethod::space).title(), "Spaces");
    EXPECT_EQ(IndentMethod(IndentMethod::tab).title(), "Tabs");
    EXPECT_EQ(IndentMethod::allCases(), (QList<IndentMethod> { IndentMethod::space, IndentMethod::tab }));

    EXPECT_EQ(KeyBinding::fromRawValue(u"vim"), KeyBinding::vim);
    // The same word "emacs" means a key binding here and tab indentation above; the type being
    // decoded decides which.
    EXPECT_EQ(KeyBinding::fromRawValue(u"emacs"), KeyBinding::emacs);
    EXPECT_EQ(KeyBinding::fromRawValue(u""), KeyBinding::normal);
    EXPECT_FALSE(KeyBinding::fromRawValue(u"normal").has_value());
    EXPECT_EQ(KeyBinding(KeyBinding::normal).title(), "Default");
    EXPECT_EQ(KeyBinding(KeyBinding::emacs).title(), "Emacs");
    EXPECT_EQ(KeyBinding(KeyBinding::vim).title(), "Vim");
    EXPECT_EQ(KeyBinding::allCases().size(), 3);
}

TEST(Option, DefaultsAndEqualityOverEveryField)
{
    const Option option;
    EXPECT_EQ(option.id, "");
    EXPECT_EQ(option.language, Language::swift);
    EXPECT_EQ(option.darkTheme, Theme::one_dark);
    EXPECT_EQ(option.lightTheme, Theme::github);
    EXPECT_FALSE(option.isReadOnly);
    EXPECT_EQ(option.fontSize, 16);
    EXPECT_TRUE(option.wraps);
    EXPECT_TRUE(option.showsLineNumber);
    EXPECT_EQ(option.keyBinding, KeyBinding::normal);
    EXPECT_EQ(option.indentMethod, IndentMethod::space);
    EXPECT_EQ(option.indentWidth, 4);

    // One row for each of the eleven fields, each setting a value other than the default. If the
    // comparison skipped a field, its row would still compare equal and fail. A new field needs
    // its own row, or nothing here notices that it is left out.
    const std::function<void(Option&)> changes[] = {
        [](Option& o) { o.id = QStringLiteral("x"); },
        [](Option& o) { o.language = Language::json; },
        [](Option& o) { o.darkTheme = Theme::monokai; },
        [](Option& o) { o.lightTheme = Theme::xcode; },
        [](Option& o) { o.isReadOnly = true; },
        [](Option& o) { o.fontSize = 12; },
        [](Option& o) { o.wraps = false; },
        [](Option& o) { o.showsLineNumber = false; },
        [](Option& o) { o.keyBinding = KeyBinding::vim; },
        [](Option& o) { o.indentMethod = IndentMethod::tab; },
        [](Option& o) { o.indentWidth = 2; },
    };
    for (const auto& change : changes) {
        // A fresh option for each row keeps the differences from adding up, so one field alone
        // must make it unequal.
        Option changed;
        change(changed);
        EXPECT_NE(changed, option);
    }
    EXPECT_EQ(Option(), option);
}

TEST(Events, DefaultHandlersDoNothing)
{
    // No handler is assigned, yet each can be called, so code that raises events need not test
    // first whether the owner set one.
    const Events events;
    events.onView(nullptr);
    events.onLoad();
    events.onChangeCursor(Cursor { 3, 4 });
    events.onChangeText(QStringLiteral("text"));
}

TEST(LanguageInfo, DecodesTheTableShape)
{
    const auto infos = LanguageInfo::decodeList(R"([{"name":"Swift","extensions":["swift"]},
        {"name":"Text"}, {"name":"JSON","extensions":[],"mode":"ignored"}, {"name":"X","extensions":null}])");
    ASSERT_TRUE(infos.has_value());
    ASSERT_EQ(infos->size(), 4);
    EXPECT_EQ((*infos)[0], (LanguageInfo { "Swift", QStringList { "swift" } }));
    // A missing member and an explicit null both give no list, while an empty array gives a list
    // with nothing in it. Unknown members such as "mode" are skipped.
    EXPECT_FALSE((*infos)[1].extensions.has_value());
    EXPECT_EQ((*infos)[2].extensions, QStringList());
    EXPECT_FALSE((*infos)[3].extensions.has_value());

    // One malformed entry rejects the whole table, as does a top level that is not an array.
    // Neither a missing name nor a non-string extension is passed over.
    for (const char* bad : { "{}", "[{\"extensions\":[\"a\"]}]", "[{\"name\":1}]",
             "[{\"name\":\"a\",\"extensions\":[1]}]", "[{\"name\":\"a\",\"extensions\":\"a\"}]", "[1]", "not json" }) {
        EXPECT_FALSE(LanguageInfo::decodeList(bad).has_value()) << bad;
    }
    // An unreadable path yields an empty table, not an error; with an empty table the extension
    // lookup answers "txt".
    EXPECT_TRUE(LanguageInfo::load(QStringLiteral("/nonexistent/languages.json")).isEmpty());
}

TEST(LanguageInfo, FileExtensionTakesTheFirstMatchingEntry)
{
    // Names match without regard to case, and the search stops at the first match. Swift therefore
    // stops at the entry without extensions and gets "txt", never reaching "swiftx". JavaScript
    // takes "js", the first of its two. Python's empty list and rust's absence both end in "txt"
    // too.
    const QList<LanguageInfo> table = {
        { "Swift", std::nullopt },
        { "swift", QStringList { "swiftx" } },
        { "JavaScript", QStringList { "js", "mjs" } },
        { "Python", QStringList {} },
        { "c_cpp", QStringList { "cpp", "c" } },
    };
    EXPECT_EQ(LanguageInfo::fileExtension(Language::swift, table), "txt") << "only the first Swift entry counts";
    EXPECT_EQ(LanguageInfo::fileExtension(Language::javascript, table), "js");
    EXPECT_EQ(LanguageInfo::fileExtension(Language::python, table), "txt");
    EXPECT_EQ(LanguageInfo::fileExtension(Language::c_cpp, table), "cpp");
    EXPECT_EQ(LanguageInfo::fileExtension(Language::rust, table), "txt");
    EXPECT_EQ(LanguageInfo::fileExtension(Language::swift, {}), "txt");
}

TEST(Annotation, DecodesFromJson)
{
    const auto object = [](const char* json) { return QJsonDocument::fromJson(json).object(); };
    const auto good = Annotation::decode(object(R"({"column":2,"row":5,"text":"oops","type":"warning"})"));
    ASSERT_TRUE(good.has_value());
    // The column comes before the row in the initialiser, so 2 is the column and 5 the row.
    EXPECT_EQ(*good, (Annotation { 2, 5, "oops", AnnotationType::warning }));
    // In turn: an unknown type, a column given as a string, a fractional column, and no column at
    // all. Numbers are neither converted nor rounded.
    for (const char* bad : { R"({"column":2,"row":5,"text":"oops","type":"fatal"})",
             R"({"column":"2","row":5,"text":"oops","type":"info"})",
             R"({"column":2.5,"row":5,"text":"oops","type":"info"})", R"({"row":5,"text":"oops","type":"info"})" }) {
        EXPECT_FALSE(Annotation::decode(object(bad)).has_value()) << bad;
    }
    EXPECT_EQ(rawValue(AnnotationType::error), "error");
    EXPECT_EQ(annotationTypeFromRawValue(u"info"), AnnotationType::info);
}

namespace {

// Keys are in alphabetical order with no spaces between tokens, as the encoder must write them.
// The byte comparison and the edited variants below both start from this text.
const QByteArray kDefaultOptionJson = R"({"darkTheme":"one_dark","fontSize":16,"id":"","indentMethod":"",)"
                                      R"("indentWidth":4,"isReadOnly":false,"keyBinding":"","language":"swift",)"
                                      R"("lightTheme":"github","showsLineNumber":true,"wraps":true})";

// The default option's JSON with one member replaced (or removed when `value` is empty).
QByteArray optionJsonWith(const QString& key, const QByteArray& value)
{
    QJsonObject object = QJsonDocument::fromJson(kDefaultOptionJson).object();
    if (value.isEmpty()) {
        object.remove(key);
    } else {
        // The value is JSON text, not a plain string, so a string must bring its own quotes. The
        // text null is not empty and is inserted as a JSON null, which differs from removing the
        // key.
        object.insert(key, plimsworth::Json::parse(value));
    }
    return plimsworth::Json::write(object);
}

} // namespace

TEST(OptionJson, DefaultEncodesToGoldenBytes)
{
    // Bytes are compared, not parsed values, so a change in key order, spacing or escaping fails
    // even when the meaning is the same.
    EXPECT_EQ(plimsworth::Json::encode(Option()), kDefaultOptionJson);
    EXPECT_EQ(plimsworth::Json::decode<Option>(kDefaultOptionJson), Option());

    Option custom;
    // The slash is there for the escaping: the encoder writes it as \/ and decoding must restore
    // it.
    custom.id = QStringLiteral("settings/preview");
    custom.language = Language::c_cpp;
    custom.darkTheme = Theme::tomorrow_night_eighties;
    custom.lightTheme = Theme::solarized_light;
    custom.isReadOnly = true;
    // A negative size passes through both ways unchanged; the coding does not limit the range.
    custom.fontSize = -3;
    custom.wraps = false;
    custom.showsLineNumber = false;
    custom.keyBinding = KeyBinding::vim;
    custom.indentMethod = IndentMethod::tab;
    custom.indentWidth = 8;
    const QByteArray bytes = plimsworth::Json::encode(custom);
    EXPECT_EQ(bytes,
        R"({"darkTheme":"tomorrow_night_eighties","fontSize":-3,"id":"settings\/preview",)"
        R"("indentMethod":"emacs","indentWidth":8,"isReadOnly":true,"keyBinding":"vim",)"
        R"("language":"c_cpp","lightTheme":"solarized_light","showsLineNumber":false,"wraps":false})");
    EXPECT_EQ(plimsworth::Json::decode<Option>(bytes), custom);
}

TEST(OptionJson, DecodesEnumerationsByRawValueAndIgnoresUnknownKeys)
{
    EXPECT_EQ(
        plimsworth::Json::decode<Option>(optionJsonWith("indentMethod", R"("emacs")")).indentMethod, IndentMethod::tab);
    EXPECT_EQ(plimsworth::Json::decode<Option>(optionJsonWith("keyBinding", R"("vim")")).keyBinding, KeyBinding::vim);
    // The unknown key is added beside the full set of known ones, so the result must equal the
    // default option.
    EXPECT_EQ(plimsworth::Json::decode<Option>(optionJsonWith("extra", R"({"a":1})")), Option());
}

TEST(OptionJson, AnyBadMemberFailsTheWholeOption)
{
    using Kind = plimsworth::JsonError::Kind;
    // The kind tells how far decoding got. A missing key is keyNotFound, a null is valueNotFound,
    // and the wrong JSON type is typeMismatch. A right type with an unusable value is
    // dataCorrupted: the string "16" mismatches as a font size, while 16.5 is a number but not a
    // whole one. Booleans take neither 0 nor "true".
    const struct {
        const char* key;
        QByteArray value; // empty: the key is removed
        Kind kind;
    } rows[] = {
        { "id", {}, Kind::keyNotFound },
        { "indentWidth", {}, Kind::keyNotFound },
        { "darkTheme", R"("solarized")", Kind::dataCorrupted },
        { "language", R"("Swift")", Kind::dataCorrupted },
        { "indentMethod", R"("tab")", Kind::dataCorrupted },
        { "keyBinding", R"("normal")", Kind::dataCorrupted },
        { "isReadOnly", "0", Kind::typeMismatch },
        { "wraps", R"("true")", Kind::typeMismatch },
        { "fontSize", R"("16")", Kind::typeMismatch },
        { "fontSize", "16.5", Kind::dataCorrupted },
        { "language", "null", Kind::valueNotFound },
    };
    for (const auto& row : rows) {
        const QByteArray json = optionJsonWith(QString::fromLatin1(row.key), row.value);
        try {
            plimsworth::Json::decode<Option>(json);
            // Reached only when decoding did not throw; without it a wrongly accepted row would
            // pass in silence.
            ADD_FAILURE() << "decoded " << json.constData();
        } catch (const plimsworth::JsonError& error) {
            EXPECT_EQ(error.kind(), row.kind) << json.constData() << ": " << error.what();
        }
    }
}
