#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace nas {

class ApiSession;
struct VideoItem;

// Runs one item action from `page`; when it reports a change while the page lives, awaits `reload`.
QCoro::Task<void> runVideoItemActionAndReload(QWidget* page, ApiSession& session, QString action, VideoItem item,
                                              std::function<QCoro::Task<void>()> reload);

// The two ways to an item's actions on a card: a long press runs `onLongPress` (the action sheet), a secondary
// click opens the item's menu (object name `menuName`, owned by `owner`) whose choice runs `onAction`.
void attachVideoItemMenus(QWidget* card, QWidget* owner, const VideoItem& item, bool allowScrape, const QString& menuName,
                          std::function<void()> onLongPress, std::function<void(const QString&)> onAction);

}  // namespace nas
