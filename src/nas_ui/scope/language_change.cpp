/*
 * Connects the callback to I18nRevision's signal with `owner` as context, whose destruction ends
 * the connection.
 */
#include "nas_ui/scope/language_change.h"

#include "nas_core/i18n.h"

namespace nas::ui {

void onLanguageChange(QObject* owner, std::function<void()> reread) {
    QObject::connect(&I18nRevision::instance(), &I18nRevision::changed, owner, [reread = std::move(reread)] { reread(); });
}

}  // namespace nas::ui
