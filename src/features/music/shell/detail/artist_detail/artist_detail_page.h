#pragma once

#include "features/music/shell/detail/service/music_detail_records.h"
#include "features/music/shell/detail/view/music_detail_page.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include "nas_ui/controls/nas_button.h"
#include <QLabel>

#include <optional>

namespace nas::music {

class ArtistDetailController;
class MusicDetailActionButtons;
class MusicIntroSection;
class MusicSearchField;
enum class MusicSubListSortBy;

// The label of the artist's track sort: 按热度, 按歌名, else 按专辑顺序 (the text key).
QString artistSortLabelKey(MusicSubListSortBy sortBy);

// One artist over the music area: picture, name, counts, genre, Last.fm figures and introduction beside (wide) or
// above (narrow) a search field, the rail of the artist's albums (hidden while a search is typed), the sort and
// multi-select bar and all the artist's tracks.
class ArtistDetailPage : public MusicDetailPage {
public:
    explicit ArtistDetailPage(const QString& artistName, QWidget* parent = nullptr);

    ArtistDetailController& controller() const { return *_ctrl; }
    MusicDetailActionButtons* actions() const { return _actions; }
    MusicSearchField* searchField() const { return _search; }
    MusicIntroSection* intro() const { return _introSection; }
    // The album rail's holder (hidden while a search is typed).
    QWidget* rail() const { return _rail; }
    ui::NasButton* sortButton() const { return _sort; }
    QWidget* infoBlock() const { return _info; }

protected:
    Shown shown() const override;
    QString notFoundText() const override;
    void retry() override;
    QWidget* buildLayout(bool wide) override;
    void infoChanged() override;
    void tracksChanged() override;

private:
    ArtistDetailPage(std::shared_ptr<ArtistDetailController> controller, QString tag, QWidget* parent);
    QWidget* buildSide();
    QWidget* buildHeader();
    QWidget* buildIntro(QMargins padding);
    QWidget* buildRail();
    QWidget* buildSearch();
    QWidget* buildSectionBar();
    void openSortMenu();
    void syncTracksPieces();

    std::shared_ptr<ArtistDetailController> _ctrl;
    std::optional<ArtistDetailInfo> _shownInfo;
    QPointer<MusicDetailSlot> _info;
    QPointer<MusicDetailSlot> _rail;
    QPointer<MusicIntroSection> _introSection;
    QPointer<MusicDetailActionButtons> _actions;
    QPointer<MusicSearchField> _search;
    QPointer<ui::NasButton> _sort;
    QPointer<QLabel> _total;
};

}  // namespace nas::music
