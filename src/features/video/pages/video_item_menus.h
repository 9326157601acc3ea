#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace nas {

struct VideoItem;

// The two ways to an item's actions on a card: a long press runs `onLongPress` (the action sheet), a secondary
// click opens the item's menu (object name `menuName`, owned by `owner`) whose choice runs `onAction`.
void attachVideoItemMenus(QWidget* card, QWidget* owner, const VideoItem& item, bool allowScrape, const QString& menuName,
                          std::function<void()> onLongPress, std::function<void(const QString&)> onAction);

}  // namespace nas
