/*
 * Joins a ToolIOManager to a ToolIOView. Edits reach the manager through the two bindings, and its
 * change signals come back to reload(), which reads both texts again. The options container goes
 * into the view while still empty, so a derived page can fill it later through setOptionView().
 */
#include "tools/framework/ToolIOPage.h"

#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/framework/ToolIOView.h"

#include <QFormLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

ToolIOPage::ToolIOPage(ToolIOManager& manager, QWidget* parent)
    : QWidget(parent)
{
    m_options = new QWidget;
    // Set before the ToolIOView is built, because its constructor reads this policy once to choose
    // between full width and centred.
    m_options->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* options = new QVBoxLayout(m_options);
    options->setContentsMargins(0, 0, 0, 0);
    m_io = new ToolIOView(manager.inputBinding(), manager.outputBinding(), m_options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_io);
    connect(&manager, &ToolIOManager::inputChanged, m_io, &ToolIOView::reload);
    connect(&manager, &ToolIOManager::outputChanged, m_io, &ToolIOView::reload);
    connect(&manager, &ToolIOManager::workingChanged, m_io, &ToolIOView::setWorking);
    // workingChanged reports changes only, so a conversion already running when the page opens has
    // to be passed on here.
    m_io->setWorking(manager.isWorking());
}

void ToolIOPage::setOptionView(QWidget* optionView)
{
    m_options->layout()->addWidget(optionView);
}

QWidget* ToolIOPage::optionForm(const QString& header, QWidget* content)
{
    auto* form = new QWidget;
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(form);
    // The same style margin that ToolIOView puts around its panes, so the form lines up with them.
    const int padding = form->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    layout->setContentsMargins(padding, 0, padding, padding);
    auto* section = new OptionSectionView(header, content);
    layout->addWidget(section);
    layout->addStretch(1); // spare height goes below the box, never between its title and the box
    return form;
}

QWidget* ToolIOPage::formRows(QFormLayout*& rows)
{
    auto* box = new QWidget;
    rows = new QFormLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return box;
}

} // namespace brindlet
