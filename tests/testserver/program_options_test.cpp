// The stand-in program started as a person starts it, with the options that set its clock and its link lifetime:
// the photo home's on-this-day answers for --photo-today, and video links live --video-link-seconds, after which they
// are refused with 403 also when read from the middle of the file.
#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/api/json/json_value.h"
#include "support/run_task.h"

#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <set>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

class StandInProgram {
public:
    explicit StandInProgram(QStringList options) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return;
        base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        options << QStringLiteral("--host") << QStringLiteral("127.0.0.1") << QStringLiteral("--port") << QString::number(probe.serverPort());
        probe.close();
        _process.start(QStringLiteral(TESTSERVER_BINARY), options);
        if (!_process.waitForStarted()) return;
        ApiClient anonymous = client();
        started = spinUntil([&] {
            try {
                runTask(anonymous.healthCheck());
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
        if (!started) return;
        runTask(anonymous.authBootstrap(Json{{"username", "root"}, {"password", "root-pass"}}));
        token = jsonString(runTask(anonymous.authLogin(Json{{"username", "root"}, {"password", "root-pass"}}))["token"]);
    }
    ~StandInProgram() {
        _process.terminate();
        if (!_process.waitForFinished(10000)) _process.kill();
        _process.waitForFinished();
    }

    ApiClient client() const {
        return ApiClient(base, transport, [t = token]() -> QCoro::Task<std::optional<QString>> {
            if (t.isEmpty()) co_return std::nullopt;
            co_return t;
        });
    }
    int statusOf(const QString& target, Headers headers) const {
        headers.emplace_back(QStringLiteral("authorization"), QStringLiteral("Bearer ") + token);
        return runTask(transport->send(QStringLiteral("GET"), QUrl(base + target), headers)).status();
    }

    bool started = false;
    QString base;
    QString token;
    std::shared_ptr<HttpTransport> transport = HttpTransport::create(std::chrono::seconds(5));

private:
    QProcess _process;
};

TEST(StandInProgramOptions, TodayAndTheVideoLinkLifetimeComeFromTheCommandLine) {
    StandInProgram program({QStringLiteral("--photo-event-days"), QStringLiteral("2021"), QStringLiteral("--photo-today"),
                            QStringLiteral("2026-07-20"), QStringLiteral("--video-link-seconds"), QStringLiteral("2")});
    ASSERT_TRUE(program.started);
    ApiClient api = program.client();

    const PhotoHomeSummary home = runTask(api.photoHomeSummary());
    ASSERT_FALSE(home.onThisDay.empty());
    for (const auto& day : home.onThisDay) EXPECT_TRUE(day.date.endsWith(QLatin1String("-07-20"))) << day.date.toStdString();

    const VideoStreamUrlResponse link = runTask(api.videoStreamUrl(QStringLiteral("m8")));
    EXPECT_EQ(link.expiresInSec, 2);
    // Read from the middle of the file, as a player seeking past its buffer does: taken until the link expires,
    // refused with 403 from then on.
    const Headers fromTheMiddle{{QStringLiteral("range"), QStringLiteral("bytes=500000-")}};
    std::set<int> seen;
    EXPECT_TRUE(spinUntil(
        [&] {
            seen.insert(program.statusOf(link.url, fromTheMiddle));
            return seen.count(403) != 0;
        },
        30s));
    for (int status : seen) EXPECT_TRUE(status == 206 || status == 403) << status;
}

}  // namespace
}  // namespace nas::test
