#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace brindlet {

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

    static MathService& shared();

    // A service calling the script of `bundle` (the shared one uses JsBundleService::shared()).
    explicit MathService(const JsBundleService& bundle);

    // The rows for the whole input text (several lines stay one text). Never fails: a missing
    // script, an exception, an undefined answer or an answer that is a function's source text
    // gives no rows.
    QList<Result> evaluate(const QString& input) const;

private:
    const JsBundleService& m_bundle;
};

} // namespace brindlet
