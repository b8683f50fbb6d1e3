#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <limits>

namespace brindlet {

class JSContext;
class JsBundleService;

// Evaluates the calculator's input with `bundle.mathEvaluate` of the bundle script and turns the
// answer's text form into result rows. Use a service from one thread at a time (its bundle's
// context); the Calculator's worker has one of its own.
class MathService {
public:
    // One result row; every evaluation makes new ids.
    struct Result {
        QUuid id;
        QString string;
    };

    // What one evaluation gives: its rows, and when there are none because something stopped it,
    // a message saying what.
    struct Answer {
        QList<Result> results; // the first `maximumRows` of them
        qsizetype count = 0; // every row the answer lists
        QString message; // empty unless a limit stopped the evaluation
    };

    static MathService& shared();

    // A service calling the script of `bundle` (the shared one uses JsBundleService::shared()).
    explicit MathService(const JsBundleService& bundle);

    // The rows for the whole input text (several lines stay one text). Never fails: a missing
    // script, an exception, an undefined answer or an answer that is a function's source text
    // gives no rows.
    QList<Result> evaluate(const QString& input) const { return answer(input).results; }
    // The same, with only the first `maximumRows` rows made (the count is of all of them) and a
    // message when the evaluation was stopped: by the script's time or memory limit, the
    // process's memory ceiling, or the engine's own limits on nesting and memory. Other script
    // errors (an expression that does not read) give no rows and no message.
    Answer answer(const QString& input, qsizetype maximumRows = std::numeric_limits<qsizetype>::max()) const;

private:
    // The rows of an answer's text, its brackets removed: one per piece between commas.
    static Answer rows(const QString& text, qsizetype maximumRows);
    // What stopped the last call in `context`; empty when nothing did.
    static QString stopMessage(const JSContext& context);

    const JsBundleService& m_bundle;
};

} // namespace brindlet
