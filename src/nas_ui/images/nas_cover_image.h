#pragma once

#include "nas_ui/images/picture_cut.h"
#include "nas_ui/paint/icons.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace nas::ui {

class NasImageLoader;
class NasImageTicket;
class NasSpinner;

// Server thumbnails and covers: loads through the shared image loader, shows a spinner while loading and a
// placeholder (first letter of the title, else the icon) when there is no URL or the load fails.
class NasCoverImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { cover, contain };
    enum class State { placeholder, loading, loaded };

    struct Params {
        std::optional<QString> url;
        QMap<QString, QString> headers;
        std::optional<QString> title;
        NasIcon icon = NasIcon::image;
        Fit fit = Fit::cover;
        std::optional<int> cacheWidth;
        double radius = 4;
    };

    explicit NasCoverImage(Params params, NasImageLoader* loader = nullptr, QWidget* parent = nullptr);
    ~NasCoverImage() override;

    State state() const { return state_; }
    const QImage& image() const { return cut_.source(); }
    // The placeholder's letter, or empty when it shows the icon.
    QString placeholderLetter() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void setState(State state);

    Params params_;
    NasImageLoader* loader_;
    std::shared_ptr<NasImageTicket> ticket_;
    NasSpinner* spinner_;
    PictureCut cut_;
    State state_ = State::placeholder;
};

}  // namespace nas::ui
