// The XML tool's layout rules: beautify (parsed and written again) and minify (lines joined).
#include "tools/text/XmlFormatter.h"
#include "tools/text/ToolXml.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brindlet;

namespace {

// Turns both outcomes into one string so that a table row can expect either. Beautified XML starts
// with a "<", so the "error: " prefix cannot be mistaken for a result.
QString beautified(const QString& text)
{
    std::variant<QString, XmlFormatter::ParseError> result = XmlFormatter::beautify(text);
    if (const auto* error = std::get_if<XmlFormatter::ParseError>(&result)) {
        return QStringLiteral("error: ") + error->description();
    }
    return std::get<QString>(result);
}

TEST(XmlFormatterTest, BeautifyPutsEachElementOnItsOwnIndentedLine)
{
    // Each level is indented by two spaces, and no line break follows the last line. An element
    // that directly holds text other than white space is mixed, and everything inside it is kept
    // as it was, because added white space would become part of its text. So <b><c/></b> within
    // the mixed <p> stays on its line, while <d><e/></d> beside it is spread over three.
    const struct {
        const char* what;
        const char* input;
        const char* output;
    } cases[] = {
        { "nested elements", "<a><b><c/></b><d>x</d></a>", "<a>\n  <b>\n    <c/>\n  </b>\n  <d>x</d>\n</a>" },
        { "white space between elements is dropped, text kept", "<a>\n   <b>  x y  </b>\n\t</a>",
            "<a>\n  <b>  x y  </b>\n</a>" },
        { "mixed content stays on one line", "<p>Hello <b>bold</b> world</p>", "<p>Hello <b>bold</b> world</p>" },
        { "mixed content gets no line breaks, not even between two elements", "<p>Hello <b/><i/> world</p>",
            "<p>Hello <b/><i/> world</p>" },
        { "mixed content keeps its own white space and lines, deeper elements too",
            "<r><p>one <b><c/></b> <i>two</i>\n three</p><d><e/></d></r>",
            "<r>\n  <p>one <b><c/></b> <i>two</i>\n three</p>\n  <d>\n    <e/>\n  </d>\n</r>" },
        { "text after the children makes the element mixed too", "<p><b/><i/>end</p>", "<p><b/><i/>end</p>" },
        { "comments and processing instructions beside text stay in the text", "<a><!--c--><?pi?>x</a>",
            "<a><!--c--><?pi?>x</a>" },
        { "a blank between elements is not text", "<p><b>a</b> <i>b</i></p>", "<p>\n  <b>a</b>\n  <i>b</i>\n</p>" },
        { "declaration kept as written, blank lines before it trimmed",
            "\n\n  <?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><a/>  \n",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<a/>" },
        { "doctype, processing instructions and comments kept",
            "<!DOCTYPE a><?style href=\"x.css\"?><!-- top --><a><!-- inner --><?pi data?><b/></a><!-- end -->",
            "<!DOCTYPE a>\n<?style href=\"x.css\"?>\n<!-- top -->\n<a>\n  <!-- inner -->\n  <?pi data?>\n  <b/>\n</a>\n"
            "<!-- end -->" },
        { "namespaces and attributes kept with their prefixes",
            "<r xmlns=\"urn:a\" xmlns:b=\"urn:b\" id=\"1\" b:x=\"y\"><b:c b:z=\"2\"/></r>",
            "<r xmlns=\"urn:a\" xmlns:b=\"urn:b\" id=\"1\" b:x=\"y\">\n  <b:c b:z=\"2\"/>\n</r>" },
        { "escapes stay escapes", "<a t=\"&lt;&amp;&quot;\">&lt;tag&gt; &amp; more</a>",
            "<a t=\"&lt;&amp;&quot;\">&lt;tag&gt; &amp; more</a>" },
        { "non-ASCII text", "<a>Grüße — 日本 😀</a>", "<a>Grüße — 日本 😀</a>" },
    };
    for (const auto& c : cases) {
        // Converted from UTF-8 and back, so the non-ASCII row is compared byte for byte and a
        // failure prints readable text.
        EXPECT_EQ(beautified(QString::fromUtf8(c.input)).toStdString(), c.output) << c.what;
    }
}

TEST(XmlFormatterTest, CdataSurvivesAsCdata)
{
    // A section is laid out like a child element, on its own line, unless real text stands beside
    // it. Only the white space around it changes, never its content, even where that looks like
    // markup or indentation. In the attribute row the bare ">" comes out as "&gt;", which is the
    // same value to a parser.
    const struct {
        const char* what;
        const char* input;
        const char* output;
    } cases[] = {
        { "a section holding markup characters, on a line of its own", "<a><b><![CDATA[ x < y && z ]]></b></a>",
            "<a>\n  <b>\n    <![CDATA[ x < y && z ]]>\n  </b>\n</a>" },
        { "a section between elements", "<a><![CDATA[<raw>]]><b/></a>", "<a>\n  <![CDATA[<raw>]]>\n  <b/>\n</a>" },
        { "a tidy document stays as it is", "<r>\n  <a/>\n  <![CDATA[x]]>\n  <b/>\n</r>",
            "<r>\n  <a/>\n  <![CDATA[x]]>\n  <b/>\n</r>" },
        { "the elements after a section keep their depth", "<r><![CDATA[x]]><b><c/></b></r>",
            "<r>\n  <![CDATA[x]]>\n  <b>\n    <c/>\n  </b>\n</r>" },
        { "the content is kept as it is, lines and spaces included",
            "<r><s><![CDATA[\n  if (a < b) {\n\tgo(); }  ]]><!--c--><![CDATA[]]><?pi x?></s></r>",
            "<r>\n  <s>\n    <![CDATA[\n  if (a < b) {\n\tgo(); }  ]]>\n    <!--c-->\n    <![CDATA[]]>\n    <?pi x?>\n"
            "  </s>\n</r>" },
        { "a section within text stays in the text", "<p>see <![CDATA[<x>]]> here<b/></p>",
            "<p>see <![CDATA[<x>]]> here<b/></p>" },
        { "\"]]>\" outside a section is not touched", "<a t=\"1]]>2\">q ]]&gt; r</a>",
            "<a t=\"1]]&gt;2\">q ]]&gt; r</a>" },
        { "an element named cData stays an element", "<a><cData>x</cData></a>", "<a>\n  <cData>x</cData>\n</a>" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(beautified(QString::fromUtf8(c.input)).toStdString(), c.output) << c.what;
    }
}

TEST(XmlFormatterTest, InvalidDocumentsGiveTheParsersMessageWithItsPlace)
{
    const struct {
        const char* what;
        const char* input;
        const char* description;
    } cases[] = {
        { "empty", "", "Line 1, column 0: Premature end of document." },
        { "only white space: the end is after it", " \n\t ", "Line 2, column 2: Premature end of document." },
        { "mismatched tags, counted in the lines as given", "\n\n<a>\n<b>x</c></a>",
            "Line 4, column 8: Opening and ending tag mismatch." },
        { "column on the first line counts the trimmed spaces", "   <a></b>",
            "Line 1, column 10: Opening and ending tag mismatch." },
        { "two roots", "<a/><b/>", "Line 1, column 8: Extra content at end of document." },
        { "undeclared prefix", "<p:a/>", "Line 1, column 6: Namespace prefix 'p' not declared" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(beautified(QString::fromUtf8(c.input)).toStdString(), std::string("error: ") + c.description)
            << c.what;
    }
}

TEST(XmlFormatterTest, MinifyTrimsAndJoinsEveryLine)
{
    // Works on lines alone: the text is split at every kind of line break, each line is trimmed
    // and the rest is joined. That is why broken XML passes, and why text and CDATA can change:
    // "one\n  two" becomes "onetwo". White space inside a line is never touched.
    const struct {
        const char* what;
        const char* input;
        const char* output;
    } cases[] = {
        { "text over two lines is joined with nothing between", "<a>one\n  two</a>", "<a>onetwo</a>" },
        { "CRLF and lone CR", "<a>\r\n\t<b/>\r\n</a>\r<c/>", "<a><b/></a><c/>" },
        { "the other newline characters", "<a>\v<b/>\f<c/>\u0085<d/>\u2028<e/>\u2029</a>", "<a><b/><c/><d/><e/></a>" },
        { "spaces between tags on one line stay", "<a> <b/>  <c/> </a>", "<a> <b/>  <c/> </a>" },
        { "lines in CDATA and comments are trimmed like any other", "<a><![CDATA[\n  x\n]]><!--\n c \n--></a>",
            "<a><![CDATA[x]]><!--c--></a>" },
        { "not parsed: broken XML is joined too", "<a>\n <b>\n", "<a><b>" },
        { "no-break space trimmed, letters kept", "\u00a0x\u00a0\ny", "xy" },
        { "empty", "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlFormatter::minify(QString::fromUtf8(c.input)).toStdString(), c.output) << c.what;
    }
}

TEST(XmlFormatterTest, ALongDocumentInPartsComesOutAsInOnePiece)
{
    // Children of several kinds, so the cuts fall between different ones.
    QString children;
    for (int i = 0; i < 40; ++i) {
        // Full of traps for a search that looks for places to cut: ">" inside attributes, comments
        // and CDATA, "/>" inside a quoted value, and a <d> within a <d>. &e; and the x: prefix are
        // declared outside the children, so a part cannot be parsed without the document type and
        // the root's namespaces. arg() fills in every %1 at once.
        children += QStringLiteral("<x:item n=\"%1\" t='a>b'>\n  <name>n &amp; %1 &e;</name><!-- c>%1 --><?pi %1?>"
                                   "<code><![CDATA[a < b]]></code><p>t <b>%1</b> u</p><empty/><deep><d><d/></d></deep>"
                                   "</x:item>\n<!-- between -->\n<single a=\"/>\"/>")
                        .arg(i);
    }
    // The document type holds "]" and ">" within quotes, so its end is not at the first of either.
    const QString document
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [\n<!ENTITY e \"ent\">\n"
                         "<!ATTLIST r a CDATA \"[>]\">\n]>\n<?top x?>\n<r xmlns:x=\"urn:x\" a=\"1\">")
        + children + QStringLiteral("</r>\n<!-- after -->");
    const QString whole = beautified(document);
    // Ruled out first, since the parts are compared with this text and an error would make a
    // worthless model.
    ASSERT_FALSE(whole.startsWith(QStringLiteral("error")));
    // 100 is more than the 80 child elements there are (40 items and 40 singles), so asking for
    // too many parts must work too.
    for (int parts : { 2, 3, 8, 100 }) {
        const std::optional<QString> inParts = XmlFormatter::beautifyInParts(document, parts);
        ASSERT_TRUE(inParts.has_value()) << parts;
        EXPECT_EQ(inParts->toStdString(), whole.toStdString()) << parts;
    }

    // Documents that are not cut: done in one piece by beautify().
    for (const char* uncut :
        { "<r>text<a/><b/></r>", "<r><a/><![CDATA[x]]><b/></r>", "<r><a/></r>", "<r/>", "<r><a/><b/></x>" }) {
        // No value means "not done here" and says nothing about whether the XML is valid. The rows
        // in turn have text in the root, CDATA among the children, a single child, no child, and a
        // closing tag that does not match.
        EXPECT_FALSE(XmlFormatter::beautifyInParts(QString::fromUtf8(uncut), 4).has_value()) << uncut;
    }
}

// Puts the given text inside the innermost of the nested elements.
QString nested(int levels, const QString& inside = QString())
{
    return QStringLiteral("<a>").repeated(levels) + inside + QStringLiteral("</a>").repeated(levels);
}

TEST(XmlFormatterTest, NestingDeeperThanTheLimitIsRefusedWhereItGoesTooDeep)
{
    // The limit itself is still allowed; one level more is not.
    const QString atLimit = beautified(nested(XmlFormatter::maximumDepth));
    EXPECT_FALSE(atLimit.startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(atLimit.endsWith(QStringLiteral("\n</a>")));

    // 10,000 levels would be 100 M characters of indentation; the error names the 513th tag.
    for (int levels : { XmlFormatter::maximumDepth + 1, 10000 }) {
        // Each <a> takes 3 characters, so the 513th ends at column 3 * 512 + 3 = 1539. 10,000
        // levels give the same column, which shows that reading stops at the first tag too deep.
        // The 512 in the message is written out and has to change along with maximumDepth.
        EXPECT_EQ(beautified(nested(levels)),
            QStringLiteral(
                "error: Line 1, column %1: The XML text nests deeper than 512 levels, more than can be shown")
                .arg(3 * XmlFormatter::maximumDepth + 3))
            << levels;
    }
}

TEST(XmlFormatterTest, AnOutputGrowingPastItsLimitIsRefused)
{
    // 500 levels deep, many siblings: about 1,000 characters of indentation per short element,
    // 70 M characters in all.
    const QString result = beautified(nested(500, QStringLiteral("<b/>").repeated(70000)));
    // Cut to 80 characters, as a wrongly accepted document would put all its millions into the
    // failure message.
    EXPECT_TRUE(result.startsWith(QStringLiteral("error: "))) << result.left(80).toStdString();
    EXPECT_TRUE(result.endsWith(QStringLiteral("The XML text is too long to be shown beautified")));
    // Fewer siblings fit.
    EXPECT_FALSE(beautified(nested(500, QStringLiteral("<b/>").repeated(1000))).startsWith(QStringLiteral("error: ")));
}

TEST(XmlFormatterTest, ManagerShowsTheResultOrTheErrorInTheOutput)
{
    // The ToolXml is gone after this line while its manager is used to the end, so the manager
    // must not belong to the tool. Every case sets its own input, as a shared manager may hold an
    // earlier one.
    ToolXmlManager& manager = ToolXml().manager();
    manager.setInput(QStringLiteral("<a><b/></a>"));
    manager.beautify();
    EXPECT_EQ(manager.output(), QStringLiteral("<a>\n  <b/>\n</a>"));
    // Reads the input again, not the output, so a second run has the same source.
    manager.beautify();
    EXPECT_EQ(manager.output(), QStringLiteral("<a>\n  <b/>\n</a>")) << "pressing twice gives the same";
    manager.setInput(QStringLiteral("<a>"));
    manager.beautify();
    // Without the "error: " prefix, which only the helper above adds. The error takes the place of
    // the output from the run before.
    EXPECT_EQ(manager.output(), QStringLiteral("Line 1, column 3: Premature end of document."))
        << "the previous result does not stay on screen";
    manager.setInput(QStringLiteral("<a>\n <b/>\n</a>"));
    manager.minify();
    EXPECT_EQ(manager.output(), QStringLiteral("<a><b/></a>"));
    // Only the output is written; the user's text keeps its lines.
    EXPECT_EQ(manager.input(), QStringLiteral("<a>\n <b/>\n</a>"));
}

} // namespace
