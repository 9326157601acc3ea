#pragma once

// Album pages against the stand-in: its seeded albums, the requests the album routes saw, and the dialogs the
// album operations open.

#include "features/photo/library/albums/photo_album_dialog.h"
#include "testserver/data/photo_album_seed.h"
#include "../../photo_page_fixture.h"

#include <QLineEdit>

namespace nas::test {
inline namespace photo_albums_fixture {

class PhotoAlbumsTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        testserver::seedPhotoAlbums(server.state().slot<testserver::photo::PhotoState>(), server.state().slot<testserver::PhotoLibrary>());
    }

    // Adds albums "Extra 1".."Extra n" after the seeded ones.
    void addAlbums(int n) {
        photoState([&](testserver::photo::PhotoState& s) {
            for (int i = 1; i <= n; ++i)
                s.albums.push_back({"album-x" + std::to_string(i), "Extra " + std::to_string(i), std::nullopt, std::nullopt,
                                    std::int64_t(s.albums.size() + 1) * 10, Json::array(), 0});
        });
    }
    std::vector<std::string> serverOrder() {
        return photoState([](testserver::photo::PhotoState& s) {
            auto albums = s.albums;
            std::stable_sort(albums.begin(), albums.end(), [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
            std::vector<std::string> ids;
            for (const auto& a : albums) ids.push_back(a.id);
            return ids;
        });
    }
    static std::vector<std::string> idsOf(const std::vector<PhotoAlbum>& albums) {
        std::vector<std::string> ids;
        for (const auto& a : albums) ids.push_back(a.id.toStdString());
        return ids;
    }

    // The open dialog with this object name.
    template <class D = ui::NasTitledDialog>
    D* waitDialog(const QString& name) {
        D* found = nullptr;
        spinUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<D*>(w); d && d->isVisible() && d->objectName() == name) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Fills in the album dialog and presses its submit button.
    void submitAlbumDialog(const QString& name, const QString& description = {}) {
        auto* dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("albumName"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("albumDescription"))->setText(description);
        click(dialog, QStringLiteral("albumSubmit"));
    }
};

}  // namespace photo_albums_fixture
}  // namespace nas::test
