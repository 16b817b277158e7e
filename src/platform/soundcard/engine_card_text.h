#pragma once
// Small helpers of the card layer's implementation files.

#include <QString>
#include <algorithm>
#include <cstring>

namespace soundcard::detail {

inline QString n(long long v) {
    return QString::number(v);
}
inline QString f(double v) {
    return QString::number(v);
}
// Copies a text into a caller's buffer of `size` bytes, NUL-ended when it fits.
inline void copyText(const QByteArray& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const int len = std::min<int>(int(text.size()), size);
    std::memcpy(buffer, text.constData(), size_t(len));
    if (len < size) buffer[len] = '\0';
}

} // namespace soundcard::detail
