/*
 * Keeps one column inside a scroll area whose last item is a stretch, which holds the groups at
 * the top when the page is taller than they are. New groups and widgets go in just before that
 * stretch, so they appear in the order of the calls. Subclasses reach the page through widget(),
 * which is ready once this constructor has run.
 */
#include "settings/SettingsForm.h"

#include "settings/SectionHeaderStyle.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/desktop/Alert.h"

#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// A group's panel: a rounded fill a shade off the window, with a hairline edge.
class GroupPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the 1-pixel outline is centred on pixel centres: it
        // stays sharp and is not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        // Light: the controls' white. Dark: a shade lighter than the window, so that fields
        // and check boxes (drawn in the controls' colour) stand out from the panel.
        static const plimsworth::Color fill
            = plimsworth::Color::fromPlatformColors(QColor(0xFF, 0xFF, 0xFF), QColor(0x3A, 0x3A, 0x3A));
        painter.fillPath(path, fill.toQColor());
        painter.setPen(QPen(plimsworth::Color::separator().toQColor(), 1));
        painter.drawPath(path);
    }
};

} // namespace

SettingsForm::SettingsForm(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 14, 16, 14);
    m_column->setSpacing(6);
    // addSection() and addWidget() count on this item staying last.
    m_column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

QFormLayout* SettingsForm::addSection(const QString& header)
{
    QWidget* content = widget();
    // On an empty page the count is 1, so the title goes to 0 and the panel to 1. The next titled
    // group starts at 2: spacing at 2, title at 3, panel at 4. The first group gets no spacing
    // above it.
    const int at = m_column->count() - 1; // before the stretch
    int inserted = 0;
    if (!header.isEmpty()) {
        if (at > 0) {
            m_column->insertSpacing(at + inserted++, 8);
        }
        m_column->insertWidget(at + inserted++, Text::sectionHeader(header, content));
    } else if (at > 0) {
        m_column->insertSpacing(at + inserted++, 8);
    }
    auto* panel = new GroupPanel(content);
    auto* rows = new QFormLayout(panel);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(8);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    m_column->insertWidget(at + inserted, panel);
    return rows;
}

void SettingsForm::addWidget(QWidget* widget, Qt::Alignment alignment)
{
    // The parameter hides the method of the same name, hence this->widget().
    widget->setParent(this->widget());
    m_column->insertSpacing(m_column->count() - 1, 8);
    // The count is read again because the spacing just inserted has moved the stretch down by one.
    m_column->insertWidget(m_column->count() - 1, widget, 0, alignment);
}

QMessageBox* SettingsForm::presentAlert(QWidget* over, const QString& title, const QString& detail)
{
    // Ownership leaves the smart pointer here; WA_DeleteOnClose below takes over, so the pointer
    // returned is good only until the alert is dismissed. An empty detail also picks the
    // informational style instead of the critical one.
    QMessageBox* box = plimsworth::Alert::make(
        title, detail.isEmpty() ? plimsworth::AlertStyle::informational : plimsworth::AlertStyle::critical)
                           .release();
    box->setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        box->setInformativeText(detail);
        // The reason may quote a path or a name: never read it as markup.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
        }
    }
    // setParent() replaces the window flags, so Qt::Dialog is passed to keep the box a window of
    // its own instead of a child drawn inside the parent. The modality then blocks that parent
    // window, not the whole application.
    box->setParent(over != nullptr ? over->window() : nullptr, Qt::Dialog);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace brindlet
