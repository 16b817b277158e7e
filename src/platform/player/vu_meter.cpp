/*
 * Feeds and paints one child widget per stream. While a meter is shown, its 40 ms timer polls the
 * owner for the two channel peaks, applies the decay and asks for a repaint; painting only reads
 * the stored levels. The map from stream to widget decides what calls may do: Create must come
 * first, since colours and Show return -30 without a widget. A new meter stays hidden, its timer
 * idle, until Show.
 */
#include "platform/player/vu_meter.h"

#include "platform/audioengine/mixer.h"
#include "platform/player/amp3dj.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// -60 dB to 0 dB over the height.
float scale(float v) {
    // The threshold also keeps zero away from log10. For example, 0.1 (-20 dB) gives 1 - 1/3, two
    // thirds of the height.
    return v <= 0.001f ? 0.0f : std::clamp(1.0f + std::log10(v) / 3.0f, 0.0f, 1.0f);
}
} // namespace

VuMeterWidget::VuMeterWidget(Amp3dj& owner, int16_t stream, QWidget* host)
    : QWidget(host), owner_(owner), stream_(stream) {
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(host->size());
    timer_.setInterval(40);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
}

void VuMeterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colors[0]);
    const int w = width() / 2;
    for (int side = 0; side < 2; ++side) {
        const int x = side * w + 1;
        const int h = int(std::lround(height() * scale(level_[side])));
        p.fillRect(x, height() - h, w - 2, h, colors[1]);
        const int y = height() - int(std::lround(height() * scale(peak_[side])));
        // The clamp keeps the two-pixel mark visible: at height 100, a zero peak gives y 100 and
        // is drawn at 98.
        p.fillRect(x, std::clamp(y, 0, height() - 2), w - 2, 2, colors[2]);
    }
}

void VuMeterWidget::poll() {
    const auto [l, r] = owner_.StreamPeaks(stream_);
    const float now[2] = {l, r};
    for (int side = 0; side < 2; ++side) {
        // A tick takes about 1 dB off the bar, but only about 0.26 dB off the peak mark below.
        level_[side] = std::max(now[side], level_[side] * 0.89f);
        peak_[side] = now[side] >= peak_[side] ? now[side] : peak_[side] * 0.97f;
    }
    if (parentWidget()) resize(parentWidget()->size());
    update();
}

namespace {
QColor fromRgb(uint32_t rgb) {
    // Red is the low byte: 25800 (200 + 256 * 100) gives red 200, green 100, blue 0.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
} // namespace

VuMeter::~VuMeter() {
    // The host, as Qt parent, may have deleted a widget already; its QPointer is then null.
    for (auto& w : widgets_)
        if (w) delete w.data();
}

int32_t VuMeter::Create(int16_t stream, QWidget* host) {
    if (!host) return CodesPlayer::ParametreHorsLimites;
    if (!owner_.Output() || stream < 0 || stream >= int16_t(owner_.Output()->streamCount()))
        return CodesPlayer::JoueurInvalide;
    if (widgets_.value(stream)) return -29;
    auto* w = new VuMeterWidget(owner_, stream, host);
    w->hide();
    widgets_[stream] = w;
    return CodesPlayer::Ok;
}

int32_t VuMeter::setColor(int16_t stream, int which, uint32_t rgb) {
    VuMeterWidget* w = widgets_.value(stream);
    if (!w) return -30;
    w->colors[which] = fromRgb(rgb);
    w->update();
    return CodesPlayer::Ok;
}

int32_t VuMeter::SetBackColor(int16_t stream, uint32_t rgb) {
    return setColor(stream, 0, rgb);
}
int32_t VuMeter::SetBarColor(int16_t stream, uint32_t rgb) {
    return setColor(stream, 1, rgb);
}
int32_t VuMeter::SetPeakColor(int16_t stream, uint32_t rgb) {
    return setColor(stream, 2, rgb);
}

int32_t VuMeter::Show(int16_t stream, int16_t show) {
    VuMeterWidget* w = widgets_.value(stream);
    if (!w) return -30;
    if (show) {
        w->show();
        w->start();
    } else {
        w->stop();
        w->hide();
    }
    return CodesPlayer::Ok;
}
