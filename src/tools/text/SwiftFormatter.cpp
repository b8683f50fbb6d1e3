/*
 * Re-indents Swift source in two passes and returns nothing when the text does not lex or balance.
 * A lexer first walks the whole source, recording the outermost tokens and the extents of literals
 * and block comments. The layout then goes line by line: it takes the tokens that start on the
 * line, derives a level from the stack of open brackets and the last token before, and only then
 * applies the line's own brackets. That order matters, since a line's level depends on the state
 * left by earlier lines. Tokens hold offsets into the source, which both passes borrow.
 */
#include "tools/text/SwiftFormatter.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace brindlet {

namespace {

constexpr int indentWidth = 4;
// Deeper nesting of strings inside interpolations than this is refused (keeps the lexer's
// recursion bounded).
constexpr int maximumNesting = 200;

// `string` also covers regular expression literals, and `word` covers numbers, attributes such as
// `@unknown` and directives such as `#if`; `other` takes what no other branch of the lexer claims,
// such as the backslash of a key path.
enum class TokenKind { open, close, word, op, punct, string, other };

struct Token {
    TokenKind kind;
    qsizetype position;
    qsizetype length;
};

// A string literal or block comment that may span lines.
struct Span {
    qsizetype start;
    qsizetype end; // one past the last character
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.isMark();
}

bool isOperatorChar(QChar c)
{
    return QStringView(u"/=-+!*%<>&|^~?").contains(c);
}

bool isOpening(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{');
}

bool isClosing(QChar c)
{
    return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
}

bool matches(QChar open, QChar close)
{
    return (open == QLatin1Char('(') && close == QLatin1Char(')'))
        || (open == QLatin1Char('[') && close == QLatin1Char(']'))
        || (open == QLatin1Char('{') && close == QLatin1Char('}'));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Splits the source into tokens of the outermost code, and records where string literals and
// block comments lie. Brackets are checked for balance inside interpolations; those of the
// outermost code are checked by the layout.
class Lexer {
public:
    explicit Lexer(const QString& source)
        : m_s(source)
        , m_n(source.size())
    {
    }

    bool run()
    {
        qsizetype i = 0;
        return code(i, 0);
    }

    std::vector<Token> tokens;
    std::vector<Span> strings;
    std::vector<Span> comments;

private:
    QChar at(qsizetype i) const { return i < m_n ? m_s.at(i) : QChar(); }
    bool startsWith(qsizetype i, QStringView text) const { return QStringView(m_s).mid(i).startsWith(text); }

    qsizetype countHashes(qsizetype i) const
    {
        qsizetype count = 0;
        while (at(i + count) == QLatin1Char('#')) {
            ++count;
        }
        return count;
    }

    // Only outermost code leaves tokens, so a literal with interpolations is a single token on the
    // line where it starts, and brackets inside it do not reach the layout's stack.
    void addToken(TokenKind kind, qsizetype position, qsizetype length, int depth)
    {
        if (depth == 0) {
            tokens.push_back({ kind, position, length });
        }
    }

    // Lexes code from `i`. At `depth` 0 this is the whole source; deeper, it is the inside of an
    // interpolation, which ends at the `)` that closes it (consumed).
    bool code(qsizetype& i, int depth)
    {
        // Each interpolation costs one `string` and one `code` call on the stack. Depth 200 still
        // passes; an interpolation at depth 201 makes the whole format fail.
        if (depth > maximumNesting) {
            return false;
        }
        std::vector<QChar> brackets; // only used inside interpolations
        while (i < m_n) {
            const QChar c = m_s.at(i);
            // The order of these tests matters: comments come before operators because `/` is an
            // operator character too, and a run of hashes is checked for a following quote or
            // slash before `#` can start a word or fall to `other`.
            if (c.isSpace()) {
                ++i;
            } else if (startsWith(i, u"//")) {
                while (i < m_n && m_s.at(i) != QLatin1Char('\n')) {
                    ++i;
                }
            } else if (startsWith(i, u"/*")) {
                const qsizetype start = i;
                if (!blockComment(i)) {
                    return false;
                }
                if (depth == 0) {
                    comments.push_back({ start, i });
                }
            } else if (c == QLatin1Char('"') || (c == QLatin1Char('#') && at(i + countHashes(i)) == QLatin1Char('"'))) {
                const qsizetype start = i;
                if (!string(i, depth)) {
                    return false;
                }
                addToken(TokenKind::string, start, i - start, depth);
                if (depth == 0) {
                    strings.push_back({ start, i });
                }
            } else if (c == QLatin1Char('#') && at(i + countHashes(i)) == QLatin1Char('/')) {
                const qsizetype start = i;
                if (!extendedRegex(i)) {
                    return false;
                }
                addToken(TokenKind::string, start, i - start, depth);
                if (depth == 0) {
                    strings.push_back({ start, i });
                }
            } else if (isOpening(c)) {
                if (depth > 0) {
                    brackets.push_back(c);
                }
                addToken(TokenKind::open, i++, 1, depth);
            } else if (isClosing(c)) {
                // Inside an interpolation, a `)` with nothing open is its end. In `"\(f(a))"` the
                // bracket after `f` is pushed, the first `)` pops it, and the second finds the
                // list empty and returns to `string` with `i` just past it.
                if (depth > 0) {
                    if (brackets.empty()) {
                        if (c != QLatin1Char(')')) {
                            return false;
                        }
                        ++i;
                        return true; // the end of the interpolation
                    }
                    if (!matches(brackets.back(), c)) {
                        return false;
                    }
                    brackets.pop_back();
                }
                addToken(TokenKind::close, i++, 1, depth);
            } else if (c == QLatin1Char('`')) {
                // The backticks stay in the token's text, so an escaped `switch` or `in` does not
                // equal the keyword the layout looks for. A line break before the closing backtick
                // fails.
                const qsizetype start = i++;
                while (i < m_n && m_s.at(i) != QLatin1Char('`') && m_s.at(i) != QLatin1Char('\n')) {
                    ++i;
                }
                if (at(i) != QLatin1Char('`')) {
                    return false;
                }
                ++i;
                addToken(TokenKind::word, start, i - start, depth);
            } else if (isIdentifierPart(c)
                || ((c == QLatin1Char('@') || c == QLatin1Char('#')) && isIdentifierStart(at(i + 1)))) {
                const qsizetype start = i++;
                while (i < m_n && isIdentifierPart(m_s.at(i))) {
                    ++i;
                }
                addToken(TokenKind::word, start, i - start, depth);
            } else if (c == QLatin1Char('.')) {
                // A dot, or a dot operator such as ... or ..<
                const qsizetype start = i++;
                while (i < m_n && (m_s.at(i) == QLatin1Char('.') || isOperatorChar(m_s.at(i))) && !startsWith(i, u"//")
                    && !startsWith(i, u"/*")) {
                    ++i;
                }
                addToken(TokenKind::op, start, i - start, depth);
            } else if (isOperatorChar(c)) {
                const qsizetype start = i++;
                while (i < m_n && isOperatorChar(m_s.at(i)) && !startsWith(i, u"//") && !startsWith(i, u"/*")) {
                    ++i;
                }
                addToken(TokenKind::op, start, i - start, depth);
            } else if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':')) {
                addToken(TokenKind::punct, i++, 1, depth);
            } else {
                addToken(TokenKind::other, i++, 1, depth);
            }
        }
        // The end of the source: fine for the outermost code, an unclosed interpolation otherwise.
        return depth == 0;
    }

    bool blockComment(qsizetype& i)
    {
        int nesting = 0;
        while (i < m_n) {
            if (startsWith(i, u"/*")) {
                ++nesting;
                i += 2;
            } else if (startsWith(i, u"*/")) {
                i += 2;
                if (--nesting == 0) {
                    return true;
                }
            } else {
                ++i;
            }
        }
        return false;
    }

    // A string literal at `i` (its leading hashes or its quote): "…", """…""", #"…"#, #"""…"""#.
    bool string(qsizetype& i, int depth)
    {
        const qsizetype hashes = countHashes(i);
        i += hashes;
        const bool multiline = startsWith(i, u"\"\"\"");
        i += multiline ? 3 : 1;
        while (i < m_n) {
            const QChar c = m_s.at(i);
            if (!multiline && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
                return false;
            }
            // A raw string's escapes need as many hashes as its delimiter: with one hash, `\n` is
            // two plain characters while `\#(` opens an interpolation. With no hashes the test
            // always holds.
            if (c == QLatin1Char('\\') && countHashes(i + 1) >= hashes) {
                const qsizetype after = i + 1 + hashes;
                if (at(after) == QLatin1Char('(')) {
                    i = after + 1;
                    if (!code(i, depth + 1)) {
                        return false;
                    }
                    continue;
                }
                // Skipping the escaped character keeps `\"` from closing the literal. This may
                // move `i` past the end of the source, which just ends the loop and returns false.
                i = after + 1; // the escaped character
                continue;
            }
            if (c == QLatin1Char('"')) {
                const qsizetype quotes = multiline ? 3 : 1;
                // In `##"a"#b"##` the quote after `a` has one hash behind it, fewer than two, so
                // it is content; the next quote has two and closes. In a multi-line literal, one
                // or two quotes alone are content as well.
                if ((!multiline || startsWith(i, u"\"\"\"")) && countHashes(i + quotes) >= hashes) {
                    i += quotes + hashes;
                    return true;
                }
            }
            ++i;
        }
        return false;
    }

    // A regular expression literal #/…/# (any number of hashes).
    bool extendedRegex(qsizetype& i)
    {
        const qsizetype hashes = countHashes(i);
        i += hashes + 1;
        while (i < m_n) {
            if (m_s.at(i) == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (m_s.at(i) == QLatin1Char('/') && countHashes(i + 1) >= hashes) {
                i += 1 + hashes;
                return true;
            }
            ++i;
        }
        return false;
    }

    const QString& m_s;
    const qsizetype m_n;
};

// Where a line starts or ends relative to the spans.
const Span* spanContaining(const std::vector<Span>& spans, qsizetype position)
{
    // Spans are sorted and disjoint: the last one starting before `position`.
    auto it = std::upper_bound(
        spans.begin(), spans.end(), position, [](qsizetype p, const Span& span) { return p < span.start; });
    if (it == spans.begin()) {
        return nullptr;
    }
    --it;
    // Both bounds are exclusive: for a span from 5 to 20, position 12 is inside, while 5 and 20
    // are not. A line that begins with a literal's opening quote is therefore still re-indented,
    // and one that ends just after the closing quote is still trimmed.
    return position > it->start && position < it->end ? &*it : nullptr;
}

int leadingColumns(QStringView line)
{
    int columns = 0;
    for (QChar c : line) {
        if (c == QLatin1Char(' ')) {
            ++columns;
        } else if (c == QLatin1Char('\t')) {
            columns += indentWidth;
        } else {
            break;
        }
    }
    return columns;
}

QStringView withoutLeadingBlanks(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && isBlank(line.at(start))) {
        ++start;
    }
    return line.mid(start);
}

QStringView withoutTrailingBlanks(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && isBlank(line.at(end - 1))) {
        --end;
    }
    return line.left(end);
}

