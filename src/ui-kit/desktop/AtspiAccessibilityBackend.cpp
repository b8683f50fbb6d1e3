/*
 * Turns attribute reads and writes, actions and hit tests on numbered elements into messages on
 * the accessibility bus. A call on an element passes through begin, which starts the shared
 * deadline, makes sure the bus is connected and resolves the handle to a library object; helpers
 * then ask canSend before further messages. Objects that come back from the bus go through adopt,
 * which gives them a handle and keeps their reference, so results can name them in later calls.
 * Window geometry and raising fall back to the X window manager when the bus does not do the job.
 */
#include "ui-kit/desktop/AtspiAccessibilityBackend.h"

#include "foundation/ValueHelpers.h"
#include "ui-kit/desktop/AccessibilityNames.h"
#include "ui-kit/desktop/X11.h"
#include "ui-kit/desktop/X11TopLevelWindow.h"

// The accessibility library's headers use "signals" as a plain name.
#pragma push_macro("signals")
#undef signals
#include <atspi/atspi.h>
#pragma pop_macro("signals")

#include <QMetaType>
#include <QRect>

#include <algorithm>
#include <vector>

namespace plimsworth {

namespace Names = AccessibilityNames;

namespace {

// How long one message waits at most, and how long each step of finding the bus may take.
constexpr std::chrono::milliseconds messageLimit { 700 };
// Used as an upper bound only: connected() gives a step a quarter of the remaining time when that
// is shorter.
constexpr std::chrono::milliseconds busStepLimit { 200 };
// Bounds the descent in deepestAt, so a toolkit whose elements keep answering with one another
// cannot hold it in the loop.
constexpr int deepestLevels = 64;
// Caps the children taken in one read, whatever count the element reports or the caller asks for.
constexpr qsizetype maximumChildren = 9999;
// Fixed, so it can be given out before the bus is found. New handles count up from 2, and 0 stands
// for no handle.
constexpr quint64 desktopHandle = 1;

// Only unknown is tried again; connected and failed are final for the process and hold for every
// back end in it, since the state is not a member.
enum class BusState { unknown, connected, failed };
// The accessibility library keeps one connection per process.
BusState busState = BusState::unknown;

// Lets unique_ptr give back one GObject reference. The deleter is not run for a null pointer, so a
// getter that returns null needs no special case.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
// Owns exactly one reference. An object borrowed from m_entries needs a g_object_ref of its own
// before it goes in here, or the entry's reference would be given away.
template <typename T> using Ref = std::unique_ptr<T, GObjectRelease>;

// Receives a GLib error and frees it at scope end. GLib wants the pointer to be null when a call
// starts, so one holder may serve several calls only while none of them has failed.
struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    GError** out() { return &error; }
    bool failed() const { return error != nullptr; }
};

// Takes ownership of the string and frees it with GLib's allocator. A null pointer gives an empty
// string, as both fromUtf8 and g_free accept null.
QString takeText(gchar* text)
{
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

} // namespace

AtspiAccessibilityBackend::AtspiAccessibilityBackend(AccessibilityBusPlaces places)
    : m_places(std::move(places))
{
}

// The references are owned by m_entries alone; m_handles holds the same pointers without owning
// them. Entries of applications still awaited have none to release.
AtspiAccessibilityBackend::~AtspiAccessibilityBackend()
{
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.accessible != nullptr) {
            g_object_unref(entry.accessible);
        }
    }
}

