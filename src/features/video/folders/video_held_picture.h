#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace nas {

namespace ui {
class NasImageTicket;
}

// A picture a view holds for one of its cells or pages: its address, the decoded image once it is there, whether
// it failed, and the load that keeps it coming (dropping it cancels the load).
struct VideoHeldPicture {
    QString url;
    QImage image;
    bool failed = false;
    std::shared_ptr<ui::NasImageTicket> ticket;
    // The picture cut to the size it is shown at, made off the UI thread (painting it is a copy), and the size
    // last asked for.
    QImage prepared;
    QSize preparedFor;
};

}  // namespace nas
