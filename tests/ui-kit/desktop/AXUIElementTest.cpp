/*
 * Checks the element wrapper and its value box: what comes back for good reads, wrong types,
 * errors and back ends that refuse or hang. The fixture installs one in-memory back end per test
 * as the wrapper's shared back end. A test fills that back end's tables by element handle, calls
 * the wrapper, and then checks the result or the log of writes and actions. The last test needs no
 * fake: it installs three real back ends in turn and clears the shared one itself.
 */
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/AtspiAccessibilityBackend.h"

#include "support/SilentSocket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <functional>
#include <optional>

using namespace plimsworth;

namespace {

// An interface of a few elements: attribute values by element and name, and a log of writes.
class FakeBackend final : public AccessibilityBackend {
public:
    // An attribute that is not listed here reads as attributeUnsupported, so a test leaves one out
    // to provoke that error.
    QHash<quint64, QHash<QString, QVariant>> attributes;
    // A handle with no entry makes pid() fail with invalidUIElement, which stands for a process
    // that has gone.
    QHash<quint64, pid_t> pids;
    // Writes and actions are logged without the element's handle: a test can check what was sent
    // and in which order, not to which element.
    QList<QPair<QString, QVariant>> writes;
    QStringList actions;

    quint64 systemWideHandle() override { return 1; }
    // The offset keeps applications clear of the fixed handles 1, 7 and 8: pid 42 becomes handle
    // 1042.
    quint64 applicationHandle(pid_t pid) override { return 1000 + static_cast<quint64>(pid); }
    AXError elementAtPosition(quint64 root, float x, float y, quint64& element) override
    {
        // Only the system-wide handle 1 can be hit-tested, and a negative coordinate hits nothing.
        // Every other point gives element 7, so a test that compares against a hit must build its
        // window with handle 7.
        if (root != 1 || x < 0 || y < 0) {
            return AXError::noValue;
        }
        element = 7;
        return AXError::success;
    }
    AXError copyAttributeValue(quint64 element, const QString& attribute, QVariant& value) override
    {
        // QHash::value gives an empty inner hash for an unknown element, so the check inserts
        // nothing. The operator[] look-ups below run only once both keys are known to exist.
        if (!attributes.value(element).contains(attribute)) {
            return AXError::attributeUnsupported;
        }
        value = attributes[element][attribute];
        return AXError::success;
    }
    AXError copyAttributeValues(
        quint64 element, const QString& attribute, qsizetype index, qsizetype maxValues, QVariantList& values) override
    {
        const QVariant value = attributes.value(element).value(attribute);
        // The type must match exactly. A missing attribute is an invalid QVariant and so ends here
        // as well, with the same error as a text value.
        if (value.metaType() != QMetaType::fromType<QVariantList>()) {
            return AXError::illegalArgument;
        }
        // mid() stops at the end of the list, so a range past the last value gives fewer values or
        // none and still counts as success.
        values = value.toList().mid(index, maxValues);
        return AXError::success;
    }
    AXError setAttributeValue(quint64, const QString& attribute, const QVariant& value) override
    {
        // The value goes to the log only and not into attributes, so a later read still gives the
        // old value.
        writes.append({ attribute, value });
        return AXError::success;
    }
    AXError isAttributeSettable(quint64 element, const QString& attribute, bool& settable) override
    {
        if (!attributes.value(element).contains(attribute)) {
            return AXError::attributeUnsupported;
        }
        // AXRole is the one attribute reported as read-only; a settable answer needs the attribute
        // to exist first.
        settable = attribute != QStringLiteral("AXRole");
        return AXError::success;
    }
    AXError performAction(quint64, const QString& action) override
    {
        // Logged before the error is returned, so a test can see that the request arrived although
        // it failed.
        actions.append(action);
        return AXError::actionUnsupported; // ignored by the wrapper
    }
    AXError pid(quint64 element, pid_t& pid) override
    {
        if (!pids.contains(element)) {
            return AXError::invalidUIElement;
        }
        pid = pids[element];
        return AXError::success;
    }
};

// GoogleTest builds a new fixture for each test, so the tables and logs start empty every time.
class AXUIElementTest : public ::testing::Test {
protected:
    void SetUp() override { AXUIElement::setBackend(backend); }
    // The back end is process-wide state; left in place, this fake would go on serving the tests
    // that follow.
    void TearDown() override { AXUIElement::setBackend(nullptr); }
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
};

} // namespace