// One open bracket: the indentation level of the line that opened it.
struct OpenBracket {
    QChar bracket;
    // Brackets opened together on one line share this value, so `foo({` indents its contents once:
    // at level 0 both entries hold 0, and the next line gets 1.
    int level;
    bool isSwitchBody;
};

// An object serves one run, as the stack and the last token carry over from line to line. The
// lexer must have run before, and its tokens must stay in place because `m_previousLast` points
// into them.
class Layout {
public:
    Layout(const QString& source, const Lexer& lexer)
        : m_s(source)
        , m_lexer(lexer)
    {
    }

    std::optional<QString> run();

private:
    QStringView text(const Token& token) const { return QStringView(m_s).mid(token.position, token.length); }
    bool isText(const Token& token, QStringView value) const { return text(token) == value; }

    bool isContinuation(const std::vector<const Token*>& tokens) const;
    bool startsWithMember(const std::vector<const Token*>& tokens) const;
    bool startsWithCaseLabel(const std::vector<const Token*>& tokens) const;
    bool apply(const std::vector<const Token*>& tokens, int level);

    const QString& m_s;
    const Lexer& m_lexer;
    std::vector<OpenBracket> m_stack;
    qsizetype m_pendingSwitchDepth = -1;
    const Token* m_previousLast = nullptr; // the last token of the last line holding any
    // Per bracket depth, the level of the last line there that started with closing brackets
    // or `.member` (a chain such as `}` `.padding()` `.onAppear {`): the next `.member` line at
    // that depth joins it. -1 when a plain line came after it or the depth is new.
    std::vector<int> m_chainAt;
    int chainAt(std::size_t depth) const { return depth < m_chainAt.size() ? m_chainAt[depth] : -1; }
    void setChainAt(std::size_t depth, int level)
    {
        if (depth >= m_chainAt.size()) {
            m_chainAt.resize(depth + 1, -1);
        }
        m_chainAt[depth] = level;
    }
};

