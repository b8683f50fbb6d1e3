#pragma once

#include "editors/web/Option.h"
#include "preferences/MarkdownOption.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace brindlet {

// The user's settings as one value, stored as JSON under the key "preference".
struct Preference {
    // The colour scheme of the windows: follow the system, or force dark or light.
    enum class Appearance { system, dark, light };
    static const QList<Appearance>& allAppearances();

    bool enablesSync = false; // mirror the snippet store to the cloud database
    bool usesHaptic = false; // kept, compared and stored
    std::optional<QString> accentColorHex; // kept, compared and stored
    Option editor; // the settings of every code editor
    MarkdownOption markdownOption; // the Markdown preview's style
    QSet<QString> favoriteTools; // names of the tools marked as favourites
    std::optional<Appearance> _appearance; // absent: follow the system (JSON "_appearance")
    bool showsInMenuBar = true; // whether the menu-bar item exists

    // `_appearance`, or system when it is absent. An absent value and `system` still differ
    // for equality.
    Appearance appearance() const { return _appearance.value_or(Appearance::system); }

    bool operator==(const Preference& other) const;

    // JSON form: one object; "accentColorHex" and "_appearance" are left out when absent;
    // "_appearance" is {"<case>": {}}; "favoriteTools" is an array (written sorted).
    //
    // Decoding reads member by member: a member that is missing or does not decode takes its
    // default and the others keep their stored values. It fails only when the value is not a
    // JSON object at all.
    void encode(plimsworth::JsonEncoder& encoder) const;
    static Preference decode(const plimsworth::JsonDecoder& decoder);
};

} // namespace brindlet
