/*
 * Adds a mode picker to the input and output page and keeps it in step with the manager. Picker
 * indexes are positions in allCodingModes(), which is used both to make the titles and to
 * translate in each direction.
 */
#include "tools/framework/ToolCodingPage.h"

#include "tools/framework/PageObservation.h"
#include "tools/framework/SegmentedPicker.h"
#include "tools/framework/ToolCodingManager.h"

#include <QFormLayout>

namespace brindlet {

ToolCodingPage::ToolCodingPage(ToolCodingManager& manager, QWidget* parent)
    : ToolIOPage(manager, parent)
{
    QStringList titles;
    for (CodingMode mode : allCodingModes()) {
        titles << rawValue(mode);
    }
    m_mode = new SegmentedPicker(titles);
    m_mode->setCurrent(static_cast<int>(allCodingModes().indexOf(manager.mode())));
    QFormLayout* rows = nullptr;
    // formRows() sets `rows` through its reference parameter, so it must run before the first
    // addRow().
    QWidget* box = formRows(rows);
    rows->addRow(QStringLiteral("Mode"), m_mode);
    setOptionView(optionForm(QStringLiteral("Options"), box));

    ToolCodingManager* model = &manager;
    connect(
        m_mode, &SegmentedPicker::chosen, model, [model](int index) { model->setMode(allCodingModes().value(index)); });
    // Also covers mode changes made outside the picker. Setting the picker does not emit chosen(),
    // so this does not call setMode() again.
    connect(model, &ToolCodingManager::modeChanged, m_mode,
        [picker = m_mode](CodingMode mode) { picker->setCurrent(static_cast<int>(allCodingModes().indexOf(mode))); });
    PageObservation::attach(this, model, &ToolCodingManager::inputChanged, updateDelay, [model] { model->update(); });
    PageObservation::attach(this, model, &ToolCodingManager::modeChanged, updateDelay, [model] { model->update(); });
}

} // namespace brindlet
