#pragma once

// Random editing of long lines shown in parts, through a real text pane: a seeded sequence of
// selections (many across the breaks between parts), typing, Return, paste, Backspace, Delete,
// undo, redo and Copy, checked after every step against a plain model of the same edits: the text
// the pane reports and the clipboard must be the model's. Now and then a long text is given to the
// pane from outside (as a tool gives its pane a new text): at every turn while it goes in and the
// old one goes out, a selection copied must be exactly what the pane shows at that moment.
//
// A sequence is made of concrete steps (positions in the pane's document), so a sequence that
// once failed can be kept as a fixed case: on a failure the test prints it as C++.
// BRINDLET_FUZZ_SEQUENCES (a number) sets how many random sequences a test runs, BRINDLET_FUZZ_FROM
// the seed of the first (1 unless set), and BRINDLET_FUZZ_TRACE=1 prints each step as it is taken
// (for a sequence that crashes).

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The property that marks a block break as a break between two parts of one line (what the
// panes put on their parts' breaks).
inline bool isPartBreakBefore(const QTextBlock& block)
{
    return block.isValid() && block.blockNumber() > 0
        && block.charFormat().hasProperty(QTextFormat::UserProperty + 0x4c4c);
}

// One line of a starting text: `length` units of letters, a space after every `spaceEvery`
// (none when 0), from the letter `first` on.
struct LineSpec {
    int length;
    int spaceEvery;
    int first;
};

inline QString lineText(const LineSpec& spec)
{
    QString line;
    line.reserve(spec.length);
    for (int i = 0; i < spec.length; ++i) {
        const bool space = spec.spaceEvery > 0 && i % (spec.spaceEvery + 1) == spec.spaceEvery;
        line += space ? QChar(u' ') : QChar(u'a' + (spec.first + i) % 26);
    }
    return line;
}

inline QString startText(const std::vector<LineSpec>& lines)
{
    QStringList texts;
    for (const LineSpec& line : lines) {
        texts.append(lineText(line));
    }
    return texts.join(u'\n');
}

struct EditStep {
    enum Kind { select, type, newline, paste, backspace, del, copy, undo, redo, putOnClipboard, replaceFromOutside };
    Kind kind;
    // select: the document positions of the new selection; replaceFromOutside: the length of the
    // long line of the text given (outsideText()) and how often a space comes in it.
    int anchor = 0;
    int position = 0;
    // type: the keys typed; putOnClipboard: the text put there (as another program would).
    QString text;
};

inline std::string describe(const EditStep& step)
{
    static const char* const names[] = { "select", "type", "newline", "paste", "backspace", "del", "copy", "undo",
        "redo", "putOnClipboard", "replaceFromOutside" };
    std::string text = std::string("{ EditStep::") + names[step.kind];
    if (step.kind == EditStep::select || step.kind == EditStep::replaceFromOutside) {
        text += ", " + std::to_string(step.anchor) + ", " + std::to_string(step.position);
    } else if (step.kind == EditStep::type || step.kind == EditStep::putOnClipboard) {
        const bool long_ = step.text.size() > 40;
        text += std::string(", 0, 0, ")
            + (long_ ? "QString(" + std::to_string(step.text.size()) + ", u'" + step.text.toStdString().substr(0, 1)
                        + "')"
                     : "QStringLiteral(\"" + step.text.toStdString() + "\")");
    }
    return text + " }";
}

// The text a replaceFromOutside step gives the pane: a short line, a long one, a short one.
inline QString outsideText(const EditStep& step)
{
    return QStringLiteral("given\n") + lineText({ step.anchor, step.position, 7 }) + QStringLiteral("\nend");
}

// The characters [from, to) of what `document` shows, as the text has them: read from its blocks,
// a part's break left out. (What a copy of that selection must give.)
inline QString shownTextBetween(const QTextDocument& document, int from, int to)
{
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        text += block.text().mid(start - block.position(), std::max(0, end - start));
        const int separator = block.position() + block.length() - 1;
        if (separator >= from && separator < to && block.next().isValid() && !isPartBreakBefore(block.next())) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

// Selects the whole of what `editor` shows and copies it with the key: what the clipboard got, and
// what the pane showed (a pane that shows nothing copies nothing: the clipboard keeps what it had).
inline std::pair<QString, QString> copyAll(QPlainTextEdit& editor)
{
    const QString before = QStringLiteral("before the copy");
    QGuiApplication::clipboard()->setText(before);
    editor.selectAll();
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    const QTextDocument& document = *editor.document();
    const QString shown = shownTextBetween(document, 0, document.characterCount() - 1);
    return { QGuiApplication::clipboard()->text(), shown.isEmpty() ? before : shown };
}

struct EditSequence {
    std::vector<LineSpec> lines;
    std::vector<EditStep> steps;
};

inline std::string describe(const EditSequence& sequence)
{
    std::string text = "{ { ";
    for (const LineSpec& line : sequence.lines) {
        text += "{ " + std::to_string(line.length) + ", " + std::to_string(line.spaceEvery) + ", "
            + std::to_string(line.first) + " }, ";
    }
    text += "},\n  {\n";
    for (const EditStep& step : sequence.steps) {
        text += "    " + describe(step) + ",\n";
    }
    return text + "  } }";
}

// Sequences that once went wrong in one of the editors, kept for all of them. A line of 5,000
// units without a space is shown as parts [0, 2048), [2048, 4096) and [4096, 5000): the first
// break lies at 2048 of the document, the second at 4097.
inline std::vector<std::pair<std::string, EditSequence>> onceFailedSequences()
{
    return {
        { "Delete just before a break removes the character after it",
            { { { 5000, 0, 0 } }, { { EditStep::select, 2048, 2048, {} }, { EditStep::del, 0, 0, {} } } } },
        { "Backspace just after a break removes the character before it",
            { { { 5000, 0, 0 } }, { { EditStep::select, 2049, 2049, {} }, { EditStep::backspace, 0, 0, {} } } } },
        { "Return in a part emptied between two breaks is a line break of the text",
            { { { 5000, 0, 0 } },
                { { EditStep::select, 2049, 4097, {} }, { EditStep::del, 0, 0, {} }, { EditStep::newline, 0, 0, {} },
                    { EditStep::undo, 0, 0, {} }, { EditStep::redo, 0, 0, {} } } } },
        { "Delete after typing over a selection across a break, and a redo with nothing to redo",
            { { { 6716, 73, 14 } },
                {
                    { EditStep::select, 5996, 1997, {} },
                    { EditStep::type, 0, 0, QStringLiteral("OZ") },
                    { EditStep::type, 0, 0, QStringLiteral("KKG") },
                    { EditStep::redo, 0, 0, {} },
                    { EditStep::del, 0, 0, {} },
                } } },
        { "Backspace twice just after a break, after a Return over many parts",
            { { { 59582, 64, 2 } },
                {
                    { EditStep::select, 40318, 50148, {} },
                    { EditStep::newline, 0, 0, {} },
                    { EditStep::select, 6049, 6049, {} },
                    { EditStep::backspace, 0, 0, {} },
                    { EditStep::backspace, 0, 0, {} },
                } } },
        { "typing over a selection across a break after pastes, undo and redo",
            { { { 164862, 0, 18 }, { 9530, 199, 15 } },
                {
                    { EditStep::type, 0, 0, QStringLiteral(" ") },
                    { EditStep::type, 0, 0, QStringLiteral("GH") },
                    { EditStep::select, 16389, 16389, {} },
                    { EditStep::del, 0, 0, {} },
                    { EditStep::select, 163916, 102447, {} },
                    { EditStep::undo, 0, 0, {} },
                    { EditStep::redo, 0, 0, {} },
                    { EditStep::paste, 0, 0, {} },
                    { EditStep::paste, 0, 0, {} },
                    { EditStep::backspace, 0, 0, {} },
                    { EditStep::del, 0, 0, {} },
                    { EditStep::backspace, 0, 0, {} },
                    { EditStep::type, 0, 0, QStringLiteral("N") },
                    { EditStep::redo, 0, 0, {} },
                    { EditStep::select, 127044, 127044, {} },
                    { EditStep::del, 0, 0, {} },
                    { EditStep::select, 49181, 49181, {} },
                    { EditStep::undo, 0, 0, {} },
                    { EditStep::copy, 0, 0, {} },
                    { EditStep::select, 65572, 65547, {} },
                    { EditStep::select, 149851, 149851, {} },
                    { EditStep::select, 116797, 116811, {} },
                    { EditStep::type, 0, 0, QStringLiteral("R E") },
                } } },
    };
}

// A pane under test, made afresh for each sequence with its starting text.
class EditedPane {
public:
    virtual ~EditedPane() = default;
    virtual QPlainTextEdit* editor() const = 0;
    // The text as the pane hands it on (its binding, its string()), line breaks as "\n".
    virtual QString text() const = 0;
    // Whether the starting text (or the one given since from outside) is all in.
    virtual bool isReady() const { return true; }
    // Gives the pane `text` from outside, as its tool would; false when the pane takes no text so.
    virtual bool replaceFromOutside(const QString& /*text*/) { return false; }
};

using PaneFactory = std::function<std::unique_ptr<EditedPane>(const QString& text)>;

// The plain model: the text, the clipboard, and the texts undo and redo go back to.
class EditModel {
public:
    explicit EditModel(QString text)
        : m_text(std::move(text))
    {
    }
    const QString& text() const { return m_text; }
    const QString& clipboard() const { return m_clipboard; }
    void setClipboard(const QString& text) { m_clipboard = text; }

    void replace(qsizetype from, qsizetype to, const QString& with)
    {
        QString edited = m_text;
        edited.replace(from, to - from, with);
        if (edited == m_text) {
            return;
        }
        m_undone.clear();
        m_done.push_back(std::move(m_text));
        m_text = std::move(edited);
    }

    // Undo may take back several steps at once (typing on is one step): the pane's text must be
    // the text after some earlier step, or stay as it is (nothing left to take back).
    bool undoTo(const QString& shown) { return travel(m_done, m_undone, shown); }
    bool redoTo(const QString& shown) { return travel(m_undone, m_done, shown); }

private:
    bool travel(std::vector<QString>& from, std::vector<QString>& to, const QString& shown)
    {
        if (shown == m_text) {
            return true;
        }
        for (auto it = from.rbegin(); it != from.rend(); ++it) {
            if (*it == shown) {
                const size_t keep = size_t(from.rend() - it) - 1;
                to.push_back(std::move(m_text));
                for (size_t i = from.size() - 1; i > keep; --i) {
                    to.push_back(std::move(from[i]));
                }
                m_text = std::move(from[keep]);
                from.resize(keep);
                return true;
            }
        }
        return false;
    }

    QString m_text;
    QString m_clipboard;
    std::vector<QString> m_done;
    std::vector<QString> m_undone;
};

// Drives a pane through sequences of steps and checks it after each against the model.
class LongLineEditing {
public:
    static constexpr int stepsPerSequence = 24;

    explicit LongLineEditing(PaneFactory factory)
        : m_factory(std::move(factory))
    {
    }

    // Runs the random sequences (`usual` of them unless BRINDLET_FUZZ_SEQUENCES says otherwise);
    // each that fails is reported. Answers how many failed.
    int runRandomSequences(int usual)
    {
        const int count = setting("BRINDLET_FUZZ_SEQUENCES", usual);
        const int from = setting("BRINDLET_FUZZ_FROM", 1);
        int failed = 0;
        for (int seed = from; seed < from + count; ++seed) {
            failed += runRandom(std::uint64_t(seed)) ? 0 : 1;
        }
        return failed;
    }

    // Runs sequence `seed` made at random; false (with the failure reported) when a check fails.
    bool runRandom(std::uint64_t seed)
    {
        m_random.seed(seed);
        EditSequence sequence;
        sequence.lines = randomLines();
        return run(sequence, /*random=*/true, "seed " + std::to_string(seed));
    }

    // Runs a fixed sequence.
    bool runFixed(const EditSequence& sequence, const std::string& name) { return run(sequence, false, name); }

    // Runs onceFailedSequences(); answers how many failed.
    int runOnceFailedSequences()
    {
        int failed = 0;
        for (const auto& [name, sequence] : onceFailedSequences()) {
            failed += runFixed(sequence, name) ? 0 : 1;
        }
        return failed;
    }

private:
    static int setting(const char* name, int otherwise)
    {
        const char* set = std::getenv(name);
        return set && std::atoi(set) > 0 ? std::atoi(set) : otherwise;
    }

    bool run(EditSequence sequence, bool random, const std::string& name)
    {
        const QString start = startText(sequence.lines);
        std::unique_ptr<EditedPane> pane = m_factory(start);
        QPlainTextEdit* editor = pane->editor();
        if (!waitUntil([&] { return pane->isReady(); }, 60000)) {
            ADD_FAILURE() << name << ": the starting text never went in";
            return false;
        }
        if (m_trace) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), describe(EditSequence { sequence.lines, {} }).c_str());
        }
        EditModel model(start);
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        model.setClipboard(QStringLiteral("clip"));
        const size_t count = random ? size_t(stepsPerSequence) : sequence.steps.size();
        for (size_t i = 0; i < count; ++i) {
            if (random) {
                sequence.steps.push_back(randomStep(*editor));
            }
            const EditStep& step = sequence.steps[i];
            if (m_trace) {
                std::fprintf(stderr, "%s, step %zu: %s\n", name.c_str(), i, describe(step).c_str());
            }
            QString failure = apply(step, *pane, model);
            const QString shown = pane->text();
            if (step.kind == EditStep::undo || step.kind == EditStep::redo) {
                const bool fits = step.kind == EditStep::undo ? model.undoTo(shown) : model.redoTo(shown);
                if (!fits) {
                    failure
                        = QStringLiteral("the text is none the model went through") + difference(model.text(), shown);
                }
            } else if (failure.isEmpty() && shown != model.text()) {
                failure = QStringLiteral("the text differs") + difference(model.text(), shown);
            }
            if (failure.isEmpty() && QGuiApplication::clipboard()->text() != model.clipboard()) {
                failure = QStringLiteral("the clipboard differs")
                    + difference(model.clipboard(), QGuiApplication::clipboard()->text());
            }
            if (!failure.isEmpty()) {
                sequence.steps.resize(i + 1);
                ADD_FAILURE() << name << ", step " << i << " (" << describe(step) << "): " << failure.toStdString()
                              << "\nthe sequence:\n"
                              << describe(sequence);
                return false;
            }
        }
        return true;
    }

    static QString difference(const QString& expected, const QString& actual)
    {
        qsizetype at = 0;
        while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
            ++at;
        }
        const auto around = [at](const QString& text) {
            return text.mid(std::max<qsizetype>(0, at - 8), 24).replace(u'\n', QStringLiteral("\\n"));
        };
        return QStringLiteral(" at %1 (expected %2 units \"%3\", got %4 units \"%5\")")
            .arg(at)
            .arg(expected.size())
            .arg(around(expected))
            .arg(actual.size())
            .arg(around(actual));
    }

    // The selection as positions of the text: a part's break is no character of it.
    static qsizetype textPosition(const QTextDocument& document, int position)
    {
        qsizetype breaks = 0;
        for (QTextBlock block = document.begin().next(); block.isValid() && block.position() <= position;
             block = block.next()) {
            breaks += isPartBreakBefore(block) ? 1 : 0;
        }
        return position - breaks;
    }

    // Takes `step`; what went wrong when a check made during it failed (empty otherwise).
    QString apply(const EditStep& step, EditedPane& pane, EditModel& model)
    {
        QPlainTextEdit& editor = *pane.editor();
        const QTextCursor cursor = editor.textCursor();
        const qsizetype from = textPosition(*editor.document(), cursor.selectionStart());
        const qsizetype to = textPosition(*editor.document(), cursor.selectionEnd());
        const qsizetype caret = textPosition(*editor.document(), cursor.position());
        // A selection of nothing but a part's break is a selection all the same.
        const bool selected = cursor.hasSelection();
        switch (step.kind) {
        case EditStep::select: {
            QTextCursor selection(editor.document());
            const int end = editor.document()->characterCount() - 1;
            selection.setPosition(std::clamp(step.anchor, 0, end));
            selection.setPosition(std::clamp(step.position, 0, end), QTextCursor::KeepAnchor);
            editor.setTextCursor(selection);
            break;
        }
        case EditStep::type:
            QTest::keyClicks(&editor, step.text);
            // Key by key: undo may take back any number of them.
            model.replace(from, to, step.text.left(1));
            for (qsizetype i = 1; i < step.text.size(); ++i) {
                model.replace(from + i, from + i, step.text.mid(i, 1));
            }
            break;
        case EditStep::newline:
            QTest::keyClick(&editor, Qt::Key_Return);
            model.replace(from, to, QStringLiteral("\n"));
            break;
        case EditStep::paste:
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
            model.replace(from, to, model.clipboard());
            break;
        case EditStep::backspace:
            QTest::keyClick(&editor, Qt::Key_Backspace);
            if (selected) {
                model.replace(from, to, {});
            } else if (caret > 0) {
                model.replace(caret - 1, caret, {});
            }
            break;
        case EditStep::del:
            QTest::keyClick(&editor, Qt::Key_Delete);
            if (selected) {
                model.replace(from, to, {});
            } else if (caret < model.text().size()) {
                model.replace(caret, caret + 1, {});
            }
            break;
        case EditStep::copy:
            QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
            if (selected) {
                model.setClipboard(model.text().mid(from, to - from));
            }
            break;
        case EditStep::undo:
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            break;
        case EditStep::redo:
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case EditStep::putOnClipboard:
            QGuiApplication::clipboard()->setText(step.text);
            model.setClipboard(step.text);
            break;
        case EditStep::replaceFromOutside:
            return replaceFromOutside(step, pane, model);
        }
        drainMainQueue(1);
        return {};
    }

    // Gives the pane a text from outside and, at every turn until it is all in, copies a
    // selection (the whole of what is shown, or a part of it) and checks the clipboard holds what
    // the pane showed: the old text while it goes out, the new one as far as it is in.
    QString replaceFromOutside(const EditStep& step, EditedPane& pane, EditModel& model)
    {
        const QString text = outsideText(step);
        if (!pane.replaceFromOutside(text)) {
            return {};
        }
        QPlainTextEdit& editor = *pane.editor();
        for (int turn = 0; turn < 200 && !pane.isReady(); ++turn) {
            drainMainQueue(1);
            const QTextDocument& document = *editor.document();
            const int end = document.characterCount() - 1;
            QTextCursor selection(editor.document());
            if (chance(50)) {
                selection.select(QTextCursor::Document);
            } else {
                selection.setPosition(below(end + 1));
                selection.setPosition(below(end + 1), QTextCursor::KeepAnchor);
            }
            editor.setTextCursor(selection);
            const QString expected = shownTextBetween(document, selection.selectionStart(), selection.selectionEnd());
            QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
            if (selection.hasSelection() && QGuiApplication::clipboard()->text() != expected) {
                return QStringLiteral("a copy at turn %1 of a text given from outside differs").arg(turn)
                    + difference(expected, QGuiApplication::clipboard()->text());
            }
            model.setClipboard(QGuiApplication::clipboard()->text());
        }
        if (!waitUntil([&] { return pane.isReady(); }, 60000)) {
            return QStringLiteral("the text given from outside never went in");
        }
        model.replace(0, model.text().size(), text);
        return {};
    }

    int below(int bound) { return bound <= 0 ? 0 : int(m_random() % std::uint64_t(bound)); }
    bool chance(int percent) { return below(100) < percent; }

    // A few lines, one or more of them long (3k to 300k units, evenly over the logarithm).
    std::vector<LineSpec> randomLines()
    {
        std::vector<LineSpec> lines;
        const int count = 1 + below(4);
        const int longOne = below(count);
        for (int i = 0; i < count; ++i) {
            int length = below(60);
            if (i == longOne || chance(25)) {
                const double exponent
                    = std::log(3000.0) + (std::log(300000.0) - std::log(3000.0)) * below(1000) / 1000.0;
                length = int(std::exp(exponent));
            }
            const int spaceEvery = chance(50) ? 0 : 1 + below(300);
            lines.push_back({ length, spaceEvery, below(26) });
        }
        return lines;
    }

    QString randomLetters(int length)
    {
        QString text;
        for (int i = 0; i < length; ++i) {
            text += chance(10) ? QChar(u' ') : QChar(u'A' + below(26));
        }
        return text;
    }

    // A position just around a part's break when there is one (most of the time), else anywhere.
    int randomPosition(const QTextDocument& document)
    {
        const int end = document.characterCount() - 1;
        if (chance(75)) {
            std::vector<int> breaks;
            for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
                if (isPartBreakBefore(block)) {
                    breaks.push_back(block.position() - 1);
                }
            }
            if (!breaks.empty()) {
                const int at = breaks[size_t(below(int(breaks.size())))] - 2 + below(5);
                return std::clamp(at, 0, end);
            }
        }
        return below(end + 1);
    }

    EditStep randomStep(const QPlainTextEdit& editor)
    {
        const int roll = below(100);
        if (roll < 22) {
            const QTextDocument& document = *editor.document();
            const int anchor = randomPosition(document);
            int position = anchor;
            if (chance(60)) {
                position = chance(50) ? randomPosition(document)
                                      : std::clamp(anchor - 40 + below(80), 0, document.characterCount() - 1);
            }
            return { EditStep::select, anchor, position, {} };
        }
        if (roll < 36) {
            return { EditStep::type, 0, 0, randomLetters(1 + below(3)) };
        }
        if (roll < 48) {
            return { EditStep::newline, 0, 0, {} };
        }
        if (roll < 57) {
            return { EditStep::backspace, 0, 0, {} };
        }
        if (roll < 66) {
            return { EditStep::del, 0, 0, {} };
        }
        if (roll < 73) {
            return { EditStep::paste, 0, 0, {} };
        }
        if (roll < 80) {
            return { EditStep::copy, 0, 0, {} };
        }
        if (roll < 89) {
            return { EditStep::undo, 0, 0, {} };
        }
        if (roll < 94) {
            return { EditStep::redo, 0, 0, {} };
        }
        if (roll < 96) {
            // Long enough to go in over several turns, and to go out over several later.
            return { EditStep::replaceFromOutside, 300000 + below(300000), chance(50) ? 0 : 1 + below(300), {} };
        }
        // What another program put on the clipboard: a few words, lines, or a long line.
        if (chance(30)) {
            return { EditStep::putOnClipboard, 0, 0, QString(3000 + below(3000), QChar(u'p')) };
        }
        return { EditStep::putOnClipboard, 0, 0,
            randomLetters(1 + below(5)) + (chance(50) ? QStringLiteral("\nxy") : QString()) };
    }

    PaneFactory m_factory;
    std::mt19937_64 m_random;
    bool m_trace = setting("BRINDLET_FUZZ_TRACE", 0) > 0;
};

} // namespace testsupport
