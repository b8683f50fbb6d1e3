#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace brindlet {

// Writes an app-icon set from one picture: a folder holding "Contents.json" and one PNG per
// icon entry of the idioms switched on. Each PNG is the picture scaled (smoothly) to the entry's
// size x scale pixels. write() runs on any thread (the tool calls it on a worker, since scaling
// a large picture and syncing the files takes seconds); the failure alert is the main thread's.
// Keeps nothing between calls.
class AssetCatalogGenerator {
public:
    struct Options {
        bool generatesAppIconiPhone = false; // the iPhone icons and the marketing icon
        bool generatesAppIconiPad = false; // the iPad icons and the marketing icon
        bool generatesAppIconMac = false; // the Mac icons

        bool operator==(const Options&) const = default;
    };

    static AssetCatalogGenerator& shared();

    // Writes the icon set of `image` into the folder at `folderPath`, made with its missing
    // parents or reused as it is (nothing in it is removed; "Contents.json" and the PNGs are
    // replaced atomically). The PNGs are written first and "Contents.json" last, so it never
    // names a file that is not there. The first failure (the folder cannot be made, a PNG cannot
    // be encoded or written, "Contents.json" cannot be written) stops the call. True only when
    // every file is written. Any thread; shows nothing.
    static bool write(const QImage& image, const Options& options, const QString& folderPath);
    // write(), then on failure the alert "Something went wrong" on a later turn of the main
    // queue. Main thread. True on success.
    bool generate(const QImage& image, const Options& options, const QString& folderPath) const;
    // Shows the failure alert on a later turn of the main queue (or calls the presenter). Main
    // thread.
    void showFailure() const;

    // The "Contents.json" of the options: the entries sorted by size, pretty printed with two
    // spaces of indentation and " : " between key and value.
    static QByteArray contentsJson(const Options& options);

    // What shows the failure alert. Tests replace it; an empty function restores the alert.
    using FailurePresenter = std::function<void()>;
    void setFailurePresenter(FailurePresenter presenter) { m_presenter = std::move(presenter); }

    static constexpr const char* failureMessage = "Something went wrong";

private:
    FailurePresenter m_presenter;
};

} // namespace brindlet
