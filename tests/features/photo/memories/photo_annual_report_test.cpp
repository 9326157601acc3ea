// The annual report page: the five reads, moving between years within 1990 and this year, a failed read, all
// picks on the strip and the wall, and the long-image export: its size, one export for two presses, a cancelled
// dialog and a failed write that leaves the old file as it was.
#include "../photo_page_fixture.h"
#include "features/photo/memories/annual/photo_annual_export_io.h"
#include "features/photo/memories/annual/photo_annual_report.h"
#include "features/photo/memories/photo_section_grid.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "support/text_contrast.h"
#include "support/server_words.h"
#include "testserver/data/photo_event_days.h"

#include <QRegularExpression>
#include <QAbstractButton>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace nas::test {
namespace {

// Caps the size of files this process may write, for the scope of a test (a write past it fails with EFBIG).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit capped = _old;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

bool everyPixelOpaque(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}

// The image as a viewer shows it: laid over a backdrop of the viewer's own.
QImage shownOver(QImage image, const QColor& backdrop) {
    image.setDevicePixelRatio(1);
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.fill(backdrop);
    QPainter(&shown).drawImage(0, 0, image);
    return shown;
}

class PhotoAnnualReportTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
    }
    PhotoAnnualReport* open(QSize size = QSize(1000, 800)) {
        auto* report = host(new PhotoAnnualReport(context(), [] { return QDate(2025, 6, 1); }), size);
        settle(report);
        return report;
    }
    void settle(PhotoAnnualReport* report) {
        ASSERT_TRUE(spinUntil([&] { return !report->loading(); }));
        spinFor(30ms);
    }
    // Fails the test, rather than reading through null, when the label is missing (say, after a load that timed out).
    QString text(QWidget* root, const char* name) {
        const auto* label = root->findChild<ui::NasElidedLabel*>(QLatin1String(name));
        if (!label) ADD_FAILURE() << "no label " << name;
        return label ? label->text() : QString();
    }
    bool exportDone(PhotoAnnualReport* report) { return spinUntil([&] { return !report->exporting(); }, 30s); }
};

TEST_F(PhotoAnnualReportTest, ReadsTheYearAndMovesWithinItsBounds) {
    PhotoAnnualReport* report = open();
    for (const char* path : {"/api/v1/photo/memories/year-report?year=2025&locale=zh-CN", "/api/v1/photo/stats", "/api/v1/photo/calendar?year=2025",
                             "/api/v1/photo/memories/chapters?year=2025&locale=zh-CN", "/api/v1/photo/home/summary"})
        EXPECT_EQ(requestsTo(path), 1) << path;
    EXPECT_EQ(text(report, "annualTitle"), QStringLiteral("2025 in review"));
    ASSERT_TRUE(report->data());
    EXPECT_EQ(text(report, "annualTotal"), QString::number(report->data()->report.totalPhotos));
    EXPECT_TRUE(report->boundary()->findChild<QWidget*>(QStringLiteral("annualSection:ledger")));

    // This year is the last: the next-year arrow does nothing and loads nothing.
    click(report, "annualNextYear");
    EXPECT_EQ(report->year(), 2025);
    EXPECT_EQ(requestsTo("/api/v1/photo/stats"), 1);
    click(report, "annualPrevYear");
    settle(report);
    EXPECT_EQ(report->year(), 2024);
    EXPECT_EQ(text(report, "annualTitle"), QStringLiteral("2024 in review"));
    for (int i = 0; i < 40; ++i) report->_shiftYear(-1);
    settle(report);
    EXPECT_EQ(report->year(), 1990);
    const int loads = requestsTo("/api/v1/photo/stats");
    report->_shiftYear(-1);
    EXPECT_EQ(report->year(), 1990);
    EXPECT_EQ(requestsTo("/api/v1/photo/stats"), loads);
    // A year without photos: zero in both places, no strip, the wall's empty text, no busiest day, empty seasons.
    EXPECT_EQ(text(report, "annualTotal"), "0");
    EXPECT_FALSE(report->findChild<QWidget*>("annualStrip"));
    EXPECT_FALSE(report->findChild<QWidget*>(QStringLiteral("annualSection:busiest")));
    EXPECT_EQ(report->findChild<QWidget*>(QStringLiteral("annualSection:wall"))->findChild<ui::NasElidedLabel*>("annualEmpty")->text(),
              QStringLiteral("No photos this year yet"));
    for (auto* sum : report->findChildren<ui::NasElidedLabel*>("seasonSum")) EXPECT_EQ(sum->text(), QStringLiteral("0 moments"));
}

