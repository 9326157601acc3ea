#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace nas::music {

struct FileUtil {
    // "0 B" below 1; B, KB, MB, GB, TB by 1024; one decimal below 100 (not for bytes).
    static QString formatSize(qint64 bytes);
};

// A server file's location, name, size and times, asked of the server for a playable path.
struct MusicPlayCtrlFullScreenFilePropertiesDialog {
    // Opens the properties (or the error dialog); an empty path does nothing.
    static QCoro::Task<void> show(QWidget* context, QString path);
    // The answer's "data" object, or nothing for any failure.
    static QCoro::Task<std::optional<Json>> _getFileProperties(QString path);
    // The rows of the dialog: label key and value text.
    static std::vector<std::pair<const char*, QString>> rowsOf(const Json& data);
};

}  // namespace nas::music