// Finds the bus at most once successfully per process. A failed search leaves the state unknown,
// while a library that was already started or does not start settles it as failed for good.
bool AtspiAccessibilityBackend::connected()
{
    if (busState != BusState::unknown) {
        return busState == BusState::connected;
    }
    const auto left = std::chrono::milliseconds(m_deadline.remainingTime());
    // A step gets a quarter of the time left, at most 200 ms: with 900 ms left it is 200, with 400
    // left it is 100. Below 4 ms the division gives 0 and the search is not begun.
    const std::chrono::milliseconds step = std::min(busStepLimit, left / 4);
    if (step.count() <= 0 || !reachableAccessibilityBus(m_places, step)) {
        return false; // asked again on a later call
    }
    // Started by something else in this process, the library may hold no bus, and it ends the
    // process when asked to use the bus it does not have: better not to use it at all.
    if (atspi_is_initialized()) {
        busState = BusState::failed;
        return false;
    }
    // The bus answered just now, so the library's own (unbounded) look-up finds it at once.
    atspi_set_timeout(static_cast<gint>(messageLimit.count()), -1);
    busState = atspi_init() == 0 ? BusState::connected : BusState::failed;
    return busState == BusState::connected;
}

// Must be asked right before a message, because it also sets the library's process-wide timeout:
// with 300 ms left the next message waits at most 300 ms, with 900 left at most 700. Before the
// first startCall the default deadline counts as expired, so nothing is sent.
bool AtspiAccessibilityBackend::canSend() const
{
    const qint64 left = m_deadline.remainingTime();
    if (left <= 0) {
        return false;
    }
    atspi_set_timeout(static_cast<gint>(std::min<qint64>(left, messageLimit.count())), -1);
    return true;
}

void AtspiAccessibilityBackend::startCall()
{
    m_deadline = QDeadlineTimer(callLimit);
}

// Common entry of the calls that take an element. The pointer it fills in is borrowed from
// m_entries, so callers must not unref it. Time used up by the search for the bus or the
// application turns a successful look-up into cannotComplete.
AXError AtspiAccessibilityBackend::begin(quint64 handle, Accessible*& accessible)
{
    startCall();
    const AXError reached = reach(handle, accessible);
    if (reached == AXError::success && !canSend()) {
        return AXError::cannotComplete;
    }
    return reached;
}

// Resolves a handle without starting a new deadline. The bus check has to come first, since both
// the desktop and the application look-up below use the library.
AXError AtspiAccessibilityBackend::reach(quint64 handle, Accessible*& accessible)
{
    accessible = nullptr;
    if (!connected()) {
        return AXError::apiDisabled;
    }
    // The desktop's entry is made on first use, because systemWideHandle gives out the number
    // without touching the bus.
    if (handle == desktopHandle && !m_entries.contains(desktopHandle)) {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        if (desktop == nullptr) {
            return AXError::cannotComplete;
        }
        m_entries.insert(desktopHandle, Entry { desktop, 0 });
        m_handles.insert(desktop, desktopHandle);
    }
    const auto found = m_entries.find(handle);
    if (found == m_entries.end()) {
        return AXError::invalidUIElement;
    }
    if (found->accessible == nullptr) {
        // An application that was not on the bus when it was asked for.
        Accessible* application = findApplication(found->pid);
        if (application == nullptr) {
            return AXError::invalidUIElement;
        }
        // The entry keeps the reference that findApplication handed over, so later calls skip the
        // search.
        found->accessible = application;
        // The application may have been adopted already, for example as some window's parent. If
        // it is known as 5 and was awaited as 3, both entries hold a reference and both handles
        // work, but new results go on naming it 5.
        if (!m_handles.contains(application)) {
            m_handles.insert(application, handle);
        }
    }
    accessible = found->accessible;
    return AXError::success;
}

// Consumes the caller's reference in either case: a known object already has one in m_entries, so
// the extra is dropped; a new one is stored. Because entries keep their objects alive, an address
// in m_handles cannot be reused for another object, which is what makes the pointer a valid key.
quint64 AtspiAccessibilityBackend::adopt(Accessible* reference)
{
    if (const quint64 known = m_handles.value(reference); known != 0) {
        g_object_unref(reference);
        return known;
    }
    const quint64 handle = m_nextHandle++;
    m_entries.insert(handle, Entry { reference, 0 });
    m_handles.insert(reference, handle);
    return handle;
}

