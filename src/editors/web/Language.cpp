/*
 * Converts languages between enum value and raw string, and derives titles, icon words and file
 * extensions from them. The enum value indexes one table of strings, and the raw value read there
 * feeds everything else. The lookup from string to language and the two lists of cases are built
 * on first use and kept for the process; the lookup and the sorted list both start from
 * allCases(), which counts through the enum values.
 */
#include "editors/web/Language.h"

#include "editors/web/LanguageInfo.h"
#include "editors/web/RawValue.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace brindlet {

namespace {

// Indexed by the enum value, so the strings must stand in exactly the order of Language::Value:
// abap is 0 and reads "abap", abc is 1 and reads "abc". Two swapped entries would still compile
// and give both languages the wrong name. A new language needs its enumerator, its string at the
// same position and a higher caseCount.
constexpr std::array<const char*, Language::caseCount> kRawValues = {
    "abap",
    "abc",
    "actionscript",
    "ada",
    "alda",
    "apache_conf",
    "apex",
    "applescript",
    "aql",
    "asciidoc",
    "asl",
    "assembly_x86",
    "autohotkey",
    "batchfile",
    "c9search",
    "c_cpp",
    "cirru",
    "clojure",
    "cobol",
    "coffee",
    "coldfusion",
    "crystal",
    "csharp",
    "csound_document",
    "csound_orchestra",
    "csound_score",
    "csp",
    "css",
    "curly",
    "d",
    "dart",
    "diff",
    "django",
    "dockerfile",
    "dot",
    "drools",
    "edifact",
    "eiffel",
    "ejs",
    "elixir",
    "elm",
    "erlang",
    "forth",
    "fortran",
    "fsharp",
    "fsl",
    "ftl",
    "gcode",
    "gherkin",
    "gitignore",
    "glsl",
    "gobstones",
    "golang",
    "graphqlschema",
    "groovy",
    "haml",
    "handlebars",
    "haskell",
    "haskell_cabal",
    "haxe",
    "hjson",
    "html",
    "html_elixir",
    "html_ruby",
    "ini",
    "io",
    "jack",
    "jade",
    "java",
    "javascript",
    "json",
    "json5",
    "jsoniq",
    "jsp",
    "jssm",
    "jsx",
    "julia",
    "kotlin",
    "latex",
    "less",
    "liquid",
    "lisp",
    "livescript",
    "logiql",
    "logtalk",
    "lsl",
    "lua",
    "luapage",
    "lucene",
    "makefile",
    "markdown",
    "mask",
    "matlab",
    "maze",
    "mediawiki",
    "mel",
    "mixal",
    "mushcode",
    "mysql",
    "nginx",
    "nim",
    "nix",
    "nsis",
    "nunjucks",
    "objectivec",
    "ocaml",
    "pascal",
    "perl",
    "perl6",
    "pgsql",
    "php",
    "php_laravel_blade",
    "pig",
    "plain_text",
    "powershell",
    "praat",
    "prisma",
    "prolog",
    "properties",
    "protobuf",
    "puppet",
    "python",
    "qml",
    "r",
    "razor",
    "rdoc",
    "red",
    "redshift",
    "rhtml",
    "rst",
    "ruby",
    "rust",
    "sass",
    "scad",
    "scala",
    "scheme",
    "scss",
    "sh",
    "sjs",
    "slim",
    "smarty",
    "snippets",
    "soy_template",
    "space",
    "sparql",
    "sql",
    "sqlserver",
    "stylus",
    "svg",
    "swift",
    "tcl",
    "terraform",
    "tex",
    "text",
    "textile",
    "toml",
    "tsx",
    "turtle",
    "twig",
    "typescript",
    "vala",
    "vbscript",
    "velocity",
    "verilog",
    "vhdl",
    "visualforce",
    "wollok",
    "xml",
    "xquery",
    "yaml",
    "zeek",
};

const QHash<QString, Language>& byRawValue()
{
    static const QHash<QString, Language> table = [] {
        QHash<QString, Language> result;
        // Inverts kRawValues. If two cases shared a string, insert() would keep the later one and
        // the earlier could no longer be found by name.
        for (const Language language : Language::allCases()) {
            result.insert(language.rawValue(), language);
        }
        return result;
    }();
    return table;
}

} // namespace

std::optional<Language> Language::fromRawValue(QStringView rawValue)
{
    const auto& table = byRawValue();
    // The keys are QStrings, so the view is copied for the search; an empty or unknown name is
    // just not found.
    const auto found = table.constFind(rawValue.toString());
    if (found == table.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QString Language::rawValue() const
{
    return QString::fromLatin1(kRawValues[m_value]);
}

QString Language::title() const
{
    // Words are separated by blanks only, so underscores stay inside a word.
    return rawvalue::capitalizedWords(rawValue());
}

QString Language::iconWord() const
{
    // Groups languages that share an icon, so json5 and jsoniq both give "json". A language added
    // to the enum lands in the default branch and asks for an icon under its own raw value.
    switch (m_value) {
    case assembly_x86:
        return QStringLiteral("assembly");
    case ejs:
    case jsx:
    case sjs:
        return QStringLiteral("javascript");
    case hjson:
    case json:
    case json5:
    case jsoniq:
        return QStringLiteral("json");
    case html_elixir:
    case html_ruby:
    case rhtml:
        return QStringLiteral("html");
    case livescript:
    case vbscript:
        return QStringLiteral("script");
    case perl:
    case perl6:
        return QStringLiteral("perl");
    case pgsql:
    case sqlserver:
        return QStringLiteral("sql");
    case plain_text:
        return QStringLiteral("text");
    case tsx:
        return QStringLiteral("typescript");
    default:
        return rawValue();
    }
}

QString Language::fileExtension() const
{
    return LanguageInfo::fileExtension(*this, languageInfos());
}

const QList<Language>& Language::allCases()
{
    static const QList<Language> cases = [] {
        QList<Language> result;
        result.reserve(caseCount);
        // Each index is cast straight to Value, so the enumerators must run from 0 without gaps.
        // With a caseCount of 171 the last index is 170; a count left too low would drop the last
        // languages from this list, from fromRawValue() and from sortedCases().
        for (int index = 0; index < caseCount; ++index) {
            result.append(Language(static_cast<Value>(index)));
        }
        return result;
    }();
    return cases;
}

const QList<Language>& Language::sortedCases()
{
    static const QList<Language> cases = [] {
        QList<Language> result = allCases();
        // Compares character codes, not by locale: '_' comes before the lower-case letters, so
        // "C_cpp" stands before "Cirru". Both titles are built anew for each comparison, a cost
        // paid only once per process.
        std::sort(
            result.begin(), result.end(), [](Language left, Language right) { return left.title() < right.title(); });
        return result;
    }();
    return cases;
}

} // namespace brindlet
