#pragma once
// The player control's VU meter: two bars (left, right) with a peak mark, drawn inside a host widget
// from a stream's peak levels. Colours are given as the program writes them, RGB(r, g, b), that is
// r + 256 g + 65536 b.

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class Amp3dj;

// The drawing: bars that rise at once and fall by about 20 dB a second, over -60..0 dB.
class VuMeterWidget : public QWidget {
public:
    VuMeterWidget(Amp3dj& owner, int16_t stream, QWidget* host);
    QColor colors[3] = {QColor(0, 0, 0), QColor(0, 200, 0), QColor(200, 0, 0)};
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    float level(int side) const { return level_[side]; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void poll();
    Amp3dj& owner_;
    int16_t stream_;
    QTimer timer_;
    float level_[2] = {0, 0};
    float peak_[2] = {0, 0};
};

class VuMeter {
public:
    explicit VuMeter(Amp3dj& owner) : owner_(owner) {}
    ~VuMeter();
    VuMeter(const VuMeter&) = delete;
    VuMeter& operator=(const VuMeter&) = delete;

    // 0 done; -1 no such stream; -3 no host; -29 the stream's meter exists already.
    int32_t Create(int16_t stream, QWidget* host);
    // Background, bar and peak colours; -30 when the stream has no meter.
    int32_t SetBackColor(int16_t stream, uint32_t rgb);
    int32_t SetBarColor(int16_t stream, uint32_t rgb);
    int32_t SetPeakColor(int16_t stream, uint32_t rgb);
    // 1 shows the meter and starts it, 0 hides it.
    int32_t Show(int16_t stream, int16_t show);
    VuMeterWidget* Widget(int16_t stream) const { return widgets_.value(stream); }

private:
    int32_t setColor(int16_t stream, int which, uint32_t rgb);
    Amp3dj& owner_;
    QMap<int16_t, QPointer<VuMeterWidget>> widgets_;
};
