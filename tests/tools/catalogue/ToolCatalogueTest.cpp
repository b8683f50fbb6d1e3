/*
 * Checks the list of built-in tools, the identity rules of tools and groups, and what a group page
 * lists. AnyTool::all() supplies the tools, ToolGroupViewModel::members picks and sorts those of
 * one group, and filter narrows that result by the search text set beforehand. The names helpers
 * turn either kind of list into strings, so one comparison covers both content and order.
 * SampleTool stands in where the built-in tools offer no fitting case, such as equal names or
 * accents. Several tests rely on there being 21 tools and on JSON being at index 5, so a change to
 * the list touches more than the first test.
 */
#include "tools/framework/AnyTool.h"
#include "tools/framework/ToolGroup.h"
#include "tools/framework/ToolGroupViewModel.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <unordered_set>

using namespace brindlet;

namespace {

} // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of Qt's
// own types. A failed comparison then prints a list as "Diff", "iOS". An empty list prints as a
// bare pair of quotes, just like a list holding one empty string.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '"' << list.join(QStringLiteral("\", \"")).toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Keeps the order of the list, so a comparison with the result also checks sorting.
QStringList names(const QList<AnyTool>& tools)
{
    QStringList out;
    for (const AnyTool& tool : tools) {
        out << tool.tool().name();
    }
    return out;
}

QStringList names(const QList<ToolGroup>& groups)
{
    QStringList out;
    for (const ToolGroup& group : groups) {
        out << group.name();
    }
    return out;
}

// One expected row of the catalogue. The groups are given by name, in the order in which the tool
// lists them.
struct Entry {
    const char* name;
    const char* description;
    const char* systemName;
    QStringList groups;
};

TEST(ToolCatalogue, ListsTheTwentyOneToolsInOrderWithTheirValues)
{
    // The row's position is part of the expectation, as row i is compared with all[i].
    const Entry expected[] = {
        {"Base64", "Encode and decode Base64", "waveform.path.ecg", {"Converter"}},
        {"Hash", "Apply hash functions", "number", {"Cryptography"}},
        {"URL", "Encode and decode URL", "link", {"Converter"}},
        {"Text Case", "Convert text cases", "textformat", {"Text"}},
        {"Generate Model", "Generate model from JSON data", "drop", {"Generator"}},
        {"JSON", "Beautify and minify JSON", "curlybraces", {"Formatter"}},
        {"Number", "Convert number bases", "10.square", {"Converter"}},
        {"IP Lookup", "Public IP Geolocation", "pin", {"Network"}},
        {"Format Text", "Format text with transformations", "text.insert", {"Formatter", "Text"}},
        {"Format SQL", "Format query string", "text.quote", {"Formatter"}},
        {"Regex", "Regular expression", "character.cursor.ibeam", {"Text", "Utility"}},
        {"QR Code", "Generate QR Code", "qrcode", {"Generator", "Graphic"}},
        {"Date Time", "Unix timestamp", "calendar", {"Converter"}},
        {"Calculator", "Math expression", "plus.forwardslash.minus", {"Utility"}},
        {"Color Picker", "Inspect color model", "paintpalette", {"Graphic", "Converter"}},
        {"JWT", "JSON Web Token", "key.icloud", {"Cryptography"}},
        {"Word Counter", "Count words and characters", "text.quote", {"Text"}},
        {"Unescape Backslash", "Unescape backslash", "chevron.left.forwardslash.chevron.right", {"Formatter"}},
        {"Generate Asset Catalog", "Generate AppIcon.appiconset", "photo", {"iOS", "Generator"}},
        {"XML", "Beautify and minify XML", "greaterthan", {"Formatter"}},
        {"Diff", "Show difference between texts", "rectangle.trailinghalf.inset.filled", {"Diff"}},
    };
    const QList<AnyTool> all = AnyTool::all();
    // ASSERT ends the test here on a wrong count, so the loop below cannot index past the end of
    // the list.
    ASSERT_EQ(all.size(), 21);
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(expected[i].name);
        const Tool& tool = all[i].tool();
        EXPECT_EQ(tool.name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(tool.description(), QString::fromUtf8(expected[i].description));
        EXPECT_EQ(tool.systemName(), QString::fromUtf8(expected[i].systemName));
        EXPECT_EQ(names(tool.groups()), expected[i].groups);
        // Every group a tool lists is one of the shared constants (same symbol too).
        for (const ToolGroup& group : tool.groups()) {
            // contains compares symbols as well as names. A tool listing a group "Text" with
            // another symbol would pass the comparison of names above and fail here.
            EXPECT_TRUE(ToolGroup::visibleGroups().contains(group)) << group.name().toStdString();
        }
    }
}

