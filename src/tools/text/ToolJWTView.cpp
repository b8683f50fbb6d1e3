#include "tools/text/ToolJWTView.h"

#include "editors/web/EditorView.h"
#include "foundation/Metrics.h"
#include "preferences/Store.h"
#include "settings/SectionView.h"
#include "tools/framework/ActionFormView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/EditorRoundedBox.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/text/JWTService.h"
#include "tools/text/ToolJWTManager.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace brindlet {

namespace {

struct Pane {
    QString title;
    Language language;
    std::function<QString(const ToolJWTManager&)> get;
    std::function<void(ToolJWTManager&, const QString&)> set;
};

} // namespace

ToolJWTView::ToolJWTView(ToolJWTManager& manager, Store& store, QWidget* parent)
    : QWidget(parent)
{
    ToolJWTManager* model = &manager;
    const QList<Pane> panes {
        { QStringLiteral("JWT String"), Language::text, &ToolJWTManager::jwt, &ToolJWTManager::enterJwt },
        { QStringLiteral("Header"), Language::json, &ToolJWTManager::header, &ToolJWTManager::enterHeader },
        { QStringLiteral("Payload"), Language::json, &ToolJWTManager::payload, &ToolJWTManager::enterPayload },
        { QStringLiteral("Signature"), Language::text, &ToolJWTManager::signature, &ToolJWTManager::enterSignature },
    };
    const Option userOption = store.preference().editor;
    for (const Pane& pane : panes) {
        // A text the model refuses (a token too long) leaves the pane, which shows what the model
        // holds again; Paste sends it nowhere.
        const plimsworth::Binding<QString> text([model, get = pane.get] { return get(*model); },
            [this, model, get = pane.get, set = pane.set](const QString& value) {
                set(*model, value);
                if (get(*model) != value) {
                    reload();
                }
            });
        auto* editor = new EditorView(text,
            plimsworth::Binding<std::optional<QString>>(
                [] { return std::optional<QString>(); }, [](const std::optional<QString>&) {}),
            ToolAceEditorIOView::editorOption(userOption, pane.language));
        // Every pane takes at most a token's length; its page refuses a longer paste itself.
        editor->setMaximumLength(JWTService::maximumTokenLength, &ToolJWTManager::refuseTooLongText);
        auto* section = new SectionView(
            pane.title, ActionButtons::CopySource([text] { return text.get(); }), text, new EditorRoundedBox(editor));
        m_editors.append(editor);
        m_sections.append(section);
    }

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    // The panes share the page's height (the token's pane up to 600 points), so "Decode" below
    // them and the decoded parts stay in view in a window of the default size.
    auto* row = new QHBoxLayout;
    row->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));
    m_sections[0]->setMinimumHeight(paneMinimumHeight);
    m_sections[0]->setMaximumHeight(tokenPaneMaximumHeight);
    auto* token = new QVBoxLayout;
    // The pane takes the height first; the room below it counts only once it is at its tallest.
    token->addWidget(m_sections[0], 1000);
    token->addStretch(1);
    row->addLayout(token, 1);
    auto* decoded = new QVBoxLayout;
    decoded->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));
    for (int i = 1; i < m_sections.size(); ++i) {
        m_sections[i]->setMinimumHeight(paneMinimumHeight);
        decoded->addWidget(m_sections[i], 1);
    }
    row->addLayout(decoded, 1);
    column->addLayout(row, 1);

    auto* actions = new ActionFormView({ QStringLiteral("Encode"), QStringLiteral("Decode") });
    m_encode = actions->buttons().at(0);
    m_decode = actions->buttons().at(1);
    // Decoding only: there is nothing to sign with, so "Encode" offers no action.
    m_encode->setEnabled(false);
    column->addWidget(actions);

    View::scrollingPage(this, page);

    // A long token is decoded on the manager's worker: the indicator sits over the decoded
    // panes, in the middle one, while it lasts.
    m_busy = new BusyIndicatorOverlay(m_sections[2]);
    m_busy->setWorking(model->isDecoding());
    connect(model, &ToolJWTManager::decodingChanged, m_busy, &BusyIndicatorOverlay::setWorking);
    connect(m_decode, &QPushButton::clicked, model, [model] { model->decode(); });
    connect(model, &ToolJWTManager::changed, this, &ToolJWTView::reload);
    connect(&store, &Store::preferenceChanged, this, [this, panes](const Preference& preference) {
        for (int i = 0; i < m_editors.size(); ++i) {
            m_editors[i]->setOption(ToolAceEditorIOView::editorOption(preference.editor, panes[i].language));
        }
    });
}

void ToolJWTView::reload()
{
    for (EditorView* editor : m_editors) {
        editor->reload();
    }
}

} // namespace brindlet
