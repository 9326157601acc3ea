#pragma once

#include <QWidget>

namespace nas {

class ApiSession;

namespace ui {
class NasFloatingChips;
}

// The logs tab: a switch between the user's file-operation log and audit log. The log switched away from is
// dropped, so coming back to it starts afresh with its filters reset.
class LogsTab : public QWidget {
    Q_OBJECT
public:
    LogsTab(ApiSession& session, QString uid, QWidget* parent = nullptr);

    bool showFiles() const { return _showFiles; }
    void setShowFiles(bool files);
    QWidget* shownLog() const { return _log; }

private:
    ApiSession& _session;
    const QString _uid;
    bool _showFiles = true;
    ui::NasFloatingChips* _switch;
    QWidget* _log = nullptr;
};

}  // namespace nas
