#pragma once

#include <QString>
#include <optional>

namespace nas {

// "1 · 日本語 · E-AC3 6ch": the track number, its name and its codec and channels.
QString audioTrackLabel(int index, const std::optional<QString>& language, const QString& title, const QString& codec,
                        std::optional<int> channels, const std::optional<QString>& channelLayout);

}  // namespace nas
