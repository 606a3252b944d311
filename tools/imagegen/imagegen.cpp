// imagegen.cpp -- draws the default pictures of the game and writes its move-alert sound:
//   <share>/Piece Sets/Napoleonic/  26 piece images, 48 x 48 BMP: the computer's crimson, the user's navy,
//                                   rank digit and rank symbol on each, the computer's unknown pieces as backs
//   <share>/Game Boards/Forest/Board_Classic.bmp   512 x 512 forest floor with the two lakes of a 10 x 10
//                                                  board (Classic, and Blitz, which has no board of its own)
//   <share>/Game Boards/Forest/Board_Enhanced.bmp  the same floor with the lakes and the three power
//                                                  squares of the 11 x 11 board
//   <share>/Backgrounds/Green Felt.jpg              1200 x 800 felt
//   <share>/Sounds/Move Alert.wav                   a short two-tone chime
//   <icons>/<n>x<n>/apps/tavik.png                  the program icon
// Digits and letters are drawn as strokes, so the pictures come out the same with or without fonts.
// Usage: tavikimagegen <share folder> <icons folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int PieceSize = 48;
const QColor AIColour(168, 32, 40);
const QColor UserColour(32, 72, 168);
const QColor Ink(250, 246, 230);

bool Save(const QImage& image, const QString& file, const char* format) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file, format)) {
        std::fprintf(stderr, "tavikimagegen: cannot write %s\n", file.toUtf8().constData());
        return false;
    }
    return true;
}

// DrawDigit draws 0..9 as seven strokes in the box.
void DrawDigit(QPainter& p, int digit, QRectF box) {
    // Segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
    static const char* const Segments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                             "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom(), m = (t + b) / 2;
    if (digit == 1) {  // a lone upright stroke reads better centred, with a small flag at the top
        const qreal c = (l + r) / 2;
        p.drawLine(QPointF(c, t), QPointF(c, b));
        p.drawLine(QPointF(c, t), QPointF(c - box.width() * 0.35, t + box.height() * 0.2));
        return;
    }
    for (const char* s = Segments[digit]; *s; ++s) {
        switch (*s) {
            case 'a': p.drawLine(QPointF(l, t), QPointF(r, t)); break;
            case 'b': p.drawLine(QPointF(r, t), QPointF(r, m)); break;
            case 'c': p.drawLine(QPointF(r, m), QPointF(r, b)); break;
            case 'd': p.drawLine(QPointF(l, b), QPointF(r, b)); break;
            case 'e': p.drawLine(QPointF(l, m), QPointF(l, b)); break;
            case 'f': p.drawLine(QPointF(l, t), QPointF(l, m)); break;
            case 'g': p.drawLine(QPointF(l, m), QPointF(r, m)); break;
        }
    }
}

void DrawStar(QPainter& p, QPointF centre, qreal radius) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 == 0 ? radius : radius * 0.45;
        const QPointF point(centre.x() + rr * std::cos(angle), centre.y() + rr * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    p.fillPath(path, Ink);
}

void DrawFlag(QPainter& p, QRectF box) {
    p.drawLine(QPointF(box.left(), box.top()), QPointF(box.left(), box.bottom()));
    QPainterPath cloth;
    cloth.moveTo(box.left(), box.top());
    cloth.cubicTo(box.left() + box.width() * 0.4, box.top() - box.height() * 0.1, box.left() + box.width() * 0.6,
                  box.top() + box.height() * 0.15, box.right(), box.top() + box.height() * 0.05);
    cloth.lineTo(box.right(), box.top() + box.height() * 0.5);
    cloth.cubicTo(box.left() + box.width() * 0.6, box.top() + box.height() * 0.6, box.left() + box.width() * 0.4,
                  box.top() + box.height() * 0.4, box.left(), box.top() + box.height() * 0.5);
    cloth.closeSubpath();
    p.fillPath(cloth, Ink);
}