// Needs the back end to be owned by a shared_ptr; otherwise the lock gives null and the element
// would have no back end.
QVariant AtspiAccessibilityBackend::elementValue(quint64 handle)
{
    return QVariant::fromValue(AXUIElement(weak_from_this().lock(), handle));
}

// Asks the desktop's children one by one for their process id. The reference returned belongs to
// the caller. Null means not found or out of time, and an application that does not answer is
// passed over.
AtspiAccessibilityBackend::Accessible* AtspiAccessibilityBackend::findApplication(pid_t pid)
{
    const Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop || !canSend()) {
        return nullptr;
    }
    const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (gint i = 0; i < count && canSend(); ++i) {
        Ref<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!application || !canSend()) {
            continue;
        }
        GErrorHolder error;
        const guint owner = atspi_accessible_get_process_id(application.get(), error.out());
        if (!error.failed() && static_cast<pid_t>(owner) == pid) {
            // release() keeps the reference alive past the Ref, for adopt or the waiting entry to
            // own.
            return application.release();
        }
    }
    return nullptr;
}

quint64 AtspiAccessibilityBackend::systemWideHandle()
{
    return desktopHandle;
}

// Gives a handle for any positive pid, even with no bus or no such application yet; 0 is the
// answer for other pids. The handle is remembered per pid, so repeated calls return the same
// number without a message.
quint64 AtspiAccessibilityBackend::applicationHandle(pid_t pid)
{
    if (pid <= 0) {
        return 0;
    }
    if (const quint64 known = m_applications.value(pid); known != 0) {
        return known;
    }
    // This call does not pass through begin, so it must set the deadline itself before connected()
    // and findApplication() read it.
    startCall();
    Accessible* application = connected() ? findApplication(pid) : nullptr;
    quint64 handle = 0;
    if (application != nullptr) {
        handle = adopt(application);
    } else {
        handle = m_nextHandle++;
        // A placeholder with only the pid; reach fills in the object on the first use that finds
        // the application.
        m_entries.insert(handle, Entry { nullptr, pid });
    }
    m_applications.insert(pid, handle);
    return handle;
}

// Element helpers. Each sends at most a few messages, each only when the call has time left.
namespace {

std::optional<AtspiRole> roleOf(AtspiAccessible* accessible)
{
    GErrorHolder error;
    const AtspiRole role = atspi_accessible_get_role(accessible, error.out());
    return error.failed() ? std::nullopt : std::optional<AtspiRole>(role);
}

// Whether the element is in `state`; absent when its states cannot be read.
std::optional<bool> hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    // A defunct element's object has gone, so its other states say nothing and are reported as
    // unreadable rather than false.
    if (!states || atspi_state_set_contains(states.get(), ATSPI_STATE_DEFUNCT)) {
        return std::nullopt;
    }
    return atspi_state_set_contains(states.get(), state) != FALSE;
}

std::optional<QRect> screenExtents(AtspiAccessible* accessible)
{
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component) {
        return std::nullopt;
    }
    GErrorHolder error;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out());
    if (rect == nullptr || error.failed()) {
        // Covers both ways of failing: g_free accepts the null pointer as well as a rectangle that
        // came with an error.
        g_free(rect);
        return std::nullopt;
    }
    const QRect extents(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return extents;
}

// Some reads of the library give an empty result where the element could not be reached; an
// element that still answers for its role is there.
bool answers(AtspiAccessible* accessible)
{
    return roleOf(accessible).has_value();
}

// Runs one of the library's string getters. An empty string counts as a real value only if the
// element still answers for its role; otherwise the result is absent, so a vanished element is not
// mistaken for an untitled one.
std::optional<QString> textOf(gchar* (*read)(AtspiAccessible*, GError**), AtspiAccessible* accessible)
{
    GErrorHolder error;
    gchar* text = read(accessible, error.out());
    if (error.failed()) {
        g_free(text);
        return std::nullopt;
    }
    QString result = takeText(text);
    if (result.isEmpty() && !answers(accessible)) {
        return std::nullopt;
    }
    return result;
}

