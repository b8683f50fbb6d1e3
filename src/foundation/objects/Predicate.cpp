/*
 * Builds, parses, describes and evaluates conditions on managed objects. A Predicate is a handle
 * to a tree of nodes, made by the builders or by format(), and mistakes become invalid nodes
 * instead of exceptions. Before matching, CompiledPredicate resolves the key paths of that tree
 * against a model and an entity, giving a tree of steps that works with property indices. Matching
 * then walks the steps for each object and hands the values it finds to compare(). Case folding is
 * done here as well, so that a search constant is folded once and not for each object.
 */
#include "foundation/objects/Predicate.h"

#include "foundation/objects/ManagedObject.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/ObjectModel.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace plimsworth {

// A comparison fills keyPath, op, value and options, a compound predicate fills children, and an
// invalid one fills error; the remaining fields keep their defaults.
struct Predicate::Node {
    Kind kind = Kind::invalid;
    QString keyPath;
    Operator op = Operator::equalTo;
    ObjectValue value;
    int options = noOptions;
    QList<Predicate> children;
    QString error; // why an invalid predicate is invalid
};

namespace {

// The accessors return references, so they need lasting empty objects to refer to when a node's
// kind has no such field.
const QList<Predicate> noChildren;
const ObjectValue nilValue;
const QString noKeyPath;

// Simple case folding of every BMP unit, looked up instead of computed while searching; surrogates
// map to themselves (pairs are folded together where they occur).
const char16_t* foldTable()
{
    // A function-local static is built once, at first use, even when several threads search at the
    // same time.
    static const std::unique_ptr<char16_t[]> table = [] {
        auto folded = std::make_unique<char16_t[]>(0x10000);
        // The counter is wider than 16 bits because it has to reach 0x10000 for the loop to end.
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            const bool surrogate = unit >= 0xD800 && unit < 0xE000;
            folded[unit] = surrogate ? char16_t(unit) : char16_t(QChar::toCaseFolded(unit));
        }
        return folded;
    }();
    return table.get();
}

} // namespace

// `out` needs room for text.size() units. Folding is one character to one character, so positions
// and length are kept, and no terminator is written.
void caseFoldInto(QStringView text, char16_t* out)
{
    const char16_t* fold = foldTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A well-formed pair is folded as one character: U+10400 (D801 DC00) becomes U+10428 (D801
        // DC28). A lone surrogate goes through the table and stays as it is.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t pair = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            out[i] = QChar::highSurrogate(pair);
            out[i + 1] = QChar::lowSurrogate(pair);
            ++i;
        } else {
            out[i] = fold[unit];
        }
    }
}

QString caseFolded(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    caseFoldInto(text, reinterpret_cast<char16_t*>(folded.data()));
    return folded;
}

// `needle` must already be folded, as by caseFolded(), while `text` is folded unit by unit during
// the search. This avoids making a folded copy of each text that is searched.
bool containsFolded(QStringView text, QStringView needle)
{
    if (needle.isEmpty()) {
        return true;
    }
    const char16_t* fold = foldTable();
    const char16_t first = needle[0].unicode();
    // This is negative when the needle is longer than the text, and the loop then does not run.
    // For "Grocery List" and "list" it is 12 - 4 = 8, which is just where the match starts.
    const qsizetype last = text.size() - needle.size();
    for (qsizetype start = 0; start <= last; ++start) {
        // Comparing the first unit rejects most starting points cheaply before the full comparison
        // below.
        if (fold[text[start].unicode()] != first) {
            continue;
        }
        qsizetype t = start;
        qsizetype n = 0;
        while (n < needle.size() && t < text.size()) {
            const char16_t unit = text[t].unicode();
            if (QChar::isHighSurrogate(unit) && t + 1 < text.size() && text[t + 1].isLowSurrogate()) {
                const char32_t pair = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[t + 1].unicode()));
                // A pair consumes two units on both sides, so the needle must have two left. This
                // check also keeps n from passing the needle's end.
                if (n + 1 >= needle.size() || needle[n].unicode() != QChar::highSurrogate(pair)
                    || needle[n + 1].unicode() != QChar::lowSurrogate(pair)) {
                    break;
                }
                t += 2;
                n += 2;
            } else if (fold[unit] == needle[n].unicode()) {
                ++t;
                ++n;
            } else {
                break;
            }
        }
        // A mismatch or the end of the text leaves n short of the needle's size, so equality here
        // means a full match.
        if (n == needle.size()) {
            return true;
        }
    }
    return false;
}

