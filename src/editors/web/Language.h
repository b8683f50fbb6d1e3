#pragma once

#include "editors/web/RawValue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class QIcon;

namespace brindlet {

// A syntax mode of the code editor. The raw value of each case is its name, which is also the
// name of the editor page's mode ("ace/mode/" + raw value); snippets and folders store it.
//
//     Language language = Language::swift;
//     language.rawValue();                        // "swift"
//     Language::fromRawValue(u"json5");           // Language::json5; "Swift" gives nothing
//     switch (language) { case Language::swift: ...; default: ...; }
class Language {
public:
    enum Value : std::uint8_t {
        abap,
        abc,
        actionscript,
        ada,
        alda,
        apache_conf,
        apex,
        applescript,
        aql,
        asciidoc,
        asl,
        assembly_x86,
        autohotkey,
        batchfile,
        c9search,
        c_cpp,
        cirru,
        clojure,
        cobol,
        coffee,
        coldfusion,
        crystal,
        csharp,
        csound_document,
        csound_orchestra,
        csound_score,
        csp,
        css,
        curly,
        d,
        dart,
        diff,
        django,
        dockerfile,
        dot,
        drools,
        edifact,
        eiffel,
        ejs,
        elixir,
        elm,
        erlang,
        forth,
        fortran,
        fsharp,
        fsl,
        ftl,
        gcode,
        gherkin,
        gitignore,
        glsl,
        gobstones,
        golang,
        graphqlschema,
        groovy,
        haml,
        handlebars,
        haskell,
        haskell_cabal,
        haxe,
        hjson,
        html,
        html_elixir,
        html_ruby,
        ini,
        io,
        jack,
        jade,
        java,
        javascript,
        json,
        json5,
        jsoniq,
        jsp,
        jssm,
        jsx,
        julia,
        kotlin,
        latex,
        less,
        liquid,
        lisp,
        livescript,
        logiql,
        logtalk,
        lsl,
        lua,
        luapage,
        lucene,
        makefile,
        markdown,
        mask,
        matlab,
        maze,
        mediawiki,
        mel,
        mixal,
        mushcode,
        mysql,
        nginx,
        nim,
        nix,
        nsis,
        nunjucks,
        objectivec,
        ocaml,
        pascal,
        perl,
        perl6,
        pgsql,
        php,
        php_laravel_blade,
        pig,
        plain_text,
        powershell,
        praat,
        prisma,
        prolog,
        properties,
        protobuf,
        puppet,
        python,
        qml,
        r,
        razor,
        rdoc,
        red,
        redshift,
        rhtml,
        rst,
        ruby,
        rust,
        sass,
        scad,
        scala,
        scheme,
        scss,
        sh,
        sjs,
        slim,
        smarty,
        snippets,
        soy_template,
        space,
        sparql,
        sql,
        sqlserver,
        stylus,
        svg,
        swift,
        tcl,
        terraform,
        tex,
        text,
        textile,
        toml,
        tsx,
        turtle,
        twig,
        typescript,
        vala,
        vbscript,
        velocity,
        verilog,
        vhdl,
        visualforce,
        wollok,
        xml,
        xquery,
        yaml,
        zeek,
    };
    static constexpr int caseCount = 171;

    constexpr Language(Value value) noexcept
        : m_value(value)
    {
    }
    constexpr operator Value() const noexcept { return m_value; }
    constexpr Value value() const noexcept { return m_value; }

    // Exact, case-sensitive match against the raw values.
    static std::optional<Language> fromRawValue(QStringView rawValue);
    QString rawValue() const;

    // The raw value with the first letter of each word upper case and the rest lower case;
    // underscores stay ("javascript" is "Javascript", "apache_conf" is "Apache_conf").
    QString title() const;

    // The word naming the language's icon ("jsx" gives "javascript"; most languages use their
    // raw value).
    QString iconWord() const;
    // The icon "Language/file_type_<iconWord>", or "Language/default_file" when there is no
    // such image. Needs a GUI application.
    QIcon iconImage() const;
    // The name of the image iconImage() shows: "Language/file_type_<iconWord>" when the
    // resources hold it, else "Language/default_file".
    QString iconImageName() const;

    // The file-name extension used when a snippet is written to a file: the first extension of
    // the first entry of "languages.json" whose lower-cased name is the raw value, else "txt".
    QString fileExtension() const;

    // All cases in declaration order.
    static const QList<Language>& allCases();
    // All cases ordered by title (plain string order); the order of the language pickers.
    static const QList<Language>& sortedCases();

private:
    Value m_value;
};

inline std::size_t qHash(Language language, std::size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(language.value()), seed);
}

} // namespace brindlet

template <> struct std::hash<brindlet::Language> {
    std::size_t operator()(brindlet::Language language) const noexcept
    {
        return std::hash<int>()(static_cast<int>(language.value()));
    }
};

template <>
struct plimsworth::JsonCoding<brindlet::Language> : brindlet::rawvalue::RawValueJsonCoding<brindlet::Language> {
};
