#pragma once

#include "features/transmission/torrent_listing.h"

#include <QWidget>

#include <functional>

class QCheckBox;

namespace nas {

namespace ui {
class NasImageLoader;
}

// One torrent in its section: selection box, poster, name, status line (and progress while downloading), and the
// play-or-pause and remove buttons. Clicking the row or its box toggles the selection.
class TorrentRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleSelected;
        std::function<void()> playOrPause;
        std::function<void()> remove;
    };
    // What the row takes from its page: the server address and the image loader for posters (it signs requests
    // to the session's own server). Its colours are the theme's in force when it paints.
    struct Context {
        QString baseUrl;
        ui::NasImageLoader* loader = nullptr;
    };

    TorrentRow(const TorrentItem& torrent, TorrentSection section, bool selected, const Context& context, Actions actions,
               QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    QString statusText() const;
    QCheckBox* checkBox() const { return check_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLeading(const TorrentItem& torrent, const Context& context);
    QWidget* buildText(const TorrentItem& torrent, TorrentSection section);

    bool selected_;
    Actions actions_;
    QCheckBox* check_ = nullptr;
    QWidget* status_ = nullptr;
};

}  // namespace nas
