#pragma once

// Helpers for the tests of tool pages.
#include "settings/SectionView.h"
#include "ui-kit/TextLabel.h"

#include <QStringList>
#include <QWidget>

namespace testsupport {

// The titles of the page's titled sections, in creation order.
inline QStringList sectionTitles(const QWidget& page)
{
    QStringList titles;
    for (const brindlet::SectionView* section : page.findChildren<brindlet::SectionView*>()) {
        titles << section->headerLabel()->text();
    }
    return titles;
}

} // namespace testsupport
