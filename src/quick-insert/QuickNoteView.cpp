#include "quick-insert/QuickNoteView.h"

#include "quick-insert/MenuBarViewModel.h"
#include "ui-kit/SymbolIcons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

QuickNoteView::QuickNoteView(MenuBarViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(new QLineEdit(this))
    , m_text(new QPlainTextEdit(this))
    , m_add(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_title->setPlaceholderText(QStringLiteral("Untitled"));
    m_title->setFrame(false);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_add->setIcon(plimsworth::SymbolIcons::icon(QStringLiteral("plus")));
    m_add->setText(QStringLiteral("Add"));
    m_add->setToolTip(QStringLiteral("Add to snippets"));
    m_add->setAutoRaise(true);
    top->addWidget(m_title, 1);
    top->addWidget(m_add);
    layout->addLayout(top);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_text, 1);

    auto sync = [this] {
        if (m_title->text() != m_model.title())
            m_title->setText(m_model.title());
        if (m_text->toPlainText() != m_model.text())
            m_text->setPlainText(m_model.text());
        m_add->setEnabled(!m_model.text().isEmpty());
    };
    connect(&m_model, &MenuBarViewModel::titleChanged, this, sync);
    connect(&m_model, &MenuBarViewModel::textChanged, this, sync);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setTitle(text); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_model.setText(m_text->toPlainText()); });
    connect(m_add, &QToolButton::clicked, this, [this] { m_model.save(); });
    sync();
}

} // namespace brindlet