namespace {

// Case matters only between two texts; any other combination falls back to valuesEqual().
bool caseInsensitiveEqual(const ObjectValue& a, const ObjectValue& b)
{
    const QString* left = std::get_if<QString>(&a);
    const QString* right = std::get_if<QString>(&b);
    if (left != nullptr && right != nullptr) {
        return left->compare(*right, Qt::CaseInsensitive) == 0;
    }
    return valuesEqual(a, b);
}

// Compares a resolved value with a constant; `members` is the to-many set when the path ends in one.
// `folded` is the constant text case-folded, for case-insensitive CONTAINS.
bool compare(const ObjectValue& value, const std::vector<ManagedObject*>* members, Predicate::Operator op,
    const ObjectValue& constant, bool ignoresCase, const QString& folded)
{
    switch (op) {
    case Predicate::Operator::equalTo:
    case Predicate::Operator::notEqualTo: {
        // A to-many set never equals a constant, so on such a path == gives false and != gives
        // true.
        const bool equal = members == nullptr
            && (ignoresCase ? caseInsensitiveEqual(value, constant) : valuesEqual(value, constant));
        // This passes `equal` through for == and negates it for !=. A nil value therefore
        // satisfies != against any constant that is not nil.
        return (op == Predicate::Operator::equalTo) == equal;
    }
    case Predicate::Operator::contains:
        if (members != nullptr) {
            // Membership goes by object identity. A constant that is not an object, nil included,
            // is in no set.
            ManagedObject* const* wanted = std::get_if<ManagedObject*>(&constant);
            return wanted != nullptr && std::find(members->begin(), members->end(), *wanted) != members->end();
        }
        if (const QString* text = std::get_if<QString>(&value)) {
            if (const QString* part = std::get_if<QString>(&constant)) {
                // `folded` is filled in when the predicate is compiled, if the constant is a text
                // and case is ignored, which is just when it is read here.
                return ignoresCase ? containsFolded(*text, folded) : text->contains(*part);
            }
        }
        return false;
    }
    return false;
}

// The error travels inside the predicate and comes out when compile() meets the node, so a caller
// of format() has nothing to catch.
std::shared_ptr<Predicate::Node> invalidNode(QString error)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Kind::invalid;
    node->error = std::move(error);
    return node;
}

} // namespace

// ---- ResolvedKeyPath ----

bool ResolvedKeyPath::resolve(
    const QString& keyPath, const ObjectModel& model, const EntityDescription& entity, QString* error)
{
    // Resetting first lets the same object be resolved again. The values set here also describe
    // the path to the object itself: no hops and property -1.
    hops.clear();
    property = -1;
    toMany = false;
    if (keyPath == selfKeyPath) {
        return true;
    }
    // For "folder.owner.name" the hops are the index of folder in the starting entity and that of
    // owner in folder's destination; `property` is the index of name in owner's destination.
    const EntityDescription* current = &entity;
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const int index = current->propertyIndex(parts[i]);
        const bool last = i + 1 == parts.size();
        // Parts before the last must be to-one, since each has to lead to a single object. The
        // last may be an attribute or either kind of relationship.
        if (index < 0 || (!last && current->properties[index].kind != PropertyDescription::Kind::toOne)) {
            if (error != nullptr) {
                *error = QStringLiteral("keypath %1 not found in entity %2").arg(keyPath, entity.name);
            }
            return false;
        }
        if (last) {
            property = index;
            toMany = current->properties[index].isToMany();
        } else {
            hops.push_back(index);
            // `destination` is an index that the ObjectModel constructor fills in, so `entity` has
            // to be one of this model's own entities and not a loose description.
            current = &model.entities()[current->properties[index].destination];
        }
    }
    return true;
}

