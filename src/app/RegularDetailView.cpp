/*
 * Keeps a stack of pages in step with the view model: index 0 is the root made from the detail
 * tag, and the route at position i of the router has its page at index i + 1. Tag changes go to
 * showRoot(), router changes to syncRoutes(), and both end in updateBar(), which reads the title
 * from the page on top. Pages are made by RouteView and SnippetsView, and they navigate by
 * changing the model, whose signals then come back here. The root has to be in place before routes
 * are synchronised, because the index arithmetic counts on it.
 */
#include "app/RegularDetailView.h"

#include "app/navigation/RegularViewModel.h"
#include "editing/MarkdownView.h"
#include "editing/SnippetInfoView.h"
#include "editing/SnippetView.h"
#include "library/SnippetGroupView.h"
#include "preferences/Store.h"
#include "store/FolderLoader.h"
#include "tools/catalogue/ToolGroupView.h"
#include "tools/catalogue/ToolView.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using plimsworth::operator""_sym;

namespace {

// Fills a page with one widget.
QWidget* pageWith(QWidget* content, const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of the page, so deleting the page deletes both.
    layout->addWidget(content);
    page->setWindowTitle(title);
    return page;
}

QLabel* centredLabel(const QString& text)
{
    auto* label = plimsworth::PlainText::label(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QString snippetTitle(const ObjectRef<Snippet>& snippet)
{
    // A null snippet and one without a title both give an empty string, so callers need no check
    // of their own.
    return snippet != nullptr ? snippet->title().value_or(QString()) : QString();
}

} // namespace

RegularDetailView::RegularDetailView(RegularViewModel& vm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_vm(vm)
    , m_store(store)
    , m_bar(new QWidget(this))
    , m_back(new QToolButton(m_bar))
    , m_title(plimsworth::PlainText::label(QString(), m_bar))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("RegularDetailView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 4, 8, 4);
    m_back->setIcon(plimsworth::SymbolIcons::icon("arrow.left"_sym));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);

    connect(m_back, &QToolButton::clicked, this, [this] { m_vm.detailRouter().pop(); });
    connect(&vm, &RegularViewModel::detailTagChanged, this, &RegularDetailView::showRoot);
    connect(&vm.detailRouter(), &Router::routesChanged, this, &RegularDetailView::syncRoutes);
    // Objects looked up again after a rebuild or a restore: the pages look up their own, and the
    // routes shown are the same pages.
    connect(&vm, &RegularViewModel::objectsReplaced, this, [this] { m_shownRoutes = m_vm.detailRouter().routes(); });
    // A snippet's editor is made with the editor settings: new settings make the page anew.
    connect(&store, &Store::preferenceChanged, this, [this](const Preference& preference) {
        // Only a single selected snippet has an editor on the root; a count label, an empty page
        // or a tool does not depend on these settings and is left alone.
        if (preference.editor != m_editorOption && m_vm.detailTag().kind() == DetailTag::Kind::snippet
            && m_vm.detailTag().snippets().size() == 1) {
            showRoot();
        }
        // Remembered even when nothing was rebuilt, so that the next change is compared with the
        // latest settings.
        m_editorOption = preference.editor;
    });
    m_editorOption = store.preference().editor;
    // The order matters: syncRoutes() takes index 0 for the root and would otherwise put the first
    // pushed page there.
    showRoot();
    syncRoutes();
}

QList<QWidget*> RegularDetailView::pushedPages() const
{
    QList<QWidget*> pages;
    // Starts at 1 to leave out the root.
    for (int i = 1; i < m_stack->count(); ++i) {
        pages.append(m_stack->widget(i));
    }
    return pages;
}

QWidget* RegularDetailView::currentPage() const
{
    return m_stack->currentWidget();
}

// Replaces the page at index 0 and leaves the pushed pages above it untouched, so a new selection
// does not by itself take the user off a pushed page.
void RegularDetailView::showRoot()
{
    const DetailTag& tag = m_vm.detailTag();
    QWidget* root = tag.kind() == DetailTag::Kind::tool ? static_cast<QWidget*>(new ToolView(tag.toolValue()))
                                                        : new SnippetsView(tag.snippets(), m_store, &m_vm);
    // Removing a page from the stack neither deletes it nor changes its parent, so it has to be
    // deleted separately; this is deferred because the change may have been set off from inside
    // the old page.
    if (m_root != nullptr) {
        m_stack->removeWidget(m_root);
        m_root->deleteLater();
    }
    m_root = root;
    // Qt moves the current index along with its page: with two pushed pages it goes from 2 to 1 on
    // the removal and back to 2 here, so the same page stays on screen.
    m_stack->insertWidget(0, root);
    if (m_stack->count() == 1) {
        m_stack->setCurrentIndex(0);
    }
    updateBar();
}

// Brings the pushed pages in line with the router by keeping the common start of the old and new
// routes, which saves the state of those pages. With A, B, C shown and A, D wanted, kept is 1: the
// pages of C and B go, one for D is made, and D ends up current at index 2. Going back from A, B
// to A makes no page at all and uncovers the old one.
void RegularDetailView::syncRoutes()
{
    const QList<Route>& routes = m_vm.detailRouter().routes();
    // Keep the pages of the routes that stay at the bottom of the stack; rebuild the rest.
    qsizetype kept = 0;
    while (kept < routes.size() && kept < m_shownRoutes.size() && routes[kept] == m_shownRoutes[kept]) {
        ++kept;
    }
    // The 1 stands for the root, which this loop must not remove; even with no route kept it stops
    // at one page.
    while (m_stack->count() > kept + 1) {
        QWidget* page = m_stack->widget(m_stack->count() - 1);
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    for (qsizetype i = kept; i < routes.size(); ++i) {
        QWidget* page = RouteView::make(routes[i], m_store, &m_vm);
        // A title that changes while the page is shown, such as that of a renamed snippet's info
        // page, reaches the bar this way; the title set while the page was made is read by the
        // updateBar() call below.
        connect(page, &QWidget::windowTitleChanged, this, &RegularDetailView::updateBar);
        m_stack->addWidget(page);
    }
    m_shownRoutes = routes;
    // The last route is the one on screen; without routes the index is 0 and the root shows again.
    m_stack->setCurrentIndex(m_stack->count() - 1);
    updateBar();
}

void RegularDetailView::updateBar()
{
    // A pushed page has the bar with the way back; a tool on the root has it for its name only
    // (a snippet on the root shows its title in its own top bar).
    const bool pushed = m_stack->currentIndex() > 0;
    const bool toolRoot = !pushed && m_vm.detailTag().kind() == DetailTag::Kind::tool && m_root != nullptr;
    m_bar->setVisible(pushed || toolRoot);
    m_back->setVisible(pushed);
    // The title comes from the page's window title, so a page shown under the bar has to set one
    // to be named there.
    m_title->setText(pushed || toolRoot ? m_stack->currentWidget()->windowTitle() : QString());
}

// Chooses the content once, at construction: the widget does not follow the selection, and
// showRoot() makes a new one for each change.
SnippetsView::SnippetsView(const SnippetSet& snippets, Store& store, RegularViewModel* navigation, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (snippets.size() == 1) {
        m_content = RouteView::snippetPage(snippets.values().first(), store, navigation);
    } else if (snippets.size() > 1) {
        m_content = centredLabel(countText(snippets.size()));
    }
    if (m_content != nullptr) {
        layout->addWidget(m_content);
    } else {
        // An empty selection leaves content() null, and the stretch merely fills the layout.
        layout->addStretch(1);
    }
}

QString SnippetsView::countText(qsizetype count)
{
    return QStringLiteral("%1 snippets selected").arg(count);
}

// Without a navigation the page is still complete, but its information request and its deletion
// notice are not connected to anything. With one, a request pushes a route, the router announces
// it, and the detail view makes the info page through make().
QWidget* RouteView::snippetPage(const ObjectRef<Snippet>& snippet, Store& store, RegularViewModel* navigation)
{
    SnippetView::Option option = SnippetView::Option::fromPreferences(store);
    option.isStandalone = false;
    option.onPin = [](bool) {};
    auto* page = new SnippetView(snippet, option, store);
    page->setWindowTitle(snippetTitle(snippet));
    if (navigation != nullptr) {
        QObject::connect(page, &SnippetView::infoRequested, navigation, [navigation](const ObjectRef<Snippet>& shown) {
            navigation->detailRouter().push(Route::snippetInfo(shown));
        });
        // Queued: dropping the snippet from the selection replaces the detail root, deleting the
        // page that announced it.
        QObject::connect(
            page, &SnippetView::snippetDeleted, navigation,
            [navigation](const ObjectRef<Snippet>& deleted) {
                // A copy is changed and set back as a whole. The page may also stand on a pushed
                // route, so the selection can hold other snippets, and those stay selected.
                SnippetSet selection = navigation->snippets();
                selection.remove(deleted.get());
                navigation->setSnippets(selection);
            },
            Qt::QueuedConnection);
    }
    return page;
}

// Gives a widget for each route, which syncRoutes() relies on to keep page and route positions
// matched. The page has no parent yet; adding it to the stack gives it one.
QWidget* RouteView::make(const Route& route, Store& store, RegularViewModel* navigation)
{
    switch (route.kind()) {
    case Route::Kind::snippetGroup:
        // The list gets a fixed empty selection instead of the model's, so choosing in a pushed
        // list does not replace the root below it.
        return pageWith(
            new SnippetGroupView(route.group(), SnippetGroupView::fixedEmptySelection(), store, FolderLoader::shared()),
            QString());
    case Route::Kind::snippet:
        return snippetPage(route.snippetValue(), store, navigation);
    case Route::Kind::snippetInfo: {
        // Titled by the snippet, following renames while it shows.
        auto* info = new SnippetInfoView(route.snippetValue());
        // The title is taken once for the start and then by signal; each change of the page's
        // window title travels on to the bar through updateBar().
        QWidget* page = pageWith(info, info->navigationTitle());
        QObject::connect(info, &SnippetInfoView::navigationTitleChanged, page, &QWidget::setWindowTitle);
        return page;
    }
    case Route::Kind::snippetMarkdown: {
        // The route may hold a null snippet; the view then gets a null detail and the page an
        // empty title.
        const ObjectRef<Snippet>& snippet = route.snippetValue();
        return pageWith(
            new MarkdownView(snippet != nullptr ? snippet->detail() : nullptr, store), snippetTitle(snippet));
    }
    case Route::Kind::toolGroup:
        // This binding reads as no tool and drops what is written to it, so the pushed page marks
        // no row and leaves the model's tool alone, unlike the tool group page of the content
        // column.
        return pageWith(new ToolGroupView(route.toolGroupValue(),
                            plimsworth::Binding<std::optional<AnyTool>>(
                                [] { return std::optional<AnyTool>(); }, [](const std::optional<AnyTool>&) {}),
                            store),
            route.toolGroupValue().name());
    case Route::Kind::tool:
        return pageWith(new ToolView(route.toolValue()), route.toolValue().tool().name());
    }
    // Reached only by a kind that none of the cases names; an empty page keeps the stack positions
    // right.
    return new QWidget;
}

} // namespace brindlet