// Keeps one name per action in bus order, an empty one included, because performAction uses a
// position in this list as the action's index on the bus.
QStringList actionNames(AtspiAction* action)
{
    QStringList names;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count; ++i) {
        names.append(takeText(atspi_action_get_action_name(action, i, nullptr)));
    }
    return names;
}

} // namespace

// The order decides what an element with several interfaces reads as: checked state first, then
// number, then text. An element with both a number and text therefore gives the number.
// valueSettable checks in the same order.
std::optional<QVariant> AtspiAccessibilityBackend::readValue(Accessible* accessible)
{
    const std::optional<AtspiRole> role = roleOf(accessible);
    if (role && Names::isCheckable(*role) && canSend()) {
        const std::optional<bool> checked = hasState(accessible, ATSPI_STATE_CHECKED);
        return checked ? std::optional<QVariant>(qint64(*checked ? 1 : 0)) : std::nullopt;
    }
    if (const Ref<AtspiValue> value(atspi_accessible_get_value_iface(accessible)); value && canSend()) {
        GErrorHolder error;
        const double current = atspi_value_get_current_value(value.get(), error.out());
        return error.failed() ? std::nullopt : std::optional<QVariant>(current);
    }
    if (const Ref<AtspiText> text(atspi_accessible_get_text_iface(accessible)); text && canSend()) {
        GErrorHolder error;
        const gint count = atspi_text_get_character_count(text.get(), error.out());
        if (error.failed() || !canSend()) {
            return std::nullopt;
        }
        gchar* contents = atspi_text_get_text(text.get(), 0, count, error.out());
        if (error.failed()) {
            g_free(contents);
            return std::nullopt;
        }
        return QVariant(takeText(contents));
    }
    return std::nullopt;
}

// Reads a slice of the children, clipped to those that exist: with 10 children, from 8 and count
// 5, end is 10 and elements 8 and 9 are returned. A start past the end gives an empty list. If
// time runs out midway, the children read so far are the result; a child that cannot be fetched is
// left out.
std::optional<QVariantList> AtspiAccessibilityBackend::childElements(
    Accessible* accessible, qsizetype from, qsizetype count)
{
    if (!canSend()) {
        return std::nullopt;
    }
    GErrorHolder error;
    const gint total = atspi_accessible_get_child_count(accessible, error.out());
    // A count of 0 may also come from an element that is gone, so with time left it is confirmed
    // by asking for the role.
    if (error.failed() || total < 0 || (total == 0 && canSend() && !answers(accessible))) {
        return std::nullopt;
    }
    QVariantList children;
    const qsizetype end = std::min<qsizetype>(total, from + std::min(count, maximumChildren));
    for (qsizetype i = std::max<qsizetype>(from, 0); i < end && canSend(); ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, static_cast<gint>(i), nullptr)) {
            children.append(elementValue(adopt(child)));
        }
    }
    return children;
}

