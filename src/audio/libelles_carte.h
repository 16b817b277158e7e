#pragma once
// Words for the card library's numbers and masks, as the configuration log writes them.

#include <QString>
#include <cstdint>

QString LibBoardType(int32_t type);
QString LibBusType(int32_t bus);
QString LibInputInfo(int32_t masque);
QString LibOutputInfo(int32_t masque);
QString PCXLibFormat(int32_t masque);
QString LibPlayEffect(int32_t masque);
QString LibRecordEffect(int32_t masque);
QString LibDSPFeature(int32_t masque);
