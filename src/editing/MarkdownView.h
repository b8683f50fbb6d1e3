#pragma once

#include "foundation/objects/ManagedObject.h"

#include <QWidget>

namespace brindlet {

class MarkdownWrapper;
class SnippetDetail;
class Store;

// The read-only Markdown screen of one snippet or fragment body: its text rendered with the
// user's preview style over the window's material. Without a detail only the material shows; a
// detail without text renders as an empty document. It renders again when the detail's text,
// the preview style or the appearance changes.
//
//     auto* preview = new MarkdownView(snippet->detail(), Store::shared(), parent);
class MarkdownView : public QWidget {
    Q_OBJECT
public:
    MarkdownView(plimsworth::ObjectRef<SnippetDetail> detail, Store& store, QWidget* parent = nullptr);

    const plimsworth::ObjectRef<SnippetDetail>& detail() const { return m_detail; }
    // The renderer (nullptr without a detail).
    MarkdownWrapper* wrapper() const { return m_wrapper; }

private:
    void detailChanged();
    void watchContext();
    // After a new store container or a restored backup: the body is looked up again by id.
    void lookUpDetail();

    plimsworth::ObjectRef<SnippetDetail> m_detail;
    MarkdownWrapper* m_wrapper = nullptr;
    QMetaObject::Connection m_contextConnection;
};

} // namespace brindlet