// Two calls must give separate tool objects that still compare and hash as equal.
TEST(ToolCatalogue, IsBuiltAfreshAndEqualEachTime)
{
    const QList<AnyTool> first = AnyTool::all();
    const QList<AnyTool> second = AnyTool::all();
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]);
        EXPECT_EQ(qHash(first[i]), qHash(second[i]));
        // Compares addresses. Both lists are alive at this point, so different addresses mean
        // different objects.
        EXPECT_NE(&first[i].tool(), &second[i].tool());
    }
    // Names, and so ids, are unique.
    EXPECT_EQ(QSet<AnyTool>(first.begin(), first.end()).size(), 21);
    // Uses std::hash, where QSet uses qHash, so both kinds of container are shown to keep the 21
    // tools apart.
    std::unordered_set<AnyTool> viaStd(first.begin(), first.end());
    EXPECT_EQ(viaStd.size(), 21u);
}

// A tool type of its own, for the identity rules.
class SampleTool final : public StoredTool {
public:
    // The symbol is fixed, so samples can differ only in name, description and groups.
    SampleTool(QString name, QString description, QList<ToolGroup> groups)
        : StoredTool(std::move(name), std::move(description), QStringLiteral("star"), std::move(groups))
    {
    }
};

TEST(AnyTool, IdIsTheNameDirectlyFollowedByTheDescription)
{
    const QList<AnyTool> all = AnyTool::all();
    // No separator is put between the two parts.
    EXPECT_EQ(all[5].id(), QStringLiteral("JSONBeautify and minify JSON"));

    // All four samples have the id "ToolDesc". Compared with a, b has another group, otherSymbol
    // has a group of the same name with another symbol, and c has the same values throughout. Only
    // c may equal a, so equal ids do not mean equal tools.
    const AnyTool a(SampleTool(QStringLiteral("Tool"), QStringLiteral("Desc"), {ToolGroup::text()}));
    const AnyTool b(SampleTool(QStringLiteral("Tool"), QStringLiteral("Desc"), {ToolGroup::utility()}));
    const AnyTool c(SampleTool(QStringLiteral("Tool"), QStringLiteral("Desc"), {ToolGroup::text()}));
    const AnyTool otherSymbol(SampleTool(QStringLiteral("Tool"), QStringLiteral("Desc"),
                                         {ToolGroup(QStringLiteral("Text"), QStringLiteral("doc"))}));
    EXPECT_EQ(a.id(), b.id());
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == otherSymbol);
    EXPECT_TRUE(a == c);
    EXPECT_EQ(qHash(a), qHash(c));
    // Equality looks at the values, not at the type behind them.
    EXPECT_TRUE(AnyTool(SampleTool(QStringLiteral("JSON"), QStringLiteral("Beautify and minify JSON"),
                                   {ToolGroup::formatter()}))
                == all[5]);
}

