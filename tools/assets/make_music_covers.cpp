// Draws the music area's packaged cover pictures: the default cover, six per genre and twenty "other" ones.
// Build and run once when the pictures change:
//   g++ -std=c++20 -fPIC make_music_covers.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_music_covers
//   QT_QPA_PLATFORM=offscreen /tmp/make_music_covers assets/music
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr int kSize = 240;

// A record on a gradient: the genre gives the hue, the number the layout.
QImage cover(int hue, quint32 seed, bool muted) {
    QRandomGenerator random(seed);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int saturation = muted ? 20 : 120 + int(random.bounded(80));
    QLinearGradient background(0, 0, kSize, kSize);
    background.setColorAt(0, QColor::fromHsv(hue % 360, saturation, muted ? 70 : 150 + int(random.bounded(60))));
    background.setColorAt(1, QColor::fromHsv((hue + 30 + int(random.bounded(60))) % 360, saturation, muted ? 35 : 60 + int(random.bounded(40))));
    p.fillRect(image.rect(), background);
    // Soft light spots.
    for (int i = 0; i < 3; ++i) {
        const QPointF at(random.bounded(kSize), random.bounded(kSize));
        QRadialGradient glow(at, 40 + random.bounded(80));
        glow.setColorAt(0, QColor(255, 255, 255, muted ? 25 : 60));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(image.rect(), glow);
    }
    // The record.
    const double radius = 62 + random.bounded(26);
    const QPointF centre(kSize / 2.0 + random.bounded(40) - 20, kSize / 2.0 + random.bounded(40) - 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 18, 22, 230));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    for (double r = radius * 0.45; r < radius - 3; r += 5) {
        p.setPen(QPen(QColor(255, 255, 255, 22), 1));
        p.drawEllipse(centre, r, r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((hue + 180) % 360, muted ? 10 : 160, 220));
    p.drawEllipse(centre, radius * 0.32, radius * 0.32);
    p.setBrush(QColor(18, 18, 22));
    p.drawEllipse(centre, 4, 4);
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "JPG", 82)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_music_covers <assets/music>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    root.mkpath(QStringLiteral("icons"));
    root.mkpath(QStringLiteral("musicCover"));
    bool ok = save(cover(220, 1, true), root.filePath(QStringLiteral("icons/default_cover.jpg")));
    const struct {
        const char* name;
        int hue;
    } genres[] = {{"blues", 215}, {"classical", 40}, {"country", 25}, {"gospel", 280}, {"hiphop", 330}, {"pop", 300}, {"rock", 0}};
    quint32 seed = 100;
    for (const auto& genre : genres)
        for (int n = 1; n <= 6; ++n)
            ok &= save(cover(genre.hue, ++seed, false), root.filePath(QStringLiteral("musicCover/%1%2.jpg").arg(QLatin1String(genre.name)).arg(n)));
    for (int n = 1; n <= 20; ++n) ok &= save(cover((n * 18) % 360, ++seed, false), root.filePath(QStringLiteral("musicCover/other%1.jpg").arg(n)));
    return ok ? 0 : 1;
}
