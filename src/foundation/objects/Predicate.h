#pragma once

#include "foundation/objects/ObjectValue.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace plimsworth {

class ManagedObject;
class ObjectModel;
struct EntityDescription;

// A condition on stored objects, evaluated in memory against the objects of a context. It is a
// small immutable tree of comparisons joined by AND, OR and NOT.
//
//     using namespace plimsworth;
//     Predicate query = CompoundPredicate::and_({
//         ComparisonPredicate::isNil(u"parent"_s),
//         ComparisonPredicate(u"folder"_s, Predicate::Operator::equalTo, folder.get()),
//         Predicate::format(u"title CONTAINS[c] %@"_s, {searchText}),
//     });
//
// A key path names a property, or a chain of to-one relationships ending in a property
// ("detail.text"); `selfKeyPath` stands for the evaluated object. Texts compare case- and
// diacritic-sensitively unless the caseInsensitive option ("[c]") is given. Values that come from
// the user are always arguments, never part of the format text.
class Predicate {
public:
    enum class Operator { equalTo, notEqualTo, contains };
    enum Option { noOptions = 0, caseInsensitive = 1 };
    enum class Kind { comparison, andPredicate, orPredicate, notPredicate, invalid };

    // "key == %@", "key != %@", "key CONTAINS %@", each optionally with "[c]" after the operator
    // ("title CONTAINS[c] %@"); each "%@" takes the next argument. A format it cannot read gives
    // an invalid predicate, which makes any fetch with it fail.
    static Predicate format(const QString& format, const QList<ObjectValue>& arguments = {});

    Kind kind() const;
    // The key path, operator, value and options of a comparison.
    const QString& keyPath() const;
    Operator operatorType() const;
    const ObjectValue& constantValue() const;
    int options() const;
    // The parts of a compound predicate, in order.
    const QList<Predicate>& subpredicates() const;

    // A readable form: parent == nil AND title CONTAINS[c] "x"
    QString description() const;

    // Evaluates against one object, resolving key paths on the object's entity each time. Fetches
    // resolve once (CompiledPredicate); this is for single checks. An unknown key path is false.
    bool evaluate(const ManagedObject& object) const;

    struct Node;

protected:
    explicit Predicate(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    {
    }

private:
    friend class CompiledPredicate;
    std::shared_ptr<const Node> m_node;
};

inline const QString selfKeyPath = QStringLiteral("self");

class ComparisonPredicate : public Predicate {
public:
    // keyPath <type> value. A null object pointer counts as nil.
    ComparisonPredicate(const QString& keyPath, Operator type, const ObjectValue& value, int options = noOptions);

    static ComparisonPredicate isTrue(const QString& keyPath);
    static ComparisonPredicate isFalse(const QString& keyPath);
    static ComparisonPredicate isNil(const QString& keyPath);
    static ComparisonPredicate isNotNil(const QString& keyPath);
    static ComparisonPredicate isEmpty(const QString& keyPath);
    static ComparisonPredicate isNotEmpty(const QString& keyPath);
};

class CompoundPredicate : public Predicate {
public:
    // AND of an empty list matches everything; OR of an empty list matches nothing.
    static CompoundPredicate and_(const QList<Predicate>& predicates);
    static CompoundPredicate or_(const QList<Predicate>& predicates);
    static CompoundPredicate not_(const Predicate& predicate);

private:
    using Predicate::Predicate;
};

// A key path resolved against one entity: to-one hops, then a property (or the object itself).
struct ResolvedKeyPath {
    std::vector<int> hops; // to-one relationships followed in turn
    int property = -1; // the last property; -1 for the object itself
    bool toMany = false;

    // Fails (with a message) when a step does not exist, or a to-many relationship is not last.
    bool resolve(const QString& keyPath, const ObjectModel& model, const EntityDescription& entity, QString* error);
    // The object the last property is read from, or nullptr when a hop is nil.
    const ManagedObject* target(const ManagedObject& object) const;
    // The value at the end of the path (nil for to-many paths and nil hops).
    ObjectValue valueOf(const ManagedObject& object) const;
};

// A predicate resolved against one entity, for evaluating many objects quickly.
class CompiledPredicate {
public:
    // Fails (returns false, with a message) when the predicate is invalid or a key path does not
    // exist on the entity.
    bool compile(const Predicate& predicate, const ObjectModel& model, const EntityDescription& entity, QString* error);
    bool matches(const ManagedObject& object) const;

    struct Step;

private:
    std::shared_ptr<const Step> m_root;
};

// Simple case folding of every character, as CONTAINS[c] compares (for a needle, once per search).
QString caseFolded(QStringView text);
// The same folding written into `out`, which takes text.size() units: folding keeps the length
// (a character outside the BMP folds to one outside it).
void caseFoldInto(QStringView text, char16_t* out);
// Whether `text` contains `needle` (already caseFolded) ignoring case, as CONTAINS[c] decides,
// without folding the text into a copy.
bool containsFolded(QStringView text, QStringView needle);

} // namespace plimsworth