TEST(ToolGroup, EqualityAndHashingUseNameAndSymbol)
{
    // Shares its name, and so its id, with the real Text group and differs only in the symbol.
    const ToolGroup otherText(QStringLiteral("Text"), QStringLiteral("doc.text"));
    EXPECT_EQ(otherText.id(), ToolGroup::text().id());
    EXPECT_FALSE(otherText == ToolGroup::text());
    EXPECT_TRUE(ToolGroup(QStringLiteral("Text"), QStringLiteral("textformat")) == ToolGroup::text());
    EXPECT_EQ(qHash(ToolGroup(QStringLiteral("Text"), QStringLiteral("textformat"))), qHash(ToolGroup::text()));
    // A look-alike group has no members.
    EXPECT_TRUE(ToolGroupViewModel::members(AnyTool::all(), otherText, {}).isEmpty());
    // The constants are made once.
    EXPECT_EQ(&ToolGroup::text(), &ToolGroup::text());
}

TEST(ToolGroup, VisibleGroupsAreTheListedOnesSortedByLowerCasedName)
{
    // Lower-casing puts "iOS" between "Graphic" and "Network"; by plain code points it would come
    // after "Utility". The macOS group, which has no tools, is not listed, nor are the all and
    // favorites groups.
    EXPECT_EQ(names(ToolGroup::visibleGroups()),
              QStringList({"Converter", "Cryptography", "Diff", "Formatter", "Generator", "Graphic", "iOS",
                           "Network", "Text", "Utility"}));
    // The same address on both calls shows that the list is kept and not rebuilt.
    EXPECT_EQ(&ToolGroup::visibleGroups(), &ToolGroup::visibleGroups());
    // The groups come from the tools passed in, so no tools means no groups.
    EXPECT_TRUE(ToolGroup::visibleGroups(QList<AnyTool>{}).isEmpty());
}

