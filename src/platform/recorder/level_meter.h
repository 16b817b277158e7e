#pragma once
// The recorder control's level meter: two bars drawn inside a host widget, which they fill, from the
// input's peaks, over -60..0 dB, rising at once and falling by about 20 dB a second; horizontal (left
// above, right below) in a wide host, vertical (left, right) in a tall one. The lower part of a bar
// has the first bar colour, the part above -6 dB the second. Colours are given as the program writes
// them: r + 256 g + 65536 b.

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class ActiveSoundRecorder;

class LevelMeterWidget : public QWidget {
public:
    LevelMeterWidget(ActiveSoundRecorder& owner, QWidget* host);
    QColor colors[3] = {QColor(0, 0, 0), QColor(0, 200, 0), QColor(220, 0, 0)};
    float level(int side) const { return level_[side]; }
    // Reads the recorder's peaks once (a timer does it every 40 ms while shown).
    void poll();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActiveSoundRecorder& owner_;
    QTimer timer_;
    float level_[2] = {0, 0};
};

class LevelMeter {
public:
    explicit LevelMeter(ActiveSoundRecorder& owner) : owner_(owner) {}
    ~LevelMeter();
    LevelMeter(const LevelMeter&) = delete;
    LevelMeter& operator=(const LevelMeter&) = delete;

    // 0 done; -3 no host; -29 the meter exists already.
    int32_t Create(QWidget* host, uint32_t backColor, uint32_t barColor, uint32_t highColor);
    // 1 shows the meter and starts it, 0 hides it; -30 when it was not created.
    int32_t Show(int16_t show);
    LevelMeterWidget* Widget() const { return widget_; }

private:
    ActiveSoundRecorder& owner_;
    QPointer<LevelMeterWidget> widget_;
};
