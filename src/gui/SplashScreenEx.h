// The splash window shown while the program starts: the splash picture,
// transparent where it has the key colour, with a text over it.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;
class QTimer;

class CSplashScreenEx : public QWidget {
    Q_OBJECT
public:
    // Style bits.
    enum Style : unsigned {
        CSS_FADEIN = 0x01,
        CSS_FADEOUT = 0x02,
        CSS_SHADOW = 0x04,
        CSS_CENTERSCREEN = 0x08,
        CSS_CENTERAPP = 0x10,
        CSS_HIDEONCLICK = 0x20,
    };

    CSplashScreenEx(QWidget *owner, const QString &text,
                    unsigned style = CSS_FADEIN | CSS_FADEOUT | CSS_CENTERSCREEN);
    // Shows it (fading in over 500 ms where fading is on).
    void ShowSplash();
    // Hides it (fading out over 200 ms where fading is on) and deletes it.
    void HideSplash();
    void SetDisplayTime(int ms); // 0: until hidden

    // What Esc does: end the process with exit code 0. Tests replace it.
    static std::function<void()> s_endProcess;
    // Whether the window system honours window opacity; elsewhere the window
    // simply shows and hides. Tests replace it.
    static std::function<bool()> s_canFade;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void PlaceWindow();
    void StartDisplayTimer();

    QPixmap m_bitmap;
    QString m_strText;
    unsigned m_nStyle;
    QFont m_font;
    QColor m_textColour;
    QRect m_textRect;
    int m_nDisplayTime = 0;
    bool m_bHiding = false;
    QTimer *m_pDisplayTimer = nullptr;
    QPointer<QPropertyAnimation> m_pFade;
};

// The splash picture's key colour, RGB(212, 120, 120).
QRgb SplashKeyColour();
