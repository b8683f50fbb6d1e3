// A small window of our own for the accessibility bus tests: it runs as a separate process with
// accessibility on, and reports on standard output what happens to it, one line per event:
//   ready <pid>
//   button <x> <y>       the button's centre, screen coordinates
//   field <x> <y>        the text field's centre
//   window <x> <y> <width> <height>   the window's client area, whenever it moves or resizes
//   pressed <count>
//   text <text>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString centre(const QWidget* widget)
{
    const QPoint point = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1 %2").arg(point.x()).arg(point.y());
}

class TestWindow final : public QWidget {
public:
    TestWindow()
    {
        setWindowTitle(QStringLiteral("Accessibility Test Window"));
        auto* layout = new QVBoxLayout(this);
        m_button = new QPushButton(QStringLiteral("Press Me"), this);
        m_field = new QLineEdit(this);
        m_field->setAccessibleName(QStringLiteral("Note"));
        m_count = new QLabel(QStringLiteral("Pressed 0 times"), this);
        layout->addWidget(m_button);
        layout->addWidget(m_field);
        layout->addWidget(m_count);
        connect(m_button, &QPushButton::clicked, this, [this] {
            ++m_presses;
            m_count->setText(QStringLiteral("Pressed %1 times").arg(m_presses));
            report(QStringLiteral("pressed %1").arg(m_presses));
        });
        connect(m_field, &QLineEdit::textChanged, this,
            [](const QString& text) { report(QStringLiteral("text %1").arg(text)); });
    }

    void reportLayout() const
    {
        report(QStringLiteral("button ") + centre(m_button));
        report(QStringLiteral("field ") + centre(m_field));
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        reportGeometry();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        reportGeometry();
    }

private:
    void reportGeometry() const
    {
        if (!isVisible()) {
            return;
        }
        const QRect area = geometry();
        report(QStringLiteral("window %1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
    }

    QPushButton* m_button = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
    int m_presses = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestWindow window;
    window.setGeometry(120, 90, 360, 220);
    window.show();
    // Positions are known once the window is on the screen.
    QTimer::singleShot(0, &window, [&window] {
        window.reportLayout();
        report(QStringLiteral("ready %1").arg(QCoreApplication::applicationPid()));
    });
    return application.exec();
}
