#pragma once

#include "features/music/shell/detail/service/music_detail_records.h"
#include "features/music/shell/detail/view/music_detail_page.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include <QLabel>

#include <optional>

namespace nas::music {

class AlbumDetailController;
class MusicDetailActionButtons;
class MusicIntroSection;

// One album over the music area: cover, title, artist, kind, year, genre, length and Last.fm figures beside its
// tracks (wide), or above them in one scrolling list (narrow), with play, shuffle, favourite, download and copy.
class AlbumDetailPage : public MusicDetailPage {
public:
    AlbumDetailPage(const QString& albumTitle, const QString& artist, QWidget* parent = nullptr);

    AlbumDetailController& controller() const { return *_ctrl; }
    MusicDetailActionButtons* actions() const { return _actions; }
    MusicIntroSection* intro() const { return _introSection; }
    // The line above the wide track table ("12 首 · 42 分钟").
    QLabel* countLine() const { return _countLine; }
    // The record block: the wide side panel or the narrow header.
    QWidget* infoBlock() const { return _info; }

protected:
    Shown shown() const override;
    QString notFoundText() const override;
    void retry() override;
    QWidget* buildLayout(bool wide) override;
    void infoChanged() override;
    void tracksChanged() override;

private:
    AlbumDetailPage(std::shared_ptr<AlbumDetailController> controller, QString tag, QWidget* parent);
    QWidget* buildSide();
    QWidget* buildHeader();
    QWidget* buildIntro();
    void openArtist() const;

    std::shared_ptr<AlbumDetailController> _ctrl;
    std::optional<AlbumDetailInfo> _shownInfo;
    QPointer<MusicDetailSlot> _info;
    QPointer<MusicDetailSlot> _intro;
    QPointer<MusicIntroSection> _introSection;
    QPointer<MusicDetailActionButtons> _actions;
    QPointer<QLabel> _countLine;
};

}  // namespace nas::music
