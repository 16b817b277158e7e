#pragma once
// While one lives (a bank switch), the tiles' change signals (SignaleTuileModifiee) are kept back: the
// yields of the work go on handling input and the heartbeat without painting the wall, and when the
// last one ends every tile changed meanwhile is signalled at once, so the wall is painted once.

class RetenueTuiles {
public:
    RetenueTuiles();
    ~RetenueTuiles();
    RetenueTuiles(const RetenueTuiles&) = delete;
    RetenueTuiles& operator=(const RetenueTuiles&) = delete;
};
