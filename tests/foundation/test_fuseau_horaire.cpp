// The time zone read once: TZ names the machine's own zone file when it was unset, every local time
// stays what it was, and a TZ the station set is left alone.

#include "foundation/fuseau_horaire.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// TZ as it was, put back after the test.
class GardeTZ {
public:
    GardeTZ() {
        if (const char* v = std::getenv("TZ")) ancien_ = std::string(v);
    }
    ~GardeTZ() {
        if (ancien_)
            ::setenv("TZ", ancien_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> ancien_;
};

// Local times of a winter and a summer day, as the program shows and logs them.
QStringList HeuresLocales() {
    QStringList l;
    for (const qint64 s : {1733050800LL, 1751367600LL}) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(s);
        l << t.toString(Qt::ISODate) << QString::number(t.offsetFromUtc());
    }
    return l;
}

} // namespace

TEST(FuseauHoraire, AnUnsetTZNamesTheMachinesZoneAndNoLocalTimeChanges) {
    GardeTZ garde;
    ::unsetenv("TZ");
    ::tzset();
    const QStringList avant = HeuresLocales();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    FixeFuseauHoraire();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(HeuresLocales(), avant);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
}

TEST(FuseauHoraire, AZoneTheStationSetIsKept) {
    GardeTZ garde;
    for (const char* donne : {"Europe/Paris", ""}) {
        ::setenv("TZ", donne, 1);
        FixeFuseauHoraire();
        EXPECT_STREQ(std::getenv("TZ"), donne);
    }
}
