#pragma once

// How the accessibility wrappers' names ("AXButton", "AXPress"...) meet the names of the Linux
// accessibility bus (roles, action names): rules only, no bus.

#include <QString>
#include <QStringList>

#include <atspi/atspi-constants.h>

namespace plimsworth::AccessibilityNames {

// The attribute names the bus back end answers.
inline const QString parent = QStringLiteral("AXParent");
inline const QString size = QStringLiteral("AXSize");
inline const QString position = QStringLiteral("AXPosition");
inline const QString role = QStringLiteral("AXRole");
inline const QString roleDescription = QStringLiteral("AXRoleDescription");
inline const QString title = QStringLiteral("AXTitle");
inline const QString description = QStringLiteral("AXDescription");
inline const QString value = QStringLiteral("AXValue");
inline const QString children = QStringLiteral("AXChildren");
inline const QString windows = QStringLiteral("AXWindows");
inline const QString focused = QStringLiteral("AXFocused");
inline const QString enabled = QStringLiteral("AXEnabled");

inline const QString pressAction = QStringLiteral("AXPress");
inline const QString raiseAction = QStringLiteral("AXRaise");

// The role name for a role of the bus: "AXButton" for a push button, "AXWindow" for a frame...;
// "AXUnknown" for a role with no counterpart. A text role is a text area when it spans lines.
QString axRole(AtspiRole role, bool multiLine = false);

// Whether a role name says no more than "some element holding others" ("AXGroup", "AXUnknown").
bool isContainer(const QString& axRole);

// Whether elements of this role carry a checked state as their value (0 or 1).
bool isCheckable(AtspiRole role);

// The index among an element's own action names (`names`, in the element's order) that the
// action `action` stands for, or -1:
//   "AXPress": the first of "click", "press", "activate" or "toggle";
//   "AXRaise": "raise";
//   any other: the same name, then the same name in any case, then the name without its "AX".
// Names of the bus are compared without regard to case.
qsizetype actionIndex(const QString& action, const QStringList& names);

} // namespace plimsworth::AccessibilityNames
