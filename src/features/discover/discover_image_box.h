#pragma once

// A server picture in a rounded box: loaded through the discover image source at the box's width, cropped to cover
// (or fitted whole), with a placeholder while it is missing or when it fails.

#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::discover {

class DiscoverImageBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        double radius = 8;
        bool cover = true;                         // else fitted whole
        std::optional<QColor> placeholder;         // the theme's highest surface colour when none
        ui::NasIcon emptyIcon = ui::NasIcon::none; // shown when there is no address
        ui::NasIcon failedIcon = ui::NasIcon::none;// shown when the load failed
    };

    // `url` is loaded as it is (an empty one shows the placeholder); a null size means the box follows its layout.
    DiscoverImageBox(const QString& url, Look look, QWidget* parent = nullptr);
    ~DiscoverImageBox() override;
    const QString& url() const { return _url; }
    bool loaded() const { return !_image.isNull(); }
    bool failed() const { return _failed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _url;
    Look _look;
    QImage _image;
    bool _failed = false;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

}  // namespace nas::discover
