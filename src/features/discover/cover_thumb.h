#pragma once

// The small poster (54 x 80, rounded) of a subscription, task or favourite row: cropped to cover, a broken-image
// icon when it cannot be loaded, a movie icon when the row has no poster.

#include "nas_core/api/json/json_value.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::discover {

class CoverThumb : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{54, 80};

    explicit CoverThumb(const Json& row, QWidget* parent = nullptr);
    ~CoverThumb() override;
    const QString& url() const { return _url; }
    bool loaded() const { return !_image.isNull(); }
    bool failed() const { return _failed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _url;
    QImage _image;
    bool _failed = false;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

}  // namespace nas::discover
