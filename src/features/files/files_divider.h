#pragma once

#include <QFrame>

namespace nas {

// The thin line between rows of the browser's lists.
inline QFrame* filesDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setEnabled(false);
    return line;
}

}  // namespace nas