TEST(ToolGroupPage, MembersOfEachGroupSortedByName)
{
    // Tools sort with regard to case, unlike the visible groups: "URL" comes before "Unescape
    // Backslash" because "R" has a lower code point than "n". Favorites is empty here because the
    // set of favourite names passed below is empty.
    const struct {
        ToolGroup group;
        QStringList tools;
    } cases[] = {
        {ToolGroup::all(),
         {"Base64", "Calculator", "Color Picker", "Date Time", "Diff", "Format SQL", "Format Text",
          "Generate Asset Catalog", "Generate Model", "Hash", "IP Lookup", "JSON", "JWT", "Number", "QR Code", "Regex",
          "Text Case", "URL", "Unescape Backslash", "Word Counter", "XML"}},
        {ToolGroup::formatter(), {"Format SQL", "Format Text", "JSON", "Unescape Backslash", "XML"}},
        {ToolGroup::text(), {"Format Text", "Regex", "Text Case", "Word Counter"}},
        {ToolGroup::iOS(), {"Generate Asset Catalog"}},
        {ToolGroup::converter(), {"Base64", "Color Picker", "Date Time", "Number", "URL"}},
        {ToolGroup::macOS(), {}},
        {ToolGroup::favorites(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group.name().toStdString());
        EXPECT_EQ(names(ToolGroupViewModel::members(AnyTool::all(), c.group, {})), c.tools);
    }
}

TEST(ToolGroupPage, FavoritesAreTheNamedToolsAndUnknownNamesAreIgnored)
{
    // Names must match exactly, so "json" does not find the JSON tool, and four names give two
    // tools.
    const QSet<QString> favorites = {QStringLiteral("XML"), QStringLiteral("JSON"), QStringLiteral("No Such Tool"),
                                     QStringLiteral("json")};
    EXPECT_EQ(names(ToolGroupViewModel::members(AnyTool::all(), ToolGroup::favorites(), favorites)),
              QStringList({"JSON", "XML"}));
    // Favourites do not change the other groups.
    EXPECT_EQ(ToolGroupViewModel::members(AnyTool::all(), ToolGroup::formatter(), favorites).size(), 5);
}

TEST(ToolGroupPage, SortIsByCodePointAfterNormalisationAndStable)
{
    // The accented name appears twice, once as "e" with the combining accent U+0301 and once as
    // the single character U+00E9. The two tools named "b" also test that equal names keep their
    // order.
    const QList<AnyTool> tools = {
        AnyTool(SampleTool(QStringLiteral("b"), QStringLiteral("1"), {ToolGroup::text()})),
        AnyTool(SampleTool(QString::fromUtf8("e\xCC\x81"), QStringLiteral("decomposed"), {ToolGroup::text()})),
        AnyTool(SampleTool(QStringLiteral("B"), QStringLiteral("2"), {ToolGroup::text()})),
        AnyTool(SampleTool(QString::fromUtf8("\xC3\xA9"), QStringLiteral("composed"), {ToolGroup::text()})),
        AnyTool(SampleTool(QStringLiteral("a"), QStringLiteral("3"), {ToolGroup::text()})),
        AnyTool(SampleTool(QStringLiteral("b"), QStringLiteral("4"), {ToolGroup::text()})),
    };
    // Collects descriptions because names repeat here; only the description tells which of two
    // equal names came first.
    QStringList order;
    for (const AnyTool& tool : ToolGroupViewModel::members(tools, ToolGroup::text(), {})) {
        order << tool.tool().description();
    }
    // "B" < "a" < "b" (case-sensitive); both spellings of "é" compare equal and keep their order.
    EXPECT_EQ(order, QStringList({"2", "3", "1", "4", "decomposed", "composed"}));
}

TEST(ToolGroupPage, SearchMatchesNameOrDescriptionIgnoringCase)
{
    ToolGroupViewModel vm;
    const QList<AnyTool> all = ToolGroupViewModel::members(AnyTool::all(), ToolGroup::all(), {});
    // Some matches come from the description alone: "minify" is in no name, and "GENERATE" finds
    // QR Code through "Generate QR Code". The results keep the sorted order of the list given to
    // filter.
    const struct {
        QString search;
        QStringList tools;
    } cases[] = {
        {QStringLiteral("base64"), {"Base64"}},
        {QStringLiteral("minify"), {"JSON", "XML"}},
        {QStringLiteral("GENERATE"), {"Generate Asset Catalog", "Generate Model", "QR Code"}},
        {QStringLiteral("zzz"), {}},
        // The trailing space is searched for: the JSON tool's own texts end in "JSON".
        {QStringLiteral("json "), {"Generate Model", "JWT"}},
        {QStringLiteral("cafe"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        vm.setSearchText(c.search);
        EXPECT_EQ(names(vm.filter(all)), c.tools);
    }
    // One space matches every tool: every description holds one.
    vm.setSearchText(QStringLiteral(" "));
    EXPECT_EQ(vm.filter(all).size(), 21);
    // An empty search text returns the whole list in unchanged order.
    vm.setSearchText(QString());
    EXPECT_EQ(vm.filter(all), all);
}

TEST(ToolGroupPage, SearchIsSensitiveToDiacritics)
{
    ToolGroupViewModel vm;
    // The descriptions are empty, so only the names can match.
    const QList<AnyTool> tools = {
        AnyTool(SampleTool(QString::fromUtf8("Caf\xC3\xA9"), QString(), {ToolGroup::text()})),
        AnyTool(SampleTool(QStringLiteral("Cafe"), QString(), {ToolGroup::text()})),
    };
    // This is "CAFÉ" in capitals: case is ignored for the accented letter too, while the accent
    // itself must match. The search for "cafe" below checks the opposite direction.
    vm.setSearchText(QString::fromUtf8("CAF\xC3\x89"));
    EXPECT_EQ(names(vm.filter(tools)), QStringList({QString::fromUtf8("Caf\xC3\xA9")}));
    vm.setSearchText(QStringLiteral("cafe"));
    EXPECT_EQ(names(vm.filter(tools)), QStringList({"Cafe"}));
}

} // namespace