void DrawBomb(QPainter& p, QPointF centre, qreal radius) {
    p.save();
    p.setBrush(Ink);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.drawLine(centre + QPointF(radius * 0.6, -radius * 0.6), centre + QPointF(radius * 1.1, -radius * 1.2));
    p.setPen(QPen(QColor(255, 200, 60), 2));
    p.drawPoint(centre + QPointF(radius * 1.2, -radius * 1.35));
    p.restore();
}

// DrawSpyLetter draws an "S" of two arcs, distinct from a stroke 5.
void DrawSpyLetter(QPainter& p, QRectF box) {
    QPainterPath s;
    const qreal w = box.width(), h = box.height();
    s.moveTo(box.right(), box.top() + h * 0.12);
    s.cubicTo(box.right() - w * 0.3, box.top() - h * 0.05, box.left() - w * 0.05, box.top() + h * 0.05,
              box.left() + w * 0.05, box.top() + h * 0.28);
    s.cubicTo(box.left() + w * 0.15, box.top() + h * 0.5, box.right() - w * 0.05, box.top() + h * 0.45,
              box.right() - w * 0.02, box.top() + h * 0.72);
    s.cubicTo(box.right(), box.bottom() - h * 0.02, box.left() + w * 0.3, box.bottom() + h * 0.05,
              box.left(), box.bottom() - h * 0.12);
    p.drawPath(s);
}

// The small sign above the digit: stars for the four highest ranks, bars for the officers below them,
// a pick for the Miner, an arrow for the Scout, an eye for the Spy.
void DrawRankSign(QPainter& p, int rank) {
    const qreal y = 8;
    p.save();
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    if (rank >= 1 && rank <= 4) {
        const int stars = 5 - rank;
        for (int i = 0; i < stars; ++i) DrawStar(p, QPointF(24 - (stars - 1) * 4.5 + i * 9, y), 4.2);
    } else if (rank >= 5 && rank <= 7) {
        const int bars = 8 - rank;
        for (int i = 0; i < bars; ++i) p.drawLine(QPointF(24 - (bars - 1) * 4 + i * 8, y - 4), QPointF(24 - (bars - 1) * 4 + i * 8, y + 4));
    } else if (rank == 8) {
        p.drawLine(QPointF(20, y + 4), QPointF(28, y - 4));
        p.drawArc(QRectF(20, y - 7, 12, 8), 200 * 16, 140 * 16);
    } else if (rank == 9) {
        p.drawLine(QPointF(16, y), QPointF(32, y));
        p.drawLine(QPointF(32, y), QPointF(28, y - 3));
        p.drawLine(QPointF(32, y), QPointF(28, y + 3));
    } else if (rank == 10) {
        p.drawEllipse(QRectF(17, y - 3, 14, 7));
        p.setBrush(Ink);
        p.drawEllipse(QPointF(24, y + 0.5), 1.8, 1.8);
    }
    p.restore();
}

QImage Tile(const QColor& base) {
    QImage image(PieceSize, PieceSize, QImage::Format_RGB32);
    image.fill(base.darker(170));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawRoundedRect(QRectF(1.5, 1.5, PieceSize - 3, PieceSize - 3), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(base.lighter(150), 1));
    p.drawRoundedRect(QRectF(3.5, 3.5, PieceSize - 7, PieceSize - 7), 5, 5);
    return image;
}

