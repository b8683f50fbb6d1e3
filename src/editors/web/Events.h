#pragma once

#include "editors/web/Option.h"

#include <QString>

#include <functional>

namespace brindlet {

class AceWebView;

// The handlers an embedding view gives the code editor. A default-made Events does nothing in
// every slot.
struct Events {
    // Once, when the editor view is made: the host, for callers that drive it later
    // (AceWebView::setText after formatting, AceWebView::insert at the caret).
    std::function<void(AceWebView*)> onView = [](AceWebView*) {};
    // 0.1 s after the page applied a theme: first right after the page is ready, then after
    // every theme change.
    std::function<void()> onLoad = [] {};
    // On every caret move in the page.
    std::function<void(const Cursor&)> onChangeCursor = [](const Cursor&) {};
    // On every text change in the page, with the page's whole text.
    std::function<void(const QString&)> onChangeText = [](const QString&) {};
    // When the page refused a paste or an edit that would have made its text longer than the
    // maximum length it was given, with the length the text would have had.
    std::function<void(qsizetype)> onTextTooLong = [](qsizetype) {};
};

} // namespace brindlet
