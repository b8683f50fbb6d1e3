#pragma once

#include "ui-kit/desktop/ScreenGeometry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractAnimation;

namespace plimsworth {

// The four constants that keep a view's edges at another view's edges: leading and top are
// added to the other view's left and top, trailing and bottom to its right and bottom (so a
// positive inset gives negative trailing and bottom constants).
class EdgePins : public QObject {
public:
    EdgePins(QWidget* view, QWidget* other, qreal leading, qreal trailing, qreal top, qreal bottom);
    const qreal leading;
    const qreal trailing;
    const qreal top;
    const qreal bottom;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_other;
};

struct ViewHelpers {
    // Makes each widget a child of `parent`, in list order, and shows it.
    static void addSubviews(QWidget* parent, const QList<QWidget*>& views);
    // A short horizontal shake (10 px each way, four times over about half a second); nothing
    // for a hidden widget. Returns the running animation, or nullptr.
    static QAbstractAnimation* shake(QWidget* view);
    // One grow to `scale` about the centre over 0.25 s, then back to normal size at once.
    static QAbstractAnimation* pulse(QWidget* view, qreal scale);
    // The class name of a widget type without its namespace.
    template <typename View> static QString reuseIdentifier()
    {
        const QString name = QString::fromLatin1(View::staticMetaObject.className());
        return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }
    // Gives the widget the keyboard focus of its window.
    static void focus(QWidget* view);
    // Takes the keyboard focus from whichever widget of the view's window has it.
    static void unfocus(QWidget* view);
    // Whether the widget has the focus of its window; false for a widget in no window.
    static bool isFirstResponder(const QWidget* view);
    // Keeps the view's edges at the other view's edges, moved inwards by the inset(s). The view
    // must be a child of the other view or share its parent.
    static EdgePins* pinEdges(QWidget* view, QWidget* other, qreal inset);
    static EdgePins* pinEdges(QWidget* view, QWidget* other, const EdgeInsets& insets);
};

} // namespace plimsworth
