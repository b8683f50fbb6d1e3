#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brindlet {

// The tag colour palette and how a stored colour finds its swatch.
//
// New picks are stored exactly as the palette lists them (six lower-case digits, no "#"). A
// stored colour written elsewhere may differ in letter case or carry a "#"; it still marks the
// swatch it names.
class ColorSwatches {
public:
    // The seventeen palette entries, in order.
    static const QStringList& entries();
    // Whether `stored` names the swatch `entry`: equal ignoring letter case, with or without one
    // leading "#". Absent never matches.
    static bool matches(const std::optional<QString>& stored, const QString& entry);
    // The index of the swatch that `stored` names, or nothing.
    static std::optional<int> selectedIndex(const std::optional<QString>& stored);
};

} // namespace brindlet
