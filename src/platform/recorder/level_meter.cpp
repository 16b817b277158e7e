#include "platform/recorder/level_meter.h"

#include "platform/recorder/active_sound_recorder.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// -60 dB to 0 dB over the width.
float scale(float v) {
    return v <= 0.001f ? 0.0f : std::clamp(1.0f + std::log10(v) / 3.0f, 0.0f, 1.0f);
}

QColor fromRgb(uint32_t rgb) {
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

constexpr int kPollMs = 40;
constexpr float kFallPerPoll = 20.0f / 60.0f * kPollMs / 1000.0f; // 20 dB a second on the 60 dB scale
constexpr float kHighMark = 0.9f;                                 // -6 dB

} // namespace

LevelMeterWidget::LevelMeterWidget(ActiveSoundRecorder& owner, QWidget* host) : QWidget(host), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(host->size());
    // The meter fills its host whatever size the host is given later.
    host->installEventFilter(this);
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

void LevelMeterWidget::poll() {
    const auto [l, r] = owner_.InputPeaks();
    const float peaks[2] = {scale(l), scale(r)};
    for (int side = 0; side < 2; ++side)
        level_[side] = std::max(peaks[side], level_[side] - kFallPerPoll);
    update();
}

bool LevelMeterWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) resize(parentWidget()->size());
    return false;
}

// Two bars along the host's longer side: rising from the bottom (left, then right) in a tall host,
// from the left (left above, right below) in a wide one.
void LevelMeterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colors[0]);
    const bool vertical = height() > width();
    const int length = vertical ? height() : width();
    const int thickness = (vertical ? width() : height()) / 2;
    const int high = int(std::lround(length * kHighMark));
    for (int side = 0; side < 2; ++side) {
        const int across = side * thickness + 1;
        const auto bar = [&](int from, int to, const QColor& color) {
            if (to <= from) return;
            if (vertical)
                p.fillRect(across, height() - to, thickness - 2, to - from, color);
            else
                p.fillRect(from, across, to - from, thickness - 2, color);
        };
        const int level = int(std::lround(length * level_[side]));
        bar(0, std::min(level, high), colors[1]);
        bar(high, level, colors[2]);
    }
}

LevelMeter::~LevelMeter() {
    delete widget_.data();
}

int32_t LevelMeter::Create(QWidget* host, uint32_t backColor, uint32_t barColor, uint32_t highColor) {
    if (!host) return -3;
    if (widget_) return -29;
    widget_ = new LevelMeterWidget(owner_, host);
    widget_->colors[0] = fromRgb(backColor);
    widget_->colors[1] = fromRgb(barColor);
    widget_->colors[2] = fromRgb(highColor);
    widget_->hide();
    return 0;
}

int32_t LevelMeter::Show(int16_t show) {
    if (!widget_) return -30;
    widget_->setVisible(show != 0);
    return 0;
}
