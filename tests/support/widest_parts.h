#pragma once

#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace nas::test {

// Widgets under `root` that ask for more than `width` while none of their children does: what keeps a window from
// narrowing.
inline QStringList widestParts(QWidget* root, int width) {
    QStringList parts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->minimumSizeHint().width() <= width) continue;
        bool childWider = false;
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            childWider = childWider || (child->isVisibleTo(root) && child->minimumSizeHint().width() > width);
        if (!childWider)
            parts << QStringLiteral("%1 %2 (%3 px)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName()).arg(w->minimumSizeHint().width());
    }
    return parts;
}

// The scroll area under `root` whose content holds `part` (the innermost one when they nest); null when none does.
inline QScrollArea* scrollAreaHolding(QWidget* root, QWidget* part) {
    QScrollArea* holding = nullptr;
    for (QScrollArea* area : root->findChildren<QScrollArea*>())
        if (area->widget() && area->widget()->isAncestorOf(part)) holding = area;
    return holding;
}

}  // namespace nas::test
