/*
 * Builds the help page: a header with a back button above a scrolling column of topic cards that
 * open and close independently. The list of topic ids drives everything: each id selects the
 * translated title and body and also names the tile, which is how topics() finds the tiles again
 * later. A tile stores no expanded flag; whether its body is hidden is the state, and a click on
 * the title row flips it through setExpanded.
 */
#include "features/settings/help_page.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

// Defined in nas and not in the unnamed namespace below, because the header declares the type of
// _chevron as a class of nas.
class HelpChevron : public ui::NasIconView {
public:
    HelpChevron() : ui::NasIconView(ui::NasIcon::expandMore, 22) {}
};

namespace {

// The title row of a topic; a click on it toggles the topic.
class TopicHeader : public QWidget {
public:
    // The content takes all the spare width, so whatever is added through row() afterwards lands
    // at the right edge.
    TopicHeader(QWidget* content, std::function<void()> onClick) : _onClick(std::move(onClick)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 12, 12, 12);
        layout->addWidget(content, 1);
        setCursor(Qt::PointingHandCursor);
    }
    // The cast holds because the constructor installs a QHBoxLayout; another kind of layout there
    // would break it.
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and only inside the row: dragging off it before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _onClick();
    }

private:
    std::function<void()> _onClick;
};

}  // namespace

HelpTopicTile::HelpTopicTile(const QString& id, const QString& title, const QString& body, QWidget* parent)
    : QWidget(parent), _title(title) {
    // topics() looks tiles up by this prefix and id, so both places must use the same form.
    setObjectName(QStringLiteral("helpTopic:") + id);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new TopicHeader(ui::makeLabel(title, 15, QFont::DemiBold, ui::NasTextColor::onSurface()),
                                   [this] { setExpanded(!isExpanded()); });
    _chevron = new HelpChevron;
    header->row()->addWidget(_chevron);
    column->addWidget(header);
    auto* text = ui::makeLabel(body, 14, QFont::Normal, ui::NasTextColor::onSurface());
    text->setWrapping(true);
    text->setObjectName(QStringLiteral("helpBody"));
    _body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(16, 0, 16, 12);
    bodyLayout->addWidget(text);
    // An explicit hide, so that isExpanded() is false from the start and matches the chevron's
    // first icon.
    _body->hide();
    column->addWidget(_body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ui::NasCard(content, {}, QMargins()));
}

// isHidden() reflects the body's own show or hide state. isVisible() would also be false while the
// page itself is not on screen, so a tile expanded before the page is shown would be reported as
// closed.
bool HelpTopicTile::isExpanded() const { return !_body->isHidden(); }

// Body and chevron change together here; showing the body by another way would leave the wrong
// arrow.
void HelpTopicTile::setExpanded(bool expanded) {
    _body->setVisible(expanded);
    _chevron->setIcon(expanded ? ui::NasIcon::expandLess : ui::NasIcon::expandMore);
}

const std::vector<QString>& HelpPage::topicIds() {
    // The order here is the order on the page. A new id also needs its title and body texts. The
    // list is built once, so the returned reference stays valid.
    static const std::vector<QString> ids = {QStringLiteral("start"), QStringLiteral("video"), QStringLiteral("music"), QStringLiteral("photo"),
                                             QStringLiteral("book"),  QStringLiteral("files"), QStringLiteral("trouble")};
    return ids;
}

HelpPage::HelpPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 8, 16, 8);
    auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 40, .iconSize = 22, .radius = 20}, nas::tr(QStringLiteral("common.back")),
                                       [this] { FullWindowRoute::closeRouteOf(this); });
    back->setObjectName(QStringLiteral("helpBack"));
    headerRow->addWidget(back);
    headerRow->addWidget(ui::makeLabel(nas::tr(QStringLiteral("help.title")), 20, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    outer->addWidget(header);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto* subtitle = ui::makeLabel(nas::tr(QStringLiteral("help.subtitle")), 12, QFont::Normal, ui::NasTextColor::secondary());
    subtitle->setWrapping(true);
    column->addWidget(subtitle);
    column->addSpacing(24);
    for (const QString& id : topicIds()) {
        // For "photo" the keys are help.photo.title and help.photo.body.
        column->addWidget(new HelpTopicTile(id, nas::tr(QStringLiteral("help.%1.title").arg(id)), nas::tr(QStringLiteral("help.%1.body").arg(id))));
        column->addSpacing(8);
    }
    // Takes up the leftover height, so that a short list stays at the top instead of spreading
    // out.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, list);
    outer->addWidget(scroll, 1);
}

// The search covers nested children, so it reaches the tiles inside the scroll area. The result
// follows topicIds(), and an id without a tile is skipped.
std::vector<HelpTopicTile*> HelpPage::topics() const {
    std::vector<HelpTopicTile*> out;
    for (const QString& id : topicIds())
        if (auto* tile = findChild<HelpTopicTile*>(QStringLiteral("helpTopic:") + id)) out.push_back(tile);
    return out;
}

}  // namespace nas

#include "moc_help_page.cpp"
