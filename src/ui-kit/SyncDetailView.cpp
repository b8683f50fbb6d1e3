#include "ui-kit/SyncDetailView.h"

#include "foundation/Scheduler.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace plimsworth {

SyncDetailView::SyncDetailView(std::function<void()> onSyncNow, QWidget* parent)
    : QFrame(parent)
    , m_onSyncNow(std::move(onSyncNow))
    , m_status(new TextLabel(QStringLiteral("No mirror folder is set."), this))
    , m_syncNow(new QPushButton(SymbolIcons::icon("arrow.clockwise.icloud"_sym), QStringLiteral("Sync Now"), this))
    , m_progress(new QProgressBar(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* header = new TextLabel(QStringLiteral("Status"), this);
    header->setTextStyle(TextStyle::subheadline);
    header->setColor(Color::secondaryLabel());
    layout->addWidget(header);

    // The mirror's folder: none can be chosen yet.
    auto* row = new QHBoxLayout;
    row->addWidget(new SymbolView(Image::system("folder"_sym), Color::label(), QSize(18, 18), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(QStringLiteral("Mirror Folder"), this));
    m_status->setTextStyle(TextStyle::caption);
    m_status->setColor(Color::secondaryLabel());
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    row->addWidget(
        new SymbolView(Image::system("exclamationmark.triangle.fill"_sym), Color::systemYellow(), QSize(18, 18), this));
    layout->addLayout(row);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_syncNow);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 8);
    m_progress->hide();
    buttonRow->addWidget(m_progress);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addStretch(1);

    connect(m_syncNow, &QPushButton::clicked, this, &SyncDetailView::syncNow);
}

void SyncDetailView::syncNow()
{
    setSyncingNow(true);
    if (m_onSyncNow) {
        m_onSyncNow();
    }
    QPointer<SyncDetailView> self(this);
    Scheduler::main().schedule(std::chrono::milliseconds(2000), [self] {
        if (self) {
            self->setSyncingNow(false);
        }
    });
}

void SyncDetailView::setSyncingNow(bool syncing)
{
    // The button stays where it is (it may hold the keyboard focus); the bar shows beside it.
    m_syncingNow = syncing;
    m_progress->setVisible(syncing);
}

} // namespace plimsworth