// Absent covers an unknown attribute, a failed read and a spent deadline alike; copyAttributeValue
// reports all of them as noValue.
std::optional<QVariant> AtspiAccessibilityBackend::readAttribute(Accessible* accessible, const QString& attribute)
{
    if (!canSend()) {
        return std::nullopt;
    }
    if (attribute == Names::parent) {
        AtspiAccessible* parent = atspi_accessible_get_parent(accessible, nullptr);
        return parent != nullptr ? std::optional<QVariant>(elementValue(adopt(parent))) : std::nullopt;
    }
    if (attribute == Names::role) {
        const std::optional<AtspiRole> role = roleOf(accessible);
        if (!role) {
            return std::nullopt;
        }
        // Only the text role needs the extra state message to tell one line from several; an
        // unreadable state counts as a single line.
        const bool multiLine
            = *role == ATSPI_ROLE_TEXT && canSend() && hasState(accessible, ATSPI_STATE_MULTI_LINE).value_or(false);
        // The name is worked out before the parent is asked about, so the messages of
        // isTopLevelWindow are spent only on containers.
        const QString name = Names::axRole(*role, multiLine);
        // An application's children are its windows, whatever their toolkit calls them.
        if (Names::isContainer(name) && isTopLevelWindow(accessible)) {
            return QVariant(Names::axRole(ATSPI_ROLE_WINDOW));
        }
        return QVariant(name);
    }
    if (attribute == Names::roleDescription) {
        return textOf(atspi_accessible_get_localized_role_name, accessible);
    }
    if (attribute == Names::title) {
        return textOf(atspi_accessible_get_name, accessible);
    }
    if (attribute == Names::description) {
        return textOf(atspi_accessible_get_description, accessible);
    }
    if (attribute == Names::value) {
        return readValue(accessible);
    }
    if (attribute == Names::children || (attribute == Names::windows && roleOf(accessible) == ATSPI_ROLE_APPLICATION)) {
        const std::optional<QVariantList> children = childElements(accessible, 0, maximumChildren);
        return children ? std::optional<QVariant>(*children) : std::nullopt;
    }
    if (attribute == Names::focused || attribute == Names::enabled) {
        const std::optional<bool> state
            = hasState(accessible, attribute == Names::focused ? ATSPI_STATE_FOCUSED : ATSPI_STATE_ENABLED);
        return state ? std::optional<QVariant>(*state) : std::nullopt;
    }
    if (attribute == Names::size || attribute == Names::position) {
        const std::optional<QRect> extents = screenExtents(accessible);
        if (!extents) {
            return std::nullopt;
        }
        const std::optional<AXValue> box = attribute == Names::size
            ? AXValue::make(QSizeF(extents->size()), AXValue::Kind::cgSize)
            : AXValue::make(QPointF(extents->topLeft()), AXValue::Kind::cgPoint);
        // Each kind is built from the matching Qt type just above, and the result is dereferenced
        // without a check, so the two must stay paired.
        return QVariant::fromValue(*box);
    }
    return std::nullopt;
}

AXError AtspiAccessibilityBackend::copyAttributeValue(quint64 element, const QString& attribute, QVariant& value)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    std::optional<QVariant> read = readAttribute(accessible, attribute);
    if (!read) {
        return AXError::noValue;
    }
    // The output is written only on success; on an error the caller's variable keeps its value.
    value = std::move(*read);
    return AXError::success;
}

AXError AtspiAccessibilityBackend::copyAttributeValues(
    quint64 element, const QString& attribute, qsizetype index, qsizetype maxValues, QVariantList& values)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    const bool isList = attribute == Names::children
        || (attribute == Names::windows && canSend() && roleOf(accessible) == ATSPI_ROLE_APPLICATION);
    // Attributes with a single value, and AXWindows on anything but an application, are refused
    // here instead of being wrapped in a list.
    if (!isList) {
        return AXError::illegalArgument;
    }
    std::optional<QVariantList> children = childElements(accessible, index, maxValues);
    if (!children) {
        return AXError::cannotComplete;
    }
    values = std::move(*children);
    return AXError::success;
}

// Top-level means that the parent has the application role. A false answer can also mean that the
// time ran out or the parent did not answer.
bool AtspiAccessibilityBackend::isTopLevelWindow(Accessible* accessible)
{
    if (!canSend()) {
        return false;
    }
    const Ref<AtspiAccessible> parent(atspi_accessible_get_parent(accessible, nullptr));
    return parent && canSend() && roleOf(parent.get()) == ATSPI_ROLE_APPLICATION;
}