// Piece draws one known piece: code 1..9 ranks, 10 Spy, 11 Flag, 12 Bomb.
QImage Piece(const QColor& base, int code) {
    QImage image = Tile(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF digitBox(16.5, 18, 15, 21);
    if (code >= 1 && code <= 9) {
        DrawRankSign(p, code);
        DrawDigit(p, code, digitBox);
    } else if (code == 10) {
        DrawRankSign(p, 10);
        DrawSpyLetter(p, digitBox);
    } else if (code == 11) {
        p.setPen(QPen(Ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        DrawFlag(p, QRectF(15, 10, 20, 28));
    } else if (code == 12) {
        p.setPen(QPen(Ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        DrawBomb(p, QPointF(22, 27), 9);
    }
    return image;
}

// Back draws the computer's unknown piece; a moved one carries footsteps.
QImage Back(bool moved) {
    QImage image = Tile(AIColour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AIColour.lighter(135), 1));
    for (int k = -PieceSize; k < PieceSize * 2; k += 8) {
        p.drawLine(QPointF(k, 4), QPointF(k + 40, 44));
        p.drawLine(QPointF(k + 40, 4), QPointF(k, 44));
    }
    QPainterPath diamond;
    diamond.moveTo(24, 11);
    diamond.lineTo(37, 24);
    diamond.lineTo(24, 37);
    diamond.lineTo(11, 24);
    diamond.closeSubpath();
    p.fillPath(diamond, AIColour.darker(130));
    p.setPen(QPen(Ink, 1.5));
    p.drawPath(diamond);
    if (moved) {
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawEllipse(QRectF(18, 26, 5, 8));
        p.drawEllipse(QRectF(25, 14, 5, 8));
    }
    return image;
}

QImage Noise(int width, int height, QColor base, int spread, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jitter(-spread, spread);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = jitter(random);
            line[x] = qRgb(std::clamp(base.red() + d / 2, 0, 255), std::clamp(base.green() + d, 0, 255),
                           std::clamp(base.blue() + d / 2, 0, 255));
        }
    }
    return image;
}

QImage ForestBoard() {
    QImage image = Noise(512, 512, QColor(70, 112, 52), 14, 7);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> where(0, 512), size(10, 34), shade(0, 1);
    for (int i = 0; i < 140; ++i) {
        const QPointF centre(where(random), where(random));
        const double r = size(random);
        QRadialGradient crown(centre, r);
        const QColor leaf = shade(random) < 0.5 ? QColor(46, 88, 40) : QColor(92, 132, 60);
        crown.setColorAt(0, leaf.lighter(115));
        crown.setColorAt(1, QColor(leaf.red(), leaf.green(), leaf.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(crown);
        p.drawEllipse(centre, r, r);
    }
    return image;
}

// The two lake blocks of a board: its column count, the first column of each block (counted from 1, left
// to right) and the rows they span (row 1 is the bottom row of the picture).
struct LakeLayout {
    int Columns;
    int LeftBlockColumn, RightBlockColumn;
    int LowRow, HighRow;
};
constexpr LakeLayout ClassicLakes{10, 3, 7, 5, 6};
constexpr LakeLayout EnhancedLakes{11, 3, 8, 5, 7};

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

QRgb Mix(QRgb a, QRgb b, double t) {
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

QRgb Shade(QRgb colour, int delta) {
    return qRgb(std::clamp(qRed(colour) + delta, 0, 255), std::clamp(qGreen(colour) + delta, 0, 255),
                std::clamp(qBlue(colour) + delta, 0, 255));
}

// DrawLake floods one block of squares: a pond with rounded, slightly wavy banks, a band of wet sand
// that fades into the forest floor, shallow green-blue water deepening to blue in the middle, ripples
// and a few lily pads. All of it stays inside the block, whose outer grid lines the program draws.
void DrawLake(QImage& image, const QRectF& block, double square, unsigned seed) {
    const QRgb sand = qRgb(158, 140, 96), shallow = qRgb(82, 160, 164), deep = qRgb(22, 70, 124);
    const QRgb foam = qRgb(214, 232, 226);
    const double margin = 0.18 * square, radius = 0.55 * square;
    const QPointF centre = block.center();
    const double halfX = block.width() / 2 - margin - radius, halfY = block.height() / 2 - margin - radius;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-4, 4);
    const double phase = seed * 0.7;
    for (int y = static_cast<int>(block.top()); y < static_cast<int>(std::ceil(block.bottom())); ++y) {
        if (y < 0 || y >= image.height()) continue;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = static_cast<int>(block.left()); x < static_cast<int>(std::ceil(block.right())); ++x) {
            if (x < 0 || x >= image.width()) continue;
            const double px = x + 0.5, py = y + 0.5;
            // Signed distance to the bank: negative in the water.
            const double qx = std::abs(px - centre.x()) - halfX, qy = std::abs(py - centre.y()) - halfY;
            double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
            d += square * 0.045 *
                 (std::sin(px * 0.09 + phase) + std::sin(py * 0.11 + 1.7 * phase) + std::sin((px + py) * 0.05)) / 3;
            const QRgb land = line[x];
            QRgb colour;
            if (d >= 0) {
                colour = Mix(land, Shade(sand, grain(random)), 1 - SmoothStep(0.02 * square, 0.13 * square, d));
            } else {
                const double depth = -d;
                QRgb water = Mix(shallow, deep, SmoothStep(0.02 * square, 0.75 * square, depth));
                // Light from the top left, ripples across the surface and a fine grain.
                const double light = 1 - (py - block.top()) / block.height();
                const double ripple = std::sin(px * 0.23 + 2.2 * std::sin(py * 0.071 + phase)) *
                                      std::sin(py * 0.37 + 1.3 * std::sin(px * 0.053));
                water = Shade(water, static_cast<int>(std::lround(14 * light + 7 * ripple)) + grain(random) / 2);
                colour = Mix(Shade(sand, grain(random)), water, SmoothStep(0.0, 0.06 * square, depth));
                const double rim = (depth - 0.06 * square) / (0.018 * square);
                colour = Mix(colour, foam, 0.45 * std::exp(-rim * rim));
            }
            line[x] = colour;
        }
    }
    // Ripples and lily pads, clipped to the water.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath water;
    water.addRoundedRect(block.adjusted(margin + 0.12 * square, margin + 0.12 * square, -margin - 0.12 * square,
                                        -margin - 0.12 * square),
                         radius * 0.8, radius * 0.8);
    p.setClipPath(water);
    std::uniform_real_distribution<double> along(0.25, 0.75), turn(0, 360);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const QPointF at(block.left() + block.width() * along(random), block.top() + block.height() * along(random));
        for (int ring = 1; ring <= 2; ++ring) {
            p.setPen(QPen(QColor(230, 245, 250, 70 - ring * 20), 1.2));
            p.drawEllipse(at, square * 0.12 * ring, square * 0.05 * ring);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const QPointF at(block.left() + block.width() * (i == 0 ? 0.3 : 0.68),
                         block.top() + block.height() * (i == 0 ? 0.32 : 0.7));
        const double r = square * (i == 0 ? 0.13 : 0.1);
        const double start = turn(random);
        p.setPen(QPen(QColor(30, 70, 30, 160), 1));
        p.setBrush(QColor(60, 118, 52));
        p.drawPie(QRectF(at.x() - r, at.y() - r * 0.8, 2 * r, 1.6 * r), static_cast<int>(start * 16), 320 * 16);
    }
}

// BoardWithLakes is the forest floor with both lake blocks of the layout flooded.
QImage BoardWithLakes(const QImage& floor, const LakeLayout& lakes) {
    QImage image = floor.convertToFormat(QImage::Format_RGB32);
    const double square = static_cast<double>(image.width()) / lakes.Columns;
    const double top = (lakes.Columns - lakes.HighRow) * square;
    const double height = (lakes.HighRow - lakes.LowRow + 1) * square;
    unsigned seed = 21;
    for (int column : {lakes.LeftBlockColumn, lakes.RightBlockColumn})
        DrawLake(image, QRectF((column - 1) * square, top, 2 * square, height), square, seed++);
    return image;
}

// The three power squares of the 11 x 11 board: columns 1, 6 and 11 of the middle row.
constexpr int PowerSquareColumns[3] = {1, 6, 11};
constexpr int PowerSquareRow = 6;

// DrawPowerSquare lays one power square into the forest floor: a bevelled flagstone of warm sandstone
// casting a soft shadow on the grass, a sunken ring of polished brass and a four-pointed compass star
// in the middle, with small brass studs in its corners. It stays inside the square, whose outer grid
// lines the program draws.
void DrawPowerSquare(QImage& image, const QRectF& square, unsigned seed) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    const QRectF stone = square.adjusted(0.1 * s, 0.1 * s, -0.1 * s, -0.1 * s);
    const double corner = 0.08 * s;
    // The shadow: offset to the bottom right, soft at its edge.
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 30, 8, 22));
        p.drawRoundedRect(stone.translated(0.03 * s, 0.04 * s).adjusted(-i, -i, i, i), corner + i, corner + i);
    }
    // The stone, lit from the top left, with a fine grain.
    QLinearGradient face(stone.topLeft(), stone.bottomRight());
    face.setColorAt(0, QColor(226, 208, 164));
    face.setColorAt(0.55, QColor(196, 174, 126));
    face.setColorAt(1, QColor(150, 128, 88));
    p.setBrush(face);
    p.setPen(QPen(QColor(96, 78, 48), 1.2));
    p.drawRoundedRect(stone, corner, corner);
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> along(0, 1);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(stone, corner, corner);
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 70; ++i) {
            const QPointF at(stone.left() + stone.width() * along(random), stone.top() + stone.height() * along(random));
            p.setBrush(along(random) < 0.5 ? QColor(255, 246, 220, 40) : QColor(90, 70, 40, 36));
            p.drawEllipse(at, 0.012 * s + 0.02 * s * along(random), 0.012 * s + 0.02 * s * along(random));
        }
        p.restore();
    }
    // The bevel: a light edge at the top and left, a dark one at the bottom and right.
    const QRectF bevel = stone.adjusted(0.04 * s, 0.04 * s, -0.04 * s, -0.04 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 248, 225, 170), 0.035 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bevel.bottomLeft(), bevel.topLeft());
    p.drawLine(bevel.topLeft(), bevel.topRight());
    p.setPen(QPen(QColor(80, 62, 36, 150), 0.035 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bevel.topRight(), bevel.bottomRight());
    p.drawLine(bevel.bottomRight(), bevel.bottomLeft());
    // The brass ring, sunk into the stone: a dark groove with a bright rim inside it.
    const QPointF centre = stone.center();
    const double ring = 0.27 * s;
    p.setPen(QPen(QColor(92, 70, 30), 0.075 * s));
    p.drawEllipse(centre, ring, ring);
    QConicalGradient brass(centre, 45);
    brass.setColorAt(0, QColor(255, 232, 140));
    brass.setColorAt(0.25, QColor(184, 134, 40));
    brass.setColorAt(0.5, QColor(250, 214, 110));
    brass.setColorAt(0.75, QColor(160, 112, 30));
    brass.setColorAt(1, QColor(255, 232, 140));
    p.setPen(QPen(QBrush(brass), 0.045 * s));
    p.drawEllipse(centre, ring, ring);
    // The compass star: four long points and four short ones, each point lit on one side.
    auto point = [&](double angle, double length, double width, const QColor& lit, const QColor& shade) {
        const QPointF tip(centre.x() + length * std::cos(angle), centre.y() + length * std::sin(angle));
        const QPointF left(centre.x() + width * std::cos(angle - M_PI / 2), centre.y() + width * std::sin(angle - M_PI / 2));
        const QPointF right(centre.x() + width * std::cos(angle + M_PI / 2), centre.y() + width * std::sin(angle + M_PI / 2));
        QPainterPath a, b;
        a.moveTo(centre);
        a.lineTo(left);
        a.lineTo(tip);
        a.closeSubpath();
        b.moveTo(centre);
        b.lineTo(tip);
        b.lineTo(right);
        b.closeSubpath();
        p.fillPath(a, lit);
        p.fillPath(b, shade);
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i)
        point(M_PI / 4 + i * M_PI / 2, 0.2 * s, 0.055 * s, QColor(236, 206, 120), QColor(150, 108, 36));
    for (int i = 0; i < 4; ++i)
        point(-M_PI / 2 + i * M_PI / 2, 0.36 * s, 0.075 * s, QColor(255, 236, 160), QColor(176, 128, 40));
    p.setBrush(QColor(120, 88, 30));
    p.drawEllipse(centre, 0.045 * s, 0.045 * s);
    p.setBrush(QColor(255, 240, 190));
    p.drawEllipse(centre - QPointF(0.012 * s, 0.012 * s), 0.018 * s, 0.018 * s);
    // Brass studs in the corners.
    for (const QPointF& at : {QPointF(bevel.left() + 0.06 * s, bevel.top() + 0.06 * s),
                              QPointF(bevel.right() - 0.06 * s, bevel.top() + 0.06 * s),
                              QPointF(bevel.left() + 0.06 * s, bevel.bottom() - 0.06 * s),
                              QPointF(bevel.right() - 0.06 * s, bevel.bottom() - 0.06 * s)}) {
        QRadialGradient stud(at - QPointF(0.01 * s, 0.01 * s), 0.035 * s);
        stud.setColorAt(0, QColor(255, 240, 180));
        stud.setColorAt(1, QColor(140, 100, 30));
        p.setBrush(stud);
        p.drawEllipse(at, 0.03 * s, 0.03 * s);
    }
}