// Follows the hops and returns the object that holds the final property, or nullptr as soon as a
// link is missing. Without hops that is `object` itself.
const ManagedObject* ResolvedKeyPath::target(const ManagedObject& object) const
{
    const ManagedObject* current = &object;
    for (int hop : hops) {
        current = current->object(hop);
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

ObjectValue ResolvedKeyPath::valueOf(const ManagedObject& object) const
{
    const ManagedObject* at = target(object);
    // A missing link reads as nil. A to-many path gives nil as well, because its set does not fit
    // in a single value; Step::matches() reads such sets itself.
    if (at == nullptr || toMany) {
        return {};
    }
    if (property < 0) {
        // ObjectValue holds non-const pointers, so the cast is needed to return the object itself
        // as a value.
        return const_cast<ManagedObject*>(at);
    }
    return at->value(property);
}

// ---- Predicate ----

Predicate::Kind Predicate::kind() const
{
    return m_node->kind;
}
const QString& Predicate::keyPath() const
{
    return m_node->kind == Kind::comparison ? m_node->keyPath : noKeyPath;
}
Predicate::Operator Predicate::operatorType() const
{
    return m_node->op;
}
const ObjectValue& Predicate::constantValue() const
{
    return m_node->kind == Kind::comparison ? m_node->value : nilValue;
}
int Predicate::options() const
{
    return m_node->options;
}
const QList<Predicate>& Predicate::subpredicates() const
{
    return m_node->kind == Kind::comparison ? noChildren : m_node->children;
}

QString Predicate::description() const
{
    switch (m_node->kind) {
    case Kind::comparison: {
        static const char* const names[] = { "==", "!=", "CONTAINS" };
        // The operator's numeric value picks the name, so the array must stay in the order of the
        // Operator enumeration.
        QString text = m_node->keyPath + QLatin1Char(' ') + QLatin1String(names[static_cast<int>(m_node->op)]);
        if (m_node->options & caseInsensitive) {
            text += QStringLiteral("[c]");
        }
        return text + QLatin1Char(' ') + describeValue(m_node->value);
    }
    case Kind::notPredicate:
        return QStringLiteral("NOT ") + m_node->children.first().description();
    case Kind::andPredicate:
    case Kind::orPredicate: {
        const bool isAnd = m_node->kind == Kind::andPredicate;
        // These texts agree with matching, where an AND without children accepts each object and
        // an OR without children accepts none.
        if (m_node->children.isEmpty()) {
            return isAnd ? QStringLiteral("TRUEPREDICATE") : QStringLiteral("FALSEPREDICATE");
        }
        QStringList parts;
        for (const Predicate& child : m_node->children) {
            // Brackets keep the grouping readable, as in (a == 1 OR b == 2) AND c == 3.
            const bool nested = child.kind() == Kind::andPredicate || child.kind() == Kind::orPredicate;
            parts << (nested ? QLatin1Char('(') + child.description() + QLatin1Char(')') : child.description());
        }
        return parts.join(isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    case Kind::invalid:
        return QStringLiteral("<invalid: %1>").arg(m_node->error);
    }
    return {};
}

// Compiles the predicate anew on each call, so a loop over many objects is better served by one
// CompiledPredicate. The model comes from the object's context: without a context, or if compiling
// fails, the answer is false.
bool Predicate::evaluate(const ManagedObject& object) const
{
    const ManagedObjectContext* context = object.managedObjectContext();
    CompiledPredicate compiled;
    return context != nullptr && compiled.compile(*this, context->model(), object.entity(), nullptr)
        && compiled.matches(object);
}

Predicate Predicate::format(const QString& format, const QList<ObjectValue>& arguments)
{
    // Accepts one comparison: a dotted key path, an operator, optional flags in brackets and the
    // placeholder %@. For "title contains[c] %@" the captures are "title", "contains" and "c".
    static const QRegularExpression grammar(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*)\s*)"
                       R"((==|=|!=|<>|CONTAINS)(?:\[([A-Za-z]*)\])?\s*%@\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = grammar.match(format);
    if (!match.hasMatch()) {
        return Predicate(invalidNode(QStringLiteral("unable to parse the format string \"%1\"").arg(format)));
    }
    if (arguments.size() != 1) {
        return Predicate(invalidNode(QStringLiteral("the format string \"%1\" takes one argument").arg(format)));
    }
    // Absent and empty brackets both give an empty capture, which means no options.
    const QString flags = match.captured(3).toLower();
    if (!flags.isEmpty() && flags != QStringLiteral("c")) {
        return Predicate(invalidNode(QStringLiteral("unsupported options [%1] in \"%2\"").arg(flags, format)));
    }
    const QString op = match.captured(2).toUpper();
    const Operator type = op == QStringLiteral("CONTAINS")           ? Operator::contains
        : (op == QStringLiteral("!=") || op == QStringLiteral("<>")) ? Operator::notEqualTo
                                                                     : Operator::equalTo;
    QString keyPath = match.captured(1);
    // SELF is accepted in any case but stored as selfKeyPath, because resolve() compares the path
    // exactly.
    if (keyPath.compare(QStringLiteral("self"), Qt::CaseInsensitive) == 0) {
        keyPath = selfKeyPath;
    }
    return ComparisonPredicate(keyPath, type, arguments.first(), flags.isEmpty() ? noOptions : caseInsensitive);
}

// ---- Builders ----

ComparisonPredicate::ComparisonPredicate(const QString& keyPath, Operator type, const ObjectValue& value, int options)
    : Predicate([&] {
        // The base class takes a finished node, so the lambda fills one in before the base is
        // constructed.
        auto node = std::make_shared<Node>();
        node->kind = Kind::comparison;
        node->keyPath = keyPath;
        node->op = type;
        ManagedObject* const* object = std::get_if<ManagedObject*>(&value);
        // A null object pointer becomes nil here. Left as it was, it would rank as an object, and
        // valuesEqual() would find it different from nil.
        node->value = (object != nullptr && *object == nullptr) ? ObjectValue() : value;
        node->options = options;
        return node;
    }())
{
}

// Numbers and Booleans compare by value, so a stored 1 matches too. A nil value matches neither
// isTrue() nor isFalse().
ComparisonPredicate ComparisonPredicate::isTrue(const QString& keyPath)
{
    return { keyPath, Operator::equalTo, true };
}
ComparisonPredicate ComparisonPredicate::isFalse(const QString& keyPath)
{
    return { keyPath, Operator::equalTo, false };
}
ComparisonPredicate ComparisonPredicate::isNil(const QString& keyPath)
{
    return { keyPath, Operator::equalTo, {} };
}
ComparisonPredicate ComparisonPredicate::isNotNil(const QString& keyPath)
{
    return { keyPath, Operator::notEqualTo, {} };
}
// Nil and text are different kinds, so a missing value does not count as empty; it satisfies
// isNotEmpty() instead.
ComparisonPredicate ComparisonPredicate::isEmpty(const QString& keyPath)
{
    return { keyPath, Operator::equalTo, QString() };
}
ComparisonPredicate ComparisonPredicate::isNotEmpty(const QString& keyPath)
{
    return { keyPath, Operator::notEqualTo, QString() };
}

namespace {
std::shared_ptr<Predicate::Node> compoundNode(Predicate::Kind kind, const QList<Predicate>& children)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = kind;
    node->children = children;
    return node;
}
} // namespace

CompoundPredicate CompoundPredicate::and_(const QList<Predicate>& predicates)
{
    return CompoundPredicate(compoundNode(Kind::andPredicate, predicates));
}

CompoundPredicate CompoundPredicate::or_(const QList<Predicate>& predicates)
{
    return CompoundPredicate(compoundNode(Kind::orPredicate, predicates));
}

// Stores exactly one child, which description() and Step::matches() rely on when they take the
// first without checking.
CompoundPredicate CompoundPredicate::not_(const Predicate& predicate)
{
    return CompoundPredicate(compoundNode(Kind::notPredicate, { predicate }));
}

// ---- CompiledPredicate ----

struct CompiledPredicate::Step {
    Predicate::Kind kind = Predicate::Kind::invalid;
    ResolvedKeyPath path;
    Predicate::Operator op = Predicate::Operator::equalTo;
    ObjectValue value;
    bool ignoresCase = false;
    QString folded; // the constant text case-folded
    std::vector<Step> children;

    // Evaluates this step and, for compounds, its children. AND and OR stop at the first child
    // that settles the result.
    bool matches(const ManagedObject& object) const
    {
        switch (kind) {
        case Predicate::Kind::comparison: {
            const ManagedObject* at = path.target(object);
            if (path.toMany) {
                static const std::vector<ManagedObject*> none;
                // When a link before the set is missing, an empty set stands in for it, so the
                // comparison still follows the to-many rules: CONTAINS fails and != holds.
                return compare({}, at != nullptr ? &at->objects(path.property) : &none, op, value, ignoresCase, folded);
            }
            if (at == nullptr) {
                // A broken path compares as nil, so "folder.name" == nil holds for an object
                // without a folder.
                return compare({}, nullptr, op, value, ignoresCase, folded);
            }
            if (path.property < 0) {
                return compare(const_cast<ManagedObject*>(at), nullptr, op, value, ignoresCase, folded);
            }
            return compare(at->value(path.property), nullptr, op, value, ignoresCase, folded);
        }
        case Predicate::Kind::andPredicate:
            return std::all_of(children.begin(), children.end(), [&](const Step& s) { return s.matches(object); });
        case Predicate::Kind::orPredicate:
            return std::any_of(children.begin(), children.end(), [&](const Step& s) { return s.matches(object); });
        case Predicate::Kind::notPredicate:
            return !children.front().matches(object);
        case Predicate::Kind::invalid:
            return false;
        }
        return false;
    }
};

namespace {

// Copies the predicate tree into steps, depth first, and stops at the first error. `error` may be
// null when the caller does not want the reason.
bool build(const Predicate& predicate, const ObjectModel& model, const EntityDescription& entity,
    CompiledPredicate::Step& step, QString* error)
{
    step.kind = predicate.kind();
    switch (predicate.kind()) {
    case Predicate::Kind::invalid:
        if (error != nullptr) {
            *error = predicate.description();
        }
        return false;
    case Predicate::Kind::comparison:
        step.op = predicate.operatorType();
        step.value = predicate.constantValue();
        step.ignoresCase = predicate.options() & Predicate::caseInsensitive;
        if (const QString* text = std::get_if<QString>(&step.value); text != nullptr && step.ignoresCase) {
            // Folding the constant here does the work once per compilation instead of once per
            // object tested.
            step.folded = caseFolded(*text);
        }
        return step.path.resolve(predicate.keyPath(), model, entity, error);
    default:
        for (const Predicate& child : predicate.subpredicates()) {
            step.children.emplace_back();
            // The reference to the last child stays valid during the recursion, which adds to that
            // child's own list and not to this one.
            if (!build(child, model, entity, step.children.back(), error)) {
                return false;
            }
        }
        return true;
    }
}

} // namespace

bool CompiledPredicate::compile(
    const Predicate& predicate, const ObjectModel& model, const EntityDescription& entity, QString* error)
{
    // The new tree is built aside and installed only when complete. A failure also drops a tree
    // compiled earlier, so matches() cannot go on using an outdated condition.
    auto root = std::make_shared<Step>();
    if (!build(predicate, model, entity, *root, error)) {
        m_root.reset();
        return false;
    }
    m_root = std::move(root);
    return true;
}

// Without a compiled tree nothing matches. The object should be of the entity given to compile(),
// since the steps hold that entity's property indices.
bool CompiledPredicate::matches(const ManagedObject& object) const
{
    return m_root && m_root->matches(object);
}

} // namespace plimsworth