// Matches a bus element to its X window by process id, screen extents and title. The connection is
// tested first because that costs no message, and without one there is nothing to find. Unreadable
// extents or title are passed on empty; an unreadable process id ends the search.
std::optional<X11TopLevelWindow> AtspiAccessibilityBackend::x11Window(Accessible* accessible)
{
    xcb_connection_t* connection = X11::connection();
    if (connection == nullptr || !isTopLevelWindow(accessible) || !canSend()) {
        return std::nullopt;
    }
    GErrorHolder error;
    const guint owner = atspi_accessible_get_process_id(accessible, error.out());
    if (error.failed() || !canSend()) {
        return std::nullopt;
    }
    const QRect extents = screenExtents(accessible).value_or(QRect());
    const QString title = canSend() ? textOf(atspi_accessible_get_name, accessible).value_or(QString()) : QString();
    return X11TopLevelWindow::find(connection, owner, extents, title);
}

bool AtspiAccessibilityBackend::writeGeometry(Accessible* accessible, const QString& attribute, const AXValue& box)
{
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component || !canSend()) {
        return false;
    }
    const bool isSize = attribute == Names::size;
    // Checks that the box holds the kind the attribute needs, so a point given for AXSize is
    // refused before anything is sent.
    if (isSize ? !box.value<QSizeF>() : !box.value<QPointF>()) {
        return false;
    }
    const QSize size = box.cgSize().toSize();
    const QPoint position = box.cgPoint().toPoint();
    const gboolean done = isSize
        ? atspi_component_set_size(component.get(), size.width(), size.height(), nullptr)
        : atspi_component_set_position(component.get(), position.x(), position.y(), ATSPI_COORD_TYPE_SCREEN, nullptr);
    // Accepted by the toolkit, so the window manager is not asked. The errors are not collected: a
    // refusal and a failed message both lead to the X11 attempt below.
    if (done != FALSE) {
        return true;
    }
    // Toolkits rarely let a window be placed through the bus; the window manager does.
    const std::optional<X11TopLevelWindow> window = x11Window(accessible);
    if (!window) {
        return false;
    }
    if (isSize) {
        window->resize(size);
    } else {
        window->moveTo(position);
    }
    return true;
}

bool AtspiAccessibilityBackend::writeValue(Accessible* accessible, const QVariant& value)
{
    // The type of the value picks the interface: a string goes to editable text even if it spells
    // a number, and has no numeric fallback when the element is not editable.
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const Ref<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(accessible));
        return text && canSend()
            && atspi_editable_text_set_text_contents(text.get(), value.toString().toUtf8().constData(), nullptr)
            != FALSE;
    }
    if (const std::optional<double> wanted = detail::valueAs<double>(value)) {
        const Ref<AtspiValue> number(atspi_accessible_get_value_iface(accessible));
        return number && canSend() && atspi_value_set_current_value(number.get(), *wanted, nullptr) != FALSE;
    }
    return false;
}

AXError AtspiAccessibilityBackend::setAttributeValue(quint64 element, const QString& attribute, const QVariant& value)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    bool done = false;
    if (attribute == Names::size || attribute == Names::position) {
        // The exact type is required, so a plain QSize or QPoint in the variant is an illegal
        // argument.
        if (value.metaType() != QMetaType::fromType<AXValue>()) {
            return AXError::illegalArgument;
        }
        done = writeGeometry(accessible, attribute, value.value<AXValue>());
    } else if (attribute == Names::value) {
        done = writeValue(accessible, value);
    } else if (attribute == Names::focused) {
        const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
        // Focus can only be given: false, or a value that is not a bool, ends as cannotComplete
        // without a grab being sent.
        done = value.metaType() == QMetaType::fromType<bool>() && value.toBool() && component && canSend()
            && atspi_component_grab_focus(component.get(), nullptr) != FALSE;
    } else {
        return AXError::attributeUnsupported;
    }
    return done ? AXError::success : AXError::cannotComplete;
}

