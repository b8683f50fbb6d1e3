#pragma once

#include "library/SharingService.h"

#include <QToolButton>

#include <functional>

namespace brindlet {

// The share menu button: the "square.and.arrow.up" symbol opening a menu with one item per
// sharing service (SharingService::all()). The text to share is asked of `onContent` only when
// an item is chosen, so it is the text of that moment.
//
//     auto* share = new ShareButton([editor] { return editor->text(); });
//     toolbar->addWidget(share);
class ShareButton : public QToolButton {
    Q_OBJECT
public:
    explicit ShareButton(std::function<QString()> onContent, QWidget* parent = nullptr);

    // The file name "Save to File…" offers, asked for when it is chosen; "Untitled.txt" unless set.
    void setFileName(std::function<QString()> onFileName) { m_onFileName = std::move(onFileName); }

    // The services every share menu lists, asked for once per process.
    static const QList<SharingService>& sharingServices() { return SharingService::all(); }

private:
    std::function<QString()> m_onContent;
    std::function<QString()> m_onFileName;
};

} // namespace brindlet