// On a phone the year's title shows whole: the save button goes under it rather than cutting it.
TEST_F(PhotoAnnualReportTest, TheYearTitleShowsWholeOnAPhone) {
    PhotoAnnualReport* report = open(QSize(360, 800));
    auto* title = report->findChild<ui::NasElidedLabel*>("annualTitle");
    ASSERT_TRUE(title);
    EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
    auto* save = report->findChild<QWidget*>("annualSave");
    ASSERT_TRUE(save);
    EXPECT_LE(save->mapTo(report, QPoint(save->width(), 0)).x(), report->width()) << "the save button stays reachable";
}

TEST_F(PhotoAnnualReportTest, AnyFailedReadFailsTheWholeLoad) {
    server.addKnob({.pathRegex = "/api/v1/photo/calendar", .status = 500, .body = R"({"code":"x","message":"calendar offline"})", .times = 1});
    PhotoAnnualReport* report = open();
    auto* error = report->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), toldByServer(500, "calendar offline"));
    EXPECT_FALSE(report->findChild<QWidget*>("annualYearBar"));
    error->retryButton()->click();
    settle(report);
    EXPECT_FALSE(report->error());
    EXPECT_TRUE(report->findChild<QWidget*>("annualYearBar"));
}

TEST_F(PhotoAnnualReportTest, ThirtyServerPicksFillTheStripAndTheWallEarliestFirst) {
    std::string picks;
    for (int i = 0; i < 32; ++i)
        picks += (i ? "," : "") + std::string(R"({"photoId":"p","path":")") + (i % 16 == 5 ? " " : "/photos/y/" + std::to_string(i) + ".jpg") +
                 R"(","takenAt":)" + std::to_string(2000 - i) + R"(,"reason":")" + (i % 2 ? "sunset" : "") + "\"}";
    server.addKnob({.pathRegex = "/api/v1/photo/memories/year-report", .status = 200,
                    .body = R"({"year":2025,"totalPhotos":300,"months":[],"places":[{"geohash5":"wx4g0","name":"","count":3,"years":[]}],"placeCount":1,
                      "scenes":[],"activities":[],"people":[],"cameras":[],"busiestDays":[],"earliest":null,"latest":null,"picks":[)" + picks + "]}"});
    PhotoAnnualReport* report = open();
    EXPECT_EQ(report->findChildren<QWidget*>("annualStripTile").size(), 30);
    auto* wall = report->findChild<PhotoSectionGrid*>("annualWall");
    ASSERT_TRUE(wall);
    ASSERT_EQ(wall->sections()[0].tiles.size(), 30u);
    EXPECT_TRUE(wall->sections()[0].tiles[0].url.contains("31.jpg")) << "earliest first";
    EXPECT_TRUE(wall->sections()[0].tiles[0].captioned);
    EXPECT_EQ(wall->sections()[0].tiles[0].caption, "sunset");
    EXPECT_FALSE(wall->sections()[0].tiles[1].captioned);
    EXPECT_EQ(wall->columns(), wall->width() >= 520 ? 4 : 3);
    // No names: the place line and the top place show the geohash; no scene labels: the life graph's empty text.
    EXPECT_EQ(report->findChild<ui::NasElidedLabel*>("placeName")->text(), "wx4g0");
    EXPECT_TRUE(report->findChild<QWidget*>(QStringLiteral("annualSection:graph"))->findChild<ui::NasElidedLabel*>("annualEmpty"));
    const auto rows = report->findChildren<QWidget*>(QRegularExpression("^annualRow:"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2]->findChild<ui::NasElidedLabel*>("rowValue")->text(), QString::fromUtf8("—"));
}

