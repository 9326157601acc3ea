/*
 * Turns a list row into a small poster box: the row's thumbnail address and a fixed look go in,
 * and a box created under `parent` comes out.
 */
#include "features/discover/cover_thumb.h"

#include "features/discover/core/discover_card_values.h"
#include "features/discover/discover_images.h"

namespace nas::discover {

DiscoverImageBox* coverThumb(const Json& row, QWidget* parent) {
    const QString url = rowPosterUrl(row, QString::fromLatin1(kPosterThumb));
    DiscoverImageBox::Look look{QSize(54, 80), 6, true, std::nullopt, ui::NasIcon::movie, ui::NasIcon::brokenImage};
    auto* box = new DiscoverImageBox(url, look, parent);
    box->setObjectName("coverThumb");
    return box;
}

}  // namespace nas::discover