// Absent means the element has no component and so no geometry, which the caller reports as
// unsupported; false means it has one but no X window was found for it.
std::optional<bool> AtspiAccessibilityBackend::geometrySettable(Accessible* accessible)
{
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component) {
        return std::nullopt;
    }
    // The bus has no word for it: a top-level window can be placed through the window manager;
    // toolkits do not let the bus place anything else.
    return x11Window(accessible).has_value();
}

std::optional<bool> AtspiAccessibilityBackend::valueSettable(Accessible* accessible)
{
    const std::optional<AtspiRole> role = roleOf(accessible);
    if (role && Names::isCheckable(*role)) {
        return false;
    }
    if (const Ref<AtspiValue> value(atspi_accessible_get_value_iface(accessible)); value) {
        // Unreadable states count as read-only, so the number is called settable only after the
        // element has answered without that state.
        return canSend() ? std::optional<bool>(!hasState(accessible, ATSPI_STATE_READ_ONLY).value_or(true))
                         : std::nullopt;
    }
    if (const Ref<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(accessible)); text) {
        // The editable interface alone is not enough, as the state may say that the text is not
        // editable at the moment.
        return canSend() ? hasState(accessible, ATSPI_STATE_EDITABLE) : std::nullopt;
    }
    if (const Ref<AtspiText> text(atspi_accessible_get_text_iface(accessible)); text) {
        return false;
    }
    return std::nullopt;
}

AXError AtspiAccessibilityBackend::isAttributeSettable(quint64 element, const QString& attribute, bool& settable)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    std::optional<bool> answer;
    if (attribute == Names::size || attribute == Names::position) {
        answer = geometrySettable(accessible);
    } else if (attribute == Names::value) {
        answer = valueSettable(accessible);
    } else if (attribute == Names::focused) {
        answer = hasState(accessible, ATSPI_STATE_FOCUSABLE);
    } else if (attribute == Names::windows) {
        answer = roleOf(accessible) == ATSPI_ROLE_APPLICATION ? std::optional<bool>(false) : std::nullopt;
    } else if (attribute == Names::parent || attribute == Names::role || attribute == Names::roleDescription
        || attribute == Names::title || attribute == Names::description || attribute == Names::children
        || attribute == Names::enabled) {
        answer = false;
    }
    // No answer stands for both an attribute this back end does not know and one the element does
    // not have.
    if (!answer) {
        return AXError::attributeUnsupported;
    }
    settable = *answer;
    return AXError::success;
}

AXError AtspiAccessibilityBackend::performAction(quint64 element, const QString& action)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    if (const Ref<AtspiAction> actions(atspi_accessible_get_action_iface(accessible)); actions && canSend()) {
        // A negative index means that none of the element's actions matches the requested name.
        const qsizetype index = Names::actionIndex(action, actionNames(actions.get()));
        // Once the element offers a matching action its outcome is final: a refusal gives
        // cannotComplete, and the X11 raise below is tried only when there was no match.
        if (index >= 0 && canSend()) {
            return atspi_action_do_action(actions.get(), static_cast<gint>(index), nullptr) != FALSE
                ? AXError::success
                : AXError::cannotComplete;
        }
    }
    if (action == Names::raiseAction) {
        if (const std::optional<X11TopLevelWindow> window = x11Window(accessible)) {
            window->raise();
            return AXError::success;
        }
    }
    return AXError::actionUnsupported;
}

AXError AtspiAccessibilityBackend::pid(quint64 element, pid_t& pid)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(element, accessible); error != AXError::success) {
        return error;
    }
    GErrorHolder error;
    const guint owner = atspi_accessible_get_process_id(accessible, error.out());
    if (error.failed() || owner == 0 || owner == G_MAXUINT) {
        return AXError::invalidUIElement; // the process has left the bus
    }
    pid = static_cast<pid_t>(owner);
    return AXError::success;
}

