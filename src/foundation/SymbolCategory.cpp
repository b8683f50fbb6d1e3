/*
 * Serves fixed symbol names from literal tables compiled into the program. A call to symbols()
 * picks the table for the stored value and passes its usual and newer names to list(), which turns
 * them into a fresh QStringList through fromLatin1(). The featured names take another path: they
 * are converted and sorted once, then handed out by reference. Apart from that one constant list
 * nothing is shared between calls, so no call order matters.
 */
#include "foundation/SymbolCategory.h"

#include <algorithm>

namespace plimsworth {

namespace {

// Latin-1 conversion maps each byte to one character, so the tables must stay within Latin-1. A
// name typed with a multi-byte UTF-8 character would come out as several wrong characters.
QStringList fromLatin1(std::initializer_list<const char*> names)
{
    QStringList list;
    // The size of an initializer_list is unsigned while reserve() takes a signed count, hence the
    // cast. Reserving first avoids regrowth while the names are appended.
    list.reserve(qsizetype(names.size()));
    for (const char* name : names) {
        list.append(QString::fromLatin1(name));
    }
    return list;
}

// Newer names go behind the others, so a name from the first table has the same index whatever the
// flag says. For gaming this gives 7 names without the newer ones and 9 with them, "arcade.stick"
// being at index 7.
QStringList list(std::initializer_list<const char*> names, std::initializer_list<const char*> newer, bool includesNewer)
{
    QStringList all = fromLatin1(names);
    if (includesNewer) {
        all += fromLatin1(newer);
    }
    return all;
}

} // namespace

// The list is written by hand because C++ cannot enumerate an enum. A new category has to be added
// here as well as in the switches of symbol() and symbols(); otherwise a picker that loops over
// this list never shows it.
QList<SymbolCategory> SymbolCategory::allCases()
{
    return { recent, object, human, nature, health, commerce, gaming, device, camera, transport };
}

// The switch has no default, so a compiler that checks enum switches can report a category without
// a case.
QString SymbolCategory::symbol() const
{
    switch (m_value) {
    case recent:
        return QStringLiteral("clock");
    case object:
        return QStringLiteral("folder");
    case human:
        return QStringLiteral("figure.run");
    case nature:
        return QStringLiteral("leaf");
    case health:
        return QStringLiteral("heart");
    case commerce:
        return QStringLiteral("cart");
    case gaming:
        return QStringLiteral("gamecontroller");
    case device:
        return QStringLiteral("display");
    case camera:
        return QStringLiteral("camera");
    case transport:
        return QStringLiteral("car");
    }
    // Reached only when the stored value is none of the enumerators, for example after a cast from
    // an integer; the caller then gets a null string.
    return QString();
}

// Each call builds a new list that belongs to the caller, who may change it freely. A caller that
// needs the names often should keep the result rather than ask again.
QStringList SymbolCategory::symbols(bool includesNewerSymbols) const
{
    switch (m_value) {
    case recent:
        return {}; // no record of recently used symbols is kept
    case object:
        return list(
            { "bookmark.fill", "backpack.fill", "folder.fill", "clipboard.fill", "tray.fill", "archivebox.fill",
                "doc.fill", "book.fill", "menucard.fill", "magazine.fill", "greetingcard.fill", "paperclip", "link",
                "ruler.fill", "newspaper.fill", "calendar", "tag.fill", "flashlight.on.fill", "scissors", "dice.fill",
                "pianokeys", "paintbrush.fill", "eyedropper.full", "scroll.fill", "case.fill", "suitcase.fill",
                "lightbulb.fill", "humidity.fill", "balloon.fill", "frying.pan.fill", "sofa.fill", "chart.bar.fill",
                "chair.fill", "tent.fill", "key.fill", "lock.fill", "pin.fill", "crown.fill", "tshirt.fill",
                "clock.fill", "hourglass", "paintpalette", "checkmark.shield.fill" },
            { "sunglasses.fill", "shoe.fill", "wineglass.fill", "mug.fill" }, includesNewerSymbols);
    case human:
        return list(
            { "person.fill", "person.2.fill", "person.wave.2.fill", "person.line.dotted.person.fill", "figure.roll",
                "baseball.fill", "football.fill", "hockey.puck.fill", "tennisball.fill", "tennis.racket", "trophy.fill",
                "volleyball.fill", "mic.fill", "message.fill", "phone.fill", "video.fill", "hand.wave.fill" },
            { "skateboard.fill", "skis.fill" }, includesNewerSymbols);
    case nature:
        return list({ "sun.min.fill", "sun.max.fill", "moon.fill", "cloud.fill", "cloud.rain.fill", "cloud.snow.fill",
                        "cloud.bolt.fill", "wind", "hurricane", "thermometer.low", "snowflake", "tornado",
                        "globe.americas.fill", "carrot.fill", "leaf.fill", "fish.fill" },
            { "dog.fill", "cat.fill", "tree.fill" }, includesNewerSymbols);
    // With an empty second table the flag changes nothing: 15 names come back either way. The same
    // holds for commerce, device, camera and transport.
    case health:
        return list({ "list.clipboard.fill", "heart.fill", "lungs.fill", "bandage.fill", "bed.double.fill",
                        "facemask.fill", "syringe.fill", "pill.fill", "cross.fill", "pills.fill", "staroflife.fill",
                        "ear.fill", "waveform", "eye.fill", "ivfluid.bag.fill" },
            {}, includesNewerSymbols);
    case commerce:
        return list({ "bag.fill", "car.fill", "basket.fill", "creditcard.fill", "giftcard.fill",
                        "dollarsign.circle.fill", "bitcoinsign.square.fill" },
            {}, includesNewerSymbols);
    case gaming:
        return list({ "house.fill", "gamecontroller.fill", "playstation.logo", "xbox.logo", "flag.checkered",
                        "circle.grid.cross.fill", "dpad.fill" },
            { "arcade.stick", "pedal.brake.fill" }, includesNewerSymbols);
    case device:
        return list(
            { "keyboard.fill", "scanner.fill", "airtag.fill", "printer.fill", "display", "pc", "macpro.gen2.fill",
                "macpro.gen1.fill", "laptopcomputer", "macmini.fill", "macstudio.fill", "ipod", "iphone", "ipad",
                "magicmouse.fill", "applewatch.case.inset.filled", "airpods", "airpodsmax", "earbuds.case.fill",
                "hifispeaker.fill", "av.remote.fill", "tv.fill", "play.tv.fill", "externaldrive.fill" },
            {}, includesNewerSymbols);
    case camera:
        return list({ "bolt.fill", "camera.fill", "camera.macro", "photo.fill", "square.2.layers.3d.top.filled" }, {},
            includesNewerSymbols);
    case transport:
        return list({ "firewall.fill", "airplane", "airplane.arrival", "airplane.departure", "car.fill", "bus.fill",
                        "tram.fill", "sailboat.fill", "scooter", "bicycle", "train.side.front.car", "cablecar.fill",
                        "fuelpump.fill", "flag.2.crossed.fill", "flag.fill" },
            {}, includesNewerSymbols);
    }
    // An integer cast to a value outside the enum ends here and gives an empty list, which a
    // caller cannot tell from that of recent.
    return {};
}

const QStringList& SymbolCategory::featuredSymbols()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. The returned reference stays valid until static objects are destroyed at
    // program exit.
    static const QStringList names = [] {
        QStringList all = fromLatin1({ "airplane", "applescript.fill", "archivebox.fill", "bolt.fill", "book.fill",
            "bookmark.fill", "books.vertical.fill", "burst.fill", "bus.fill", "car.fill", "circle.fill", "cloud.fill",
            "comb.fill", "cross.fill", "crown.fill", "cylinder.fill", "diamond.fill", "drop.fill", "flag.fill",
            "flame.fill", "gamecontroller.fill", "graduationcap.fill", "hammer.fill", "hand.thumbsup.fill",
            "heart.fill", "key.fill", "leaf.fill", "lightbulb.fill", "list.bullet", "lock.fill", "map.fill",
            "moon.fill", "mustache.fill", "paintbrush.fill", "paintbrush.pointed.fill", "paperplane.fill", "pause.fill",
            "person.fill", "phone.down.fill", "pills.fill", "pin.fill", "play.fill", "rectangle.fill", "rhombus.fill",
            "shield.fill", "square.fill", "star.fill", "suit.club.fill", "suit.spade.fill", "sun.min.fill",
            "trash.fill", "tv.fill", "wallet.pass.fill" });
        // QString's operator< compares UTF-16 code units, not locale order. The dot (U+002E) comes
        // before the letters, so "book.fill" precedes "bookmark.fill". Sorting here keeps the
        // promised order even when a name is added to the table out of place.
        std::sort(all.begin(), all.end());
        return all;
    }();
    return names;
}

} // namespace plimsworth
