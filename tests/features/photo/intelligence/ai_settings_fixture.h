#pragma once

// The AI settings page against the stand-in: opening it until its reads have landed, finding its parts by name,
// and reaching the stand-in's AI state.
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"
#include "testserver/routes/photo_ai_state.h"
#include "../photo_page_fixture.h"

#include <QLabel>

namespace nas::test {
inline namespace ai_settings_fixture {

class AiSettingsPageTest : public PhotoPageTest {
protected:
    // Waits until the load and the model endpoint read have ended (that read may fail).
    PhotoAiSettingsPage* open(QSize size = QSize(900, 1600)) {
        auto* page = host(new PhotoAiSettingsPage(context()), size);
        EXPECT_TRUE(spinUntil([&] {
            auto* unread = find(page, "modelUnread");
            return !page->loading() && (page->modelApiRead() || (unread && unread->isVisible()));
        }));
        spinFor(30ms);
        return page;
    }
    template <class W = QWidget>
    static W* find(QWidget* page, const char* name) {
        return page->findChild<W*>(QLatin1String(name));
    }
    static QString text(QWidget* page, const char* name) {
        auto* label = find<QLabel>(page, name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    template <class F>
    auto ai(F edit) {
        std::lock_guard lock(server.state().mutex);
        return edit(testserver::photo_ai::photoAi(server.state()));
    }
};

}  // namespace ai_settings_fixture
}  // namespace nas::test
