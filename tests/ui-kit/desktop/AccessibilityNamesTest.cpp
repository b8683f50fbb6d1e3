/*
 * Checks how names are translated between the accessibility bus and the wrapper, in both
 * directions: a bus role becomes an AX role name, and an AX action name becomes an index into the
 * actions an element offers. Both tests walk a table of inputs and expected answers, with no bus
 * involved.
 */
#include "ui-kit/desktop/AccessibilityNames.h"

#include <gtest/gtest.h>

using namespace plimsworth;
namespace Names = plimsworth::AccessibilityNames;

TEST(AccessibilityNames, RolesOfTheBusReadAsTheWrappersRoleNames)
{
    // The text role appears twice because the role alone does not decide it: multiLine turns
    // AXTextField into AXTextArea. Roles without a counterpart, even the end marker of the
    // enumeration, give AXUnknown.
    const struct {
        AtspiRole role;
        bool multiLine;
        const char* expected;
    } cases[] = {
        { ATSPI_ROLE_PUSH_BUTTON, false, "AXButton" },
        { ATSPI_ROLE_FRAME, false, "AXWindow" },
        { ATSPI_ROLE_DIALOG, false, "AXWindow" },
        { ATSPI_ROLE_APPLICATION, false, "AXApplication" },
        { ATSPI_ROLE_CHECK_BOX, false, "AXCheckBox" },
        { ATSPI_ROLE_ENTRY, false, "AXTextField" },
        { ATSPI_ROLE_TEXT, false, "AXTextField" },
        { ATSPI_ROLE_TEXT, true, "AXTextArea" },
        { ATSPI_ROLE_LABEL, false, "AXStaticText" },
        { ATSPI_ROLE_MENU_ITEM, false, "AXMenuItem" },
        { ATSPI_ROLE_PANEL, false, "AXGroup" },
        { ATSPI_ROLE_CALENDAR, false, "AXUnknown" },
        { ATSPI_ROLE_INVALID, false, "AXUnknown" },
        { ATSPI_ROLE_LAST_DEFINED, false, "AXUnknown" },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Names::axRole(row.role, row.multiLine), QLatin1String(row.expected)) << "role " << row.role;
    }
    // The container check takes the translated name, not the bus role: a filler counts as a
    // container, a frame becomes AXWindow and does not.
    EXPECT_TRUE(Names::isContainer(Names::axRole(ATSPI_ROLE_FILLER)));
    EXPECT_FALSE(Names::isContainer(Names::axRole(ATSPI_ROLE_FRAME)));
}

TEST(AccessibilityNames, ActionNamesFindTheElementsOwnAction)
{
    const QStringList qtButton { QStringLiteral("Press"), QStringLiteral("SetFocus") };
    const QStringList gtkButton { QStringLiteral("click") };
    const QStringList checkBox { QStringLiteral("SetFocus"), QStringLiteral("Toggle") };
    const QStringList entry { QStringLiteral("activate"), QStringLiteral("ShowMenu") };
    const QStringList window { QStringLiteral("raise") };
    // The index is a position in the element's own list, and -1 means no action fits. The bare
    // prefix "AX" names no action, so it finds nothing.
    const struct {
        const char* action;
        // A reference is enough: the lists above outlive the table, and a temporary made from {}
        // lives as long as the array it initialises.
        const QStringList& names;
        qsizetype expected;
    } cases[] = {
        { "AXPress", qtButton, 0 },
        { "AXPress", gtkButton, 0 },
        { "AXPress", checkBox, 1 }, // the first name that presses, not the first name
        { "AXPress", entry, 0 },
        { "AXPress", window, -1 },
        { "AXPress", {}, -1 },
        { "AXRaise", window, 0 },
        { "AXRaise", qtButton, -1 },
        { "SetFocus", qtButton, 1 }, // the element's own name
        { "setfocus", qtButton, 1 }, // in any case
        { "AXShowMenu", entry, 1 }, // without its prefix
        { "AX", entry, -1 },
        { "AXNoSuchAction", qtButton, -1 },
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Names::actionIndex(QLatin1String(row.action), row.names), row.expected)
            << row.action << " among " << row.names.join(QLatin1Char(',')).toStdString();
    }
}