// WithPowerSquares is the 11 x 11 board with its three power squares laid in.
QImage WithPowerSquares(QImage image) {
    const double square = static_cast<double>(image.width()) / 11;
    unsigned seed = 31;
    for (int column : PowerSquareColumns)
        DrawPowerSquare(image, QRectF((column - 1) * square, (11 - PowerSquareRow) * square, square, square), seed++);
    return image;
}

QImage GreenFelt() {
    QImage image = Noise(1200, 800, QColor(28, 104, 58), 10, 3);
    QPainter p(&image);
    QRadialGradient light(QPointF(600, 400), 800);
    light.setColorAt(0, QColor(255, 255, 255, 20));
    light.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(image.rect(), light);
    return image;
}

QImage Icon(int size) {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(8, 8, 160, 160), Back(false));
        p.drawImage(QRectF(88, 88, 160, 160), Piece(UserColour, 1));
    }
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool WriteChime(const QString& file) {
    constexpr int rate = 22050;
    constexpr double seconds = 0.35;
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = t < 0.12 ? 880.0 : 1318.5;
        const double envelope = std::exp(-6.0 * (t < 0.12 ? t : t - 0.12)) * std::min(1.0, i / 200.0);
        samples[i] = static_cast<int16_t>(std::lround(9000.0 * envelope * std::sin(2 * M_PI * frequency * t)));
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    auto put32 = [&out](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto put16 = [&out](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 2);
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);         // PCM
    put16(1);         // mono
    put32(rate);
    put32(rate * 2);  // bytes per second
    put16(2);         // block align
    put16(16);        // bits per sample
    out.write("data", 4);
    put32(dataBytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavikimagegen <share folder> <icons folder>\n");
        return 2;
    }
    const QString share = QString::fromLocal8Bit(argv[1]) + "/";
    const QString icons = QString::fromLocal8Bit(argv[2]) + "/";
    const char* const kinds[15] = {"",      "One",   "Two",  "Three", "Four", "Five",            "Six",
                                   "Seven", "Eight", "Nine", "Spy",   "Flag", "Bomb", "Unknown_Unmoved",
                                   "Unknown_Moved"};
    bool ok = true;
    const QString pieces = share + "Piece Sets/Napoleonic/";
    ok &= Save(Back(false), pieces + "Tavik_Unknown_Unmoved.bmp", "BMP");
    ok &= Save(Back(true), pieces + "Tavik_Unknown_Moved.bmp", "BMP");
    for (int code = 1; code <= 12; ++code) {
        ok &= Save(Piece(AIColour, code), pieces + "Tavik_" + kinds[code] + ".bmp", "BMP");
        ok &= Save(Piece(UserColour, code), pieces + "Your_" + kinds[code] + ".bmp", "BMP");
    }
    const QImage forest = ForestBoard();
    ok &= Save(BoardWithLakes(forest, ClassicLakes), share + "Game Boards/Forest/Board_Classic.bmp", "BMP");
    ok &= Save(WithPowerSquares(BoardWithLakes(forest, EnhancedLakes)), share + "Game Boards/Forest/Board_Enhanced.bmp",
               "BMP");
    ok &= Save(GreenFelt(), share + "Backgrounds/Green Felt.jpg", "JPEG");
    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= Save(Icon(size), icons + QString("%1x%1/apps/tavik.png").arg(size), "PNG");
    if (!WriteChime(share + "Sounds/Move Alert.wav")) {
        std::fprintf(stderr, "tavikimagegen: cannot write the sound\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