TEST_F(PhotoAnnualReportTest, SavesTheReportAsAPngTwiceItsSizeOncePerPress) {
    QTemporaryDir dir;
    PhotoAnnualReport* report = open();
    const QString path = dir.filePath("report.png");
    dialogs->saveAnswers.push_back(path);
    QAbstractButton* save = report->findChild<QAbstractButton*>("annualSave");
    save->click();
    save->click();  // the same button, pressed again at once
    report->_export();
    ASSERT_TRUE(exportDone(report));
    EXPECT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].suggestedName, QStringLiteral("Year in review 2025.png"));
    EXPECT_TRUE(waitSnack(QStringLiteral("Image saved: ") + path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    // The report with an edge of backdrop all round: no card touches the image's border, the last one included.
    const QSize logical = report->boundary()->size();
    const int margin = PhotoAnnualReport::kExportMargin;
    EXPECT_GE(margin, 16);
    EXPECT_EQ(reader.size(), QSize((logical.width() + 2 * margin) * 2, (logical.height() + 2 * margin) * 2));
    EXPECT_LE(logical.width(), PhotoAnnualReport::kMaxWidth);
    const QImage image = reader.read();
    EXPECT_TRUE(everyPixelOpaque(image)) << "the page's backdrop is painted under the sections";
    // The figures and texts read in any viewer, whatever it shows behind the image.
    for (const QColor& viewer : {QColor(Qt::white), QColor(Qt::black)}) {
        const QImage shown = shownOver(image, viewer);
        // Large text (the figures) reads at 3:1, body text at 4.5:1.
        for (const auto& [name, least] : {std::pair{"annualTotal", 3.0}, std::pair{"metricValue", 3.0}, std::pair{"annualSentence", 4.5}}) {
            const QWidget* label = report->boundary()->findChild<QWidget*>(QLatin1String(name));
            ASSERT_TRUE(label) << name;
            const QRect area((label->mapTo(report->boundary(), QPoint(0, 0)) + QPoint(margin, margin)) * 2, label->size() * 2);
            EXPECT_GE(inkContrastIn(shown, area), least) << name << " over " << viewer.name().toStdString();
        }
    }
    EXPECT_EQ(text(report, "annualTitle"), QStringLiteral("2025 in review")) << "the year bar is outside the image and stays";

    // A cancelled dialog writes nothing and says nothing. The saved snack is dismissed first: it ends on its own
    // timer, so comparing with it would pass or fail by how long the checks above took.
    ui::NasSnackHost* snacks = snackHost();
    ASSERT_TRUE(snacks);
    snacks->dismissCurrent();
    ASSERT_FALSE(snacks->isShowing());
    dialogs->saveAnswers.push_back(std::nullopt);
    runTask(report->_export());
    EXPECT_EQ(dialogs->saveRequests.size(), 2u);
    EXPECT_FALSE(snacks->isShowing()) << snack().toStdString();
    EXPECT_EQ(snacks->queued(), 0u);
    EXPECT_FALSE(report->exporting());
    EXPECT_TRUE(report->findChild<QAbstractButton*>("annualSave")->isEnabled());
}

TEST_F(PhotoAnnualReportTest, AFailedWriteLeavesTheOldFileAndShowsWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.png");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    PhotoAnnualReport* report = open();
    dialogs->saveAnswers.push_back(path);
    {
        ScopedFileSizeLimit limit(1024);
        runTask(report->_export());
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the old report");
    EXPECT_FALSE(snack().isEmpty());
    EXPECT_FALSE(snack().startsWith(QStringLiteral("Image saved")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.png"}) << "no temporary file is left behind";
}

}  // namespace
}  // namespace nas::test