bool Layout::startsWithMember(const std::vector<const Token*>& tokens) const
{
    return tokens.size() > 1 && tokens[0]->kind == TokenKind::op && isText(*tokens[0], u".")
        && tokens[1]->kind == TokenKind::word && tokens[1]->position == tokens[0]->position + 1;
}

bool Layout::isContinuation(const std::vector<const Token*>& tokens) const
{
    if (m_previousLast == nullptr) {
        return false;
    }
    const Token& previous = *m_previousLast;
    // After an opening bracket, a `,`, `;` or `:`, or the `in` of a closure, a new item or
    // statement starts, so a leading `.red` there is an element of its own rather than a further
    // member call.
    const bool previousClosedStatement = previous.kind == TokenKind::open || previous.kind == TokenKind::punct
        || (previous.kind == TokenKind::word && isText(previous, u"in"));
    if (!tokens.empty() && !previousClosedStatement) {
        const Token& first = *tokens.front();
        if (startsWithMember(tokens) || (first.kind == TokenKind::punct && isText(first, u":"))) {
            return true;
        }
        static const QStringList leadingOperators { "&&", "||", "??", "?", "->", "+", "*", "/", "==", "!=", "=" };
        if (first.kind == TokenKind::op && leadingOperators.contains(text(first))) {
            return true;
        }
    }
    static const QStringList trailingOperators { "=", "&&", "||", "??", "+", "-", "*", "/", "==", "!=", "->",
        "+=", "-=", "*=", "/=" };
    // This part needs no token on the current line, so a line holding just a comment after `let a
    // =` is indented as a continuation too.
    return previous.kind == TokenKind::op && trailingOperators.contains(text(previous));
}

