// Screenshots of the photo intelligence pages and dialogs in the light and the dark theme (and the AI centre and
// smart page on a narrow window), into "<test program dir>/screenshots".
#include "features/photo/intelligence/photo_ai_center_page.h"
#include "features/photo/intelligence/photo_assistant_page.h"
#include "features/photo/intelligence/photo_cleanup_page.h"
#include "features/photo/intelligence/photo_duplicate_insight_page.h"
#include "features/photo/intelligence/photo_face_relations_page.h"
#include "features/photo/intelligence/photo_models_page.h"
#include "features/photo/intelligence/photo_similar_page.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "../photo_page_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace nas::test {
namespace {

// Drives the pages against a test server inside one host window, first in light and then in dark,
// and saves a picture of each state it reaches. A page is hosted, the test waits until its loads
// have ended, then calls the page's own task methods and shoots the window. Dialogs are shot while
// the task that opened them is still pending, and are then closed so that the task can end. The
// theme goes into the picture's name as a suffix, such as "photo_ai_faces_dark", which keeps the
// second round from overwriting the first.
const std::pair<const char*, ui::NasBrightness> kThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

class IntelligenceScreenshots : public PhotoPageTest {
protected:
    void shoot(const QString& name) {
        spinFor(300ms);
        saveScreenshot(*window, name);
    }
    // A dialog is a window of its own, so grabbing the main window leaves it out; the two are
    // grabbed apart and painted together here. Start the task that opens the dialog before this
    // call and run it to its end afterwards. A failed assertion leaves only this helper, not the
    // calling test.
    void shootDialog(const QString& name) {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
        spinFor(300ms);
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        // Both positions are on the screen, so their difference is the dialog's place inside the
        // window: a dialog at (500, 300) over a window at (100, 100) is drawn at (400, 200).
        painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
        // Painting has to end before the image is saved, as the painter is still working on it
        // until then.
        painter.end();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(dir, name)));
        // Closing the dialog gives the waiting task its answer; without this the caller's runTask
        // would have nothing to finish on.
        dialog->reject();
        spinFor(50ms);
    }
    // Keeps the page's concrete type for the caller. It does not wait for loading, because the
    // pages report readiness in different ways.
    template <class Page>
    Page* show(Page* page, ui::NasBrightness brightness, QSize size = QSize(1200, 800)) {
        host(page, size, brightness);
        return page;
    }
    PhotoSmartPage* smart(const char* view, ui::NasBrightness brightness, QSize size = QSize(1200, 800)) {
        auto* page = show(new PhotoSmartPage(context(), settings.store, true, QString::fromLatin1(view)), brightness, size);
        // The page counts its running loads, so the wait is for zero and not for a single flag.
        // EXPECT is used since ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; }));
        return page;
    }
};

TEST_F(IntelligenceScreenshots, PagesAndDialogsInBothThemes) {
    const std::string photoId = library([](testserver::PhotoLibrary& l) { return l.items.front().id; });
    for (const auto& [name, brightness] : kThemes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(name);
        PhotoSmartPage* faces = smart("faces", brightness);
        shoot("photo_ai_faces" + suffix);
        // The task is kept and not awaited yet: awaiting it here would block on the dialog that
        // shootDialog has still to photograph and close.
        auto manage = faces->_manageFaces(faces->clusters().front());
        shootDialog("photo_ai_face_manager" + suffix);
        runTask(std::move(manage));
        // One canned pair, whose second person has no name, so the dialog is drawn with both a
        // named and an unnamed face group.
        server.addKnob({.pathRegex = "/api/v1/photo/faces/merge-candidates", .method = "POST", .status = 200,
                        .body = R"({"scanned":4,"pairs":1,"items":[{"fromId":"face-1","toId":"face-2","fromName":"Tamsin Ord","toName":null,"fromSize":3,"toSize":7,
                                    "fromCoverFaceId":null,"toCoverFaceId":null,"sim":0.81,"evidence":4}]})"});
        auto candidates = faces->_openMergeCandidates();
        shootDialog("photo_ai_merge_candidates" + suffix);
        runTask(std::move(candidates));
        // The canned answer has no use limit, so it is removed before the following pages talk to
        // the server.
        server.clearKnobs();
        runTask(faces->_openCluster(faces->clusters().front()));
        shoot("photo_ai_person_photos" + suffix);

        PhotoSmartPage* scenes = smart("scenes", brightness);
        shoot("photo_ai_scenes" + suffix);
        runTask(scenes->_openLabel(scenes->sceneLabels().front().label));
        shoot("photo_ai_scene_photos" + suffix);
        smart("activities", brightness);
        shoot("photo_ai_activities" + suffix);
        PhotoSmartPage* rules = smart("rules", brightness);
        shoot("photo_ai_rules" + suffix);
        auto editor = rules->_editRule(std::nullopt);
        shootDialog("photo_ai_rule_editor" + suffix);
        runTask(std::move(editor));
        PhotoSmartPage* search = smart("search", brightness);
        shoot("photo_ai_search" + suffix);
        search->searchField()->setText("beach unicorn");
        runTask(search->_search());
        shoot("photo_ai_search_results" + suffix);

        auto* relations = show(new PhotoFaceRelationsPage(context()), brightness);
        ASSERT_TRUE(spinUntil([&] { return !relations->loading(); }));
        shoot("photo_ai_relations" + suffix);
        auto* assistant = show(new PhotoAssistantPage(context()), brightness);
        // The question is asked only after the page has read its model settings.
        ASSERT_TRUE(spinUntil([&] { return assistant->modelRead(); }));
        runTask(assistant->_ask(QStringLiteral("How many beach photos?")));
        shoot("photo_ai_assistant" + suffix);
        auto* models = show(new PhotoModelsPage(context()), brightness);
        ASSERT_TRUE(spinUntil([&] { return !models->loading(); }));
        shoot("photo_ai_models" + suffix);
        auto* centre = show(new PhotoAiCenterPage(context(), {}), brightness);
        ASSERT_TRUE(spinUntil([&] { return !centre->loading(); }));
        shoot("photo_ai_centre" + suffix);
        auto* cleanup = show(new PhotoCleanupPage(context()), brightness);
        // The preview runs first because the groups it yields are dereferenced on the next line.
        runTask(cleanup->_previewNow());
        // Selecting a group shows the page with a choice made; a library without duplicates is
        // shot with none.
        if (!cleanup->groups()->duplicate.empty()) cleanup->selectGroup(cleanup->groups()->duplicate.front().key, true);
        shoot("photo_ai_cleanup" + suffix);
        auto* insight = show(new PhotoDuplicateInsightPage(context(), {}), brightness);
        ASSERT_TRUE(spinUntil([&] { return !insight->loading(); }));
        shoot("photo_ai_duplicate_insight" + suffix);
        auto* similar = show(new PhotoSimilarPage(context(), QString::fromStdString(photoId), QStringLiteral("IMG_0001.jpg")), brightness);
        ASSERT_TRUE(spinUntil([&] { return !similar->loading(); }));
        shoot("photo_ai_similar" + suffix);

        // Narrow windows.
        auto* narrowCentre = show(new PhotoAiCenterPage(context(), {}), brightness, QSize(400, 800));
        // The same page as above at 400 instead of 1200 pixels wide, and again loaded before the
        // shot.
        ASSERT_TRUE(spinUntil([&] { return !narrowCentre->loading(); }));
        shoot("photo_ai_centre_compact" + suffix);
        smart("faces", brightness, QSize(400, 800));
        shoot("photo_ai_faces_compact" + suffix);
    }
}

}  // namespace
}  // namespace nas::test
