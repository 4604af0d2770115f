#include "SplashScreenEx.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <mutex>

// The pictures live in a static library, whose resource object the linker
// would drop unless something refers to it.
static void InitGleanerResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(gleaner); });
}

namespace {

constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 200;

// The visible part of the picture: every pixel that is not the key colour,
// collected as one rectangle per horizontal run.
QRegion OpaqueRegion(const QImage &image, QRgb key)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key | 0xff000000u;
    QRegion region;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (line[x] | 0xff000000u) == keyRgb)
                ++x;
            const int start = x;
            while (x < img.width() && (line[x] | 0xff000000u) != keyRgb)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

} // namespace

QRgb SplashKeyColour()
{
    return qRgb(212, 120, 120);
}

// Ending at once, like the start-up was never finished: nothing is waiting to
// be saved (settings are written as they change) and the start-up thread may
// still be running, so no destructors are run.
std::function<void()> CSplashScreenEx::s_endProcess = [] {
    std::fflush(nullptr);
    std::_Exit(0);
};

// Platforms whose windows take an opacity; the others (offscreen, Wayland)
// only warn on every step of an animation.
std::function<bool()> CSplashScreenEx::s_canFade = [] {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows")
           || platform == QLatin1String("cocoa");
};

CSplashScreenEx::CSplashScreenEx(QWidget *owner, const QString &text, unsigned style)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_strText(text), m_nStyle(style),
      m_textColour(Qt::white), m_textRect(QPoint(30, 50), QPoint(290, 159))
{
    InitGleanerResources();
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("SplashScreenExClass"));
    // CSS_SHADOW has no portable counterpart for a shaped window; it is
    // accepted and ignored (the program never asks for it).

    m_font = QGuiApplication::font();
    m_font.setPointSize(10);
    m_font.setWeight(QFont::Normal);

    // The shape comes from the picture at its own size; what is drawn is
    // the sharpest version for the screen (splash@2x.png, which QIcon finds
    // by its name, on a screen scaled by 2).
    const QImage image(QStringLiteral(":/splash.png"));
    m_bitmap = QIcon(QStringLiteral(":/splash.png")).pixmap(image.size(), devicePixelRatioF());
    setFixedSize(image.size());
    setMask(OpaqueRegion(image, SplashKeyColour()));

    m_pDisplayTimer = new QTimer(this);
    m_pDisplayTimer->setSingleShot(true);
    connect(m_pDisplayTimer, &QTimer::timeout, this, &CSplashScreenEx::HideSplash);
}

void CSplashScreenEx::PlaceWindow()
{
    QRect area;
    if ((m_nStyle & CSS_CENTERAPP) && parentWidget() && parentWidget()->isVisible())
        area = parentWidget()->frameGeometry();
    else if (m_nStyle & (CSS_CENTERSCREEN | CSS_CENTERAPP))
        area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void CSplashScreenEx::ShowSplash()
{
    PlaceWindow();
    if ((m_nStyle & CSS_FADEIN) && s_canFade()) {
        setWindowOpacity(0.0);
        show();
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kFadeInMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        m_pFade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    raise();
    activateWindow();
    setFocus();
    StartDisplayTimer();
}

void CSplashScreenEx::HideSplash()
{
    if (m_bHiding)
        return;
    m_bHiding = true;
    m_pDisplayTimer->stop();
    if (m_pFade)
        m_pFade->stop();
    if ((m_nStyle & CSS_FADEOUT) && isVisible() && s_canFade()) {
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(kFadeOutMs);
        fade->setStartValue(windowOpacity());
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
        m_pFade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        close(); // deletes it later (WA_DeleteOnClose)
    }
}

void CSplashScreenEx::SetDisplayTime(int ms)
{
    m_nDisplayTime = qMax(0, ms);
    if (isVisible())
        StartDisplayTimer();
}

void CSplashScreenEx::StartDisplayTimer()
{
    if (m_nDisplayTime > 0 && !m_bHiding)
        m_pDisplayTimer->start(m_nDisplayTime);
    else
        m_pDisplayTimer->stop();
}

void CSplashScreenEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
    painter.setFont(m_font);
    painter.setPen(m_textColour);
    painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_strText);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        s_endProcess();
        return;
    }
    if (m_nStyle & CSS_HIDEONCLICK)
        HideSplash();
    else
        QWidget::keyPressEvent(event);
}

void CSplashScreenEx::mousePressEvent(QMouseEvent *event)
{
    if (m_nStyle & CSS_HIDEONCLICK)
        HideSplash();
    else
        QWidget::mousePressEvent(event);
}
