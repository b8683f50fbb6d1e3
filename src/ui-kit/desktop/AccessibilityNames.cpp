/*
 * Translates between the bus's vocabulary and the "AX" names, without touching the bus itself.
 * Roles go one way: a text role is decided by its line mode, and the others are looked up in a
 * table built once and shared by later calls. Actions go the other way: a wanted name is matched
 * against the names an element offers, giving a position in that list. The functions keep no state
 * besides the table.
 */
#include "ui-kit/desktop/AccessibilityNames.h"

#include <QHash>

#include <initializer_list>

namespace plimsworth::AccessibilityNames {

namespace {

const QHash<int, QString>& roleNames()
{
    // Built on the first call and only read afterwards, so returning a reference is enough.
    // Several roles may share one name, which means a name cannot be turned back into a single
    // role. Inserting a role twice would keep the later name.
    static const QHash<int, QString> names = [] {
        QHash<int, QString> table;
        const auto add = [&table](std::initializer_list<AtspiRole> roles, const char* name) {
            for (const AtspiRole role : roles) {
                table.insert(role, QString::fromLatin1(name));
            }
        };
        add({ ATSPI_ROLE_APPLICATION }, "AXApplication");
        add({ ATSPI_ROLE_FRAME, ATSPI_ROLE_WINDOW, ATSPI_ROLE_DIALOG, ATSPI_ROLE_ALERT, ATSPI_ROLE_FILE_CHOOSER,
                ATSPI_ROLE_COLOR_CHOOSER, ATSPI_ROLE_FONT_CHOOSER },
            "AXWindow");
        add({ ATSPI_ROLE_PUSH_BUTTON }, "AXButton");
        add({ ATSPI_ROLE_PUSH_BUTTON_MENU }, "AXMenuButton");
        add({ ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_TOGGLE_BUTTON }, "AXCheckBox");
        add({ ATSPI_ROLE_RADIO_BUTTON, ATSPI_ROLE_PAGE_TAB }, "AXRadioButton");
        add({ ATSPI_ROLE_COMBO_BOX }, "AXComboBox");
        add({ ATSPI_ROLE_ENTRY, ATSPI_ROLE_PASSWORD_TEXT }, "AXTextField");
        add({ ATSPI_ROLE_LABEL, ATSPI_ROLE_STATIC, ATSPI_ROLE_PARAGRAPH }, "AXStaticText");
        add({ ATSPI_ROLE_HEADING }, "AXHeading");
        add({ ATSPI_ROLE_LINK }, "AXLink");
        add({ ATSPI_ROLE_IMAGE, ATSPI_ROLE_ICON }, "AXImage");
        add({ ATSPI_ROLE_LIST, ATSPI_ROLE_LIST_BOX }, "AXList");
        add({ ATSPI_ROLE_TABLE, ATSPI_ROLE_TREE_TABLE }, "AXTable");
        add({ ATSPI_ROLE_TREE }, "AXOutline");
        add({ ATSPI_ROLE_TABLE_ROW, ATSPI_ROLE_LIST_ITEM, ATSPI_ROLE_TREE_ITEM }, "AXRow");
        add({ ATSPI_ROLE_TABLE_CELL }, "AXCell");
        add({ ATSPI_ROLE_MENU_BAR }, "AXMenuBar");
        add({ ATSPI_ROLE_MENU, ATSPI_ROLE_POPUP_MENU }, "AXMenu");
        add({ ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM,
                ATSPI_ROLE_TEAROFF_MENU_ITEM },
            "AXMenuItem");
        add({ ATSPI_ROLE_SCROLL_BAR }, "AXScrollBar");
        add({ ATSPI_ROLE_SCROLL_PANE, ATSPI_ROLE_VIEWPORT }, "AXScrollArea");
        add({ ATSPI_ROLE_SLIDER }, "AXSlider");
        add({ ATSPI_ROLE_SPIN_BUTTON }, "AXIncrementor");
        add({ ATSPI_ROLE_PROGRESS_BAR, ATSPI_ROLE_LEVEL_BAR }, "AXProgressIndicator");
        add({ ATSPI_ROLE_TOOL_BAR }, "AXToolbar");
        add({ ATSPI_ROLE_PAGE_TAB_LIST }, "AXTabGroup");
        add({ ATSPI_ROLE_SPLIT_PANE }, "AXSplitGroup");
        add({ ATSPI_ROLE_TOOL_TIP }, "AXHelpTag");
        add({ ATSPI_ROLE_DOCUMENT_WEB }, "AXWebArea");
        add({ ATSPI_ROLE_PANEL, ATSPI_ROLE_FILLER, ATSPI_ROLE_GROUPING, ATSPI_ROLE_SECTION, ATSPI_ROLE_FORM,
                ATSPI_ROLE_LAYERED_PANE, ATSPI_ROLE_ROOT_PANE, ATSPI_ROLE_INTERNAL_FRAME, ATSPI_ROLE_STATUS_BAR },
            "AXGroup");
        return table;
    }();
    return names;
}

qsizetype indexOf(const QStringList& names, const QString& wanted, Qt::CaseSensitivity sensitivity)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(wanted, sensitivity) == 0) {
            return i;
        }
    }
    return -1;
}

// The element's order decides, not the order of `wanted`: for the names "toggle", "click" the
// result is 0, although "click" stands first among the candidates.
qsizetype firstOf(const QStringList& names, std::initializer_list<const char*> wanted)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (const char* candidate : wanted) {
            if (names[i].compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
    }
    return -1;
}

} // namespace

QString axRole(AtspiRole role, bool multiLine)
{
    // Text is the one role whose name depends on more than the role, so it is settled before the
    // table, which has no entry for it.
    if (role == ATSPI_ROLE_TEXT) {
        return multiLine ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    }
    return roleNames().value(role, QStringLiteral("AXUnknown"));
}

bool isContainer(const QString& axRole)
{
    return axRole == QLatin1String("AXGroup") || axRole == QLatin1String("AXUnknown");
}

bool isCheckable(AtspiRole role)
{
    // Not the same set as the roles named "AXCheckBox" or "AXRadioButton": a page tab is named
    // "AXRadioButton" but is not checkable.
    switch (role) {
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
        return true;
    default:
        return false;
    }
}

qsizetype actionIndex(const QString& action, const QStringList& names)
{
    // Press and raise return here even without a match, so they never reach the general name
    // comparisons below.
    if (action == pressAction) {
        return firstOf(names, { "click", "press", "activate", "toggle" });
    }
    if (action == raiseAction) {
        return firstOf(names, { "raise" });
    }
    // The exact pass runs over the whole list first, so for "Open" the names "open", "Open" give 1
    // rather than 0.
    if (const qsizetype exact = indexOf(names, action, Qt::CaseSensitive); exact >= 0) {
        return exact;
    }
    if (const qsizetype anyCase = indexOf(names, action, Qt::CaseInsensitive); anyCase >= 0) {
        return anyCase;
    }
    // "AXShowMenu" finds "showmenu" this way. The size check keeps a bare "AX" from becoming an
    // empty string, which would match an action without a name.
    if (action.size() > 2 && action.startsWith(QStringLiteral("AX"))) {
        return indexOf(names, action.mid(2), Qt::CaseInsensitive);
    }
    return -1;
}

} // namespace plimsworth::AccessibilityNames