bool Layout::startsWithCaseLabel(const std::vector<const Token*>& tokens) const
{
    if (tokens.empty() || tokens.front()->kind != TokenKind::word) {
        return false;
    }
    const Token& first = *tokens.front();
    // The caller asks only when the innermost bracket is a switch body, so the `case` of an enum
    // is not lined up this way.
    if (isText(first, u"case")) {
        return true;
    }
    if (isText(first, u"default")) {
        return tokens.size() > 1 && isText(*tokens[1], u":");
    }
    return isText(first, u"@unknown") && tokens.size() > 1 && isText(*tokens[1], u"default");
}

// Applies a line's brackets to the stack; `level` is the line's indentation level.
bool Layout::apply(const std::vector<const Token*>& tokens, int level)
{
    const Token* before = nullptr;
    for (const Token* token : tokens) {
        if (token->kind == TokenKind::open) {
            const QChar bracket = m_s.at(token->position);
            bool isSwitchBody = false;
            // Only a `{` at the depth of the `switch` is its body: in `switch f({ 1 }) {` the
            // first brace is one deeper, inside the parenthesis, and is passed over.
            if (bracket == QLatin1Char('{') && m_pendingSwitchDepth == static_cast<qsizetype>(m_stack.size())) {
                isSwitchBody = true;
                m_pendingSwitchDepth = -1;
            }
            m_stack.push_back({ bracket, level, isSwitchBody });
            setChainAt(m_stack.size(), -1);
        } else if (token->kind == TokenKind::close) {
            if (m_stack.empty() || !matches(m_stack.back().bracket, m_s.at(token->position))) {
                return false;
            }
            m_stack.pop_back();
            // Leaving the bracket that the `switch` was in drops the wait; otherwise a later brace
            // at that depth could be taken for its body.
            if (m_pendingSwitchDepth > static_cast<qsizetype>(m_stack.size())) {
                m_pendingSwitchDepth = -1;
            }
        } else if (token->kind == TokenKind::word && isText(*token, u"switch")
            && (before == nullptr || !isText(*before, u"."))) {
            m_pendingSwitchDepth = static_cast<qsizetype>(m_stack.size());
        }
        before = token;
    }
    // Lines without tokens leave the last token alone, so a comment line between `let a =` and its
    // value does not break the continuation.
    if (!tokens.empty()) {
        m_previousLast = tokens.back();
    }
    return true;
}

