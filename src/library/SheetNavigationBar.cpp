/*
 * Lays the title and two rows of buttons over each other in one grid row. Buttons join their side
 * after construction and are returned for the caller to connect; the back button is also wired
 * here to backRequested().
 */
#include "library/SheetNavigationBar.h"

#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace brindlet {

using namespace plimsworth::symbol_literals;

SheetNavigationBar::SheetNavigationBar(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    // The title is centred on the whole bar, whatever the buttons at either side take.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    m_leading = new QHBoxLayout;
    m_leading->setSpacing(6);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(6);
    m_title = new QLabel(title, this);
    m_title->setFont(plimsworth::font(plimsworth::TextStyle::headline));
    m_title->setAlignment(Qt::AlignCenter);
    // A QLabel otherwise guesses the format, and a title with tags in it could be shown as rich
    // text.
    m_title->setTextFormat(Qt::PlainText);
    grid->addWidget(m_title, 0, 0, 1, 3, Qt::AlignCenter);
    grid->addLayout(m_leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(m_trailing, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Spare width goes to the middle column, which keeps the side columns as narrow as their
    // buttons.
    grid->setColumnStretch(1, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SheetNavigationBar::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString SheetNavigationBar::title() const
{
    return m_title->text();
}

// The first call makes and connects the button; later calls change its label and tool tip and
// return the same one, so a click is not reported twice.
QToolButton* SheetNavigationBar::showBackButton(const QString& label)
{
    if (m_back == nullptr) {
        m_back = new QToolButton(this);
        m_back->setIcon(plimsworth::SymbolIcons::icon("chevron.left"_sym));
        m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_back->setAutoRaise(true);
        connect(m_back, &QToolButton::clicked, this, &SheetNavigationBar::backRequested);
        // Position 0 puts it ahead of leading buttons added earlier.
        m_leading->insertWidget(0, m_back);
    }
    m_back->setText(label);
    m_back->setToolTip(label);
    return m_back;
}

QPushButton* SheetNavigationBar::addButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    // In a dialog a push button is auto-default and could be pressed by Return.
    button->setAutoDefault(false);
    m_trailing->addWidget(button);
    return button;
}

QPushButton* SheetNavigationBar::addLeadingButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    m_leading->addWidget(button);
    return button;
}

} // namespace brindlet
