#include "sweep_clicks.h"

#include <QTest>
#include <QWidget>

namespace nas::sweep {

QWidget* shownWidget(QWidget* root, const QString& key) {
    if (!root) return nullptr;
    if (const qsizetype slash = key.indexOf(u'/'); slash > 0) return shownWidget(shownWidget(root, key.left(slash)), key.mid(slash + 1));
    const QByteArray className = key.toLatin1();
    const bool prefix = key.endsWith(u':') || key.endsWith(u'-');
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool named = prefix ? w->objectName().startsWith(key) : w->objectName() == key;
        if (named || (key.contains(QLatin1String("::")) && w->inherits(className.constData()))) return w;
    }
    return nullptr;
}

void click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

}  // namespace nas::sweep