std::optional<QString> Layout::run()
{
    // Lines, each without its "\n"; a "\r" before it stays part of the line until trimming.
    std::vector<qsizetype> starts { 0 };
    for (qsizetype i = 0; i < m_s.size(); ++i) {
        if (m_s.at(i) == QLatin1Char('\n')) {
            starts.push_back(i + 1);
        }
    }
    const auto lineCount = starts.size();
    const auto lineEnd = [&](std::size_t line) { return line + 1 < lineCount ? starts[line + 1] - 1 : m_s.size(); };

    const std::vector<Token>& tokens = m_lexer.tokens;
    std::size_t nextToken = 0;
    std::vector<int> indentShift(lineCount, 0); // new minus old columns of lines we re-indent
    std::vector<std::size_t> lineOfComment; // opening line of each block comment
    for (const Span& comment : m_lexer.comments) {
        lineOfComment.push_back(static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), comment.start) - starts.begin() - 1));
    }

    QStringList output;
    output.reserve(static_cast<qsizetype>(lineCount));
    for (std::size_t line = 0; line < lineCount; ++line) {
        const qsizetype start = starts[line];
        const qsizetype end = lineEnd(line);
        // Tokens are in source order, so one index moving forward gives each token to the line it
        // starts on. This runs before the branches below, since a token left behind would be
        // applied on a later line.
        std::vector<const Token*> lineTokens;
        while (nextToken < tokens.size() && tokens[nextToken].position < end) {
            lineTokens.push_back(&tokens[nextToken++]);
        }
        QStringView content = QStringView(m_s).mid(start, end - start);
        QStringView carriageReturn;
        // The `\r` is taken off first because `isBlank` does not count it, and blanks in front of
        // it would otherwise survive. It is put back at the end, so each line keeps its kind of
        // line ending.
        if (content.endsWith(QLatin1Char('\r'))) {
            carriageReturn = content.right(1);
            content.chop(1);
        }
        const bool endsInString = spanContaining(m_lexer.strings, end) != nullptr;
        const auto finish = [&](QStringView body) {
            return (endsInString ? body : withoutTrailingBlanks(body)).toString() + carriageReturn.toString();
        };

        if (spanContaining(m_lexer.strings, start) != nullptr) {
            // Inside a multi-line literal: its text is its value.
            const int level = leadingColumns(content) / indentWidth;
            setChainAt(m_stack.size(), -1);
            // Tokens here follow the closing delimiter, like the `)` in `""")`. The line keeps its
            // columns, so the level for brackets it opens is read from them: 8 columns give 2.
            if (!apply(lineTokens, level)) {
                return std::nullopt;
            }
            output.append(endsInString ? QStringView(m_s).mid(start, end - start).toString() : finish(content));
            continue;
        }
        if (const Span* comment = spanContaining(m_lexer.comments, start)) {
            // Inside a block comment: moves with the comment's first line.
            const auto index = static_cast<std::size_t>(comment - m_lexer.comments.data());
            // If the opening line went from 2 to 4 columns, the shift is 2 and a line with 3
            // blanks gets 5. A negative shift removes blanks only, so a line with fewer of them
            // keeps its text.
            const int shift = indentShift[lineOfComment[index]];
            QString shifted;
            if (shift >= 0) {
                shifted = QString(shift, QLatin1Char(' ')) + content.toString();
            } else {
                qsizetype drop = 0;
                while (drop < -shift && drop < content.size() && isBlank(content.at(drop))) {
                    ++drop;
                }
                shifted = content.mid(drop).toString();
            }
            if (withoutTrailingBlanks(shifted).isEmpty()) {
                shifted.clear();
            }
            if (!lineTokens.empty()) {
                setChainAt(m_stack.size(), -1);
            }
            if (!apply(lineTokens, leadingColumns(shifted) / indentWidth)) {
                return std::nullopt;
            }
            output.append(finish(shifted));
            continue;
        }

        const QStringView body = withoutLeadingBlanks(content);
        if (withoutTrailingBlanks(body).isEmpty()) {
            output.append(endsInString ? content.toString() + carriageReturn.toString() : carriageReturn.toString());
            continue;
        }

        // Leading closing brackets line up with the line that opened the outermost of them.
        const qsizetype firstPosition = start + (content.size() - body.size());
        std::size_t closers = 0;
        while (closers < lineTokens.size() && lineTokens[closers]->kind == TokenKind::close
            && (closers > 0 || lineTokens[0]->position == firstPosition)) {
            ++closers;
        }
        const std::size_t depthAtStart = m_stack.size();
        int level = 0;
        if (closers > 0) {
            if (closers > m_stack.size()) {
                return std::nullopt;
            }
            // If `foo(` stands at level 0 and `bar {` on the next line at level 1, a line `})` has
            // two closers and takes level 0 from the second entry from the top, not 1 from the
            // brace.
            level = m_stack[m_stack.size() - closers].level;
        } else if (startsWithMember(lineTokens) && chainAt(depthAtStart) >= 0) {
            // `}` then `.padding()`, or `.filter {…}` then `.map {…}`: one level.
            level = chainAt(depthAtStart);
        } else if (m_stack.empty()) {
            level = isContinuation(lineTokens) ? 1 : 0;
        } else if (m_stack.back().isSwitchBody && startsWithCaseLabel(lineTokens)) {
            // With the body opened at level 1, labels get 1, and the statements below them get 2
            // by the last branch.
            level = m_stack.back().level;
        } else {
            // Inside `foo(` at level 0, `a +` gets 1 and the `b` on the next line gets 2, since
            // the line before ended with an operator.
            level = m_stack.back().level + 1 + (isContinuation(lineTokens) ? 1 : 0);
        }
        indentShift[line] = level * indentWidth - leadingColumns(content);
        if (!apply(lineTokens, level)) {
            return std::nullopt;
        }
        // The chain belongs to the depth left after the leading closers. A `}` at level 0 that
        // returns to depth 0 stores 0 there, so a following `.padding()` gets 0 rather than the 1
        // of a continuation.
        if (closers > 0 || startsWithMember(lineTokens)) {
            setChainAt(depthAtStart - closers, level);
        } else if (!lineTokens.empty()) {
            setChainAt(depthAtStart, -1);
        }
        output.append(QString(level * indentWidth, QLatin1Char(' ')) + finish(body));
    }
    // A bracket still open at the end rejects the whole source, so no partly formatted text is
    // returned.
    if (!m_stack.empty()) {
        return std::nullopt;
    }
    return output.join(QLatin1Char('\n'));
}

} // namespace

std::optional<QString> SwiftFormatter::format(const QString& source)
{
    Lexer lexer(source);
    if (!lexer.run()) {
        return std::nullopt;
    }
    return Layout(source, lexer).run();
}

} // namespace brindlet