// Descends from root by asking each element for its child at the point, until there is none or it
// names itself. When time runs out, the deepest element reached so far is the answer.
quint64 AtspiAccessibilityBackend::deepestAt(Accessible* root, int x, int y)
{
    // The root is borrowed, so it gets a reference of its own here; the last line hands the final
    // element's reference to adopt.
    Ref<AtspiAccessible> current(ATSPI_ACCESSIBLE(g_object_ref(root)));
    for (int level = 0; level < deepestLevels && canSend(); ++level) {
        const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(current.get()));
        if (!component || !canSend()) {
            break;
        }
        Ref<AtspiAccessible> child(
            atspi_component_get_accessible_at_point(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, nullptr));
        if (!child || child.get() == current.get()) {
            break;
        }
        current = std::move(child);
    }
    return adopt(current.release());
}

AXError AtspiAccessibilityBackend::elementAtPosition(quint64 root, float x, float y, quint64& element)
{
    Accessible* accessible = nullptr;
    if (const AXError error = begin(root, accessible); error != AXError::success) {
        return error;
    }
    // The cast cuts the fraction off towards zero, so 10.9 becomes 10 and -0.5 becomes 0.
    const int pointX = static_cast<int>(x);
    const int pointY = static_cast<int>(y);
    // Being showing is required besides holding the point, because a hidden or minimized window
    // can still report its old extents.
    const auto contains = [&](AtspiAccessible* candidate) {
        const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(candidate));
        return component && canSend()
            && atspi_component_contains(component.get(), pointX, pointY, ATSPI_COORD_TYPE_SCREEN, nullptr) != FALSE
            && canSend() && hasState(candidate, ATSPI_STATE_SHOWING).value_or(false);
    };
    // Under the desktop or an application the point is in one of the top-level windows; any
    // other root must hold it itself.
    std::vector<Ref<AtspiAccessible>> windows;
    const std::optional<AtspiRole> role = canSend() ? roleOf(accessible) : std::nullopt;
    if (root == desktopHandle || role == ATSPI_ROLE_APPLICATION) {
        std::vector<Ref<AtspiAccessible>> applications;
        if (root == desktopHandle) {
            const gint count = canSend() ? atspi_accessible_get_child_count(accessible, nullptr) : 0;
            for (gint i = 0; i < count && canSend(); ++i) {
                // A failed fetch stores a null Ref, which the loops below test for.
                applications.emplace_back(atspi_accessible_get_child_at_index(accessible, i, nullptr));
            }
        } else {
            applications.emplace_back(ATSPI_ACCESSIBLE(g_object_ref(accessible)));
        }
        for (const Ref<AtspiAccessible>& application : applications) {
            const gint count
                = application && canSend() ? atspi_accessible_get_child_count(application.get(), nullptr) : 0;
            for (gint i = 0; i < count && canSend(); ++i) {
                windows.emplace_back(atspi_accessible_get_child_at_index(application.get(), i, nullptr));
            }
        }
    } else {
        windows.emplace_back(ATSPI_ACCESSIBLE(g_object_ref(accessible)));
    }
    // The active window is in front of the others.
    std::stable_partition(windows.begin(), windows.end(), [&](const Ref<AtspiAccessible>& window) {
        // Each test sends a message, so windows reached after the time has run out count as
        // inactive. Being stable, the partition leaves the other windows in bus order.
        return window && canSend() && hasState(window.get(), ATSPI_STATE_ACTIVE).value_or(false);
    });
    // The first match wins, so the order set above decides between windows that overlap.
    for (const Ref<AtspiAccessible>& window : windows) {
        if (window && contains(window.get())) {
            element = deepestAt(window.get(), pointX, pointY);
            return AXError::success;
        }
    }
    // Tells a search cut short by the deadline from one that finished and found nothing at the
    // point.
    return m_deadline.hasExpired() ? AXError::cannotComplete : AXError::noValue;
}

} // namespace plimsworth