// Boxing checks the C++ type against the kind, and unboxing checks the kind again, so a mismatch
// shows up as an absent result and not as reinterpreted numbers.
TEST(AXValue, BoxesAndUnboxesOnlyUnderTheMatchingKind)
{
    using Kind = AXValue::Kind;
    // Each row: what was boxed under which kind, and whether boxing works.
    EXPECT_TRUE(AXValue::make(QPointF(1, 2), Kind::cgPoint));
    EXPECT_TRUE(AXValue::make(QSizeF(3, 4), Kind::cgSize));
    EXPECT_TRUE(AXValue::make(QRectF(1, 2, 3, 4), Kind::cgRect));
    EXPECT_TRUE(AXValue::make(CFRange { 5, 6 }, Kind::cfRange));
    EXPECT_TRUE(AXValue::make(AXValue::Error(-25200), Kind::axError));
    // A point and a size both hold two numbers, but a point is still refused under the size kind.
    EXPECT_FALSE(AXValue::make(QPointF(1, 2), Kind::cgSize));
    EXPECT_FALSE(AXValue::make(QPointF(1, 2), Kind::illegal));

    const AXValue point = *AXValue::make(QPointF(1, 2), Kind::cgPoint);
    EXPECT_EQ(point.type(), Kind::cgPoint);
    EXPECT_EQ(point.value<QPointF>(), QPointF(1, 2));
    // The template reader tells a mismatch apart from a real zero by giving nullopt; the named
    // readers below cannot.
    EXPECT_EQ(point.value<QSizeF>(), std::nullopt);
    EXPECT_EQ(point.cgPoint(), QPointF(1, 2));
    // Typed readers of another kind give zeros.
    EXPECT_EQ(point.cgRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(point.cgSize(), QSizeF(0, 0));

    const AXValue range = *AXValue::make(CFRange { 5, 6 }, Kind::cfRange);
    EXPECT_EQ(range.value<CFRange>(), (CFRange { 5, 6 }));
    EXPECT_EQ(range.cgPoint(), QPointF(0, 0));
    // A default-made box holds nothing to read, whatever type is asked for.
    EXPECT_EQ(AXValue().value<QPointF>(), std::nullopt);
}

// Reads must tell "absent" from "false" or "zero", so most checks compare with nullopt instead of
// a plain value.
TEST_F(AXUIElementTest, ReadsGiveAbsentResultsForErrorsAndOtherTypes)
{
    const AXUIElement app = AXUIElement::application(42);
    // Handle 7 is the one the fake's hit test returns, which lets the element found at (10, 20)
    // compare equal to this window.
    const AXUIElement window(backend, 7);
    backend->pids[app.handle()] = 42;
    // AXCount is the number 1, to show that it is not turned into true. AXMixed puts one text
    // beside an element, to show that a single stray value empties the whole list.
    backend->attributes[app.handle()] = {
        { QStringLiteral("AXTitle"), QStringLiteral("Editor") },
        { QStringLiteral("AXFrontmost"), true },
        { QStringLiteral("AXCount"), qint64(1) },
        { QStringLiteral("AXWindows"), QVariantList { QVariant::fromValue(window), QVariant::fromValue(window) } },
        { QStringLiteral("AXMixed"), QVariantList { QVariant::fromValue(window), QStringLiteral("x") } },
    };
    backend->attributes[window.handle()] = {
        { QStringLiteral("AXParent"), QVariant::fromValue(app) },
        { QStringLiteral("AXRole"), QStringLiteral("AXWindow") },
    };

    EXPECT_EQ(app.value<QString>(QStringLiteral("AXTitle")), QStringLiteral("Editor"));
    // The text is not converted: asking for another type gives nothing, just like a missing
    // attribute.
    EXPECT_EQ(app.value<qint64>(QStringLiteral("AXTitle")), std::nullopt);
    EXPECT_EQ(app.value<QString>(QStringLiteral("AXMissing")), std::nullopt);
    EXPECT_EQ(app.boolValue(QStringLiteral("AXFrontmost")), true);
    EXPECT_EQ(app.boolValue(QStringLiteral("AXCount")), std::nullopt); // a number is no Boolean
    EXPECT_EQ(app.elements(QStringLiteral("AXWindows")).size(), 2);
    EXPECT_TRUE(app.elements(QStringLiteral("AXTitle")).isEmpty()); // not a list
    EXPECT_TRUE(app.elements(QStringLiteral("AXMixed")).isEmpty()); // not all elements
    EXPECT_EQ(window.parent(), app);
    EXPECT_EQ(app.parent(), std::nullopt);
    // false means the attribute is known and read-only; the missing attribute in the next check
    // gives nullopt instead.
    EXPECT_EQ(window.isSettable(QStringLiteral("AXRole")), false);
    EXPECT_EQ(window.isSettable(QStringLiteral("AXMissing")), std::nullopt);
    EXPECT_EQ(app.pid(), 42);
    // An element whose process has ended.
    EXPECT_EQ(AXUIElement::application(99).pid(), 0);
    EXPECT_EQ(AXUIElement::element(10, 20, AXUIElement::systemWide()), window);
    EXPECT_EQ(AXUIElement::element(-1, 20, AXUIElement::systemWide()), std::nullopt);
}

TEST_F(AXUIElementTest, SizeAndPositionAreBoxedValuesOfTheirKind)
{
    const AXUIElement window(backend, 7);
    // AXSize is boxed as a point on purpose, so the attribute is present but of the wrong kind.
    backend->attributes[7] = {
        { QStringLiteral("AXPosition"), QVariant::fromValue(*AXValue::make(QPointF(5, 6), AXValue::Kind::cgPoint)) },
        { QStringLiteral("AXSize"), QVariant::fromValue(*AXValue::make(QPointF(1, 1), AXValue::Kind::cgPoint)) },
    };
    EXPECT_EQ(window.position(), QPointF(5, 6));
    EXPECT_EQ(window.size(), QSizeF(0, 0)); // boxed under another kind

    const AXUIElement bare(backend, 8);
    // With no attribute at all the size is absent, unlike the zero size given above for a box of
    // the wrong kind.
    EXPECT_EQ(bare.size(), std::nullopt);
    // Setting an absent size must not reach the back end, or an empty value would be written.
    bare.setSize(std::nullopt);
    EXPECT_TRUE(backend->writes.isEmpty());

    // The callback gets the position that was read and its change is written back in one write:
    // (5, 6) with 10 added to x becomes (15, 6), boxed as a point again.
    window.modifyPosition([](std::optional<QPointF>& position) { position->rx() += 10; });
    ASSERT_EQ(backend->writes.size(), 1);
    EXPECT_EQ(backend->writes[0].first, QStringLiteral("AXPosition"));
    const AXValue written = backend->writes[0].second.value<AXValue>();
    EXPECT_EQ(written.type(), AXValue::Kind::cgPoint);
    EXPECT_EQ(written.cgPoint(), QPointF(15, 6));

    window.setSize(QSizeF(300, 200));
    EXPECT_EQ(backend->writes.last().second.value<AXValue>().cgSize(), QSizeF(300, 200));
    // A plain value is passed on as it is, without an AXValue box.
    window.set(QStringLiteral("AXMain"), true);
    EXPECT_EQ(backend->writes.last().second, QVariant(true));
    // The fake answers with an error, so the log is the only proof that the action was sent.
    window.perform(QStringLiteral("AXRaise"));
    EXPECT_EQ(backend->actions, QStringList { QStringLiteral("AXRaise") });
}

TEST(AXUIElement, WithoutPowersOverOtherApplicationsEverythingIsAbsentOrEmpty)
{
    // A refusing back end, and the bus back end with no bus or a hung one.
    testsupport::SilentSocket silent;
    // If nothing listened on the socket, the "hung bus" row would only repeat the case of a bus
    // that cannot be reached.
    ASSERT_TRUE(silent.isListening());
    AccessibilityBusPlaces hung;
    hung.sessionBusAddress = silent.busAddress();
    const struct {
        const char* name;
        std::shared_ptr<AccessibilityBackend> backend;
    } cases[] = {
        { "refusing", std::make_shared<UnavailableAccessibilityBackend>() },
        { "no bus", std::make_shared<AtspiAccessibilityBackend>(AccessibilityBusPlaces()) },
        { "hung bus", std::make_shared<AtspiAccessibilityBackend>(hung) },
    };
    // Each call is bounded on its own (a second at most); one that blocked would wait for the D-Bus
    // library's own 25 s. The longest of them is held to a bound only such a call reaches.
    constexpr qint64 blockedMs = 10000;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        AXUIElement::setBackend(row.backend);
        // Starts again for each back end, so a slow one is reported under its own row name.
        qint64 longest = 0;
        const auto timed = [&](const std::function<void()>& call) {
            QElapsedTimer clock;
            clock.start();
            call();
            // Keeps the maximum and not the sum: twelve calls of up to a second each could pass
            // the 10 s bound without any of them blocking.
            longest = std::max(longest, clock.elapsed());
        };
        // Optional because the element is made inside the first timed call; the calls after it
        // rely on that one having run.
        std::optional<AXUIElement> app;
        // This very process is certainly alive, so the pid of 0 below comes from the back end and
        // not from a dead process.
        timed([&] { app = AXUIElement::application(::getpid()); });
        timed([&] { EXPECT_EQ(app->pid(), 0); });
        timed([&] { EXPECT_EQ(app->size(), std::nullopt); });
        timed([&] { EXPECT_EQ(app->position(), std::nullopt); });
        timed([&] { EXPECT_EQ(app->parent(), std::nullopt); });
        timed([&] { EXPECT_EQ(app->value<QString>(QStringLiteral("AXTitle")), std::nullopt); });
        timed([&] { EXPECT_EQ(app->boolValue(QStringLiteral("AXEnabled")), std::nullopt); });
        timed([&] { EXPECT_TRUE(app->elements(QStringLiteral("AXWindows")).isEmpty()); });
        timed([&] { EXPECT_EQ(app->isSettable(QStringLiteral("AXSize")), std::nullopt); });
        timed([&] { EXPECT_EQ(AXUIElement::element(0, 0, AXUIElement::systemWide()), std::nullopt); });
        timed([&] { app->setSize(QSizeF(1, 1)); }); // does nothing, throws nothing
        timed([&] { app->perform(QStringLiteral("AXRaise")); });
        EXPECT_LT(longest, blockedMs);
    }
    // There is no fixture to do this here, and the last row's back end would otherwise stay
    // installed.
    AXUIElement::setBackend(nullptr);
}
